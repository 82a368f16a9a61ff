// Body component records: every older layout read from byte-by-byte fixtures, the newest one
// written back byte for byte, damaged records refused cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "defs/body_component.h"
#include "defs/body_component_fixture.h"
#include "stock/truncation.h"

namespace {

// Takes a pointer and a size so that the truncation test can pass any prefix of a record without
// copying it. Bytes left over after a successful read also count as failure.
bool read_component(const uint8_t* data, size_t size, BodyComponent& c, int32_t version) {
    init_body_component(c);
    ByteReader in(data, size);
    return read_body_component(in, c, version) && in.at_end();
}

bool read_component(const std::vector<uint8_t>& bytes, BodyComponent& c, int32_t version) {
    return read_component(bytes.data(), bytes.size(), c, version);
}

// Writes the newest layout whatever version the component was read from, so the result has to be
// read back with file_version.
std::vector<uint8_t> write_component(const BodyComponent& c) {
    ByteWriter out;
    write_body_component(out, c);
    return out.bytes();
}

// The values the full fixture holds once converted by the reader of `version`.
void expect_full_component(const BodyComponent& c, int32_t version) {
    // This boundary gets a name because many differences hang on it: pattern variations, material
    // overrides, the scar and material variation lists, and the growth's model frill.
    const bool v40000 = version >= 40000;
    SCOPED_TRACE("version " + std::to_string(version));
    // Component.
    EXPECT_EQ(c.shape_kind, SHAPE_EYE);
    ASSERT_NE(c.shape.iris_pattern, nullptr);
    ASSERT_NE(c.shape.pupil_pattern, nullptr);
    // The numbers come from the fixture's seeds: the symbol is 100 + 7, and the first entry's
    // colour is 200 + 10 * 0 + 1.
    EXPECT_EQ(c.shape.iris_pattern->symbol, 107);
    EXPECT_EQ(c.shape.pupil_pattern->entries[0].colour, 201);
    EXPECT_EQ(get_shape_field(c.shape, EYE_SHAPE.pupil_shape), 17);
    EXPECT_EQ(get_shape_field(c.shape, EYE_SHAPE.number_of_facets), 321);
    EXPECT_EQ(get_shape_field(c.shape, EYE_SHAPE.iris_pattern_variation), v40000 ? 5 : -1);
    EXPECT_EQ(get_shape_field(c.shape, EYE_SHAPE.pupil_pattern_variation), v40000 ? 6 : -1);
    // The fixture stores 12.5 in all versions, but the reader returns 100 for component sizes
    // before 40015.
    EXPECT_EQ(c.size, version < 40015 ? 100.0 : 12.5);
    EXPECT_EQ(c.stance_part, 1);
    EXPECT_EQ(c.connection_location, 23);
    EXPECT_EQ(c.mobility_group, 2);
    EXPECT_EQ(c.held_rigid, 1);
    EXPECT_EQ(c.mobility_flags, 5);
    EXPECT_EQ(c.model_number, 7);
    EXPECT_EQ(c.state_byte, 9);
    ASSERT_NE(c.attack, nullptr);
    // The stored skill is 205 throughout. Up to and including 40005 the reader turns it into 20;
    // from 40006 on it is taken as it stands.
    EXPECT_EQ(c.attack->attack_skill, version <= 40005 ? 20 : 205);
    EXPECT_EQ(c.attack->primary_attacker, 1);
    EXPECT_EQ(c.muscles, 2);
    EXPECT_EQ(c.template_value, 123456);
    EXPECT_EQ(c.socket, 1);
    EXPECT_EQ(c.socket_force, 0.75);
    EXPECT_EQ(c.body_temperature_modifier, version >= 40003 ? -250 : 0);

    // Tissue layer.
    ASSERT_EQ(c.tissue_layers.size(), 1u);
    const TissueLayer& layer = *c.tissue_layers[0];
    EXPECT_EQ(layer.name, "Skin");
    EXPECT_EQ(layer.material.index, 31);
    EXPECT_EQ(layer.material.caste, 33);
    // The colour override exists from 40000 on. Earlier references store four zero bytes at this
    // place, which must be consumed without producing an entry.
    EXPECT_EQ(layer.material.overrides.size(), v40000 ? 1u : 0u);
    EXPECT_EQ(layer.depth, 3);
    EXPECT_EQ(layer.circulation, 400);
    EXPECT_EQ(layer.pain, 500);
    EXPECT_EQ(layer.nerves, 60);
    ASSERT_NE(layer.scar_material, nullptr);
    EXPECT_EQ(layer.scar_material->index, 41);
    // Before 40000 three plain numbers, 901 to 903, stand where the list is now. They are read
    // past and dropped, so an entry of 901 here, or a count taken from it, would mean the old
    // branch was missed.
    EXPECT_EQ(layer.scar_variations, v40000 ? std::vector<int32_t>{7} : std::vector<int32_t>{});
    EXPECT_EQ(layer.heal_time, 7000);
    EXPECT_EQ(layer.pain_decrease_time, 8000);
    EXPECT_EQ(layer.scar_depth_low, 2);
    EXPECT_EQ(layer.scar_depth_high, 5);
    EXPECT_EQ(layer.structural, 1);
    EXPECT_EQ(layer.material_variations, v40000 ? std::vector<int32_t>({3, -4}) : std::vector<int32_t>{});

    // Growth.
    ASSERT_EQ(layer.growths.size(), 1u);
    const Growth& g = *layer.growths[0];
    EXPECT_EQ(g.name, "Fur");
    EXPECT_EQ(g.group_name, "Pelt");
    EXPECT_EQ(g.shared_name_index, 3);
    EXPECT_EQ(g.material.index, 11);
    EXPECT_EQ(g.material.species, 12);
    EXPECT_EQ(g.shape_kind, SHAPE_FLOWER);
    EXPECT_EQ(get_shape_field(g.shape, FLOWER_SHAPE.number_of_petals), 5);
    EXPECT_EQ(get_shape_field(g.shape, FLOWER_SHAPE.pistil_curvature), 450.0f);
    ASSERT_NE(g.shape.stamen_pattern, nullptr);
    ASSERT_NE(g.shape.pistil_pattern, nullptr);
    EXPECT_EQ(g.shape.stamen_pattern->clarity, 305);
    EXPECT_EQ(get_shape_field(g.shape, FLOWER_SHAPE.stamen_pattern_variation), v40000 ? 8 : -1);
    EXPECT_EQ(get_shape_field(g.shape, FLOWER_SHAPE.pistil_pattern_variation), v40000 ? 9 : -1);
    EXPECT_EQ(g.pattern_type, 8);
    EXPECT_EQ(g.pattern_symbol, 14);
    EXPECT_EQ(g.pattern_detail, 60);
    EXPECT_EQ(g.pattern_number, 70);
    EXPECT_EQ(g.location, 3);
    EXPECT_EQ(g.location_adjunct, 1);
    EXPECT_EQ(g.number, 80);
    EXPECT_EQ(g.circulation, 90);
    EXPECT_EQ(g.pain, 110);
    EXPECT_EQ(g.nerves, 55);
    ASSERT_NE(g.scar_material, nullptr);
    EXPECT_EQ(g.scar_material->index, 21);
    EXPECT_EQ(g.scar_variations, v40000 ? std::vector<int32_t>({-1, 4}) : std::vector<int32_t>{});
    EXPECT_EQ(g.heal_time, 5000);
    EXPECT_EQ(g.pain_decrease_time, 6000);
    EXPECT_EQ(g.scar_depth_low, 3);
    EXPECT_EQ(g.scar_depth_high, 7);
    ASSERT_NE(g.attack, nullptr);
    EXPECT_EQ(g.attack->attack_skill, 210);  // growth skills are never renumbered
    EXPECT_EQ(g.attack->primary_attacker, 1);
    EXPECT_EQ(g.attack->unused, 0xAB);
    EXPECT_EQ(g.force_attack, 1);
    EXPECT_EQ(g.socket, 0);
    EXPECT_EQ(g.socket_force, 0.25);
    // The frill is not stored before 40000, and -1 stands for its absence, because 0 would be an
    // ordinary value.
    EXPECT_EQ(g.model_frill, v40000 ? 4 : -1);
    EXPECT_EQ(g.size, 3.25);  // growth sizes are never corrected
    EXPECT_EQ(g.material_variations, v40000 ? std::vector<int32_t>({2, -1, 1}) : std::vector<int32_t>{});

    // Functions.
    ASSERT_EQ(c.functions.size(), 2u);
    const PartFunction& sense = *c.functions[0];
    const PartFunction& vision = *c.functions[1];
    EXPECT_EQ(sense.type, FUNCTION_SENSE_CUSTOM_FIELD);
    EXPECT_EQ(sense.damage_to_impair, IMPAIR_SERIOUS);
    EXPECT_EQ(sense.growth, 0);
    EXPECT_EQ(vision.type, FUNCTION_VISION);
    EXPECT_EQ(vision.damage_to_impair, IMPAIR_SLIGHT);
    EXPECT_EQ(vision.growth, -1);
    // Layouts before 40002 hold no temperatures, so both functions get the same defaults and no
    // flags, whatever their type.
    if (version < 40002) {
        for (const PartFunction* f : {&sense, &vision}) {
            EXPECT_EQ(f->temperature_flags, 0);
            EXPECT_EQ(f->start_min_temp, 2930);
            EXPECT_EQ(f->end_min_temp, 2830);
            EXPECT_EQ(f->start_max_temp, 3130);
            EXPECT_EQ(f->end_max_temp, 3230);
        }
    } else {
        EXPECT_EQ(sense.temperature_flags, 3);
        EXPECT_EQ(sense.start_min_temp, 2800);
        EXPECT_EQ(sense.end_min_temp, 2700);
        EXPECT_EQ(sense.start_max_temp, 3200);
        EXPECT_EQ(sense.end_max_temp, 3300);
        // Flag 1 announces the low pair and flag 2 the high one, so 3 brings four numbers and 1
        // brings two. A pair that is not announced reads as 0 here, not as the 3130 and 3230 that
        // older layouts receive.
        EXPECT_EQ(vision.temperature_flags, 1);
        EXPECT_EQ(vision.start_min_temp, 2900);
        EXPECT_EQ(vision.end_min_temp, 2850);
        EXPECT_EQ(vision.start_max_temp, 0);  // not stored: 0
        EXPECT_EQ(vision.end_max_temp, 0);
    }
    EXPECT_EQ(sense.field, version > 40012 ? 6 : 0);

    // Model block.
    EXPECT_EQ(c.model_file, "eyeball");
    EXPECT_EQ(c.deformation_types, std::vector<int16_t>({4, 9}));
    EXPECT_EQ(c.deformation_degree_low, std::vector<float>({-1.5f, -2.5f}));
    EXPECT_EQ(c.deformation_mid_point, std::vector<float>({0.5f, 1.5f}));
    EXPECT_EQ(c.deformation_degree_high, std::vector<float>({3.5f, 4.5f}));
    EXPECT_EQ(c.deformation_averages, std::vector<int16_t>({6, 8}));
    EXPECT_EQ(c.symmetry_body_part, 3);
    EXPECT_EQ(c.symmetry_adjunct, 2);
    EXPECT_EQ(c.rotation_low, -0.5f);
    EXPECT_EQ(c.rotation_mid_point, 0.25f);
    EXPECT_EQ(c.rotation_high, 1.25f);
    EXPECT_EQ(c.rotation_averages, 5);
    // Exact comparison is right even for values such as 0.1 that a float cannot hold exactly,
    // because the fixture stores the bits of the same float literals.
    EXPECT_EQ(c.direction_low, (std::array<float, 3>{-0.1f, -0.2f, -0.3f}));
    EXPECT_EQ(c.direction_mid_point, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(c.direction_high, (std::array<float, 3>{0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(c.direction_averages, 7);

    // Custom textures.
    if (version >= 40011) {
        ASSERT_EQ(c.custom_textures.size(), 2u);
        EXPECT_EQ(c.custom_textures[0]->file_name, "scales1");
        EXPECT_EQ(c.custom_textures[0]->chance, 3);
        // The second texture has a zero flag and no text. Its name must be absent rather than an
        // empty string, since the writer stores the two differently.
        EXPECT_FALSE(c.custom_textures[1]->file_name.has_value());
        EXPECT_EQ(c.custom_textures[1]->chance, 5);
    } else {
        EXPECT_TRUE(c.custom_textures.empty());
    }
}

// One version on each side of every change of layout.
class ComponentVersionTest : public ::testing::TestWithParam<int32_t> {};

// Checks the conversion first, then that it is final: a size turned into 100 is written as 100
// under the current version and must not be converted a second time.
TEST_P(ComponentVersionTest, OldLayoutReadWholeAndConverted) {
    const int32_t version = GetParam();
    const ComponentFixture fixture = full_component_fixture(version);
    BodyComponent c;
    ASSERT_TRUE(read_component(fixture.f.bytes, c, version));
    expect_full_component(c, version);

    // Written in the newest layout, it reads back the same under the current version.
    BodyComponent again;
    const std::vector<uint8_t> written = write_component(c);
    ASSERT_TRUE(read_component(written, again, file_version));
    // Comparing two written records covers all stored members without needing an equality operator
    // for the component.
    EXPECT_EQ(write_component(again), written);
}

// The edges are 40000 (variation lists, overrides), 40002 (temperatures), 40003 (body
// temperature), 40004 (end of the old pairs), 40006 (attack skill), 40011 (textures), 40013
// (function field), 40014 (one more number in a material reference) and 40015 (size). 45100 also
// has the path flag that comes after 45003. A new layout change needs its version and the one
// before it added here.
INSTANTIATE_TEST_SUITE_P(LayoutEdges, ComponentVersionTest,
                         ::testing::Values(35000, 39999, 40000, 40001, 40002, 40003, 40004, 40005, 40006, 40010,
                                           40011, 40012, 40013, 40014, 40015, 45100));

// Stricter than the version test: the bytes are compared with the fixture, which is built without
// the writer, so a matching mistake in reader and writer cannot hide.
TEST(BodyComponentRecord, NewestLayoutWrittenBackByteForByte) {
    const ComponentFixture fixture = full_component_fixture(file_version);
    BodyComponent c;
    ASSERT_TRUE(read_component(fixture.f.bytes, c, file_version));
    EXPECT_EQ(write_component(c), fixture.f.bytes);
}

// Without a model file nothing of the model block is stored; the posture reads back as its
// defaults and the deformation lists keep what they held.
TEST(BodyComponentRecord, NoModelFileMeansDefaultPosture) {
    // Sets posture values and a deformation but no model file. The expected record ends in the
    // minimal tail, so none of these values may reach the bytes.
    BodyComponent c;
    c.shape_kind = SHAPE_EAR;
    c.symmetry_body_part = 4;
    c.rotation_high = 2.0f;
    c.direction_low = {1, 1, 1};
    c.deformation_types = {3};
    const std::vector<uint8_t> bytes = write_component(c);
    FixtureBytes expected;
    // The ear block is four bytes long and stays zero, as neither of its fields was set.
    expected.i16(SHAPE_EAR).zeros(4);
    minimal_component_tail(expected, 0);
    EXPECT_EQ(bytes, expected.bytes);

    BodyComponent back;
    // Filled before the read, and read without the read_component helper, whose init call would
    // come in between and blur what the reader itself leaves alone.
    back.deformation_types = {8, 9};
    ByteReader in(bytes);
    ASSERT_TRUE(read_body_component(in, back, file_version));
    EXPECT_EQ(back.symmetry_body_part, -1);
    EXPECT_EQ(back.symmetry_adjunct, -1);
    EXPECT_EQ(back.rotation_high, 0.0f);
    EXPECT_EQ(back.rotation_averages, 2);
    // The default direction is the vector (0, 0, 1), not zero, for low and high alike.
    EXPECT_EQ(back.direction_low, (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(back.direction_high, (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(back.direction_averages, 2);
    EXPECT_EQ(back.deformation_types, std::vector<int16_t>({8, 9}));
}

// 32767 is the largest signed 16-bit number. Had only the length been cut, the remaining 7233
// bytes of the model name would be read as the fields that follow, and the read would fail.
TEST(BodyComponentRecord, LongNamesAreCutSoLengthAndBytesAgree) {
    BodyComponent c;
    c.shape_kind = 40;
    c.model_file = std::string(40000, 'm');
    auto layer = std::make_unique<TissueLayer>();
    layer->name = std::string(33000, 'l');
    // The component owns its layers through unique_ptr, so the layer has to be moved in and must
    // not be used through this variable afterwards.
    c.tissue_layers.push_back(std::move(layer));
    BodyComponent back;
    ASSERT_TRUE(read_component(write_component(c), back, file_version));
    EXPECT_EQ(back.model_file->size(), 32767u);
    EXPECT_EQ(back.tissue_layers[0]->name->size(), 32767u);
}

// A name that is present but empty is stored as flag 1 and length 0, an absent one as flag 0
// alone. Comparing the optional with an empty string fails if the name came back absent.
TEST(BodyComponentRecord, EmptyPresentNamesStayPresent) {
    BodyComponent c;
    c.shape_kind = 40;
    c.model_file = std::string();
    auto texture = std::make_unique<CustomTexture>();
    init_custom_texture_entry(*texture);
    EXPECT_EQ(texture->chance, 1);
    texture->file_name = std::string();
    c.custom_textures.push_back(std::move(texture));
    BodyComponent back;
    ASSERT_TRUE(read_component(write_component(c), back, file_version));
    EXPECT_EQ(back.model_file, std::string());
    EXPECT_EQ(back.custom_textures[0]->file_name, std::string());
}

// ---- Damaged records ------------------------------------------------------------------------

class ComponentTruncationTest : public ::testing::TestWithParam<int32_t> {};

// Feeds shortened copies of a full record to the reader. Since the fixture fills each optional
// part, the cuts also fall inside nested growths, patterns and lists. Each attempt gets a fresh
// component, so nothing carries over from the last one.
TEST_P(ComponentTruncationTest, RefusedAtEveryOffset) {
    const int32_t version = GetParam();
    const ComponentFixture fixture = full_component_fixture(version);
    expect_refused_at_every_truncation(fixture.f.bytes, [&](const uint8_t* data, size_t size) {
        BodyComponent c;
        return read_component(data, size, c, version);
    });
}

// Picks one layout from each stretch: before 40000, with the old pairs, after the pairs but before
// textures, and the newest.
INSTANTIATE_TEST_SUITE_P(Layouts, ComponentTruncationTest, ::testing::Values(39999, 40001, 40010, file_version));

struct CorruptCount {
    int32_t version;
    // Name under which the fixture recorded the offset of the count. Some exist in part of the
    // versions only: the pairs from 40000 to 40003, the textures from 40011.
    const char* count;
    // 64 bits wide so that one type holds negative and large values alike. The cast to uint32_t
    // keeps the low 32 bits: -3 becomes FD FF FF FF in the record.
    int64_t value;
    int width;  // 4, or 2 for the int16 counts
};

class ComponentCorruptCountTest : public ::testing::TestWithParam<CorruptCount> {};

TEST_P(ComponentCorruptCountTest, Refused) {
    const CorruptCount cc = GetParam();
    ComponentFixture fixture = full_component_fixture(cc.version);
    // Stops when the count does not exist in this version; otherwise the lookup below would insert
    // offset 0 and the test would damage the shape kind instead.
    ASSERT_TRUE(fixture.at.count(cc.count)) << cc.count;
    const size_t at = fixture.at[cc.count];
    const uint32_t u = static_cast<uint32_t>(cc.value);
    // Overwrites the count in place, low byte first, and leaves the rest of the record intact, so
    // the count is the sole reason for a refusal. For the 16-bit pattern count 0x7FFF just two
    // bytes change, to FF 7F.
    for (int i = 0; i < cc.width; ++i) fixture.f.bytes[at + i] = static_cast<uint8_t>(u >> (8 * i));
    BodyComponent c;
    init_body_component(c);
    // Uses the reader directly rather than read_component, so that leftover bytes cannot pass for
    // a refusal and the reader's state can be checked.
    ByteReader in(fixture.f.bytes);
    EXPECT_FALSE(read_body_component(in, c, cc.version)) << cc.count << " = " << cc.value;
    // The failure has to stay on the reader as well as being returned, so that a caller who checks
    // the reader later still sees it.
    EXPECT_TRUE(in.failed());
}

// The values are negative or far larger than the record could hold. Some are chosen near powers of
// two: 0x40000000 entries of four bytes make 2^32, which is 0 in 32 bits, so a size check done in
// 32 bits would let it pass.
INSTANTIATE_TEST_SUITE_P(
    Counts, ComponentCorruptCountTest,
    ::testing::Values(CorruptCount{45100, "layers", -1, 4}, CorruptCount{45100, "layers", 0x7FFFFFFF, 4},
                      CorruptCount{45100, "growths", 1000000, 4}, CorruptCount{45100, "growths", -5, 4},
                      CorruptCount{45100, "functions", 0x40000000, 4}, CorruptCount{45100, "functions", -1, 4},
                      CorruptCount{45100, "deformations", -2, 4}, CorruptCount{45100, "deformations", 0x7FFFFFFF, 4},
                      CorruptCount{45100, "textures", 0x10000000, 4}, CorruptCount{45100, "textures", -1, 4},
                      CorruptCount{45100, "layer_variations", 0x20000000, 4},
                      CorruptCount{45100, "layer_scar_variations", -3, 4},
                      CorruptCount{45100, "growth_variations", -1, 4},
                      CorruptCount{45100, "growth_scar_variations", 0x7FFFFFF0, 4},
                      CorruptCount{45100, "stamen_pattern", 0x7FFF, 2},
                      CorruptCount{40001, "growth_pairs", 0x7FFFFFFF, 4}, CorruptCount{40003, "layer_pairs", -1, 4},
                      CorruptCount{40002, "layer_scar_pairs", 0x30000000, 4},
                      CorruptCount{40000, "growth_scar_pairs", -7, 4}),
    [](const auto& info) {
        // A minus sign is not allowed in a test name, so the value is given as a word. Count, word
        // and version together must stay unique, which a second huge value for the same count and
        // version would break.
        std::string value = info.param.value < 0 ? "negative" : "huge";
        return std::string(info.param.count) + "_" + value + "_" + std::to_string(info.param.version);
    });

}  // namespace
