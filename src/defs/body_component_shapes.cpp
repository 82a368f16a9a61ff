// Shape blocks: the field table of every shape kind, and the block's stored form.
//
// Every kind but Eye and Flower stores the first bytes of its block as they stand (4 to 36
// bytes by kind). Eye and Flower store their fields one by one, with colour patterns among
// them; before 40000 their pattern variations were not kept and read as -1.
#include <algorithm>

#include "defs/body_component.h"
#include "stock/material_file.h"

namespace {

using Words = std::span<const char* const>;

// ---- Word lists of the coded fields ---------------------------------------------------------

constexpr std::array<const char*, 4> APPENDAGE_DESCRIPTORS = {"Smooth", "Muscular", "Skeletal", "Tapering"};
// The position of a word is its stored code, as coded() bounds a field by 0 and the last index.
// Inserting or reordering words therefore changes the meaning of existing data; the same holds for
// the other lists here.
constexpr std::array<const char*, 4> SAC_DESCRIPTORS = {"Smooth", "Grooved", "Bumpy", "Brain Texture"};
constexpr std::array<const char*, 2> COLUMN_DESCRIPTORS = {"Smooth", "Stacked (Vertebrae)"};
constexpr std::array<const char*, 4> COMPLEX_DESCRIPTORS = {"Faithful Representation", "Smooth", "Bumpy",
                                                            "Grooved"};
// Codes run from 0 to 10. Triangle is 5 here but 1 in POLYGON_SHAPES, so a code has a meaning only
// together with its own list.
constexpr std::array<const char*, 11> EYE_SHAPES = {
    "Round",  "Vertical Oval", "Vertical Slit", "Horizontal Oval", "Horizontal Slit", "Triangle",
    "Square", "Pentagon",      "Hexagon",       "Heptagon",        "Octagon",
};
constexpr std::array<const char*, 3> NOSE_SHAPES = {"Pig", "Button", "Tapering"};
constexpr std::array<const char*, 4> NOSTRIL_DESCRIPTORS = {"Front", "Top", "Bottom", "Sides"};
constexpr std::array<const char*, 3> NOSTRIL_SHAPES = {"Round", "Slit", "Triangle"};
constexpr std::array<const char*, 3> EAR_SHAPES = {"Pointed", "Fan", "Round"};
// Shared by the aperture shape and the sucker's tooth shape, so a change reaches both.
constexpr std::array<const char*, 3> ROUND_TRIANGLE_SQUARE = {"Round", "Triangle", "Square"};
constexpr std::array<const char*, 7> POLYGON_SHAPES = {"Round",   "Triangle", "Square", "Pentagon",
                                                       "Hexagon", "Heptagon", "Octagon"};
constexpr std::array<const char*, 3> SUCKER_TOOTH_DESCRIPTORS = {"Smooth", "Jagged", "Serrated"};
// Square is 1 and Triangle 2, the reverse of ROUND_TRIANGLE_SQUARE. Flower petals use this list as
// well as leaves.
constexpr std::array<const char*, 4> LEAF_SHAPES = {"Round", "Square", "Triangle", "Star"};
// Holds the same four words as SAC_DESCRIPTORS in another order: code 1 is Bumpy here and Grooved
// there. The two lists cannot be merged without changing what stored codes mean.
constexpr std::array<const char*, 4> BRAIN_DESCRIPTORS = {"Smooth", "Bumpy", "Brain Texture", "Grooved"};
constexpr std::array<const char*, 4> GNARLED_DESCRIPTORS = {"Smooth", "Bumpy", "Gnarled", "Grooved"};
// Differs from GNARLED_DESCRIPTORS only at code 2. Claw, Tooth, Tongue and both halves of the beak
// use this one.
constexpr std::array<const char*, 4> SERRATED_DESCRIPTORS = {"Smooth", "Bumpy", "Serrated", "Grooved"};
constexpr std::array<const char*, 4> CLAW_SHAPES = {"Flat", "Triangle", "Square", "Cone"};
// Code 1 is Round here and Triangle in CLAW_SHAPES; the other three codes agree.
constexpr std::array<const char*, 4> TONGUE_SHAPES = {"Flat", "Round", "Square", "Cone"};
constexpr std::array<const char*, 2> FEATHER_DESCRIPTORS = {"Downy", "Flight"};
constexpr std::array<const char*, 2> ROUND_TRIANGLE = {"Round", "Triangle"};
constexpr std::array<const char*, 2> JOINT_TYPES = {"Elbow", "Ball"};
constexpr std::array<const char*, 4> HEART_SHAPES = {"Ball", "Long", "Tetrahedron", "Cube"};
constexpr std::array<const char*, 2> ANTENNA_SHAPES = {"Straight", "Straight w/ Bulb"};
// Round comes first, so Straight is 1 here but 0 in ANTENNA_SHAPES. Stamens and pistils both use
// this list.
constexpr std::array<const char*, 3> STAMEN_SHAPES = {"Round", "Straight", "Straight w/ Bulb"};
constexpr std::array<const char*, 2> TIP_SHAPES = {"Round", "Point"};
constexpr std::array<const char*, 2> SHELL_SHAPES = {"Cone", "Round"};
constexpr std::array<const char*, 2> ROUND_STAR = {"Round", "Star"};
constexpr std::array<const char*, 4> WING_DESCRIPTORS = {"Smooth", "Bumpy", "Veiny", "Grooved"};
// Gnarled is 3 here but 2 in GNARLED_DESCRIPTORS, because Serrated takes code 2.
constexpr std::array<const char*, 5> HORN_DESCRIPTORS = {"Smooth", "Bumpy", "Serrated", "Gnarled", "Grooved"};

// ---- Table builders -------------------------------------------------------------------------

template <class T>
constexpr ShapeValueType value_type_of() {
    // The type tag follows from the type parameter of the field, so a table entry cannot disagree
    // with its ShapeField. The last branch takes whatever is left: a new value type needs its own
    // branch, or it is labelled FLOAT.
    if constexpr (std::is_same_v<T, uint8_t>) return ShapeValueType::BYTE;
    else if constexpr (std::is_same_v<T, int16_t>) return ShapeValueType::INT16;
    else if constexpr (std::is_same_v<T, int32_t>) return ShapeValueType::INT32;
    else return ShapeValueType::FLOAT;
}

// Builds a table entry for a plain number. It keeps only the byte offset and the type tag of the
// field, with empty words and prefix. The bounds are information for users of shape_fields;
// reading and writing in this file do not consult them.
template <class T>
constexpr ShapeFieldInfo number(const char* name, ShapeField<T> field, float low, float high) {
    return {name, value_type_of<T>(), field.offset, low, high, {}, ""};
}

// Builds an entry for a field whose value picks a word. The entry holds a view of the list and not
// a copy, so the list must outlive the table, as the constants above do.
template <class T>
constexpr ShapeFieldInfo coded(const char* name, ShapeField<T> field, Words words, const char* prefix = "") {
    // The upper bound comes from the list length: EYE_SHAPES has 11 words, giving a range of 0 to
    // 10, and adding a word widens it by itself. The list must not be empty, since size() - 1
    // would wrap around.
    return {name, value_type_of<T>(), field.offset, 0, static_cast<float>(words.size() - 1), words, prefix};
}

template <class T>
constexpr ShapeFieldInfo flag(const char* name, ShapeField<T> field) {
    // A flag is a number limited to 0 and 1, not a type of its own; read_eye and write_eye take a
    // nonzero value as set.
    return number(name, field, 0, 1);
}

// Indices into other lists: the editors bound them by the list they index.
constexpr float INDEX_HIGH = 32767;
// Prefixes are stored beside the words and are not part of them, so one list can serve fields with
// different prefixes: TIP_SHAPES and ROUND_TRIANGLE_SQUARE are used that way or with a shared one.
constexpr const char* X_SECTION = "X-Section, ";
constexpr const char* SHAPE = "Shape, ";

// The order of entries is the order in which shape_fields hands them out. It need not follow the
// byte offsets, because each entry carries its own.
constexpr ShapeFieldInfo APPENDAGE_INFO[] = {
    number("length to width", APPENDAGE_SHAPE.length_to_width, 0, 100),
    number("joint number", APPENDAGE_SHAPE.joint_number, 0, 10000),
    coded("descriptor", APPENDAGE_SHAPE.descriptor, APPENDAGE_DESCRIPTORS),
    coded("cross-section", APPENDAGE_SHAPE.cross_section, CROSS_SECTION_WORDS, X_SECTION),
};
constexpr ShapeFieldInfo SAC_INFO[] = {
    coded("descriptor", SAC_SHAPE.descriptor, SAC_DESCRIPTORS),
    number("hollow percentage", SAC_SHAPE.hollow_percentage, 0, 100),
    number("tautness", SAC_SHAPE.tautness, 0, 100),
};
// The axis ratio starts at 1 and not 0, unlike the other ratios in these tables.
constexpr ShapeFieldInfo DISK_INFO[] = {
    number("radius to height", DISK_SHAPE.radius_to_height, 0, 10000),
    number("major axis to minor axis", DISK_SHAPE.major_axis_to_minor_axis, 1, 10000),
    number("curvature", DISK_SHAPE.curvature, 0, 10000),
    coded("descriptor", DISK_SHAPE.descriptor, SURFACE_WORDS),
};
constexpr ShapeFieldInfo COLUMN_INFO[] = {
    number("length to width", COLUMN_SHAPE.length_to_width, 0, 100),
    coded("descriptor", COLUMN_SHAPE.descriptor, COLUMN_DESCRIPTORS),
    coded("cross-section", COLUMN_SHAPE.cross_section, CROSS_SECTION_WORDS, X_SECTION),
};
constexpr ShapeFieldInfo TUBE_INFO[] = {
    number("hollow percentage", TUBE_SHAPE.hollow_percentage, 0, 100),
    number("length to width", TUBE_SHAPE.length_to_width, 0, 100),
    coded("descriptor", TUBE_SHAPE.descriptor, SURFACE_WORDS),
    coded("cross-section", TUBE_SHAPE.cross_section, CROSS_SECTION_WORDS, X_SECTION),
};
// The symbol is an index into another list, so its upper bound here is just the general
// INDEX_HIGH.
constexpr ShapeFieldInfo COMPLEX_INFO[] = {
    number("symbol", COMPLEX_SHAPE.symbol, 0, INDEX_HIGH),
    number("detail", COMPLEX_SHAPE.detail, 0, 100),
    coded("descriptor", COMPLEX_SHAPE.descriptor, COMPLEX_DESCRIPTORS),
};
// The iris and pupil patterns have no entry because they are objects beside the bytes of the
// block; the two flags say whether the file holds them. Both variations allow -1, the value that
// read_eye gives to older data.
constexpr ShapeFieldInfo EYE_INFO[] = {
    flag("has iris", EYE_SHAPE.has_iris),
    flag("has pupil", EYE_SHAPE.has_pupil),
    number("pupil shape", EYE_SHAPE.pupil_shape, 0, INDEX_HIGH),
    coded("descriptor", EYE_SHAPE.descriptor, SURFACE_WORDS),
    coded("eye shape", EYE_SHAPE.eye_shape, EYE_SHAPES, SHAPE),
    number("protrusion", EYE_SHAPE.protrusion, 0, 100),
    number("number of facets", EYE_SHAPE.number_of_facets, 1, 10000),
    number("iris pattern variation", EYE_SHAPE.iris_pattern_variation, -1, INDEX_HIGH),
    number("pupil pattern variation", EYE_SHAPE.pupil_pattern_variation, -1, INDEX_HIGH),
};
// The two nostril fields have their own prefixes, which tell their words from those of the nose
// itself.
constexpr ShapeFieldInfo NOSE_INFO[] = {
    number("length to width", NOSE_SHAPE.length_to_width, 0, 100),
    number("nostril number", NOSE_SHAPE.nostril_number, 0, 10000),
    coded("nose descriptor", NOSE_SHAPE.nose_descriptor, SURFACE_WORDS),
    coded("nose shape", NOSE_SHAPE.nose_shape, NOSE_SHAPES, SHAPE),
    coded("nostril descriptor", NOSE_SHAPE.nostril_descriptor, NOSTRIL_DESCRIPTORS, "Nostril, "),
    coded("nostril shape", NOSE_SHAPE.nostril_shape, NOSTRIL_SHAPES, "Nostril Shape, "),
};
constexpr ShapeFieldInfo EAR_INFO[] = {
    coded("descriptor", EAR_SHAPE.descriptor, SURFACE_WORDS),
    coded("shape", EAR_SHAPE.shape, EAR_SHAPES, SHAPE),
};
constexpr ShapeFieldInfo APERTURE_INFO[] = {
    coded("descriptor", APERTURE_SHAPE.descriptor, SURFACE_WORDS),
    coded("shape", APERTURE_SHAPE.shape, ROUND_TRIANGLE_SQUARE, SHAPE),
    number("length to width", APERTURE_SHAPE.length_to_width, 0, 100),
    number("front width to back width", APERTURE_SHAPE.front_width_to_back_width, 0, 100),
    flag("has sphincter", APERTURE_SHAPE.has_sphincter),
};
// The angle runs from 0 to 90 only; the plate's angle also goes below zero.
constexpr ShapeFieldInfo SPIKE_INFO[] = {
    number("length to width", SPIKE_SHAPE.length_to_width, 0, 100),
    number("top width to bottom width", SPIKE_SHAPE.top_width_to_bottom_width, 0, 100),
    number("curvature", SPIKE_SHAPE.curvature, 0, 10000),
    coded("descriptor", SPIKE_SHAPE.descriptor, SURFACE_WORDS),
    coded("cross-section", SPIKE_SHAPE.cross_section, CROSS_SECTION_WORDS, X_SECTION),
    number("angle", SPIKE_SHAPE.angle, 0, 90),
};
constexpr ShapeFieldInfo SUCKER_INFO[] = {
    coded("descriptor", SUCKER_SHAPE.descriptor, SURFACE_WORDS),
    coded("shape", SUCKER_SHAPE.shape, POLYGON_SHAPES, SHAPE),
    coded("tooth descriptor", SUCKER_SHAPE.tooth_descriptor, SUCKER_TOOTH_DESCRIPTORS, "Tooth, "),
    coded("tooth shape", SUCKER_SHAPE.tooth_shape, ROUND_TRIANGLE_SQUARE, "Tooth Shape, "),
    number("tooth number", SUCKER_SHAPE.tooth_number, 0, 10000),
};
constexpr ShapeFieldInfo LEAF_INFO[] = {
    coded("descriptor", LEAF_SHAPE.descriptor, SURFACE_WORDS),
    coded("shape", LEAF_SHAPE.shape, LEAF_SHAPES, SHAPE),
    number("length to thickness", LEAF_SHAPE.length_to_thickness, 0, 100),
    number("length to width", LEAF_SHAPE.length_to_width, 0, 100),
};
// Entries are grouped by property, with the three counts first. The file instead goes organ by
// organ, in the order of flower_organs, so this table must not be taken as the stored layout.
constexpr ShapeFieldInfo FLOWER_INFO[] = {
    number("number of petals", FLOWER_SHAPE.number_of_petals, 0, 10000),
    number("number of stamens", FLOWER_SHAPE.number_of_stamens, 0, 10000),
    number("number of pistils", FLOWER_SHAPE.number_of_pistils, 0, 10000),
    number("relative petal size", FLOWER_SHAPE.relative_petal_size, 0, 100),
    number("relative stamen length", FLOWER_SHAPE.relative_stamen_length, 0, 100),
    number("relative pistil length", FLOWER_SHAPE.relative_pistil_length, 0, 100),
    coded("petal descriptor", FLOWER_SHAPE.petal_descriptor, SURFACE_WORDS),
    coded("petal shape", FLOWER_SHAPE.petal_shape, LEAF_SHAPES, SHAPE),
    coded("stamen descriptor", FLOWER_SHAPE.stamen_descriptor, SURFACE_WORDS),
    coded("stamen shape", FLOWER_SHAPE.stamen_shape, STAMEN_SHAPES, SHAPE),
    coded("pistil descriptor", FLOWER_SHAPE.pistil_descriptor, SURFACE_WORDS),
    coded("pistil shape", FLOWER_SHAPE.pistil_shape, STAMEN_SHAPES, SHAPE),
    number("petal length to width", FLOWER_SHAPE.petal_length_to_width, 0, 100),
    number("petal curvature", FLOWER_SHAPE.petal_curvature, 0, 10000),
    number("stamen curvature", FLOWER_SHAPE.stamen_curvature, 0, 10000),
    number("pistil curvature", FLOWER_SHAPE.pistil_curvature, 0, 10000),
    number("stamen pattern variation", FLOWER_SHAPE.stamen_pattern_variation, -1, INDEX_HIGH),
    number("pistil pattern variation", FLOWER_SHAPE.pistil_pattern_variation, -1, INDEX_HIGH),
};
constexpr ShapeFieldInfo BALL_INFO[] = {
    coded("descriptor", BALL_SHAPE.descriptor, BRAIN_DESCRIPTORS),
    coded("cross-section", BALL_SHAPE.cross_section, CROSS_SECTION_WORDS, X_SECTION),
    number("length to width", BALL_SHAPE.length_to_width, 0, 100),
    number("curvature", BALL_SHAPE.curvature, 0, 10000),
};
constexpr ShapeFieldInfo BRANCH_INFO[] = {
    coded("descriptor", BRANCH_SHAPE.descriptor, GNARLED_DESCRIPTORS),
    number("twistiness", BRANCH_SHAPE.twistiness, 0, 100),
    coded("cross-section", BRANCH_SHAPE.cross_section, CROSS_SECTION_WORDS, X_SECTION),
    number("branch frequency", BRANCH_SHAPE.branch_frequency, 0, 100),
    number("top width to bottom width", BRANCH_SHAPE.top_width_to_bottom_width, 0, 100),
    number("length to width", BRANCH_SHAPE.length_to_width, 0, 100),
    number("hollow percentage", BRANCH_SHAPE.hollow_percentage, 0, 100),
};
// SHAPE_KINDS refers to this table twice, at positions 16 and 17. A change to a range or word here
// therefore affects two kinds.
constexpr ShapeFieldInfo CLAW_INFO[] = {  // Claw and Tooth
    coded("descriptor", CLAW_SHAPE.descriptor, SERRATED_DESCRIPTORS),
    coded("shape", CLAW_SHAPE.shape, CLAW_SHAPES, SHAPE),
    number("length to width", CLAW_SHAPE.length_to_width, 0, 100),
    number("curvature", CLAW_SHAPE.curvature, 0, 10000),
    number("hollow percentage", CLAW_SHAPE.hollow_percentage, 0, 100),
};
// Fork length ends at 1, where the other ratios of this table end at 100.
constexpr ShapeFieldInfo TONGUE_INFO[] = {
    coded("descriptor", TONGUE_SHAPE.descriptor, SERRATED_DESCRIPTORS),
    coded("shape", TONGUE_SHAPE.shape, TONGUE_SHAPES, SHAPE),
    number("length to width", TONGUE_SHAPE.length_to_width, 0, 100),
    number("top width to bottom width", TONGUE_SHAPE.top_width_to_bottom_width, 0, 100),
    number("number of forks", TONGUE_SHAPE.number_of_forks, 0, 10000),
    number("fork length", TONGUE_SHAPE.fork_length, 0, 1),
};
constexpr ShapeFieldInfo FEATHER_INFO[] = {
    coded("descriptor", FEATHER_SHAPE.descriptor, FEATHER_DESCRIPTORS),
    coded("shape", FEATHER_SHAPE.shape, ROUND_TRIANGLE, SHAPE),
    number("barb density", FEATHER_SHAPE.barb_density, 0, 100),
    number("length to width", FEATHER_SHAPE.length_to_width, 0, 100),
};
// The two portion flags do not shorten the record: a beak is stored as its full 36 bytes, so the
// fields of an absent half are kept too.
constexpr ShapeFieldInfo BEAK_INFO[] = {
    flag("has top portion", BEAK_SHAPE.has_top_portion),
    coded("top descriptor", BEAK_SHAPE.top_descriptor, SERRATED_DESCRIPTORS),
    coded("top shape", BEAK_SHAPE.top_shape, CLAW_SHAPES, SHAPE),
    number("top length to width", BEAK_SHAPE.top_length_to_width, 0, 100),
    number("top curvature", BEAK_SHAPE.top_curvature, 0, 10000),
    flag("has bottom portion", BEAK_SHAPE.has_bottom_portion),
    coded("bottom descriptor", BEAK_SHAPE.bottom_descriptor, SERRATED_DESCRIPTORS),
    coded("bottom shape", BEAK_SHAPE.bottom_shape, CLAW_SHAPES, SHAPE),
    number("bottom length to width", BEAK_SHAPE.bottom_length_to_width, 0, 100),
    number("bottom curvature", BEAK_SHAPE.bottom_curvature, 0, 10000),
    number("top length to bottom length", BEAK_SHAPE.top_length_to_bottom_length, 0, 100),
};
// Forward and backward angles stop at 180, while the rotate angle covers a full 360.
constexpr ShapeFieldInfo JOINT_INFO[] = {
    coded("type", JOINT_SHAPE.type, JOINT_TYPES),
    number("forward angle", JOINT_SHAPE.forward_angle, 0, 180),
    number("backward angle", JOINT_SHAPE.backward_angle, 0, 180),
    number("rotate angle", JOINT_SHAPE.rotate_angle, 0, 360),
};
// Also referred to twice by SHAPE_KINDS, at positions 22 and 23, with 8 stored bytes each time.
constexpr ShapeFieldInfo SKULL_INFO[] = {  // Skull and Casing
    coded("descriptor", SKULL_SHAPE.descriptor, SURFACE_WORDS),
    number("thickness", SKULL_SHAPE.thickness, 0, 100),
    number("length to width", SKULL_SHAPE.length_to_width, 0, 100),
};
constexpr ShapeFieldInfo SHEET_INFO[] = {
    coded("descriptor", SHEET_SHAPE.descriptor, SURFACE_WORDS),
    number("length to width", SHEET_SHAPE.length_to_width, 0, 100),
    number("length to thickness", SHEET_SHAPE.length_to_thickness, 0, 100),
    number("curvature", SHEET_SHAPE.curvature, 0, 10000),
};
constexpr ShapeFieldInfo HEART_INFO[] = {
    coded("descriptor", HEART_SHAPE.descriptor, SURFACE_WORDS),
    coded("shape", HEART_SHAPE.shape, HEART_SHAPES, SHAPE),
    number("number of chambers", HEART_SHAPE.number_of_chambers, 1, 10000),
    number("thickness", HEART_SHAPE.thickness, 0, 100),
};
constexpr ShapeFieldInfo ANTENNA_INFO[] = {
    coded("descriptor", ANTENNA_SHAPE.descriptor, SURFACE_WORDS),
    coded("shape", ANTENNA_SHAPE.shape, ANTENNA_SHAPES, SHAPE),
    number("feather density", ANTENNA_SHAPE.feather_density, 0, 10000),
    number("length to width", ANTENNA_SHAPE.length_to_width, 0, 100),
};
constexpr ShapeFieldInfo HOOF_INFO[] = {
    coded("descriptor", HOOF_SHAPE.descriptor, SURFACE_WORDS),
    coded("tip shape", HOOF_SHAPE.tip_shape, TIP_SHAPES, "Tip Shape, "),
    number("tip number", HOOF_SHAPE.tip_number, 0, 10000),
    number("length to width", HOOF_SHAPE.length_to_width, 0, 100),
    number("length to thickness", HOOF_SHAPE.length_to_thickness, 0, 100),
};
constexpr ShapeFieldInfo SHELL_INFO[] = {
    coded("descriptor", SHELL_SHAPE.descriptor, SURFACE_WORDS),
    coded("shape", SHELL_SHAPE.shape, SHELL_SHAPES, SHAPE),
    number("top width to bottom width", SHELL_SHAPE.top_width_to_bottom_width, 0, 100),
    number("length to width", SHELL_SHAPE.length_to_width, 0, 100),
    number("hollow percentage", SHELL_SHAPE.hollow_percentage, 0, 100),
};
// This is the one table with a symmetric range, -90 to 90 for the angle.
constexpr ShapeFieldInfo PLATE_INFO[] = {
    coded("descriptor", PLATE_SHAPE.descriptor, SURFACE_WORDS),
    coded("shape", PLATE_SHAPE.shape, ROUND_STAR, SHAPE),
    number("curvature", PLATE_SHAPE.curvature, 0, 10000),
    number("length to width", PLATE_SHAPE.length_to_width, 0, 100),
    number("length to thickness", PLATE_SHAPE.length_to_thickness, 0, 100),
    coded("tip shape", PLATE_SHAPE.tip_shape, TIP_SHAPES, "Tip Shape, "),
    number("tip number", PLATE_SHAPE.tip_number, 0, 10000),
    number("angle", PLATE_SHAPE.angle, -90, 90),
};
constexpr ShapeFieldInfo WING_INFO[] = {
    coded("descriptor", WING_SHAPE.descriptor, WING_DESCRIPTORS),
    coded("shape", WING_SHAPE.shape, ROUND_STAR, SHAPE),
    number("number of sections", WING_SHAPE.number_of_sections, 0, 10000),
};
// Has the three wing fields plus the number of rays, and shares the wing's word lists; it stores 8
// bytes against the wing's 6.
constexpr ShapeFieldInfo FIN_INFO[] = {
    coded("descriptor", FIN_SHAPE.descriptor, WING_DESCRIPTORS),
    coded("shape", FIN_SHAPE.shape, ROUND_STAR, SHAPE),
    number("number of sections", FIN_SHAPE.number_of_sections, 0, 10000),
    number("number of rays", FIN_SHAPE.number_of_rays, 0, 10000),
};
constexpr ShapeFieldInfo HORN_INFO[] = {
    coded("descriptor", HORN_SHAPE.descriptor, HORN_DESCRIPTORS),
    coded("cross-section", HORN_SHAPE.cross_section, CROSS_SECTION_WORDS, X_SECTION),
    number("twistiness", HORN_SHAPE.twistiness, 0, 100),
    number("branch frequency", HORN_SHAPE.branch_frequency, 0, 100),
    number("top width to bottom width", HORN_SHAPE.top_width_to_bottom_width, 0, 100),
    number("length to width", HORN_SHAPE.length_to_width, 0, 100),
    number("hollow percentage", HORN_SHAPE.hollow_percentage, 0, 100),
};
constexpr ShapeFieldInfo WEBBING_INFO[] = {
    coded("descriptor", WEBBING_SHAPE.descriptor, GNARLED_DESCRIPTORS),
    number("thickness", WEBBING_SHAPE.thickness, 0, 100),
    number("tautness", WEBBING_SHAPE.tautness, 0, 100),
};

// Ties a kind's stored size to its field table, so that the two can be checked against each other
// at compile time.
struct ShapeKindInfo {
    uint8_t stored_bytes;  // 0: stored field by field
    std::span<const ShapeFieldInfo> fields;
};

// The kind number is the index, so the order must match the kind constants and SHAPE_KIND_NAMES.
// Counting from 0, the Eye fields stand at 6 and the Flower fields at 13, which SHAPE_EYE and
// SHAPE_FLOWER have to equal. Changing a byte count changes how many bytes are read and written,
// and with it the file format.
constexpr std::array<ShapeKindInfo, SHAPE_KIND_COUNT> SHAPE_KINDS = {{
    {12, APPENDAGE_INFO}, {6, SAC_INFO},    {16, DISK_INFO},   {8, COLUMN_INFO},   {12, TUBE_INFO},
    {6, COMPLEX_INFO},    {0, EYE_INFO},    {16, NOSE_INFO},   {4, EAR_INFO},      {16, APERTURE_INFO},
    {20, SPIKE_INFO},     {10, SUCKER_INFO}, {12, LEAF_INFO},  {0, FLOWER_INFO},   {12, BALL_INFO},
    {20, BRANCH_INFO},    {16, CLAW_INFO},  {16, CLAW_INFO},   {20, TONGUE_INFO},  {12, FEATHER_INFO},
    {36, BEAK_INFO},      {8, JOINT_INFO},  {8, SKULL_INFO},   {8, SKULL_INFO},    {16, SHEET_INFO},
    {8, HEART_INFO},      {12, ANTENNA_INFO}, {16, HOOF_INFO}, {16, SHELL_INFO},   {24, PLATE_INFO},
    {6, WING_INFO},       {8, FIN_INFO},    {20, HORN_INFO},   {6, WEBBING_INFO},
}};

// Every named field lies inside the stored bytes of its kind.
constexpr bool fields_fit_stored_bytes() {
    for (const ShapeKindInfo& kind : SHAPE_KINDS) {
        // Eye and Flower have a stored size of 0, so their fields are measured against the whole
        // in-memory block instead.
        const size_t limit = kind.stored_bytes ? kind.stored_bytes : SHAPE_BLOCK_BYTES;
        for (const ShapeFieldInfo& f : kind.fields) {
            const size_t width = f.type == ShapeValueType::BYTE ? 1 : f.type == ShapeValueType::INT16 ? 2 : 4;
            // A field may end exactly at the limit. With 12 stored bytes, a 4-byte field at offset
            // 8 passes (8 + 4 = 12), while one at offset 10 fails (14).
            if (f.offset + width > limit) return false;
        }
    }
    return true;
}
// Stops the build when a field reaches past its kind's stored bytes. Such a field would be lost on
// saving and come back as 0, since read_shape_block clears the block first.
static_assert(fields_fit_stored_bytes());

// Reads one value with the width of the field's type and puts it at the field's offset in the
// block.
template <class T>
bool read_field(ByteReader& in, ShapeBlock& block, ShapeField<T> field) {
    T value{};
    bool ok;
    if constexpr (std::is_same_v<T, uint8_t>) ok = in.read_u8(value);
    else if constexpr (std::is_same_v<T, int16_t>) ok = in.read_i16(value);
    else if constexpr (std::is_same_v<T, int32_t>) ok = in.read_i32(value);
    else ok = in.read_f32(value);
    // The value is stored whether or not the read succeeded. Callers may therefore ignore the
    // result for plain fields and ask in.ok() at the end, but must check it where the value
    // decides what is read next.
    set_shape_field(block, field, value);
    return ok;
}

// Counterpart of read_field: the type parameter picks the same width on both sides, so changing a
// ShapeField's type alters the stored record.
template <class T>
void write_field(ByteWriter& out, const ShapeBlock& block, ShapeField<T> field) {
    const T value = get_shape_field(block, field);
    if constexpr (std::is_same_v<T, uint8_t>) out.write_u8(value);
    else if constexpr (std::is_same_v<T, int16_t>) out.write_i16(value);
    else if constexpr (std::is_same_v<T, int32_t>) out.write_i32(value);
    else out.write_f32(value);
}

bool read_pattern(ByteReader& in, std::unique_ptr<ColourPattern>& pattern) {
    // The pattern object is created before reading, so after a failed read the block holds
    // whatever was filled in so far, and free_shape_patterns releases it as usual.
    pattern = std::make_unique<ColourPattern>();
    return read_colour_pattern(in, *pattern);
}

// A flag or count that promises a pattern always gets one in the file, so that the record
// stays readable even when the pattern is missing in memory.
void write_pattern(ByteWriter& out, const std::unique_ptr<ColourPattern>& pattern) {
    // The conditional yields a temporary in both cases: a copy of the present pattern or a default
    // one. It lives until the write call returns.
    write_colour_pattern(out, pattern ? *pattern : ColourPattern());
}

// Gives the copy a pattern of its own, so freeing one block leaves the other intact. Null stays
// null; the default pattern is substituted only on writing.
std::unique_ptr<ColourPattern> copy_pattern(const std::unique_ptr<ColourPattern>& src) {
    if (!src) return nullptr;
    auto copy = std::make_unique<ColourPattern>();
    copy_colour_pattern(*copy, *src);
    return copy;
}

// The order of reads is the stored order and must match write_eye step by step. Which bytes follow
// depends on the two flags, so an eye without iris or pupil has a shorter record.
bool read_eye(ByteReader& in, ShapeBlock& b, int32_t version) {
    const EyeFields& eye = EYE_SHAPE;
    // Checked at once, because the flag decides whether a pattern comes next; going on with an
    // unread flag would misplace everything after it.
    if (!read_field(in, b, eye.has_iris)) return false;
    if (get_shape_field(b, eye.has_iris) && !read_pattern(in, b.iris_pattern)) return false;
    if (!read_field(in, b, eye.has_pupil)) return false;
    if (get_shape_field(b, eye.has_pupil)) {
        if (!read_pattern(in, b.pupil_pattern)) return false;
        // The pupil shape is stored only for an eye with a pupil. Otherwise it stays at the 0 that
        // read_shape_block has filled in.
        read_field(in, b, eye.pupil_shape);
    }
    // From here on the layout is fixed, so single results are not checked and in.ok() at the end
    // answers for all of them.
    read_field(in, b, eye.descriptor);
    read_field(in, b, eye.eye_shape);
    read_field(in, b, eye.protrusion);
    read_field(in, b, eye.number_of_facets);
    read_field(in, b, eye.iris_pattern_variation);
    read_field(in, b, eye.pupil_pattern_variation);
    if (version < 40000) {  // variations were not kept yet
        // The two values above are read for older data too, which keeps the reader's position
        // right for what follows; only then are they replaced by -1.
        set_shape_field(b, eye.iris_pattern_variation, -1);
        set_shape_field(b, eye.pupil_pattern_variation, -1);
    }
    return in.ok();
}

// Takes no version: it writes the one layout that read_eye expects, with both variations at the
// end.
void write_eye(ByteWriter& out, const ShapeBlock& b) {
    const EyeFields& eye = EYE_SHAPE;
    write_field(out, b, eye.has_iris);
    // The flag decides, not the pointer. A pattern held while the flag is 0 is not written, and a
    // set flag with a null pointer gets a default pattern.
    if (get_shape_field(b, eye.has_iris)) write_pattern(out, b.iris_pattern);
    write_field(out, b, eye.has_pupil);
    // A pupil shape left in the block of an eye without pupil is not written, so it reads back as
    // 0.
    if (get_shape_field(b, eye.has_pupil)) {
        write_pattern(out, b.pupil_pattern);
        write_field(out, b, eye.pupil_shape);
    }
    write_field(out, b, eye.descriptor);
    write_field(out, b, eye.eye_shape);
    write_field(out, b, eye.protrusion);
    write_field(out, b, eye.number_of_facets);
    write_field(out, b, eye.iris_pattern_variation);
    write_field(out, b, eye.pupil_pattern_variation);
}

// One of the three flower organs, each stored as its count and, for a count above 0, its items.
struct FlowerOrgan {
    ShapeField<int16_t> count;
    std::unique_ptr<ColourPattern> ShapeBlock::*pattern;  // null for the petals
    ShapeField<float> length_to_width;                    // petals only
    ShapeField<int16_t> relative_size;
    ShapeField<int16_t> descriptor;
    ShapeField<int16_t> shape;
    ShapeField<float> curvature;
};

// The order petals, stamens, pistils is the stored order, used by both read_flower and
// write_flower; swapping rows would change the format.
const std::array<FlowerOrgan, 3>& flower_organs() {
    const FlowerFields& f = FLOWER_SHAPE;
    // Built once on the first call and then shared. The {0} entries are placeholders for offset 0
    // and must not be read: the loops touch length_to_width only when the pattern pointer is null,
    // which is the petal row.
    static const std::array<FlowerOrgan, 3> organs = {{
        {f.number_of_petals, nullptr, f.petal_length_to_width, f.relative_petal_size, f.petal_descriptor,
         f.petal_shape, f.petal_curvature},
        {f.number_of_stamens, &ShapeBlock::stamen_pattern, {0}, f.relative_stamen_length, f.stamen_descriptor,
         f.stamen_shape, f.stamen_curvature},
        {f.number_of_pistils, &ShapeBlock::pistil_pattern, {0}, f.relative_pistil_length, f.pistil_descriptor,
         f.pistil_shape, f.pistil_curvature},
    }};
    return organs;
}

// For 5 petals, 0 stamens and 2 pistils the record holds the petal count and its five values (2 +
// 4 + 2 + 2 + 2 + 4 = 16 bytes), then just the 2-byte stamen count, then the pistil count with a
// pattern and four values, and last the two variations.
bool read_flower(ByteReader& in, ShapeBlock& b, int32_t version) {
    for (const FlowerOrgan& organ : flower_organs()) {
        // The count must be known before going on, as it decides whether the organ's items follow.
        if (!read_field(in, b, organ.count)) return false;
        // A negative count is treated like 0 and stays in the block as read; the organ's other
        // fields keep the zeros from read_shape_block.
        if (get_shape_field(b, organ.count) <= 0) continue;
        // This tests the member pointer in the table, not a pattern in the block: it tells stamens
        // and pistils from petals.
        if (organ.pattern) {
            if (!read_pattern(in, b.*organ.pattern)) return false;
        } else {
            read_field(in, b, organ.length_to_width);
        }
        read_field(in, b, organ.relative_size);
        read_field(in, b, organ.descriptor);
        read_field(in, b, organ.shape);
        read_field(in, b, organ.curvature);
    }
    // The variations come after all organs and are present even when both counts are 0.
    read_field(in, b, FLOWER_SHAPE.stamen_pattern_variation);
    read_field(in, b, FLOWER_SHAPE.pistil_pattern_variation);
    if (version < 40000) {  // variations were not kept yet
        // As in read_eye, the stored values are consumed first and then overwritten.
        set_shape_field(b, FLOWER_SHAPE.stamen_pattern_variation, -1);
        set_shape_field(b, FLOWER_SHAPE.pistil_pattern_variation, -1);
    }
    return in.ok();
}

// Mirrors read_flower step by step. A new organ field has to be added to both loops at the same
// place.
void write_flower(ByteWriter& out, const ShapeBlock& b) {
    for (const FlowerOrgan& organ : flower_organs()) {
        write_field(out, b, organ.count);
        // Must be the same test as in read_flower. Sizes and shapes of an organ with no items are
        // dropped here and read back as 0.
        if (get_shape_field(b, organ.count) <= 0) continue;
        if (organ.pattern)
            write_pattern(out, b.*organ.pattern);
        else
            write_field(out, b, organ.length_to_width);
        write_field(out, b, organ.relative_size);
        write_field(out, b, organ.descriptor);
        write_field(out, b, organ.shape);
        write_field(out, b, organ.curvature);
    }
    write_field(out, b, FLOWER_SHAPE.stamen_pattern_variation);
    write_field(out, b, FLOWER_SHAPE.pistil_pattern_variation);
}

}  // namespace

// Guards the table lookups below: a negative number, or one at or above SHAPE_KIND_COUNT, means no
// block. The lookups cast the kind to size_t, so a negative one must be refused first.
bool shape_kind_has_block(int16_t kind) { return kind >= 0 && kind < SHAPE_KIND_COUNT; }

// A result of 0 has two meanings: the kind has no block, or it is Eye or Flower, whose record
// length varies. Use shape_kind_has_block to tell them apart.
size_t shape_block_stored_bytes(int16_t kind) {
    return shape_kind_has_block(kind) ? SHAPE_KINDS[static_cast<size_t>(kind)].stored_bytes : 0;
}

// A kind without a block gives an empty string and not null, so the result can be used as text
// without a test.
const char* shape_kind_name(int16_t kind) {
    return shape_kind_has_block(kind) ? SHAPE_KIND_NAMES[static_cast<size_t>(kind)] : "";
}

// Returns a view of the constant tables, which stays valid for the whole run. For a kind without a
// block it is empty, so a loop over it does nothing.
std::span<const ShapeFieldInfo> shape_fields(int16_t kind) {
    if (!shape_kind_has_block(kind)) return {};
    return SHAPE_KINDS[static_cast<size_t>(kind)].fields;
}

// Only the patterns go; the bytes keep their flags and counts. Writing an Eye block with the iris
// flag set after this call therefore writes a default pattern.
void free_shape_patterns(ShapeBlock& block) {
    block.iris_pattern.reset();
    block.pupil_pattern.reset();
    block.stamen_pattern.reset();
    block.pistil_pattern.reset();
}

// The caller passes the kind because the block does not record it. It must be the kind of src,
// since it selects the patterns to copy.
void copy_shape_block(ShapeBlock& dst, const ShapeBlock& src, int16_t kind) {
    // On a copy onto itself, free_shape_patterns would destroy the source patterns before they are
    // copied.
    if (&dst == &src) return;
    // The whole array is copied for every kind, including bytes past the stored size and for kinds
    // without a block.
    dst.bytes = src.bytes;
    // Patterns from dst's former kind must not survive: an Eye overwritten by a Flower would
    // otherwise keep its iris pattern.
    free_shape_patterns(dst);
    if (kind == SHAPE_EYE) {
        dst.iris_pattern = copy_pattern(src.iris_pattern);
        dst.pupil_pattern = copy_pattern(src.pupil_pattern);
    } else if (kind == SHAPE_FLOWER) {
        dst.stamen_pattern = copy_pattern(src.stamen_pattern);
        dst.pistil_pattern = copy_pattern(src.pistil_pattern);
    }
}

// Entry point for loading. The kind and version must be known beforehand, as neither is read here.
// On false the block may be partly filled.
bool read_shape_block(ByteReader& in, ShapeBlock& block, int16_t kind, int32_t version) {
    // Clearing comes first because a record need not cover the block: short kinds store only its
    // first bytes, and Eye and Flower skip fields of absent items. Old values would show through
    // in those places.
    block.bytes.fill(0);
    free_shape_patterns(block);
    // Nothing is consumed for a kind without a block, so the result only passes on the state the
    // reader already had.
    if (!shape_kind_has_block(kind)) return in.ok();
    // Eye and Flower must branch off before the raw read, which would take 0 bytes for them and
    // leave their record unread.
    if (kind == SHAPE_EYE) return read_eye(in, block, version);
    if (kind == SHAPE_FLOWER) return read_flower(in, block, version);
    // The bytes go straight into the block, so the field offsets are also the file layout of these
    // kinds. Moving a field breaks existing data even though the code still compiles.
    return in.read_bytes(block.bytes.data(), shape_block_stored_bytes(kind));
}

// The kind must be the one later given to read_shape_block, since it is not written here and
// decides the length of the record.
void write_shape_block(ByteWriter& out, const ShapeBlock& block, int16_t kind) {
    if (!shape_kind_has_block(kind)) return;
    if (kind == SHAPE_EYE) return write_eye(out, block);
    if (kind == SHAPE_FLOWER) return write_flower(out, block);
    // Bytes beyond the stored size are left out. An ear writes its first 4 bytes and a beak 36,
    // whatever the rest of the block holds.
    out.write_bytes(block.bytes.data(), shape_block_stored_bytes(kind));
}
