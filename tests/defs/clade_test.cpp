// The cladogram and clades: node kinds 0, 1 and 2, modifiers of every type with their payload
// defaults, the two ways of reading the node list, damaged records and the frees.
#include <gtest/gtest.h>

#include "defs/clade.h"
#include "defs/motif_fixture.h"
#include "stock/truncation.h"

namespace {

// Writes the nine 16-bit values of a part selector as consecutive numbers, so selector(f, 10)
// stores 10 to 18. Callers use seeds at least ten apart within one record, so no two selectors
// share a value and one read from the wrong place shows.
void selector(FixtureBytes& f, int seed) {
    for (int i = 0; i < 9; ++i) f.i16(seed + i);
}

// A cladogram of three nodes: a clade with modifiers of every type (three of type 1: an Ear, an
// Eye and a kind without a block; two of type 3, one with empty lists), a motif, and a node of
// kind 2. `at` gets the offsets of the stored counts.
struct CladogramFixture {
    FixtureBytes f;
    std::map<std::string, size_t> at;
};

// Builds the whole record by hand in stored order, so the expected values in the tests below
// depend on this sequence. The version changes only the Eye range block; everything else is
// written the same for any version.
CladogramFixture cladogram_fixture(int32_t version = 45100) {
    CladogramFixture c;
    FixtureBytes& f = c.f;
    // Has to be called directly before the count is written, because it keeps the current size as
    // the offset of the count's first byte. "nodes" therefore maps to 0.
    auto mark = [&](const char* name) { c.at[name] = f.size(); };
    mark("nodes");
    f.i32(3);
    // Kind 0 with parent -1: the root has no parent, while the later nodes give the index of an
    // earlier node.
    f.u8(0).i16(-1);
    f.short_text("Drake").short_text("Drakes").short_text("Drakish");
    f.i16(3).i16(2).u8(1).u8(2).i16(4).i16(5).i16(60).u8(1);
    mark("modifiers");
    // This count has to match the blocks that follow: types 0, 1, 1, 1, 2, 3, 3, 4, 5 and 7 make
    // ten. When adding a modifier, raise it and adjust the indexes used in the tests.
    f.i32(10);
    f.i16(0).i32(11000).i32(13000).f64(2.5).i32(150).i32(600).i32(2).i32(3);
    // Type 1 stores its shape kind first, then the selector, then a block whose length depends on
    // the kind: twelve bytes for the Ear (8), the range block for the Eye (6), nothing for kind
    // 40.
    f.i16(1).i16(8);
    selector(f, 10);
    for (int i = 0; i < 12; ++i) f.u8(0x40 + i);
    f.i16(1).i16(6);
    selector(f, 20);
    eye_range_fixture(f, version);
    f.i16(1).i16(40);
    selector(f, 30);
    f.i16(2).i32(7).i32(9).f64(1.5);
    selector(f, 40);
    // Six bytes with no meaning to the reader, which still have to survive reading and writing;
    // the last one, 0xB5, is checked by value.
    for (int i = 0; i < 6; ++i) f.u8(0xB0 + i);
    f.i16(3).short_text("tail");
    selector(f, 50);
    mark("deformations");
    // Five lists follow one another, each with its own 16-bit count: deformations, minimum
    // degrees, mid points, maximum degrees and averages. The counts are independent, so averages
    // can hold one entry while the others hold two.
    f.i16(2).i16(4).i16(5);
    // The nested calls run from the inside out: the count 2 is written first, then -1.5, then 2.5.
    f32(f32(f.i16(2), -1.5f), 2.5f);
    f32(f32(f.i16(2), 0.25f), 0.75f);
    f32(f32(f.i16(2), 3.0f), 4.0f);
    f.i16(1).i16(10);
    f.i16(3).short_text("");
    selector(f, 60);
    // Five zero counts, one for each list of the second model modifier.
    f.i16(0).i16(0).i16(0).i16(0).i16(0);
    f.i16(4);
    f32(f32(f32(f, 10.0f), 20.0f), 30.0f).i16(3).u8(0xC1).u8(0xC2);
    // Nine floats from 0.5 to 8.5 fill three vectors in turn: minimum 0.5 to 2.5, mid point 3.5 to
    // 5.5, maximum 6.5 to 8.5.
    for (int i = 0; i < 9; ++i) f32(f, 0.5f + static_cast<float>(i));
    f.i16(4);
    selector(f, 70);
    f.i16(5).i16(2).i16(1).i16(80);
    // Only the type is stored, so the next bytes already belong to the caste alteration count. A
    // reader that expected a payload here would lose its place.
    f.i16(7);
    mark("caste alterations");
    f.i32(2);
    caste_alteration_fixture(f, 50);
    caste_alteration_fixture(f, 60);
    mark("extra records");
    f.i32(2);
    for (int i = 0; i < 20; ++i) f.u8(0x60 + i);
    f.u8(0).u8(0x99).i16(4).i32(1234);
    for (int i = 0; i < 20; ++i) f.u8(0x80 + i);
    f.u8(1).u8(0).i16(2).i32(-7);
    // The second node is a motif: kind 1, parent 0, then a 32-bit motif id. The third ends after
    // its parent, which makes the last byte of the fixture part of that parent.
    f.u8(1).i16(0).i32(77);
    f.u8(2).i16(1);
    return c;
}

// Succeeds only if the loader accepts the data and uses all of it, so a reader that stops early
// fails even when its values look right.
bool parse_cladogram(const uint8_t* data, size_t size, RecordList<CladeNode>& nodes, int32_t version = 45100) {
    ByteReader in(data, size);
    return read_cladogram_loading(in, nodes, version) && in.at_end();
}

bool parse_cladogram(const std::vector<uint8_t>& bytes, RecordList<CladeNode>& nodes, int32_t version = 45100) {
    return parse_cladogram(bytes.data(), bytes.size(), nodes, version);
}

// The writer takes no version and uses the current layout. Its output can be compared with the
// input bytes only when the input was built in that layout too, as with the default 45100.
std::vector<uint8_t> written(const RecordList<CladeNode>& nodes) {
    ByteWriter out;
    write_cladogram(out, nodes);
    return out.bytes();
}

// The fields are listed in stored order, which is what lets the result be compared with the rising
// numbers of selector_from. Keep the order in step with the reader.
std::vector<int> selector_values(const CladePartSelector& p) {
    return {p.adjunct_template, p.component_set, p.member, p.right_left_min, p.right_left_max,
            p.upper_lower_min, p.upper_lower_max, p.front_rear_min, p.front_rear_max};
}

std::vector<int> selector_from(int seed) {
    std::vector<int> v;
    for (int i = 0; i < 9; ++i) v.push_back(seed + i);
    return v;
}

TEST(Cladogram, ReadsEveryNodeKindAndModifierTypeAndWritesTheSameBytes) {
    const std::vector<uint8_t> bytes = cladogram_fixture().f.bytes;
    RecordList<CladeNode> nodes;
    ASSERT_TRUE(parse_cladogram(bytes, nodes));
    ASSERT_EQ(nodes.size(), 3u);

    const CladeNode& clade_node = *nodes[0];
    EXPECT_EQ(clade_node.kind, CLADE_NODE_CLADE);
    EXPECT_EQ(clade_node.parent, -1);
    ASSERT_TRUE(clade_node.clade);
    const Clade& c = *clade_node.clade;
    EXPECT_EQ(c.name, "Drake");
    EXPECT_EQ(c.plural, "Drakes");
    EXPECT_EQ(c.adjective, "Drakish");
    EXPECT_EQ((std::vector<int>{c.motif, c.form, c.sentient, c.caste_system, c.occurrence, c.diet, c.diet_breadth,
                                c.use_ecological_information}),
              (std::vector<int>{3, 2, 1, 2, 4, 5, 60, 1}));

    ASSERT_EQ(c.modifiers.size(), 10u);
    std::vector<int> types;
    for (const auto& m : c.modifiers) types.push_back(m->type);
    EXPECT_EQ(types, (std::vector<int>{0, 1, 1, 1, 2, 3, 3, 4, 5, 7}));

    const auto& size = std::get<CladeSizeModifier>(c.modifiers[0]->payload);
    EXPECT_EQ((std::vector<int>{size.size_min, size.size_max, size.variability_min, size.variability_max,
                                size.averages_min, size.averages_max}),
              (std::vector<int>{11000, 13000, 150, 600, 2, 3}));
    EXPECT_EQ(size.divisor, 2.5);

    const auto& ear = std::get<CladePartDescription>(c.modifiers[1]->payload);
    EXPECT_EQ(ear.shape_kind, SHAPE_EAR);
    EXPECT_EQ(selector_values(ear.part), selector_from(10));
    EXPECT_EQ(ear.shape.bytes[0], 0x40);
    // The twelve bytes run from 0x40 to 0x40 + 11 = 0x4B, so this is the last one stored.
    EXPECT_EQ(ear.shape.bytes[11], 0x4B);
    // Bytes past the Ear's twelve keep the new block's defaults.
    EXPECT_EQ(get_shape_field(ear.shape, ShapeField<int16_t>{12}), 10000);
    EXPECT_EQ(get_shape_field(ear.shape, ShapeField<int16_t>{20}), 10000);
    const auto& eye = std::get<CladePartDescription>(c.modifiers[2]->payload);
    EXPECT_EQ(eye.shape_kind, SHAPE_EYE);
    EXPECT_EQ(selector_values(eye.part), selector_from(20));
    EXPECT_EQ(get_shape_field(eye.shape, EYE_RANGE.iris_chance), 55);
    EXPECT_EQ(eye.shape.pupil_shapes, (std::vector<int16_t>{3, 8}));
    EXPECT_EQ(std::get<CladePartDescription>(c.modifiers[3]->payload).shape_kind, 40);

    const auto& part_size = std::get<CladePartSize>(c.modifiers[4]->payload);
    EXPECT_EQ(part_size.size_min, 7);
    EXPECT_EQ(part_size.size_max, 9);
    EXPECT_EQ(part_size.divisor, 1.5);
    EXPECT_EQ(selector_values(part_size.part), selector_from(40));
    EXPECT_EQ(part_size.unused[5], 0xB5);

    const auto& model = std::get<CladePartModel>(c.modifiers[5]->payload);
    EXPECT_EQ(model.model_file, "tail");
    EXPECT_EQ(selector_values(model.part), selector_from(50));
    EXPECT_EQ(model.deformations, (std::vector<int16_t>{4, 5}));
    EXPECT_EQ(model.degree_min, (std::vector<float>{-1.5f, 2.5f}));
    EXPECT_EQ(model.mid_point, (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(model.degree_max, (std::vector<float>{3.0f, 4.0f}));
    EXPECT_EQ(model.averages, (std::vector<int16_t>{10}));
    const auto& no_model = std::get<CladePartModel>(c.modifiers[6]->payload);
    // A stored empty text is read as no value rather than as an empty string, and the byte
    // comparison at the end shows that it is written back as an empty text.
    EXPECT_FALSE(no_model.model_file.has_value());
    EXPECT_TRUE(no_model.deformations.empty() && no_model.averages.empty());

    const auto& posture = std::get<CladePartPosture>(c.modifiers[7]->payload);
    EXPECT_EQ(posture.rotation_min, 10.0f);
    EXPECT_EQ(posture.rotation_mid_point, 20.0f);
    EXPECT_EQ(posture.rotation_max, 30.0f);
    EXPECT_EQ(posture.rotation_averages, 3);
    EXPECT_EQ(posture.direction_min, (std::array<float, 3>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(posture.direction_max, (std::array<float, 3>{6.5f, 7.5f, 8.5f}));
    EXPECT_EQ(posture.direction_averages, 4);
    EXPECT_EQ(selector_values(posture.part), selector_from(70));

    const auto& group = std::get<CladeGroupProbability>(c.modifiers[8]->payload);
    EXPECT_EQ((std::vector<int>{group.component_set, group.member, group.probability}), (std::vector<int>{2, 1, 80}));
    // Type 7 keeps only its type.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(c.modifiers[9]->payload));

    ASSERT_EQ(c.caste_alterations.size(), 2u);
    EXPECT_EQ(c.caste_alterations[1]->max_size_factor, 62.75);
    EXPECT_EQ(c.caste_alterations[1]->caste_affected, 65);
    ASSERT_EQ(c.extra_records.size(), 2u);
    const CladeExtraRecord& extra = *c.extra_records[0];
    EXPECT_EQ(extra.data[19], 0x73);
    EXPECT_EQ((std::vector<int>{extra.kind, extra.spare, extra.type, extra.weight}), (std::vector<int>{0, 0x99, 4, 1234}));
    EXPECT_EQ(c.extra_records[1]->weight, -7);

    EXPECT_EQ(nodes[1]->kind, CLADE_NODE_MOTIF);
    EXPECT_EQ(nodes[1]->parent, 0);
    EXPECT_EQ(nodes[1]->motif, 77);
    EXPECT_FALSE(nodes[1]->clade);
    // A node of kind 2 has no target.
    EXPECT_EQ(nodes[2]->kind, 2);
    EXPECT_EQ(nodes[2]->parent, 1);
    EXPECT_FALSE(nodes[2]->clade);
    EXPECT_EQ(nodes[2]->motif, 0);

    // Covers what has no check of its own above, such as the two posture bytes 0xC1 and 0xC2 and
    // the posture's middle direction vector: a value lost or moved in reading changes the output.
    EXPECT_EQ(written(nodes), bytes);
}

TEST(Cladogram, OldRangeBlocksInsideModifiersAreConverted) {
    RecordList<CladeNode> nodes;
    // 39999 is just below 40000, where the fixture switches to the old fixed-size block. That
    // block has a chance for each of eleven pupil shapes, and only 3 and 8 are nonzero, so the
    // converted list is {3, 8}.
    ASSERT_TRUE(parse_cladogram(cladogram_fixture(39999).f.bytes, nodes, 39999));
    const auto& eye = std::get<CladePartDescription>(nodes[0]->clade->modifiers[2]->payload);
    EXPECT_EQ(eye.shape.pupil_shapes, (std::vector<int16_t>{3, 8}));
    ASSERT_TRUE(eye.shape.iris_colours.colours.has_value());
    // The old iris table has nonzero chances only for colours 4 and 19, so the first converted
    // entry is colour 4.
    EXPECT_EQ((*eye.shape.iris_colours.colours)[0]->colour, 4);
    // Written in the current layout, it reads back the same.
    const std::vector<uint8_t> once = written(nodes);
    RecordList<CladeNode> again;
    ASSERT_TRUE(parse_cladogram(once, again));
    // The comparison is with the first output and not with the fixture, whose old layout differs
    // from what the writer produces.
    EXPECT_EQ(written(again), once);
}

TEST(Cladogram, LoadingReplacesAndReadingAppendsOnlyWhatWasReadWhole) {
    const std::vector<uint8_t> bytes = cladogram_fixture().f.bytes;
    RecordList<CladeNode> nodes;
    // An entry that is already there tells appending from replacing: read_cladogram has to give 1
    // + 3 = 4 nodes, with the fixture's last node at index 3.
    nodes.push_back(std::make_unique<CladeNode>());
    ByteReader in(bytes);
    ASSERT_TRUE(read_cladogram(in, nodes, 45100));
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[3]->kind, 2);

    // Dropping one byte cuts only the last node's parent. The first two nodes are still complete,
    // yet the count has to stay at 4, so a failed read adds none of them.
    std::vector<uint8_t> damaged(bytes.begin(), bytes.end() - 1);
    ByteReader short_in(damaged);
    EXPECT_FALSE(read_cladogram(short_in, nodes, 45100));
    EXPECT_EQ(nodes.size(), 4u);
    // The loading variant, by contrast, leaves the list empty on failure, dropping the four nodes
    // it held before.
    EXPECT_FALSE(parse_cladogram(damaged, nodes));
    EXPECT_TRUE(nodes.empty());
    ASSERT_TRUE(parse_cladogram(bytes, nodes));
    EXPECT_EQ(nodes.size(), 3u);
}

TEST(Cladogram, EveryTruncationIsRefused) {
    expect_refused_at_every_truncation(cladogram_fixture().f.bytes, [](const uint8_t* data, size_t size) {
        RecordList<CladeNode> nodes;
        const bool ok = parse_cladogram(data, size, nodes);
        // A refused input must not leave a partly filled list behind. An accepted one passes here,
        // and the returned value leaves that verdict to the helper.
        EXPECT_TRUE(ok || nodes.empty());
        return ok;
    });
}

TEST(Cladogram, CorruptCountsAreRefused) {
    const CladogramFixture fixture = cladogram_fixture();
    for (const auto& [name, at] : fixture.at) {
        // The deformation count is the one marked count stored in 16 bits; the others take 32.
        // This decides how many bytes are overwritten and which bad values apply.
        const bool int16_count = name == "deformations";
        for (int32_t bad : {-1, 0x7FFF, 0x7FFFFFFF}) {
            // A negative deformation count is an empty list, not damage.
            if (int16_count && bad != 0x7FFF) continue;
            SCOPED_TRACE(testing::Message() << name << " " << bad);
            // A fresh copy for each value, so that exactly one count is wrong at a time. The loop
            // below overwrites it low byte first: 0x7FFF becomes FF 7F 00 00 in a 32-bit count.
            std::vector<uint8_t> broken = fixture.f.bytes;
            for (size_t i = 0; i < (int16_count ? 2u : 4u); ++i)
                broken[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(bad) >> (8 * i));
            RecordList<CladeNode> nodes;
            EXPECT_FALSE(parse_cladogram(broken, nodes));
            EXPECT_TRUE(nodes.empty());
        }
    }
}

TEST(CladeModifier, ANegativeDeformationCountIsAnEmptyList) {
    FixtureBytes f;
    f.i16(3).short_text("m");
    selector(f, 1);
    // The counts are -3 deformations, 0 minimum degrees, -32768 mid points and 1 maximum degree.
    // The valid list after the negative ones shows that they consume no bytes: 9.0 is found only
    // if the reader is still in place.
    f.i16(-3).i16(0).i16(-32768).i16(1);
    f32(f, 9.0f).i16(0);
    ByteReader in(f.bytes);
    CladeModifier m;
    ASSERT_TRUE(read_clade_modifier(in, m, 45100));
    EXPECT_TRUE(in.at_end());
    const auto& model = std::get<CladePartModel>(m.payload);
    EXPECT_TRUE(model.deformations.empty() && model.mid_point.empty());
    EXPECT_EQ(model.degree_max, (std::vector<float>{9.0f}));
}

// One modifier is initialised again and again, and each call replaces its payload. A reference
// taken with std::get is valid only until the next call, so each group of checks finishes first.
TEST(CladeModifier, EachTypeStartsFromItsDefaults) {
    CladeModifier m;
    init_clade_modifier(m, CLADE_MODIFIER_SIZE);
    const auto& size = std::get<CladeSizeModifier>(m.payload);
    EXPECT_EQ((std::vector<int>{size.size_min, size.size_max, size.variability_min, size.variability_max,
                                size.averages_min, size.averages_max}),
              (std::vector<int>{10000, 12000, 100, 500, 1, 1}));
    EXPECT_EQ(size.divisor, 1.0);

    init_clade_modifier(m, CLADE_MODIFIER_PART_DESCRIPTION);
    const auto& description = std::get<CladePartDescription>(m.payload);
    EXPECT_EQ(description.shape_kind, 0);
    for (size_t i = 0; i < SHAPE_RANGE_BLOCK_BYTES; i += 2) {
        // The block is checked as 16-bit cells, hence the step of 2. All are zero except those at
        // byte offsets 12 and 20.
        const int16_t expected = i == 12 || i == 20 ? 10000 : 0;
        ASSERT_EQ(get_shape_field(description.shape, ShapeField<int16_t>{static_cast<uint8_t>(i)}), expected) << i;
    }
    // No adjunct template (-1), first set and member, and then 0 to 1 for each of the three
    // position ranges.
    EXPECT_EQ(selector_values(description.part), (std::vector<int>{-1, 0, 0, 0, 1, 0, 1, 0, 1}));

    init_clade_modifier(m, CLADE_MODIFIER_PART_SIZE);
    const auto& part_size = std::get<CladePartSize>(m.payload);
    // The two sizes are converted to double so that they can share one comparison with the
    // divisor.
    EXPECT_EQ((std::vector<double>{double(part_size.size_min), double(part_size.size_max), part_size.divisor}),
              (std::vector<double>{1, 1, 1.0}));

    init_clade_modifier(m, CLADE_MODIFIER_PART_POSTURE);
    const auto& posture = std::get<CladePartPosture>(m.payload);
    EXPECT_EQ(posture.rotation_averages, 1);
    EXPECT_EQ(posture.direction_averages, 1);
    EXPECT_EQ(posture.direction_mid_point, (std::array<float, 3>{0, 0, 1}));

    init_clade_modifier(m, CLADE_MODIFIER_GROUP_PROBABILITY);
    EXPECT_EQ(std::get<CladeGroupProbability>(m.payload).probability, 100);
    init_clade_modifier(m, 7);
    EXPECT_EQ(m.type, 7);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(m.payload));

    // A payload that does not belong to the type is written as the type's new payload.
    CladeModifier mismatched;
    init_clade_modifier(mismatched, CLADE_MODIFIER_SIZE);
    // Changing the type directly, without init_clade_modifier, leaves the size payload in place.
    // The writer goes by the type: it emits 5 and then the defaults 0, 0 and 100, and none of the
    // size values.
    mismatched.type = CLADE_MODIFIER_GROUP_PROBABILITY;
    ByteWriter out;
    write_clade_modifier(out, mismatched);
    EXPECT_EQ(out.bytes(), FixtureBytes().i16(5).i16(0).i16(0).i16(100).bytes);
}

TEST(Clade, NewCladeNamesAndFrees) {
    Clade clade;
    // The clade is dirtied first, so the checks show that init_new_clade resets existing contents
    // and does not merely set the names.
    clade.caste_alterations.push_back(std::make_unique<CasteAlteration>());
    clade.sentient = 1;
    init_new_clade(clade);
    EXPECT_EQ(clade.name, "New Clade");
    EXPECT_EQ(clade.plural, "New Clades");
    EXPECT_EQ(clade.adjective, "New Cladish");
    EXPECT_EQ(clade.sentient, 0);
    EXPECT_TRUE(clade.caste_alterations.empty());

    RecordList<CladeNode> nodes;
    ASSERT_TRUE(parse_cladogram(cladogram_fixture().f.bytes, nodes));
    // Freeing a type-1 modifier that describes an eye releases the eye's variable parts.
    CladeModifier& eye_modifier = *nodes[0]->clade->modifiers[2];
    auto& eye = std::get<CladePartDescription>(eye_modifier.payload);
    // Without this check the emptiness tests after the free would also pass on an eye that never
    // had any parts.
    ASSERT_FALSE(eye.shape.pupil_shapes.empty());
    free_shape_range_parts(eye.shape);
    EXPECT_TRUE(eye.shape.pupil_shapes.empty());
    EXPECT_FALSE(eye.shape.iris_colours.colours.has_value());
    // Ends the life of the payload that `eye` refers to, so `eye` must not be used after this. The
    // type stays, so the modifier still says what it was.
    free_clade_modifier(eye_modifier);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(eye_modifier.payload));
    EXPECT_EQ(eye_modifier.type, CLADE_MODIFIER_PART_DESCRIPTION);

    Clade& drake = *nodes[0]->clade;
    // Empties the clade but leaves the object itself with its node, which is why `drake` can still
    // be inspected. Freeing the nodes afterwards has to cope with a clade already emptied, and it
    // ends the life of `drake`.
    free_clade_contents(drake);
    EXPECT_FALSE(drake.name || drake.plural || drake.adjective);
    EXPECT_TRUE(drake.modifiers.empty() && drake.caste_alterations.empty() && drake.extra_records.empty());
    free_cladogram_nodes(nodes);
    EXPECT_TRUE(nodes.empty());
}

}  // namespace
