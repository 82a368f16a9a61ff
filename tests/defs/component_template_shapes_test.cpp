// Range blocks: every kind's stored size and field offsets, written and read back field by
// field; the Complex Shape, Eye and Flower forms of the current and the old layouts; old colour
// tables; codes without a block; damaged lists.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "defs/component_template.h"
#include "defs/component_template_fixture.h"

namespace {

using I = ShapeRangeItem;
// The offsets below follow from the width of each item: a FLOAT_PAIR takes 8 bytes, an INT16_PAIR
// 4, a PERCENT_CHANCE 2 and CHANCES 2 per entry. Kind 0 adds up without gaps: 8 for the first
// pair, 12 after the second, 20 after four chances and 36 after eight more, which is its stored
// size.
constexpr auto FP = I::FLOAT_PAIR;
constexpr auto SP = I::INT16_PAIR;
constexpr auto CH = I::CHANCES;
constexpr auto PC = I::PERCENT_CHANCE;

struct ExpectedField {
    const char* name;
    ShapeRangeItem item;
    int offset;
    // A FLOAT_PAIR ignores this and an INT16_PAIR has two slots whatever stands here, but
    // expect_fields also takes the slot number of a PERCENT_CHANCE from it, so such a row must
    // hold 1.
    int count;  // chances only
};
struct ExpectedKind {
    int16_t kind;
    // Counts padding too. The last field of kind 9 is a 2-byte chance at 28, yet 32 bytes are
    // stored; in kind 20 the top shape ends at 18 and the next float pair starts at 20.
    size_t stored;
    std::vector<ExpectedField> fields;
};

// The kinds stored byte for byte, copied from the layout table by hand.
const std::vector<ExpectedKind>& byte_kinds() {
    // A function-local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid for the test registration below.
    static const std::vector<ExpectedKind> kinds = {
        {0, 36, {{"length to width", FP, 0, 1}, {"joint number", SP, 8, 1}, {"descriptor", CH, 12, 4},
                 {"cross-section", CH, 20, 8}}},
        {1, 16, {{"descriptor", CH, 0, 4}, {"hollow percentage", SP, 8, 1}, {"tautness", SP, 12, 1}}},
        {2, 32, {{"radius to height", FP, 0, 1}, {"major axis to minor axis", FP, 8, 1}, {"curvature", FP, 16, 1},
                 {"descriptor", CH, 24, 3}}},
        {3, 28, {{"length to width", FP, 0, 1}, {"descriptor", CH, 8, 2}, {"cross-section", CH, 12, 8}}},
        {4, 36, {{"hollow percentage", SP, 0, 1}, {"length to width", FP, 4, 1}, {"descriptor", CH, 12, 3},
                 {"cross-section", CH, 18, 8}}},
        {7, 40, {{"length to width", FP, 0, 1}, {"nostril number", SP, 8, 1}, {"nose descriptor", CH, 12, 3},
                 {"nose shape", CH, 18, 3}, {"nostril descriptor", CH, 24, 4}, {"nostril shape", CH, 32, 3}}},
        {8, 12, {{"descriptor", CH, 0, 3}, {"shape", CH, 6, 3}}},
        {9, 32, {{"descriptor", CH, 0, 3}, {"shape", CH, 6, 3}, {"length to width", FP, 12, 1},
                 {"front width to back width", FP, 20, 1}, {"sphincter chance", PC, 28, 1}}},
        {10, 52, {{"length to width", FP, 0, 1}, {"top width to bottom width", FP, 8, 1}, {"curvature", FP, 16, 1},
                  {"descriptor", CH, 24, 3}, {"cross-section", CH, 30, 8}, {"angle", SP, 46, 1}}},
        {11, 36, {{"descriptor", CH, 0, 3}, {"shape", CH, 6, 7}, {"tooth descriptor", CH, 20, 3},
                  {"tooth shape", CH, 26, 3}, {"tooth number", SP, 32, 1}}},
        {12, 32, {{"descriptor", CH, 0, 3}, {"shape", CH, 6, 4}, {"length to thickness", FP, 16, 1},
                  {"length to width", FP, 24, 1}}},
        {14, 40, {{"descriptor", CH, 0, 4}, {"cross-section", CH, 8, 8}, {"length to width", FP, 24, 1},
                  {"curvature", FP, 32, 1}}},
        {15, 52, {{"descriptor", CH, 0, 4}, {"cross-section", CH, 8, 8}, {"length to width", FP, 24, 1},
                  {"twistiness", SP, 32, 1}, {"branch frequency", SP, 36, 1},
                  {"top width to bottom width", FP, 40, 1}, {"hollow percentage", SP, 48, 1}}},
        {16, 36, {{"descriptor", CH, 0, 4}, {"shape", CH, 8, 4}, {"length to width", FP, 16, 1},
                  {"curvature", FP, 24, 1}, {"hollow percentage", SP, 32, 1}}},
        {17, 36, {{"descriptor", CH, 0, 4}, {"shape", CH, 8, 4}, {"length to width", FP, 16, 1},
                  {"curvature", FP, 24, 1}, {"hollow percentage", SP, 32, 1}}},
        {18, 44, {{"descriptor", CH, 0, 4}, {"shape", CH, 8, 4}, {"length to width", FP, 16, 1},
                  {"top width to bottom width", FP, 24, 1}, {"number of forks", SP, 32, 1},
                  {"fork length", FP, 36, 1}}},
        {19, 20, {{"descriptor", CH, 0, 2}, {"shape", CH, 4, 2}, {"barb density", SP, 8, 1},
                  {"length to width", FP, 12, 1}}},
        {20, 80, {{"top portion chance", PC, 0, 1}, {"top descriptor", CH, 2, 4}, {"top shape", CH, 10, 4},
                  {"top length to width", FP, 20, 1}, {"top curvature", FP, 28, 1},
                  {"bottom portion chance", PC, 36, 1}, {"bottom descriptor", CH, 38, 4},
                  {"bottom shape", CH, 46, 4}, {"bottom length to width", FP, 56, 1},
                  {"bottom curvature", FP, 64, 1}, {"top length to bottom length", FP, 72, 1}}},
        {21, 16, {{"type", CH, 0, 2}, {"forward angle", SP, 4, 1}, {"backward angle", SP, 8, 1},
                  {"rotate angle", SP, 12, 1}}},
        {22, 20, {{"descriptor", CH, 0, 3}, {"thickness", SP, 6, 1}, {"length to width", FP, 12, 1}}},
        {23, 20, {{"descriptor", CH, 0, 3}, {"thickness", SP, 6, 1}, {"length to width", FP, 12, 1}}},
        {24, 32, {{"descriptor", CH, 0, 3}, {"length to width", FP, 8, 1}, {"length to thickness", FP, 16, 1},
                  {"curvature", FP, 24, 1}}},
        {25, 22, {{"descriptor", CH, 0, 3}, {"shape", CH, 6, 4}, {"number of chambers", SP, 14, 1},
                  {"thickness", SP, 18, 1}}},
        {26, 24, {{"descriptor", CH, 0, 3}, {"shape", CH, 6, 2}, {"feather density", SP, 10, 1},
                  {"length to width", FP, 16, 1}}},
        {27, 32, {{"descriptor", CH, 0, 3}, {"tip shape", CH, 6, 2}, {"tip number", SP, 10, 1},
                  {"length to width", FP, 16, 1}, {"length to thickness", FP, 24, 1}}},
        {28, 32, {{"descriptor", CH, 0, 3}, {"shape", CH, 6, 2}, {"top width to bottom width", FP, 12, 1},
                  {"length to width", FP, 20, 1}, {"hollow percentage", SP, 28, 1}}},
        {29, 48, {{"descriptor", CH, 0, 3}, {"shape", CH, 6, 2}, {"curvature", FP, 12, 1},
                  {"length to width", FP, 20, 1}, {"length to thickness", FP, 28, 1}, {"tip shape", CH, 36, 2},
                  {"tip number", SP, 40, 1}, {"angle", SP, 44, 1}}},
        {30, 16, {{"descriptor", CH, 0, 4}, {"shape", CH, 8, 2}, {"number of sections", SP, 12, 1}}},
        {31, 20, {{"descriptor", CH, 0, 4}, {"shape", CH, 8, 2}, {"number of sections", SP, 12, 1},
                  {"number of rays", SP, 16, 1}}},
        {32, 56, {{"descriptor", CH, 0, 5}, {"cross-section", CH, 10, 8}, {"length to width", FP, 28, 1},
                  {"twistiness", SP, 36, 1}, {"branch frequency", SP, 40, 1},
                  {"top width to bottom width", FP, 44, 1}, {"hollow percentage", SP, 52, 1}}},
        {33, 16, {{"descriptor", CH, 0, 4}, {"thickness", SP, 8, 1}, {"tautness", SP, 12, 1}}},
    };
    return kinds;
}

// The cast brings back the sign: the bytes FD FF join to 0xFFFD and become -3. There is no range
// check, so callers must know that at + 1 is inside the vector.
int16_t le16_at(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(b[at] | (b[at + 1] << 8)); }
float lef32_at(const std::vector<uint8_t>& b, size_t at) {
    // Only the top byte needs the unsigned cast: a byte is promoted to int, and a value of 0x80 or
    // more shifted by 24 would run into the sign bit. The lower three shifts stay inside a
    // positive int.
    uint32_t u = b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
    return std::bit_cast<float>(u);
}

// Every stored value of a field: distinct across the kind's fields and within a field.
int16_t int_value(int field, int slot) { return static_cast<int16_t>(1000 + 37 * field + slot); }
// Each term is a multiple of 1/8, so the sums are exact in a float and can be compared with
// EXPECT_EQ. Field 2, slot 1 gives 0.5 + 6.5 + 0.125 = 7.125.
float float_value(int field, int slot) { return 0.5f + 3.25f * field + 0.125f * slot; }

// Walks the table under test, while expect_fields walks the table written by hand; both number the
// fields by position. A field that moved, or two that changed places, therefore turns up with
// another value. The step of 37 in int_value is wider than the longest list of 8 slots, so
// neighbouring fields cannot share a number.
void fill_fields(ShapeRangeBlock& block, int16_t kind) {
    int index = 0;
    for (const ShapeRangeFieldInfo& f : shape_range_fields(kind)) {
        const uint8_t o = f.offset;
        switch (f.item) {
            case I::FLOAT_PAIR:
                set_shape_field(block, FloatRange{o}.low(), float_value(index, 0));
                set_shape_field(block, FloatRange{o}.high(), float_value(index, 1));
                break;
            case I::INT16_PAIR:
                set_shape_field(block, Int16Range{o}.low(), int_value(index, 0));
                set_shape_field(block, Int16Range{o}.high(), int_value(index, 1));
                break;
            case I::CHANCES:
                // One 16-bit slot per chance. For the descriptor of kind 1, at offset 0 with index
                // 0, this puts 1000, 1001, 1002 and 1003 into the bytes from 0, 2, 4 and 6.
                for (int c = 0; c < f.count; ++c) set_shape_field(block, ShapeChances{o, f.count}.at(c), int_value(index, c));
                break;
            case I::PERCENT_CHANCE: set_shape_field(block, PercentChance{o}, int_value(index, 0)); break;
        }
        ++index;
    }
}

// Checks the block's values through the views, and the written bytes at the documented offsets.
void expect_fields(const ShapeRangeBlock& block, const ExpectedKind& expected, const std::vector<uint8_t>* written) {
    int index = 0;
    // The index must advance once per row, whatever the item, to stay in step with the numbering
    // used by fill_fields.
    for (const ExpectedField& e : expected.fields) {
        SCOPED_TRACE(e.name);
        // The table holds plain ints, and the braces of FloatRange{o} do not accept a narrowing
        // from int, hence the cast. The offsets in the table all fit into a byte.
        const uint8_t o = static_cast<uint8_t>(e.offset);
        switch (e.item) {
            case I::FLOAT_PAIR:
                EXPECT_EQ(get_shape_field(block, FloatRange{o}.low()), float_value(index, 0));
                EXPECT_EQ(get_shape_field(block, FloatRange{o}.high()), float_value(index, 1));
                // Null when a block that was read back is checked, since then there is no output
                // to look at. Otherwise the file offset equals the block offset, because these
                // kinds are stored byte for byte.
                if (written) {
                    EXPECT_EQ(lef32_at(*written, o), float_value(index, 0));
                    EXPECT_EQ(lef32_at(*written, o + 4), float_value(index, 1));
                }
                break;
            case I::INT16_PAIR:
            case I::CHANCES:
            case I::PERCENT_CHANCE: {
                // These three items differ only in how many 16-bit slots follow each other, so one
                // loop serves them all.
                const int slots = e.item == I::INT16_PAIR ? 2 : e.count;
                for (int s = 0; s < slots; ++s) {
                    // Addresses the slot by its raw byte offset and not through Int16Range or
                    // ShapeChances, which keeps the check independent of the arithmetic in those
                    // views. The joint number of kind 0 has offset 8 and index 1, so 1037 is
                    // expected at 8 and 1038 at 10.
                    EXPECT_EQ(get_shape_field(block, ShapeField<int16_t>{static_cast<uint8_t>(o + 2 * s)}),
                              int_value(index, s));
                    if (written) { EXPECT_EQ(le16_at(*written, o + 2 * s), int_value(index, s)); }
                }
                break;
            }
        }
        ++index;
    }
}

// Has no state of its own; it only carries the parameter type, so that each TEST_P below runs once
// per row of byte_kinds.
class ByteRangeKind : public ::testing::TestWithParam<ExpectedKind> {};

TEST_P(ByteRangeKind, TableMatchesTheLayout) {
    const ExpectedKind& e = GetParam();
    EXPECT_EQ(shape_range_stored_bytes(e.kind), e.stored);
    const auto fields = shape_range_fields(e.kind);
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(fields.size(), e.fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(e.fields[i].name);
        EXPECT_STREQ(fields[i].name, e.fields[i].name);
        EXPECT_EQ(fields[i].item, e.fields[i].item);
        EXPECT_EQ(fields[i].offset, e.fields[i].offset);
        // Compared for chances alone: the 1 in the other rows is a filler of the expected table
        // and says nothing about the table under test.
        if (e.fields[i].item == I::CHANCES) { EXPECT_EQ(fields[i].count, e.fields[i].count); }
        // Each range draws a component field of the same kind; chances cover its every code.
        const ShapeFieldInfo* component = component_field_of(e.kind, fields[i]);
        ASSERT_NE(component, nullptr);
        // A chance list holds one entry per word of the component field it draws, so a word added
        // on one side only is caught here.
        if (fields[i].item == I::CHANCES) { EXPECT_EQ(component->words.size(), fields[i].count); }
    }
}

TEST_P(ByteRangeKind, WritesItsStoredBytesAndReadsBackFieldByField) {
    const ExpectedKind& e = GetParam();
    ShapeRangeBlock block;
    fill_fields(block, e.kind);
    // The marker has two uses: the size check shows that it is not written, and after reading, the
    // same position must hold 0. For the largest kind, with 80 stored bytes, it sits at byte 83,
    // so the block needs room beyond its stored part.
    block.bytes[e.stored + 3] = 0x77;  // beyond the stored bytes: not written

    ByteWriter out;
    write_shape_range_block(out, block, e.kind);
    // Has to pass before expect_fields runs, since le16_at and lef32_at index the output
    // unchecked.
    ASSERT_EQ(out.size(), e.stored);
    expect_fields(block, e, &out.bytes());

    ShapeRangeBlock back;
    // A non-zero fill makes every byte visible that reading fails to clear or overwrite; a fresh
    // block could hide that behind zeros.
    back.bytes.fill(0xCC);
    ByteReader in(out.bytes());
    ASSERT_TRUE(read_shape_range_block(in, back, e.kind, file_version));
    EXPECT_TRUE(in.at_end());
    expect_fields(back, e, nullptr);
    EXPECT_EQ(back.bytes[e.stored + 3], 0) << "the block is cleared before reading";

    // Inside a template the block takes exactly its stored bytes.
    ComponentTemplate with_block, without_block;
    // Both templates are otherwise default, and code 40 stores no block, so the difference of the
    // two sizes is the block alone. For kind 25 that must be 22, with no rounding up to a multiple
    // of 4.
    with_block.shape_kind = e.kind;
    with_block.shape = std::move(block);
    without_block.shape_kind = 40;
    ByteWriter a, b;
    write_component_template(a, with_block);
    write_component_template(b, without_block);
    EXPECT_EQ(a.size() - b.size(), e.stored);
}

// Test names must be unique and may hold only letters, digits and underscores. The code at the end
// keeps two kinds apart whose names share their first four letters.
INSTANTIATE_TEST_SUITE_P(Kinds, ByteRangeKind, ::testing::ValuesIn(byte_kinds()),
                         [](const auto& info) { return std::string(shape_kind_name(info.param.kind)).substr(0, 4) +
                                                       std::to_string(info.param.kind); });

TEST(RangeFieldTables, FieldByFieldKindsMapToTheirComponentFields) {
    for (int16_t kind : {SHAPE_COMPLEX_SHAPE, SHAPE_EYE, SHAPE_FLOWER}) {
        // Zero stored bytes does not mean that there is no block here: these kinds are written
        // field by field with a varying length. They still have a range table, and its entries
        // must lead to component fields just as for the other kinds.
        EXPECT_EQ(shape_range_stored_bytes(kind), 0u);
        for (const ShapeRangeFieldInfo& f : shape_range_fields(kind)) {
            SCOPED_TRACE(f.name);
            const ShapeFieldInfo* component = component_field_of(kind, f);
            ASSERT_NE(component, nullptr);
            if (f.item == I::CHANCES) { EXPECT_EQ(component->words.size(), f.count); }
        }
    }
    // 34 is the first code after the last row of byte_kinds, and -1 lies below the first; both
    // must give an empty answer.
    EXPECT_EQ(shape_range_stored_bytes(34), 0u);
    EXPECT_TRUE(shape_range_fields(-1).empty());
}

TEST(RangeBlock, CodesWithoutABlockStoreNothing) {
    for (int16_t kind : {int16_t(-1), int16_t(34), int16_t(40)}) {
        ShapeRangeBlock block;
        // Non-zero contents show that the writer goes by the kind: whatever the block holds,
        // nothing of it may reach the output.
        block.bytes.fill(9);
        ByteWriter out;
        write_shape_range_block(out, block, kind);
        EXPECT_EQ(out.size(), 0u);
        // Stands for the data that follows the block in a record. Consuming even one of these
        // bytes would shift every later field, so the offset has to stay 0.
        const uint8_t next[] = {1, 2};
        ByteReader in(next, sizeof next);
        ASSERT_TRUE(read_shape_range_block(in, block, kind, file_version));
        EXPECT_EQ(in.offset(), 0u);
    }
}

// ---- Complex Shape ----------------------------------------------------------------------------

TEST(ComplexShapeRange, CurrentFormRoundTrips) {
    FixtureBytes f;
    // A 32-bit count, then that many 16-bit symbols. They are deliberately not in ascending order,
    // since both lists must come back in the order in which they were stored.
    f.i32(3).i16(4).i16(9).i16(2);
    f.i32(3).i16(500).i16(300).i16(200);
    f.i16(12).i16(88);
    f.i16(10).i16(20).i16(30).i16(40);
    ShapeRangeBlock block;
    ByteReader in(f.bytes);
    ASSERT_TRUE(read_shape_range_block(in, block, SHAPE_COMPLEX_SHAPE, file_version));
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(block.complex_shapes, (std::vector<int16_t>{4, 9, 2}));
    EXPECT_EQ(block.complex_shape_chances, (std::vector<int16_t>{500, 300, 200}));
    EXPECT_EQ(get_shape_field(block, COMPLEX_SHAPE_RANGE.detail.low()), 12);
    EXPECT_EQ(get_shape_field(block, COMPLEX_SHAPE_RANGE.detail.high()), 88);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(get_shape_field(block, COMPLEX_SHAPE_RANGE.descriptor.at(c)), 10 * (c + 1));
    ByteWriter out;
    // Reading went through the dispatch by kind, writing calls the Complex Shape routine directly,
    // so the two entry points have to agree on one layout.
    write_complex_shape_range(out, block);
    EXPECT_EQ(out.bytes(), f.bytes);
}

TEST(ComplexShapeRange, OldBlockKeepsOnlySymbolsWithAChance) {
    FixtureBytes f;
    // The old form has no counts: it stores one chance for each of the 11 symbols, and the
    // position is the symbol. Symbol 5 gets -3 to show that a negative chance is dropped just like
    // a zero.
    for (int s = 0; s < 11; ++s) f.i16(s == 2 ? 250 : s == 7 ? 750 : s == 5 ? -3 : 0);
    f.i16(14).i16(61).i16(1).i16(2).i16(3).i16(4);
    // 11 chances take 22 bytes, the detail pair 4 and the four descriptor chances 8, together 34.
    ASSERT_EQ(f.size(), 34u);
    ShapeRangeBlock block;
    ByteReader in(f.bytes);
    ASSERT_TRUE(read_complex_shape_range(in, block, 39999));
    EXPECT_TRUE(in.at_end());
    // The positions of the two positive chances become the symbols, in ascending order, and the
    // chances move to the same index of the parallel list.
    EXPECT_EQ(block.complex_shapes, (std::vector<int16_t>{2, 7}));
    EXPECT_EQ(block.complex_shape_chances, (std::vector<int16_t>{250, 750}));
    EXPECT_EQ(get_shape_field(block, COMPLEX_SHAPE_RANGE.detail.low()), 14);
    EXPECT_EQ(get_shape_field(block, COMPLEX_SHAPE_RANGE.detail.high()), 61);
    EXPECT_EQ(get_shape_field(block, COMPLEX_SHAPE_RANGE.descriptor.at(3)), 4);
}

TEST(ComplexShapeRange, DamagedListsAreRefused) {
    struct Case {
        const char* what;
        int32_t shapes, chances;
    };
    // The last case claims 268,435,456 entries for a stream of 36 bytes, so the count has to be
    // checked against the bytes that remain.
    for (const Case& c : {Case{"lists of different lengths", 2, 1}, Case{"negative count", -1, 0},
                          Case{"count past the end", 0x10000000, 0x10000000}}) {
        SCOPED_TRACE(c.what);
        FixtureBytes f;
        f.i32(c.shapes);
        // Writes at most four entries however large the claimed count is, and none for a negative
        // one.
        for (int i = 0; i < std::max(c.shapes, 0) && i < 4; ++i) f.i16(i);
        f.i32(c.chances);
        for (int i = 0; i < std::max(c.chances, 0) && i < 4; ++i) f.i16(100 + i);
        // Enough for the detail pair and the four descriptor chances. In the case of unequal lists
        // the stream is thus complete, and the refusal can only come from the lengths.
        f.zeros(12);
        ShapeRangeBlock block;
        ByteReader in(f.bytes);
        EXPECT_FALSE(read_complex_shape_range(in, block, file_version));
    }
}

// ---- Eye ------------------------------------------------------------------------------------

void expect_converted_table(const PatternTemplate& p, int seed) {
    // A failing ASSERT leaves only this helper; the calling test goes on after it. The optional
    // must be present before it is dereferenced below.
    ASSERT_TRUE(p.colours.has_value());
    ASSERT_EQ(p.colours->size(), 2u);
    // The two colours that have a chance in the fixture. Chances count up by list position k,
    // while the ranges depend on the colour i: for seed 500, colour 19 has chance 502 and
    // shininess 549 to 559.
    const int colour_of[2] = {4, 19};
    for (int k = 0; k < 2; ++k) {
        const VariationColour& c = *(*p.colours)[k];
        const int i = colour_of[k];
        EXPECT_EQ(c.colour, i);
        EXPECT_EQ(c.chance, seed + 1 + k);
        EXPECT_EQ(c.shininess.low, seed + 30 + i);
        EXPECT_EQ(c.shininess.high, seed + 40 + i);
        EXPECT_EQ(c.lightness.low, seed + 50 + i);
        EXPECT_EQ(c.lightness.high, seed + 60 + i);
        EXPECT_EQ(c.transparency.low, seed + 70 + i);
        EXPECT_EQ(c.transparency.high, seed + 80 + i);
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.pattern_chances[i], seed + 300 + i);
    EXPECT_EQ(p.pattern_detail.low, seed + 400);
    EXPECT_EQ(p.pattern_detail.high, seed + 401);
    EXPECT_EQ(p.roughness.low, seed + 402);
    EXPECT_EQ(p.roughness.high, seed + 403);
    EXPECT_EQ(p.moistness.low, seed + 404);
    EXPECT_EQ(p.moistness.high, seed + 405);
    // The bitwise or is 0 only if both bounds are 0. These ranges, like the two values after them,
    // get no data from the old table and must end up as zero.
    for (const Int16Pair& r : p.further_ranges) EXPECT_EQ(r.low | r.high, 0);
    EXPECT_EQ(p.further_value, 0);
    EXPECT_EQ(p.pattern_variability, 0);
}

TEST(OldColourTable, ConvertsEveryColourWithAChance) {
    FixtureBytes f;
    old_colour_table_fixture(f, 500);
    ASSERT_EQ(f.size(), OLD_COLOUR_TABLE_BYTES);
    PatternTemplate p;
    // Set before the conversion so that the zeros expected afterwards prove an assignment; from a
    // fresh template they would prove nothing.
    p.pattern_variability = 77;
    p.further_value = 5;
    // A span with a fixed extent requires exactly that many elements, which the size check above
    // guarantees.
    convert_old_colour_table(std::span<const uint8_t, OLD_COLOUR_TABLE_BYTES>(f.bytes.data(), OLD_COLOUR_TABLE_BYTES),
                             p);
    expect_converted_table(p, 500);
}

// Shared by the current and the old form: both fixtures carry the same numbers, so whatever the
// layout, the block in memory must be the same.
void expect_eye_numbers(const ShapeRangeBlock& b) {
    EXPECT_EQ(get_shape_field(b, EYE_RANGE.iris_chance), 55);
    EXPECT_EQ(get_shape_field(b, EYE_RANGE.pupil_chance), 66);
    EXPECT_EQ(b.pupil_shapes, (std::vector<int16_t>{3, 8}));
    EXPECT_EQ(b.pupil_shape_chances, (std::vector<int16_t>{31, 38}));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(get_shape_field(b, EYE_RANGE.descriptor.at(c)), 601 + c);
    for (int c = 0; c < 11; ++c) EXPECT_EQ(get_shape_field(b, EYE_RANGE.eye_shape.at(c)), 611 + c);
    EXPECT_EQ(get_shape_field(b, EYE_RANGE.protrusion.low()), 631);
    EXPECT_EQ(get_shape_field(b, EYE_RANGE.protrusion.high()), 632);
    EXPECT_EQ(get_shape_field(b, EYE_RANGE.number_of_facets.low()), 633);
    EXPECT_EQ(get_shape_field(b, EYE_RANGE.number_of_facets.high()), 634);
}

TEST(EyeRange, CurrentFormRoundTrips) {
    FixtureBytes f;
    eye_range_fixture(f, file_version);
    ShapeRangeBlock b;
    ByteReader in(f.bytes);
    ASSERT_TRUE(read_eye_range(in, b, file_version));
    EXPECT_TRUE(in.at_end());
    expect_eye_numbers(b);
    ASSERT_TRUE(b.iris_colours.colours && b.pupil_colours.colours);
    EXPECT_EQ(b.iris_colours.colours->size(), 2u);
    // Colours are numbered in steps of 20 from the seed, so the second one of seed 1000 is 1020.
    // The variability is seed + 213.
    EXPECT_EQ((*b.iris_colours.colours)[1]->colour, 1020);
    EXPECT_EQ(b.iris_colours.pattern_variability, 1213);
    EXPECT_EQ(b.pupil_colours.colours->size(), 1u);
    ByteWriter out;
    write_shape_range_block(out, b, SHAPE_EYE);
    EXPECT_EQ(out.bytes(), f.bytes);
}

TEST(EyeRange, OldBlockConvertsBothTablesAndThePupilShapes) {
    FixtureBytes f;
    eye_range_fixture(f, 39999);
    ASSERT_EQ(f.size(), 766u);
    ShapeRangeBlock b;
    ByteReader in(f.bytes);
    ASSERT_TRUE(read_eye_range(in, b, 39999));
    EXPECT_TRUE(in.at_end());
    expect_eye_numbers(b);
    expect_converted_table(b.iris_colours, 1000);
    expect_converted_table(b.pupil_colours, 2000);
}

TEST(EyeRange, WithoutIrisAndPupilNothingIsStoredForThem) {
    // Old block with both chances 0: the tables and pupil shape chances are ignored.
    FixtureBytes old;
    eye_range_fixture(old, 39999);
    // Zeroes the 16-bit iris chance at the start and the pupil chance at 354. The tables and the
    // shape chances stay filled in the stream, so the reader has to skip them without converting
    // them.
    old.bytes[0] = old.bytes[1] = 0;
    old.bytes[354] = old.bytes[355] = 0;
    ShapeRangeBlock b;
    ByteReader in(old.bytes);
    ASSERT_TRUE(read_eye_range(in, b, 39999));
    EXPECT_FALSE(b.iris_colours.colours.has_value());
    EXPECT_FALSE(b.pupil_colours.colours.has_value());
    EXPECT_TRUE(b.pupil_shapes.empty());
    EXPECT_TRUE(b.pupil_shape_chances.empty());

    // Written: two zero chances, then only the numbers; the lists in memory are not written.
    b.pupil_shapes = {1};
    b.pupil_shape_chances = {2};
    ByteWriter out;
    write_eye_range(out, b);
    // 40 bytes: the two chances, 3 descriptor and 11 eye shape chances, and two 16-bit pairs for
    // protrusion and facets. Any list that slipped through would make it longer.
    EXPECT_EQ(out.size(), 2u + 2u + 2u * (3 + 11) + 8u);
    ShapeRangeBlock back;
    ByteReader again(out.bytes());
    ASSERT_TRUE(read_eye_range(again, back, file_version));
    EXPECT_TRUE(back.pupil_shapes.empty());
    EXPECT_FALSE(back.iris_colours.colours.has_value());
}

// ---- Flower ---------------------------------------------------------------------------------

// Current form: petals, then pistils and stamens each only with a high bound above 0.
FixtureBytes flower_fixture(int pistils_high, int stamens_high) {
    // The petal part has a fixed length; the length of the rest depends on the two high bounds.
    // Each organ stores its number first, since the reader needs the high bound to know whether
    // colours, relative length, curvature, descriptor and shape follow.
    FixtureBytes f;
    f.i16(3).i16(9).i16(40).i16(60);
    f32(f, 1.5f);
    f32(f, 2.5f);
    f32(f, 10.25f);
    f32(f, 20.75f);
    f.i16(701).i16(702).i16(703);
    f.i16(711).i16(712).i16(713).i16(714);
    f.i16(1).i16(pistils_high);
    if (pistils_high > 0) {
        pattern_template_fixture(f, 3000);
        f.i16(21).i16(22);
        f32(f, 30.5f);
        f32(f, 31.5f);
        f.i16(721).i16(722).i16(723).i16(731).i16(732).i16(733);
    }
    f.i16(2).i16(stamens_high);
    if (stamens_high > 0) {
        // One colour here against two for the pistils, and another seed, so that exchanged organs
        // show up in the counts as well as in the values.
        pattern_template_fixture(f, 4000, 1);
        f.i16(23).i16(24);
        f32(f, 40.5f);
        f32(f, 41.5f);
        f.i16(741).i16(742).i16(743).i16(751).i16(752).i16(753);
    }
    return f;
}

TEST(FlowerRange, CurrentFormRoundTrips) {
    const FixtureBytes f = flower_fixture(5, 7);
    ShapeRangeBlock b;
    ByteReader in(f.bytes);
    ASSERT_TRUE(read_flower_range(in, b, file_version));
    EXPECT_TRUE(in.at_end());
    const FlowerRangeFields& r = FLOWER_RANGE;
    EXPECT_EQ(get_shape_field(b, r.number_of_petals.low()), 3);
    EXPECT_EQ(get_shape_field(b, r.number_of_petals.high()), 9);
    EXPECT_EQ(get_shape_field(b, r.relative_petal_size.low()), 40);
    EXPECT_EQ(get_shape_field(b, r.relative_petal_size.high()), 60);
    EXPECT_EQ(get_shape_field(b, r.petal_length_to_width.low()), 1.5f);
    EXPECT_EQ(get_shape_field(b, r.petal_curvature.high()), 20.75f);
    EXPECT_EQ(get_shape_field(b, r.petal_descriptor.at(2)), 703);
    EXPECT_EQ(get_shape_field(b, r.petal_shape.at(3)), 714);
    EXPECT_EQ(get_shape_field(b, r.number_of_pistils.high()), 5);
    EXPECT_EQ(get_shape_field(b, r.relative_pistil_length.high()), 22);
    EXPECT_EQ(get_shape_field(b, r.pistil_curvature.low()), 30.5f);
    EXPECT_EQ(get_shape_field(b, r.pistil_shape.at(0)), 731);
    EXPECT_EQ(get_shape_field(b, r.number_of_stamens.low()), 2);
    EXPECT_EQ(get_shape_field(b, r.relative_stamen_length.low()), 23);
    EXPECT_EQ(get_shape_field(b, r.stamen_curvature.high()), 41.5f);
    EXPECT_EQ(get_shape_field(b, r.stamen_descriptor.at(1)), 742);
    ASSERT_TRUE(b.pistil_colours.colours && b.stamen_colours.colours);
    EXPECT_EQ(b.pistil_colours.colours->size(), 2u);
    EXPECT_EQ(b.stamen_colours.colours->size(), 1u);
    EXPECT_EQ((*b.stamen_colours.colours)[0]->chance, 4001);
    ByteWriter out;
    write_shape_range_block(out, b, SHAPE_FLOWER);
    EXPECT_EQ(out.bytes(), f.bytes);
}

TEST(FlowerRange, OrgansWithoutAHighBoundStoreOnlyTheirNumber) {
    // Covers zero and negative bounds on either side, and one case with both organs missing. The
    // low bounds 1 and 2 are stored all the same, so the presence of the colours depends on the
    // high bound alone.
    for (auto [pistils, stamens] : {std::pair{0, 4}, std::pair{-2, 0}, std::pair{6, -1}}) {
        SCOPED_TRACE(std::to_string(pistils) + " " + std::to_string(stamens));
        const FixtureBytes f = flower_fixture(pistils, stamens);
        ShapeRangeBlock b;
        ByteReader in(f.bytes);
        ASSERT_TRUE(read_flower_range(in, b, file_version));
        EXPECT_TRUE(in.at_end());
        EXPECT_EQ(b.pistil_colours.colours.has_value(), pistils > 0);
        EXPECT_EQ(b.stamen_colours.colours.has_value(), stamens > 0);
        ByteWriter out;
        write_flower_range(out, b);
        // Equal bytes show that the writer leaves out the same parts as the reader and keeps even
        // a negative high bound as it was.
        EXPECT_EQ(out.bytes(), f.bytes);
    }
}

TEST(FlowerRange, OldBlockIsConverted) {
    FixtureBytes f;
    // The old order is petals, stamens, pistils, whereas the current form has the pistils before
    // the stamens. Lengths, colour tables, chance lists and curvatures below keep this old order
    // too.
    f.i16(3).i16(9).i16(2).i16(7).i16(1).i16(5);  // petal, stamen, pistil numbers
    f32(f, 1.5f);
    f32(f, 2.5f);
    f.i16(40).i16(60).i16(23).i16(24).i16(21).i16(22);
    old_colour_table_fixture(f, 5000);  // stamens
    // Padding, filled with a value that would stand out if it were read as part of a neighbouring
    // field.
    f.u8(0xEE).u8(0xEE);
    old_colour_table_fixture(f, 6000);  // pistils
    f.u8(0xEE).u8(0xEE);
    // Split 3 and 4 for the petals, then 3 and 3 for the stamens and 3 and 3 for the pistils. The
    // lists therefore start at 801, 804, 808, 811, 814 and 817.
    for (int i = 0; i < 19; ++i) f.i16(801 + i);  // the six chance lists
    f.u8(0xEE).u8(0xEE);
    for (int i = 0; i < 6; ++i) f32(f, 0.5f + i);
    // 32 bytes of numbers come first, the chance lists with padding take 40 and the floats 24.
    // That leaves 704 for the two tables, 350 bytes each plus 2 of padding.
    ASSERT_EQ(f.size(), 800u);

    ShapeRangeBlock b;
    ByteReader in(f.bytes);
    ASSERT_TRUE(read_shape_range_block(in, b, SHAPE_FLOWER, 39999));
    EXPECT_TRUE(in.at_end());
    const FlowerRangeFields& r = FLOWER_RANGE;
    EXPECT_EQ(get_shape_field(b, r.number_of_stamens.high()), 7);
    EXPECT_EQ(get_shape_field(b, r.number_of_pistils.low()), 1);
    EXPECT_EQ(get_shape_field(b, r.petal_length_to_width.high()), 2.5f);
    EXPECT_EQ(get_shape_field(b, r.relative_petal_size.low()), 40);
    EXPECT_EQ(get_shape_field(b, r.relative_stamen_length.high()), 24);
    EXPECT_EQ(get_shape_field(b, r.relative_pistil_length.low()), 21);
    EXPECT_EQ(get_shape_field(b, r.petal_descriptor.at(0)), 801);
    EXPECT_EQ(get_shape_field(b, r.petal_shape.at(0)), 804);
    EXPECT_EQ(get_shape_field(b, r.stamen_descriptor.at(0)), 808);
    EXPECT_EQ(get_shape_field(b, r.stamen_shape.at(0)), 811);
    EXPECT_EQ(get_shape_field(b, r.pistil_descriptor.at(0)), 814);
    EXPECT_EQ(get_shape_field(b, r.pistil_shape.at(2)), 819);
    EXPECT_EQ(get_shape_field(b, r.petal_curvature.low()), 0.5f);
    EXPECT_EQ(get_shape_field(b, r.stamen_curvature.low()), 2.5f);
    EXPECT_EQ(get_shape_field(b, r.pistil_curvature.high()), 5.5f);
    expect_converted_table(b.stamen_colours, 5000);
    expect_converted_table(b.pistil_colours, 6000);

    // A zero high bound leaves that organ's colours absent.
    f.bytes[10] = f.bytes[11] = 0;  // pistil high
    ByteReader again(f.bytes);
    // Reads into the same block, which still holds the pistil colours of the first read. Their
    // absence afterwards shows that reading resets them and does not merely skip them.
    ASSERT_TRUE(read_flower_range(again, b, 39999));
    EXPECT_FALSE(b.pistil_colours.colours.has_value());
    EXPECT_TRUE(b.stamen_colours.colours.has_value());
}

TEST(RangeBlock, FreeReleasesEveryVariablePart) {
    ShapeRangeBlock b;
    b.complex_shapes = {1};
    b.complex_shape_chances = {2};
    b.pupil_shapes = {3};
    b.pupil_shape_chances = {4};
    // Gives each template a present but empty colour list, because only a present list lets the
    // check below see that the free removed it.
    for (PatternTemplate* p : {&b.iris_colours, &b.pupil_colours, &b.stamen_colours, &b.pistil_colours})
        init_material_template(*p);
    b.bytes[5] = 6;
    free_shape_range_parts(b);
    EXPECT_TRUE(b.complex_shapes.empty() && b.complex_shape_chances.empty());
    EXPECT_TRUE(b.pupil_shapes.empty() && b.pupil_shape_chances.empty());
    for (PatternTemplate* p : {&b.iris_colours, &b.pupil_colours, &b.stamen_colours, &b.pistil_colours})
        EXPECT_FALSE(p->colours.has_value());
    // The fixed-size bytes own nothing, so the free leaves them as they are.
    EXPECT_EQ(b.bytes[5], 6);
}

}  // namespace
