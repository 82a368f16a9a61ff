// Shape blocks: every kind's stored size and field offsets, read and written field by field;
// the Eye and Flower forms with and without their patterns; codes without a block.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "defs/body_component.h"
#include "defs/body_component_fixture.h"
#include "stock/material_file.h"

namespace {

using T = ShapeValueType;

// One row of the hand-written layout. The names, types and offsets are literals here, so an error
// in the table behind shape_fields cannot confirm itself.
struct ExpectedField {
    const char* name;
    ShapeValueType type;
    // Byte offset from the start of the block. The tests index the stored bytes with it directly
    // and also narrow it to uint8_t for ShapeField; the largest offset in the table is 32.
    int offset;
};
// The expected layout of one kind. The stored size can exceed the end of the last field: kind 9
// ends with a one-byte field at offset 12 but is stored in 16 bytes, which leaves 13 to 15 without
// a name.
struct ExpectedKind {
    int16_t kind;
    // Number of bytes between the kind code and the component size in the record, unnamed bytes
    // included.
    size_t stored;
    std::vector<ExpectedField> fields;
};

// Short aliases that keep a table row on one or two lines. INT32 has none because no kind in the
// table has a 32-bit integer field.
constexpr auto B = T::BYTE;
constexpr auto S = T::INT16;
constexpr auto F = T::FLOAT;

// The kinds stored byte for byte, copied from the layout table by hand.
const std::vector<ExpectedKind>& byte_kinds() {
    // Built once, on the first call. Kinds 6 (Eye) and 13 (Flower) are left out because their
    // stored length depends on flags and counts, so they have their own tests further down. Fields
    // stand in the order shape_fields must return them, since the comparison goes index by index.
    static const std::vector<ExpectedKind> kinds = {
        {0, 12, {{"length to width", F, 0}, {"joint number", S, 4}, {"descriptor", S, 6}, {"cross-section", S, 8}}},
        {1, 6, {{"descriptor", S, 0}, {"hollow percentage", S, 2}, {"tautness", S, 4}}},
        {2, 16, {{"radius to height", F, 0}, {"major axis to minor axis", F, 4}, {"curvature", F, 8},
                 {"descriptor", S, 12}}},
        {3, 8, {{"length to width", F, 0}, {"descriptor", S, 4}, {"cross-section", S, 6}}},
        {4, 12, {{"hollow percentage", S, 0}, {"length to width", F, 4}, {"descriptor", S, 8},
                 {"cross-section", S, 10}}},
        {5, 6, {{"symbol", S, 0}, {"detail", S, 2}, {"descriptor", S, 4}}},
        {7, 16, {{"length to width", F, 0}, {"nostril number", S, 4}, {"nose descriptor", S, 6}, {"nose shape", S, 8},
                 {"nostril descriptor", S, 10}, {"nostril shape", S, 12}}},
        {8, 4, {{"descriptor", S, 0}, {"shape", S, 2}}},
        {9, 16, {{"descriptor", S, 0}, {"shape", S, 2}, {"length to width", F, 4}, {"front width to back width", F, 8},
                 {"has sphincter", B, 12}}},
        {10, 20, {{"length to width", F, 0}, {"top width to bottom width", F, 4}, {"curvature", F, 8},
                  {"descriptor", S, 12}, {"cross-section", S, 14}, {"angle", S, 16}}},
        {11, 10, {{"descriptor", S, 0}, {"shape", S, 2}, {"tooth descriptor", S, 4}, {"tooth shape", S, 6},
                  {"tooth number", S, 8}}},
        {12, 12, {{"descriptor", S, 0}, {"shape", S, 2}, {"length to thickness", F, 4}, {"length to width", F, 8}}},
        {14, 12, {{"descriptor", S, 0}, {"cross-section", S, 2}, {"length to width", F, 4}, {"curvature", F, 8}}},
        {15, 20, {{"descriptor", S, 0}, {"twistiness", S, 2}, {"cross-section", S, 4}, {"branch frequency", S, 6},
                  {"top width to bottom width", F, 8}, {"length to width", F, 12}, {"hollow percentage", S, 16}}},
        {16, 16, {{"descriptor", S, 0}, {"shape", S, 2}, {"length to width", F, 4}, {"curvature", F, 8},
                  {"hollow percentage", S, 12}}},
        {17, 16, {{"descriptor", S, 0}, {"shape", S, 2}, {"length to width", F, 4}, {"curvature", F, 8},
                  {"hollow percentage", S, 12}}},
        {18, 20, {{"descriptor", S, 0}, {"shape", S, 2}, {"length to width", F, 4}, {"top width to bottom width", F, 8},
                  {"number of forks", S, 12}, {"fork length", F, 16}}},
        {19, 12, {{"descriptor", S, 0}, {"shape", S, 2}, {"barb density", S, 4}, {"length to width", F, 8}}},
        {20, 36, {{"has top portion", B, 0}, {"top descriptor", S, 2}, {"top shape", S, 4},
                  {"top length to width", F, 8}, {"top curvature", F, 12}, {"has bottom portion", B, 16},
                  {"bottom descriptor", S, 18},
                  {"bottom shape", S, 20}, {"bottom length to width", F, 24}, {"bottom curvature", F, 28},
                  {"top length to bottom length", F, 32}}},
        {21, 8, {{"type", S, 0}, {"forward angle", S, 2}, {"backward angle", S, 4}, {"rotate angle", S, 6}}},
        {22, 8, {{"descriptor", S, 0}, {"thickness", S, 2}, {"length to width", F, 4}}},
        {23, 8, {{"descriptor", S, 0}, {"thickness", S, 2}, {"length to width", F, 4}}},
        {24, 16, {{"descriptor", S, 0}, {"length to width", F, 4}, {"length to thickness", F, 8},
                  {"curvature", F, 12}}},
        {25, 8, {{"descriptor", S, 0}, {"shape", S, 2}, {"number of chambers", S, 4}, {"thickness", S, 6}}},
        {26, 12, {{"descriptor", S, 0}, {"shape", S, 2}, {"feather density", S, 4}, {"length to width", F, 8}}},
        {27, 16, {{"descriptor", S, 0}, {"tip shape", S, 2}, {"tip number", S, 4}, {"length to width", F, 8},
                  {"length to thickness", F, 12}}},
        {28, 16, {{"descriptor", S, 0}, {"shape", S, 2}, {"top width to bottom width", F, 4}, {"length to width", F, 8},
                  {"hollow percentage", S, 12}}},
        {29, 24, {{"descriptor", S, 0}, {"shape", S, 2}, {"curvature", F, 4}, {"length to width", F, 8},
                  {"length to thickness", F, 12}, {"tip shape", S, 16}, {"tip number", S, 18}, {"angle", S, 20}}},
        {30, 6, {{"descriptor", S, 0}, {"shape", S, 2}, {"number of sections", S, 4}}},
        {31, 8, {{"descriptor", S, 0}, {"shape", S, 2}, {"number of sections", S, 4}, {"number of rays", S, 6}}},
        {32, 20, {{"descriptor", S, 0}, {"cross-section", S, 2}, {"twistiness", S, 4}, {"branch frequency", S, 6},
                  {"top width to bottom width", F, 8}, {"length to width", F, 12}, {"hollow percentage", S, 16}}},
        {33, 6, {{"descriptor", S, 0}, {"thickness", S, 2}, {"tautness", S, 4}}},
    };
    return kinds;
}

// A value for field i of kind k that no other field of the kind shares.
int32_t int_value(int16_t kind, size_t i) { return 100 * kind + 7 * static_cast<int32_t>(i) + 3; }
// Steps of a quarter are exact in a float, so the tests can compare with EXPECT_EQ rather than
// with a tolerance. Field 4 of kind 20 gets 20 + 1 + 0.5 = 21.5.
float float_value(int16_t kind, size_t i) { return static_cast<float>(kind) + 0.25f * static_cast<float>(i) + 0.5f; }

// Stores the low byte first whatever the host's byte order: 3303 (0x0CE7) with width 2 becomes E7
// 0C. There is no bounds check, so the caller must keep at + width within the vector.
void put_le(std::vector<uint8_t>& bytes, size_t at, uint32_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Succeeds only if the reader accepts the record and also uses up all its bytes, so a block read
// too short fails here even when no single read did. The init call comes first because the reader
// leaves some members alone, such as the deformation lists of a record without a model file.
bool read_component(const std::vector<uint8_t>& bytes, BodyComponent& c, int32_t version = file_version) {
    init_body_component(c);
    ByteReader in(bytes);
    return read_body_component(in, c, version) && in.at_end();
}

// The writer takes no version: it produces the newest layout, so byte comparisons with a fixture
// hold only for fixtures in that layout.
std::vector<uint8_t> write_component(const BodyComponent& c) {
    ByteWriter out;
    write_body_component(out, c);
    return out.bytes();
}

// Builds the reference pattern with the reader under test, which is why expect_pattern also checks
// single values against plain numbers. The check inside is an EXPECT because ASSERT macros cannot
// be used in a function that returns a value.
ColourPattern expected_pattern(int seed) {
    FixtureBytes f;
    colour_pattern_fixture(f, seed);
    ColourPattern p;
    ByteReader in(f.bytes);
    EXPECT_TRUE(read_colour_pattern(in, p));
    return p;
}

// Checks a pattern laid down by colour_pattern_fixture with the same seed. For seed 100 the second
// entry's transparency is 100 + 10 * 1 + 4 = 114, and clarity, kind and symbol are 105, 106 and
// 107. A null pointer ends this helper but not the calling test.
void expect_pattern(const std::unique_ptr<ColourPattern>& p, int seed) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->entries.size(), 2u);
    EXPECT_EQ(p->entries[1].transparency, seed + 14);
    EXPECT_EQ(p->clarity, seed + 5);
    EXPECT_EQ(p->kind, seed + 6);
    EXPECT_EQ(p->symbol, seed + 7);
    EXPECT_TRUE(colour_patterns_equal(*p, expected_pattern(seed)));
}

// Runs both tests below once for each row of byte_kinds, so a new kind needs just a new row there.
class ByteShapeTest : public ::testing::TestWithParam<ExpectedKind> {};

// Compares the field table with the hand-written one, without any record involved. The next test
// then shows that the reader and writer really use that layout.
TEST_P(ByteShapeTest, TableMatchesTheLayout) {
    const ExpectedKind& k = GetParam();
    EXPECT_TRUE(shape_kind_has_block(k.kind));
    EXPECT_EQ(shape_block_stored_bytes(k.kind), k.stored);
    const auto fields = shape_fields(k.kind);
    // Must stop the test on a mismatch, because the loop walks both lists with one index.
    ASSERT_EQ(fields.size(), k.fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_STREQ(fields[i].name, k.fields[i].name) << "field " << i;
        EXPECT_EQ(fields[i].type, k.fields[i].type) << k.fields[i].name;
        EXPECT_EQ(fields[i].offset, k.fields[i].offset) << k.fields[i].name;
        EXPECT_LE(fields[i].low, fields[i].high) << k.fields[i].name;
        // For a field with a word list the value is an index into it, so the highest allowed value
        // has to be the last index: four words give a high of 3.
        if (!fields[i].words.empty()) {
            EXPECT_EQ(fields[i].high, static_cast<float>(fields[i].words.size() - 1));
        }
    }
}

// The block stands in the record as exactly its stored bytes, unnamed bytes kept as read, and
// each field reads back from its offset.
TEST_P(ByteShapeTest, StoredBytesReadAndWrittenFieldByField) {
    const ExpectedKind& k = GetParam();
    std::vector<uint8_t> block(k.stored);
    // Gives each byte of the block its own start value, so a lost or moved unnamed byte shows in
    // the final comparison. The largest block has 36 bytes, so the values end at 0xE3 and do not
    // wrap. In kind 9 the unnamed bytes 13 to 15 keep CD, CE and CF.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(0xC0 + i);
    for (size_t i = 0; i < k.fields.size(); ++i) {
        const ExpectedField& f = k.fields[i];
        switch (f.type) {
        // The value depends on the field's index, not just 0 or 1, so two flags in one block can
        // be told apart: in kind 20 the top flag holds 1 and the bottom flag, field 5, holds 6.
        case T::BYTE: block[f.offset] = static_cast<uint8_t>(1 + i); break;
        case T::INT16: put_le(block, f.offset, static_cast<uint16_t>(int_value(k.kind, i)), 2); break;
        case T::INT32: put_le(block, f.offset, static_cast<uint32_t>(int_value(k.kind, i)), 4); break;
        case T::FLOAT: put_le(block, f.offset, std::bit_cast<uint32_t>(float_value(k.kind, i)), 4); break;
        }
    }
    FixtureBytes fixture;
    fixture.i16(k.kind);
    fixture.bytes.insert(fixture.bytes.end(), block.begin(), block.end());
    // The size differs for each kind, from 4.5 for kind 0 to 37.5 for kind 33. If the reader took
    // one byte too many or too few for the block, it would pick the size up from shifted bytes.
    minimal_component_tail(fixture, 4.5 + k.kind);

    BodyComponent c;
    ASSERT_TRUE(read_component(fixture.bytes, c));
    EXPECT_EQ(c.shape_kind, k.kind);
    EXPECT_EQ(c.size, 4.5 + k.kind);  // the size follows the block directly
    for (size_t i = 0; i < k.fields.size(); ++i) {
        const ExpectedField& f = k.fields[i];
        const uint8_t at = static_cast<uint8_t>(f.offset);
        const ShapeBlock& b = c.shape;
        // Reads back with the accessor type that matches the stored width. Taking a 16-bit field
        // as 32 bits would mix in the neighbouring bytes, which are never zero by accident here
        // because of the fill above.
        switch (f.type) {
        case T::BYTE: EXPECT_EQ(get_shape_field(b, ShapeField<uint8_t>{at}), 1 + i) << f.name; break;
        case T::INT16: EXPECT_EQ(get_shape_field(b, ShapeField<int16_t>{at}), int_value(k.kind, i)) << f.name; break;
        case T::INT32: EXPECT_EQ(get_shape_field(b, ShapeField<int32_t>{at}), int_value(k.kind, i)) << f.name; break;
        case T::FLOAT: EXPECT_EQ(get_shape_field(b, ShapeField<float>{at}), float_value(k.kind, i)) << f.name; break;
        }
    }
    // Compares the entire record, which also covers the unnamed bytes that no accessor reaches.
    EXPECT_EQ(write_component(c), fixture.bytes);
}

INSTANTIATE_TEST_SUITE_P(EveryByteKind, ByteShapeTest, ::testing::ValuesIn(byte_kinds()),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // spaces of the display name are removed: "Complex Shape" runs as
                             // ComplexShape. The names must also stay distinct after that.
                             std::string name = SHAPE_KIND_NAMES[static_cast<size_t>(info.param.kind)];
                             std::erase(name, ' ');
                             return name;
                         });

// One block takes fields of three kinds at once. That works because the accessors go by offset
// alone and the ranges do not overlap: byte 12, bytes 20 to 21 and bytes 32 to 35.
TEST(ShapeKinds, NamedConstantsReachTheFieldsAtTheirOffsets) {
    ShapeBlock b;
    set_shape_field(b, BEAK_SHAPE.top_length_to_bottom_length, 2.75f);
    set_shape_field(b, PLATE_SHAPE.angle, -45);
    set_shape_field(b, APERTURE_SHAPE.has_sphincter, 1);
    // As a 16-bit value -45 is 0xFFD3, so the low byte D3 lands at offset 20 and the sign-filled
    // FF at 21.
    EXPECT_EQ(b.bytes[20], static_cast<uint8_t>(-45 & 0xFF));
    EXPECT_EQ(b.bytes[21], 0xFF);
    EXPECT_EQ(b.bytes[12], 1);
    EXPECT_EQ(get_shape_field(b, BEAK_SHAPE.top_length_to_bottom_length), 2.75f);
    EXPECT_EQ(get_shape_field(b, PLATE_SHAPE.angle), -45);
    EXPECT_EQ(get_shape_field(b, ShapeField<float>{32}), 2.75f);
    set_shape_field(b, ShapeField<int32_t>{57}, 7);  // past the block: ignored
    EXPECT_EQ(get_shape_field(b, ShapeField<int32_t>{57}), 0);
    // This range shares bytes 57 to 59 with the write refused above, so a zero here shows that no
    // part of that value was stored.
    EXPECT_EQ(get_shape_field(b, ShapeField<int32_t>{56}), 0);
}

// Codes outside the name table must give an empty string rather than null, as EXPECT_STREQ tells
// the two apart. The remaining checks sample lists where one missing or extra word would shift all
// later indices.
TEST(ShapeKinds, NamesAndWordLists) {
    EXPECT_STREQ(shape_kind_name(SHAPE_APPENDAGE), "Appendage");
    EXPECT_STREQ(shape_kind_name(SHAPE_COMPLEX_SHAPE), "Complex Shape");
    EXPECT_STREQ(shape_kind_name(SHAPE_WEBBING), "Webbing");
    EXPECT_STREQ(shape_kind_name(40), "");
    EXPECT_STREQ(shape_kind_name(-1), "");
    EXPECT_TRUE(shape_fields(34).empty());
    // Zero here means that no fixed byte count exists, not that nothing is stored: the Eye and
    // Flower blocks vary with their flags and counts, and the Eye still has a field list, used
    // below.
    EXPECT_EQ(shape_block_stored_bytes(SHAPE_EYE), 0u);
    EXPECT_EQ(shape_block_stored_bytes(SHAPE_FLOWER), 0u);
    EXPECT_EQ(shape_block_stored_bytes(40), 0u);

    // The reference outlives the temporary that shape_fields returns, so the field table itself
    // must be storage that stays put. The index is the field's place in the list, not its byte
    // offset.
    const ShapeFieldInfo& section = shape_fields(SHAPE_SPIKE)[4];
    EXPECT_STREQ(section.words[7], "Semi-Circle");
    EXPECT_STREQ(section.word_prefix, "X-Section, ");
    const ShapeFieldInfo& tooth = shape_fields(SHAPE_SUCKER)[3];
    EXPECT_STREQ(tooth.words[2], "Square");
    EXPECT_STREQ(tooth.word_prefix, "Tooth Shape, ");
    EXPECT_STREQ(shape_fields(SHAPE_HORN)[0].words[3], "Gnarled");
    EXPECT_STREQ(shape_fields(SHAPE_EYE)[4].words[10], "Octagon");
    // The angle is signed; its range has to admit values such as the -45 stored in the test above.
    EXPECT_EQ(shape_fields(SHAPE_PLATE)[7].low, -90);

    // A connection location is stored as a number, so order matters as much as wording. The
    // samples are spread across the list so that an entry added or lost in between is noticed.
    EXPECT_STREQ(CONNECTION_LOCATION_NAMES[0], "None");
    EXPECT_STREQ(CONNECTION_LOCATION_NAMES[10], "Bottom");
    EXPECT_STREQ(CONNECTION_LOCATION_NAMES[21], "Right, Top/Front");
    EXPECT_STREQ(CONNECTION_LOCATION_NAMES[33], "Left, Bottom/Front");
    EXPECT_STREQ(CONNECTION_LOCATION_NAMES[45], "Front, Bottom/Left");
    EXPECT_STREQ(CONNECTION_LOCATION_NAMES[54], "Back, Bottom/Left");
}

// ---- Eye ------------------------------------------------------------------------------------

struct EyeCase {
    bool iris;
    bool pupil;
};

class EyeShapeTest : public ::testing::TestWithParam<EyeCase> {};

// Follows the order in the record: iris flag and pattern, pupil flag and pattern, pupil shape,
// then the values that do not depend on a flag. A reader that expects a pattern without its flag,
// or misses one, loses its place and fails.
TEST_P(EyeShapeTest, PatternsOnlyWithTheirFlags) {
    const EyeCase e = GetParam();
    FixtureBytes f;
    f.i16(SHAPE_EYE).u8(e.iris ? 3 : 0);  // any non-zero flag means an iris
    if (e.iris) colour_pattern_fixture(f, 100);
    f.u8(e.pupil ? 1 : 0);
    if (e.pupil) {
        colour_pattern_fixture(f, 200);
        // The pupil shape belongs to the pupil's part of the record. Without a pupil it is not
        // stored, and the field reads as 0 below.
        f.i16(17);
    }
    // The last value is negative to show that the sign survives the 32-bit field.
    f.i16(2).i16(9).i16(44).i16(321).i32(5).i32(-6);
    minimal_component_tail(f, 1.0);

    BodyComponent c;
    ASSERT_TRUE(read_component(f.bytes, c));
    EXPECT_EQ(c.shape.iris_pattern != nullptr, e.iris);
    EXPECT_EQ(c.shape.pupil_pattern != nullptr, e.pupil);
    if (e.iris) expect_pattern(c.shape.iris_pattern, 100);
    if (e.pupil) expect_pattern(c.shape.pupil_pattern, 200);
    // The flag has to stay 3 and not be turned into 1, otherwise the written record would differ
    // from the one read.
    EXPECT_EQ(get_shape_field(c.shape, EYE_SHAPE.has_iris), e.iris ? 3 : 0);
    EXPECT_EQ(get_shape_field(c.shape, EYE_SHAPE.pupil_shape), e.pupil ? 17 : 0);
    EXPECT_EQ(get_shape_field(c.shape, EYE_SHAPE.descriptor), 2);
    EXPECT_EQ(get_shape_field(c.shape, EYE_SHAPE.eye_shape), 9);
    EXPECT_EQ(get_shape_field(c.shape, EYE_SHAPE.protrusion), 44);
    EXPECT_EQ(get_shape_field(c.shape, EYE_SHAPE.number_of_facets), 321);
    EXPECT_EQ(get_shape_field(c.shape, EYE_SHAPE.iris_pattern_variation), 5);
    EXPECT_EQ(get_shape_field(c.shape, EYE_SHAPE.pupil_pattern_variation), -6);
    EXPECT_EQ(write_component(c), f.bytes);
}

// Covers all four combinations, because the two flags are independent of each other.
INSTANTIATE_TEST_SUITE_P(IrisAndPupil, EyeShapeTest,
                         ::testing::Values(EyeCase{false, false}, EyeCase{true, false}, EyeCase{false, true},
                                           EyeCase{true, true}));

// ---- Flower ---------------------------------------------------------------------------------

struct FlowerCase {
    // Signed, since a stored count can be negative; such a count is kept as a value but brings no
    // details with it.
    int16_t petals, stamens, pistils;
};

class FlowerShapeTest : public ::testing::TestWithParam<FlowerCase> {};

// Each count is followed by its organ's details only when above zero. The two pattern variations
// at the end are stored in any case, so they read as 8 and 9 even for a flower without stamens or
// pistils.
TEST_P(FlowerShapeTest, OrgansOnlyForCountsAboveZero) {
    const FlowerCase fc = GetParam();
    FixtureBytes f;
    f.i16(SHAPE_FLOWER).i16(fc.petals);
    if (fc.petals > 0) {
        f32(f, 1.5f).i16(30).i16(1).i16(3);
        f32(f, 250.0f);
    }
    f.i16(fc.stamens);
    if (fc.stamens > 0) {
        colour_pattern_fixture(f, 300);
        f.i16(40).i16(2).i16(1);
        f32(f, 350.0f);
    }
    f.i16(fc.pistils);
    if (fc.pistils > 0) {
        colour_pattern_fixture(f, 400);
        f.i16(50).i16(0).i16(2);
        f32(f, 450.0f);
    }
    f.i32(8).i32(9);
    minimal_component_tail(f, 1.0);

    BodyComponent c;
    ASSERT_TRUE(read_component(f.bytes, c));
    const ShapeBlock& b = c.shape;
    EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.number_of_petals), fc.petals);
    EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.number_of_stamens), fc.stamens);
    EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.number_of_pistils), fc.pistils);
    EXPECT_EQ(b.stamen_pattern != nullptr, fc.stamens > 0);
    EXPECT_EQ(b.pistil_pattern != nullptr, fc.pistils > 0);
    if (fc.petals > 0) {
        EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.petal_length_to_width), 1.5f);
        EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.relative_petal_size), 30);
        EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.petal_descriptor), 1);
        EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.petal_shape), 3);
        EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.petal_curvature), 250.0f);
    } else {
        // With no petals the details are absent from the record, and the field stays 0 instead of
        // taking bytes from the stamen count that follows.
        EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.petal_curvature), 0.0f);
    }
    if (fc.stamens > 0) {
        expect_pattern(b.stamen_pattern, 300);
        EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.relative_stamen_length), 40);
        EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.stamen_descriptor), 2);
        EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.stamen_shape), 1);
        EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.stamen_curvature), 350.0f);
    }
    if (fc.pistils > 0) {
        expect_pattern(b.pistil_pattern, 400);
        EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.relative_pistil_length), 50);
        EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.pistil_descriptor), 0);
        EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.pistil_shape), 2);
        EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.pistil_curvature), 450.0f);
    }
    EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.stamen_pattern_variation), 8);
    EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.pistil_pattern_variation), 9);
    // Shows that zero and negative counts are written back unchanged and without details: -3
    // petals take two bytes and the stamen count comes next.
    EXPECT_EQ(write_component(c), f.bytes);
}

// Tests each organ alone, then all together. The last case puts negative counts around a positive
// one, so a check for non-zero instead of above zero would throw the reader off.
INSTANTIATE_TEST_SUITE_P(Organs, FlowerShapeTest,
                         ::testing::Values(FlowerCase{0, 0, 0}, FlowerCase{5, 0, 0}, FlowerCase{0, 4, 0},
                                           FlowerCase{0, 0, 2}, FlowerCase{5, 4, 2}, FlowerCase{-3, 4, -1}));

// A flag or count that promises a pattern the record does not hold in memory still writes one,
// so the record stays readable.
TEST(ShapeKinds, PromisedPatternMissingInMemoryIsWrittenAsAnEmptyOne) {
    // Sets the flags or counts but leaves the pattern pointers null. The reader decides by flag
    // alone whether a pattern follows, so a writer that left it out would make the next fields be
    // read as colours.
    for (int16_t kind : {int16_t(SHAPE_EYE), int16_t(SHAPE_FLOWER)}) {
        BodyComponent c;
        c.shape_kind = kind;
        if (kind == SHAPE_EYE) {
            set_shape_field(c.shape, EYE_SHAPE.has_iris, 1);
            set_shape_field(c.shape, EYE_SHAPE.has_pupil, 1);
        } else {
            set_shape_field(c.shape, FLOWER_SHAPE.number_of_stamens, 2);
            set_shape_field(c.shape, FLOWER_SHAPE.number_of_pistils, 3);
        }
        BodyComponent back;
        ASSERT_TRUE(read_component(write_component(c), back)) << kind;
        EXPECT_TRUE(kind == SHAPE_EYE ? back.shape.iris_pattern && back.shape.pupil_pattern
                                      : back.shape.stamen_pattern && back.shape.pistil_pattern);
    }
}

TEST(ShapeKinds, OldEyeAndFlowerVariationsReadAsNone) {
    // The two versions lie on either side of the change. The old layout stores the variations too,
    // so they must be consumed, which the at_end check proves, but their values are replaced by
    // -1.
    for (int32_t version : {39999, 40000}) {
        FixtureBytes eye;
        eye.i16(SHAPE_EYE).u8(0).u8(0).i16(2).i16(9).i16(44).i16(321).i32(5).i32(6);
        FixtureBytes flower;
        flower.i16(SHAPE_FLOWER).i16(0).i16(0).i16(0).i32(8).i32(9);
        for (FixtureBytes* f : {&eye, &flower}) {
            ShapeBlock b;
            // Skips the two bytes of the kind code, because read_shape_block gets the kind as an
            // argument and starts at the block itself.
            ByteReader in(f->bytes.data() + 2, f->size() - 2);
            ASSERT_TRUE(read_shape_block(in, b, f == &eye ? SHAPE_EYE : SHAPE_FLOWER, version));
            EXPECT_TRUE(in.at_end());
            const bool old = version < 40000;
            if (f == &eye) {
                EXPECT_EQ(get_shape_field(b, EYE_SHAPE.iris_pattern_variation), old ? -1 : 5);
                EXPECT_EQ(get_shape_field(b, EYE_SHAPE.pupil_pattern_variation), old ? -1 : 6);
            } else {
                EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.stamen_pattern_variation), old ? -1 : 8);
                EXPECT_EQ(get_shape_field(b, FLOWER_SHAPE.pistil_pattern_variation), old ? -1 : 9);
            }
        }
    }
}

// ---- Codes without a block ------------------------------------------------------------------

TEST(ShapeKinds, CodeWithoutBlockIsFollowedDirectlyByTheSize) {
    // 34 comes right after the highest kind in byte_kinds, 40 lies well past it and -1 below zero.
    // Such a code is not an error: it is kept as read, takes no block bytes and is written back
    // the same.
    for (int16_t kind : {int16_t(40), int16_t(34), int16_t(-1)}) {
        FixtureBytes f;
        f.i16(kind);
        minimal_component_tail(f, 6.25);
        BodyComponent c;
        ASSERT_TRUE(read_component(f.bytes, c)) << kind;
        EXPECT_EQ(c.shape_kind, kind);
        EXPECT_EQ(c.size, 6.25);
        EXPECT_EQ(write_component(c), f.bytes);
    }
}

}  // namespace
