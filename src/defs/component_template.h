// Component templates: the range forms from which species generation draws body components,
// tissue layers and growths. Wherever a component has a number a template has a low and a high
// bound, wherever it has a coded choice a template has one chance per code, and wherever it has
// a material a template has a MaterialChoice. Owns ShapeRangeBlock with its typed field views and
// field tables, ComponentTemplate, TissueLayerTemplate, GrowthEntryTemplate, FunctionTemplate,
// GrowthDefinition, MaterialChoice and PatternTemplate; their stored form inside motif and
// groupings records with every older layout; the conversions of old colour tables and of the
// material-state property blocks of old motif files; the defaults a new PatternTemplate gets;
// and the free routines of templates and of the other motif sub-records.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "defs/body_component.h"
#include "defs/species.h"
#include "platform/binary_io.h"
#include "platform/owned_text.h"
#include "stock/def_file.h"
#include "stock/material.h"

// ---- Small records --------------------------------------------------------------------------

// A low bound followed by a high bound (Int16Pair is species.h's).
struct Int32Pair {
    int32_t low = 0;
    int32_t high = 0;
};
struct DoublePair {
    double low = 0;
    double high = 0;
};

// ---- PatternTemplate ------------------------------------------------------------------------

constexpr int PATTERN_TEMPLATE_CHANCE_COUNT = 8;
constexpr int PATTERN_TEMPLATE_FURTHER_PAIRS = 3;
// Stored: int32 colour count, 16 bytes per colour, 8 chances, 14 int16.
constexpr size_t VARIATION_COLOUR_BYTES = 16;
constexpr size_t MIN_PATTERN_TEMPLATE_BYTES = 4 + 2 * PATTERN_TEMPLATE_CHANCE_COUNT + 2 * 14;

// The colours and surface of a material state, an iris, a pupil, stamens or pistils.
struct PatternTemplate {
    // The possible colours, each with its chance and ranges. None: the pattern is absent (an
    // Eye without iris, a Flower without pistils).
    std::optional<RecordList<VariationColour>> colours;
    // One per ColourPattern kind in this order: Monotone, Striped, Fades, Checkered, Mottled,
    // Spots, Diamonds, Symbol.
    std::array<int16_t, PATTERN_TEMPLATE_CHANCE_COUNT> pattern_chances{};
    Int16Pair pattern_detail;  // 0 to 100
    Int16Pair roughness;
    Int16Pair moistness;
    // Stored, defaulted and copied; not edited and not interpreted. 0 in converted old files.
    std::array<Int16Pair, PATTERN_TEMPLATE_FURTHER_PAIRS> further_ranges{};
    int16_t further_value = 0;
    // 0 to 10000; above 0 generation makes a colour variation of the body instead of a fixed
    // pattern.
    int16_t pattern_variability = 0;
};

// ---- MaterialChoice -------------------------------------------------------------------------

// The kind byte of a MaterialChoice: 0 names a fixed material; any other value (kept as read)
// names one of the motif's material specs.
enum MATERIAL_CHOICE_KIND : uint8_t { MATERIAL_CHOICE_FIXED = 0, MATERIAL_CHOICE_SPEC = 1 };

// How a template names a material. In memory the two meanings of the file's slot are two
// fields; which one holds is told by `kind`.
struct MaterialChoice {
    uint8_t kind = MATERIAL_CHOICE_FIXED;
    std::unique_ptr<MaterialRef> material;  // kind 0: the fixed material (null only when unset)
    int16_t spec = 0;   // other kinds: index into the motif's material specs
    int16_t state = 0;  // other kinds: the state given to the reference made from the spec
    // Other kinds, one per state of the spec: the chance out of 10000 that the state gets
    // special properties, and those properties (null where the chance is below 1).
    std::vector<int16_t> special_chances;
    RecordList<PatternTemplate> special_properties;
};

// Fewest stored bytes of a choice (a material-spec choice with no special chances).
constexpr size_t MIN_MATERIAL_CHOICE_BYTES = 1 + 2 + 6;

// ---- ShapeRangeBlock ------------------------------------------------------------------------
// A 192-byte area laid out by the shape kind. For every kind but Complex Shape, Eye and Flower
// the first "stored bytes" of the area are written to files byte for byte, so those offsets are
// the file format; bytes no field names are kept as read. Complex Shape, Eye and Flower are
// stored field by field; their number fields sit in the area at this game's own offsets and
// their lists and colours beside it.

constexpr size_t SHAPE_RANGE_BLOCK_BYTES = 192;

struct ShapeRangeBlock {
    std::array<uint8_t, SHAPE_RANGE_BLOCK_BYTES> bytes{};
    // Complex Shape: the possible symbols (symbol template indices) and their weights.
    std::vector<int16_t> complex_shapes;
    std::vector<int16_t> complex_shape_chances;  // as long as complex_shapes
    // Eye: the iris and pupil colours (absent when their chance is 0 or less) and the possible
    // pupil shapes (symbol template indices) with their weights (empty without a pupil).
    PatternTemplate iris_colours;
    PatternTemplate pupil_colours;
    std::vector<int16_t> pupil_shapes;
    std::vector<int16_t> pupil_shape_chances;  // as long as pupil_shapes
    // Flower: the stamen and pistil colours (absent when their number's high bound is 0 or
    // less).
    PatternTemplate stamen_colours;
    PatternTemplate pistil_colours;
};

// Typed views over the area, read and written with get_shape_field and set_shape_field
// (body_component.h):
//   get_shape_field(block, SPIKE_RANGE.angle.high())
//   set_shape_field(block, EAR_RANGE.shape.at(2), 2500)

// A low bound followed by a high bound of the same type.
template <class T>
struct ShapeRangePair {
    uint8_t offset;
    constexpr ShapeField<T> low() const { return {offset}; }
    constexpr ShapeField<T> high() const { return {static_cast<uint8_t>(offset + sizeof(T))}; }
};
using FloatRange = ShapeRangePair<float>;
using Int16Range = ShapeRangePair<int16_t>;

// One int16 chance (out of 10000) per code 0 to count-1 of the concrete field.
struct ShapeChances {
    uint8_t offset;
    uint8_t count;
    constexpr ShapeField<int16_t> at(int code) const { return {static_cast<uint8_t>(offset + 2 * code)}; }
};

// A single int16 chance out of 100 that a part exists (iris, pupil, sphincter, beak portion).
using PercentChance = ShapeField<int16_t>;

struct AppendageRangeFields {
    FloatRange length_to_width{0};
    Int16Range joint_number{8};
    ShapeChances descriptor{12, 4};
    ShapeChances cross_section{20, 8};
};
struct SacRangeFields {
    ShapeChances descriptor{0, 4};
    Int16Range hollow_percentage{8};
    Int16Range tautness{12};
};
struct DiskRangeFields {
    FloatRange radius_to_height{0};
    FloatRange major_axis_to_minor_axis{8};
    FloatRange curvature{16};
    ShapeChances descriptor{24, 3};
};
struct ColumnRangeFields {
    FloatRange length_to_width{0};
    ShapeChances descriptor{8, 2};
    ShapeChances cross_section{12, 8};
};
struct TubeRangeFields {
    Int16Range hollow_percentage{0};
    FloatRange length_to_width{4};
    ShapeChances descriptor{12, 3};
    ShapeChances cross_section{18, 8};
};
struct ComplexShapeRangeFields {  // the possible shapes are beside the area
    Int16Range detail{0};
    ShapeChances descriptor{4, 4};
};
struct EyeRangeFields {  // colours and pupil shapes are beside the area
    PercentChance iris_chance{0};
    PercentChance pupil_chance{2};
    ShapeChances descriptor{4, 3};
    ShapeChances eye_shape{10, 11};
    Int16Range protrusion{32};
    Int16Range number_of_facets{36};
};
struct NoseRangeFields {
    FloatRange length_to_width{0};
    Int16Range nostril_number{8};
    ShapeChances nose_descriptor{12, 3};
    ShapeChances nose_shape{18, 3};
    ShapeChances nostril_descriptor{24, 4};
    ShapeChances nostril_shape{32, 3};
};
struct EarRangeFields {
    ShapeChances descriptor{0, 3};
    ShapeChances shape{6, 3};
};
struct ApertureRangeFields {
    ShapeChances descriptor{0, 3};
    ShapeChances shape{6, 3};
    FloatRange length_to_width{12};
    FloatRange front_width_to_back_width{20};
    PercentChance sphincter_chance{28};
};
struct SpikeRangeFields {
    FloatRange length_to_width{0};
    FloatRange top_width_to_bottom_width{8};
    FloatRange curvature{16};
    ShapeChances descriptor{24, 3};
    ShapeChances cross_section{30, 8};
    Int16Range angle{46};
};
struct SuckerRangeFields {
    ShapeChances descriptor{0, 3};
    ShapeChances shape{6, 7};
    ShapeChances tooth_descriptor{20, 3};
    ShapeChances tooth_shape{26, 3};
    Int16Range tooth_number{32};
};
struct LeafRangeFields {
    ShapeChances descriptor{0, 3};
    ShapeChances shape{6, 4};
    FloatRange length_to_thickness{16};
    FloatRange length_to_width{24};
};
// The offsets are those of the area in files before 40000, without the old colour tables.
struct FlowerRangeFields {  // the stamen and pistil colours are beside the area
    Int16Range number_of_petals{0};
    Int16Range number_of_stamens{4};
    Int16Range number_of_pistils{8};
    FloatRange petal_length_to_width{12};
    Int16Range relative_petal_size{20};
    Int16Range relative_stamen_length{24};
    Int16Range relative_pistil_length{28};
    ShapeChances petal_descriptor{32, 3};
    ShapeChances petal_shape{38, 4};
    ShapeChances stamen_descriptor{46, 3};
    ShapeChances stamen_shape{52, 3};
    ShapeChances pistil_descriptor{58, 3};
    ShapeChances pistil_shape{64, 3};
    FloatRange petal_curvature{72};
    FloatRange stamen_curvature{80};
    FloatRange pistil_curvature{88};
};
struct BallRangeFields {
    ShapeChances descriptor{0, 4};
    ShapeChances cross_section{8, 8};
    FloatRange length_to_width{24};
    FloatRange curvature{32};
};
struct BranchRangeFields {
    ShapeChances descriptor{0, 4};
    ShapeChances cross_section{8, 8};
    FloatRange length_to_width{24};
    Int16Range twistiness{32};
    Int16Range branch_frequency{36};
    FloatRange top_width_to_bottom_width{40};
    Int16Range hollow_percentage{48};
};
struct ClawRangeFields {  // Claw and Tooth
    ShapeChances descriptor{0, 4};
    ShapeChances shape{8, 4};
    FloatRange length_to_width{16};
    FloatRange curvature{24};
    Int16Range hollow_percentage{32};
};
struct TongueRangeFields {
    ShapeChances descriptor{0, 4};
    ShapeChances shape{8, 4};
    FloatRange length_to_width{16};
    FloatRange top_width_to_bottom_width{24};
    Int16Range number_of_forks{32};
    FloatRange fork_length{36};
};
struct FeatherRangeFields {
    ShapeChances descriptor{0, 2};
    ShapeChances shape{4, 2};
    Int16Range barb_density{8};
    FloatRange length_to_width{12};
};
struct BeakRangeFields {
    PercentChance top_portion_chance{0};
    ShapeChances top_descriptor{2, 4};
    ShapeChances top_shape{10, 4};
    FloatRange top_length_to_width{20};
    FloatRange top_curvature{28};
    PercentChance bottom_portion_chance{36};
    ShapeChances bottom_descriptor{38, 4};
    ShapeChances bottom_shape{46, 4};
    FloatRange bottom_length_to_width{56};
    FloatRange bottom_curvature{64};
    FloatRange top_length_to_bottom_length{72};
};
struct JointRangeFields {
    ShapeChances type{0, 2};
    Int16Range forward_angle{4};
    Int16Range backward_angle{8};
    Int16Range rotate_angle{12};
};
struct SkullRangeFields {  // Skull and Casing
    ShapeChances descriptor{0, 3};
    Int16Range thickness{6};
    FloatRange length_to_width{12};
};
struct SheetRangeFields {
    ShapeChances descriptor{0, 3};
    FloatRange length_to_width{8};
    FloatRange length_to_thickness{16};
    FloatRange curvature{24};
};
struct HeartRangeFields {
    ShapeChances descriptor{0, 3};
    ShapeChances shape{6, 4};
    Int16Range number_of_chambers{14};
    Int16Range thickness{18};
};
struct AntennaRangeFields {
    ShapeChances descriptor{0, 3};
    ShapeChances shape{6, 2};
    Int16Range feather_density{10};
    FloatRange length_to_width{16};
};
struct HoofRangeFields {
    ShapeChances descriptor{0, 3};
    ShapeChances tip_shape{6, 2};
    Int16Range tip_number{10};
    FloatRange length_to_width{16};
    FloatRange length_to_thickness{24};
};
struct ShellRangeFields {
    ShapeChances descriptor{0, 3};
    ShapeChances shape{6, 2};
    FloatRange top_width_to_bottom_width{12};
    FloatRange length_to_width{20};
    Int16Range hollow_percentage{28};
};
struct PlateRangeFields {
    ShapeChances descriptor{0, 3};
    ShapeChances shape{6, 2};
    FloatRange curvature{12};
    FloatRange length_to_width{20};
    FloatRange length_to_thickness{28};
    ShapeChances tip_shape{36, 2};
    Int16Range tip_number{40};
    Int16Range angle{44};
};
struct WingRangeFields {
    ShapeChances descriptor{0, 4};
    ShapeChances shape{8, 2};
    Int16Range number_of_sections{12};
};
struct FinRangeFields {
    ShapeChances descriptor{0, 4};
    ShapeChances shape{8, 2};
    Int16Range number_of_sections{12};
    Int16Range number_of_rays{16};
};
struct HornRangeFields {
    ShapeChances descriptor{0, 5};
    ShapeChances cross_section{10, 8};
    FloatRange length_to_width{28};
    Int16Range twistiness{36};
    Int16Range branch_frequency{40};
    FloatRange top_width_to_bottom_width{44};
    Int16Range hollow_percentage{52};
};
struct WebbingRangeFields {
    ShapeChances descriptor{0, 4};
    Int16Range thickness{8};
    Int16Range tautness{12};
};

inline constexpr AppendageRangeFields APPENDAGE_RANGE{};
inline constexpr SacRangeFields SAC_RANGE{};
inline constexpr DiskRangeFields DISK_RANGE{};
inline constexpr ColumnRangeFields COLUMN_RANGE{};
inline constexpr TubeRangeFields TUBE_RANGE{};
inline constexpr ComplexShapeRangeFields COMPLEX_SHAPE_RANGE{};
inline constexpr EyeRangeFields EYE_RANGE{};
inline constexpr NoseRangeFields NOSE_RANGE{};
inline constexpr EarRangeFields EAR_RANGE{};
inline constexpr ApertureRangeFields APERTURE_RANGE{};
inline constexpr SpikeRangeFields SPIKE_RANGE{};
inline constexpr SuckerRangeFields SUCKER_RANGE{};
inline constexpr LeafRangeFields LEAF_RANGE{};
inline constexpr FlowerRangeFields FLOWER_RANGE{};
inline constexpr BallRangeFields BALL_RANGE{};
inline constexpr BranchRangeFields BRANCH_RANGE{};
inline constexpr ClawRangeFields CLAW_RANGE{};
inline constexpr ClawRangeFields TOOTH_RANGE{};
inline constexpr TongueRangeFields TONGUE_RANGE{};
inline constexpr FeatherRangeFields FEATHER_RANGE{};
inline constexpr BeakRangeFields BEAK_RANGE{};
inline constexpr JointRangeFields JOINT_RANGE{};
inline constexpr SkullRangeFields SKULL_RANGE{};
inline constexpr SkullRangeFields CASING_RANGE{};
inline constexpr SheetRangeFields SHEET_RANGE{};
inline constexpr HeartRangeFields HEART_RANGE{};
inline constexpr AntennaRangeFields ANTENNA_RANGE{};
inline constexpr HoofRangeFields HOOF_RANGE{};
inline constexpr ShellRangeFields SHELL_RANGE{};
inline constexpr PlateRangeFields PLATE_RANGE{};
inline constexpr WingRangeFields WING_RANGE{};
inline constexpr FinRangeFields FIN_RANGE{};
inline constexpr HornRangeFields HORN_RANGE{};
inline constexpr WebbingRangeFields WEBBING_RANGE{};

// The same fields as a table, for code that walks every field of a kind (editor forms, dumps,
// generation).
enum class ShapeRangeItem : uint8_t {
    FLOAT_PAIR,     // two floats
    INT16_PAIR,     // two int16
    CHANCES,        // `count` int16 chances out of 10000
    PERCENT_CHANCE, // one int16 out of 100
};
struct ShapeRangeFieldInfo {
    const char* name;  // "length to width", "descriptor", "sphincter chance"
    ShapeRangeItem item;
    uint8_t offset;
    uint8_t count;  // CHANCES: the number of codes; 1 otherwise
    // The component shape field (shape_fields of the same kind) whose value this draws; its
    // bounds and code words apply.
    const char* component_field;
};

// Bytes a kind stores byte for byte: 12 (Ear) to 80 (Beak); 0 for Complex Shape, Eye and
// Flower (stored field by field) and for codes outside 0 to 33.
size_t shape_range_stored_bytes(int16_t kind);
// In offset order; empty for a code outside 0 to 33. Complex Shape, Eye and Flower list the
// fields held in the area.
std::span<const ShapeRangeFieldInfo> shape_range_fields(int16_t kind);
// The component field a range field draws, or null when the kind has none by that name.
const ShapeFieldInfo* component_field_of(int16_t kind, const ShapeRangeFieldInfo& field);

// Releases the variable parts of every field-by-field kind (complex shapes, eye colours and
// pupil shapes, flower colours); the area's bytes stay.
void free_shape_range_parts(ShapeRangeBlock& block);

// The block of `kind` at the reader's position; the block is cleared first. A code outside 0
// to 33 has no block. Older layouts (before 40000) of Complex Shape, Eye and Flower are
// converted.
bool read_shape_range_block(ByteReader& in, ShapeRangeBlock& block, int16_t kind, int32_t version);
void write_shape_range_block(ByteWriter& out, const ShapeRangeBlock& block, int16_t kind);
// The three field-by-field kinds (also the clade modifiers' readers and writers).
bool read_complex_shape_range(ByteReader& in, ShapeRangeBlock& block, int32_t version);
void write_complex_shape_range(ByteWriter& out, const ShapeRangeBlock& block);
bool read_eye_range(ByteReader& in, ShapeRangeBlock& block, int32_t version);
void write_eye_range(ByteWriter& out, const ShapeRangeBlock& block);
bool read_flower_range(ByteReader& in, ShapeRangeBlock& block, int32_t version);
void write_flower_range(ByteWriter& out, const ShapeRangeBlock& block);

// ---- Templates ------------------------------------------------------------------------------

// One growth a tissue layer may carry.
struct GrowthEntryTemplate {
    int16_t growth_definition = 0;  // index into the motif's growth definitions ("Type:")
    std::array<uint8_t, 2> growth_definition_spare{};  // the unused half of its 4 stored bytes
    int32_t symmetry_tie = -1;  // an earlier entry of the same layer whose seed this one shares
    int16_t uniqueness_chance = 0;  // percent: a seed of its own rather than the definition's
    int32_t forced_location = -1;   // index of the adjunct (template) it is placed by, -1 none
    // Out of 10000: Above, Below, Beside and Over the forced location. Only Above is stored;
    // the others read back 0.
    std::array<int16_t, 4> location_chances{};
    int32_t existence_chance = 0;  // percent
    int32_t local_chance = 0;      // percent, per further local growth
    int16_t local_tests = 0;       // further local growths tried, 0 to 10
    OwnedText name;
    OwnedText group_name;
};

// The range form of a PartFunction. A range whose flag bit is clear is not stored.
struct FunctionTemplate {
    int16_t type = FUNCTION_MOVEMENT;       // FUNCTION_TYPE
    int16_t damage_to_impair = IMPAIR_ANY;  // IMPAIR_DAMAGE
    int16_t tissue_layer = 0;
    int16_t growth = -1;  // -1: the layer itself
    uint8_t temperature_flags = 0;  // FUNCTION_LOW_TEMPERATURE, FUNCTION_HIGH_TEMPERATURE
    Int32Pair start_min_temp;  // tenths of a kelvin
    Int32Pair end_min_temp;
    Int32Pair start_max_temp;
    Int32Pair end_max_temp;
    int32_t field = 0;  // type 11: index into user_fields
};

struct TissueLayerTemplate {
    RecordList<GrowthEntryTemplate> growth_entries;
    MaterialChoice material;
    int16_t depth = 0;  // these four are copied into the layer as they are
    int16_t circulation = 0;
    int16_t pain = 0;
    int16_t nerves = 0;
    std::unique_ptr<MaterialChoice> scar_material;  // null: no scars
    Int32Pair heal_time;           // 1 to 10000000
    Int32Pair pain_decrease_time;  // 1 to 10000000
    uint8_t scar_depth_low = 0;
    uint8_t scar_depth_high = 0;
    uint8_t connector = 0;  // "Connector?": becomes the layer's structural flag
    OwnedText name;
};

struct ComponentTemplate {
    ShapeRangeBlock shape;
    int16_t shape_kind = SHAPE_APPENDAGE;
    RecordList<TissueLayerTemplate> tissue_layers;
    RecordList<FunctionTemplate> functions;
    uint8_t stance_part = 0;
    uint8_t primary_stance = 0;
    int16_t mobility_group = MOBILITY_NONE;
    uint8_t held_rigid = 0;
    uint8_t mobility_flags = 0;  // MOBILITY_* bits
    std::unique_ptr<AttackPart> attack;  // null: no attack part
    uint8_t primary_grasp = 0;
    int32_t template_value = 0;  // copied unchanged into every component made from it
    std::array<int16_t, CONNECTION_LOCATION_COUNT> connection_chances{};  // per CONNECTION_LOCATION
    int16_t muscles = MUSCLES_NONE;  // MUSCLE_CONTROL
    Int32Pair size;                  // 1 to 10000000
    double divisor = 0;              // 1 to 10000
    uint8_t socket = 0;
    DoublePair socket_force;  // 0 to 1
    OwnedText model_file;     // part model name; none: no model
    Int32Pair body_temperature_modifier;  // tenths of a kelvin
};

// A growth that motif tissue layers may carry (their entries name it by index).
struct GrowthDefinition {
    ShapeRangeBlock shape;
    int16_t shape_kind = SHAPE_APPENDAGE;
    MaterialChoice material;
    // Monotone, Stripes, Mottled, Fades, Checkered, Diamonds, Spots, Symbol.
    std::array<int32_t, 8> pattern_chances{};
    std::array<int32_t, 12> location_chances{};  // per GROWTH_LOCATION
    Int16Pair density;  // 1 to 10000: the growth's number
    int16_t circulation = 0;
    int16_t pain = 0;
    int16_t nerves = 0;
    std::unique_ptr<MaterialChoice> scar_material;  // null: no scars
    Int32Pair heal_time;
    Int32Pair pain_decrease_time;
    uint8_t scar_depth_low = 0;  // 0 to 15
    uint8_t scar_depth_high = 0;
    std::unique_ptr<AttackPart> attack;  // null: none; stored with its unused byte
    uint8_t force_attack = 0;
    uint8_t socket = 0;
    DoublePair socket_force;  // 0 to 1
    Int32Pair size;           // 1 to 10000000
    double divisor = 0;       // 1 to 10000
    OwnedText name;
    OwnedText group_name;
};

// Fewest stored bytes of a template and a growth definition (for checking a stored count
// before anything is allocated).
constexpr size_t MIN_COMPONENT_TEMPLATE_BYTES = 2 + 4 + 6 + 2 * CONNECTION_LOCATION_COUNT + 36 + 1 + 4 + 4 + 1;
constexpr size_t MIN_GROWTH_DEFINITION_BYTES = 2 + MIN_MATERIAL_CHOICE_BYTES + 2 + 32 + 48 + 10 + 1 + 16 + 2 + 1 +
                                               2 + 16 + 8 + 8;

// ---- Construction ---------------------------------------------------------------------------

// Empties the choice's two per-state lists; the material, kind and state are the caller's.
void init_motif_variation_lists(MaterialChoice& choice);
// The defaults of a new PatternTemplate: an empty colour list, chances 0, pattern detail
// (0, 100), roughness, moistness and the three further pairs (0, 10000), the further value and
// the variability 0.
void init_material_template(PatternTemplate& pattern);
// An editor's selection after the element at `deleted` left its list: the deleted element
// itself gives 0, an earlier one moves the selection down by one, a later one leaves it.
void adjust_index_after_delete(int32_t& selection, int32_t deleted);

// ---- Record format --------------------------------------------------------------------------
// Readers take the version of the file that holds the record and convert older layouts into
// a fresh (default-constructed) record; they return false, with the reader failed, for a record
// that is cut short or holds a count the file cannot hold. Writers write the layout of
// file_version.

bool read_component_template(ByteReader& in, ComponentTemplate& component, int32_t version);
void write_component_template(ByteWriter& out, const ComponentTemplate& component);
bool read_growth_definition(ByteReader& in, GrowthDefinition& growth, int32_t version);
void write_growth_definition(ByteWriter& out, const GrowthDefinition& growth);
// The layout has no version condition.
bool read_growth_entry_template(ByteReader& in, GrowthEntryTemplate& entry);
void write_growth_entry_template(ByteWriter& out, const GrowthEntryTemplate& entry);
bool read_material_choice(ByteReader& in, MaterialChoice& choice, int32_t version);
void write_material_choice(ByteWriter& out, const MaterialChoice& choice);
bool read_pattern_template(ByteReader& in, PatternTemplate& pattern, int32_t version);
void write_pattern_template(ByteWriter& out, const PatternTemplate& pattern);

// ---- Conversions of older files -------------------------------------------------------------

// A colour table of files before 40000 (inside old Eye and Flower blocks and old material
// specs): 23 colour chances, their shininess, lightness and transparency bounds, the 8 pattern
// chances and six values.
constexpr size_t OLD_COLOUR_TABLE_BYTES = 350;
// Gives `pattern` a new colour list with every colour whose chance is above 0, the pattern
// chances and the six values; the further values and the variability become 0.
void convert_old_colour_table(std::span<const uint8_t, OLD_COLOUR_TABLE_BYTES> table, PatternTemplate& pattern);

// Property blocks of motif material states by state type (0 solid, 1 liquid, 2 gas, 3 energy),
// and the smaller solid, liquid and gas blocks of motif files before 40002 (energy blocks did
// not change).
constexpr size_t SOLID_STATE_BLOCK_BYTES = 160;
constexpr size_t LIQUID_STATE_BLOCK_BYTES = 72;
constexpr size_t GAS_STATE_BLOCK_BYTES = 32;
constexpr size_t ENERGY_STATE_BLOCK_BYTES = 64;
constexpr size_t OLD_SOLID_STATE_BLOCK_BYTES = 152;
constexpr size_t OLD_LIQUID_STATE_BLOCK_BYTES = 64;
constexpr size_t OLD_GAS_STATE_BLOCK_BYTES = 32;
// Each fills the whole new block: the old bytes moved to their new places, a heat capacity
// range of (100, 100) where the old block had none, every other byte 0.
void convert_old_solid_properties(std::span<const uint8_t, OLD_SOLID_STATE_BLOCK_BYTES> old_block,
                                  std::span<uint8_t, SOLID_STATE_BLOCK_BYTES> block);
void convert_old_liquid_properties(std::span<const uint8_t, OLD_LIQUID_STATE_BLOCK_BYTES> old_block,
                                   std::span<uint8_t, LIQUID_STATE_BLOCK_BYTES> block);
void convert_old_gas_properties(std::span<const uint8_t, OLD_GAS_STATE_BLOCK_BYTES> old_block,
                                std::span<uint8_t, GAS_STATE_BLOCK_BYTES> block);

// ---- Frees ----------------------------------------------------------------------------------
// Each releases what the record owns and leaves its lists empty; the record itself stays with
// its owner. The "destroy" routines release the storage of lists whose elements were freed.

// The variable parts of the template's range block, every tissue layer template, every
// function template, the attack part and the model file name.
void free_component_template(ComponentTemplate& component);
void destroy_component_template_lists(ComponentTemplate& component);
// The growth entries, the material choice, the scar material choice and the name.
void free_tissue_layer_template(TissueLayerTemplate& layer);
// The storage of the material choice's per-state lists and of the growth entry list.
void destroy_tissue_layer_template(TissueLayerTemplate& layer);
// The name and the group name.
void free_growth_entry_template(GrowthEntryTemplate& entry);
// The material choice, the scar material choice, the attack part, the names, and the variable
// parts of the range block.
void free_growth_definition(GrowthDefinition& growth);
// The storage of the material choice's special properties and special chances.
void destroy_growth_definition_lists(GrowthDefinition& growth);
// Kind 0: the material reference (null afterwards). Other kinds: every special property. Both
// per-state lists are emptied either way.
void clear_material_choice(MaterialChoice& choice);
// A colour list held apart from its pattern: every entry, the storage, and the list itself
// (absent afterwards).
void free_pointed_pointer_list(std::optional<RecordList<VariationColour>>& colours);
// The storage of a list held apart from its owner and, when asked, the list itself.
template <class List>
void delete_vector_holder(std::optional<List>& list, bool delete_holder) {
    if (!list) return;
    List().swap(*list);
    if (delete_holder) list.reset();
}

// The other motif sub-records (their records are the motif headers').
struct MaterialSpecTemplate;
struct MaterialStateTemplate;
struct FormNodeComponentSet;
struct ComponentChoice;
struct TractTemplate;
struct AdjunctTemplate;
struct ClusterTemplate;

// The states (each freed, then deleted) and the name; the state list and both class lists are
// emptied. The state changes are destroy_material_spec_template's.
void free_material_spec_template(MaterialSpecTemplate& spec);
// Whatever states remain, the name, and the storage of the four lists.
void destroy_material_spec_template(MaterialSpecTemplate& spec);
// The name and the colour list of its PatternTemplate.
void free_material_state_template(MaterialStateTemplate& state);
// Every member (for a Standard set first its name, attack part and model file name); the
// member list is emptied.
void free_form_node_components(FormNodeComponentSet& set);
// A Standard member's name, attack part and model file name.
void free_component_choice_contents(ComponentChoice& choice);
// Every node with its two lists; the node list is emptied. (A body's Tract: species.h.)
void clear_tract_nodes(TractTemplate& tract);
void free_adjunct_template(AdjunctTemplate& adjunct);
void destroy_adjunct_template_lists(AdjunctTemplate& adjunct);
// The name and every member entry; the member list is emptied.
void free_cluster_template(ClusterTemplate& cluster);
