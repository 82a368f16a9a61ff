// Kinds of creatures: Species, their castes and body plans (everything a caste's body is made
// of above the body components), the code tables the creature editor shows, species_table, and
// the constructors, copies and frees of these records. The record format is species_file.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "defs/body_component.h"
#include "platform/owned_text.h"
#include "render/model_template.h"
#include "stock/ability_file.h"
#include "stock/def_file.h"
#include "stock/material.h"

// ---- Code tables ----------------------------------------------------------------------------

enum SPECIES_TYPE : uint8_t { SPECIES_GENERATED = 0, SPECIES_FULLY_SPECIFIED = 1 };
inline constexpr const char* SPECIES_TYPE_NAMES[] = {"Generated from Clade", "Fully Specified"};

enum CASTE_SYSTEM : uint8_t { CASTE_SYSTEM_NONE = 0, CASTE_SYSTEM_GENDER = 1, CASTE_SYSTEM_COMPLEX = 2 };
inline constexpr const char* CASTE_SYSTEM_NAMES[] = {"None", "Gender", "Complex"};

enum PRONOUN : uint8_t { PRONOUN_IT = 0, PRONOUN_SHE = 1, PRONOUN_HE = 2 };
inline constexpr const char* PRONOUN_NAMES[] = {"It", "She", "He"};

enum GROUP_SIZE : int16_t {
    GROUP_SIZE_SOLITARY = 0,
    GROUP_SIZE_SMALL_GROUPS = 1,
    GROUP_SIZE_MID_SIZED_GROUPS = 2,
    GROUP_SIZE_LARGE_GROUPS = 3,
    GROUP_SIZE_ENORMOUS_GROUPS = 4,
    GROUP_SIZE_CIVILIZATIONS = 5,
};
inline constexpr const char* GROUP_SIZE_NAMES[] = {"Solitary",     "Small Groups",    "Mid-sized Groups",
                                                   "Large Groups", "Enormous Groups", "Civilizations"};

enum DIET : int16_t {
    DIET_CARNIVORE = 0,
    DIET_HERBIVORE = 1,
    DIET_OMNIVORE = 2,
    DIET_SAPROPHYTE = 3,
    DIET_COPROPHYTE = 4,
    DIET_LITHOVORE = 5,
    DIET_ERGOVORE = 6,
};
inline constexpr const char* DIET_NAMES[] = {"Carnivore",  "Herbivore", "Omnivore", "Saprophyte",
                                             "Coprophyte", "Lithovore", "Ergovore"};

enum CONSCIOUSNESS_KIND : int16_t { CONSCIOUSNESS_NONE = 0, CONSCIOUSNESS_CENTRALIZED = 1, CONSCIOUSNESS_LOCALIZED = 2 };
inline constexpr const char* CONSCIOUSNESS_KIND_NAMES[] = {"None", "Centralized in an organ", "Localized in each part"};

enum RESPIRATION_KIND : int16_t { RESPIRATION_NONE = 0, RESPIRATION_BY_ORGAN = 1, RESPIRATION_THROUGH_MEMBRANE = 2 };
inline constexpr const char* RESPIRATION_KIND_NAMES[] = {"None", "By organ", "Through membrane"};

enum CIRCULATION_KIND : int16_t { CIRCULATION_NONE = 0, CIRCULATION_CLOSED = 1, CIRCULATION_OPEN = 2 };
inline constexpr const char* CIRCULATION_KIND_NAMES[] = {"None", "Closed system", "Open system"};

enum TRACT_TYPE : int32_t { TRACT_DIGESTIVE = 0, TRACT_RESPIRATORY = 1, TRACT_NERVOUS = 2, TRACT_CIRCULATORY = 3 };
inline constexpr const char* TRACT_TYPE_NAMES[] = {"Digestive", "Respiratory", "Nervous", "Circulatory"};

enum TRACT_NODE_ROLE : int16_t {
    ROLE_DIGEST_PASSAGE = 0,
    ROLE_DIGEST_MOVEMENT = 1,
    ROLE_DIGEST_DIGEST = 2,
    ROLE_DIGEST_CHEW = 3,
    ROLE_RESPIRATORY_PASSAGE = 4,
    ROLE_RESPIRATORY_MOVEMENT = 5,
    ROLE_RESPIRATORY_RESPIRATE = 6,
    ROLE_NERVOUS_PASSAGE = 7,
    ROLE_NERVOUS_THOUGHT = 8,
    ROLE_CIRCULATORY_PUMP = 9,
    ROLE_CIRCULATORY_OUT = 10,
    ROLE_CIRCULATORY_IN = 11,
};
inline constexpr const char* TRACT_NODE_ROLE_NAMES[] = {
    "Digest - Passage",         "Digest - Movement",        "Digest - Digest",          "Digest - Chew",
    "Respiratory - Passage",    "Respiratory - Movement",   "Respiratory - Respirate",  "Nervous - Passage",
    "Nervous - Thought",        "Circulatory - Pump",       "Circulatory - Out",        "Circulatory - In",
};

enum RELATION_KIND : int16_t { RELATION_ENCASE = 0, RELATION_CONNECT = 1 };
inline constexpr const char* RELATION_KIND_NAMES[] = {"Encase", "Connect"};

enum PART_DESIGNATION : int16_t {
    DESIGNATION_NONE = 0,
    DESIGNATION_MAIN_CENTER = 1,
    DESIGNATION_ADJUNCT_CENTER = 2,
    DESIGNATION_SENSE_CENTER = 3,
};
inline constexpr const char* PART_DESIGNATION_NAMES[] = {"None", "Main Center", "Adjunct Center", "Sense Center"};

enum FORM_NODE_PLACE : int16_t {
    FORM_PLACE_NONE = 0,
    FORM_PLACE_CENTRAL = 1,
    FORM_PLACE_OUTER = 2,
    FORM_PLACE_ALL = 3,
    FORM_PLACE_LINEAR = 4,
};
inline constexpr const char* FORM_NODE_PLACE_NAMES[] = {"None", "Central", "Outer", "All", "Linear"};

// ---- Attribute specifications ---------------------------------------------------------------

constexpr int MENTAL_ATTRIBUTE_COUNT = 7;
constexpr int PHYSICAL_ATTRIBUTE_COUNT = 3;

// How one attribute of a new creature is rolled. The modifier takes no part in the roll.
struct AttributeSpec {
    int32_t modifier = 0;  // -5000 to 5000
    AttributeTriple value{100, 60, 3};
    AttributeTriple potential{50, 20, 3};
    AttributeTriple difficulty{5000, 1000, 2};
    AttributeTriple rust_speed{2000, 500, 2};
    AttributeTriple demote_speed{2000, 500, 2};
};

// A caste's seven mental attributes, in MENTAL_ATTRIBUTE order.
using AttributeBlock = std::array<AttributeSpec, MENTAL_ATTRIBUTE_COUNT>;

// ---- Colour variations and features ---------------------------------------------------------

struct Int16Pair {
    int16_t low = 0;
    int16_t high = 0;
};

// One possible colour of a variation: a drawn pattern entry takes the colour and a shininess,
// lightness and transparency drawn between each pair.
struct VariationColour {
    int16_t colour = 0;  // index into color_template_list
    int16_t chance = 0;  // 0 to 1000
    Int16Pair shininess;     // 0 to 100
    Int16Pair lightness;     // 0 to 100
    Int16Pair transparency;  // 0 to 255
};

constexpr size_t VARIATION_KEY_BYTES = 20;
constexpr int PATTERN_WEIGHT_COUNT = 8;
constexpr int VARIATION_RESERVED_COUNT = 7;

// A template from which a tissue's colour pattern is drawn. Copies of a variation share its
// colour entries: a copy and its source keep seeing the same entries, and each stays valid
// while any variation holds it.
struct ColourVariation {
    uint8_t source_key[VARIATION_KEY_BYTES] = {};  // equal keys: the generator reuses the variation
    std::vector<std::shared_ptr<VariationColour>> colours;
    int16_t pattern_weights[PATTERN_WEIGHT_COUNT] = {};  // by ColourPattern kind, 0 to 1000 each
    Int16Pair pattern_detail;                            // 0 to 100
    Int16Pair roughness;                                 // 0 to 10
    Int16Pair moistness;                                 // 0 to 10
    int16_t reserved[VARIATION_RESERVED_COUNT] = {};     // kept as read; nothing uses them
};

constexpr int RANKED_FEATURE_SLOTS = 25;
constexpr int RANKED_FEATURE_KEYS = 14;

// A notable feature of a caste; the slots are kept by descending weight, empty ones (type 0) last.
struct RankedFeature {
    int16_t keys[RANKED_FEATURE_KEYS] = {};  // kind 1 uses keys 0 and 9, kind 2 keys 1 to 9, kind 3 keys 10 to 13
    uint8_t kind = 0;
    int16_t type = 0;  // 0: the slot is empty
    int32_t weight = 0;
    int32_t value = 0;
};

// ---- Body plan records ----------------------------------------------------------------------

// A material of the species itself (kind-1 references name it): a material, then the
// material classes it belongs to with a degree for each.
struct MaterialSpec {
    Material material;
    std::vector<int16_t> classes;  // indices into material_class_list
    std::vector<int32_t> degrees;  // as long as `classes`
};

// A small part carried by a body part (a nail, a tooth).
struct AdjunctDef {
    OwnedText name;
    int16_t number = 0;    // 0 to 10000
    uint8_t embedded = 0;  // an embedded adjunct adds nothing to the body's size
    uint8_t depth = 0;     // 0 to 15
    BodyComponent component;
};

struct BodyPartDef {
    OwnedText name;
    int16_t parent = -1;  // index of the parent part, -1 none
    int16_t designation = DESIGNATION_NONE;
    int16_t form_group = 0;       // 0 to 9999
    int16_t form_node_type = 0;   // body-section code 0 to 16
    int16_t form_node_place = FORM_PLACE_NONE;
    RecordList<AdjunctDef> adjuncts;
    BodyComponent component;
};

struct ClusterMember {
    int16_t part = 0;
    int16_t adjunct = -1;  // -1 none
};

// A named group of parts.
struct BodyCluster {
    OwnedText name;
    std::vector<ClusterMember> members;
    int16_t host_part = 0;
    int16_t host_adjunct = -1;  // -1 none
};

// How one part lies on another.
struct BodyRelation {
    int16_t over_part = 0;
    int16_t over_adjunct = -1;
    int16_t under_part = 0;
    int16_t under_adjunct = -1;
    int16_t relation = RELATION_ENCASE;
    int16_t degree = 0;  // 0 to 100
};

struct TractNode {
    int16_t part = 0;
    int16_t adjunct = -1;
    std::vector<int16_t> connections;  // nodes of the same tract
    std::vector<int16_t> roles;        // TRACT_NODE_ROLE
};

// A digestive, respiratory, nervous or circulatory network.
struct Tract {
    RecordList<TractNode> nodes;
    int32_t type = TRACT_DIGESTIVE;
};

struct DefaultAttack {
    int16_t part = 0;
    int16_t adjunct = -1;
    int16_t tissue_layer = -1;
    int16_t growth = -1;
    int16_t frequency = 0;  // 0 to 100
};

struct BodyContact {
    std::vector<int32_t> member_parts;
    std::vector<int32_t> member_adjuncts;  // as long as member_parts; -1 the part itself
};

// A caste's body plan.
struct BodyDefinition {
    RecordList<BodyPartDef> parts;
    RecordList<BodyCluster> clusters;
    RecordList<BodyRelation> relations;
    RecordList<MaterialSpec> material_specs;
    RecordList<Tract> tracts;
    std::vector<OwnedText> growth_names;
    std::vector<OwnedText> growth_group_names;  // as long as growth_names
    std::array<AttributeSpec, PHYSICAL_ATTRIBUTE_COUNT> physical;  // PHYSICAL_ATTRIBUTE order
    std::unique_ptr<MaterialRef> circulatory_material;            // null: none
    std::vector<int32_t> circulatory_variations;  // per state of the circulatory material; -1 none
    double blood_amount = 0;  // in the units of `size`
    int16_t consciousness = CONSCIOUSNESS_NONE;
    int16_t respiration = RESPIRATION_NONE;
    int16_t circulation = CIRCULATION_NONE;
    int32_t body_temperature = 0;  // tenths of a kelvin
    uint8_t can_pass_out = 0;
    uint8_t can_become_nauseated = 0;
    uint8_t can_be_stunned = 0;
    uint8_t feels_pain = 0;
    uint8_t uses_energy = 0;
    std::vector<int32_t> stance_parts;
    std::vector<int32_t> stance_adjuncts;  // as long as stance_parts; -1 the part itself
    RecordList<DefaultAttack> default_attacks;
    RecordList<BodyContact> contacts;
    RecordList<ColourVariation> colour_variations;
    double size = 0;  // every part's component size and its adjuncts' that are not embedded
    int32_t size_variability = 0;  // 100 to 1000
    int32_t size_averages = 0;     // 0 to 100
    int32_t motif = 0;             // into motif_list
    int32_t form = 0;              // into form_list
    ModelTemplate model;           // never stored: built by build_body_model_template
    int16_t sense_centre_model = 0;  // model of the "Sense Center" part; written with the template
    std::array<float, 3> model_extents{};  // the template's size along x, y, z; written with it
    std::array<RankedFeature, RANKED_FEATURE_SLOTS> features;
};

struct Caste {
    OwnedText name;
    OwnedText adjective;
    OwnedText plural;
    int32_t index = 0;  // the caste's position in its set
    uint8_t pronoun = PRONOUN_SHE;
    std::unique_ptr<BodyDefinition> body;  // null: the caste has no body
    std::unique_ptr<AttributeBlock> mental;  // null: no soul or mental attributes
    RecordList<Ability> abilities;
};

struct CasteSet {
    int32_t species_index = -1;  // position of the owning species in species_table
    uint8_t caste_system = CASTE_SYSTEM_NONE;
    RecordList<Caste> castes;
};

struct Species {
    OwnedText name;
    OwnedText plural;
    OwnedText adjective;
    int32_t seed = 0;
    int16_t occurrence = GROUP_SIZE_SOLITARY;
    int16_t diet_breadth = 100;  // 0 to 100
    int16_t diet = DIET_OMNIVORE;
    int32_t clade_index = 0;  // cladogram node; -1 a random motif
    std::unique_ptr<CasteSet> castes;  // null until generated or read
    uint8_t type = SPECIES_GENERATED;
};

extern RecordList<Species> species_table;

// The body plan of caste `caste` of species `species`, or null when any of the three does not
// exist. Generates the species' castes first when it has none yet.
BodyDefinition* find_caste_body(int32_t species, int32_t caste);

// ---- Copies ---------------------------------------------------------------------------------
// Every copy is deep except the colour entries of colour variations, which copies share. A
// copied body keeps empty feature slots; its model is built only when asked for.

// full: also index, pronoun and the names, and the body's model is built. Always: the body (or
// none), the mental block (or none) and the abilities, replacing what dst held.
void copy_caste(Caste& dst, const Caste& src, bool full);
void copy_body_definition(BodyDefinition& dst, const BodyDefinition& src, bool build_model);
// Parts, clusters, relations, material specs, tracts and the shared growth names.
void copy_body_definition_lists(BodyDefinition& dst, const BodyDefinition& src);
void copy_body_part_def(BodyPartDef& dst, const BodyPartDef& src);
void copy_adjunct_def(AdjunctDef& dst, const AdjunctDef& src);
void copy_body_cluster(BodyCluster& dst, const BodyCluster& src);
void copy_body_relation(BodyRelation& dst, const BodyRelation& src);
void copy_tract(Tract& dst, const Tract& src);
void copy_body_contact(BodyContact& dst, const BodyContact& src);
void copy_colour_variation(ColourVariation& dst, const ColourVariation& src);
void copy_attribute_block(AttributeBlock& dst, const AttributeBlock& src);

// ---- Frees ----------------------------------------------------------------------------------
// Each releases what the record owns and leaves its lists empty; the record itself stays.

// The names, then the castes and the caste set (castes becomes null).
void free_species_contents(Species& species);
// Frees every caste and empties the set.
void free_castes(CasteSet& set);
// The names only when free_names is set; the mental block, the body and the abilities always.
void free_caste_contents(Caste& caste, bool free_names);
// The lists, the circulatory material, stance lists, attacks, contacts, colour variations (not
// the colour entries other variations share) and the model.
void free_body_definition_contents(BodyDefinition& body);
void free_body_definition_lists(BodyDefinition& body);
void free_body_part_def(BodyPartDef& part);
void free_adjunct_def(AdjunctDef& adjunct);
void free_cluster_members(BodyCluster& cluster);
void free_material_spec(MaterialSpec& spec);
void clear_tract_nodes(Tract& tract);
