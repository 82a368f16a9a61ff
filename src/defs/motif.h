// Motifs: the templates from which species are generated. A motif names a kind of creature and
// gives, for everything a generated species gets (body plan, components, adjunct parts,
// growths, tissues, materials, tracts, caste system, attributes, size, body temperature and the
// chances of its bodily abilities), a choice among weighted alternatives or a range to draw
// from. Owns Motif with every sub-record, CasteAlteration (which clades share), the code tables
// of these records, motif_list, the motif record format with its version branches, the default
// motif, the motif frees, and the check of material choices made before a motif is written.
// The file around the record (.mtf) is the motif file kind's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "defs/body_component.h"
#include "defs/component_template.h"
#include "defs/motif_material.h"
#include "defs/species.h"
#include "platform/binary_io.h"
#include "platform/owned_text.h"
#include "stock/ability_file.h"
#include "stock/def_file.h"

// ---- Code tables ----------------------------------------------------------------------------

constexpr int BODY_SECTION_COUNT = 17;
enum BODY_SECTION : int16_t {
    SECTION_BODY = 0,
    SECTION_HEAD = 1,
    SECTION_ARM = 2,
    SECTION_LEG = 3,
    SECTION_HAND = 4,
    SECTION_FOOT = 5,
};
// 6 to 16 are "Not Used".
const char* body_section_name(int16_t section);

enum CONNECTION_SIDE : int16_t {
    SIDE_NONE = 0,
    SIDE_TOP = 1,
    SIDE_BOTTOM = 2,
    SIDE_RIGHT_LEFT = 3,
    SIDE_RIGHT_LEFT_TOP = 4,
    SIDE_RIGHT_LEFT_BOTTOM = 5,
    SIDE_BACK_BOTTOM = 6,
};
inline constexpr const char* CONNECTION_SIDE_NAMES[] = {
    "None", "Top", "Bottom", "Right/Left", "Right/Left, Top", "Right/Left, Bottom", "Back, Bottom",
};

enum NEW_CONNECTION_LOCATION : int16_t { NEW_CONNECTION_CENTRAL = 0, NEW_CONNECTION_BOTTOM = 1, NEW_CONNECTION_TOP = 2 };
inline constexpr const char* NEW_CONNECTION_LOCATION_NAMES[] = {"Central", "Bottom", "Top"};

enum PASSAGING : int16_t {
    PASSAGING_NONE = 0,
    PASSAGING_NORMAL = 1,
    PASSAGING_BRANCHING = 2,
    PASSAGING_BRANCH_NO_SENSE_CENTERS = 3,
    PASSAGING_BRANCH_NO_ADJUNCT_CENTERS = 4,
};
inline constexpr const char* PASSAGING_NAMES[] = {
    "None", "Normal", "Branching", "Branch (No Sense Centers)", "Branch (No Adj. Centers)",
};

enum ALTERATION_TYPE : int16_t {
    ALTERATION_ADDITION = 0,
    ALTERATION_REPLACEMENT = 1,
    ALTERATION_REMOVAL = 2,
    ALTERATION_MOVEMENT = 3,
    ALTERATION_MOBILITY_GROUP_FLIP = 4,
};
inline constexpr const char* ALTERATION_TYPE_NAMES[] = {"Addition", "Replacement", "Removal", "Movement",
                                                        "Mobility Group Flip"};

enum CASTE_ALTERATION_TYPE : int16_t { CASTE_ALTERATION_SIZE = 0 };
inline constexpr const char* CASTE_ALTERATION_TYPE_NAMES[] = {"Size"};

enum COMPONENT_SET_KIND : int16_t { COMPONENT_SET_STANDARD = 0, COMPONENT_SET_GROUP = 1 };
inline constexpr const char* COMPONENT_SET_KIND_NAMES[] = {"Standard", "Group"};

// The motif's caste systems, one per CASTE_SYSTEM value.
constexpr int MOTIF_CASTE_SYSTEM_COUNT = 3;
constexpr int DIET_COUNT = 7;

// In files up to and including this version a component choice's attack skill is stored 185
// higher than the current skill code.
constexpr int32_t OLD_ATTACK_SKILL_VERSION = 40005;
constexpr int16_t OLD_ATTACK_SKILL_OFFSET = 185;

// ---- Records --------------------------------------------------------------------------------

// How castes 1 and up of a species differ from caste 0. A fixed 40-byte record, stored raw with
// its unused bytes.
struct CasteAlteration {
    double min_size_factor = 0;  // 0 to 100.0
    double center_size_factor = 0;
    double max_size_factor = 0;
    int16_t number_of_averages = 0;  // 0 to 100
    std::array<uint8_t, 6> unused_26{};
    int16_t type = CASTE_ALTERATION_SIZE;  // CASTE_ALTERATION_TYPE
    int16_t caste_affected = 0;            // caste index 0 to 3
    std::array<uint8_t, 4> unused_36{};
};
constexpr size_t CASTE_ALTERATION_BYTES = 40;

// One caste system of a motif: its weight and its alterations.
struct MotifCasteSystem {
    RecordList<CasteAlteration> alterations;
    int16_t chance = 0;  // out of 10000
};

// A change applied to the chosen body plan. The value slots mean what the type says:
//   0 Addition: value 1 the section to add, value 2 how many (0 to 100), value 3 the target
//     section, value 4 the connection type (FORM_NODE_PLACE), child 0 parent or 1 child.
//   1 Replacement: value 1 the target section, value 2 the replacing section.
//   2 Removal: value 1 the section removed.
//   3 Movement: value 1 the section, value 2 the connection type, value 3 the new connection
//     location (NEW_CONNECTION_LOCATION).
//   4 Mobility Group Flip: value 1 the section, value 2 the connection type.
struct MotifAlteration {
    int16_t value1 = 0;
    int16_t value2 = 0;
    int16_t value3 = 0;
    int16_t value4 = 0;
    uint8_t child = 0;
    int16_t type = ALTERATION_ADDITION;  // ALTERATION_TYPE
    int16_t probability = 0;             // 1 to 100
};

// A member of a form-node component set. In a Standard set every field applies; in a Group set
// only the first two slots do: building_block holds the index of another component set and
// designation the probability (1 to 99, out of 100).
struct ComponentChoice {
    int16_t building_block = 0;  // index into the motif's building blocks
    int16_t designation = DESIGNATION_NONE;  // PART_DESIGNATION
    uint8_t adjunct_part = 0;
    OwnedText name;
    uint8_t embedded = 0;
    int32_t extra_value = 0;  // no meaning given; carried through
    uint8_t stance_part = 0;
    uint8_t primary_stance = 0;
    std::unique_ptr<AttackPart> attack;  // null: no attack part; bit 0 of the flags byte: primary
    uint8_t primary_grasp = 0;
    int16_t mobility_group = MOBILITY_NONE;  // MOBILITY_GROUP
    uint8_t held_rigid = 0;
    uint8_t mobility_flags = 0;  // MOBILITY_* bits
    int32_t size_min = 0;        // 1 to 10000000
    int32_t size_max = 0;
    double size_divisor = 0;  // 1.0 to 10000.0
    int16_t connection_location = SIDE_NONE;  // CONNECTION_SIDE
    uint8_t socket = 0;
    double socket_force_min = 0;
    double socket_force_max = 0;
    OwnedText model_file;  // none: no part model
    int16_t parent_member = -1;  // another member of the same set, -1 none
    uint8_t arrange_linearly = 0;
    int16_t number_min = 0;  // copies made, 0 to 100
    int16_t number_max = 0;
    int16_t connection_type = FORM_PLACE_NONE;  // FORM_NODE_PLACE
};

// The components that build the nodes of one body section.
struct FormNodeComponentSet {
    RecordList<ComponentChoice> members;
    int16_t kind = COMPONENT_SET_STANDARD;  // COMPONENT_SET_KIND; another kind stores no members' data
};

// An adjunct part (the editors call it an extra) that may be added to parts.
struct AdjunctTemplate {
    OwnedText name;
    int16_t number_min = 0;  // 0 to 100
    int16_t number_max = 0;
    int16_t depth_min = 0;  // 0 to 15
    int16_t depth_max = 0;
    int16_t site_designation = DESIGNATION_NONE;  // PART_DESIGNATION 1 to 3
    uint8_t always_place = 0;
    uint8_t allow_duplicates = 0;
    uint8_t embedded = 0;
    int16_t symmetry_tie = -1;       // another adjunct template, -1 none
    int16_t symmetry_operation = 0;  // 0 "Right/Left"
    ComponentTemplate component;
};

struct TractNodeTemplate {
    int16_t adjunct_template = 0;      // "Type:"
    std::vector<int16_t> connections;  // nodes of the same tract
    std::vector<int16_t> roles;        // TRACT_NODE_ROLE
    int16_t passaging = PASSAGING_NONE;  // PASSAGING
};

// A digestive, respiratory, nervous or circulatory network.
struct TractTemplate {
    RecordList<TractNodeTemplate> nodes;
    int32_t type = TRACT_DIGESTIVE;  // TRACT_TYPE
};

// A named group of adjunct templates.
struct ClusterTemplate {
    std::vector<int16_t> members;  // adjunct template indices
    OwnedText name;
};

// How two adjunct templates lie against each other.
struct RelationTemplate {
    int16_t over_extra = 0;
    int16_t under_extra = 0;
    int16_t relation = RELATION_ENCASE;  // RELATION_KIND
    int16_t degree = 0;                  // 0 to 100
};

// The range form of an AttributeSpec: 33 int32, stored raw (132 bytes). Each of a generated
// spec's five triples lies between its low and its high triple.
struct AttributeTemplate {
    AttributeTriple modifier;
    // Value, potential, difficulty, rust speed, demote speed.
    std::array<AttributeTriple, 5> low;
    std::array<AttributeTriple, 5> high;
};
constexpr size_t ATTRIBUTE_TEMPLATE_BYTES = 33 * 4;

struct Motif {
    OwnedText name;
    OwnedText adjective;
    OwnedText plural;
    std::vector<int32_t> allowed_forms;  // into form_list
    // Casteless, genders, complex (CASTE_SYSTEM order).
    std::array<MotifCasteSystem, MOTIF_CASTE_SYSTEM_COUNT> caste_systems;
    // The first 34 are the default blocks, one per ShapeKind in code order; later ones custom.
    RecordList<ComponentTemplate> building_blocks;
    RecordList<MaterialSpecTemplate> material_specs;
    RecordList<GrowthDefinition> growth_definitions;
    RecordList<MotifAlteration> alterations;
    RecordList<FormNodeComponentSet> component_sets;
    // Per BODY_SECTION: the component set that builds nodes of that section.
    std::array<int16_t, BODY_SECTION_COUNT> section_component_sets{};
    RecordList<AdjunctTemplate> adjunct_templates;
    RecordList<TractTemplate> tracts;
    RecordList<ClusterTemplate> clusters;
    RecordList<RelationTemplate> relations;
    int16_t muscles = MUSCLES_NONE;                // MUSCLE_CONTROL
    int16_t circulation = CIRCULATION_NONE;        // CIRCULATION_KIND
    int16_t respiration = RESPIRATION_NONE;        // RESPIRATION_KIND
    int16_t consciousness = CONSCIOUSNESS_NONE;    // CONSCIOUSNESS_KIND
    int32_t body_temperature_min = 0;  // tenths of a kelvin, 0 to 1000000
    int32_t body_temperature_max = 0;
    // Out of 10000 species: how many can pass out, be nauseated, be stunned, feel pain, use energy.
    int16_t pass_out_chance = 0;
    int16_t nausea_chance = 0;
    int16_t stun_chance = 0;
    int16_t pain_chance = 0;
    int16_t energy_chance = 0;
    MaterialChoice circulatory_material;  // the blood
    std::array<AttributeTemplate, PHYSICAL_ATTRIBUTE_COUNT> physical;  // strength, dexterity, endurance
    int32_t size_min = 0;  // 1 to 100000000
    int32_t size_max = 0;
    double size_divisor = 0;  // 1.0 to 10000.0
    int32_t variability_min = 0;  // 100 to 10000
    int32_t variability_max = 0;
    int32_t averages_min = 0;  // 0 to 100
    int32_t averages_max = 0;
    // Weights out of 10000 for carnivore, herbivore, omnivore, saprophyte, coprophyte,
    // lithovore and ergovore (DIET order).
    std::array<int16_t, DIET_COUNT> diet_frequencies{};
};

// The motif editor edits the first element; the catalogue appends every motif a universe uses.
extern RecordList<Motif> motif_list;

// ---- Defaults -------------------------------------------------------------------------------

// Fills a fresh motif with the default motif: names "New Motif", "New Motifish", "New Motifs";
// casteless chance 10000; muscles 2, circulation, respiration and consciousness 1; body
// temperature 3100; carnivore 10000; the five chances 10000; blood: state 1 of the motif's own
// material spec 0; the default attribute templates; size 100 to 500000, divisor 1.0,
// variability 100 to 1000, averages 1 to 10; the 34 default building blocks.
void init_default_motif(Motif& motif);
// Frees every motif of motif_list and leaves it holding exactly one default motif. (The
// editor's file name, page and file lists are the editor's to reset.)
void new_motif();
// The default building block of a shape kind: a zero range block, muscles 2, no socket, socket
// force 0.01 to 0.2 (single-precision values widened), no attack part or model, every other
// field zero and its lists empty.
void init_default_building_block(ComponentTemplate& block, int16_t kind);
// Every triple of a physical attribute template as new_motif sets it.
void init_default_attribute_template(AttributeTemplate& attribute);

// ---- Record format --------------------------------------------------------------------------
// Versions the reader converts:
//   before 40000: each attribute template behind a flag byte (0: every triple 100, 100, 2).
//   before 40003: no body temperature range (3100 to 3100).
//   40005 and below: component choice attack skills stored 185 higher.
// and inside the record the versions of the templates and material specs.

// Into a freshly constructed motif (all lists empty). False, with the reader failed, when the
// record is cut short or holds a count or length the file cannot hold; what was read stays in
// the motif for its owner to free.
bool read_motif(ByteReader& in, Motif& motif, int32_t version);
// Runs check_motif_material_choices first, then writes the newest layout.
void write_motif(ByteWriter& out, Motif& motif);
// The layout alone, without the check (the motif must already be consistent).
void write_motif_record(ByteWriter& out, const Motif& motif);

bool read_caste_alteration(ByteReader& in, CasteAlteration& alteration);
void write_caste_alteration(ByteWriter& out, const CasteAlteration& alteration);
bool read_attribute_template(ByteReader& in, AttributeTemplate& attribute);
void write_attribute_template(ByteWriter& out, const AttributeTemplate& attribute);

// ---- Checks before writing ------------------------------------------------------------------

// Visits the material choices of the motif in order (each building block's tissue layer
// templates, own and scar choice; the same for the adjunct templates' components; each growth
// definition's choice; the circulatory material) with check_material_choice.
void check_motif_material_choices(Motif& motif);
// A choice of one of the motif's specs (an index outside the list changes nothing): a state
// the spec does not have (past its states, or negative) becomes 0, and per-state lists whose
// length differs from the spec's number of states are emptied. A fixed material that resolves:
// an override list whose length differs from the material's number of states is emptied. One
// that does not resolve is left as it is.
void check_material_choice(const Motif& motif, MaterialChoice& choice);

// ---- Frees ----------------------------------------------------------------------------------

// Frees everything the motif owns and leaves its lists empty; the names become none.
void free_motif_contents(Motif& motif);
// Releases the storage of the motif's lists (after free_motif_contents).
void destroy_motif(Motif& motif);
// Empties motif_list (world clearing).
void clear_motif_list();
