// Body components from templates: a component pinned for a fixed seed (worked out from the draw
// rules independently of this code), growth seeds and ties, placements and groups, ranked
// features of notable growths, and the faults mended (out-of-range ties and growth definitions,
// a symbol arrangement without symbol templates).
#include <gtest/gtest.h>

#include "gen/component_generation.h"
#include "gen/component_generation_fixture.h"
#include "gen/shape_generation.h"

namespace {

// Seeds the global random_state, runs body and returns the state the draws leave behind. Two runs
// from one seed that return the same value took the same path through the generator, so tests use
// the result to catch an added, dropped or reordered draw. The previous state is not put back
// here; each test that gets here holds a RandomStateGuard.
int32_t run_from(int32_t seed, const auto& body) {
    random_state = seed;
    body();
    return random_state;
}

// Only the material and its index are set; every other field of the choice keeps its default. The
// fixture uses it for the scar material, which must come out with the same index, 31.
std::unique_ptr<MaterialChoice> fixed_choice(int32_t index) {
    auto choice = std::make_unique<MaterialChoice>();
    choice->material = std::make_unique<MaterialRef>();
    choice->material->index = index;
    return choice;
}

// The one growth definition in the fixture. Fields that a test compares exactly have a range with
// equal ends or a single non-zero chance; the others have real ranges, so the pinned test also
// covers their draws.
std::unique_ptr<GrowthDefinition> spike_growth() {
    auto def = std::make_unique<GrowthDefinition>();
    def->shape_kind = SHAPE_SPIKE;
    // Equal ends make the drawn value exactly 1.0f whatever the seed, which is why the pinned test
    // can compare the float with plain equality.
    set_range(def->shape, SPIKE_RANGE.length_to_width, 1.0f, 1.0f);
    set_range(def->shape, SPIKE_RANGE.angle, 10, 20);
    // Chances are weights over the possible values, here adding up to 10000. All of it on the
    // third entry forces descriptor 2.
    set_chances(def->shape, SPIKE_RANGE.descriptor, {0, 0, 10000});
    def->material.material = std::make_unique<MaterialRef>();
    def->material.material->index = 9;
    // All the weight is on entry 1, the stripes. An arrangement like this yields a group of two
    // growths, the base and the striped one, so one placement adds two entries to the layer.
    def->pattern_chances = {0, 10000, 0, 0, 0, 0, 0, 0};
    // Only entry 0, the whole surface, and entry 5, the centre, can be drawn, at 2 to 8. The
    // pinned seed lands on GROWTH_CENTRAL.
    def->location_chances = {2000, 0, 0, 0, 0, 8000, 0, 0, 0, 0, 0, 0};
    def->density = {15, 30};
    def->circulation = 1;
    def->pain = 2;
    def->nerves = 3;
    def->heal_time = {10, 20};
    def->pain_decrease_time = {30, 40};
    def->scar_depth_low = 4;
    def->scar_depth_high = 5;
    def->attack = std::make_unique<AttackPart>();
    def->attack->attack_skill = 20;
    def->attack->primary_attacker = 1;
    def->socket_force = {0.5, 0.5};
    // Size is drawn from 40 to 60 and scaled down by the divisor, so results lie between 4.0 and
    // 6.0. The pinned 5.4 corresponds to a draw of 54 over 10.
    def->size = {40, 60};
    def->divisor = 10;
    def->name = "spine";
    def->group_name = "spines";
    return def;
}

// Existence 100 places the growth and 0 places nothing. Uniqueness 0 makes the growths come from
// the stored species seed, so they are equal on every part; tests that need freshly drawn seeds
// pass 100. Ties, local tests and forced locations stay at their defaults until a test sets them.
std::unique_ptr<GrowthEntryTemplate> growth_entry(int16_t definition, int32_t existence, int16_t uniqueness) {
    auto entry = std::make_unique<GrowthEntryTemplate>();
    entry->growth_definition = definition;
    entry->existence_chance = existence;
    entry->uniqueness_chance = uniqueness;
    return entry;
}

// An Ear with one function, a skin layer with one growth template (spines) and a flesh layer of
// the species' own material with a scar material.
struct ComponentFixture {
    Motif motif;
    CasteSet castes;
    // With a uniqueness chance of 0 the growths depend on this value and not on random_state,
    // which is what makes them equal between two runs with different seeds.
    std::vector<int32_t> seeds{123456};
    RecordList<ColourVariation> requests;
    ComponentTemplate source;
    // Members are initialised in declaration order, so this must stay below the four it is built
    // from. The constructor body fills motif only afterwards, and tests edit it later still, so
    // they depend on the context seeing the live motif and not a snapshot. The 1 is the caste that
    // turns up in the flesh material.
    ComponentContext context{motif, castes, 1, seeds, requests};

    ComponentFixture() {
        castes.species_index = 5;
        // Growth entries name their definition by position in this list. With a single element, 0
        // is the only valid index.
        motif.growth_definitions.push_back(spike_growth());
        motif.material_specs.push_back(std::make_unique<MaterialSpecTemplate>());
        source.shape_kind = SHAPE_EAR;
        // Unlike the shape field below it, this one has a single possible outcome, descriptor 1.
        // The shape field has three live weights, and the pinned seed picks the last, value 2.
        set_chances(source.shape, EAR_RANGE.descriptor, {0, 10000, 0});
        set_chances(source.shape, EAR_RANGE.shape, {3000, 3000, 4000});
        source.muscles = MUSCLES_LOCAL;
        source.template_value = 77;
        source.socket = 1;
        source.socket_force = {0.1, 0.3};
        source.body_temperature_modifier = {-20, 30};
        auto function = std::make_unique<FunctionTemplate>();
        function->type = FUNCTION_CIRCULATION;
        function->damage_to_impair = IMPAIR_MODERATE;
        function->tissue_layer = 1;
        function->growth = -1;
        function->temperature_flags = 3;
        // The four temperature ranges do not overlap, so a value drawn from the wrong range would
        // show. The pinned results 15, 37, 59 and 78 each fall inside their own range.
        function->start_min_temp = {10, 20};
        function->end_min_temp = {30, 40};
        function->start_max_temp = {50, 60};
        function->end_max_temp = {70, 80};
        function->field = 6;
        source.functions.push_back(std::move(function));

        auto skin = std::make_unique<TissueLayerTemplate>();
        skin->name = "skin";
        skin->depth = 0;
        skin->circulation = 5;
        skin->pain = 6;
        skin->nerves = 7;
        skin->connector = 1;
        skin->heal_time = {100, 200};
        skin->pain_decrease_time = {300, 400};
        skin->scar_depth_low = 2;
        skin->scar_depth_high = 3;
        skin->material.material = std::make_unique<MaterialRef>();
        skin->material.material->index = 4;
        // Definition 0, certain to exist and never unique, so the spines are made from the species
        // seed.
        skin->growth_entries.push_back(growth_entry(0, 100, 0));
        source.tissue_layers.push_back(std::move(skin));

        auto flesh = std::make_unique<TissueLayerTemplate>();
        flesh->name = "flesh";
        flesh->depth = 2;
        flesh->heal_time = {1, 1};
        flesh->pain_decrease_time = {1, 1};
        // This layer takes its material from material spec 0 of the motif, not from a fixed index.
        // The result is a reference to the species' own material, carrying species 5 and caste 1.
        flesh->material.kind = MATERIAL_CHOICE_SPEC;
        flesh->material.spec = 0;
        // Chances and properties are parallel lists. The null property is acceptable only because
        // its chance is 0; a test that raises the chance has to supply a template in the same slot
        // first.
        flesh->material.special_chances = {0};
        flesh->material.special_properties.push_back(nullptr);
        flesh->scar_material = fixed_choice(31);
        source.tissue_layers.push_back(std::move(flesh));
    }

    // The caller's side of ranking: a record that is copied into each ranked growth, a bonus of 7
    // and the target size. With 0.45 the size contributes 2250 to a feature's weight; a tiny
    // target brings that term to 0 and nothing is ranked.
    ComponentFeatures features() const {
        ComponentFeatures f;
        f.record.kind = 2;
        f.record.keys[10] = 3;  // part
        f.record.keys[11] = -1;
        f.growth_bonuses = {7};
        f.target_size = 0.45;
        return f;
    }
};

// Checks every field of one component against values for seed 2468. The expected numbers depend on
// the exact order of draws, so reordering two draws in the generator changes them even when each
// range stays the same.
TEST(BodyComponents, PinnedForSeed) {
    RandomStateGuard guard;
    ComponentFixture f;
    BodyComponent component;
    PatternRequestKey request;
    request.part = 3;
    ComponentFeatures features = f.features();
    // Starts below zero so that the final 0 proves the call raised it. Starting at 0 would not
    // tell an untouched value from a computed one.
    int32_t notability = -5;
    int32_t end = run_from(2468, [&] {
        make_body_component(component, f.source, f.context, request, nullptr, features, notability);
    });
    // Checked before the fields because it covers the whole sequence of draws: a draw whose result
    // is thrown away still moves this state.
    EXPECT_EQ(end, 1646378601);
    EXPECT_EQ(component.shape_kind, SHAPE_EAR);
    EXPECT_EQ(component.muscles, MUSCLES_LOCAL);
    EXPECT_EQ(component.template_value, 77);
    EXPECT_EQ(component.socket, 1);
    EXPECT_DOUBLE_EQ(component.socket_force, 0.11794000000000002);
    EXPECT_EQ(component.body_temperature_modifier, 22);
    ASSERT_EQ(component.functions.size(), 1u);
    const PartFunction& fn = *component.functions[0];
    EXPECT_EQ(fn.type, FUNCTION_CIRCULATION);
    EXPECT_EQ(fn.damage_to_impair, IMPAIR_MODERATE);
    EXPECT_EQ(fn.tissue_layer, 1);
    EXPECT_EQ(fn.growth, -1);
    EXPECT_EQ(fn.temperature_flags, 3);
    EXPECT_EQ(fn.start_min_temp, 15);
    EXPECT_EQ(fn.end_min_temp, 37);
    EXPECT_EQ(fn.start_max_temp, 59);
    EXPECT_EQ(fn.end_max_temp, 78);
    EXPECT_EQ(fn.field, 6);
    EXPECT_EQ(get_shape_field(component.shape, EAR_SHAPE.descriptor), 1);
    EXPECT_EQ(get_shape_field(component.shape, EAR_SHAPE.shape), 2);

    ASSERT_EQ(component.tissue_layers.size(), 2u);
    const TissueLayer& skin = *component.tissue_layers[0];
    EXPECT_EQ(skin.name, "skin");
    EXPECT_EQ(skin.circulation, 5);
    EXPECT_EQ(skin.pain, 6);
    EXPECT_EQ(skin.nerves, 7);
    EXPECT_EQ(skin.structural, 1);
    EXPECT_EQ(skin.heal_time, 154);
    EXPECT_EQ(skin.pain_decrease_time, 375);
    EXPECT_EQ(skin.scar_depth_low, 2);
    EXPECT_EQ(skin.scar_depth_high, 3);
    // A fixed material index becomes a reference into the material list, unlike the flesh layer's
    // spec, which becomes a species material.
    EXPECT_EQ(skin.material.kind, REF_MATERIAL_LIST);
    EXPECT_EQ(skin.material.index, 4);
    EXPECT_FALSE(skin.scar_material);

    // One placement of the spines, a group of two: the base and one arranged in stripes.
    ASSERT_EQ(skin.growths.size(), 2u);
    // Holds only what differs between the two growths of the group. Angle, healing times and
    // density are drawn for each growth, while the name, size, socket force and location are
    // expected to be the same in both.
    struct Expected {
        int16_t angle;
        int32_t heal, pain_decrease;
        int16_t density, pattern_type, pattern_detail, pattern_number;
    };
    // Every number lies in its range from spike_growth: angles 11 and 12 in 10 to 20, heal times
    // 17 and 19 in 10 to 20, pain times 32 and 34 in 30 to 40, densities 27 and 30 in 15 to 30.
    const Expected expected[] = {{11, 17, 32, 27, GROWTH_PATTERN_BASE, 0, 0}, {12, 19, 34, 30, GROWTH_PATTERN_STRIPES, 66, 3}};
    for (size_t g = 0; g < 2; ++g) {
        const Growth& growth = *skin.growths[g];
        const Expected& e = expected[g];
        EXPECT_EQ(growth.name, "spine");
        EXPECT_EQ(growth.group_name, "spines");
        EXPECT_EQ(growth.shared_name_index, 0);
        EXPECT_EQ(growth.shape_kind, SHAPE_SPIKE);
        EXPECT_EQ(get_shape_field(growth.shape, SPIKE_SHAPE.angle), e.angle);
        EXPECT_EQ(get_shape_field(growth.shape, SPIKE_SHAPE.length_to_width), 1.0f);
        EXPECT_EQ(get_shape_field(growth.shape, SPIKE_SHAPE.descriptor), 2);
        EXPECT_EQ(growth.circulation, 1);
        EXPECT_EQ(growth.pain, 2);
        EXPECT_EQ(growth.nerves, 3);
        EXPECT_EQ(growth.heal_time, e.heal);
        EXPECT_EQ(growth.pain_decrease_time, e.pain_decrease);
        EXPECT_EQ(growth.scar_depth_low, 4);
        EXPECT_EQ(growth.scar_depth_high, 5);
        EXPECT_DOUBLE_EQ(growth.size, 5.4);
        EXPECT_DOUBLE_EQ(growth.socket_force, 0.5);
        ASSERT_TRUE(growth.attack);
        EXPECT_EQ(growth.attack->attack_skill, 20);
        EXPECT_EQ(growth.material.index, 9);
        EXPECT_EQ(growth.location, GROWTH_CENTRAL);
        EXPECT_EQ(growth.location_adjunct, -1);
        EXPECT_EQ(growth.number, e.density);
        EXPECT_EQ(growth.pattern_type, e.pattern_type);
        EXPECT_EQ(growth.pattern_detail, e.pattern_detail);
        EXPECT_EQ(growth.pattern_number, e.pattern_number);
    }

    const TissueLayer& flesh = *component.tissue_layers[1];
    EXPECT_EQ(flesh.material.kind, REF_SPECIES_MATERIAL);
    EXPECT_EQ(flesh.material.species, 5);
    EXPECT_EQ(flesh.material.caste, 1);
    ASSERT_TRUE(flesh.scar_material);
    EXPECT_EQ(flesh.scar_material->index, 31);
    EXPECT_TRUE(flesh.growths.empty());

    // Both spines are surface weapons: type-3 features weighted by the clade bonus and the size.
    ASSERT_EQ(features.growth_features.size(), 2u);
    for (int16_t g = 0; g < 2; ++g) {
        const RankedFeature& feature = features.growth_features[static_cast<size_t>(g)];
        EXPECT_EQ(feature.type, 3);
        EXPECT_EQ(feature.kind, 2);
        // The bonus of 7 from growth_bonuses plus the size term of 2250.
        EXPECT_EQ(feature.weight, 7 + 2250);
        EXPECT_EQ(feature.keys[10], 3);
        EXPECT_EQ(feature.keys[FEATURE_KEY_LAYER], 0);
        EXPECT_EQ(feature.keys[FEATURE_KEY_GROWTH], g);
    }
    // Layer and growth keys are written into the ranked copies. The caller's own record must still
    // read -1 for the layer, or the next feature ranked from it would carry a stale key.
    EXPECT_EQ(features.record.keys[FEATURE_KEY_LAYER], -1);
    EXPECT_EQ(notability, 0);
    EXPECT_EQ(request.growth_definition, 0);  // the last growth template's
}

// Each run gets its own request key, feature set and notability, so nothing written by the first
// call can influence the second. Shapes are compared as raw bytes, which covers all their fields
// at once.
TEST(BodyComponents, SameSeedSameComponent) {
    RandomStateGuard guard;
    ComponentFixture f;
    BodyComponent a, b;
    PatternRequestKey ra, rb;
    ComponentFeatures fa = f.features(), fb = f.features();
    int32_t na = 0, nb = 0;
    int32_t end_a = run_from(99, [&] { make_body_component(a, f.source, f.context, ra, nullptr, fa, na); });
    int32_t end_b = run_from(99, [&] { make_body_component(b, f.source, f.context, rb, nullptr, fb, nb); });
    EXPECT_EQ(end_a, end_b);
    EXPECT_EQ(a.shape.bytes, b.shape.bytes);
    EXPECT_DOUBLE_EQ(a.socket_force, b.socket_force);
    ASSERT_EQ(a.tissue_layers[0]->growths.size(), b.tissue_layers[0]->growths.size());
    for (size_t g = 0; g < a.tissue_layers[0]->growths.size(); ++g) {
        EXPECT_EQ(a.tissue_layers[0]->growths[g]->shape.bytes, b.tissue_layers[0]->growths[g]->shape.bytes);
        EXPECT_EQ(a.tissue_layers[0]->growths[g]->pattern_number, b.tissue_layers[0]->growths[g]->pattern_number);
    }
}

// A clade's part description overrides only the shape. Both ranges have equal ends, so 40 and 9
// are expected whatever the seed draws.
TEST(BodyComponents, ReplacementGivesTheShape) {
    RandomStateGuard guard;
    ComponentFixture f;
    CladePartDescription replacement;
    replacement.shape_kind = SHAPE_WEBBING;
    set_range(replacement.shape, WEBBING_RANGE.thickness, 40, 40);
    set_range(replacement.shape, WEBBING_RANGE.tautness, 9, 9);
    BodyComponent component;
    PatternRequestKey request;
    ComponentFeatures features = f.features();
    int32_t notability = 0;
    run_from(2468, [&] { make_body_component(component, f.source, f.context, request, &replacement, features, notability); });
    EXPECT_EQ(component.shape_kind, SHAPE_WEBBING);
    EXPECT_EQ(get_shape_field(component.shape, WEBBING_SHAPE.thickness), 40);
    EXPECT_EQ(get_shape_field(component.shape, WEBBING_SHAPE.tautness), 9);
    EXPECT_EQ(component.tissue_layers.size(), 2u);  // the template still gives everything else
}

TEST(BodyComponents, LayerMaterialsReportTheirNotability) {
    RandomStateGuard guard;
    ComponentFixture f;
    TissueLayerTemplate& flesh = *f.source.tissue_layers[1];
    // Makes the special property certain, which means the null in its slot must be replaced before
    // the component is made.
    flesh.material.special_chances = {10000};
    flesh.material.special_properties[0] = std::make_unique<PatternTemplate>();
    copy_pattern_spec(*flesh.material.special_properties[0], three_colour_spec(0));
    BodyComponent component;
    PatternRequestKey request;
    ComponentFeatures features = f.features();
    int32_t notability = 0;
    run_from(2468, [&] { make_body_component(component, f.source, f.context, request, nullptr, features, notability); });
    // Every colour of the spec has a rarity of at least 60 (see the colour pattern tests).
    EXPECT_GE(notability, 60);
    // One override slot per special property, filled here because the property was applied. Its
    // rarity is what reaches the caller through notability.
    ASSERT_EQ(component.tissue_layers[1]->material.overrides.size(), 1u);
    EXPECT_TRUE(component.tissue_layers[1]->material.overrides[0]);
}

// With existence 0 and three local tests at chance 0, the function must return without drawing:
// the state is still the starting 5. A chance of 0 that used up a draw would shift everything
// generated after it.
TEST(Growths, ChanceZeroPlacesNothingAndLeavesTheStateAlone) {
    RandomStateGuard guard;
    ComponentFixture f;
    TissueLayer layer;
    auto entry = growth_entry(0, 0, 100);
    entry->local_tests = 3;
    entry->local_chance = 0;
    PatternRequestKey request;
    ComponentFeatures features = f.features();
    int32_t end = run_from(5, [&] { add_optional_growths(layer, *entry, f.context, request, features); });
    EXPECT_TRUE(layer.growths.empty());
    EXPECT_EQ(end, 5);
}

// Parts made from unrelated seeds must still carry identical spines, since the entry's uniqueness
// chance is 0. The two components themselves have to differ, or the comparison would prove
// nothing.
TEST(Growths, SpeciesSeedGivesEqualGrowthsOnEveryPart) {
    RandomStateGuard guard;
    ComponentFixture f;
    BodyComponent a, b;
    PatternRequestKey ra, rb;
    ComponentFeatures fa = f.features(), fb = f.features();
    int32_t n = 0;
    run_from(2468, [&] { make_body_component(a, f.source, f.context, ra, nullptr, fa, n); });
    run_from(86420, [&] { make_body_component(b, f.source, f.context, rb, nullptr, fb, n); });
    const auto& ga = a.tissue_layers[0]->growths;
    const auto& gb = b.tissue_layers[0]->growths;
    ASSERT_EQ(ga.size(), gb.size());
    for (size_t g = 0; g < ga.size(); ++g) {
        EXPECT_EQ(ga[g]->shape.bytes, gb[g]->shape.bytes);
        EXPECT_EQ(ga[g]->heal_time, gb[g]->heal_time);
        EXPECT_EQ(ga[g]->number, gb[g]->number);
        EXPECT_EQ(ga[g]->pattern_number, gb[g]->pattern_number);
    }
    // Packs two drawn values into one number so that a difference in either counts. Heal times
    // stay between 100 and 200, so they cannot carry over into the thousands: 22 and 154 give
    // 22154.
    EXPECT_NE(a.body_temperature_modifier * 1000 + a.tissue_layers[0]->heal_time,
              b.body_temperature_modifier * 1000 + b.tissue_layers[0]->heal_time);
}

// The growths of the second entry of a two-entry layer, made from `seed`.
std::vector<std::vector<uint8_t>> second_entry_growths(ComponentFixture& f, int32_t tie, int32_t seed) {
    // Replaces the fixture's growth entries in place, so the function can be called repeatedly on
    // one fixture. Both entries use uniqueness 100, which leaves the tie as the only thing that
    // can make them share a seed.
    TissueLayerTemplate& skin = *f.source.tissue_layers[0];
    skin.growth_entries.clear();
    skin.growth_entries.push_back(growth_entry(0, 100, 100));
    skin.growth_entries.push_back(growth_entry(0, 100, 100));
    skin.growth_entries[1]->symmetry_tie = tie;
    BodyComponent component;
    PatternRequestKey request;
    ComponentFeatures features = f.features();
    int32_t n = 0;
    run_from(seed, [&] { make_body_component(component, f.source, f.context, request, nullptr, features, n); });
    // Collects the shape bytes of every growth on the layer in layer order, the first entry's
    // growths followed by the second's. The tie test relies on this to split the result in half.
    std::vector<std::vector<uint8_t>> shapes;
    for (const auto& g : component.tissue_layers[0]->growths)
        shapes.emplace_back(g->shape.bytes.begin(), g->shape.bytes.end());
    return shapes;
}

TEST(Growths, TiesShareSeedsAndATieOutOfRangeCountsAsNone) {
    RandomStateGuard guard;
    ComponentFixture f;
    auto untied = second_entry_growths(f, -1, 1357);
    // The tied entry has index 1, so 1 points at itself, 2 is one past the end, and 5000 and -7
    // are far outside. Each must give exactly the result of -1, no tie.
    for (int32_t bad : {1, 2, 5000, -7}) EXPECT_EQ(second_entry_growths(f, bad, 1357), untied) << "tie " << bad;
    // Tied to the first entry: both entries make the same growths.
    auto tied = second_entry_growths(f, 0, 1357);
    // Equal growths from both entries mean an even total. Asserted first because the halves below
    // would otherwise have different lengths.
    ASSERT_EQ(tied.size() % 2, 0u);
    std::vector<std::vector<uint8_t>> first(tied.begin(), tied.begin() + tied.size() / 2);
    std::vector<std::vector<uint8_t>> second(tied.begin() + tied.size() / 2, tied.end());
    EXPECT_EQ(first, second);
    EXPECT_NE(tied, untied);
}

TEST(Growths, AnOutOfRangeGrowthDefinitionPlacesNothing) {
    RandomStateGuard guard;
    ComponentFixture f;
    // The motif has one definition, so 1 is just past the end, -1 just before the start and 300
    // well beyond.
    for (int16_t definition : {int16_t{1}, int16_t{-1}, int16_t{300}}) {
        TissueLayer layer;
        auto entry = growth_entry(definition, 100, 100);
        // Existence and all four local tests are certain to pass, so the invalid definition is the
        // only thing left that can stop a placement. Both entry points are called, since
        // make_growth can be reached directly.
        entry->local_tests = 4;
        entry->local_chance = 100;
        PatternRequestKey request;
        ComponentFeatures features = f.features();
        add_optional_growths(layer, *entry, f.context, request, features);
        make_growth(layer, *entry, f.context, true, request, features);
        EXPECT_TRUE(layer.growths.empty());
    }
}

TEST(Growths, ExtraPlacementsAvoidEverywhereUnlessItIsTheWhole) {
    RandomStateGuard guard;
    ComponentFixture f;
    GrowthDefinition& def = *f.motif.growth_definitions[0];
    auto entry = growth_entry(0, 100, 0);
    PatternRequestKey request;
    ComponentFeatures features = f.features();
    // Entry 0 is the whole surface at 9000 and entry 6 the back at 1000. For an extra placement,
    // the true argument, the whole is left out and only the back remains. If it were still
    // allowed, about nine in ten of the 199 seeds would fail.
    def.location_chances = {9000, 0, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 0};
    for (int32_t seed = 1; seed < 200; ++seed) {
        TissueLayer layer;
        run_from(seed * 7919, [&] { make_growth(layer, *entry, f.context, true, request, features); });
        for (const auto& g : layer.growths) EXPECT_EQ(g->location, GROWTH_BACK) << "seed " << seed;
    }
    // Here the whole is the only location with any weight, so excluding it would leave nothing to
    // draw and it is kept.
    def.location_chances = {10000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int32_t seed = 1; seed < 50; ++seed) {
        TissueLayer layer;
        run_from(seed * 7919, [&] { make_growth(layer, *entry, f.context, true, request, features); });
        for (const auto& g : layer.growths) EXPECT_EQ(g->location, GROWTH_GLOBAL);
    }
}

TEST(Growths, ForcedLocationDrawsRelativeToItsAdjunct) {
    RandomStateGuard guard;
    ComponentFixture f;
    auto entry = growth_entry(0, 100, 0);
    // The forced value is stored as the growth's location_adjunct, and the location itself is
    // drawn from the entry's own four chances instead of the definition's twelve. All the weight
    // on the third gives GROWTH_BESIDE_ADJUNCT.
    entry->forced_location = 12;
    entry->location_chances = {0, 0, 10000, 0};
    TissueLayer layer;
    PatternRequestKey request;
    ComponentFeatures features = f.features();
    run_from(3, [&] { make_growth(layer, *entry, f.context, false, request, features); });
    // Without this the loop below would pass on an empty layer.
    ASSERT_FALSE(layer.growths.empty());
    for (const auto& g : layer.growths) {
        EXPECT_EQ(g->location, GROWTH_BESIDE_ADJUNCT);
        EXPECT_EQ(g->location_adjunct, 12);
    }
}

TEST(Growths, SymbolArrangementWithoutSymbolTemplatesKeepsItsDraw) {
    RandomStateGuard guard;
    ComponentFixture f;
    f.motif.growth_definitions[0]->pattern_chances = {0, 0, 0, 0, 0, 0, 0, 10000};
    auto entry = growth_entry(0, 100, 0);
    PatternRequestKey request;
    ComponentFeatures features = f.features();
    TissueLayer none_layer, four_layer;
    int32_t end_none = 0, end_four = 0;
    {
        // The block ends the lifetime of the empty symbol set before the set of four is loaded.
        LoadedSymbols none(0);
        end_none = run_from(21, [&] { make_growth(none_layer, *entry, f.context, false, request, features); });
    }
    {
        LoadedSymbols four(4);
        end_four = run_from(21, [&] { make_growth(four_layer, *entry, f.context, false, request, features); });
    }
    // The draw for the symbol happens even when there is none to choose from, and its result
    // becomes -1. Equal end states show that later generation does not depend on how many symbol
    // templates are loaded.
    EXPECT_EQ(end_none, end_four);
    ASSERT_EQ(none_layer.growths.size(), 2u);  // a symbol arrangement is a group of two
    ASSERT_EQ(four_layer.growths.size(), 2u);
    EXPECT_EQ(none_layer.growths[0]->pattern_type, GROWTH_PATTERN_BASE);
    EXPECT_EQ(none_layer.growths[1]->pattern_type, GROWTH_PATTERN_SYMBOL);
    EXPECT_EQ(none_layer.growths[1]->pattern_symbol, -1);
    EXPECT_EQ(four_layer.growths[1]->pattern_type, GROWTH_PATTERN_SYMBOL);
    EXPECT_GE(four_layer.growths[1]->pattern_symbol, 0);
    EXPECT_LT(four_layer.growths[1]->pattern_symbol, 4);
}

TEST(Growths, OnlySurfaceWeaponsAreRanked) {
    RandomStateGuard guard;
    struct Case {
        const char* what;
        int16_t kind;
        int16_t depth;
        bool attack;
        uint8_t force;
        double target;
        bool ranked;
    };
    // The first two rows are ranked, and each row after them breaks one condition: layer depth 0,
    // an attack or a forced one, a weapon shape, and a size term above 0.
    const Case cases[] = {
        {"spike with attack", SHAPE_SPIKE, 0, true, 0, 0.45, true},
        {"horn forced to attack", SHAPE_HORN, 0, false, 1, 0.45, true},
        {"deep layer", SHAPE_SPIKE, 1, true, 0, 0.45, false},
        {"no attack", SHAPE_CLAW, 0, false, 0, 0.45, false},
        {"not a weapon shape", SHAPE_EAR, 0, true, 0, 0.45, false},
        {"size term 0", SHAPE_HOOF, 0, true, 0, 0.0001, false},
    };
    for (const Case& c : cases) {
        ComponentFixture f;
        GrowthDefinition& def = *f.motif.growth_definitions[0];
        def.shape_kind = c.kind;
        if (!c.attack) def.attack.reset();
        def.force_attack = c.force;
        def.pattern_chances = {0, 0, 0, 10000, 0, 0, 0, 0};  // fades: always a group of two
        TissueLayer layer;
        layer.depth = c.depth;
        auto entry = growth_entry(0, 100, 0);
        PatternRequestKey request;
        ComponentFeatures features = f.features();
        features.target_size = c.target;
        run_from(8, [&] { make_growth(layer, *entry, f.context, false, request, features); });
        // Features are recorded per growth, so a ranked case yields both members of the group and
        // an unranked one yields none.
        EXPECT_EQ(features.growth_features.size(), c.ranked ? 2u : 0u) << c.what;
    }
}

TEST(GrowthPlacement, AdjunctReferencesSettleInTheColourPass) {
    RandomStateGuard guard;
    BodyPartDef bare, with_adjuncts;
    // The adjuncts have template values 40, 41 and 40. Only 41 is unique, so a reference to it
    // must resolve to index 1.
    for (int32_t value : {40, 41, 40}) {
        auto adjunct = std::make_unique<AdjunctDef>();
        adjunct->component.template_value = value;
        with_adjuncts.adjuncts.push_back(std::move(adjunct));
    }
    for (int32_t seed = 1; seed < 60; ++seed) {
        random_state = seed * 104729;
        Growth any;
        any.location = GROWTH_ABOVE_ADJUNCT;
        // A reference of -1 accepts any adjunct, so the result must be one of the indices 0 to 2.
        any.location_adjunct = -1;
        place_growth_reference(any, with_adjuncts, false);
        EXPECT_EQ(any.location, GROWTH_ABOVE_ADJUNCT);
        EXPECT_GE(any.location_adjunct, 0);
        EXPECT_LT(any.location_adjunct, 3);

        Growth of_template;
        of_template.location = GROWTH_OVER_ADJUNCT;
        // Before settling, location_adjunct holds a template value; afterwards it holds an index
        // into the part's adjuncts. Here 41 becomes 1.
        of_template.location_adjunct = 41;
        place_growth_reference(of_template, with_adjuncts, false);
        EXPECT_EQ(of_template.location_adjunct, 1);

        Growth unmatched;
        unmatched.location = GROWTH_BELOW_ADJUNCT;
        unmatched.location_adjunct = 99;
        place_growth_reference(unmatched, with_adjuncts, false);
        EXPECT_LT(unmatched.location_adjunct, 3);

        // An adjunct location cannot hold on a part without adjuncts, nor for a growth that sits
        // on an adjunct itself. In both cases the growth moves to a plain location between
        // GROWTH_CENTRAL and GROWTH_BOTTOM.
        for (bool on_adjunct : {false, true}) {
            Growth lost;
            lost.location = GROWTH_BESIDE_ADJUNCT;
            place_growth_reference(lost, on_adjunct ? with_adjuncts : bare, on_adjunct);
            EXPECT_GE(lost.location, GROWTH_CENTRAL);
            EXPECT_LE(lost.location, GROWTH_BOTTOM);
        }

        // A location that does not involve an adjunct is left alone and takes no draw, so such
        // growths do not disturb the sequence for the ones that follow.
        Growth elsewhere;
        elsewhere.location = GROWTH_FRONT;
        int32_t before = random_state;
        place_growth_reference(elsewhere, bare, false);
        EXPECT_EQ(elsewhere.location, GROWTH_FRONT);
        EXPECT_EQ(random_state, before);
    }
}

}  // namespace
