// The kind data of item components: one record per component kind, with the damage and coating
// entries they carry and the codes that describe shapes, joins and sides. The universe files
// write these records field by field in the order given here, so the order and widths are fixed.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "sim/creature_body.h"
#include "stock/material.h"

struct BodyDefinition;
struct GraspSet;

enum COMPONENT_KIND : int16_t {
    COMPONENT_SIMPLE = 0,
    COMPONENT_SIMPLE_BLADE = 1,
    COMPONENT_ADVANCED_BLADE = 2,
    COMPONENT_BUCKLE = 3,
    COMPONENT_BINDER = 4,
    COMPONENT_SIMPLE_CREATURE_REP = 5,
    COMPONENT_ADVANCED_CREATURE_REP = 6,
    COMPONENT_BODY = 7,          // a corpse or severed piece
    COMPONENT_TISSUE = 8,        // a flung tissue chunk
    COMPONENT_GROWTH_CLUMP = 9,  // a flung clump of growth
};
constexpr int32_t COMPONENT_KIND_COUNT = 10;
// The editor names of the made kinds 0-6; the other kinds are never made in the editor.
extern const char* const component_kind_editor_names[7];

enum SIMPLE_SHAPE : int16_t {
    SIMPLE_RECTANGLE = 0,  // length, width, thickness: a box
    SIMPLE_SPHERE = 1,     // radius
    SIMPLE_DISK = 2,       // radius, thickness: a cylinder
    SIMPLE_AMORPHOUS = 3,
    SIMPLE_HANDLE = 4,  // as a rectangle
    SIMPLE_CRYSTAL_COLUMN = 5,
    SIMPLE_CRYSTAL_NEEDLE = 6,
    SIMPLE_CRYSTAL_OCTAHEDRAL = 7,
    SIMPLE_CRYSTAL_TETRAHEDRAL = 8,
    SIMPLE_CRYSTAL_CUBIC = 9,
    SIMPLE_CRYSTAL_DENDRITE = 10,
    SIMPLE_CRYSTAL_FLAT = 11,
    SIMPLE_DUST = 12,
    SIMPLE_FLAKE = 13,
    SIMPLE_GLOBULES = 14,
    SIMPLE_CYLINDER = 15,  // radius, height
    SIMPLE_CHAIN = 16,     // length, ring width, ring thickness: a box
};
constexpr int32_t SIMPLE_SHAPE_COUNT = 17;
// As the editor shows them; stored files and the editor's lists rely on these spellings.
extern const char* const simple_shape_editor_names[SIMPLE_SHAPE_COUNT];

enum CONSTRUCTION_MODE : int16_t { CONSTRUCTION_SOLID = 0, CONSTRUCTION_WOVEN = 1, CONSTRUCTION_CHAIN_LINKS = 2 };
extern const char* const construction_mode_names[3];

enum CONNECTION_TYPE : int16_t {
    CONNECTION_NOTCHED = 0,
    CONNECTION_SEAMLESS = 1,  // what a component made without a join rule gets
    CONNECTION_STITCHED = 2,
    CONNECTION_TIED_CHILD_KNOTTED = 3,
    CONNECTION_TIED_PARENT_KNOTTED = 4,
    CONNECTION_TIED_BOTH_KNOTTED = 5,
};
extern const char* const connection_type_names[6];

enum BODY_ITEM_FORM : int16_t { BODY_ITEM_CORPSE = 0, BODY_ITEM_MUTILATED_CORPSE = 1, BODY_ITEM_SEVERED_PIECE = 2 };

enum DAMAGE_FORM : int16_t {
    DAMAGE_FORM_BLOWS = 0,        // general damage from blows
    DAMAGE_FORM_NOTCH = 1,
    DAMAGE_FORM_STATE_CHANGE = 2, // general damage from the material changing state with heat
    DAMAGE_FORM_HOLE = 3,
};

// Bits naming the sides of a component: a notch's sides, where a join sits.
enum SIDE_FLAGS : int16_t {
    SIDE_FLAG_TOP = 1,
    SIDE_FLAG_BOTTOM = 2,
    SIDE_FLAG_LEFT = 4,
    SIDE_FLAG_RIGHT = 8,
    SIDE_FLAG_FRONT = 16,
    SIDE_FLAG_BACK = 32,
};

struct DamageEntry {
    int16_t kind = 0;  // DAMAGE_TYPE
    int16_t form = DAMAGE_FORM_BLOWS;  // DAMAGE_FORM
    // 1..100 for general damage; a notch's depth percentage; a creature representation's hole:
    // the body part it is for.
    int16_t amount = 0;
    int16_t sides = 0;  // a notch: SIDE_FLAGS; a hole: the adjunct
};

// Blood and the like stuck to a component; coatings of equal material merge.
struct CoatingEntry {
    MaterialRef material;
    int16_t amount = 0;
};

using DamageList = std::vector<std::unique_ptr<DamageEntry>>;
using CoatingList = std::vector<std::unique_ptr<CoatingEntry>>;
// Carried, copied and saved; nothing here gives the values a meaning.
using ComponentValueList = std::vector<int32_t>;

// The six hollowness bytes from a class's three hollowness rules: a first and a second
// percentage for each of the three sizes. Any nonzero byte: a portion is hollowed out.
struct HollowBytes {
    uint8_t first[3] = {0, 0, 0};
    uint8_t second[3] = {0, 0, 0};
};

// How a made component (kinds 0-6) was made; the last fields of their records.
struct MadeTail {
    float mass_factor = 1.0f;  // a broken component's pieces share it
    int32_t temperature = 0;   // whole units; the temperature pass moves it toward the surroundings
    int32_t temperature_remainder = 0;
    int16_t construction = CONSTRUCTION_SOLID;  // CONSTRUCTION_MODE
    int16_t craftsmanship = 100;  // a skill level; negative: none
};

// Kind 0. Sizes in millimetres; what each size means follows the shape.
struct SimpleData {
    int16_t shape = SIMPLE_RECTANGLE;  // SIMPLE_SHAPE
    int32_t size1 = 0;
    int32_t size2 = 0;
    int32_t size3 = 0;
    HollowBytes hollow;
    int16_t edge = 0;   // sharpness of its edges, 0 none
    int16_t taper = 0;  // nonzero: the component tapers
    MaterialRef material;
    DamageList damage;
    CoatingList coatings;
    ComponentValueList values;
    MadeTail made;
};

// Kind 1.
struct SimpleBladeData {
    int16_t form = 0;  // 0 blade, 1 spike
    int32_t length = 0;
    int32_t width = 0;
    int32_t thickness = 0;
    int16_t curvature = 0;  // nonzero: curved
    int16_t edge1 = 0;
    int16_t edge2 = 0;
    MaterialRef material;
    HollowBytes hollow;  // over length, width and thickness
    DamageList damage;
    CoatingList coatings;
    ComponentValueList values;
    MadeTail made;
};

// Kind 2. Sizes in millimetres.
struct AdvancedBladeData {
    MaterialRef material;
    int16_t top_curvature = 0;
    int16_t bottom_curvature = 0;
    int16_t outer_curvature = 0;
    int16_t top_edge = 0;
    int16_t bottom_edge = 0;
    int16_t outer_edge = 0;
    int16_t thickness = 0;
    int16_t base_length = 0;   // length at the base
    int16_t reach = 0;         // from the base to the outer blade
    int16_t outer_length = 0;  // length at the outer blade
    HollowBytes hollow;
    DamageList damage;
    CoatingList coatings;
    ComponentValueList values;
    MadeTail made;
};

// Kinds 3 (buckle) and 4 (binder).
struct FastenerData {
    int32_t width = 0;
    int32_t height = 0;
    int32_t thickness = 0;
    uint8_t hollow = 0;  // percentage
    int16_t edge = 0;
    MaterialRef material;
    DamageList damage;
    CoatingList coatings;
    ComponentValueList values;
    MadeTail made;
};

// Kind 5: a made likeness of one body part.
struct SimpleCreatureRepData {
    int32_t species = 0;  // into species_table
    int32_t caste = 0;
    int16_t part = 0;      // body part definition index
    int16_t adjunct = -1;  // -1 the part itself
    MaterialRef material;
    DamageList damage;
    CoatingList coatings;
    ComponentValueList values;
    MadeTail made;
};

// Kind 6.
struct AdvancedCreatureRepData {
    MaterialRef material;
    DamageList damage;
    CoatingList coatings;
    ComponentValueList values;
    MadeTail made;
};

// Kind 7: a corpse or severed piece carries a whole body and the grasp set of what it holds.
struct ItemBodyData {
    int16_t form = BODY_ITEM_CORPSE;  // BODY_ITEM_FORM
    std::unique_ptr<CreatureBody> body;  // may be null
    // A heap set registered in grasp_sets, which owns it; freeing the component deletes it.
    GraspSet* grasps = nullptr;
};

// Kind 8: a chunk of one tissue layer flung from a body.
struct TissueChunkData {
    int32_t species = 0;
    int32_t caste = 0;
    int32_t source_serial = 0;  // the serial of the body it came from
    int32_t part = 0;
    int32_t adjunct = -1;  // -1 the part itself
    int32_t layer = 0;     // tissue layer index of the definition
    LayerState tissue;     // its temperature fields are the chunk's temperature
    DamageList damage;
    CoatingList coatings;
    const BodyDefinition* part_defs = nullptr;  // the source caste's part definitions; not saved
    int32_t blood = 0;  // the caste's blood material soaked into it
    int32_t blood_remainder = 0;
    double size = 0;  // the chunk's volume measure, which its weight follows
};

// Kind 9: a clump of one growth flung from a body.
struct GrowthClumpData {
    int32_t species = 0;
    int32_t caste = 0;
    int32_t source_serial = 0;
    int32_t part = 0;
    int32_t adjunct = -1;
    int32_t layer = 0;
    int32_t growth = 0;  // growth index within the layer
    GrowthState growth_state;
    DamageList damage;
    CoatingList coatings;
    const BodyDefinition* part_defs = nullptr;  // not saved
    int32_t blood = 0;
    int32_t blood_remainder = 0;
};

// A component's kind data; monostate is a component without any (a kind outside 0-9). Kinds 3
// and 4 share FastenerData, so the component's kind, not the alternative, says which it is.
using ComponentData = std::variant<std::monostate, SimpleData, SimpleBladeData, AdvancedBladeData, FastenerData,
                                   SimpleCreatureRepData, AdvancedCreatureRepData, ItemBodyData, TissueChunkData,
                                   GrowthClumpData>;

// A fresh, default record of the kind's data type (monostate outside 0-9).
ComponentData make_component_data(int16_t kind);

// The pieces the made kinds share, or null when the data carries none.
MaterialRef* component_data_material(ComponentData& data);  // kinds 0-6
const MaterialRef* component_data_material(const ComponentData& data);
MadeTail* component_data_made(ComponentData& data);  // kinds 0-6
const MadeTail* component_data_made(const ComponentData& data);
DamageList* component_data_damage(ComponentData& data);  // kinds 0-6, 8, 9
const DamageList* component_data_damage(const ComponentData& data);
CoatingList* component_data_coatings(ComponentData& data);  // kinds 0-6, 8, 9
const CoatingList* component_data_coatings(const ComponentData& data);
