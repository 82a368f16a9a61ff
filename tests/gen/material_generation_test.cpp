// Generated materials and colour patterns: request keys and their sharing, patterns chosen
// straight from a spec or sampled into a request and chosen later, species materials state by
// state, tissue materials from choices, and the colour pass. Pinned values for fixed seeds were
// worked out from the draw rules independently of this code.
#include <gtest/gtest.h>

#include "gen/component_generation_fixture.h"
#include "gen/material_generation.h"

namespace {

// Checks how materials and their colours are generated, by running one step at a time from a fixed
// random state and comparing both the results and how far the generator moved. A spec without
// variability gives its pattern at once. One with variability is sampled into a request in a
// shared list, which materials refer to by index and the colour pass later turns into patterns.
// The tests follow that path, from request keys through patterns, species materials and tissue
// materials to the pass over a whole body. Tests that draw go through the global random_state and
// hold a RandomStateGuard.
int32_t run_from(int32_t seed, const auto& body) {
    random_state = seed;
    body();
    return random_state;
}

void expect_entries(const ColourPattern& pattern, std::initializer_list<ColourEntry> expected) {
    // A failed ASSERT leaves only this helper, not the calling test, but that is enough to keep
    // the loop from indexing past the entries. The count is checked as well because the pattern
    // stores it apart from the list.
    ASSERT_EQ(pattern.entries.size(), expected.size());
    EXPECT_EQ(pattern.count, static_cast<int16_t>(expected.size()));
    size_t i = 0;
    for (const ColourEntry& e : expected) {
        const ColourEntry& got = pattern.entries[i++];
        EXPECT_EQ(got.colour, e.colour) << "entry " << i - 1;
        EXPECT_EQ(got.shine, e.shine) << "entry " << i - 1;
        EXPECT_EQ(got.lightness, e.lightness) << "entry " << i - 1;
        EXPECT_EQ(got.transparency, e.transparency) << "entry " << i - 1;
    }
}

// Part and adjunct are the same in each key made here, so none of the sameness cases below depends
// on them.
PatternRequestKey key_of(uint8_t slot, uint8_t state, int16_t spec, uint8_t own, int16_t growth_definition,
                         int32_t seed, int32_t generator) {
    PatternRequestKey k;
    k.slot = slot;
    k.state = state;
    k.material_spec = spec;
    k.own_state = own;
    k.growth_definition = growth_definition;
    k.part = 21;
    k.adjunct = 22;
    k.growth_seed = seed;
    k.generator_state = generator;
    return k;
}

// The values are negative or need more than one byte, such as -300, 4097 and 0x7EDCBA98, so that a
// lost sign, a cut-off half or swapped bytes would show after the round trip.
TEST(PatternRequestKeys, StoredInTheVariationKeyAndBack) {
    PatternRequestKey k = key_of(SLOT_STAMEN, 7, -300, 1, 4097, -123456789, 0x7EDCBA98);
    k.part = -2;
    k.adjunct = 31000;
    uint8_t bytes[VARIATION_KEY_BYTES];
    write_pattern_request_key(k, bytes);
    // The buffer is not initialised, so the slot in byte 0 and the zero in byte 5 must both have
    // been written by the call.
    EXPECT_EQ(bytes[0], SLOT_STAMEN);
    EXPECT_EQ(bytes[5], 0);
    PatternRequestKey back = read_pattern_request_key(bytes);
    EXPECT_EQ(back.slot, k.slot);
    EXPECT_EQ(back.state, k.state);
    EXPECT_EQ(back.material_spec, k.material_spec);
    EXPECT_EQ(back.own_state, k.own_state);
    EXPECT_EQ(back.growth_definition, k.growth_definition);
    EXPECT_EQ(back.part, k.part);
    EXPECT_EQ(back.adjunct, k.adjunct);
    EXPECT_EQ(back.growth_seed, k.growth_seed);
    EXPECT_EQ(back.generator_state, k.generator_state);
}

struct SameCase {
    const char* what;
    PatternRequestKey held;
    PatternRequestKey asked;
    bool same;
};

// Slot and own flag must match; what else counts depends on them. An iris compares growth
// definition and seed, an own state compares spec and state, and an override compares seed and
// generator state. In the "override: seed and generator" case state, spec and growth definition
// all differ, yet 60 and 70 match, so the requests are the same.
TEST(PatternRequestKeys, WhatMakesTwoRequestsTheSame) {
    const SameCase cases[] = {
        {"iris: growth and seed", key_of(SLOT_IRIS, 1, 2, 0, 5, 60, 70), key_of(SLOT_IRIS, 3, 4, 1, 5, 60, 80), true},
        {"iris: other seed", key_of(SLOT_IRIS, 1, 2, 0, 5, 60, 70), key_of(SLOT_IRIS, 1, 2, 0, 5, 61, 70), false},
        {"iris: other growth", key_of(SLOT_IRIS, 1, 2, 0, 5, 60, 70), key_of(SLOT_IRIS, 1, 2, 0, 6, 60, 70), false},
        {"slots differ", key_of(SLOT_IRIS, 1, 2, 0, 5, 60, 70), key_of(SLOT_PUPIL, 1, 2, 0, 5, 60, 70), false},
        {"own state: spec and state", key_of(4, 1, 2, 1, 5, 60, 70), key_of(4, 1, 2, 1, 9, 61, 71), true},
        {"own state: other state", key_of(4, 1, 2, 1, 5, 60, 70), key_of(4, 2, 2, 1, 5, 60, 70), false},
        {"own state: other spec", key_of(4, 1, 2, 1, 5, 60, 70), key_of(4, 1, 3, 1, 5, 60, 70), false},
        {"override: seed and generator", key_of(4, 1, 2, 0, 5, 60, 70), key_of(4, 3, 4, 0, 9, 60, 70), true},
        {"override: other generator", key_of(4, 1, 2, 0, 5, 60, 70), key_of(4, 1, 2, 0, 5, 60, 71), false},
        {"own flags differ", key_of(4, 1, 2, 0, 5, 60, 70), key_of(4, 1, 2, 1, 5, 60, 70), false},
    };
    for (const SameCase& c : cases) {
        ColourVariation request;
        // The held key goes through its byte form, because that is all a stored request keeps of
        // it.
        write_pattern_request_key(c.held, request.source_key);
        EXPECT_EQ(same_pattern_request(request, c.asked), c.same) << c.what;
    }
}

TEST(ColourPatterns, ChosenStraightFromASpec) {
    RandomStateGuard guard;
    // The argument is the variability. With 0 there is nothing to sample, so the pattern is chosen
    // on the spot.
    PatternTemplate spec = three_colour_spec(0);
    struct Pinned {
        int32_t seed;
        int16_t kind;
        // An entry reads colour, shine, lightness, transparency, so {3, 13, 53, 5} is colour 3
        // with shine 13, lightness 53 and transparency 5.
        ColourEntry first, second;
        int16_t clarity;
        int32_t notability;
    };
    // Seed 2024's first colour is the last one: its "rarity" is its chance less the chance before
    // it, so the notability is (1000 - (200 - 600)) / 10.
    for (const Pinned& p : {Pinned{99, PATTERN_STRIPED, {3, 13, 53, 5}, {11, 0, 8, 200}, 28, 80},
                            Pinned{2024, PATTERN_SPOTS, {11, 0, 7, 213}, {8, 41, 90, 117}, 77, 140}}) {
        ColourPattern pattern;
        int32_t notability = 0;
        int32_t end = run_from(p.seed, [&] { choose_material_colour_pattern(pattern, spec, &notability); });
        EXPECT_EQ(pattern.kind, p.kind);
        expect_entries(pattern, {p.first, p.second});
        EXPECT_EQ(pattern.clarity, p.clarity);
        EXPECT_EQ(notability, p.notability);
        // Two entries take twelve draws here, against six for the single-entry pattern in the
        // symbol test below.
        EXPECT_EQ(count_draws(p.seed, end), 12);
    }
    // A larger notability already held stays.
    ColourPattern pattern;
    // Seed 99 gives 80 when it starts from 0, so the 500 must survive: the call only ever raises
    // the value.
    int32_t notability = 500;
    run_from(99, [&] { choose_material_colour_pattern(pattern, spec, &notability); });
    EXPECT_EQ(notability, 500);
}

TEST(ColourPatterns, VariabilityMakesARequestOfThatManySamples) {
    RandomStateGuard guard;
    PatternTemplate spec = three_colour_spec(5);
    ColourPattern pattern;
    // A spec that varies is left for a request: the pattern stays empty and the state does not
    // move, so a caller must call make_pattern_request as well to get any colours.
    int32_t end = run_from(31337, [&] { choose_material_colour_pattern(pattern, spec, nullptr); });
    EXPECT_TRUE(pattern.entries.empty());
    EXPECT_EQ(end, 31337);

    RecordList<ColourVariation> requests;
    PatternRequestKey key = key_of(SLOT_MATERIAL_STATE, 2, 1, 0, -1, 0, 44);
    int32_t notability = 0;
    end = run_from(31337, [&] { make_pattern_request(spec, key, requests, &notability); });
    ASSERT_EQ(requests.size(), 1u);
    const ColourVariation& r = *requests[0];
    EXPECT_TRUE(same_pattern_request(r, key));
    EXPECT_EQ(r.pattern_detail.low, 34);
    EXPECT_EQ(r.pattern_detail.high, 80);
    EXPECT_EQ(r.roughness.low, 1);
    EXPECT_EQ(r.roughness.high, 3);
    EXPECT_EQ(r.moistness.low, 4);
    EXPECT_EQ(r.moistness.high, 6);
    // The tallies count the samples by kind, and 1 + 4 = 5 matches the spec's variability.
    const int16_t tallies[PATTERN_WEIGHT_COUNT] = {0, 1, 0, 0, 0, 4, 0, 0};
    for (int k = 0; k < PATTERN_WEIGHT_COUNT; ++k) EXPECT_EQ(r.pattern_weights[k], tallies[k]) << "kind " << k;
    // The spec also offers colour 3, as seed 99 showed above, but these five samples left it out
    // of the request.
    ASSERT_EQ(r.colours.size(), 2u);
    EXPECT_EQ(r.colours[0]->colour, 8);
    EXPECT_EQ(r.colours[0]->chance, 5);
    EXPECT_EQ(r.colours[0]->shininess.low, 44);
    EXPECT_EQ(r.colours[0]->shininess.high, 45);
    EXPECT_EQ(r.colours[0]->lightness.low, 70);
    EXPECT_EQ(r.colours[0]->lightness.high, 73);
    EXPECT_EQ(r.colours[0]->transparency.low, 109);
    EXPECT_EQ(r.colours[0]->transparency.high, 117);
    EXPECT_EQ(r.colours[1]->colour, 11);
    EXPECT_EQ(r.colours[1]->chance, 2);
    EXPECT_EQ(r.colours[1]->lightness.low, 9);
    EXPECT_EQ(r.colours[1]->transparency.low, 221);
    EXPECT_EQ(r.colours[1]->transparency.high, 235);
    EXPECT_EQ(notability, 60);
    EXPECT_EQ(count_draws(31337, end), 37);

    // From generator state 0, as the colour pass chooses.
    ColourPattern chosen;
    end = run_from(0, [&] { choose_colour_pattern(chosen, r); });
    EXPECT_EQ(chosen.kind, PATTERN_STRIPED);
    // The values lie within the sampled ranges: for colour 11 a transparency of 231 in 221 to 235,
    // for colour 8 a lightness of 71 in 70 to 73, and a clarity of 51 in 34 to 80. The kind is
    // striped although it has only one of the five tallies, since the tallies act as weights.
    expect_entries(chosen, {{11, 0, 9, 231}, {8, 45, 71, 111}});
    EXPECT_EQ(chosen.clarity, 51);
    EXPECT_EQ(count_draws(0, end), 12);

    // No variability: no request.
    PatternTemplate fixed = three_colour_spec(0);
    make_pattern_request(fixed, key, requests, nullptr);
    EXPECT_EQ(requests.size(), 1u);
}

TEST(ColourPatterns, SymbolPatternsNeedSymbolTemplates) {
    RandomStateGuard guard;
    PatternTemplate spec = three_colour_spec(0);
    // Only the symbol kind has a chance, so it is picked whatever the draw, and the outcome
    // depends only on whether symbol templates are loaded.
    spec.pattern_chances = {0, 0, 0, 0, 0, 0, 0, 10000};
    ColourVariation request;
    request.pattern_weights[PATTERN_SYMBOL] = 3;
    request.pattern_detail = {4, 4};
    {
        // Each LoadedSymbols lives in a block of its own, so this one is gone before the one with
        // three symbols is made.
        LoadedSymbols none(0);
        ColourPattern a, b;
        int32_t end_a = run_from(13, [&] { choose_material_colour_pattern(a, spec, nullptr); });
        // Without templates the symbol kind falls back to a plain pattern of one entry, as there
        // would be no symbol to refer to. The choice from a request must fall back in the same
        // way.
        EXPECT_EQ(a.kind, PATTERN_MONOTONE);
        EXPECT_EQ(a.count, 1);
        // kind, one entry's colour and three values, detail
        EXPECT_EQ(count_draws(13, end_a), 6);
        run_from(13, [&] { choose_colour_pattern(b, request); });
        EXPECT_EQ(b.kind, PATTERN_MONOTONE);
    }
    {
        LoadedSymbols three(3);
        ColourPattern a, b;
        run_from(13, [&] { choose_material_colour_pattern(a, spec, nullptr); });
        EXPECT_EQ(a.kind, PATTERN_SYMBOL);
        // The symbol is an index into the loaded templates, so with three of them it must be 0, 1
        // or 2.
        EXPECT_GE(a.symbol, 0);
        EXPECT_LT(a.symbol, 3);
        EXPECT_GE(a.count, 2);
        run_from(13, [&] { choose_colour_pattern(b, request); });
        EXPECT_EQ(b.kind, PATTERN_SYMBOL);
        EXPECT_LT(b.symbol, 3);
    }
}

TEST(ColourPatterns, NoColoursGiveZeroEntries) {
    RandomStateGuard guard;
    PatternTemplate spec = three_colour_spec(0);
    spec.colours.reset();
    spec.pattern_chances = {0, 10000, 0, 0, 0, 0, 0, 0};
    ColourPattern pattern;
    run_from(77, [&] { choose_material_colour_pattern(pattern, spec, nullptr); });
    EXPECT_EQ(pattern.kind, PATTERN_STRIPED);
    // The kind and its number of entries do not depend on the colours. A striped pattern still
    // gets at least two entries, but they are all zero.
    ASSERT_GE(pattern.entries.size(), 2u);
    for (const ColourEntry& e : pattern.entries) EXPECT_TRUE(colour_entries_equal(e, ColourEntry{}));
    EXPECT_EQ(pattern.count, static_cast<int16_t>(pattern.entries.size()));

    ColourVariation request;  // no tallies at all
    request.pattern_detail = {9, 9};
    ColourPattern chosen;
    // With no kind tallied and no colour listed the result is still usable: one zero entry, and a
    // clarity of 9 because the detail range runs from 9 to 9.
    run_from(77, [&] { choose_colour_pattern(chosen, request); });
    expect_entries(chosen, {{0, 0, 0, 0}});
    EXPECT_EQ(chosen.clarity, 9);
}

// ---- Species materials ----------------------------------------------------------------------

void put_range(MaterialStateTemplate& t, size_t offset, int16_t low, int16_t high) {
    // The high value sits two bytes after the low one, so a range fills four bytes and the next
    // can start at offset + 4.
    set_state_block_int16(t, offset, low);
    set_state_block_int16(t, offset + 2, high);
}
void put_weights(MaterialStateTemplate& t, size_t offset, double first, double second) {
    // Two doubles fill sixteen bytes. In the solid state the pair at 56 therefore ends just before
    // the cleavage chances at 72.
    set_state_block_double(t, offset, first);
    set_state_block_double(t, offset + 8, second);
}

std::unique_ptr<MaterialStateTemplate> solid_state() {
    auto t = std::make_unique<MaterialStateTemplate>();
    t->name = "bone";
    t->type = STATE_SOLID;
    // Each row is offset, low, high. The bands are mostly apart, so a property read from the wrong
    // offset gives a value that does not fit. The heat capacity of 628 expected below, for
    // instance, fits only the 600 to 660 at offset 20.
    const int16_t ranges[][3] = {{0, 100, 110},    {4, 200, 220},    {8, 300, 330},    {12, 400, 440},
                                 {16, 500, 550},   {20, 600, 660},   {24, 700, 770},   {28, 800, 880},
                                 {32, 900, 990},   {36, 1000, 1100}, {40, 1100, 1210}, {44, 1200, 1320},
                                 {48, 1300, 1430}, {122, 5, 9},      {126, 3, 6},      {130, 40, 60},
                                 {134, 1, 2},      {138, 3, 5},      {142, 6, 9},      {146, 10, 14},
                                 {150, 15, 20}};
    for (const auto& r : ranges) put_range(*t, static_cast<size_t>(r[0]), r[1], r[2]);
    put_weights(*t, 56, 2.0, 3.0);
    // Only the second and fourth cleavage have a chance, weighted 300 to 700, so no other one can
    // be drawn.
    const int16_t cleavage[] = {0, 300, 0, 700, 0};
    for (size_t i = 0; i < 5; ++i) set_state_block_int16(*t, 72 + 2 * i, cleavage[i]);
    // The habits are not stored as pairs: ten lows start at 82 and ten highs at 102. Habit 0 runs
    // from 10 to 20 and habit 9 from 19 to 47, and the highs end where the next range starts, at
    // 122.
    for (size_t i = 0; i < 10; ++i) {
        set_state_block_int16(*t, 82 + 2 * i, static_cast<int16_t>(10 + i));
        set_state_block_int16(*t, 102 + 2 * i, static_cast<int16_t>(20 + 3 * i));
    }
    // This is the chance in 10000 that the tastes are ignored, so a quarter of the draws would
    // ignore them.
    set_state_block_int16(*t, 154, 2500);
    return t;
}

std::unique_ptr<MaterialStateTemplate> liquid_state() {
    auto t = std::make_unique<MaterialStateTemplate>();
    t->type = STATE_LIQUID;
    const int16_t ranges[][3] = {{0, 1, 9},   {4, 21, 25},  {8, 31, 35},  {12, 41, 48}, {16, 51, 59}, {40, 61, 66},
                                 {44, 1, 3}, {48, 4, 6}, {52, 7, 9}, {56, 10, 12}, {60, 13, 15}};
    for (const auto& r : ranges) put_range(*t, static_cast<size_t>(r[0]), r[1], r[2]);
    put_weights(*t, 24, 0.9, 1.1);
    // The variability of 2 makes the liquid ask for a request, so that one state of the spec takes
    // the deferred path.
    copy_pattern_spec(t->pattern, three_colour_spec(2));
    return t;
}

std::unique_ptr<MaterialStateTemplate> gas_state() {
    auto t = std::make_unique<MaterialStateTemplate>();
    t->type = STATE_GAS;
    put_range(*t, 0, 2, 4);
    put_range(*t, 4, 5, 8);
    put_weights(*t, 8, 0.5, 0.7);
    put_range(*t, 24, 9, 12);
    return t;
}

std::unique_ptr<MaterialStateTemplate> energy_state() {
    auto t = std::make_unique<MaterialStateTemplate>();
    t->type = STATE_ENERGY;
    put_weights(*t, 0, 1.5, 2.5);
    put_range(*t, 16, 70, 75);
    set_state_block_int16(*t, 40, 10000);  // always ignores the four tastes
    // This band and the next do not overlap, so predictability and crackliness cannot be swapped
    // unnoticed.
    put_range(*t, 42, 11, 19);
    put_range(*t, 46, 21, 29);
    set_state_block_int16(*t, 58, 5000);
    return t;
}

std::unique_ptr<MaterialSpecTemplate> four_state_spec() {
    auto spec = std::make_unique<MaterialSpecTemplate>();
    spec->name = "ichor";
    spec->states.push_back(solid_state());
    spec->states.push_back(liquid_state());
    spec->states.push_back(gas_state());
    spec->states.push_back(energy_state());
    auto melt = std::make_unique<StateChangeTemplate>();
    melt->type = CHANGE_TEMPERATURE;
    melt->point_min = 273;
    melt->point_max = 283;
    // The changes refer to states by their position in the list above: 0 is the solid and 1 the
    // liquid.
    melt->low_state = 0;
    melt->high_state = 1;
    auto burn = std::make_unique<StateChangeTemplate>();
    burn->type = CHANGE_DAMAGE_ABOVE_TEMP;
    burn->point_min = 500;
    burn->point_max = 500;
    // The spec has only four states, so 7 and 60 point at none of them. They show that state
    // numbers are carried over as they stand, without being checked or clamped.
    burn->low_state = 7;
    burn->high_state = 60;
    spec->changes.push_back(std::move(melt));
    spec->changes.push_back(std::move(burn));
    spec->classes = {4, 9};
    // The degrees need a sign and more than sixteen bits, so they would be damaged if stored like
    // the classes.
    spec->degrees = {-70, 2000000};
    return spec;
}

TEST(SpeciesMaterials, EveryStateDrawnInItsOrder) {
    RandomStateGuard guard;
    Motif motif;
    motif.material_specs.push_back(four_state_spec());
    BodyDefinition body;
    int32_t end = run_from(8080, [&] { make_species_materials(body, motif); });
    // A step does not depend on the bound drawn, so the end state pins the number of draws but not
    // their order. The order shows in the single values below.
    EXPECT_EQ(end, 1011549410);
    EXPECT_EQ(count_draws(8080, end), 78);  // the liquid's request sampling is part of the run

    ASSERT_EQ(body.material_specs.size(), 1u);
    const MaterialSpec& m = *body.material_specs[0];
    EXPECT_EQ(m.material.name, "ichor");
    ASSERT_EQ(m.material.states.size(), 4u);
    const MaterialState& solid = *m.material.states[0];
    EXPECT_EQ(solid.name, "bone");
    EXPECT_EQ(solid.kind, STATE_SOLID);
    const SolidProperties& s = solid.solid;
    EXPECT_EQ(s.heat_capacity, 628);
    EXPECT_EQ(s.magnetic_attraction, 1355);
    EXPECT_EQ(s.elasticity, 1110);
    EXPECT_EQ(s.sectility, 1068);
    EXPECT_EQ(s.ductility, 900);
    EXPECT_EQ(s.malleability, 814);
    EXPECT_EQ(s.fissility, 741);
    EXPECT_EQ(s.conductivity, 548);
    EXPECT_EQ(s.rigidity, 401);
    EXPECT_EQ(s.maximum_edge, 321);
    EXPECT_EQ(s.durability, 102);
    EXPECT_EQ(s.hardness, 220);
    EXPECT_EQ(s.compressibility, 1317);
    EXPECT_EQ(s.cleavage, CLEAVAGE_CONCHOID);
    // Each habit must lie in its own range: 18 is in 10 to 20 for the first, 37 in 19 to 47 for
    // the last.
    const int16_t habits[] = {18, 14, 25, 16, 30, 16, 34, 23, 43, 37};
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(s.occurs_as[i], habits[i]) << "habit " << i;
    EXPECT_EQ(s.asterism_chance, 6);
    EXPECT_EQ(s.number_of_rays, 6);
    EXPECT_DOUBLE_EQ(s.density, 2.271500018403458);
    // The chance of 2500 came up here, so the flag is set and the strength stays 0, because no
    // taste values are drawn after it.
    EXPECT_EQ(s.taste.flags & TASTE_IGNORE_STANDARD_FOUR, TASTE_IGNORE_STANDARD_FOUR);
    EXPECT_EQ(s.taste.strength, 0);
    EXPECT_EQ(s.smell_strength, 56);
    expect_entries(solid.colour, {{0, 0, 0, 0}});

    const MaterialState& liquid = *m.material.states[1];
    EXPECT_FALSE(liquid.name);
    const LiquidProperties& l = liquid.liquid;
    EXPECT_EQ(l.heat_capacity, 33);
    EXPECT_EQ(l.conductivity, 24);
    EXPECT_EQ(l.viscosity, 41);
    EXPECT_EQ(l.magnetic_attraction, 54);
    EXPECT_EQ(l.compressibility, 0);  // not drawn
    EXPECT_DOUBLE_EQ(l.density, 1.0408400014945074);
    // The liquid template sets no chance of ignoring tastes, so all five are drawn, each from a
    // band of its own: strength 1 from 1 to 3, up to saltiness 15 from 13 to 15.
    EXPECT_EQ(l.taste.flags, 0);
    EXPECT_EQ(l.taste.strength, 1);
    EXPECT_EQ(l.taste.sourness, 4);
    EXPECT_EQ(l.taste.bitterness, 8);
    EXPECT_EQ(l.taste.sweetness, 11);
    EXPECT_EQ(l.taste.saltiness, 15);
    EXPECT_EQ(l.smell_strength, 63);
    // The colours stay empty until the colour pass, since the liquid's pattern varies and only a
    // request was made for it.
    EXPECT_TRUE(liquid.colour.entries.empty());

    const GasProperties& g = m.material.states[2]->gas;
    EXPECT_EQ(g.heat_capacity, 6);
    EXPECT_EQ(g.conductivity, 4);
    EXPECT_DOUBLE_EQ(g.mass, 0.6146200021568802);
    EXPECT_EQ(g.smell_strength, 11);

    const EnergyProperties& e = m.material.states[3]->energy;
    EXPECT_EQ(e.predictability, 13);
    EXPECT_EQ(e.crackliness, 24);
    EXPECT_EQ(e.form, ENERGY_FLAME);  // no form weights: flame, and no draw
    EXPECT_EQ(e.affects_light, 0);
    EXPECT_DOUBLE_EQ(e.mass, 1.7430000191234285);
    EXPECT_EQ(e.taste.flags & TASTE_IGNORE_STANDARD_FOUR, TASTE_IGNORE_STANDARD_FOUR);
    EXPECT_EQ(e.smell_strength, 72);

    ASSERT_EQ(m.material.changes.size(), 2u);
    EXPECT_EQ(m.material.changes[0]->type, CHANGE_TEMPERATURE);
    // Drawn from 273 to 283. The second change has equal limits, so its point can only be 500.
    EXPECT_EQ(m.material.changes[0]->point, 280);
    EXPECT_EQ(m.material.changes[0]->high_state, 1);
    EXPECT_EQ(m.material.changes[1]->type, CHANGE_DAMAGE_ABOVE_TEMP);
    EXPECT_EQ(m.material.changes[1]->point, 500);
    EXPECT_EQ(m.material.changes[1]->low_state, 7);
    EXPECT_EQ(m.material.changes[1]->high_state, 60);
    EXPECT_EQ(m.classes, (std::vector<int16_t>{4, 9}));
    EXPECT_EQ(m.degrees, (std::vector<int32_t>{-70, 2000000}));

    // The liquid's colours vary: its own-state request, sampled from the running state.
    ASSERT_EQ(body.colour_variations.size(), 1u);
    const ColourVariation& request = *body.colour_variations[0];
    // The key is the only link from a request back to its material: spec 0, state 1, with
    // own_state set because the colours belong to the species material itself.
    PatternRequestKey key = read_pattern_request_key(request.source_key);
    EXPECT_EQ(key.slot, SLOT_MATERIAL_STATE);
    EXPECT_EQ(key.state, 1);
    EXPECT_EQ(key.material_spec, 0);
    EXPECT_EQ(key.own_state, 1);
    EXPECT_EQ(request.pattern_detail.low, 43);
    EXPECT_EQ(request.pattern_detail.high, 44);
    ASSERT_EQ(request.colours.size(), 2u);
    EXPECT_EQ(request.colours[0]->colour, 3);
    EXPECT_EQ(request.colours[0]->chance, 2);
    EXPECT_EQ(request.colours[1]->transparency.high, 115);
}

TEST(SpeciesMaterials, NoCleavageChancesMakeNoCleavageDraw) {
    RandomStateGuard guard;
    Motif with, without;
    with.material_specs.push_back(std::make_unique<MaterialSpecTemplate>());
    with.material_specs[0]->states.push_back(solid_state());
    without.material_specs.push_back(std::make_unique<MaterialSpecTemplate>());
    without.material_specs[0]->states.push_back(solid_state());
    // The two motifs now differ in nothing but these five chances, so a difference in the number
    // of draws can come only from the cleavage.
    for (size_t i = 0; i < 5; ++i) set_state_block_int16(*without.material_specs[0]->states[0], 72 + 2 * i, 0);
    // Tastes always ignored, so that the taste makes one draw whichever way the draws fall.
    set_state_block_int16(*with.material_specs[0]->states[0], 154, 10000);
    // An ignored taste costs one draw and a rolled one six. With the chance left at 2500, the
    // shift caused by the extra cleavage draw could change that outcome and hide the difference of
    // one measured below.
    set_state_block_int16(*without.material_specs[0]->states[0], 154, 10000);
    BodyDefinition a, b;
    int32_t end_with = run_from(8080, [&] { make_species_materials(a, with); });
    int32_t end_without = run_from(8080, [&] { make_species_materials(b, without); });
    EXPECT_EQ(b.material_specs[0]->material.states[0]->solid.cleavage, 0);
    EXPECT_EQ(count_draws(8080, end_with), count_draws(8080, end_without) + 1);
}

TEST(SpeciesMaterials, TasteDrawOrder) {
    RandomStateGuard guard;
    // Low and high are equal, so each value is fixed whatever is drawn, and the result shows which
    // pair fills which field: strength, sourness, bitterness, sweetness, saltiness.
    std::array<Int16Pair, 5> pairs = {Int16Pair{100, 100}, {200, 200}, {300, 300}, {400, 400}, {500, 500}};
    TasteBlock taste;
    // The second bit stands for flags that have nothing to do with the roll. With a chance of 0
    // the ignore bit must be cleared and the other one kept.
    taste.flags = TASTE_IGNORE_STANDARD_FOUR | 0x80;
    int32_t end = run_from(4, [&] { roll_count_range(taste, pairs, 0); });
    EXPECT_EQ(taste.flags, 0x80);
    EXPECT_EQ(taste.strength, 100);
    EXPECT_EQ(taste.sourness, 200);
    EXPECT_EQ(taste.bitterness, 300);
    EXPECT_EQ(taste.sweetness, 400);
    EXPECT_EQ(taste.saltiness, 500);
    // One draw for the chance and five for the values. A pair with equal limits still takes its
    // draw.
    EXPECT_EQ(count_draws(4, end), 6);
    // Sweetness is drawn before bitterness: with wide pairs the third draw lands in sweetness.
    std::array<Int16Pair, 5> wide = {Int16Pair{0, 0}, {0, 0}, {0, 0}, {0, 9999}, {0, 0}};
    int32_t third = 0;
    run_from(4, [&] {
        // This repeats the chance roll, then the draws for strength and sourness. A bound of 1 can
        // only give 0, but each call still moves the generator one step.
        random_below(10000);
        random_below(1);
        random_below(1);
        third = random_below(10000);
    });
    TasteBlock drawn;
    run_from(4, [&] { roll_count_range(drawn, wide, 0); });
    EXPECT_EQ(drawn.sweetness, third);
}

// ---- Tissue materials -----------------------------------------------------------------------

struct ChoiceFixture {
    Motif motif;
    CasteSet castes;
    MaterialChoice choice;
    RecordList<ColourVariation> requests;
    ChoiceFixture() {
        castes.species_index = 17;
        auto spec = std::make_unique<MaterialSpecTemplate>();
        for (int i = 0; i < 3; ++i) {
            auto state = std::make_unique<MaterialStateTemplate>();
            copy_pattern_spec(state->pattern, three_colour_spec(0));
            // Low and high are equal, so the clarity of a chosen pattern tells which state's
            // template it came from: 90, 91 or 92.
            state->pattern.pattern_detail = {static_cast<int16_t>(90 + i), static_cast<int16_t>(90 + i)};
            spec->states.push_back(std::move(state));
        }
        motif.material_specs.push_back(std::move(spec));
        choice.kind = MATERIAL_CHOICE_SPEC;
        choice.spec = 0;
        choice.state = 1;
        // One chance in 10000 for each state: state 0 always gets special colours, state 1 never
        // and state 2 half the time.
        choice.special_chances = {10000, 0, 5000};
        choice.special_properties.push_back(std::make_unique<PatternTemplate>());
        copy_pattern_spec(*choice.special_properties[0], three_colour_spec(0));
        // The list goes by state, so state 1 needs a place even though it has no special colours.
        // Its chance of 0 keeps the null from being used.
        choice.special_properties.push_back(nullptr);
        choice.special_properties.push_back(std::make_unique<PatternTemplate>());
        // Unlike the special colours of state 0, these vary, so state 2 needs a request where
        // state 0 gets its pattern at once.
        copy_pattern_spec(*choice.special_properties[2], three_colour_spec(2));
        // The species material's own request for state 1, as the species materials made it.
        PatternRequestKey own;
        own.state = 1;
        own.own_state = 1;
        // This becomes request 0, the index the tissue must find and share for state 1.
        make_pattern_request(three_colour_spec(1), own, requests, nullptr);
    }
};

TEST(TissueMaterials, FixedMaterialIsCopiedWithoutDraws) {
    RandomStateGuard guard;
    ChoiceFixture f;
    MaterialChoice fixed;
    fixed.material = std::make_unique<MaterialRef>();
    fixed.material->index = 12;
    fixed.material->state = 2;
    fixed.material->form = FORM_FLAKES;
    fixed.material->overrides.push_back(std::make_unique<ColourPattern>(pattern_of(PATTERN_SPOTS, 5, {{1, 2, 3, 4}})));
    MaterialRef ref;
    std::vector<int32_t> indices;
    PatternRequestKey key;
    // A material already set in the choice is taken whole, so the state must still be 600
    // afterwards and no request indices are recorded.
    int32_t end = run_from(600, [&] {
        make_component_material(ref, fixed, f.motif, f.castes, 0, false, key, f.requests, indices, nullptr);
    });
    EXPECT_EQ(end, 600);
    EXPECT_TRUE(material_refs_equal(ref, *fixed.material));
    EXPECT_EQ(ref.form, FORM_FLAKES);
    EXPECT_TRUE(indices.empty());
}

TEST(TissueMaterials, SpecChoiceDrawsOverridesAndSharesTheOwnStateRequest) {
    RandomStateGuard guard;
    ChoiceFixture f;
    MaterialRef ref;
    std::vector<int32_t> indices;
    PatternRequestKey key;
    key.part = 3;
    key.growth_seed = 0;
    int32_t notability = 0;
    int32_t end = run_from(500, [&] {
        // The 2 is the caste that must come back in the reference, and false marks an ordinary
        // placement, which may share the species material's own request.
        make_component_material(ref, f.choice, f.motif, f.castes, 2, false, key, f.requests, indices, &notability);
    });
    EXPECT_EQ(ref.kind, REF_SPECIES_MATERIAL);
    EXPECT_EQ(ref.index, 0);
    EXPECT_EQ(ref.species, 17);
    EXPECT_EQ(ref.caste, 2);
    EXPECT_EQ(ref.state, 1);
    EXPECT_FALSE(ref.embedded);
    ASSERT_EQ(ref.overrides.size(), 3u);
    // State 0 always gets special colours, drawn at once.
    ASSERT_TRUE(ref.overrides[0]);
    EXPECT_EQ(ref.overrides[0]->kind, PATTERN_SPOTS);
    expect_entries(*ref.overrides[0], {{8, 40, 74, 120}, {3, 13, 32, 2}});
    EXPECT_EQ(ref.overrides[0]->clarity, 57);
    EXPECT_EQ(notability, 60);
    // State 1 keeps the species material's own pattern, through its own request.
    EXPECT_FALSE(ref.overrides[1]);
    // State 2 (seed 500 draws below its 5000) varies: a request of its own, sampled with the
    // generator state saved and put back.
    ASSERT_TRUE(ref.overrides[2]);
    EXPECT_TRUE(ref.overrides[2]->entries.empty());
    // One index for each state: -1 for state 0, whose colours are already drawn, 0 for the request
    // the fixture made, and 1 for the new one.
    EXPECT_EQ(indices, (std::vector<int32_t>{-1, 0, 1}));
    ASSERT_EQ(f.requests.size(), 2u);
    PatternRequestKey made = read_pattern_request_key(f.requests[1]->source_key);
    EXPECT_EQ(made.state, 2);
    EXPECT_EQ(made.own_state, 0);
    EXPECT_EQ(made.part, 3);
    // The key holds the generator state at which sampling began. It equals the end state checked
    // below because the sampling draws are undone afterwards, so varying colours do not shift the
    // draws that follow.
    EXPECT_EQ(made.generator_state, 125329455);
    EXPECT_EQ(f.requests[1]->pattern_detail.low, 22);
    EXPECT_EQ(f.requests[1]->pattern_detail.high, 72);
    EXPECT_EQ(end, 125329455);
}

TEST(TissueMaterials, ExtraPlacementTakesTheSpecsOwnColours) {
    RandomStateGuard guard;
    ChoiceFixture f;
    MaterialRef ref;
    std::vector<int32_t> indices;
    PatternRequestKey key;
    run_from(500, [&] {
        // With true for an extra placement, state 1 no longer shares the own request. It gets an
        // override chosen from the spec's pattern and so has no request index.
        make_component_material(ref, f.choice, f.motif, f.castes, 0, true, key, f.requests, indices, nullptr);
    });
    ASSERT_EQ(ref.overrides.size(), 3u);
    ASSERT_TRUE(ref.overrides[1]);
    EXPECT_EQ(ref.overrides[1]->clarity, 91);  // state 1 of the spec itself
    EXPECT_EQ(indices[1], -1);
}

TEST(TissueMaterials, ASpecTheMotifLacksStillDrawsPerState) {
    RandomStateGuard guard;
    ChoiceFixture f;
    f.choice.spec = 5;
    // Two chances stand for two states here, since there is no spec at index 5 to count them from.
    f.choice.special_chances = {0, 0};
    MaterialRef ref;
    std::vector<int32_t> indices;
    PatternRequestKey key;
    int32_t end = run_from(500, [&] {
        make_component_material(ref, f.choice, f.motif, f.castes, 0, true, key, f.requests, indices, nullptr);
    });
    EXPECT_EQ(ref.index, 5);
    // Each state still rolls its chance once, so the random sequence stays in step even though no
    // colours can be made.
    EXPECT_EQ(count_draws(500, end), 2);
    for (const auto& o : ref.overrides) EXPECT_FALSE(o);
}

// ---- Colour pass ----------------------------------------------------------------------------

TEST(ColourPass, ChoosesFromStateZeroAndLeavesTheRunningStateAlone) {
    RandomStateGuard guard;
    BodyDefinition body;
    // A species material whose state 0 varies by its own request.
    auto material = std::make_unique<MaterialSpec>();
    material->material.states.push_back(std::make_unique<MaterialState>());
    body.material_specs.push_back(std::move(material));
    PatternRequestKey own;
    own.own_state = 1;
    make_pattern_request(three_colour_spec(5), own, body.colour_variations, nullptr);
    // A tissue override request, and two eyes sharing iris request 2.
    PatternRequestKey override_key = key_of(SLOT_MATERIAL_STATE, 1, 0, 0, -1, 0, 99);
    // The order of these calls fixes the indices used below: 0 for the own state, 1 for this
    // override, 2 for the iris.
    make_pattern_request(three_colour_spec(4), override_key, body.colour_variations, nullptr);
    make_pattern_request(three_colour_spec(3), key_of(SLOT_IRIS, 0, 0, 0, -1, 0, 0), body.colour_variations,
                         nullptr);
    for (int p = 0; p < 2; ++p) {
        auto part = std::make_unique<BodyPartDef>();
        // The shape kind must say eye, as the iris and pupil fields set below belong to that
        // shape.
        part->component.shape_kind = SHAPE_EYE;
        set_shape_field(part->component.shape, EYE_SHAPE.has_iris, 1);
        set_shape_field(part->component.shape, EYE_SHAPE.iris_pattern_variation, 2);
        // A value of -1 means no request, so the pupil must end up without a pattern.
        set_shape_field(part->component.shape, EYE_SHAPE.pupil_pattern_variation, -1);
        auto layer = std::make_unique<TissueLayer>();
        layer->material_variations = {-1, 1, 0};  // the own-state request is not the tissue's
        part->component.tissue_layers.push_back(std::move(layer));
        body.parts.push_back(std::move(part));
    }
    random_state = 4321;
    choose_body_colour_patterns(body);
    // The pass chooses from state 0 and then restores the running state, so choosing colours
    // cannot disturb later generation.
    EXPECT_EQ(random_state, 4321);

    ColourPattern expected;
    // The expected pattern is chosen separately from state 0 for each request. That works because
    // the pass goes back to 0 for each choice and does not carry on from the one before.
    run_from(0, [&] { choose_colour_pattern(expected, *body.colour_variations[0]); });
    EXPECT_TRUE(colour_patterns_equal(body.material_specs[0]->material.states[0]->colour, expected));
    ColourPattern iris;
    run_from(0, [&] { choose_colour_pattern(iris, *body.colour_variations[2]); });
    ColourPattern tissue;
    run_from(0, [&] { choose_colour_pattern(tissue, *body.colour_variations[1]); });
    for (const auto& part : body.parts) {
        ASSERT_TRUE(part->component.shape.iris_pattern);
        EXPECT_TRUE(colour_patterns_equal(*part->component.shape.iris_pattern, iris));
        EXPECT_FALSE(part->component.shape.pupil_pattern);
        const MaterialRef& ref = part->component.tissue_layers[0]->material;
        // The list reaches only as far as the last state with an override. State 0 has none, state
        // 1 has the tissue's pattern, and the third index adds nothing because it names an
        // own-state request.
        ASSERT_EQ(ref.overrides.size(), 2u);
        EXPECT_FALSE(ref.overrides[0]);
        ASSERT_TRUE(ref.overrides[1]);
        EXPECT_TRUE(colour_patterns_equal(*ref.overrides[1], tissue));
    }
}

TEST(ColourPass, GrowthPlacementsUseTheRunningStateAndPrimaryAttackersAttack) {
    RandomStateGuard guard;
    BodyDefinition body;
    auto part = std::make_unique<BodyPartDef>();
    auto layer = std::make_unique<TissueLayer>();
    auto claw = std::make_unique<Growth>();
    claw->location = GROWTH_TOP;
    claw->attack = std::make_unique<AttackPart>();
    claw->attack->primary_attacker = 1;
    auto spot = std::make_unique<Growth>();
    spot->location = GROWTH_BESIDE_ADJUNCT;
    // The growth wants to sit beside an adjunct but names none, so the pass has to find a place
    // for it.
    spot->location_adjunct = -1;
    layer->growths.push_back(std::move(claw));
    layer->growths.push_back(std::move(spot));
    // The empty layer, like the empty part added below, moves the claw to part 1, layer 1. The
    // attack then has to carry real indices, which a default of 0 would not match.
    part->component.tissue_layers.push_back(std::make_unique<TissueLayer>());
    part->component.tissue_layers.push_back(std::move(layer));
    body.parts.push_back(std::make_unique<BodyPartDef>());
    body.parts.push_back(std::move(part));

    random_state = 4321;
    choose_body_colour_patterns(body);
    // Unlike the colours, placing a growth draws from the running state, so here the state must
    // have moved.
    EXPECT_NE(random_state, 4321);
    const Growth& placed = *body.parts[1]->component.tissue_layers[1]->growths[1];
    // With no adjunct to sit beside, the growth falls back to one of the places on the part
    // itself, from central to bottom.
    EXPECT_GE(placed.location, GROWTH_CENTRAL);  // the part has no adjuncts
    EXPECT_LE(placed.location, GROWTH_BOTTOM);
    // Only the claw has an attack part marked as primary attacker, so the other growth adds
    // nothing.
    ASSERT_EQ(body.default_attacks.size(), 1u);
    const DefaultAttack& attack = *body.default_attacks[0];
    EXPECT_EQ(attack.part, 1);
    // The claw grows on the part itself, not on an adjunct, which -1 records.
    EXPECT_EQ(attack.adjunct, -1);
    EXPECT_EQ(attack.tissue_layer, 1);
    EXPECT_EQ(attack.growth, 0);
    EXPECT_EQ(attack.frequency, 60);
}

}  // namespace
