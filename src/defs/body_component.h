// The physical make-up of a body part or adjunct: its shape (one of 34 shape kinds, each with a
// block of shape parameters), size, posture, attack part, bodily functions, tissue layers from
// the surface inwards with the growths on them, the part model with its deformations, and the
// custom textures. Owns the code tables of these records, their record format inside species
// records, and their copies and frees.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/binary_io.h"
#include "platform/owned_text.h"
#include "stock/def_file.h"
#include "stock/material.h"

// ---- Code tables ----------------------------------------------------------------------------

// The same codes serve components, growths and component templates. Codes outside 0 to 33 are
// kept as read and have no shape block.
enum ShapeKind : int16_t {
    SHAPE_APPENDAGE = 0,
    SHAPE_SAC = 1,
    SHAPE_DISK = 2,
    SHAPE_COLUMN = 3,
    SHAPE_TUBE = 4,
    SHAPE_COMPLEX_SHAPE = 5,
    SHAPE_EYE = 6,
    SHAPE_NOSE = 7,
    SHAPE_EAR = 8,
    SHAPE_APERTURE = 9,
    SHAPE_SPIKE = 10,
    SHAPE_SUCKER = 11,
    SHAPE_LEAF = 12,
    SHAPE_FLOWER = 13,
    SHAPE_BALL = 14,
    SHAPE_BRANCH = 15,
    SHAPE_CLAW = 16,
    SHAPE_TOOTH = 17,
    SHAPE_TONGUE = 18,
    SHAPE_FEATHER = 19,
    SHAPE_BEAK = 20,
    SHAPE_JOINT = 21,
    SHAPE_SKULL = 22,
    SHAPE_CASING = 23,
    SHAPE_SHEET = 24,
    SHAPE_HEART = 25,
    SHAPE_ANTENNA = 26,
    SHAPE_HOOF = 27,
    SHAPE_SHELL = 28,
    SHAPE_PLATE = 29,
    SHAPE_WING = 30,
    SHAPE_FIN = 31,
    SHAPE_HORN = 32,
    SHAPE_WEBBING = 33,
};
constexpr int SHAPE_KIND_COUNT = 34;

inline constexpr std::array<const char*, SHAPE_KIND_COUNT> SHAPE_KIND_NAMES = {
    "Appendage", "Sac",    "Disk",   "Column", "Tube",   "Complex Shape", "Eye",    "Nose",    "Ear",
    "Aperture",  "Spike",  "Sucker", "Leaf",   "Flower", "Ball",          "Branch", "Claw",    "Tooth",
    "Tongue",    "Feather", "Beak",  "Joint",  "Skull",  "Casing",        "Sheet",  "Heart",   "Antenna",
    "Hoof",      "Shell",  "Plate",  "Wing",   "Fin",    "Horn",          "Webbing",
};

enum MOBILITY_GROUP : int16_t { MOBILITY_NONE = 0, MOBILITY_ONE = 1, MOBILITY_TWO = 2 };
inline constexpr std::array<const char*, 3> MOBILITY_GROUP_NAMES = {"None", "One", "Two"};

// Bits of BodyComponent::mobility_flags.
constexpr uint8_t MOBILITY_BEND_FORWARD_ON_GROUND = 0x01;  // "Bend Forward on Ground?"
constexpr uint8_t MOBILITY_SEEK_UP = 0x02;                 // "Always Seek Up (Tree Branch)?"
constexpr uint8_t MOBILITY_SEEK_DOWN = 0x04;               // "Always Seek Down (Tree Root)?"

enum MUSCLE_CONTROL : int16_t { MUSCLES_NONE = 0, MUSCLES_LOCAL = 1, MUSCLES_FROM_PARENT = 2 };
inline constexpr std::array<const char*, 3> MUSCLE_CONTROL_NAMES = {"None", "Locally controlled",
                                                                    "From parent body parts"};

enum FUNCTION_TYPE : int16_t {
    FUNCTION_MOVEMENT = 0,
    FUNCTION_VISION = 1,
    FUNCTION_RESPIRATION = 2,
    FUNCTION_CIRCULATION = 3,
    FUNCTION_CONSCIOUSNESS = 4,
    FUNCTION_METABOLISM = 5,
    FUNCTION_EXCRETION = 6,
    FUNCTION_HEARING = 7,
    FUNCTION_SMELLING = 8,
    FUNCTION_TASTING = 9,
    FUNCTION_REGULATE_TEMPERATURE = 10,
    FUNCTION_SENSE_CUSTOM_FIELD = 11,
};
inline constexpr std::array<const char*, 12> FUNCTION_TYPE_NAMES = {
    "Movement",  "Vision",   "Respiration", "Circulation", "Consciousness",        "Metabolism",
    "Excretion", "Hearing",  "Smelling",    "Tasting",     "Regulate Temperature", "Sense Custom Field",
};

enum IMPAIR_DAMAGE : int16_t {
    IMPAIR_ANY = 0,
    IMPAIR_SLIGHT = 1,
    IMPAIR_MODERATE = 2,
    IMPAIR_SERIOUS = 3,
    IMPAIR_ONLY_WHEN_DESTROYED = 4,
};
inline constexpr std::array<const char*, 5> IMPAIR_DAMAGE_NAMES = {"Any", "Slight", "Moderate", "Serious",
                                                                   "Only When Destroyed"};

enum GROWTH_PATTERN : int16_t {
    GROWTH_PATTERN_BASE = 0,
    GROWTH_PATTERN_MONOTONE = 1,
    GROWTH_PATTERN_STRIPES = 2,
    GROWTH_PATTERN_MOTTLED = 3,
    GROWTH_PATTERN_FADE = 4,
    GROWTH_PATTERN_CHECKERED = 5,
    GROWTH_PATTERN_DIAMONDS = 6,
    GROWTH_PATTERN_SPOTS = 7,
    GROWTH_PATTERN_SYMBOL = 8,
};
inline constexpr std::array<const char*, 9> GROWTH_PATTERN_NAMES = {
    "Base", "Monotone", "Stripes", "Mottled", "Fade", "Checkered", "Diamonds", "Spots", "Symbol",
};

enum GROWTH_LOCATION : int16_t {
    GROWTH_GLOBAL = 0,
    GROWTH_ABOVE_ADJUNCT = 1,
    GROWTH_BELOW_ADJUNCT = 2,
    GROWTH_BESIDE_ADJUNCT = 3,
    GROWTH_OVER_ADJUNCT = 4,
    GROWTH_CENTRAL = 5,
    GROWTH_BACK = 6,
    GROWTH_FRONT = 7,
    GROWTH_LEFT = 8,
    GROWTH_RIGHT = 9,
    GROWTH_TOP = 10,
    GROWTH_BOTTOM = 11,
};
inline constexpr std::array<const char*, 12> GROWTH_LOCATION_NAMES = {
    "Global",  "Above Adjunct", "Below Adjunct", "Beside Adjunct", "Over Adjunct", "Central",
    "Back",    "Front",         "Left",          "Right",          "Top",          "Bottom",
};

// Where a part joins its parent: 0 "None", then five faces of nine codes each.
constexpr int CONNECTION_LOCATION_COUNT = 55;
constexpr int16_t CONNECTION_NONE = 0;
inline constexpr std::array<const char*, CONNECTION_LOCATION_COUNT> CONNECTION_LOCATION_NAMES = {
    "None",
    "Top", "Top, Front", "Top, Front/Left", "Top, Front/Right", "Top, Back", "Top, Back/Left",
    "Top, Back/Right", "Top, Left", "Top, Right",
    "Bottom", "Bottom, Front", "Bottom, Front/Left", "Bottom, Front/Right", "Bottom, Back",
    "Bottom, Back/Left", "Bottom, Back/Right", "Bottom, Left", "Bottom, Right",
    "Right", "Right, Top", "Right, Top/Front", "Right, Top/Back", "Right, Bottom", "Right, Bottom/Front",
    "Right, Bottom/Back", "Right, Front", "Right, Back",
    "Left", "Left, Top", "Left, Top/Front", "Left, Top/Back", "Left, Bottom", "Left, Bottom/Front",
    "Left, Bottom/Back", "Left, Front", "Left, Back",
    "Front", "Front, Top", "Front, Top/Right", "Front, Top/Left", "Front, Right", "Front, Left",
    "Front, Bottom", "Front, Bottom/Right", "Front, Bottom/Left",
    "Back", "Back, Top", "Back, Top/Right", "Back, Top/Left", "Back, Right", "Back, Left",
    "Back, Bottom", "Back, Bottom/Right", "Back, Bottom/Left",
};

// Two word lists that many shape fields share.
inline constexpr std::array<const char*, 3> SURFACE_WORDS = {"Smooth", "Bumpy", "Grooved"};
inline constexpr std::array<const char*, 8> CROSS_SECTION_WORDS = {
    "Round", "Triangle", "Square", "Pentagon", "Hexagon", "Heptagon", "Octagon", "Semi-Circle",
};

// ---- Shape blocks ---------------------------------------------------------------------------
// A 60-byte block of shape parameters laid out by the shape kind. For every kind but Eye and
// Flower the first "stored bytes" of the block are written to files byte for byte, so the
// offsets below are the file format; bytes that no field names are kept as read. Eye and Flower
// are stored field by field; their offsets are this game's own, and their colour patterns sit
// beside the bytes, never inside them.

constexpr size_t SHAPE_BLOCK_BYTES = 60;

struct ShapeBlock {
    std::array<uint8_t, SHAPE_BLOCK_BYTES> bytes{};
    std::unique_ptr<ColourPattern> iris_pattern;    // Eye: present when it has an iris
    std::unique_ptr<ColourPattern> pupil_pattern;   // Eye: present when it has a pupil
    std::unique_ptr<ColourPattern> stamen_pattern;  // Flower: present when it has stamens
    std::unique_ptr<ColourPattern> pistil_pattern;  // Flower: present when it has pistils
};

// A typed field of a shape block at its byte offset.
template <class T>
struct ShapeField {
    static_assert(std::is_same_v<T, uint8_t> || std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> ||
                  std::is_same_v<T, float>);
    uint8_t offset;
};

// Values in the block are little-endian, whatever the host. Any block of bytes laid out by
// shape kind takes the same fields (a component's shape block, a template's range block). A
// field that would reach past the block reads as 0 and is not written.
template <class Block, class T>
T get_shape_field(const Block& block, ShapeField<T> field) {
    if (field.offset + sizeof(T) > block.bytes.size()) return T{};
    uint32_t u = 0;
    for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<uint32_t>(block.bytes[field.offset + i]) << (8 * i);
    if constexpr (std::is_same_v<T, float>) {
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    } else {
        return static_cast<T>(u);
    }
}

template <class Block, class T>
void set_shape_field(Block& block, ShapeField<T> field, std::type_identity_t<T> value) {
    if (field.offset + sizeof(T) > block.bytes.size()) return;
    uint32_t u;
    if constexpr (std::is_same_v<T, float>)
        std::memcpy(&u, &value, 4);
    else
        u = static_cast<uint32_t>(static_cast<std::make_unsigned_t<T>>(value));
    for (size_t i = 0; i < sizeof(T); ++i) block.bytes[field.offset + i] = static_cast<uint8_t>(u >> (8 * i));
}

// The fields of each kind, named as the editors and descriptions name them.
struct AppendageFields {
    ShapeField<float> length_to_width{0};
    ShapeField<int16_t> joint_number{4};
    ShapeField<int16_t> descriptor{6};  // Smooth, Muscular, Skeletal, Tapering
    ShapeField<int16_t> cross_section{8};
};
struct SacFields {
    ShapeField<int16_t> descriptor{0};  // Smooth, Grooved, Bumpy, Brain Texture
    ShapeField<int16_t> hollow_percentage{2};
    ShapeField<int16_t> tautness{4};
};
struct DiskFields {
    ShapeField<float> radius_to_height{0};
    ShapeField<float> major_axis_to_minor_axis{4};
    ShapeField<float> curvature{8};
    ShapeField<int16_t> descriptor{12};
};
struct ColumnFields {
    ShapeField<float> length_to_width{0};
    ShapeField<int16_t> descriptor{4};  // Smooth, Stacked (Vertebrae)
    ShapeField<int16_t> cross_section{6};
};
struct TubeFields {
    ShapeField<int16_t> hollow_percentage{0};
    ShapeField<float> length_to_width{4};
    ShapeField<int16_t> descriptor{8};
    ShapeField<int16_t> cross_section{10};
};
struct ComplexShapeFields {
    ShapeField<int16_t> symbol{0};  // index into symbol_template_list
    ShapeField<int16_t> detail{2};
    ShapeField<int16_t> descriptor{4};  // Faithful Representation, Smooth, Bumpy, Grooved
};
struct EyeFields {
    ShapeField<uint8_t> has_iris{0};
    ShapeField<uint8_t> has_pupil{1};
    ShapeField<int16_t> pupil_shape{2};  // symbol template index; stored only with a pupil
    ShapeField<int16_t> descriptor{4};
    ShapeField<int16_t> eye_shape{6};
    ShapeField<int16_t> protrusion{8};
    ShapeField<int16_t> number_of_facets{10};
    ShapeField<int32_t> iris_pattern_variation{12};  // -1 none
    ShapeField<int32_t> pupil_pattern_variation{16};
};
struct NoseFields {
    ShapeField<float> length_to_width{0};
    ShapeField<int16_t> nostril_number{4};
    ShapeField<int16_t> nose_descriptor{6};
    ShapeField<int16_t> nose_shape{8};          // Pig, Button, Tapering
    ShapeField<int16_t> nostril_descriptor{10};  // Front, Top, Bottom, Sides
    ShapeField<int16_t> nostril_shape{12};       // Round, Slit, Triangle
};
struct EarFields {
    ShapeField<int16_t> descriptor{0};
    ShapeField<int16_t> shape{2};  // Pointed, Fan, Round
};
struct ApertureFields {
    ShapeField<int16_t> descriptor{0};
    ShapeField<int16_t> shape{2};  // Round, Triangle, Square
    ShapeField<float> length_to_width{4};
    ShapeField<float> front_width_to_back_width{8};
    ShapeField<uint8_t> has_sphincter{12};
};
struct SpikeFields {
    ShapeField<float> length_to_width{0};
    ShapeField<float> top_width_to_bottom_width{4};
    ShapeField<float> curvature{8};
    ShapeField<int16_t> descriptor{12};
    ShapeField<int16_t> cross_section{14};
    ShapeField<int16_t> angle{16};  // degrees, 0 = straight up
};
struct SuckerFields {
    ShapeField<int16_t> descriptor{0};
    ShapeField<int16_t> shape{2};             // Round to Octagon
    ShapeField<int16_t> tooth_descriptor{4};  // Smooth, Jagged, Serrated
    ShapeField<int16_t> tooth_shape{6};       // Round, Triangle, Square
    ShapeField<int16_t> tooth_number{8};
};
struct LeafFields {
    ShapeField<int16_t> descriptor{0};
    ShapeField<int16_t> shape{2};  // Round, Square, Triangle, Star
    ShapeField<float> length_to_thickness{4};
    ShapeField<float> length_to_width{8};
};
struct FlowerFields {
    ShapeField<int16_t> number_of_petals{0};
    ShapeField<int16_t> number_of_stamens{2};
    ShapeField<int16_t> number_of_pistils{4};
    ShapeField<int16_t> relative_petal_size{6};
    ShapeField<int16_t> relative_stamen_length{8};
    ShapeField<int16_t> relative_pistil_length{10};
    ShapeField<int16_t> petal_descriptor{12};
    ShapeField<int16_t> petal_shape{14};  // Round, Square, Triangle, Star
    ShapeField<int16_t> stamen_descriptor{16};
    ShapeField<int16_t> stamen_shape{18};  // Round, Straight, Straight w/ Bulb
    ShapeField<int16_t> pistil_descriptor{20};
    ShapeField<int16_t> pistil_shape{22};
    ShapeField<float> petal_length_to_width{24};
    ShapeField<float> petal_curvature{28};
    ShapeField<float> stamen_curvature{32};
    ShapeField<float> pistil_curvature{36};
    ShapeField<int32_t> stamen_pattern_variation{40};  // -1 none
    ShapeField<int32_t> pistil_pattern_variation{44};
};
struct BallFields {
    ShapeField<int16_t> descriptor{0};  // Smooth, Bumpy, Brain Texture, Grooved
    ShapeField<int16_t> cross_section{2};
    ShapeField<float> length_to_width{4};
    ShapeField<float> curvature{8};
};
struct BranchFields {
    ShapeField<int16_t> descriptor{0};  // Smooth, Bumpy, Gnarled, Grooved
    ShapeField<int16_t> twistiness{2};
    ShapeField<int16_t> cross_section{4};
    ShapeField<int16_t> branch_frequency{6};
    ShapeField<float> top_width_to_bottom_width{8};
    ShapeField<float> length_to_width{12};
    ShapeField<int16_t> hollow_percentage{16};
};
struct ClawFields {  // Claw and Tooth
    ShapeField<int16_t> descriptor{0};  // Smooth, Bumpy, Serrated, Grooved
    ShapeField<int16_t> shape{2};       // Flat, Triangle, Square, Cone
    ShapeField<float> length_to_width{4};
    ShapeField<float> curvature{8};
    ShapeField<int16_t> hollow_percentage{12};
};
struct TongueFields {
    ShapeField<int16_t> descriptor{0};  // Smooth, Bumpy, Serrated, Grooved
    ShapeField<int16_t> shape{2};       // Flat, Round, Square, Cone
    ShapeField<float> length_to_width{4};
    ShapeField<float> top_width_to_bottom_width{8};
    ShapeField<int16_t> number_of_forks{12};
    ShapeField<float> fork_length{16};  // 1 = forks at base
};
struct FeatherFields {
    ShapeField<int16_t> descriptor{0};  // Downy, Flight
    ShapeField<int16_t> shape{2};       // Round, Triangle
    ShapeField<int16_t> barb_density{4};
    ShapeField<float> length_to_width{8};
};
struct BeakFields {
    ShapeField<uint8_t> has_top_portion{0};
    ShapeField<int16_t> top_descriptor{2};  // Smooth, Bumpy, Serrated, Grooved
    ShapeField<int16_t> top_shape{4};       // Flat, Triangle, Square, Cone
    ShapeField<float> top_length_to_width{8};
    ShapeField<float> top_curvature{12};
    ShapeField<uint8_t> has_bottom_portion{16};
    ShapeField<int16_t> bottom_descriptor{18};
    ShapeField<int16_t> bottom_shape{20};
    ShapeField<float> bottom_length_to_width{24};
    ShapeField<float> bottom_curvature{28};
    ShapeField<float> top_length_to_bottom_length{32};
};
struct JointFields {  // angles in degrees
    ShapeField<int16_t> type{0};  // Elbow, Ball
    ShapeField<int16_t> forward_angle{2};
    ShapeField<int16_t> backward_angle{4};
    ShapeField<int16_t> rotate_angle{6};
};
struct SkullFields {  // Skull and Casing
    ShapeField<int16_t> descriptor{0};
    ShapeField<int16_t> thickness{2};
    ShapeField<float> length_to_width{4};
};
struct SheetFields {
    ShapeField<int16_t> descriptor{0};
    ShapeField<float> length_to_width{4};
    ShapeField<float> length_to_thickness{8};
    ShapeField<float> curvature{12};
};
struct HeartFields {
    ShapeField<int16_t> descriptor{0};
    ShapeField<int16_t> shape{2};  // Ball, Long, Tetrahedron, Cube
    ShapeField<int16_t> number_of_chambers{4};
    ShapeField<int16_t> thickness{6};
};
struct AntennaFields {
    ShapeField<int16_t> descriptor{0};
    ShapeField<int16_t> shape{2};  // Straight, Straight w/ Bulb
    ShapeField<int16_t> feather_density{4};
    ShapeField<float> length_to_width{8};
};
struct HoofFields {
    ShapeField<int16_t> descriptor{0};
    ShapeField<int16_t> tip_shape{2};  // Round, Point
    ShapeField<int16_t> tip_number{4};
    ShapeField<float> length_to_width{8};
    ShapeField<float> length_to_thickness{12};
};
struct ShellFields {
    ShapeField<int16_t> descriptor{0};
    ShapeField<int16_t> shape{2};  // Cone, Round
    ShapeField<float> top_width_to_bottom_width{4};
    ShapeField<float> length_to_width{8};
    ShapeField<int16_t> hollow_percentage{12};
};
struct PlateFields {
    ShapeField<int16_t> descriptor{0};
    ShapeField<int16_t> shape{2};  // Round, Star
    ShapeField<float> curvature{4};
    ShapeField<float> length_to_width{8};
    ShapeField<float> length_to_thickness{12};
    ShapeField<int16_t> tip_shape{16};  // Round, Point
    ShapeField<int16_t> tip_number{18};
    ShapeField<int16_t> angle{20};  // degrees, 0 = straight up
};
struct WingFields {
    ShapeField<int16_t> descriptor{0};  // Smooth, Bumpy, Veiny, Grooved
    ShapeField<int16_t> shape{2};       // Round, Star
    ShapeField<int16_t> number_of_sections{4};
};
struct FinFields {
    ShapeField<int16_t> descriptor{0};  // as Wing
    ShapeField<int16_t> shape{2};
    ShapeField<int16_t> number_of_sections{4};
    ShapeField<int16_t> number_of_rays{6};
};
struct HornFields {
    ShapeField<int16_t> descriptor{0};  // Smooth, Bumpy, Serrated, Gnarled, Grooved
    ShapeField<int16_t> cross_section{2};
    ShapeField<int16_t> twistiness{4};
    ShapeField<int16_t> branch_frequency{6};
    ShapeField<float> top_width_to_bottom_width{8};
    ShapeField<float> length_to_width{12};
    ShapeField<int16_t> hollow_percentage{16};
};
struct WebbingFields {
    ShapeField<int16_t> descriptor{0};  // Smooth, Bumpy, Gnarled, Grooved
    ShapeField<int16_t> thickness{2};
    ShapeField<int16_t> tautness{4};
};

// Usage: get_shape_field(component.shape, SPIKE_SHAPE.angle).
inline constexpr AppendageFields APPENDAGE_SHAPE{};
inline constexpr SacFields SAC_SHAPE{};
inline constexpr DiskFields DISK_SHAPE{};
inline constexpr ColumnFields COLUMN_SHAPE{};
inline constexpr TubeFields TUBE_SHAPE{};
inline constexpr ComplexShapeFields COMPLEX_SHAPE{};
inline constexpr EyeFields EYE_SHAPE{};
inline constexpr NoseFields NOSE_SHAPE{};
inline constexpr EarFields EAR_SHAPE{};
inline constexpr ApertureFields APERTURE_SHAPE{};
inline constexpr SpikeFields SPIKE_SHAPE{};
inline constexpr SuckerFields SUCKER_SHAPE{};
inline constexpr LeafFields LEAF_SHAPE{};
inline constexpr FlowerFields FLOWER_SHAPE{};
inline constexpr BallFields BALL_SHAPE{};
inline constexpr BranchFields BRANCH_SHAPE{};
inline constexpr ClawFields CLAW_SHAPE{};
inline constexpr ClawFields TOOTH_SHAPE{};
inline constexpr TongueFields TONGUE_SHAPE{};
inline constexpr FeatherFields FEATHER_SHAPE{};
inline constexpr BeakFields BEAK_SHAPE{};
inline constexpr JointFields JOINT_SHAPE{};
inline constexpr SkullFields SKULL_SHAPE{};
inline constexpr SkullFields CASING_SHAPE{};
inline constexpr SheetFields SHEET_SHAPE{};
inline constexpr HeartFields HEART_SHAPE{};
inline constexpr AntennaFields ANTENNA_SHAPE{};
inline constexpr HoofFields HOOF_SHAPE{};
inline constexpr ShellFields SHELL_SHAPE{};
inline constexpr PlateFields PLATE_SHAPE{};
inline constexpr WingFields WING_SHAPE{};
inline constexpr FinFields FIN_SHAPE{};
inline constexpr HornFields HORN_SHAPE{};
inline constexpr WebbingFields WEBBING_SHAPE{};

// The same fields as a table, for code that walks every field of a kind (editor forms,
// descriptions, dumps).
enum class ShapeValueType : uint8_t { BYTE, INT16, INT32, FLOAT };
struct ShapeFieldInfo {
    const char* name;  // "length to width"
    ShapeValueType type;
    uint8_t offset;
    float low, high;                     // the bounds the editors enforce
    std::span<const char* const> words;  // names of the codes; empty for a number
    const char* word_prefix;             // what the editors put before a word ("X-Section, "), or ""
};

bool shape_kind_has_block(int16_t kind);  // 0 to 33
// Bytes a kind stores byte for byte: 4 to 36; 0 for Eye and Flower (stored field by field) and
// for codes without a block.
size_t shape_block_stored_bytes(int16_t kind);
// "" for a code outside 0 to 33.
const char* shape_kind_name(int16_t kind);
// In offset order; empty for a code without a block.
std::span<const ShapeFieldInfo> shape_fields(int16_t kind);

// The Eye's or Flower's colour patterns.
void free_shape_patterns(ShapeBlock& block);
// The bytes, and new copies of the patterns the kind holds (an Eye's iris and pupil, a
// Flower's stamens and pistils); dst's old patterns are released.
void copy_shape_block(ShapeBlock& dst, const ShapeBlock& src, int16_t kind);
bool read_shape_block(ByteReader& in, ShapeBlock& block, int16_t kind, int32_t version);
void write_shape_block(ByteWriter& out, const ShapeBlock& block, int16_t kind);

// ---- Records --------------------------------------------------------------------------------

// 4 bytes in growth records; a component stores only the first three.
struct AttackPart {
    int16_t attack_skill = 0;  // SKILL_KIND, 15 Punching to 22 Clawing
    uint8_t primary_attacker = 0;
    uint8_t unused = 0;
};

// Bits of PartFunction::temperature_flags.
constexpr uint8_t FUNCTION_LOW_TEMPERATURE = 0x01;
constexpr uint8_t FUNCTION_HIGH_TEMPERATURE = 0x02;

// The temperatures of a function read from a file older than 40002 (tenths of a kelvin).
constexpr int32_t OLD_FUNCTION_START_MIN_TEMP = 2930;
constexpr int32_t OLD_FUNCTION_END_MIN_TEMP = 2830;
constexpr int32_t OLD_FUNCTION_START_MAX_TEMP = 3130;
constexpr int32_t OLD_FUNCTION_END_MAX_TEMP = 3230;

// One bodily function a part serves.
struct PartFunction {
    int16_t type = FUNCTION_MOVEMENT;  // FUNCTION_TYPE
    int16_t damage_to_impair = IMPAIR_ANY;  // IMPAIR_DAMAGE
    int16_t tissue_layer = 0;
    int16_t growth = -1;  // -1: the layer itself
    uint8_t temperature_flags = 0;
    // Tenths of a kelvin; a range whose flag bit is clear is not stored and is 0.
    int32_t start_min_temp = 0;
    int32_t end_min_temp = 0;
    int32_t start_max_temp = 0;
    int32_t end_max_temp = 0;
    int32_t field = 0;  // type 11: index into user_fields
};

// Something that grows on a tissue layer (hair, scales, spots, claws).
struct Growth {
    ShapeBlock shape;
    int16_t shape_kind = SHAPE_APPENDAGE;
    MaterialRef material;
    int16_t pattern_type = GROWTH_PATTERN_BASE;  // GROWTH_PATTERN
    int16_t pattern_symbol = 0;                  // symbol template index, pattern type 8
    int16_t pattern_detail = 0;
    int16_t pattern_number = 0;
    int16_t location = GROWTH_GLOBAL;  // GROWTH_LOCATION
    int16_t location_adjunct = 0;      // for the four adjunct locations
    int16_t number = 0;
    int16_t circulation = 0;
    int16_t pain = 0;
    int16_t nerves = 0;
    std::unique_ptr<MaterialRef> scar_material;  // null: no scars
    int32_t heal_time = 0;
    int32_t pain_decrease_time = 0;
    uint8_t scar_depth_low = 0;
    uint8_t scar_depth_high = 0;
    std::unique_ptr<AttackPart> attack;  // null: no attack part
    uint8_t force_attack = 0;
    uint8_t socket = 0;
    double socket_force = 0;
    double size = 0;
    std::vector<int32_t> material_variations;  // per state of the material; -1 none
    std::vector<int32_t> scar_variations;
    int16_t model_frill = -1;  // frill of the part model, -1 none
    OwnedText name;
    OwnedText group_name;
    int32_t shared_name_index = -1;  // into the body's shared growth names, -1 none
};

// One layer of tissue of a component, from the surface inwards.
struct TissueLayer {
    RecordList<Growth> growths;
    MaterialRef material;
    int16_t depth = 0;
    int16_t circulation = 0;
    int16_t pain = 0;
    int16_t nerves = 0;
    std::unique_ptr<MaterialRef> scar_material;  // null: the layer does not scar
    int32_t heal_time = 0;
    int32_t pain_decrease_time = 0;
    uint8_t scar_depth_low = 0;
    uint8_t scar_depth_high = 0;
    uint8_t structural = 0;
    // One entry per state of the material: -1 none, else an index into the body's colour
    // variations.
    std::vector<int32_t> material_variations;
    std::vector<int32_t> scar_variations;
    OwnedText name;
};

// A bitmap ("art\texture\<name>.bmp") drawn instead of the part model's own texture.
struct CustomTexture {
    OwnedText file_name;
    int16_t chance = 1;  // weight among the component's textures
};

struct BodyComponent {
    ShapeBlock shape;
    int16_t shape_kind = SHAPE_APPENDAGE;
    double size = 0;
    uint8_t stance_part = 0;
    std::unique_ptr<AttackPart> attack;  // null: no attack part
    int16_t mobility_group = MOBILITY_NONE;
    uint8_t held_rigid = 0;
    uint8_t mobility_flags = 0;  // MOBILITY_* bits
    int16_t muscles = MUSCLES_NONE;  // MUSCLE_CONTROL
    int32_t template_value = 0;  // from the component template; not interpreted here
    int16_t connection_location = CONNECTION_NONE;
    int16_t model_number = 0;  // assigned when the caste's model template is built
    uint8_t shares_part_model = 0;  // 1: an adjunct drawn within its part's model; never stored
    uint8_t state_byte = 0;    // handed to the living part; not interpreted here
    RecordList<TissueLayer> tissue_layers;
    RecordList<PartFunction> functions;
    uint8_t socket = 0;
    double socket_force = 0;
    int32_t body_temperature_modifier = 0;  // tenths of a kelvin
    OwnedText model_file;  // none: no model, and the posture below holds its defaults
    // Parallel lists, one entry per deformation of the part model.
    std::vector<int16_t> deformation_types;
    std::vector<float> deformation_degree_low;
    std::vector<float> deformation_mid_point;
    std::vector<float> deformation_degree_high;
    std::vector<int16_t> deformation_averages;
    int16_t symmetry_body_part = -1;
    int16_t symmetry_adjunct = -1;
    float rotation_low = 0;  // radians
    float rotation_mid_point = 0;
    float rotation_high = 0;
    int16_t rotation_averages = 2;
    std::array<float, 3> direction_low{0, 0, 1};  // x, y, z
    std::array<float, 3> direction_mid_point{0, 0, 1};
    std::array<float, 3> direction_high{0, 0, 1};
    int16_t direction_averages = 2;
    RecordList<CustomTexture> custom_textures;
};

// ---- Construction ---------------------------------------------------------------------------

// Empties the eight lists (tissue layers, functions, the five deformation lists, custom
// textures); nothing else is set.
void init_body_component(BodyComponent& component);
// No file name, chance 1.
void init_custom_texture_entry(CustomTexture& entry);

// ---- Record format --------------------------------------------------------------------------
// Readers take the version of the file that holds the record and convert older layouts; they
// return false, with the reader failed, for a record that is cut short or holds a count the
// file cannot hold. Writers write the layout of file_version.

// Into a component fresh from init_body_component.
bool read_body_component(ByteReader& in, BodyComponent& component, int32_t version);
void write_body_component(ByteWriter& out, const BodyComponent& component);
bool read_tissue_layer(ByteReader& in, TissueLayer& layer, int32_t version);
void write_tissue_layer(ByteWriter& out, const TissueLayer& layer);
bool read_growth(ByteReader& in, Growth& growth, int32_t version);
void write_growth(ByteWriter& out, const Growth& growth);
bool read_part_function(ByteReader& in, PartFunction& function, int32_t version);
void write_part_function(ByteWriter& out, const PartFunction& function);

// ---- Copies (deep) --------------------------------------------------------------------------
// Each replaces what dst held.

// Every field: the shape block as bytes with new copies of an Eye's or Flower's patterns, the
// layers, functions, attack part, model block and custom textures.
void copy_body_component(BodyComponent& dst, const BodyComponent& src);
void copy_tissue_layer(TissueLayer& dst, const TissueLayer& src);
void copy_growth(Growth& dst, const Growth& src);
void copy_function_entry(PartFunction& dst, const PartFunction& src);

// ---- Frees ----------------------------------------------------------------------------------
// Each releases what the record owns and leaves its lists empty; scalar fields stay.

// The Eye's or Flower's patterns, the attack part, every tissue layer with all it holds, the
// functions, the model file name, the custom textures; then empties the deformation lists.
void free_body_component(BodyComponent& component);
// Every growth of the layer with all it holds, and the layer's name.
void free_tissue_layer_growths(TissueLayer& layer);
// The growth's name and group name, scar material, attack part and Eye's or Flower's patterns
// (its material and variation lists stay).
void free_growth_contents(Growth& growth);
