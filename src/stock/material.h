// Material records and material references: what everything physical is made of, how a
// reference names a material (an entry of material_list, a species' own material, or the
// material of a tissue layer or growth of a species' body), the value operations on them
// (construct, copy, free, compare, match), resolution, and the physics that reads them (state
// at a temperature, mass of an amount, heat carried into temperature units).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/owned_text.h"
#include "stock/def_file.h"

// ---- Code tables ----------------------------------------------------------------------------

enum MATERIAL_STATE_KIND : int16_t { STATE_SOLID = 0, STATE_LIQUID = 1, STATE_GAS = 2, STATE_ENERGY = 3 };
enum STATE_CHANGE_TYPE : int16_t {
    CHANGE_TEMPERATURE = 0,
    CHANGE_DAMAGE_ABOVE_TEMP = 1,
    CHANGE_DAMAGE_BELOW_TEMP = 2,
};
enum CLEAVAGE : uint8_t { CLEAVAGE_PERFECT, CLEAVAGE_CONCHOID, CLEAVAGE_FIBROUS, CLEAVAGE_SPLINTER, CLEAVAGE_HACKLY };
enum ENERGY_FORM : int16_t { ENERGY_BOLT = 0, ENERGY_FIELD = 1, ENERGY_BALL = 2, ENERGY_FLAME = 3 };
enum PATTERN_KIND : int16_t {
    PATTERN_MONOTONE = 0,
    PATTERN_STRIPED = 1,
    PATTERN_FADES = 2,
    PATTERN_CHECKERED = 3,
    PATTERN_MOTTLED = 4,
    PATTERN_SPOTS = 5,
    PATTERN_DIAMONDS = 6,
    PATTERN_SYMBOL = 7,
};
enum REF_FORM : int16_t {
    FORM_SOLID = 0,
    FORM_PEBBLES,
    FORM_FLAKES,
    FORM_GLOBULES,
    FORM_DUST,
    FORM_COLUMNAR_CRYSTALS,
    FORM_NEEDLE_CRYSTALS,
    FORM_OCTAHEDRAL_CRYSTAL,
    FORM_TETRAHEDRAL_CRYSTALS,
    FORM_CUBIC_CRYSTALS,
    FORM_DENDRITIC_CRYSTALS,
    FORM_FLAT_CRYSTALS,
    FORM_LIQUID,
    FORM_GAS,
    FORM_ENERGY_BOLT,
    FORM_ENERGY_BALL,
    FORM_ENERGY_FLAME,
};
// What a MaterialRef points into.
enum MATERIAL_REF_KIND : uint8_t { REF_MATERIAL_LIST = 0, REF_SPECIES_MATERIAL = 1, REF_BODY_TISSUE = 2 };

// ---- Property blocks ------------------------------------------------------------------------
// A state's physical and sensory properties, one layout per state kind. Files store each block
// as its exact bytes (spare bytes included), so the byte offsets noted here are the format;
// material_file.cpp reads and writes them field by field.

constexpr size_t SOLID_BLOCK_BYTES = 80;
constexpr size_t LIQUID_BLOCK_BYTES = 32;
constexpr size_t GAS_BLOCK_BYTES = 24;
constexpr size_t ENERGY_BLOCK_BYTES = 32;
constexpr size_t TASTE_BLOCK_BYTES = 12;

constexpr uint8_t TASTE_IGNORE_STANDARD_FOUR = 0x01;  // "Ignore standard four taste types?"

struct TasteBlock {  // 12 bytes
    int16_t strength = 0;  // +0
    int16_t sourness = 0;  // +2
    int16_t bitterness = 0;
    int16_t sweetness = 0;
    int16_t saltiness = 0;  // +8
    uint8_t flags = 0;      // +10
    uint8_t spare = 0;      // +11
};

constexpr int OCCURS_AS_COUNT = 10;

struct SolidProperties {  // 80 bytes
    int16_t durability = 0;           // +0
    int16_t hardness = 0;             // +2
    int16_t maximum_edge = 0;         // +4
    int16_t rigidity = 0;             // +6
    int16_t conductivity = 0;         // +8
    int16_t fissility = 0;            // +10
    int16_t malleability = 0;         // +12
    int16_t ductility = 0;            // +14
    int16_t sectility = 0;            // +16
    int16_t compressibility = 0;      // +18
    int16_t elasticity = 0;           // +20
    int16_t magnetic_attraction = 0;  // +22
    double density = 0;               // +24
    uint8_t cleavage = 0;             // +32, CLEAVAGE
    uint8_t spare_33 = 0;
    // +34: "Occurs as:" chances: fibrous growth, solid sheet, globules, columnar, needle,
    // octahedral, tetrahedral, cubic, dendritic and flat crystals.
    int16_t occurs_as[OCCURS_AS_COUNT] = {};
    int16_t asterism_chance = 0;  // +54
    int16_t number_of_rays = 0;   // +56
    int16_t smell_strength = 0;   // +58
    TasteBlock taste;             // +60
    int16_t heat_capacity = 0;    // +72
    uint8_t spare_74[6] = {};
};

struct LiquidProperties {  // 32 bytes
    int16_t conductivity = 0;         // +0
    int16_t viscosity = 0;            // +2
    int16_t magnetic_attraction = 0;  // +4
    int16_t compressibility = 0;      // +6
    double density = 0;               // +8
    int16_t smell_strength = 0;       // +16
    TasteBlock taste;                 // +18
    int16_t heat_capacity = 0;        // +30
};

struct GasProperties {  // 24 bytes
    int16_t conductivity = 0;  // +0
    uint8_t spare_2[6] = {};
    double mass = 0;             // +8, "Mass (Air = 1):"
    int16_t smell_strength = 0;  // +16
    int16_t heat_capacity = 0;   // +18
    uint8_t spare_20[4] = {};
};

struct EnergyProperties {  // 32 bytes
    double mass = 0;             // +0, "Mass (Fire = 1):"
    int16_t smell_strength = 0;  // +8
    TasteBlock taste;            // +10
    int16_t predictability = 0;  // +22
    int16_t crackliness = 0;     // +24
    int16_t form = 0;            // +26, ENERGY_FORM
    uint8_t affects_light = 0;   // +28
    uint8_t spare_29[3] = {};
};

// ---- Records --------------------------------------------------------------------------------

constexpr uint8_t FEEL_HAS_OWN_TEMPERATURE = 0x01;  // "Has own temperature feel?"

struct MaterialFeel {
    int16_t roughness = 0;
    int16_t moistness = 0;
    int16_t chalkiness = 0;
    int16_t oiliness = 0;
    int16_t adhesiveness = 0;
    int32_t degrees = 0;  // the temperature the state feels like
    uint8_t flags = 0;
};

// One colour of a pattern (8 bytes in files).
struct ColourEntry {
    int16_t colour = 0;  // index into color_template_list
    int16_t shine = 0;
    int16_t lightness = 0;  // 0 = the template's low colour, 100 = its high colour
    int16_t transparency = 0;
};

struct ColourPattern {
    // The colours. `count` is what the file stored: it equals entries.size() whenever there are
    // entries, and a stored count of 0 or less (no entries) is kept as it was read.
    std::vector<ColourEntry> entries;
    int16_t count = 0;
    int16_t kind = PATTERN_MONOTONE;
    int16_t symbol = 0;   // index into symbol_template_list (kind 7)
    int16_t clarity = 0;  // 0 the vaguest
};

// 12 bytes in files.
struct StateChange {
    int16_t type = CHANGE_TEMPERATURE;
    uint8_t spare[2] = {};
    int32_t point = 0;       // whole kelvins
    int16_t low_state = 0;   // type 0: the state below the point; else the DAMAGE_TYPE
    int16_t high_state = 1;  // type 0: the state above the point; else the onset severity 1 to 100
};

struct MaterialState {
    OwnedText name;  // none: the state is named by its kind
    int16_t kind = STATE_SOLID;
    // Only the block of the state's kind is stored and read; a kind outside 0 to 3 has none.
    SolidProperties solid;
    LiquidProperties liquid;
    GasProperties gas;
    EnergyProperties energy;
    ColourPattern colour;
    MaterialFeel feel;
};

struct Material {
    OwnedText name;
    std::vector<std::unique_ptr<MaterialState>> states;  // position = state index
    std::vector<std::unique_ptr<StateChange>> changes;
};

// An entry of material_list: a material and how rare it is ("Rarity (Low = Rare):", 1 to 10000).
struct MaterialListEntry {
    Material material;
    int16_t rarity = 5000;
};

// Where a kind-2 reference finds its material in a species' body. Only the first element of
// each of the first four lists is used.
struct MaterialPath {
    std::vector<int16_t> part;
    std::vector<int16_t> adjunct;  // -1: the part itself
    std::vector<int16_t> layer;
    std::vector<int16_t> growth;  // -1: the layer itself
    std::vector<int16_t> extra;   // stored and copied, read by nothing
};

struct MaterialRef {
    uint8_t kind = REF_MATERIAL_LIST;  // MATERIAL_REF_KIND; any other value denotes nothing
    int32_t index = 0;    // kind 0: into material_list; kind 1: into the caste body's material_specs
    int32_t species = 0;  // kinds 1 and 2: into species_table
    int32_t caste = 0;    // kinds 1 and 2
    int16_t state = 0;
    int16_t form = FORM_SOLID;  // REF_FORM
    std::unique_ptr<Material> embedded;  // when present, the material denoted whatever the kind
    // Per-state colour overrides; a null position keeps the state's own pattern.
    std::vector<std::unique_ptr<ColourPattern>> overrides;
    std::unique_ptr<MaterialPath> path;  // kind 2 only
};

// A member of a material class (20 bytes in files) and the pattern match_material_ref compares.
struct MaterialClassMember {
    uint8_t kind = REF_MATERIAL_LIST;
    uint8_t spare_1[3] = {};
    int32_t index = 0;
    int32_t species = 0;
    int32_t caste = 0;
    int8_t state = -1;  // -1: any state
    uint8_t spare_17[3] = {};
};

extern RecordList<MaterialListEntry> material_list;

// ---- Construction and freeing ---------------------------------------------------------------

void init_material(Material& material);
void init_colour_pattern(ColourPattern& pattern);
// Kind 0, no embedded material, overrides or path; the caller sets the other fields.
void init_material_ref(MaterialRef& ref);
void clear_material_feel(MaterialFeel& feel);
// The defaults of the state's kind (a kind outside 0 to 3 is left untouched); the feel's
// moistness becomes 10000 for a liquid, 0 otherwise.
MaterialState& default_state_properties(MaterialState& state);

// Frees the name, the states and the changes and releases the lists' storage.
void clear_material(Material& material);
void destroy_material(Material& material);
// Frees the same contents but keeps the lists' storage.
void empty_material(Material& material);
void clear_material_list(RecordList<MaterialListEntry>& list);
// Empties the global material_list (world clearing, reloads).
void clear_material_list();

void destroy_material_state(MaterialState& state);
void destroy_colour_pattern(ColourPattern& pattern);
// Frees the entries; count 0.
void clear_colour_pattern(ColourPattern& pattern);
void destroy_material_path(MaterialPath& path);
void destroy_material_ref(MaterialRef& ref);
// Frees the embedded material, the path and the overrides (the list keeps its length, every
// position null).
void free_material_ref_contents(MaterialRef& ref);

// ---- Copies (deep) --------------------------------------------------------------------------

// Copies name, states (kind, name, the block of their kind, pattern, feel) and changes into dst
// (which is emptied first). The rarity of a list entry is not part of a material.
void copy_material(Material& dst, const Material& src);
void copy_colour_pattern(ColourPattern& dst, const ColourPattern& src);
void deep_copy_material_ref(MaterialRef& dst, const MaterialRef& src);

// ---- Comparison -----------------------------------------------------------------------------

bool colour_entries_equal(const ColourEntry& a, const ColourEntry& b);
bool colour_patterns_equal(const ColourPattern& a, const ColourPattern& b);
// Same kind, index, state and form, same species and caste unless kind 0, no embedded material
// on either side and agreeing overrides; the path is not compared (merging coatings and tile
// contents).
bool material_refs_equal(const MaterialRef& a, const MaterialRef& b);
bool match_material_ref(const MaterialClassMember& member, const MaterialRef& ref);
bool match_material_ref_swapped(const MaterialRef& ref, const MaterialClassMember& member);

// ---- Resolution -----------------------------------------------------------------------------

// How many kind-2 references resolution follows before it gives up (a chain that loops).
constexpr int MAX_MATERIAL_REF_DEPTH = 16;

// The stored material the reference denotes (no copy), or null when it denotes nothing: an
// index out of range, a species, caste, body, part, adjunct, layer or growth that does not
// exist, or a chain of references longer than MAX_MATERIAL_REF_DEPTH.
Material* resolve_material_ref(const MaterialRef& ref);
// Deep-copies the denoted material into dst (emptied first) and applies the overrides of every
// reference along the way, the outer ones last so that they win. Nothing denoted: dst empty.
void copy_resolved_material(Material& dst, const MaterialRef& ref);

// ---- Physics --------------------------------------------------------------------------------

// The state index that holds temperature t (tenths of a kelvin), or -1.
int16_t find_material_state_at_temperature(const Material& material, int32_t temperature);
// The density double of the state's kind (solid +24, liquid and gas +8, energy +0); 0 for
// another kind.
double state_density(const MaterialState& state);
// The mass of `amount` of the material in the reference's state: amount × density for a
// liquid, else the amount unchanged (also when the reference denotes nothing).
double get_material_amount_mass(const MaterialRef& ref, double amount);

// Limits of add_amount_with_carry.
constexpr int CARRY_NO_LIMIT = -1;
constexpr int CARRY_UPPER_LIMIT = 0;
constexpr int CARRY_LOWER_LIMIT = 1;  // any other value than -1 and 0 also means a lower limit

// Adds `delta` heat to a temperature held as whole `units` and a `remainder`, one unit being
// the state's heat capacity × scale; clamps at `limit` by `mode`. An energy state, or a state
// the material does not have, changes nothing. Saturates rather than overflowing.
void add_amount_with_carry(int32_t& units, int32_t& remainder, const Material& material, int16_t state, double scale,
                           int32_t delta, int32_t limit, int mode);
