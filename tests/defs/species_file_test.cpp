// The species record: the current layout field by field, every older layout the reader
// converts, round trips through the writer, and damaged or cut-short records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "defs/species_builder.h"
#include "defs/species_file.h"
#include "defs/species_fixture.h"
#include "stock/truncation.h"

namespace {

using namespace fixture_values;

// Although the species is const, writing changes it: the castes sit behind pointers, and
// write_species stamps each one's position into its index.
std::vector<uint8_t> written(const Species& s) {
    ByteWriter out;
    write_species(out, s);
    return out.bytes();
}

// Reads a whole record; true only when it was accepted and nothing was left over.
bool read_whole(const std::vector<uint8_t>& bytes, Species& s, int32_t version, int32_t index = 0) {
    ByteReader in(bytes);
    return read_species(in, s, index, version) && in.ok() && in.at_end();
}

// ---- Every version ------------------------------------------------------------------------

class SpeciesVersionTest : public ::testing::TestWithParam<int32_t> {};

// One fixture per version, built from the documented layout of that version; what the reader
// makes of it is checked against what that version stores or defaults.
TEST_P(SpeciesVersionTest, ReadsTheLayoutOfItsVersion) {
    // Every expectation that depends on the layout branches on this number. The bounds in those
    // branches are the ones the version list below sits on either side of, so a new bound needs
    // its neighbours added there.
    const int32_t v = GetParam();
    Species s;
    // Asserted rather than expected, because the checks below follow pointers that a refused
    // record may leave empty. The 7 is the species index, passed in and not stored, and is looked
    // for again in the caste set.
    ASSERT_TRUE(read_whole(species_fixture(v).bytes, s, v, 7)) << "version " << v;

    EXPECT_EQ(*s.name, "Ghoul");
    EXPECT_EQ(*s.adjective, "Ghoulish");
    EXPECT_EQ(*s.plural, "Ghouls");
    EXPECT_EQ(s.seed, 424242);
    // Records up to 35003 do not have these three fields, so the reader supplies 0, 100 and
    // omnivore. A reader that took them anyway would shift the clade and all that follows.
    if (v > 35003) {
        EXPECT_EQ(s.occurrence, 3);
        EXPECT_EQ(s.diet_breadth, 77);
        EXPECT_EQ(s.diet, 5);
    } else {
        EXPECT_EQ(s.occurrence, 0);
        EXPECT_EQ(s.diet_breadth, 100);
        EXPECT_EQ(s.diet, DIET_OMNIVORE);
    }
    EXPECT_EQ(s.clade_index, 17);
    EXPECT_EQ(s.type, SPECIES_FULLY_SPECIFIED);
    ASSERT_TRUE(s.castes);
    // Comes from the argument to read_whole, not from the bytes.
    EXPECT_EQ(s.castes->species_index, 7);
    EXPECT_EQ(s.castes->caste_system, CASTE_SYSTEM_COMPLEX);
    ASSERT_EQ(s.castes->castes.size(), 2u);

    const Caste& matron = *s.castes->castes[0];
    EXPECT_EQ(*matron.name, "Matron");
    EXPECT_EQ(*matron.adjective, "Matronly");
    EXPECT_EQ(*matron.plural, "Matrons");
    EXPECT_EQ(matron.index, 0);
    EXPECT_EQ(matron.pronoun, PRONOUN_HE);
    const Caste& drone = *s.castes->castes[1];
    EXPECT_EQ(*drone.name, "Drone");
    EXPECT_EQ(drone.index, 1);
    EXPECT_EQ(drone.pronoun, PRONOUN_IT);
    // The second caste carries neither body nor mind, so the reader has to continue correctly past
    // their absence.
    EXPECT_FALSE(drone.body);
    EXPECT_FALSE(drone.mental);
    EXPECT_TRUE(drone.abilities.empty());

    // Mental attributes: before 40000 the odd ones are absent and take the defaults; records
    // of 40021 and below with value averages above 20 are reset.
    ASSERT_TRUE(matron.mental);
    for (int i = 0; i < 7; ++i) {
        // Adds the attribute's number to any failure inside the loop, since the same lines run
        // seven times.
        SCOPED_TRACE("mental attribute " + std::to_string(i));
        const AttributeSpec& a = (*matron.mental)[static_cast<size_t>(i)];
        // The fixture numbers attribute i from this base: the modifier is base, the value's mean
        // base + 1, and so on to base + 15 for the last averages. Attribute 2 therefore starts at
        // MENTAL_BASE + 200.
        const int base = MENTAL_BASE + 100 * i;
        // Attributes 1, 3 and 5 are absent in these versions, so a sample of the default fields is
        // checked and the stored-value checks are skipped.
        if (v < 40000 && i % 2) {
            EXPECT_EQ(a.modifier, 0);
            EXPECT_EQ(a.value.mean, 100);
            EXPECT_EQ(a.potential.variability, 20);
            EXPECT_EQ(a.demote_speed.mean, 2000);
            continue;
        }
        EXPECT_EQ(a.modifier, base);
        EXPECT_EQ(a.value.mean, base + 1);
        // The reset is partial: the modifier and the value's mean, checked just above, keep what
        // was stored, while the other fields sampled here take fixed numbers. Version 40021 is the
        // last to be reset and 40022 the first to be left alone.
        if (i == RESET_ATTRIBUTE && v <= 40021) {
            EXPECT_EQ(a.value.variability, 60);
            EXPECT_EQ(a.value.averages, 3);
            EXPECT_EQ(a.potential.mean, 50);
            EXPECT_EQ(a.potential.variability, 50);
            EXPECT_EQ(a.potential.averages, 2);
            EXPECT_EQ(a.difficulty.mean, 5000);
            EXPECT_EQ(a.rust_speed.variability, 500);
            EXPECT_EQ(a.demote_speed.averages, 2);
        } else {
            EXPECT_EQ(a.value.variability, base + 2);
            // The fixture stores 21 in this one attribute, the smallest whole number above the
            // limit of 20, and 3 to 9 in the others. From 40022 on the 21 must come through
            // untouched.
            EXPECT_EQ(a.value.averages, i == RESET_ATTRIBUTE ? 21 : 3 + i);
            EXPECT_EQ(a.potential.mean, base + 4);
            EXPECT_EQ(a.difficulty.averages, base + 9);
            EXPECT_EQ(a.rust_speed.mean, base + 10);
            EXPECT_EQ(a.demote_speed.averages, base + 15);
        }
    }
    // Abilities exist from 40001; at 40000 and below the list has to come out empty. Checking the
    // last number and the two bytes after it shows that the whole ability was read in step.
    if (v >= 40001) {
        ASSERT_EQ(matron.abilities.size(), 1u);
        EXPECT_EQ(*matron.abilities[0]->name, "Ember Breath");
        EXPECT_EQ(matron.abilities[0]->demote_speed.averages, 714);
        EXPECT_EQ(matron.abilities[0]->type, 12);
        EXPECT_EQ(matron.abilities[0]->flags, 3);
    } else {
        EXPECT_TRUE(matron.abilities.empty());
    }

    ASSERT_TRUE(matron.body);
    const BodyDefinition& b = *matron.body;
    ASSERT_EQ(b.parts.size(), 1u);
    const BodyPartDef& torso = *b.parts[0];
    EXPECT_EQ(*torso.name, "torso");
    EXPECT_EQ(torso.parent, -1);
    EXPECT_EQ(torso.designation, DESIGNATION_MAIN_CENTER);
    // The three form fields arrive with 45002. Versions up to 45001 do not store them and must
    // leave 0.
    EXPECT_EQ(torso.form_group, v >= 45002 ? 11 : 0);
    EXPECT_EQ(torso.form_node_type, v >= 45002 ? 12 : 0);
    EXPECT_EQ(torso.form_node_place, v >= 45002 ? 3 : 0);
    // The two adjuncts differ in embedding and depth because two conversions depend on it: the
    // temperature function goes to depth 0, and the size sum leaves out the embedded one.
    ASSERT_EQ(torso.adjuncts.size(), 2u);
    const AdjunctDef& scale = *torso.adjuncts[0];
    const AdjunctDef& nail = *torso.adjuncts[1];
    EXPECT_EQ(*scale.name, "scale");
    EXPECT_EQ(scale.number, 40);
    EXPECT_EQ(scale.embedded, 0);
    EXPECT_EQ(scale.depth, 0);
    EXPECT_EQ(*nail.name, "nail");
    EXPECT_EQ(nail.number, 41);
    EXPECT_EQ(nail.embedded, 1);
    EXPECT_EQ(nail.depth, 1);
    EXPECT_EQ(torso.component.shape_kind, 40);
    EXPECT_EQ(torso.component.template_value, 1234);

    // Below 40009 the part and the outermost adjuncts regulate temperature.
    auto expect_regulates = [&](const BodyComponent& c, bool regulates, const char* what) {
        SCOPED_TRACE(what);
        if (!regulates) {
            EXPECT_TRUE(c.functions.empty());
            return;
        }
        // A failed ASSERT leaves just this lambda, not the test, so the remaining components and
        // the rest of the record are still checked.
        ASSERT_EQ(c.functions.size(), 1u);
        EXPECT_EQ(c.functions[0]->type, FUNCTION_REGULATE_TEMPERATURE);
        EXPECT_EQ(c.functions[0]->damage_to_impair, IMPAIR_SERIOUS);
        EXPECT_EQ(c.functions[0]->tissue_layer, 0);
        EXPECT_EQ(c.functions[0]->growth, -1);
        EXPECT_EQ(c.functions[0]->temperature_flags, 0);
    };
    // Version 40008 is the last in the list to gain the function and 40009 the first without it.
    // The adjunct of depth 1 is expected to have none in any version.
    expect_regulates(torso.component, v < 40009, "part");
    expect_regulates(scale.component, v < 40009, "adjunct of depth 0");
    expect_regulates(nail.component, false, "adjunct of depth 1");

    ASSERT_EQ(b.clusters.size(), 1u);
    EXPECT_EQ(*b.clusters[0]->name, "limbs");
    ASSERT_EQ(b.clusters[0]->members.size(), 2u);
    EXPECT_EQ(b.clusters[0]->members[0].part, 13);
    EXPECT_EQ(b.clusters[0]->members[0].adjunct, -1);
    EXPECT_EQ(b.clusters[0]->members[1].part, 14);
    EXPECT_EQ(b.clusters[0]->members[1].adjunct, 1);
    EXPECT_EQ(b.clusters[0]->host_part, 15);
    EXPECT_EQ(b.clusters[0]->host_adjunct, 16);
    ASSERT_EQ(b.relations.size(), 1u);
    const BodyRelation& r = *b.relations[0];
    // Four consecutive numbers, so an exchange of over with under, or of part with adjunct, cannot
    // go unnoticed.
    EXPECT_EQ(r.over_part, 6);
    EXPECT_EQ(r.over_adjunct, 7);
    EXPECT_EQ(r.under_part, 8);
    EXPECT_EQ(r.under_adjunct, 9);
    EXPECT_EQ(r.relation, RELATION_CONNECT);
    EXPECT_EQ(r.degree, 55);

    // Material specs are checked from 40000, and their classes and degrees hold values from 40004.
    // In 40000 to 40003 both lists must be empty although the material itself is read. For earlier
    // versions nothing is asserted about the specs.
    if (v >= 40000) {
        ASSERT_EQ(b.material_specs.size(), 1u);
        EXPECT_EQ(*b.material_specs[0]->material.name, "ichor");
        if (v >= 40004) {
            EXPECT_EQ(b.material_specs[0]->classes, (std::vector<int16_t>{3, 5}));
            EXPECT_EQ(b.material_specs[0]->degrees, (std::vector<int32_t>{77, -12}));
        } else {
            EXPECT_TRUE(b.material_specs[0]->classes.empty());
            EXPECT_TRUE(b.material_specs[0]->degrees.empty());
        }
    }

    ASSERT_EQ(b.tracts.size(), 1u);
    ASSERT_EQ(b.tracts[0]->nodes.size(), 2u);
    EXPECT_EQ(b.tracts[0]->nodes[0]->part, 21);
    EXPECT_EQ(b.tracts[0]->nodes[0]->adjunct, -1);
    // The nodes have different numbers of roles, two here and one in the next, so a count applied
    // to the wrong list would throw off the fields after it.
    EXPECT_EQ(b.tracts[0]->nodes[0]->connections, (std::vector<int16_t>{1}));
    EXPECT_EQ(b.tracts[0]->nodes[0]->roles, (std::vector<int16_t>{6, 4}));
    EXPECT_EQ(b.tracts[0]->nodes[1]->part, 22);
    EXPECT_EQ(b.tracts[0]->nodes[1]->adjunct, 23);
    EXPECT_EQ(b.tracts[0]->nodes[1]->roles, (std::vector<int16_t>{9}));
    EXPECT_EQ(b.tracts[0]->type, TRACT_RESPIRATORY);
    ASSERT_EQ(b.growth_names.size(), 1u);
    EXPECT_EQ(*b.growth_names[0], "fur");
    EXPECT_EQ(*b.growth_group_names[0], "pelt");

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("physical attribute " + std::to_string(i));
        const AttributeSpec& a = b.physical[static_cast<size_t>(i)];
        // Of the three attributes looked at, 1 is the odd one, so it takes the defaults before
        // 40000 just as the odd mental attributes do.
        if (v < 40000 && i == 1) {
            EXPECT_EQ(a.modifier, 0);
            EXPECT_EQ(a.difficulty.mean, 5000);
        } else {
            EXPECT_EQ(a.modifier, PHYSICAL_BASE + 100 * i);
            EXPECT_EQ(a.value.averages, 4 + i);
            EXPECT_EQ(a.demote_speed.averages, PHYSICAL_BASE + 100 * i + 15);
        }
    }

    ASSERT_TRUE(b.circulatory_material);
    EXPECT_EQ(b.circulatory_material->index, 2);
    // The state comes from the record from 40000 on; earlier versions give 0, while the index is 2
    // in both cases.
    EXPECT_EQ(b.circulatory_material->state, v >= 40000 ? 1 : 0);
    // Three outcomes: no list before 40000, a list of the right length filled with -1 in 40000 to
    // 40003, and the stored 4 and 7 from 40004.
    if (v < 40000)
        EXPECT_TRUE(b.circulatory_variations.empty());
    else if (v <= 40003)
        EXPECT_EQ(b.circulatory_variations, (std::vector<int32_t>{-1, -1}));
    else
        EXPECT_EQ(b.circulatory_variations, (std::vector<int32_t>{4, 7}));
    EXPECT_EQ(b.blood_amount, 0.375);
    EXPECT_EQ(b.consciousness, 2);
    EXPECT_EQ(b.respiration, 1);
    EXPECT_EQ(b.circulation, 0);
    // Stored from 40003; older records get the default of 3100.
    EXPECT_EQ(b.body_temperature, v >= 40003 ? BODY_TEMPERATURE : 3100);
    // File order: pass out, stunned, nauseated, pain, energy.
    EXPECT_EQ(b.can_pass_out, 1);
    // The fixture counts 1 to 5 in file order, so stunned must be 2 and nauseated 3. Reading them
    // in the order of the names in memory would exchange the two.
    EXPECT_EQ(b.can_be_stunned, 2);
    EXPECT_EQ(b.can_become_nauseated, 3);
    EXPECT_EQ(b.feels_pain, 4);
    EXPECT_EQ(b.uses_energy, 5);
    EXPECT_EQ(b.stance_parts, (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(b.stance_adjuncts, (std::vector<int32_t>{-1, 1}));
    ASSERT_EQ(b.default_attacks.size(), 1u);
    const DefaultAttack& a = *b.default_attacks[0];
    EXPECT_EQ(a.part, 0);
    EXPECT_EQ(a.adjunct, 1);
    EXPECT_EQ(a.tissue_layer, 2);
    EXPECT_EQ(a.growth, -1);
    EXPECT_EQ(a.frequency, 60);
    ASSERT_EQ(b.contacts.size(), 1u);
    EXPECT_EQ(b.contacts[0]->member_parts, (std::vector<int32_t>{0}));
    EXPECT_EQ(b.contacts[0]->member_adjuncts, (std::vector<int32_t>{1}));

    // Older records do carry a colour variation count, since a damaged one at 39999 is refused
    // further down, but nothing of those variations is kept.
    if (v < 40000) {
        EXPECT_TRUE(b.colour_variations.empty());
    } else {
        ASSERT_EQ(b.colour_variations.size(), 1u);
        const ColourVariation& cv = *b.colour_variations[0];
        for (int i = 0; i < 20; ++i) EXPECT_EQ(cv.source_key[i], i + 1);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(cv.pattern_weights[i], 100 + i);
        EXPECT_EQ(cv.pattern_detail.low, 5);
        EXPECT_EQ(cv.pattern_detail.high, 95);
        EXPECT_EQ(cv.roughness.low, 1);
        EXPECT_EQ(cv.roughness.high, 9);
        EXPECT_EQ(cv.moistness.low, 2);
        EXPECT_EQ(cv.moistness.high, 8);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(cv.reserved[i], 301 + i);
        ASSERT_EQ(cv.colours.size(), 2u);
        // The second entry is the one examined: if the first were read with the wrong length, all
        // of these numbers would shift.
        const VariationColour& c = *cv.colours[1];
        EXPECT_EQ(c.colour, 4);
        EXPECT_EQ(c.chance, 600);
        EXPECT_EQ(c.shininess.low, 11);
        EXPECT_EQ(c.shininess.high, 21);
        EXPECT_EQ(c.lightness.low, 31);
        EXPECT_EQ(c.lightness.high, 41);
        EXPECT_EQ(c.transparency.low, 51);
        EXPECT_EQ(c.transparency.high, 61);
    }

    // Below 40015 the stored size is replaced by the parts' sizes (which the component reader
    // has already multiplied by 8); the embedded nail does not count.
    const double factor = v < 40015 ? 8 : 1;
    EXPECT_EQ(torso.component.size, PART_SIZE * factor);
    // For 40014 this is eight times the torso plus eight times the scale, and for 40015 the stored
    // number. Multiplying by 8 is exact in binary, so scaling the sum gives the same double as
    // adding the scaled sizes and no tolerance is needed.
    EXPECT_EQ(b.size, v < 40015 ? (PART_SIZE + SCALE_SIZE) * factor : STORED_SIZE);
    EXPECT_EQ(b.size_variability, 250);
    EXPECT_EQ(b.size_averages, 4);
    EXPECT_EQ(b.motif, 6);
    EXPECT_EQ(b.form, 9);
    const RankedFeature& f = b.features[0];
    for (int k = 0; k < 14; ++k) EXPECT_EQ(f.keys[k], 1 + k);
    EXPECT_EQ(f.kind, 2);
    EXPECT_EQ(f.type, 7);
    EXPECT_EQ(f.weight, 900);
    EXPECT_EQ(f.value, -3);
    // The fixture fills slot 0 alone; the reader must leave the others with type 0.
    for (int i = 1; i < RANKED_FEATURE_SLOTS; ++i) EXPECT_EQ(b.features[static_cast<size_t>(i)].type, 0);
}

// Each version on either side of a change of layout.
INSTANTIATE_TEST_SUITE_P(Versions, SpeciesVersionTest,
                         ::testing::Values(35000, 35003, 35004, 39999, 40000, 40001, 40002, 40003, 40004, 40005,
                                           40008, 40009, 40011, 40013, 40014, 40015, 40021, 40022, 45001, 45002,
                                           45003, 45004, 45100));

// ---- The current layout and round trips ---------------------------------------------------

// What the reader takes from a current fixture, the writer gives back byte for byte.
TEST(SpeciesRecord, WritesTheCurrentLayoutItReads) {
    // Works for the current version alone, because the writer produces no older layout; an older
    // fixture would come back as different bytes.
    const std::vector<uint8_t> fixture = species_fixture(file_version).bytes;
    Species s;
    ASSERT_TRUE(read_whole(fixture, s, file_version));
    EXPECT_EQ(written(s), fixture);
}

// A species with every list filled and every component feature in use writes, reads back and
// writes again the same bytes, and the second reading holds the values that went in.
TEST(SpeciesRecord, FullySpecifiedSpeciesRoundTrips) {
    auto original = species_builder::make_species();
    const std::vector<uint8_t> once = written(*original);
    Species back;
    // Reading with index 3 while the original holds 0 shows that the index is not part of the
    // record: the bytes on the next line still agree.
    ASSERT_TRUE(read_whole(once, back, file_version, 3));
    // Equal bytes alone would not reveal a field that the writer drops, since it would be missing
    // both times. That is why values are compared with the builder's numbers below.
    EXPECT_EQ(written(back), once);

    EXPECT_EQ(*back.plural, "Thornbacks");
    EXPECT_EQ(*back.adjective, "Thornbacked");
    EXPECT_EQ(back.diet, DIET_LITHOVORE);
    EXPECT_EQ(back.castes->species_index, 3);
    const Caste& queen = *back.castes->castes[0];
    EXPECT_EQ(queen.abilities.size(), 2u);
    // The missing name stays missing here, and the empty growth name below stays present, so the
    // record keeps the two apart for these texts.
    EXPECT_FALSE(queen.abilities[1]->name);
    const BodyDefinition& b = *queen.body;
    EXPECT_EQ(b.can_pass_out, 1);
    EXPECT_EQ(b.can_become_nauseated, 0);
    EXPECT_EQ(b.can_be_stunned, 1);
    EXPECT_EQ(b.feels_pain, 0);
    EXPECT_EQ(b.growth_names[1], OwnedText{""});
    EXPECT_EQ(b.circulatory_material->overrides.size(), 1u);
    EXPECT_EQ(b.parts[0]->component.shape_kind, SHAPE_EYE);
    ASSERT_TRUE(b.parts[0]->component.shape.iris_pattern);
    // Traceable to the builder: body base 10, plus 20 for the pupil pattern, plus 5 for the
    // clarity.
    EXPECT_EQ(b.parts[0]->component.shape.pupil_pattern->clarity, 35);
    EXPECT_EQ(b.parts[1]->adjuncts[0]->component.tissue_layers[0]->growths[0]->group_name, OwnedText{"quills"});
    EXPECT_EQ(b.colour_variations[0]->colours[0]->transparency.high, 250);
    EXPECT_EQ(b.features[0].type, 11);
    EXPECT_FALSE(back.castes->castes[1]->body);
}

// A generated species stores nothing after its type, even when its castes are in memory.
TEST(SpeciesRecord, GeneratedSpeciesStoresNoCastes) {
    auto s = species_builder::make_species();
    // The castes are left in place on purpose, so that leaving them out must be the writer's
    // decision based on the type.
    s->type = SPECIES_GENERATED;
    const std::vector<uint8_t> bytes = written(*s);
    // Spells the record out by hand: name, adjective, plural, seed, three 16-bit fields, clade,
    // and the type as the last byte. Built without the writer, it catches a mistake that the
    // writer and the reader share.
    FixtureBytes expected;
    expected.short_text("Thornback").short_text("Thornbacked").short_text("Thornbacks").i32(918273);
    expected.i16(GROUP_SIZE_LARGE_GROUPS).i16(64).i16(DIET_LITHOVORE).i32(12).u8(SPECIES_GENERATED);
    EXPECT_EQ(bytes, expected.bytes);
    Species back;
    // A caste set already in the destination must be cleared, not left over, when the record has
    // none.
    back.castes = std::make_unique<CasteSet>();
    ASSERT_TRUE(read_whole(bytes, back, file_version));
    EXPECT_FALSE(back.castes);
    EXPECT_EQ(written(back), bytes);
}

TEST(SpeciesRecord, EmptyCasteSetAndEmptyTextsStayPresent) {
    FixtureBytes f;
    // Three texts of length 0, then the seed, occurrence, diet breadth and diet, a clade of -1,
    // the type, the caste system and finally a caste count of 0.
    f.short_text("").short_text("").short_text("").i32(1).i16(0).i16(0).i16(0).i32(-1).u8(1).u8(1).i32(0);
    Species s;
    ASSERT_TRUE(read_whole(f.bytes, s, file_version));
    EXPECT_EQ(s.name, OwnedText{""});  // a length of 0 is an empty text, never a missing one
    ASSERT_TRUE(s.castes);
    EXPECT_EQ(s.castes->caste_system, CASTE_SYSTEM_GENDER);
    EXPECT_TRUE(s.castes->castes.empty());
    EXPECT_EQ(written(s), f.bytes);
}

TEST(SpeciesRecord, MissingAndOverlongTextsAreWrittenSoTheyReadBack) {
    Species s;
    // Longer than a signed 16-bit length can hold, so the writer has to cut the text to 32767 and
    // store that same length, or the reader would lose its place.
    s.name = std::string(40000, 'x');
    s.type = SPECIES_FULLY_SPECIFIED;  // without a caste set: stored with an empty one
    const std::vector<uint8_t> bytes = written(s);
    Species back;
    ASSERT_TRUE(read_whole(bytes, back, file_version));
    EXPECT_EQ(back.name->size(), 32767u);
    // Missing species texts do not survive as missing: they are stored with length 0 and come back
    // empty but present.
    EXPECT_EQ(back.adjective, OwnedText{""});
    ASSERT_TRUE(back.castes);
    EXPECT_TRUE(back.castes->castes.empty());
}

// Writing stamps each caste's position into it.
TEST(SpeciesRecord, WritingStampsCastePositions) {
    auto s = species_builder::make_species();
    // Neither 9 nor -4 is the caste's position, so the checks below can pass only if writing
    // replaced them. The returned bytes are not needed.
    s->castes->castes[0]->index = 9;
    s->castes->castes[1]->index = -4;
    written(*s);
    EXPECT_EQ(s->castes->castes[0]->index, 0);
    EXPECT_EQ(s->castes->castes[1]->index, 1);
}

// ---- Damaged records ------------------------------------------------------------------------

TEST(SpeciesRecord, RefusedWhenCutAnywhere) {
    // One version before the diet fields, the last one before 40000, one from the short range
    // after it, and the current one, so that the older conversion paths meet cut records as well.
    for (int32_t v : {35003, 39999, 40002, file_version}) {
        SCOPED_TRACE("version " + std::to_string(v));
        // Unlike read_whole, this does not look for leftover bytes: the reader itself has to
        // return false. A fresh species for each cut keeps one attempt from affecting the next.
        expect_refused_at_every_truncation(species_fixture(v).bytes, [v](const uint8_t* data, size_t size) {
            ByteReader in(data, size);
            Species s;
            return read_species(in, s, 0, v);
        });
    }
}

TEST(SpeciesRecord, RefusesImpossibleCounts) {
    struct Case {
        const char* what;
        int32_t version;
        // A plain function pointer, so the lambdas in the table cannot capture anything; whatever
        // a case needs has to be written as a constant inside it.
        void (*damage)(SpeciesFixtureCounts&);
    };
    // Three kinds of damage: negative counts, counts far beyond what the fixture contains, and
    // paired lists whose lengths disagree. Two cases name an older version because they aim at
    // data that those layouts read in their own way.
    const Case cases[] = {
        {"negative caste count", file_version, [](SpeciesFixtureCounts& n) { n.castes = -1; }},
        {"huge caste count", file_version, [](SpeciesFixtureCounts& n) { n.castes = 0x7fffffff; }},
        {"negative ability count", file_version, [](SpeciesFixtureCounts& n) { n.abilities = -1; }},
        {"huge ability count", file_version, [](SpeciesFixtureCounts& n) { n.abilities = 30000; }},
        {"negative part count", file_version, [](SpeciesFixtureCounts& n) { n.parts = -2; }},
        {"huge adjunct count", file_version, [](SpeciesFixtureCounts& n) { n.adjuncts = 50000000; }},
        {"huge cluster members", file_version, [](SpeciesFixtureCounts& n) { n.cluster_members = 0x40000000; }},
        {"negative material classes", file_version, [](SpeciesFixtureCounts& n) { n.material_classes = -5; }},
        {"huge tract nodes", file_version, [](SpeciesFixtureCounts& n) { n.tract_nodes = 0x10000000; }},
        {"huge skipped pairs", 40002, [](SpeciesFixtureCounts& n) { n.skipped_pairs = 0x7ffffff0; }},
        {"negative circulatory variations", file_version,
         [](SpeciesFixtureCounts& n) { n.circulatory_variations = -1; }},
        {"stance lists of different lengths", file_version, [](SpeciesFixtureCounts& n) { n.stance_adjuncts = 1; }},
        {"contact lists of different lengths", file_version, [](SpeciesFixtureCounts& n) { n.contact_adjuncts = 2; }},
        {"huge colour variations", file_version, [](SpeciesFixtureCounts& n) { n.colour_variations = 0x1000000; }},
        {"huge old colour variations", 39999, [](SpeciesFixtureCounts& n) { n.colour_variations = 0x1000000; }},
        {"negative variation colours", file_version, [](SpeciesFixtureCounts& n) { n.variation_colours = -3; }},
        {"huge growth names", file_version, [](SpeciesFixtureCounts& n) { n.growth_names = 0x7fffffff; }},
        {"negative name length", file_version, [](SpeciesFixtureCounts& n) { n.name_length = -1; }},
        {"name longer than the file", file_version, [](SpeciesFixtureCounts& n) { n.name_length = 32000; }},
    };
    for (const Case& c : cases) {
        // Starts from the undamaged counts and changes one, so a refusal can be put down to that
        // count. The rest of the fixture is as the accepted tests use it.
        SpeciesFixtureCounts counts;
        c.damage(counts);
        const std::vector<uint8_t> bytes = species_fixture(c.version, counts).bytes;
        ByteReader in(bytes);
        Species s;
        // Both signs of failure are required: the return value, and the failed state left on the
        // reader, which a caller could check instead. The case's label is printed because the loop
        // shares these lines.
        EXPECT_FALSE(read_species(in, s, 0, c.version)) << c.what;
        EXPECT_TRUE(in.failed()) << c.what;
    }
}

}  // namespace
