// Component templates, growth entries, growth definitions, material choices and pattern
// templates: current and older layouts from byte fixtures, byte-identical round trips,
// truncated and corrupt records; the old property blocks; the pattern template defaults, the
// selection correction and the frees.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "defs/component_template.h"
#include "defs/component_template_fixture.h"
#include "defs/motif.h"
#include "defs/motif_material.h"
#include "stock/material_file.h"
#include "stock/truncation.h"

namespace {

// Takes no version, because the writer knows only the newest layout. A template read from an older
// record thus comes out in the new form.
std::vector<uint8_t> written(const ComponentTemplate& t) {
    ByteWriter out;
    write_component_template(out, t);
    return out.bytes();
}

// Left-over bytes count as a failure too: a reader that skips a field would otherwise pass with
// everything behind it misplaced.
bool read_template_bytes(const std::vector<uint8_t>& bytes, ComponentTemplate& t, int32_t version) {
    ByteReader in(bytes);
    return read_component_template(in, t, version) && in.at_end();
}

// Little-endian, like the records. The unsigned copy makes the shifts well defined for negative
// values, so -1 becomes FF FF FF FF and 0x7FFFFFFF becomes FF FF FF 7F.
void patch_i32(std::vector<uint8_t>& bytes, size_t at, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

void expect_pattern_of_seed(const PatternTemplate& p, int seed, size_t colours, int32_t version) {
    ASSERT_TRUE(p.colours.has_value());
    ASSERT_EQ(p.colours->size(), colours);
    for (size_t c = 0; c < colours; ++c) {
        const VariationColour& v = *(*p.colours)[c];
        // Each colour owns a block of 20 numbers, of which eight are used. With seed 300 the third
        // colour is 340, its chance 341 and its transparency 346 to 347, so a colour read from the
        // wrong place is noticed.
        const int base = seed + 20 * static_cast<int>(c);
        EXPECT_EQ(v.colour, base);
        EXPECT_EQ(v.chance, base + 1);
        EXPECT_EQ(v.shininess.low, base + 2);
        EXPECT_EQ(v.shininess.high, base + 3);
        EXPECT_EQ(v.lightness.low, base + 4);
        EXPECT_EQ(v.lightness.high, base + 5);
        EXPECT_EQ(v.transparency.low, base + 6);
        EXPECT_EQ(v.transparency.high, base + 7);
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.pattern_chances[i], seed + 100 + i);
    EXPECT_EQ(p.pattern_detail.low, seed + 200);
    EXPECT_EQ(p.pattern_detail.high, seed + 201);
    EXPECT_EQ(p.roughness.low, seed + 202);
    EXPECT_EQ(p.roughness.high, seed + 203);
    EXPECT_EQ(p.moistness.low, seed + 204);
    EXPECT_EQ(p.moistness.high, seed + 205);
    // Three pairs fill seed + 206 to seed + 211, directly before the further value at 212.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.further_ranges[i].low, seed + 206 + 2 * i);
        EXPECT_EQ(p.further_ranges[i].high, seed + 207 + 2 * i);
    }
    EXPECT_EQ(p.further_value, seed + 212);
    // Layouts before 40000 do not supply this value, so it must be 0 there and not the number that
    // stands in the fixture.
    EXPECT_EQ(p.pattern_variability, version < 40000 ? 0 : seed + 213);
}

// A spec choice of material_choice_fixture.
void expect_spec_choice(const MaterialChoice& c, int kind, int seed, int32_t version) {
    EXPECT_EQ(c.kind, kind);
    EXPECT_FALSE(c.material);
    EXPECT_EQ(c.spec, seed);
    // Before 40000 a choice has neither a state nor special properties in memory, whatever the old
    // record contains at that point.
    if (version < 40000) {
        EXPECT_EQ(c.state, 0);
        EXPECT_TRUE(c.special_chances.empty());
        EXPECT_TRUE(c.special_properties.empty());
        return;
    }
    EXPECT_EQ(c.state, 2);
    // The two lists run in parallel. A property is present only where the chance is not 0, so the
    // first entry has a pattern template and the second is a null pointer.
    ASSERT_EQ(c.special_chances, (std::vector<int16_t>{static_cast<int16_t>(seed + 1), 0}));
    ASSERT_EQ(c.special_properties.size(), 2u);
    ASSERT_TRUE(c.special_properties[0]);
    expect_pattern_of_seed(*c.special_properties[0], seed, 2, version);
    EXPECT_FALSE(c.special_properties[1]);
}

void expect_fixed_choice(const MaterialChoice& c, int seed) {
    EXPECT_EQ(c.kind, MATERIAL_CHOICE_FIXED);
    ASSERT_TRUE(c.material);
    // A fixed choice names its material by index, species and caste, numbered upwards from the
    // seed, and it leaves the special lists empty.
    EXPECT_EQ(c.material->index, seed);
    EXPECT_EQ(c.material->species, seed + 1);
    EXPECT_EQ(c.material->caste, seed + 2);
    EXPECT_TRUE(c.special_chances.empty());
}

void expect_entry(const GrowthEntryTemplate& e, int seed) {
    EXPECT_EQ(e.name, "entry" + std::to_string(seed));
    EXPECT_FALSE(e.group_name);
    EXPECT_EQ(e.growth_definition, seed);
    // Two spare bytes beside the definition number. They have no meaning for the checks here but
    // must survive, or the round trip would not be byte-identical.
    EXPECT_EQ(e.growth_definition_spare[0], 0x5C);
    EXPECT_EQ(e.growth_definition_spare[1], 0xC5);
    EXPECT_EQ(e.symmetry_tie, -1);
    EXPECT_EQ(e.uniqueness_chance, seed + 1);
    EXPECT_EQ(e.forced_location, seed + 2);
    // Four chances in memory, but the record holds only the first, so the other three are 0 after
    // reading.
    EXPECT_EQ(e.location_chances, (std::array<int16_t, 4>{static_cast<int16_t>(seed + 3), 0, 0, 0}));
    EXPECT_EQ(e.existence_chance, seed + 4);
    EXPECT_EQ(e.local_chance, seed + 5);
    EXPECT_EQ(e.local_tests, seed + 6);
}

void expect_template_fixture(const ComponentTemplate& t, int32_t version) {
    EXPECT_EQ(t.shape_kind, SHAPE_EYE);
    EXPECT_EQ(get_shape_field(t.shape, EYE_RANGE.iris_chance), 55);
    EXPECT_EQ(get_shape_field(t.shape, EYE_RANGE.number_of_facets.high()), 634);
    EXPECT_EQ(t.shape.pupil_shapes, (std::vector<int16_t>{3, 8}));
    EXPECT_EQ(t.template_value, -424242);
    EXPECT_EQ(t.stance_part, 1);
    EXPECT_EQ(t.primary_stance, 0);
    EXPECT_EQ(t.mobility_group, 2);
    EXPECT_EQ(t.held_rigid, 1);
    EXPECT_EQ(t.mobility_flags, 5);
    for (int i = 0; i < CONNECTION_LOCATION_COUNT; ++i) EXPECT_EQ(t.connection_chances[i], 1000 + i);
    EXPECT_EQ(t.primary_grasp, 1);
    EXPECT_EQ(t.muscles, 2);
    EXPECT_EQ(t.size.low, 17);
    EXPECT_EQ(t.size.high, 9000);
    EXPECT_EQ(t.divisor, 2.5);
    EXPECT_EQ(t.socket, 1);
    EXPECT_EQ(t.socket_force.low, 0.125);
    EXPECT_EQ(t.socket_force.high, 0.875);
    // These bounds appear in layouts from 40003 on; older records leave both at 0.
    EXPECT_EQ(t.body_temperature_modifier.low, version >= 40003 ? -30 : 0);
    EXPECT_EQ(t.body_temperature_modifier.high, version >= 40003 ? 45 : 0);
    ASSERT_TRUE(t.attack);
    // Records up to 40005 are expected to end with skill 15 and newer ones with 200, so the
    // version decides how the stored skill is taken over.
    EXPECT_EQ(t.attack->attack_skill, version <= 40005 ? 15 : 200);
    EXPECT_EQ(t.attack->primary_attacker, 1);
    EXPECT_EQ(t.model_file, "eye.mdl");

    ASSERT_EQ(t.tissue_layers.size(), 2u);
    const TissueLayerTemplate& skin = *t.tissue_layers[0];
    expect_fixed_choice(skin.material, 11);
    EXPECT_EQ(skin.depth, 3);
    EXPECT_EQ(skin.circulation, 4000);
    EXPECT_EQ(skin.pain, 5000);
    EXPECT_EQ(skin.nerves, 60);
    EXPECT_EQ(skin.connector, 1);
    EXPECT_FALSE(skin.scar_material);
    EXPECT_EQ(skin.heal_time.low, 100);
    EXPECT_EQ(skin.heal_time.high, 200);
    EXPECT_EQ(skin.pain_decrease_time.low, 300);
    EXPECT_EQ(skin.pain_decrease_time.high, 400);
    EXPECT_EQ(skin.scar_depth_low, 2);
    EXPECT_EQ(skin.scar_depth_high, 7);
    EXPECT_EQ(skin.name, "skin");
    ASSERT_EQ(skin.growth_entries.size(), 1u);
    expect_entry(*skin.growth_entries[0], 70);

    const TissueLayerTemplate& inner = *t.tissue_layers[1];
    expect_spec_choice(inner.material, 1, 21, version);
    EXPECT_EQ(inner.depth, 5);
    EXPECT_EQ(inner.nerves, 61);
    EXPECT_EQ(inner.connector, 0);
    ASSERT_TRUE(inner.scar_material);
    expect_spec_choice(*inner.scar_material, 3, 31, version);
    EXPECT_EQ(inner.pain_decrease_time.high, 401);
    EXPECT_EQ(inner.scar_depth_high, 9);
    EXPECT_FALSE(inner.name);
    ASSERT_EQ(inner.growth_entries.size(), 2u);
    expect_entry(*inner.growth_entries[1], 90);

    ASSERT_EQ(t.functions.size(), 2u);
    const FunctionTemplate& sense = *t.functions[0];
    const FunctionTemplate& vision = *t.functions[1];
    EXPECT_EQ(sense.type, FUNCTION_SENSE_CUSTOM_FIELD);
    EXPECT_EQ(sense.damage_to_impair, 3);
    EXPECT_EQ(sense.tissue_layer, 1);
    EXPECT_EQ(sense.growth, -1);
    EXPECT_EQ(vision.type, FUNCTION_VISION);
    EXPECT_EQ(vision.damage_to_impair, 2);
    // Before 40002 the four thresholds are filled in on reading, each with equal bounds. Their
    // order is end-min 2830, start-min 2930, start-max 3130, end-max 3230, which leaves a normal
    // span from 2930 to 3130.
    if (version < 40002) {
        for (const FunctionTemplate* f : {&sense, &vision}) {
            EXPECT_EQ(f->temperature_flags, 0);
            EXPECT_EQ(f->start_min_temp.low, 2930);
            EXPECT_EQ(f->start_min_temp.high, 2930);
            EXPECT_EQ(f->end_min_temp.low, 2830);
            EXPECT_EQ(f->end_min_temp.high, 2830);
            EXPECT_EQ(f->start_max_temp.low, 3130);
            EXPECT_EQ(f->start_max_temp.high, 3130);
            EXPECT_EQ(f->end_max_temp.low, 3230);
            EXPECT_EQ(f->end_max_temp.high, 3230);
            EXPECT_EQ(f->field, 0);
        }
        // The checks below need the stored thresholds, which these layouts do not have.
        return;
    }
    EXPECT_EQ(sense.temperature_flags, 3);
    EXPECT_EQ(sense.start_min_temp.high, 2901);
    EXPECT_EQ(sense.end_min_temp.high, 2801);
    EXPECT_EQ(sense.start_min_temp.low, 2851);
    EXPECT_EQ(sense.end_min_temp.low, 2751);
    EXPECT_EQ(sense.start_max_temp.high, 3101);
    EXPECT_EQ(sense.end_max_temp.high, 3201);
    EXPECT_EQ(sense.start_max_temp.low, 3151);
    EXPECT_EQ(sense.end_max_temp.low, 3251);
    // The field number appears only after 40012, so 40012 must still give 0 and 40013 gives 7.
    EXPECT_EQ(sense.field, version > 40012 ? 7 : 0);
    EXPECT_EQ(vision.temperature_flags, 1);
    // With flags 1 only the lower thresholds hold values and the upper ones stay 0, while flags 3
    // on the sense function fills both sides.
    EXPECT_EQ(vision.start_min_temp.high, 2902);
    EXPECT_EQ(vision.end_min_temp.low, 2752);
    EXPECT_EQ(vision.start_max_temp.low, 0);
    EXPECT_EQ(vision.end_max_temp.high, 0);
    EXPECT_EQ(vision.field, 0);
}

// ---- Component templates by version ---------------------------------------------------------

class TemplateVersion : public ::testing::TestWithParam<int32_t> {};

TEST_P(TemplateVersion, ReadsTheFixtureAndWritesTheNewestLayout) {
    const int32_t version = GetParam();
    const TemplateFixture fixture = component_template_fixture(version);
    ComponentTemplate t;
    ASSERT_TRUE(read_template_bytes(fixture.f.bytes, t, version));
    expect_template_fixture(t, version);

    const std::vector<uint8_t> once = written(t);
    // Only the newest layout can be compared with its fixture, since an older record is always
    // written back in the new form.
    if (version == file_version) { EXPECT_EQ(once, fixture.f.bytes) << "byte-identical round trip"; }
    // What was read is kept by the newest layout.
    ComponentTemplate again;
    ASSERT_TRUE(read_template_bytes(once, again, file_version));
    // For older versions this takes the place of the byte comparison: after one conversion,
    // another pass of reading and writing must change nothing.
    EXPECT_EQ(written(again), once);
}

// The versions stand on both sides of each change, for example 40001 and 40002 for the function
// thresholds, 40003 and 40004 for the end of the material pairs, 40005 and 40006 for the attack
// skills.
INSTANTIATE_TEST_SUITE_P(Versions, TemplateVersion,
                         ::testing::Values(39999, 40000, 40001, 40002, 40003, 40004, 40005, 40006, 40012, 40013,
                                           file_version));

TEST(ComponentTemplateFile, RefusesEveryTruncation) {
    for (int32_t version : {39999, 40003, file_version}) {
        SCOPED_TRACE(version);
        expect_refused_at_every_truncation(component_template_fixture(version).f.bytes,
                                           [&](const uint8_t* data, size_t size) {
                                               // A new template for every attempt, so nothing that
                                               // a refused read left behind can influence the next
                                               // one.
                                               ComponentTemplate t;
                                               ByteReader in(data, size);
                                               return read_component_template(in, t, version);
                                           });
    }
}

TEST(ComponentTemplateFile, RefusesCorruptCounts) {
    const TemplateFixture fixture = component_template_fixture(file_version);
    for (const char* count : {"layers", "entries", "functions"}) {
        // A negative count, the largest one, and 40, which looks reasonable in itself but claims
        // more records than the fixture holds.
        for (int32_t bad : {-1, 0x7FFFFFFF, 40}) {
            SCOPED_TRACE(std::string(count) + " " + std::to_string(bad));
            std::vector<uint8_t> bytes = fixture.f.bytes;
            patch_i32(bytes, fixture.at.at(count), bad);
            ComponentTemplate t;
            ByteReader in(bytes);
            const bool ok = read_component_template(in, t, file_version);
            // A wrong count may make the reader take other fields for records without running out
            // of data. The test therefore demands only that it does not both succeed and end
            // exactly at the end.
            EXPECT_FALSE(ok && in.at_end());
        }
    }
}

TEST(ComponentTemplateFile, KindWithoutABlockIsFollowedByTheTemplateValue) {
    ComponentTemplate t;
    t.shape_kind = 40;
    t.template_value = 0x01020304;
    const std::vector<uint8_t> bytes = written(t);
    // The 16-bit kind takes bytes 0 and 1, and with no block the 32-bit value starts right at byte
    // 2. 0x01020304 is stored as 04 03 02 01, so byte 2 is 4 and byte 5 is 1.
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(bytes[0], 40);
    EXPECT_EQ(bytes[2], 4);
    EXPECT_EQ(bytes[5], 1);
    ComponentTemplate back;
    ASSERT_TRUE(read_template_bytes(bytes, back, file_version));
    EXPECT_EQ(back.template_value, 0x01020304);
}

// ---- Growth entries -------------------------------------------------------------------------

TEST(GrowthEntryTemplateFile, OnlyTheAboveChanceIsStored) {
    GrowthEntryTemplate e;
    e.name = "mane";
    // Present but empty, which is different from absent: the record has to keep the two apart, and
    // the read below checks that it does.
    e.group_name = "";
    e.growth_definition = 4;
    e.growth_definition_spare = {7, 8};
    e.symmetry_tie = 2;
    e.uniqueness_chance = 33;
    e.forced_location = 6;
    e.location_chances = {1500, 2500, 3500, 4500};
    e.existence_chance = 80;
    e.local_chance = 45;
    e.local_tests = 9;
    ByteWriter out;
    write_growth_entry_template(out, e);
    // Adds up to 36. A text takes 1 byte for its presence, 2 for its length and then its
    // characters, so "mane" needs 7 and the empty group name 3. Only a single 2-byte slot is left
    // for the four location chances.
    EXPECT_EQ(out.size(), (1u + 2 + 4) + (1u + 2) + 4 + 4 + 2 + 4 + 2 + 4 + 4 + 2);

    GrowthEntryTemplate back;
    ByteReader in(out.bytes());
    ASSERT_TRUE(read_growth_entry_template(in, back));
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(back.name, "mane");
    EXPECT_EQ(back.group_name, "") << "a present empty text stays present";
    EXPECT_EQ(back.location_chances, (std::array<int16_t, 4>{1500, 0, 0, 0}));
    EXPECT_EQ(back.growth_definition_spare, e.growth_definition_spare);
    EXPECT_EQ(back.forced_location, 6);
    EXPECT_EQ(back.local_tests, 9);
    // The three dropped chances are already 0 in the second object, so from here on writing gives
    // the same bytes again.
    ByteWriter again;
    write_growth_entry_template(again, back);
    EXPECT_EQ(again.bytes(), out.bytes());
}

// ---- Growth definitions ---------------------------------------------------------------------

TEST(GrowthDefinitionFile, AttackPartAndEveryFollowingFieldSurvive) {
    for (int32_t version : {39999, 40003, file_version}) {
        SCOPED_TRACE(version);
        const FixtureBytes f = growth_definition_fixture(version);
        GrowthDefinition g;
        ByteReader in(f.bytes);
        ASSERT_TRUE(read_growth_definition(in, g, version));
        EXPECT_TRUE(in.at_end());
        EXPECT_EQ(g.name, "claws");
        EXPECT_EQ(g.group_name, "");
        expect_spec_choice(g.material, 2, 41, version);
        EXPECT_EQ(g.shape_kind, SHAPE_CLAW);
        // Byte 35 is the last one the claw block stores, and the fixture's pattern gives 35 * 7 +
        // 3 = 248, which still fits into a byte. Byte 36 lies beyond the stored part and must be
        // 0.
        EXPECT_EQ(g.shape.bytes[35], 35 * 7 + 3);
        EXPECT_EQ(g.shape.bytes[36], 0);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(g.pattern_chances[i], 5000 + i);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(g.location_chances[i], 6000 + i);
        EXPECT_EQ(g.density.low, 2);
        EXPECT_EQ(g.density.high, 40);
        EXPECT_EQ(g.circulation, 700);
        EXPECT_EQ(g.pain, 800);
        EXPECT_EQ(g.nerves, 9);
        ASSERT_TRUE(g.scar_material);
        expect_fixed_choice(*g.scar_material, 51);
        EXPECT_EQ(g.heal_time.low, 11);
        EXPECT_EQ(g.pain_decrease_time.high, 44);
        EXPECT_EQ(g.scar_depth_low, 1);
        EXPECT_EQ(g.scar_depth_high, 4);
        ASSERT_TRUE(g.attack);
        EXPECT_EQ(g.attack->attack_skill, 22) << "growth skills were never renumbered";
        EXPECT_EQ(g.attack->primary_attacker, 1);
        // Has no use of its own but is carried along unchanged, so that the written record equals
        // the one that was read.
        EXPECT_EQ(g.attack->unused, 0x7E);
        // Everything from here on follows the attack part in the record. An attack read with the
        // wrong length would shift all of these values.
        EXPECT_EQ(g.force_attack, 1);
        EXPECT_EQ(g.socket, 0);
        EXPECT_EQ(g.socket_force.low, 0.25);
        EXPECT_EQ(g.socket_force.high, 0.5);
        EXPECT_EQ(g.size.low, 3);
        EXPECT_EQ(g.size.high, 30);
        EXPECT_EQ(g.divisor, 4.0);

        ByteWriter out;
        write_growth_definition(out, g);
        if (version == file_version) { EXPECT_EQ(out.bytes(), f.bytes); }
        GrowthDefinition again;
        ByteReader back(out.bytes());
        ASSERT_TRUE(read_growth_definition(back, again, file_version));
        ByteWriter twice;
        write_growth_definition(twice, again);
        // Applies to all three versions: even where the fixture has an old layout, the converted
        // definition must be stable when it is read and written again.
        EXPECT_EQ(twice.bytes(), out.bytes());
    }
}

TEST(GrowthDefinitionFile, RefusesEveryTruncation) {
    expect_refused_at_every_truncation(growth_definition_fixture(file_version).bytes,
                                       [](const uint8_t* data, size_t size) {
                                           GrowthDefinition g;
                                           ByteReader in(data, size);
                                           return read_growth_definition(in, g, file_version);
                                       });
}

// ---- Material choices -----------------------------------------------------------------------

struct ChoiceCase {
    // Becomes the last part of the test name, so it may hold letters, digits and underscores only.
    const char* name;
    int32_t version;
    int kind;
};

class MaterialChoiceLayout : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(MaterialChoiceLayout, ReadsTheFixtureAndRoundTrips) {
    const ChoiceCase& c = GetParam();
    FixtureBytes f;
    material_choice_fixture(f, c.version, c.kind, 61);
    MaterialChoice choice;
    ByteReader in(f.bytes);
    ASSERT_TRUE(read_material_choice(in, choice, c.version));
    EXPECT_TRUE(in.at_end()) << "old blocks and pairs are consumed";
    // Kind 0 alone refers to a finished material. All other kinds, even the unusual 7, are read as
    // a spec with special properties.
    if (c.kind == 0)
        expect_fixed_choice(choice, 61);
    else
        expect_spec_choice(choice, c.kind, 61, c.version);

    ByteWriter out;
    write_material_choice(out, choice);
    if (c.version == file_version) { EXPECT_EQ(out.bytes(), f.bytes); }
    MaterialChoice again;
    ByteReader back(out.bytes());
    // The written bytes are always in the newest layout, so they are read with file_version and
    // not with the version of the case.
    ASSERT_TRUE(read_material_choice(back, again, file_version));
    ByteWriter twice;
    write_material_choice(twice, again);
    EXPECT_EQ(twice.bytes(), out.bytes());
}

// 39999 stands for the layout without special properties in memory, 40003 for the one with
// additional pairs, which are read and dropped, and 40004 for the first one after them.
INSTANTIATE_TEST_SUITE_P(Kinds, MaterialChoiceLayout,
                         ::testing::Values(ChoiceCase{"FixedNow", file_version, 0}, ChoiceCase{"SpecNow", file_version, 1},
                                           ChoiceCase{"OtherKindNow", file_version, 7},
                                           ChoiceCase{"FixedOld", 39999, 0}, ChoiceCase{"SpecOld", 39999, 1},
                                           ChoiceCase{"SpecWithPairs", 40003, 1},
                                           ChoiceCase{"SpecAfterPairs", 40004, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MaterialChoiceFile, SpecialPropertiesMissingInMemoryAreWrittenBlank) {
    MaterialChoice c;
    c.kind = MATERIAL_CHOICE_SPEC;
    c.spec = 3;
    c.special_chances = {0, 250, 500};
    // Makes the writer meet both gaps: index 0 exists but is null, and the indexes 1 and 2 lie
    // past the end of the list although their chances are not 0.
    c.special_properties.resize(1);  // shorter than the chances, and null
    ByteWriter out;
    write_material_choice(out, c);
    MaterialChoice back;
    ByteReader in(out.bytes());
    ASSERT_TRUE(read_material_choice(in, back, file_version));
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(back.special_chances, c.special_chances);
    ASSERT_EQ(back.special_properties.size(), 3u);
    // The chance at index 0 is 0, so no property belongs to it. The other two come back as blank
    // templates, whose colour list is present but empty.
    EXPECT_FALSE(back.special_properties[0]);
    ASSERT_TRUE(back.special_properties[1] && back.special_properties[2]);
    EXPECT_TRUE(back.special_properties[2]->colours->empty());

    MaterialChoice fixed;  // kind 0 without a reference writes a blank one
    ByteWriter blank;
    write_material_choice(blank, fixed);
    MaterialChoice fixed_back;
    ByteReader blank_in(blank.bytes());
    ASSERT_TRUE(read_material_choice(blank_in, fixed_back, file_version));
    // The reader always expects a reference for kind 0, so the writer has to put a blank one where
    // memory holds none; otherwise the fields after it would shift.
    EXPECT_TRUE(fixed_back.material);
}

TEST(MaterialChoiceFile, RefusesCorruptCounts) {
    for (int32_t bad : {-1, 0x40000000}) {
        SCOPED_TRACE(bad);
        FixtureBytes f;
        // Kind 1, spec 2, state 1, then the corrupt count. 0x40000000 claims more than a billion
        // entries while only two bytes follow.
        f.u8(1).i16(2).i16(1).i32(bad).i16(0);
        MaterialChoice c;
        ByteReader in(f.bytes);
        EXPECT_FALSE(read_material_choice(in, c, file_version));
        // Version 40003 takes another path because of its pairs, so its count needs the same check
        // there.
        FixtureBytes pairs;
        pairs.u8(1).i16(2).i16(1).i32(bad).i32(0);
        ByteReader old(pairs.bytes);
        EXPECT_FALSE(read_material_choice(old, c, 40003));
    }
}

// ---- Pattern templates ----------------------------------------------------------------------

TEST(PatternTemplateFile, VariabilityStartsWithVersion40000) {
    for (int32_t version : {39999, 40000, file_version}) {
        SCOPED_TRACE(version);
        FixtureBytes f;
        // The same bytes serve all three versions. The old reader must also reach the end, so it
        // consumes the variability but leaves the member at 0.
        pattern_template_fixture(f, 300, 3);
        PatternTemplate p;
        ByteReader in(f.bytes);
        ASSERT_TRUE(read_pattern_template(in, p, version));
        EXPECT_TRUE(in.at_end());
        expect_pattern_of_seed(p, 300, 3, version);
        // Writing gives the newest layout with the variability set to 0 for 39999, so a comparison
        // with the fixture makes sense only for file_version.
        if (version != file_version) continue;
        ByteWriter out;
        write_pattern_template(out, p);
        EXPECT_EQ(out.bytes(), f.bytes);
    }
}

TEST(PatternTemplateFile, RefusesCorruptCountsAndTruncation) {
    for (int32_t bad : {-5, 0x01000000}) {
        FixtureBytes f;
        // The 44 zeros are exactly what follows the colour list: 16 bytes of pattern chances,
        // three pairs with 12, three further ranges with 12 and two single values with 4. With a
        // count of 0 the record would be complete, so only the count can cause the refusal.
        f.i32(bad).zeros(44);
        PatternTemplate p;
        ByteReader in(f.bytes);
        EXPECT_FALSE(read_pattern_template(in, p, file_version));
    }
    FixtureBytes f;
    pattern_template_fixture(f, 1, 1);
    expect_refused_at_every_truncation(f.bytes, [](const uint8_t* data, size_t size) {
        PatternTemplate p;
        ByteReader in(data, size);
        return read_pattern_template(in, p, file_version);
    });
}

// ---- Old property blocks --------------------------------------------------------------------

template <size_t OLD, size_t NEW>
std::array<uint8_t, NEW> convert(void (*conversion)(std::span<const uint8_t, OLD>, std::span<uint8_t, NEW>)) {
    // Both sizes are deduced from the spans in the signature of the conversion, so a call cannot
    // pass blocks of the wrong length.
    std::array<uint8_t, OLD> old;
    for (size_t i = 0; i < OLD; ++i) old[i] = static_cast<uint8_t>(i + 1);  // never 0
    std::array<uint8_t, NEW> block;
    // No old byte is 0xFF, as the largest block is 148 bytes long. A byte that the conversion
    // leaves out is thus told apart from a moved one and from a zero.
    block.fill(0xFF);
    conversion(old, block);
    return block;
}

// new[to, to + n) holds old bytes from + 1 ... (the old block holds i + 1 at i).
void expect_moved(const uint8_t* block, size_t to, size_t from, size_t n) {
    // For instance, new byte 24 of the solid block comes from old byte 20 and must therefore hold
    // 21.
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(block[to + i], from + i + 1) << "new byte " << to + i;
}
// The end is exclusive: 52 and 56 check the bytes 52 to 55.
void expect_zero(const uint8_t* block, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) EXPECT_EQ(block[i], 0) << "new byte " << i;
}
// Two 16-bit values of 100, low byte first. The old blocks have no source for them, so the
// conversion supplies them.
void expect_hundreds(const uint8_t* block, size_t at) {
    EXPECT_EQ(block[at], 100);
    EXPECT_EQ(block[at + 1], 0);
    EXPECT_EQ(block[at + 2], 100);
    EXPECT_EQ(block[at + 3], 0);
}

TEST(OldPropertyBlocks, SolidLiquidAndGasMoveToTheirNewPlaces) {
    const auto solid = convert(convert_old_solid_properties);
    // The six checks join without a gap and cover all 160 new bytes: 20 moved, 4 set, 28 moved, 4
    // zero, 100 moved, 4 zero.
    expect_moved(solid.data(), 0, 0, 20);
    expect_hundreds(solid.data(), 20);
    expect_moved(solid.data(), 24, 20, 28);
    expect_zero(solid.data(), 52, 56);
    expect_moved(solid.data(), 56, 48, 100);
    expect_zero(solid.data(), 156, 160);

    const auto liquid = convert(convert_old_liquid_properties);
    expect_moved(liquid.data(), 0, 0, 8);
    expect_hundreds(liquid.data(), 8);
    expect_moved(liquid.data(), 12, 8, 8);
    expect_zero(liquid.data(), 20, 24);
    expect_moved(liquid.data(), 24, 16, 42);
    expect_zero(liquid.data(), 66, 72);

    const auto gas = convert(convert_old_gas_properties);
    expect_moved(gas.data(), 0, 0, 4);
    expect_hundreds(gas.data(), 4);
    // Unlike the other two, the gas block loses data: the old bytes 4 to 7 are not carried over,
    // and the two hundreds take their place. Old byte 8 therefore stays at 8.
    expect_moved(gas.data(), 8, 8, 20);
    expect_zero(gas.data(), 28, 32);
}

// ---- Defaults and selections ----------------------------------------------------------------

TEST(PatternTemplateDefaults, NewTemplateGetsTheEditorsStartValues) {
    PatternTemplate p;
    // The template starts out with a colour and with non-zero numbers, so the checks show that the
    // routine resets a used template and does not rely on a fresh one.
    p.colours.emplace();
    p.colours->push_back(std::make_unique<VariationColour>());
    p.pattern_chances.fill(9);
    p.further_value = 4;
    p.pattern_variability = 8;
    init_material_template(p);
    ASSERT_TRUE(p.colours.has_value());
    EXPECT_TRUE(p.colours->empty());
    for (int16_t c : p.pattern_chances) EXPECT_EQ(c, 0);
    EXPECT_EQ(p.pattern_detail.low, 0);
    // The detail range ends at 100, whereas roughness, moistness and the further ranges end at
    // 10000.
    EXPECT_EQ(p.pattern_detail.high, 100);
    EXPECT_EQ(p.roughness.high, 10000);
    EXPECT_EQ(p.moistness.low, 0);
    EXPECT_EQ(p.moistness.high, 10000);
    for (const Int16Pair& r : p.further_ranges) {
        EXPECT_EQ(r.low, 0);
        EXPECT_EQ(r.high, 10000);
    }
    EXPECT_EQ(p.further_value, 0);
    EXPECT_EQ(p.pattern_variability, 0);
}

TEST(SelectionAfterDelete, FollowsTheDeletedIndex) {
    struct Case {
        int32_t selection, deleted, expected;
    };
    // Deleting the selected entry selects the first one, deleting one before it moves the
    // selection down by one, and deleting one after it changes nothing. With selection 0 deleted
    // the result is 0, not -1.
    for (const Case& c : {Case{4, 4, 0}, Case{4, 1, 3}, Case{4, 6, 4}, Case{0, 0, 0}, Case{2, 0, 1}}) {
        int32_t selection = c.selection;
        adjust_index_after_delete(selection, c.deleted);
        EXPECT_EQ(selection, c.expected) << c.selection << " after deleting " << c.deleted;
    }
}

// ---- Frees ----------------------------------------------------------------------------------

TEST(TemplateFrees, ReleaseWhatTheRecordsOwn) {
    ComponentTemplate t;
    ASSERT_TRUE(read_template_bytes(component_template_fixture(file_version).f.bytes, t, file_version));
    free_component_template(t);
    EXPECT_FALSE(t.shape.iris_colours.colours.has_value());
    EXPECT_TRUE(t.shape.pupil_shapes.empty());
    EXPECT_TRUE(t.tissue_layers.empty());
    EXPECT_TRUE(t.functions.empty());
    EXPECT_FALSE(t.attack);
    EXPECT_FALSE(t.model_file);
    // The free releases only what the record owns through pointers, lists and optionals; plain
    // numbers keep their values, so a freed template is not the same as a new one.
    EXPECT_EQ(t.template_value, -424242) << "scalar fields stay";

    MaterialChoice fixed;
    fixed.material = std::make_unique<MaterialRef>();
    clear_material_choice(fixed);
    EXPECT_FALSE(fixed.material);

    GrowthDefinition g;
    const FixtureBytes growth_bytes = growth_definition_fixture(file_version);
    ByteReader in(growth_bytes.bytes);
    ASSERT_TRUE(read_growth_definition(in, g, file_version));
    free_growth_definition(g);
    EXPECT_TRUE(g.material.special_properties.empty());
    // The pointers and the two optional texts convert to false once they are empty, so one
    // expression covers all four.
    EXPECT_FALSE(g.scar_material || g.attack || g.name || g.group_name);

    MaterialSpecTemplate spec;
    spec.name = "blood";
    spec.states.push_back(std::make_unique<MaterialStateTemplate>());
    spec.states[0]->name = "liquid";
    init_material_template(spec.states[0]->pattern);
    // The free leaves this list alone, and the destroy routine called after it removes it. Code
    // that drops a spec for good needs the second step as well.
    spec.changes.push_back(std::make_unique<StateChangeTemplate>());
    spec.classes = {1};
    spec.degrees = {2};
    free_material_spec_template(spec);
    EXPECT_TRUE(spec.states.empty() && spec.classes.empty() && spec.degrees.empty());
    EXPECT_FALSE(spec.name);
    EXPECT_EQ(spec.changes.size(), 1u) << "the state changes are the destroy routine's";
    destroy_material_spec_template(spec);
    EXPECT_TRUE(spec.changes.empty());

    FormNodeComponentSet set;
    set.members.push_back(std::make_unique<ComponentChoice>());
    set.members[0]->name = "arm";
    free_form_node_components(set);
    EXPECT_TRUE(set.members.empty());

    AdjunctTemplate adjunct;
    adjunct.name = "nail";
    // The adjunct holds a whole component template inside it, so its free has to reach the layers
    // in there and not only its own name.
    adjunct.component.tissue_layers.push_back(std::make_unique<TissueLayerTemplate>());
    free_adjunct_template(adjunct);
    EXPECT_FALSE(adjunct.name);
    EXPECT_TRUE(adjunct.component.tissue_layers.empty());
}

}  // namespace
