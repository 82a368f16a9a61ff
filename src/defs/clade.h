// The cladogram and its clades: cladogram holds the nodes of the open groupings file, each
// either a clade (which names a motif and a form and modifies what the motif would produce) or
// a motif directly; species refer to nodes by index. Owns CladeNode, Clade, CladeModifier with
// its payload per modifier type, the cladogram and clade record formats (the body of a groupings
// file; the file around it is the groupings kind's), and their frees.
//
// Cladogram: int32 node count; per node byte kind, int16 parent, then a clade record (kind 0)
// or an int32 motif index (kind 1); other kinds carry nothing more.
// Clade: name, plural, adjective (int16-length names, a length below 1 = none); int16 motif and
// form; bytes sentient and caste system; int16 occurrence, diet, diet breadth; byte use
// ecological information; int32 count of modifiers, each an int16 type and its payload; int32
// count of 40-byte caste alterations; int32 count of 28-byte extra records.
// The layout has no version branch of its own; only the shape range blocks of Complex Shape,
// Eye and Flower inside type-1 modifiers convert files older than 40000.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "defs/component_template.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "platform/binary_io.h"
#include "platform/owned_text.h"
#include "stock/def_file.h"

// ---- Code tables ----------------------------------------------------------------------------

enum CLADE_NODE_KIND : uint8_t { CLADE_NODE_CLADE = 0, CLADE_NODE_MOTIF = 1 };
inline constexpr const char* CLADE_NODE_KIND_NAMES[] = {"Sub-Motif", "Motif"};

enum CLADE_MODIFIER_TYPE : int16_t {
    CLADE_MODIFIER_SIZE = 0,
    CLADE_MODIFIER_PART_DESCRIPTION = 1,
    CLADE_MODIFIER_PART_SIZE = 2,
    CLADE_MODIFIER_PART_MODEL = 3,
    CLADE_MODIFIER_PART_POSTURE = 4,
    CLADE_MODIFIER_GROUP_PROBABILITY = 5,
};
constexpr int CLADE_MODIFIER_TYPE_COUNT = 6;
inline constexpr const char* CLADE_MODIFIER_TYPE_NAMES[] = {
    "Size", "Body Part Description", "Body Part Size", "Body Part Model", "Body Part Posture", "Group Probability",
};

// ---- Modifier payloads ----------------------------------------------------------------------

// Which parts of the motif a modifier changes: those made from a form-node component set's
// member (or from an adjunct template) whose three position codes lie within the ranges.
// Nine int16 in files, in this order.
struct CladePartSelector {
    int16_t adjunct_template = -1;  // "Motif Adjunct Index:", -1 none
    int16_t component_set = 0;      // "Body Component Index:"
    int16_t member = 0;             // "Body Component Member:"
    int16_t right_left_min = 0;
    int16_t right_left_max = 1;
    int16_t upper_lower_min = 0;
    int16_t upper_lower_max = 1;
    int16_t front_rear_min = 0;
    int16_t front_rear_max = 1;
};
constexpr size_t CLADE_PART_SELECTOR_BYTES = 9 * 2;

// Type 0, 32 bytes in files.
struct CladeSizeModifier {
    int32_t size_min = 10000;
    int32_t size_max = 12000;
    double divisor = 1.0;
    int32_t variability_min = 100;
    int32_t variability_max = 500;
    int32_t averages_min = 1;  // stored and copied, not edited
    int32_t averages_max = 1;
};
constexpr size_t CLADE_SIZE_MODIFIER_BYTES = 32;

// Type 1: the shape kind and selector (ten int16), then the kind's range block.
struct CladePartDescription {
    ShapeRangeBlock shape;  // a new one: 10000 in the int16 values at offsets 12 and 20
    int16_t shape_kind = SHAPE_APPENDAGE;
    CladePartSelector part;
};

// Type 2, 40 bytes in files.
struct CladePartSize {
    int32_t size_min = 1;
    int32_t size_max = 1;
    double divisor = 1.0;
    CladePartSelector part;
    std::array<uint8_t, 6> unused{};  // kept as read
};
constexpr size_t CLADE_PART_SIZE_BYTES = 40;

// Type 3: the part model and its deformations (five lists, each with its own stored count).
struct CladePartModel {
    OwnedText model_file;  // a part model file name; none: no model
    std::vector<int16_t> deformations;  // deformation indices of the named part model
    std::vector<float> degree_min;
    std::vector<float> mid_point;
    std::vector<float> degree_max;
    std::vector<int16_t> averages;  // 0 to 100
    CladePartSelector part;
};

// Type 4, 72 bytes in files.
struct CladePartPosture {
    float rotation_min = 0;  // 0 to 360
    float rotation_mid_point = 0;
    float rotation_max = 0;
    int16_t rotation_averages = 1;
    std::array<uint8_t, 2> unused{};  // kept as read
    std::array<float, 3> direction_min{0, 0, 1};  // x, y, z
    std::array<float, 3> direction_mid_point{0, 0, 1};
    std::array<float, 3> direction_max{0, 0, 1};
    int16_t direction_averages = 1;
    CladePartSelector part;
};
constexpr size_t CLADE_PART_POSTURE_BYTES = 72;

// Type 5, 6 bytes in files.
struct CladeGroupProbability {
    int16_t component_set = 0;  // must be a group set
    int16_t member = 0;
    int16_t probability = 100;  // out of 100
};
constexpr size_t CLADE_GROUP_PROBABILITY_BYTES = 6;

// The payload of each type; a type without one (6 and up, negative) holds std::monostate and
// stores nothing after its type.
using CladeModifierPayload = std::variant<std::monostate, CladeSizeModifier, CladePartDescription, CladePartSize,
                                          CladePartModel, CladePartPosture, CladeGroupProbability>;

struct CladeModifier {
    int16_t type = CLADE_MODIFIER_SIZE;  // CLADE_MODIFIER_TYPE
    CladeModifierPayload payload;
};

// ---- Clades and nodes -----------------------------------------------------------------------

// 28 bytes in files, kept as read. Generation reads bytes 20 to 27: a record of kind 0 and
// type 4 gives in its weight an extra weight for the size difference of castes 1 and up.
struct CladeExtraRecord {
    std::array<uint8_t, 20> data{};  // no meaning known; carried through
    uint8_t kind = 0;
    uint8_t spare = 0;
    int16_t type = 0;
    int32_t weight = 0;
};
constexpr size_t CLADE_EXTRA_RECORD_BYTES = 28;

struct Clade {
    RecordList<CladeModifier> modifiers;
    RecordList<CasteAlteration> caste_alterations;  // how castes 1 and up differ from caste 0
    RecordList<CladeExtraRecord> extra_records;
    uint8_t sentient = 0;
    uint8_t caste_system = CASTE_SYSTEM_NONE;  // CASTE_SYSTEM
    int16_t motif = 0;  // into the groupings file's motif file list
    int16_t form = 0;   // into form_list
    OwnedText name;
    OwnedText plural;
    OwnedText adjective;
    int16_t occurrence = GROUP_SIZE_SOLITARY;  // GROUP_SIZE
    int16_t diet = DIET_CARNIVORE;             // DIET
    int16_t diet_breadth = 0;                  // 0 to 100
    uint8_t use_ecological_information = 0;    // whether the three values above apply
};

// One element of cladogram. The kind says what the node stands for: kind 0 owns `clade`, kind 1
// holds `motif`; any other kind has neither (the unused one stays null or 0).
struct CladeNode {
    std::unique_ptr<Clade> clade;  // kind 0
    int32_t motif = 0;             // kind 1: into the groupings file's motif file list
    uint8_t kind = CLADE_NODE_CLADE;  // CLADE_NODE_KIND
    int16_t parent = -1;  // index in cladogram, -1 none
};

extern RecordList<CladeNode> cladogram;

// ---- Construction ---------------------------------------------------------------------------

// The clade a node gets when its kind is set to clade: "New Clade", "New Clades" (plural),
// "New Cladish" (adjective), empty lists, every other field zero.
void init_new_clade(Clade& clade);
// Sets the type and gives the modifier the new payload of that type with its defaults (none
// for a type without a payload); the old payload is freed.
void init_clade_modifier(CladeModifier& modifier, int16_t type);

// ---- Record format --------------------------------------------------------------------------
// Readers return false, with the reader failed, when the record is cut short or holds a count
// or length the file cannot hold; what was read before stays with its owner to free.

// Empties `nodes` and fills it with the stored nodes. Refused: `nodes` stays empty.
bool read_cladogram_loading(ByteReader& in, RecordList<CladeNode>& nodes, int32_t version);
// Appends the stored nodes to `nodes`, only once every node was read. Refused: `nodes` as it was.
bool read_cladogram(ByteReader& in, RecordList<CladeNode>& nodes, int32_t version);
void write_cladogram(ByteWriter& out, const RecordList<CladeNode>& nodes);
// Into a clade with empty lists.
bool read_clade(ByteReader& in, Clade& clade, int32_t version);
void write_clade(ByteWriter& out, const Clade& clade);
// The type and its payload; the payload starts from the type's defaults.
bool read_clade_modifier(ByteReader& in, CladeModifier& modifier, int32_t version);
void write_clade_modifier(ByteWriter& out, const CladeModifier& modifier);

// ---- Frees ----------------------------------------------------------------------------------

// Every node with its clade; `nodes` is left empty.
void free_cladogram_nodes(RecordList<CladeNode>& nodes);
// The three names become none; every modifier (free_clade_modifier), caste alteration and
// extra record is deleted.
void free_clade_contents(Clade& clade);
// What the payload owns (a type-1 range block's variable parts, a type-3 model name and
// deformation lists) and the payload itself; the modifier keeps its type.
void free_clade_modifier(CladeModifier& modifier);
// A type-3 modifier's model file name and its five deformation lists.
void destroy_clade_modifier(CladePartModel& model);
