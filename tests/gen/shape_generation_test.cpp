// The shape generators: the four sorts of draw, the number and order of draws per kind (pinned
// values for fixed seeds were worked out from the draw rules independently of this code), the
// kinds with steps of their own, and the faults mended (a beak that can never have a portion).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gen/component_generation_fixture.h"
#include "gen/shape_generation.h"

namespace {

// Sets the global random_state, runs the body and returns the state the body ended in. Callers
// pass the seed and this end state to count_draws to learn how many draws were made. The state
// from before the call is not put back here.
int32_t run_from(int32_t seed, const auto& body) {
    random_state = seed;
    body();
    return random_state;
}

// Equal bounds must come back bit for bit, since EXPECT_EQ on floats allows no tolerance. Bounds
// such as 0.3f have no exact binary form, so a formula that blends the two ends could miss by the
// last digit. The draw is still spent, which keeps the draws after it in step whatever the bounds
// are.
TEST(ShapeDraws, RatioWithEqualBoundsGivesTheBoundExactlyInOneDraw) {
    RandomStateGuard guard;
    for (float bound : {0.0f, 0.3f, 1.0f, 1.7f, 2.5f, 33.3f, 99.99f, 1234.567f, 0.0001f}) {
        for (int32_t seed : {1, 4096, 2000000000}) {
            random_state = seed;
            float value = draw_ratio(bound, bound);
            EXPECT_EQ(value, bound) << "seed " << seed;
            EXPECT_EQ(count_draws(seed, random_state), 1);
        }
    }
}

TEST(ShapeDraws, ChoiceAndCountEdges) {
    RandomStateGuard guard;
    ShapeRangeBlock range;
    // The first option holds the whole weight of 10000, so each seed must pick option 0, and the
    // pick still costs one draw.
    set_chances(range, EAR_RANGE.shape, {10000, 0, 0});
    for (int32_t seed : {3, 77, 123456}) {
        int32_t end = run_from(seed, [&] { EXPECT_EQ(draw_weighted_choice(range, EAR_RANGE.shape), 0); });
        EXPECT_EQ(count_draws(seed, end), 1);
    }
    // Weights that never reach the draw give no option.
    set_chances(range, EAR_RANGE.shape, {0, 0, 0});
    // No seed is set here because the result cannot depend on one: with weights of zero, no draw
    // can land on an option. The miss is -1, since 0 is a real option.
    EXPECT_EQ(draw_weighted_choice(range, EAR_RANGE.shape), -1);

    // An unordered pair would otherwise reach random_below as a bound of about 2^32.
    int32_t end = run_from(9, [] { EXPECT_EQ(draw_between(50, 10), 50); });
    // The reversed pair gives its first bound and still uses one draw, so a bad range does not
    // shift the draws that follow.
    EXPECT_EQ(count_draws(9, end), 1);
    run_from(9, [] { EXPECT_EQ(draw_between(7, 7), 7); });
}

// By the generator rule written out in draws_match in names_test.cpp, seed 12345 gives fractions
// of about 0.2647, 0.672, 0.912 and 0.780. They become 0.5 + 0.2647 * 2 = 1.0294, then 1 +
// floor(0.672 * 4) = 3 joints. Next, 0.912 lies past the first 6000 of the descriptor weights,
// giving option 3, and 0.780 lies between 7500 and 8750, giving cross-section 6. Swapping two
// draws would change these values.
TEST(ShapeGenerators, AppendagePinnedForSeed) {
    RandomStateGuard guard;
    ShapeRangeBlock range;
    set_range(range, APPENDAGE_RANGE.length_to_width, 0.5f, 2.5f);
    set_range(range, APPENDAGE_RANGE.joint_number, 1, 4);
    set_chances(range, APPENDAGE_RANGE.descriptor, {1000, 2000, 3000, 4000});
    set_chances(range, APPENDAGE_RANGE.cross_section, {1250, 1250, 1250, 1250, 1250, 1250, 1250, 1250});
    ShapeBlock shape;
    RecordList<ColourVariation> requests;
    int32_t end = run_from(12345, [&] { generate_shape_block(shape, range, SHAPE_APPENDAGE, {}, requests); });
    EXPECT_EQ(get_shape_field(shape, APPENDAGE_SHAPE.length_to_width), 1.0293999910354614f);
    EXPECT_EQ(get_shape_field(shape, APPENDAGE_SHAPE.joint_number), 3);
    EXPECT_EQ(get_shape_field(shape, APPENDAGE_SHAPE.descriptor), 3);
    EXPECT_EQ(get_shape_field(shape, APPENDAGE_SHAPE.cross_section), 6);
    EXPECT_EQ(count_draws(12345, end), 4);
    EXPECT_TRUE(requests.empty());
}

// Bounds and weights shared by both spike runs below.
ShapeRangeBlock spike_range() {
    ShapeRangeBlock range;
    set_range(range, SPIKE_RANGE.top_width_to_bottom_width, 0.25f, 0.75f);
    set_range(range, SPIKE_RANGE.curvature, 0.0f, 1.0f);
    set_range(range, SPIKE_RANGE.length_to_width, 2.0f, 6.0f);
    set_range(range, SPIKE_RANGE.angle, 0, 90);
    set_chances(range, SPIKE_RANGE.descriptor, {5000, 3000, 2000});
    // These weights stop at 8000 of 10000, so roughly one draw in five hits no option. Options 4
    // to 7 have no weight and can never be picked.
    set_chances(range, SPIKE_RANGE.cross_section, {2000, 2000, 2000, 2000, 0, 0, 0, 0});
    return range;
}

// The first run hits an option for each choice; the second misses the cross-section. A miss must
// leave the field as it was, not write -1 or 0 into it.
TEST(ShapeGenerators, SpikePinnedAndAMissedChoiceKeepsItsValue) {
    RandomStateGuard guard;
    ShapeRangeBlock range = spike_range();
    RecordList<ColourVariation> requests;
    ShapeBlock shape;
    // A value put there beforehand, so that the 2 expected below shows that a hit overwrites the
    // field.
    set_shape_field(shape, SPIKE_SHAPE.cross_section, 7);
    run_from(777, [&] { generate_shape_block(shape, range, SHAPE_SPIKE, {}, requests); });
    // The first draw falls at 0.375 of the range: 0.25 + 0.375 * 0.5 = 0.4375. The length ratio
    // works the same way: 2 + 0.1474 * 4 = 2.5896.
    EXPECT_EQ(get_shape_field(shape, SPIKE_SHAPE.top_width_to_bottom_width), 0.4375f);
    EXPECT_EQ(get_shape_field(shape, SPIKE_SHAPE.curvature), 0.6644999980926514f);
    EXPECT_EQ(get_shape_field(shape, SPIKE_SHAPE.length_to_width), 2.589599847793579f);
    EXPECT_EQ(get_shape_field(shape, SPIKE_SHAPE.angle), 60);
    EXPECT_EQ(get_shape_field(shape, SPIKE_SHAPE.descriptor), 0);
    EXPECT_EQ(get_shape_field(shape, SPIKE_SHAPE.cross_section), 2);

    // Seed 4 draws past the cross-section weights (they sum to 8000).
    ShapeBlock kept;
    // Option 7 has no weight in this range, so finding 7 afterwards can only mean that the field
    // was not written.
    set_shape_field(kept, SPIKE_SHAPE.cross_section, 7);
    run_from(4, [&] { generate_shape_block(kept, range, SHAPE_SPIKE, {}, requests); });
    EXPECT_EQ(get_shape_field(kept, SPIKE_SHAPE.cross_section), 7);
}

// Draws per kind as the draw table fixes them (Complex Shape: its symbol draw included).
struct KindDraws {
    // Signed, so that a row can also hold a code that is no kind at all, such as -1.
    int16_t kind;
    int draws;
};
class ShapeDrawCount : public testing::TestWithParam<KindDraws> {};

// With a range of zeros, the bounds of each pair are equal and each choice misses, yet each of
// these still costs its draw. The count is therefore the same for any seed.
TEST_P(ShapeDrawCount, MakesTheDrawsOfItsTableRow) {
    RandomStateGuard guard;
    const KindDraws& c = GetParam();
    ShapeRangeBlock range;  // all zero: no choice hits, so nothing but the draws differs
    for (int32_t seed : {11, 90001}) {
        ShapeBlock shape;
        RecordList<ColourVariation> requests;
        int32_t end = run_from(seed, [&] { generate_shape_block(shape, range, c.kind, {}, requests); });
        EXPECT_EQ(count_draws(seed, end), c.draws) << shape_kind_name(c.kind);
    }
}

// SHAPE_BEAK, SHAPE_EYE and SHAPE_FLOWER are left out because their draw count depends on the
// range and on what is drawn; they have tests of their own below. The codes -1 and 34 must draw
// nothing. A new kind with a fixed number of draws needs a row here.
INSTANTIATE_TEST_SUITE_P(
    EveryPlainKind, ShapeDrawCount,
    testing::Values(KindDraws{SHAPE_APPENDAGE, 4}, KindDraws{SHAPE_SAC, 4}, KindDraws{SHAPE_DISK, 4},
                    KindDraws{SHAPE_COLUMN, 3}, KindDraws{SHAPE_TUBE, 5}, KindDraws{SHAPE_COMPLEX_SHAPE, 4},
                    KindDraws{SHAPE_NOSE, 6}, KindDraws{SHAPE_EAR, 2}, KindDraws{SHAPE_APERTURE, 5},
                    KindDraws{SHAPE_SPIKE, 6}, KindDraws{SHAPE_SUCKER, 5}, KindDraws{SHAPE_LEAF, 4},
                    KindDraws{SHAPE_BALL, 4}, KindDraws{SHAPE_BRANCH, 8}, KindDraws{SHAPE_CLAW, 6},
                    KindDraws{SHAPE_TOOTH, 6}, KindDraws{SHAPE_TONGUE, 6}, KindDraws{SHAPE_FEATHER, 4},
                    KindDraws{SHAPE_JOINT, 4}, KindDraws{SHAPE_SKULL, 3}, KindDraws{SHAPE_CASING, 3},
                    KindDraws{SHAPE_SHEET, 4}, KindDraws{SHAPE_HEART, 4}, KindDraws{SHAPE_ANTENNA, 4},
                    KindDraws{SHAPE_HOOF, 5}, KindDraws{SHAPE_SHELL, 6}, KindDraws{SHAPE_PLATE, 8},
                    KindDraws{SHAPE_WING, 3}, KindDraws{SHAPE_FIN, 4}, KindDraws{SHAPE_HORN, 8},
                    KindDraws{SHAPE_WEBBING, 3}, KindDraws{-1, 0}, KindDraws{34, 0}),
    [](const testing::TestParamInfo<KindDraws>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs each to
        // be different. A minus sign is therefore spelt out: -1 becomes code_minus_1. The bounds
        // are checked first so that the name table is not indexed with a bad code.
        std::string name = info.param.kind >= 0 && info.param.kind < SHAPE_KIND_COUNT
                               ? SHAPE_KIND_NAMES[static_cast<size_t>(info.param.kind)]
                               : info.param.kind < 0 ? "code_minus_" + std::to_string(-info.param.kind)
                                                      : "code_" + std::to_string(info.param.kind);
        // Kind names can contain spaces, which GoogleTest would reject.
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name;
    });

// Claw and tooth, and likewise skull and casing, must read the same range fields in the same order
// and write the same shape fields. Equal bytes show the first and last of these, and equal end
// states show that the number of draws agrees.
TEST(ShapeGenerators, SharedGeneratorsGiveIdenticalBlocks) {
    RandomStateGuard guard;
    ShapeRangeBlock range;
    // Fills the range with uneven bytes, wrapping at 256 (i = 19 gives 264, stored as 8), so a
    // generator that read a different field would probably give a different block. This must come
    // before the claw settings, which would otherwise be overwritten.
    for (size_t i = 0; i < 40; ++i) range.bytes[i] = static_cast<uint8_t>(17 + 13 * i);
    set_range(range, CLAW_RANGE.length_to_width, 1.5f, 4.0f);
    set_range(range, CLAW_RANGE.curvature, 0.1f, 0.9f);
    set_range(range, CLAW_RANGE.hollow_percentage, 5, 40);
    set_chances(range, CLAW_RANGE.descriptor, {1000, 2000, 3000, 4000});
    set_chances(range, CLAW_RANGE.shape, {4000, 3000, 2000, 1000});
    RecordList<ColourVariation> requests;
    for (auto [a, b] : {std::pair{SHAPE_CLAW, SHAPE_TOOTH}, std::pair{SHAPE_SKULL, SHAPE_CASING}}) {
        ShapeBlock first, second;
        int32_t end_a = run_from(321, [&] { generate_shape_block(first, range, a, {}, requests); });
        int32_t end_b = run_from(321, [&] { generate_shape_block(second, range, b, {}, requests); });
        EXPECT_EQ(first.bytes, second.bytes);
        EXPECT_EQ(end_a, end_b);
    }
}

// The two portions get different settings so that a mix-up shows: the curvature bounds do not
// overlap, and the top descriptor can only be 2 while the bottom one can only be 0. The chances
// are out of 100.
void set_beak_range(ShapeRangeBlock& range, int16_t top, int16_t bottom) {
    set_shape_field(range, BEAK_RANGE.top_portion_chance, top);
    set_range(range, BEAK_RANGE.top_length_to_width, 1.0f, 3.0f);
    set_range(range, BEAK_RANGE.top_curvature, 0.1f, 0.2f);
    set_chances(range, BEAK_RANGE.top_descriptor, {0, 0, 10000, 0});
    set_chances(range, BEAK_RANGE.top_shape, {2500, 2500, 2500, 2500});
    set_shape_field(range, BEAK_RANGE.bottom_portion_chance, bottom);
    set_range(range, BEAK_RANGE.bottom_length_to_width, 0.5f, 1.5f);
    set_range(range, BEAK_RANGE.bottom_curvature, 0.3f, 0.4f);
    set_chances(range, BEAK_RANGE.bottom_descriptor, {10000, 0, 0, 0});
    set_chances(range, BEAK_RANGE.bottom_shape, {0, 5000, 5000, 0});
    set_range(range, BEAK_RANGE.top_length_to_bottom_length, 0.8f, 1.2f);
}

// From seed 4244 the first try gives about 0.840 and 0.526, which miss the chances of 40 and 30.
// The second gives 0.461, another miss, and 0.286, which hits the 30 for the bottom portion.
TEST(ShapeGenerators, BeakTriesUntilAPortionThenEndsWithTheLengthRatio) {
    RandomStateGuard guard;
    ShapeRangeBlock range;
    set_beak_range(range, 40, 30);
    RecordList<ColourVariation> requests;
    ShapeBlock shape;
    // Seed 4244 has neither portion on the first try and only a bottom one on the second.
    int32_t end = run_from(4244, [&] { generate_shape_block(shape, range, SHAPE_BEAK, {}, requests); });
    EXPECT_EQ(get_shape_field(shape, BEAK_SHAPE.has_top_portion), 0);
    EXPECT_EQ(get_shape_field(shape, BEAK_SHAPE.has_bottom_portion), 1);
    EXPECT_EQ(get_shape_field(shape, BEAK_SHAPE.bottom_length_to_width), 1.3375999927520752f);
    EXPECT_EQ(get_shape_field(shape, BEAK_SHAPE.bottom_curvature), 0.3778800070285797f);
    EXPECT_EQ(get_shape_field(shape, BEAK_SHAPE.bottom_descriptor), 0);
    EXPECT_EQ(get_shape_field(shape, BEAK_SHAPE.bottom_shape), 2);
    EXPECT_EQ(get_shape_field(shape, BEAK_SHAPE.top_length_to_bottom_length), 1.1739599704742432f);
    // Two tries of two chance draws make four, the bottom portion's length, curvature, descriptor
    // and shape make four more, and the closing length ratio makes nine.
    EXPECT_EQ(count_draws(4244, end), 9);
}

// With both chances at zero no try can succeed, so only the limit of MAX_BEAK_TRIES ends the loop.
// The shape is then left without portions but still gets its length ratio.
TEST(ShapeGenerators, BeakThatCanHaveNoPortionGivesUp) {
    RandomStateGuard guard;
    ShapeRangeBlock range;
    set_beak_range(range, 0, 0);
    RecordList<ColourVariation> requests;
    ShapeBlock shape;
    int32_t end = run_from(5, [&] { generate_shape_block(shape, range, SHAPE_BEAK, {}, requests); });
    EXPECT_EQ(get_shape_field(shape, BEAK_SHAPE.has_top_portion), 0);
    EXPECT_EQ(get_shape_field(shape, BEAK_SHAPE.has_bottom_portion), 0);
    // Each failed try costs two chance draws, and the ratio costs the last one.
    EXPECT_EQ(count_draws(5, end), 2 * MAX_BEAK_TRIES + 1);
    float ratio = get_shape_field(shape, BEAK_SHAPE.top_length_to_bottom_length);
    // Only the bounds are checked, because the exact ratio depends on how many tries came before
    // it.
    EXPECT_GE(ratio, 0.8f);
    EXPECT_LE(ratio, 1.2f);
}

// The symbol comes from one of three sources: -1 when none are loaded, an index below the loaded
// count, or the range's own weighted list when it has one.
TEST(ShapeGenerators, ComplexShapeSymbol) {
    RandomStateGuard guard;
    ShapeRangeBlock range;
    RecordList<ColourVariation> requests;
    {
        LoadedSymbols none(0);
        ShapeBlock shape;
        int32_t end = run_from(8, [&] { generate_shape_block(shape, range, SHAPE_COMPLEX_SHAPE, {}, requests); });
        EXPECT_EQ(get_shape_field(shape, COMPLEX_SHAPE.symbol), -1);
        // The symbol draw is spent even with nothing to choose from, so the number of loaded
        // symbols does not change the draw count.
        EXPECT_EQ(count_draws(8, end), 4);
    }
    {
        LoadedSymbols five(5);
        ShapeBlock shape;
        run_from(8, [&] { generate_shape_block(shape, range, SHAPE_COMPLEX_SHAPE, {}, requests); });
        int16_t symbol = get_shape_field(shape, COMPLEX_SHAPE.symbol);
        EXPECT_GE(symbol, 0);
        EXPECT_LT(symbol, 5);
        // A weighted list picks from its own symbols, whatever is loaded.
        range.complex_shapes = {4, 9};
        // The first symbol has no weight, so 9 must come out although only five symbols are
        // loaded. These weights add up to 5 and need not reach 10000.
        range.complex_shape_chances = {0, 5};
        ShapeBlock listed;
        run_from(8, [&] { generate_shape_block(listed, range, SHAPE_COMPLEX_SHAPE, {}, requests); });
        EXPECT_EQ(get_shape_field(listed, COMPLEX_SHAPE.symbol), 9);
    }
}

// Builds an eye whose iris and pupil are certain, as a chance of 100 always hits. The iris
// variability of 0 gives a finished pattern at once, while a nonzero pupil_variability leaves a
// request in the list instead.
ShapeRangeBlock eye_range(int16_t pupil_variability) {
    ShapeRangeBlock range;
    set_shape_field(range, EYE_RANGE.iris_chance, 100);
    set_shape_field(range, EYE_RANGE.pupil_chance, 100);
    copy_pattern_spec(range.iris_colours, three_colour_spec(0));
    copy_pattern_spec(range.pupil_colours, three_colour_spec(pupil_variability));
    range.pupil_shapes = {4, 9};
    range.pupil_shape_chances = {1, 3};
    set_range(range, EYE_RANGE.protrusion, 2, 5);
    set_range(range, EYE_RANGE.number_of_facets, 1, 1);
    set_chances(range, EYE_RANGE.descriptor, {0, 10000, 0});
    set_chances(range, EYE_RANGE.eye_shape, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10000});
    return range;
}

TEST(ShapeGenerators, EyePinnedWithAnIrisPatternAndAPupilRequest) {
    RandomStateGuard guard;
    ShapeRangeBlock range = eye_range(3);
    RecordList<ColourVariation> requests;
    ShapeBlock shape;
    PatternRequestKey key;
    key.part = 4;
    int32_t end = run_from(555, [&] { generate_shape_block(shape, range, SHAPE_EYE, key, requests); });
    // The end state is pinned instead of a draw count, so one draw more or less anywhere in the
    // eye, its iris pattern included, fails here.
    EXPECT_EQ(end, 1209954286);
    EXPECT_EQ(get_shape_field(shape, EYE_SHAPE.has_iris), 1);
    ASSERT_TRUE(shape.iris_pattern);
    EXPECT_EQ(shape.iris_pattern->kind, PATTERN_SPOTS);
    ASSERT_EQ(shape.iris_pattern->entries.size(), 2u);
    EXPECT_TRUE(colour_entries_equal(shape.iris_pattern->entries[0], ColourEntry{8, 43, 72, 117}));
    EXPECT_TRUE(colour_entries_equal(shape.iris_pattern->entries[1], ColourEntry{3, 11, 51, 0}));
    EXPECT_EQ(shape.iris_pattern->clarity, 67);
    // The variation fields hold an index into requests. The iris pattern is already complete, so
    // it has none and keeps -1; the pupil's 0 below points at the first request.
    EXPECT_EQ(get_shape_field(shape, EYE_SHAPE.iris_pattern_variation), -1);

    EXPECT_EQ(get_shape_field(shape, EYE_SHAPE.has_pupil), 1);
    ASSERT_TRUE(shape.pupil_pattern);
    EXPECT_TRUE(shape.pupil_pattern->entries.empty());  // left for the colour pass
    EXPECT_EQ(get_shape_field(shape, EYE_SHAPE.pupil_pattern_variation), 0);
    ASSERT_EQ(requests.size(), 1u);
    const ColourVariation& pupil = *requests[0];
    // The key stored in the request must give back both the slot and the part number set above.
    EXPECT_EQ(read_pattern_request_key(pupil.source_key).slot, SLOT_PUPIL);
    EXPECT_EQ(read_pattern_request_key(pupil.source_key).part, 4);
    EXPECT_EQ(pupil.pattern_weights[PATTERN_SPOTS], 3);
    ASSERT_EQ(pupil.colours.size(), 1u);
    EXPECT_EQ(pupil.colours[0]->colour, 8);
    EXPECT_EQ(pupil.colours[0]->chance, 4);
    EXPECT_EQ(pupil.colours[0]->shininess.low, 42);
    EXPECT_EQ(pupil.colours[0]->shininess.high, 43);
    EXPECT_EQ(pupil.colours[0]->lightness.low, 76);
    EXPECT_EQ(pupil.colours[0]->lightness.high, 80);
    EXPECT_EQ(pupil.colours[0]->transparency.low, 106);
    EXPECT_EQ(pupil.colours[0]->transparency.high, 112);
    EXPECT_EQ(pupil.pattern_detail.low, 31);
    EXPECT_EQ(pupil.pattern_detail.high, 59);

    // The field takes the listed pupil shape itself, 4 or 9, not its position in the list.
    EXPECT_EQ(get_shape_field(shape, EYE_SHAPE.pupil_shape), 9);
    EXPECT_EQ(get_shape_field(shape, EYE_SHAPE.protrusion), 4);
    EXPECT_EQ(get_shape_field(shape, EYE_SHAPE.number_of_facets), 1);
    EXPECT_EQ(get_shape_field(shape, EYE_SHAPE.descriptor), 1);
    EXPECT_EQ(get_shape_field(shape, EYE_SHAPE.eye_shape), 10);
}

// The three runs share one requests list, so their order matters: the first adds a request, the
// second finds it and the third adds another.
TEST(ShapeGenerators, EyesOfTheSameOwnerShareARequestAndTheirDraws) {
    RandomStateGuard guard;
    ShapeRangeBlock range = eye_range(3);
    RecordList<ColourVariation> requests;
    ShapeBlock first, second, other;
    PatternRequestKey part_eye;  // growth definition -1, seed 0: an eye that is a body part
    int32_t end_first = run_from(70, [&] { generate_shape_block(first, range, SHAPE_EYE, part_eye, requests); });
    // The request made by the first eye is shared; its sampling drew nothing from the running
    // state, so the second eye ends where the first did.
    part_eye.part = 9;
    // Only the part number has changed, and for an eye that is a body part this does not call for
    // a new request.
    int32_t end_second = run_from(70, [&] { generate_shape_block(second, range, SHAPE_EYE, part_eye, requests); });
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(end_first, end_second);
    EXPECT_EQ(get_shape_field(second, EYE_SHAPE.pupil_pattern_variation), 0);

    PatternRequestKey growth_eye;
    // A different growth definition and seed count as another owner, so this eye gets its own
    // request at index 1.
    growth_eye.growth_definition = 2;
    growth_eye.growth_seed = 5150;
    run_from(70, [&] { generate_shape_block(other, range, SHAPE_EYE, growth_eye, requests); });
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(get_shape_field(other, EYE_SHAPE.pupil_pattern_variation), 1);
}

TEST(ShapeGenerators, EyeWithoutIrisOrPupilHasNoPatterns) {
    RandomStateGuard guard;
    // The colour specs stay filled in, so the missing patterns and requests below are due to the
    // two zero chances alone.
    ShapeRangeBlock range = eye_range(3);
    set_shape_field(range, EYE_RANGE.iris_chance, 0);
    set_shape_field(range, EYE_RANGE.pupil_chance, 0);
    RecordList<ColourVariation> requests;
    ShapeBlock shape;
    int32_t end = run_from(70, [&] { generate_shape_block(shape, range, SHAPE_EYE, {}, requests); });
    EXPECT_FALSE(shape.iris_pattern);
    EXPECT_FALSE(shape.pupil_pattern);
    EXPECT_EQ(get_shape_field(shape, EYE_SHAPE.iris_pattern_variation), -1);
    EXPECT_EQ(get_shape_field(shape, EYE_SHAPE.pupil_pattern_variation), -1);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(count_draws(70, end), 6);  // two chances, two counts, two choices
}

// Equal bounds fix the three counts, though each still costs a draw. Stamens have a variability of
// 2 and so leave a request; pistils have 0 and get a finished pattern. Neither happens when the
// count is zero.
ShapeRangeBlock flower_range(int16_t stamens, int16_t pistils) {
    ShapeRangeBlock range;
    set_range(range, FLOWER_RANGE.number_of_petals, 4, 4);
    set_range(range, FLOWER_RANGE.number_of_stamens, stamens, stamens);
    set_range(range, FLOWER_RANGE.number_of_pistils, pistils, pistils);
    set_range(range, FLOWER_RANGE.petal_length_to_width, 1.0f, 2.0f);
    set_range(range, FLOWER_RANGE.petal_curvature, 10.0f, 30.0f);
    set_range(range, FLOWER_RANGE.relative_petal_size, 5, 9);
    copy_pattern_spec(range.stamen_colours, three_colour_spec(2));
    copy_pattern_spec(range.pistil_colours, three_colour_spec(0));
    return range;
}

TEST(ShapeGenerators, FlowerPetalsShareOneDrawAndNoStamensOrPistilsDrawNothingMore) {
    RandomStateGuard guard;
    ShapeRangeBlock range = flower_range(0, 0);
    RecordList<ColourVariation> requests;
    ShapeBlock shape;
    int32_t end = run_from(606, [&] { generate_shape_block(shape, range, SHAPE_FLOWER, {}, requests); });
    // Three counts, the shared petal draw, the petal size and two petal choices.
    EXPECT_EQ(count_draws(606, end), 7);
    EXPECT_FALSE(shape.stamen_pattern);
    EXPECT_FALSE(shape.pistil_pattern);
    EXPECT_EQ(get_shape_field(shape, FLOWER_SHAPE.stamen_pattern_variation), -1);
    EXPECT_EQ(get_shape_field(shape, FLOWER_SHAPE.pistil_pattern_variation), -1);
    EXPECT_TRUE(requests.empty());
    // Both petal values sit at the same fraction of their bounds.
    float length = get_shape_field(shape, FLOWER_SHAPE.petal_length_to_width);
    float curvature = get_shape_field(shape, FLOWER_SHAPE.petal_curvature);
    // One draw sets both values: a fraction of 0.3, for example, would give a length ratio of 1.3
    // and a curvature of 16. The tolerance absorbs float rounding.
    EXPECT_NEAR((length - 1.0f) / 1.0f, (curvature - 10.0f) / 20.0f, 1e-4);
}

// Unlike the pupil request of an eye, sampling for a stamen request uses up running draws. A
// flower that makes the request therefore ends in a different state from one that finds it already
// there.
TEST(ShapeGenerators, FlowerStamenRequestDrawsFromTheRunningState) {
    RandomStateGuard guard;
    ShapeRangeBlock range = flower_range(2, 1);
    RecordList<ColourVariation> requests;
    ShapeBlock first, second;
    int32_t end_first = run_from(606, [&] { generate_shape_block(first, range, SHAPE_FLOWER, {}, requests); });
    // There is one request and not two, because the pistils get their pattern directly.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(read_pattern_request_key(requests[0]->source_key).slot, SLOT_STAMEN);
    ASSERT_TRUE(first.pistil_pattern);
    EXPECT_FALSE(first.pistil_pattern->entries.empty());
    // The second flower finds the request and so skips its sampling draws.
    int32_t end_second = run_from(606, [&] { generate_shape_block(second, range, SHAPE_FLOWER, {}, requests); });
    EXPECT_EQ(requests.size(), 1u);
    // Two samples make at least five draws each.
    EXPECT_GE(count_draws(606, end_first), count_draws(606, end_second) + 10);
}

// Covers each kind code, including the three that are not in the draw table. The second block is
// made with the requests of the first already in the list, and only the bytes of the two blocks
// are compared, not their patterns.
TEST(ShapeGenerators, SameSeedGivesTheSameBlock) {
    RandomStateGuard guard;
    for (int16_t kind = 0; kind < SHAPE_KIND_COUNT; ++kind) {
        ShapeRangeBlock range;
        // The bytes wrap at 256 and shift with the kind, so each kind meets arbitrary bounds and
        // weights and not just well-formed ones.
        for (size_t i = 0; i < 80; ++i) range.bytes[i] = static_cast<uint8_t>(31 * i + kind);
        RecordList<ColourVariation> requests;
        ShapeBlock a, b;
        run_from(2718, [&] { generate_shape_block(a, range, kind, {}, requests); });
        run_from(2718, [&] { generate_shape_block(b, range, kind, {}, requests); });
        EXPECT_EQ(a.bytes, b.bytes) << shape_kind_name(kind);
    }
}

}  // namespace
