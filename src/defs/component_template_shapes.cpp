// Range blocks of component templates: the field table of every shape kind, and the block's
// stored form.
//
// Every kind but Complex Shape, Eye and Flower stores the first bytes of its area as they stand
// (12 to 80 bytes by kind). The three others store their fields one by one:
//   from 40000:   lists of possible shapes with their weights, and PatternTemplate colours
//   before 40000: fixed blocks (Complex Shape 34 bytes, Eye 766, Flower 800) holding one chance
//                 per symbol 0 to 10 instead of the lists and old 350-byte colour tables
//                 instead of the colours; they are converted on reading.
#include <cstring>

#include "defs/component_template.h"

namespace {

// ---- Field tables ---------------------------------------------------------------------------

template <class T>
constexpr ShapeRangeFieldInfo pair(const char* name, ShapeRangePair<T> range, const char* component = nullptr) {
    // A type other than float is tagged as an int16 pair, so a range of a third type would need
    // its own item here. The component name falls back to the field's own name, which suits fields
    // called the same in the range and in the component.
    return {name, std::is_same_v<T, float> ? ShapeRangeItem::FLOAT_PAIR : ShapeRangeItem::INT16_PAIR, range.offset,
            1, component ? component : name};
}
// The count comes from the range's own description, so the table follows when a symbol set grows.
// The field's name serves as the component name too.
constexpr ShapeRangeFieldInfo chances(const char* name, ShapeChances c) {
    return {name, ShapeRangeItem::CHANCES, c.offset, c.count, name};
}
// The component name has to be given here: a percent chance stands for a yes or no field that goes
// by another name in the component, as "iris chance" does for "has iris".
constexpr ShapeRangeFieldInfo percent(const char* name, PercentChance c, const char* component) {
    return {name, ShapeRangeItem::PERCENT_CHANCE, c.offset, 1, component};
}

// In this and the following tables the rows must stand in order of their offset in the area, which
// range_fields_fit checks at compile time. The names are data as well: component_field_of compares
// them with the component's field names character by character, so a changed word breaks the match
// without a compile error.
constexpr ShapeRangeFieldInfo APPENDAGE_FIELDS[] = {
    pair("length to width", APPENDAGE_RANGE.length_to_width),
    pair("joint number", APPENDAGE_RANGE.joint_number),
    chances("descriptor", APPENDAGE_RANGE.descriptor),
    chances("cross-section", APPENDAGE_RANGE.cross_section),
};
constexpr ShapeRangeFieldInfo SAC_FIELDS[] = {
    chances("descriptor", SAC_RANGE.descriptor),
    pair("hollow percentage", SAC_RANGE.hollow_percentage),
    pair("tautness", SAC_RANGE.tautness),
};
constexpr ShapeRangeFieldInfo DISK_FIELDS[] = {
    pair("radius to height", DISK_RANGE.radius_to_height),
    pair("major axis to minor axis", DISK_RANGE.major_axis_to_minor_axis),
    pair("curvature", DISK_RANGE.curvature),
    chances("descriptor", DISK_RANGE.descriptor),
};
constexpr ShapeRangeFieldInfo COLUMN_FIELDS[] = {
    pair("length to width", COLUMN_RANGE.length_to_width),
    chances("descriptor", COLUMN_RANGE.descriptor),
    chances("cross-section", COLUMN_RANGE.cross_section),
};
constexpr ShapeRangeFieldInfo TUBE_FIELDS[] = {
    pair("hollow percentage", TUBE_RANGE.hollow_percentage),
    pair("length to width", TUBE_RANGE.length_to_width),
    chances("descriptor", TUBE_RANGE.descriptor),
    chances("cross-section", TUBE_RANGE.cross_section),
};
// Only what lies in the byte area is listed. The possible shapes and their weights are vectors
// beside the area in ShapeRangeBlock, so code that walks this table does not meet them.
constexpr ShapeRangeFieldInfo COMPLEX_FIELDS[] = {
    pair("detail", COMPLEX_SHAPE_RANGE.detail),
    chances("descriptor", COMPLEX_SHAPE_RANGE.descriptor),
};
// The iris and pupil colours and the pupil shapes have no row, since they are members of the block
// outside its byte area. The two chances listed first decide whether those parts are stored at
// all.
constexpr ShapeRangeFieldInfo EYE_FIELDS[] = {
    percent("iris chance", EYE_RANGE.iris_chance, "has iris"),
    percent("pupil chance", EYE_RANGE.pupil_chance, "has pupil"),
    chances("descriptor", EYE_RANGE.descriptor),
    chances("eye shape", EYE_RANGE.eye_shape),
    pair("protrusion", EYE_RANGE.protrusion),
    pair("number of facets", EYE_RANGE.number_of_facets),
};
constexpr ShapeRangeFieldInfo NOSE_FIELDS[] = {
    pair("length to width", NOSE_RANGE.length_to_width),
    pair("nostril number", NOSE_RANGE.nostril_number),
    chances("nose descriptor", NOSE_RANGE.nose_descriptor),
    chances("nose shape", NOSE_RANGE.nose_shape),
    chances("nostril descriptor", NOSE_RANGE.nostril_descriptor),
    chances("nostril shape", NOSE_RANGE.nostril_shape),
};
constexpr ShapeRangeFieldInfo EAR_FIELDS[] = {
    chances("descriptor", EAR_RANGE.descriptor),
    chances("shape", EAR_RANGE.shape),
};
constexpr ShapeRangeFieldInfo APERTURE_FIELDS[] = {
    chances("descriptor", APERTURE_RANGE.descriptor),
    chances("shape", APERTURE_RANGE.shape),
    pair("length to width", APERTURE_RANGE.length_to_width),
    pair("front width to back width", APERTURE_RANGE.front_width_to_back_width),
    percent("sphincter chance", APERTURE_RANGE.sphincter_chance, "has sphincter"),
};
constexpr ShapeRangeFieldInfo SPIKE_FIELDS[] = {
    pair("length to width", SPIKE_RANGE.length_to_width),
    pair("top width to bottom width", SPIKE_RANGE.top_width_to_bottom_width),
    pair("curvature", SPIKE_RANGE.curvature),
    chances("descriptor", SPIKE_RANGE.descriptor),
    chances("cross-section", SPIKE_RANGE.cross_section),
    pair("angle", SPIKE_RANGE.angle),
};
constexpr ShapeRangeFieldInfo SUCKER_FIELDS[] = {
    chances("descriptor", SUCKER_RANGE.descriptor),
    chances("shape", SUCKER_RANGE.shape),
    chances("tooth descriptor", SUCKER_RANGE.tooth_descriptor),
    chances("tooth shape", SUCKER_RANGE.tooth_shape),
    pair("tooth number", SUCKER_RANGE.tooth_number),
};
constexpr ShapeRangeFieldInfo LEAF_FIELDS[] = {
    chances("descriptor", LEAF_RANGE.descriptor),
    chances("shape", LEAF_RANGE.shape),
    pair("length to thickness", LEAF_RANGE.length_to_thickness),
    pair("length to width", LEAF_RANGE.length_to_width),
};
// This is the order of the area, not of the file: here the stamens come before the pistils and the
// length to width before the relative size, while read_flower_range takes them the other way
// round. Stored order must not be derived from this table.
constexpr ShapeRangeFieldInfo FLOWER_FIELDS[] = {
    pair("number of petals", FLOWER_RANGE.number_of_petals),
    pair("number of stamens", FLOWER_RANGE.number_of_stamens),
    pair("number of pistils", FLOWER_RANGE.number_of_pistils),
    pair("petal length to width", FLOWER_RANGE.petal_length_to_width),
    pair("relative petal size", FLOWER_RANGE.relative_petal_size),
    pair("relative stamen length", FLOWER_RANGE.relative_stamen_length),
    pair("relative pistil length", FLOWER_RANGE.relative_pistil_length),
    chances("petal descriptor", FLOWER_RANGE.petal_descriptor),
    chances("petal shape", FLOWER_RANGE.petal_shape),
    chances("stamen descriptor", FLOWER_RANGE.stamen_descriptor),
    chances("stamen shape", FLOWER_RANGE.stamen_shape),
    chances("pistil descriptor", FLOWER_RANGE.pistil_descriptor),
    chances("pistil shape", FLOWER_RANGE.pistil_shape),
    pair("petal curvature", FLOWER_RANGE.petal_curvature),
    pair("stamen curvature", FLOWER_RANGE.stamen_curvature),
    pair("pistil curvature", FLOWER_RANGE.pistil_curvature),
};
constexpr ShapeRangeFieldInfo BALL_FIELDS[] = {
    chances("descriptor", BALL_RANGE.descriptor),
    chances("cross-section", BALL_RANGE.cross_section),
    pair("length to width", BALL_RANGE.length_to_width),
    pair("curvature", BALL_RANGE.curvature),
};
constexpr ShapeRangeFieldInfo BRANCH_FIELDS[] = {
    chances("descriptor", BRANCH_RANGE.descriptor),
    chances("cross-section", BRANCH_RANGE.cross_section),
    pair("length to width", BRANCH_RANGE.length_to_width),
    pair("twistiness", BRANCH_RANGE.twistiness),
    pair("branch frequency", BRANCH_RANGE.branch_frequency),
    pair("top width to bottom width", BRANCH_RANGE.top_width_to_bottom_width),
    pair("hollow percentage", BRANCH_RANGE.hollow_percentage),
};
constexpr ShapeRangeFieldInfo CLAW_FIELDS[] = {  // Claw and Tooth
    chances("descriptor", CLAW_RANGE.descriptor),
    chances("shape", CLAW_RANGE.shape),
    pair("length to width", CLAW_RANGE.length_to_width),
    pair("curvature", CLAW_RANGE.curvature),
    pair("hollow percentage", CLAW_RANGE.hollow_percentage),
};
constexpr ShapeRangeFieldInfo TONGUE_FIELDS[] = {
    chances("descriptor", TONGUE_RANGE.descriptor),
    chances("shape", TONGUE_RANGE.shape),
    pair("length to width", TONGUE_RANGE.length_to_width),
    pair("top width to bottom width", TONGUE_RANGE.top_width_to_bottom_width),
    pair("number of forks", TONGUE_RANGE.number_of_forks),
    pair("fork length", TONGUE_RANGE.fork_length),
};
constexpr ShapeRangeFieldInfo FEATHER_FIELDS[] = {
    chances("descriptor", FEATHER_RANGE.descriptor),
    chances("shape", FEATHER_RANGE.shape),
    pair("barb density", FEATHER_RANGE.barb_density),
    pair("length to width", FEATHER_RANGE.length_to_width),
};
// The top and bottom portions each have their own chance and their own set of fields, followed by
// one range that compares the two lengths. The fields of a portion are stored whether or not its
// chance is above 0, since the block goes out as plain bytes.
constexpr ShapeRangeFieldInfo BEAK_FIELDS[] = {
    percent("top portion chance", BEAK_RANGE.top_portion_chance, "has top portion"),
    chances("top descriptor", BEAK_RANGE.top_descriptor),
    chances("top shape", BEAK_RANGE.top_shape),
    pair("top length to width", BEAK_RANGE.top_length_to_width),
    pair("top curvature", BEAK_RANGE.top_curvature),
    percent("bottom portion chance", BEAK_RANGE.bottom_portion_chance, "has bottom portion"),
    chances("bottom descriptor", BEAK_RANGE.bottom_descriptor),
    chances("bottom shape", BEAK_RANGE.bottom_shape),
    pair("bottom length to width", BEAK_RANGE.bottom_length_to_width),
    pair("bottom curvature", BEAK_RANGE.bottom_curvature),
    pair("top length to bottom length", BEAK_RANGE.top_length_to_bottom_length),
};
constexpr ShapeRangeFieldInfo JOINT_FIELDS[] = {
    chances("type", JOINT_RANGE.type),
    pair("forward angle", JOINT_RANGE.forward_angle),
    pair("backward angle", JOINT_RANGE.backward_angle),
    pair("rotate angle", JOINT_RANGE.rotate_angle),
};
constexpr ShapeRangeFieldInfo SKULL_FIELDS[] = {  // Skull and Casing
    chances("descriptor", SKULL_RANGE.descriptor),
    pair("thickness", SKULL_RANGE.thickness),
    pair("length to width", SKULL_RANGE.length_to_width),
};
constexpr ShapeRangeFieldInfo SHEET_FIELDS[] = {
    chances("descriptor", SHEET_RANGE.descriptor),
    pair("length to width", SHEET_RANGE.length_to_width),
    pair("length to thickness", SHEET_RANGE.length_to_thickness),
    pair("curvature", SHEET_RANGE.curvature),
};
constexpr ShapeRangeFieldInfo HEART_FIELDS[] = {
    chances("descriptor", HEART_RANGE.descriptor),
    chances("shape", HEART_RANGE.shape),
    pair("number of chambers", HEART_RANGE.number_of_chambers),
    pair("thickness", HEART_RANGE.thickness),
};
constexpr ShapeRangeFieldInfo ANTENNA_FIELDS[] = {
    chances("descriptor", ANTENNA_RANGE.descriptor),
    chances("shape", ANTENNA_RANGE.shape),
    pair("feather density", ANTENNA_RANGE.feather_density),
    pair("length to width", ANTENNA_RANGE.length_to_width),
};
constexpr ShapeRangeFieldInfo HOOF_FIELDS[] = {
    chances("descriptor", HOOF_RANGE.descriptor),
    chances("tip shape", HOOF_RANGE.tip_shape),
    pair("tip number", HOOF_RANGE.tip_number),
    pair("length to width", HOOF_RANGE.length_to_width),
    pair("length to thickness", HOOF_RANGE.length_to_thickness),
};
constexpr ShapeRangeFieldInfo SHELL_FIELDS[] = {
    chances("descriptor", SHELL_RANGE.descriptor),
    chances("shape", SHELL_RANGE.shape),
    pair("top width to bottom width", SHELL_RANGE.top_width_to_bottom_width),
    pair("length to width", SHELL_RANGE.length_to_width),
    pair("hollow percentage", SHELL_RANGE.hollow_percentage),
};
// The tip shape chances stand apart from the other chances because the rows follow the offsets,
// not the type of the field.
constexpr ShapeRangeFieldInfo PLATE_FIELDS[] = {
    chances("descriptor", PLATE_RANGE.descriptor),
    chances("shape", PLATE_RANGE.shape),
    pair("curvature", PLATE_RANGE.curvature),
    pair("length to width", PLATE_RANGE.length_to_width),
    pair("length to thickness", PLATE_RANGE.length_to_thickness),
    chances("tip shape", PLATE_RANGE.tip_shape),
    pair("tip number", PLATE_RANGE.tip_number),
    pair("angle", PLATE_RANGE.angle),
};
constexpr ShapeRangeFieldInfo WING_FIELDS[] = {
    chances("descriptor", WING_RANGE.descriptor),
    chances("shape", WING_RANGE.shape),
    pair("number of sections", WING_RANGE.number_of_sections),
};
constexpr ShapeRangeFieldInfo FIN_FIELDS[] = {
    chances("descriptor", FIN_RANGE.descriptor),
    chances("shape", FIN_RANGE.shape),
    pair("number of sections", FIN_RANGE.number_of_sections),
    pair("number of rays", FIN_RANGE.number_of_rays),
};
constexpr ShapeRangeFieldInfo HORN_FIELDS[] = {
    chances("descriptor", HORN_RANGE.descriptor),
    chances("cross-section", HORN_RANGE.cross_section),
    pair("length to width", HORN_RANGE.length_to_width),
    pair("twistiness", HORN_RANGE.twistiness),
    pair("branch frequency", HORN_RANGE.branch_frequency),
    pair("top width to bottom width", HORN_RANGE.top_width_to_bottom_width),
    pair("hollow percentage", HORN_RANGE.hollow_percentage),
};
constexpr ShapeRangeFieldInfo WEBBING_FIELDS[] = {
    chances("descriptor", WEBBING_RANGE.descriptor),
    pair("thickness", WEBBING_RANGE.thickness),
    pair("tautness", WEBBING_RANGE.tautness),
};

struct RangeKindInfo {
    // One byte wide, so a stored size may not exceed 255; the largest in the table is 80.
    uint8_t stored_bytes;  // 0: stored field by field
    std::span<const ShapeRangeFieldInfo> fields;
};

// The shape kind is the index, so the rows must keep the order of the kind numbers, and a new kind
// needs its row at its own number. A row left out at the end would still compile, as zero bytes
// without fields. Two kinds may share one field table, as rows 16 and 17 do with CLAW_FIELDS. The
// sizes are part of the file format: changing one shifts everything stored after such a block.
constexpr std::array<RangeKindInfo, SHAPE_KIND_COUNT> RANGE_KINDS = {{
    {36, APPENDAGE_FIELDS}, {16, SAC_FIELDS},    {32, DISK_FIELDS},    {28, COLUMN_FIELDS},  {36, TUBE_FIELDS},
    {0, COMPLEX_FIELDS},    {0, EYE_FIELDS},     {40, NOSE_FIELDS},    {12, EAR_FIELDS},     {32, APERTURE_FIELDS},
    {52, SPIKE_FIELDS},     {36, SUCKER_FIELDS}, {32, LEAF_FIELDS},    {0, FLOWER_FIELDS},   {40, BALL_FIELDS},
    {52, BRANCH_FIELDS},    {36, CLAW_FIELDS},   {36, CLAW_FIELDS},    {44, TONGUE_FIELDS},  {20, FEATHER_FIELDS},
    {80, BEAK_FIELDS},      {16, JOINT_FIELDS},  {20, SKULL_FIELDS},   {20, SKULL_FIELDS},   {32, SHEET_FIELDS},
    {22, HEART_FIELDS},     {24, ANTENNA_FIELDS}, {32, HOOF_FIELDS},   {32, SHELL_FIELDS},   {48, PLATE_FIELDS},
    {16, WING_FIELDS},      {20, FIN_FIELDS},    {56, HORN_FIELDS},    {16, WEBBING_FIELDS},
}};

// Size of a field in the area: two 4-byte floats, two int16, one int16 per symbol, or a single
// int16. A row of 5 chances takes 10 bytes.
constexpr size_t field_bytes(const ShapeRangeFieldInfo& f) {
    switch (f.item) {
        case ShapeRangeItem::FLOAT_PAIR: return 8;
        case ShapeRangeItem::INT16_PAIR: return 4;
        case ShapeRangeItem::CHANCES: return 2u * f.count;
        case ShapeRangeItem::PERCENT_CHANCE: return 2;
    }
    // Reached only by an item without a case above. A new item needs its size there, since a width
    // of 0 would blind the layout check to overlaps behind it.
    return 0;
}

// The fields of each kind come in offset order, do not overlap and lie inside the stored bytes
// of their kind (or the area, for the kinds stored field by field).
constexpr bool range_fields_fit() {
    for (const RangeKindInfo& kind : RANGE_KINDS) {
        // Kinds stored field by field have 0 stored bytes, so their fields are measured against
        // the whole area instead.
        const size_t limit = kind.stored_bytes ? kind.stored_bytes : SHAPE_RANGE_BLOCK_BYTES;
        size_t end = 0;
        for (const ShapeRangeFieldInfo& f : kind.fields) {
            // A gap between two fields is accepted, an overlap or a step back is not. After a
            // float pair at offset 8 the end is 16, so a next field at 16 or 20 passes and one at
            // 14 fails.
            if (f.offset < end) return false;
            end = f.offset + field_bytes(f);
            // A field past the stored bytes would be lost on saving, because
            // write_shape_range_block writes only that many bytes for such kinds.
            if (end > limit) return false;
        }
    }
    return true;
}
// Evaluated while compiling, so a wrong offset, row order or size stops the build instead of
// damaging files.
static_assert(range_fields_fit());

// ---- Values in the area ---------------------------------------------------------------------

template <class T>
bool read_value(ByteReader& in, ShapeRangeBlock& block, ShapeField<T> field) {
    // Zeroed first, because the value goes into the block below even when the read fails.
    T value{};
    bool ok;
    if constexpr (std::is_same_v<T, int16_t>) ok = in.read_i16(value);
    else ok = in.read_f32(value);
    // The field is set before the result is known to the caller, so after a failed read the block
    // may be partly filled and should not be used as a complete one.
    set_shape_field(block, field, value);
    return ok;
}

template <class T>
void write_value(ByteWriter& out, const ShapeRangeBlock& block, ShapeField<T> field) {
    // The choice of type must mirror read_value, since the file holds no tag that tells an int16
    // from a float.
    if constexpr (std::is_same_v<T, int16_t>) out.write_i16(get_shape_field(block, field));
    else out.write_f32(get_shape_field(block, field));
}

template <class T>
bool read_range(ByteReader& in, ShapeRangeBlock& block, ShapeRangePair<T> range) {
    // The low bound comes first in the file, and the returned result is that of the high bound's
    // read.
    read_value(in, block, range.low());
    return read_value(in, block, range.high());
}

template <class T>
void write_range(ByteWriter& out, const ShapeRangeBlock& block, ShapeRangePair<T> range) {
    // Low before high, as read_range expects; the bounds are written as they are, without putting
    // them in order.
    write_value(out, block, range.low());
    write_value(out, block, range.high());
}

bool read_chances(ByteReader& in, ShapeRangeBlock& block, ShapeChances c) {
    // The single results are not collected; the state of the reader after the loop answers for the
    // whole row. The file holds no count, so the number of symbols in the area's layout fixes how
    // many bytes are taken.
    for (int i = 0; i < c.count; ++i) read_value(in, block, c.at(i));
    return in.ok();
}

void write_chances(ByteWriter& out, const ShapeRangeBlock& block, ShapeChances c) {
    for (int i = 0; i < c.count; ++i) write_value(out, block, c.at(i));
}

// ---- Possible shapes ------------------------------------------------------------------------

// Two stored lists of int16 (int32 count each): the shapes and their weights. Lists that do
// not pair up are refused, since every use walks them together.
bool read_shape_lists(ByteReader& in, std::vector<int16_t>& shapes, std::vector<int16_t>& weights) {
    // Both lists go through the same steps, shapes first. Each has its own count in the file, so
    // their lengths can be compared only after the second has been read.
    for (std::vector<int16_t>* list : {&shapes, &weights}) {
        list->clear();
        int32_t count = 0;
        // The count is checked at 2 bytes an entry before the resize, so that a damaged count does
        // not turn into a huge allocation. A count of 3 needs 6 more bytes. On failure the current
        // list is already empty, and the weights are not reached if the shapes fail.
        if (!in.read_i32(count) || !in.check_count(count, 2, "possible shapes larger than the file")) return false;
        list->resize(static_cast<size_t>(count));
        for (int16_t& v : *list) in.read_i16(v);
    }
    // On a mismatch both lists stay in the block as read, with different lengths, so the caller
    // has to heed the result.
    if (shapes.size() != weights.size()) return in.fail("possible shapes and their chances differ in number");
    return in.ok();
}

// Each shape with its weight; a weight list that fell short in memory gives 0, so that the
// stored lists always pair up.
void write_shape_lists(ByteWriter& out, const std::vector<int16_t>& shapes, const std::vector<int16_t>& weights) {
    // The number of shapes is used for both counts, never the number of weights. Shapes 3 and 7
    // with the one weight 50 are stored as 2, 3, 7, 2, 50, 0; surplus weights are dropped. This
    // keeps read_shape_lists from refusing what was written here.
    out.write_i32(static_cast<int32_t>(shapes.size()));
    for (int16_t v : shapes) out.write_i16(v);
    out.write_i32(static_cast<int32_t>(shapes.size()));
    for (size_t i = 0; i < shapes.size(); ++i) out.write_i16(i < weights.size() ? weights[i] : 0);
}

// Old blocks held one chance per symbol 0 to 10; the symbols with a chance become the list.
constexpr int OLD_SYMBOL_CHANCES = 11;

// Puts an int16 together from its low and high byte, which works for unaligned positions and any
// byte order of the machine. Bytes 0x2C 0x01 give 300, and 0xFF 0xFF give -1.
int16_t le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// The position in the row was the symbol in the old form, so it has to be written out as a value
// now that empty entries are left out. Chances 0, 40, 0, 60 and then zeros become shapes 1 and 3
// with weights 40 and 60. Entries are appended, so the lists must be empty beforehand; the readers
// see to that with clear_block.
void append_old_symbol_chances(const uint8_t* chances, std::vector<int16_t>& shapes, std::vector<int16_t>& weights) {
    for (int16_t symbol = 0; symbol < OLD_SYMBOL_CHANCES; ++symbol) {
        const int16_t chance = le16(chances + 2 * symbol);
        // Zero and negative chances mean that the symbol cannot occur and get no entry.
        if (chance <= 0) continue;
        shapes.push_back(symbol);
        weights.push_back(chance);
    }
}

// Colours that a chance or a number promises; an absent pattern in memory is written as one
// without colours, so the record stays readable.
bool read_colours(ByteReader& in, PatternTemplate& pattern, int32_t version) {
    // A fresh pattern is needed because clear_block drops only the colours of a pattern; its
    // chances and ranges would otherwise carry over from an earlier use of the block.
    pattern = PatternTemplate();
    return read_pattern_template(in, pattern, version);
}

// Every reader of a block starts with this, so a reused block keeps no lists from before, and
// fields that the file leaves out, such as those of absent stamens, read as 0.
void clear_block(ShapeRangeBlock& block) {
    block.bytes.fill(0);
    free_shape_range_parts(block);
}

// ---- Old blocks -----------------------------------------------------------------------------

constexpr size_t OLD_COMPLEX_SHAPE_BYTES = 34;
// Made up of two chances, two colour tables, 22 bytes of pupil shape chances and 36 bytes of area
// fields. Each 350-byte table is followed by 2 bytes that are not used, which is why the pupil
// chance sits at 354 and not at 352.
constexpr size_t OLD_EYE_BYTES = 766;
// The 32 leading bytes, two tables of 350 bytes with 2 unused bytes after each, and 64 bytes of
// area fields: 32 + 352 + 352 + 64 = 800.
constexpr size_t OLD_FLOWER_BYTES = 800;

using OldTable = std::span<const uint8_t, OLD_COLOUR_TABLE_BYTES>;

// The span has a fixed length, so the caller must pass an offset with a full table behind it. The
// furthest uses end at 706 of 766 bytes for the eye and at 734 of 800 for the flower.
OldTable old_table_at(const uint8_t* block, size_t offset) { return OldTable(block + offset, OLD_COLOUR_TABLE_BYTES); }

bool read_old_complex_shape(ByteReader& in, ShapeRangeBlock& block) {
    uint8_t old[OLD_COMPLEX_SHAPE_BYTES];
    // The whole block is read before anything is converted, so a short file leaves the target as
    // clear_block made it.
    if (!in.read_bytes(old, sizeof old)) return false;
    // The first 22 of the 34 bytes are the 11 symbol chances; the remaining 12 are copied straight
    // into the area below.
    append_old_symbol_chances(old, block.complex_shapes, block.complex_shape_chances);
    // Detail and descriptor chances follow the symbol chances in the same order as in the area.
    std::memcpy(block.bytes.data() + COMPLEX_SHAPE_RANGE.detail.offset, old + 2 * OLD_SYMBOL_CHANCES,
                sizeof old - 2 * OLD_SYMBOL_CHANCES);
    return true;
}

// 0 iris chance, 2 iris table, 354 pupil chance, 356 pupil table, 708 pupil shape chances,
// 730 onwards the area's fields from the descriptor chances on.
bool read_old_eye(ByteReader& in, ShapeRangeBlock& block) {
    std::vector<uint8_t> old(OLD_EYE_BYTES);
    if (!in.read_bytes(old.data(), old.size())) return false;
    // The two chances are set one by one because the iris table lies between them in the old
    // block.
    set_shape_field(block, EYE_RANGE.iris_chance, le16(&old[0]));
    set_shape_field(block, EYE_RANGE.pupil_chance, le16(&old[354]));
    constexpr size_t area_from = EYE_RANGE.descriptor.offset;
    // Copies 36 bytes in one go, which relies on the area keeping descriptor chances, eye shape
    // chances, protrusion and number of facets in this order without a change of size. Altering
    // that part of EYE_RANGE would need a field by field conversion here.
    std::memcpy(block.bytes.data() + area_from, &old[730], OLD_EYE_BYTES - 730);
    // The old block always carries both tables, but a table counts only when its chance is above
    // 0. This gives the same result in memory as the newer form, where the colours are absent from
    // the file in that case.
    if (get_shape_field(block, EYE_RANGE.iris_chance) > 0) convert_old_colour_table(old_table_at(old.data(), 2), block.iris_colours);
    if (get_shape_field(block, EYE_RANGE.pupil_chance) > 0) {
        convert_old_colour_table(old_table_at(old.data(), 356), block.pupil_colours);
        append_old_symbol_chances(&old[708], block.pupil_shapes, block.pupil_shape_chances);
    }
    return true;
}

// 0-31 the area's first 32 bytes, 32 stamen table, 384 pistil table, 736 onwards the area's
// bytes from the petal descriptor chances on.
bool read_old_flower(ByteReader& in, ShapeRangeBlock& block) {
    std::vector<uint8_t> old(OLD_FLOWER_BYTES);
    if (!in.read_bytes(old.data(), old.size())) return false;
    // The start of the petal descriptor chances is where the old block is split: what lies before
    // it is taken from the front of the block, the rest from behind the two tables.
    constexpr size_t head = FLOWER_RANGE.petal_descriptor.offset;
    std::memcpy(block.bytes.data(), old.data(), head);
    // These 64 bytes include the organs' chances and the curvatures even when the flower has no
    // such organ, so unlike in the newer form those fields are not necessarily 0.
    std::memcpy(block.bytes.data() + head, &old[736], OLD_FLOWER_BYTES - 736);
    // The high bound decides: a range of 0 to 3 can yield pistils and gets its colours, a range of
    // 0 to 0 does not.
    if (get_shape_field(block, FLOWER_RANGE.number_of_pistils.high()) > 0)
        convert_old_colour_table(old_table_at(old.data(), 384), block.pistil_colours);
    if (get_shape_field(block, FLOWER_RANGE.number_of_stamens.high()) > 0)
        convert_old_colour_table(old_table_at(old.data(), 32), block.stamen_colours);
    return true;
}

// The stored items of the pistils or the stamens, which follow their number only when its high
// bound is above 0.
struct FlowerOrganRange {
    Int16Range number;
    // A pointer to member, so that one table can serve whichever block is being read or written.
    PatternTemplate ShapeRangeBlock::*colours;
    Int16Range length;
    FloatRange curvature;
    ShapeChances descriptor;
    ShapeChances shape;
};

// Reading and writing both loop over this table, so the order of its rows is file format: pistils
// first. Swapping the rows would make existing files come out wrong.
constexpr FlowerOrganRange FLOWER_ORGANS[] = {  // in stored order
    {FLOWER_RANGE.number_of_pistils, &ShapeRangeBlock::pistil_colours, FLOWER_RANGE.relative_pistil_length,
     FLOWER_RANGE.pistil_curvature, FLOWER_RANGE.pistil_descriptor, FLOWER_RANGE.pistil_shape},
    {FLOWER_RANGE.number_of_stamens, &ShapeRangeBlock::stamen_colours, FLOWER_RANGE.relative_stamen_length,
     FLOWER_RANGE.stamen_curvature, FLOWER_RANGE.stamen_descriptor, FLOWER_RANGE.stamen_shape},
};

}  // namespace

// ---- Tables ---------------------------------------------------------------------------------

size_t shape_range_stored_bytes(int16_t kind) {
    // The kind is tested before it becomes an index, since a negative number cast to size_t would
    // point far outside the table. The result 0 has two meanings: a kind without a block, or one
    // stored field by field whose size varies with its content.
    return shape_kind_has_block(kind) ? RANGE_KINDS[static_cast<size_t>(kind)].stored_bytes : 0;
}

// The span points into the constant tables, so it stays valid as long as the program runs. It is
// empty for a kind without a block.
std::span<const ShapeRangeFieldInfo> shape_range_fields(int16_t kind) {
    if (!shape_kind_has_block(kind)) return {};
    return RANGE_KINDS[static_cast<size_t>(kind)].fields;
}

// Finds the component's counterpart of a range field by name: "iris chance" of the eye looks for
// "has iris", while "protrusion" looks for itself. The result is null when the component has no
// field of that name, so the caller must check it.
const ShapeFieldInfo* component_field_of(int16_t kind, const ShapeRangeFieldInfo& field) {
    for (const ShapeFieldInfo& f : shape_fields(kind))
        if (std::strcmp(f.name, field.component_field) == 0) return &f;
    return nullptr;
}

// Empties what lies outside the byte area and leaves the bytes alone, so a chance above 0 may
// remain while its colours are gone. Code that wants an empty block has to zero the bytes as well,
// as clear_block does. The other values of the patterns also stay.
void free_shape_range_parts(ShapeRangeBlock& block) {
    block.complex_shapes.clear();
    block.complex_shape_chances.clear();
    block.iris_colours.colours.reset();
    block.pupil_colours.colours.reset();
    block.pupil_shapes.clear();
    block.pupil_shape_chances.clear();
    block.stamen_colours.colours.reset();
    block.pistil_colours.colours.reset();
}

// ---- Old colour tables ----------------------------------------------------------------------

void convert_old_colour_table(std::span<const uint8_t, OLD_COLOUR_TABLE_BYTES> table, PatternTemplate& pattern) {
    // The table is laid out by column, not by colour: seven columns of 23 int16, first the
    // chances, then two columns each for shininess, lightness and transparency.
    constexpr int COLOURS = 23;
    constexpr size_t COLUMN = 2 * COLOURS;  // bytes of one int16 per colour
    const uint8_t* t = table.data();
    RecordList<VariationColour> colours;
    for (int i = 0; i < COLOURS; ++i) {
        const int16_t chance = le16(t + 2 * i);
        // A colour without a chance gets no record, and the others keep their number because the
        // index is stored with them: if only colour 5 has a chance, the list holds one record with
        // colour 5.
        if (chance <= 0) continue;
        auto c = std::make_unique<VariationColour>();
        c->colour = static_cast<int16_t>(i);
        c->chance = chance;
        // For colour 5 the shininess comes from offsets 46 + 10 = 56 and 92 + 10 = 102, one column
        // apart.
        c->shininess = {le16(t + COLUMN + 2 * i), le16(t + 2 * COLUMN + 2 * i)};
        c->lightness = {le16(t + 3 * COLUMN + 2 * i), le16(t + 4 * COLUMN + 2 * i)};
        c->transparency = {le16(t + 5 * COLUMN + 2 * i), le16(t + 6 * COLUMN + 2 * i)};
        colours.push_back(std::move(c));
    }
    // Replaces the pattern's list as a whole, so converting into a pattern that already had
    // colours does not mix the two.
    pattern.colours = std::move(colours);
    // The pattern chances follow the seven columns of 46 bytes, and the 16 bytes up to 338 hold
    // eight of them.
    const uint8_t* chances = t + 7 * COLUMN;  // 322
    for (int i = 0; i < PATTERN_TEMPLATE_CHANCE_COUNT; ++i) pattern.pattern_chances[i] = le16(chances + 2 * i);
    const uint8_t* values = chances + 2 * PATTERN_TEMPLATE_CHANCE_COUNT;  // 338
    // Three ranges of two int16 take the last 12 bytes, from 338 to the table's end at 350.
    pattern.pattern_detail = {le16(values), le16(values + 2)};
    pattern.roughness = {le16(values + 4), le16(values + 6)};
    pattern.moistness = {le16(values + 8), le16(values + 10)};
    // The old table has no bytes left for these values, so they are set to 0 instead of keeping
    // what the pattern held before.
    pattern.further_ranges = {};
    pattern.further_value = 0;
    pattern.pattern_variability = 0;
}

// ---- Stored form ----------------------------------------------------------------------------

bool read_complex_shape_range(ByteReader& in, ShapeRangeBlock& block, int32_t version) {
    clear_block(block);
    // Only reading knows the old form. Writing takes no version and produces the newer layout, so
    // an old block changes form when it is saved.
    if (version < 40000) return read_old_complex_shape(in, block);
    if (!read_shape_lists(in, block.complex_shapes, block.complex_shape_chances)) return false;
    read_range(in, block, COMPLEX_SHAPE_RANGE.detail);
    return read_chances(in, block, COMPLEX_SHAPE_RANGE.descriptor);
}

// Must keep the order of read_complex_shape_range: the lists, the detail, the descriptor chances.
// The lists carry their counts, so this block varies in size.
void write_complex_shape_range(ByteWriter& out, const ShapeRangeBlock& block) {
    write_shape_lists(out, block.complex_shapes, block.complex_shape_chances);
    write_range(out, block, COMPLEX_SHAPE_RANGE.detail);
    write_chances(out, block, COMPLEX_SHAPE_RANGE.descriptor);
}

bool read_eye_range(ByteReader& in, ShapeRangeBlock& block, int32_t version) {
    clear_block(block);
    if (version < 40000) return read_old_eye(in, block);
    if (!read_value(in, block, EYE_RANGE.iris_chance)) return false;
    // The chance tells whether a pattern follows, as the file has no other mark for it. With iris
    // chance 100 and pupil chance 0 the file holds 100, the iris pattern, 0 and then directly the
    // descriptor chances.
    if (get_shape_field(block, EYE_RANGE.iris_chance) > 0 && !read_colours(in, block.iris_colours, version))
        return false;
    if (!read_value(in, block, EYE_RANGE.pupil_chance)) return false;
    // The pupil chance covers two parts, the colours and then the shape lists; without it both
    // stay empty.
    if (get_shape_field(block, EYE_RANGE.pupil_chance) > 0) {
        if (!read_colours(in, block.pupil_colours, version)) return false;
        if (!read_shape_lists(in, block.pupil_shapes, block.pupil_shape_chances)) return false;
    }
    read_chances(in, block, EYE_RANGE.descriptor);
    read_chances(in, block, EYE_RANGE.eye_shape);
    read_range(in, block, EYE_RANGE.protrusion);
    return read_range(in, block, EYE_RANGE.number_of_facets);
}

// The tests must be the same as in read_eye_range, or the reader would take the next field for a
// pattern. Colours and shapes that are still in memory beside a chance of 0 are not written and so
// are gone after loading.
void write_eye_range(ByteWriter& out, const ShapeRangeBlock& block) {
    write_value(out, block, EYE_RANGE.iris_chance);
    if (get_shape_field(block, EYE_RANGE.iris_chance) > 0) write_pattern_template(out, block.iris_colours);
    write_value(out, block, EYE_RANGE.pupil_chance);
    if (get_shape_field(block, EYE_RANGE.pupil_chance) > 0) {
        write_pattern_template(out, block.pupil_colours);
        write_shape_lists(out, block.pupil_shapes, block.pupil_shape_chances);
    }
    write_chances(out, block, EYE_RANGE.descriptor);
    write_chances(out, block, EYE_RANGE.eye_shape);
    write_range(out, block, EYE_RANGE.protrusion);
    write_range(out, block, EYE_RANGE.number_of_facets);
}

bool read_flower_range(ByteReader& in, ShapeRangeBlock& block, int32_t version) {
    clear_block(block);
    if (version < 40000) return read_old_flower(in, block);
    const FlowerRangeFields& f = FLOWER_RANGE;
    // The petals are stored regardless of their number, unlike the pistils and stamens, and in an
    // order of their own that differs from the area's.
    read_range(in, block, f.number_of_petals);
    read_range(in, block, f.relative_petal_size);
    read_range(in, block, f.petal_length_to_width);
    read_range(in, block, f.petal_curvature);
    read_chances(in, block, f.petal_descriptor);
    if (!read_chances(in, block, f.petal_shape)) return false;
    for (const FlowerOrganRange& organ : FLOWER_ORGANS) {
        if (!read_range(in, block, organ.number)) return false;
        // Nothing more is stored for an absent organ. With pistils 0 to 0 and stamens 2 to 5, the
        // stamen number follows the 4 bytes of the pistil number at once, and the pistil's other
        // fields keep the 0 from clear_block.
        if (get_shape_field(block, organ.number.high()) <= 0) continue;
        // The member access binds before the pointer to member, so this takes organ.colours first
        // and then applies it to the block.
        if (!read_colours(in, block.*organ.colours, version)) return false;
        read_range(in, block, organ.length);
        read_range(in, block, organ.curvature);
        read_chances(in, block, organ.descriptor);
        if (!read_chances(in, block, organ.shape)) return false;
    }
    return true;
}

void write_flower_range(ByteWriter& out, const ShapeRangeBlock& block) {
    const FlowerRangeFields& f = FLOWER_RANGE;
    write_range(out, block, f.number_of_petals);
    write_range(out, block, f.relative_petal_size);
    write_range(out, block, f.petal_length_to_width);
    write_range(out, block, f.petal_curvature);
    write_chances(out, block, f.petal_descriptor);
    write_chances(out, block, f.petal_shape);
    for (const FlowerOrganRange& organ : FLOWER_ORGANS) {
        // The number goes out even when it is 0, because the reader needs it to know that the
        // organ's items are missing.
        write_range(out, block, organ.number);
        if (get_shape_field(block, organ.number.high()) <= 0) continue;
        write_pattern_template(out, block.*organ.colours);
        write_range(out, block, organ.length);
        write_range(out, block, organ.curvature);
        write_chances(out, block, organ.descriptor);
        write_chances(out, block, organ.shape);
    }
}

bool read_shape_range_block(ByteReader& in, ShapeRangeBlock& block, int16_t kind, int32_t version) {
    // These three kinds have to leave here: their stored size in the table is 0, so the code below
    // would read nothing for them. They also clear the block themselves.
    switch (kind) {
        case SHAPE_COMPLEX_SHAPE: return read_complex_shape_range(in, block, version);
        case SHAPE_EYE: return read_eye_range(in, block, version);
        case SHAPE_FLOWER: return read_flower_range(in, block, version);
        default: break;
    }
    clear_block(block);
    // A kind without a block takes no bytes from the file and yields an empty block, which is no
    // error in itself; the result is just the state of the reader.
    if (!shape_kind_has_block(kind)) return in.ok();
    // The version plays no part for these kinds. Only the stored bytes are filled, and the rest of
    // the area stays 0.
    return in.read_bytes(block.bytes.data(), shape_range_stored_bytes(kind));
}

void write_shape_range_block(ByteWriter& out, const ShapeRangeBlock& block, int16_t kind) {
    switch (kind) {
        case SHAPE_COMPLEX_SHAPE: return write_complex_shape_range(out, block);
        case SHAPE_EYE: return write_eye_range(out, block);
        case SHAPE_FLOWER: return write_flower_range(out, block);
        default: break;
    }
    // Nothing is written for a kind without a block, matching the reader. The same kind must be
    // passed for reading and writing, because the block's bytes do not say which kind they belong
    // to.
    if (shape_kind_has_block(kind)) out.write_bytes(block.bytes.data(), shape_range_stored_bytes(kind));
}
