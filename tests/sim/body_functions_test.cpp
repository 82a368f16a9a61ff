#include "sim/body_functions.h"

#include <gtest/gtest.h>

#include "sim/body_condition_fixture.h"

using namespace body_fixture;

namespace {

// Parts: 0 trunk (root), 1 head on 0, 2 arm on 0, 3 hand on 2, 4 tail on 0. Every part has one
// flesh layer; the hand's and the tail's carry nerves, the tail's with a nerve-bearing growth.
// The head has Consciousness (Any) and two eye adjuncts with Vision (Any); the arm has
// Consciousness (Slight); the trunk senses field 3 (Moderate).
class BodyFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        add_fixture_materials();
        BodyPartDef& trunk = add_part(def, -1, 40);
        add_layer(trunk.component, 0, FLESH);
        add_function(trunk.component, FUNCTION_SENSE_CUSTOM_FIELD, IMPAIR_MODERATE, -1, -1, 3);
        BodyPartDef& head = add_part(def, 0, 10);
        add_layer(head.component, 0, FLESH);
        add_function(head.component, FUNCTION_CONSCIOUSNESS, IMPAIR_ANY);
        for (int eye = 0; eye < 2; ++eye) {
            AdjunctDef& adjunct = add_adjunct(head, 1, true);
            add_layer(adjunct.component, 0, FLESH);
            add_function(adjunct.component, FUNCTION_MOVEMENT, IMPAIR_ANY);  // not the first match
            add_function(adjunct.component, FUNCTION_VISION, IMPAIR_ANY);
        }
        BodyPartDef& arm = add_part(def, 0, 12);
        add_layer(arm.component, 0, FLESH);
        add_function(arm.component, FUNCTION_CONSCIOUSNESS, IMPAIR_SLIGHT);
        add_layer(add_part(def, 2, 3).component, 0, FLESH, 0, 4);
        TissueLayer& tail_skin = add_layer(add_part(def, 0, 5).component, 0, FLESH, 0, 2);
        add_growth(tail_skin, 0.1, 9, FLESH, 1);
        make_living_body(body, def);
    }
    void TearDown() override { clear_material_list(); }

    // A network tract: a passage node on the head's first eye, a thought node on the head, a
    // passage node on the arm.
    void add_network() {
        def.consciousness = CONSCIOUSNESS_CENTRALIZED;
        auto tract = std::make_unique<Tract>();
        tract->type = TRACT_NERVOUS;
        auto node = [&](int16_t part, int16_t adjunct, int16_t role) {
            auto n = std::make_unique<TractNode>();
            n->part = part;
            n->adjunct = adjunct;
            n->roles = {ROLE_NERVOUS_PASSAGE, role};
            tract->nodes.push_back(std::move(n));
        };
        node(1, 0, ROLE_NERVOUS_PASSAGE);
        node(1, -1, ROLE_NERVOUS_THOUGHT);
        node(2, -1, ROLE_NERVOUS_PASSAGE);
        def.tracts.push_back(std::move(tract));
    }
    double nerve(int part, int adjunct = -1) {
        const BodyPart& p = *body.parts.parts[static_cast<size_t>(part)];
        return adjunct < 0 ? p.state.nerve_cache : p.adjuncts[static_cast<size_t>(adjunct)]->state.nerve_cache;
    }
    double plain(int32_t part, int32_t adjunct, int32_t layer, int32_t growth, int32_t sensitivity) {
        return function_factor(body, part, adjunct, layer, growth, sensitivity, nullptr, false, false);
    }

    BodyDefinition def;
    CreatureBody body;
};

// Each sensitivity at the levels where its curve bends, through a wound whose nerve damage is
// the level; clamped to 0..1, and 1 for a code outside the table.
TEST_F(BodyFunctionsTest, SensitivityTableAtEachLevel) {
    struct Case {
        int32_t sensitivity;
        int16_t level;
        double expected;
    };
    const Case cases[] = {
        {IMPAIR_ANY, 0, 1},         {IMPAIR_ANY, 1, 0.5},          {IMPAIR_ANY, 2, 0},
        {IMPAIR_SLIGHT, 1, 0.8},    {IMPAIR_SLIGHT, 4, 0.2},       {IMPAIR_SLIGHT, 5, 0},
        {IMPAIR_MODERATE, 3, 1},    {IMPAIR_MODERATE, 4, 1 - 1.0 / 7}, {IMPAIR_MODERATE, 10, 0},
        {IMPAIR_SERIOUS, 6, 1},     {IMPAIR_SERIOUS, 10, 0.5},     {IMPAIR_SERIOUS, 14, 0},
        {IMPAIR_ONLY_WHEN_DESTROYED, 13, 1}, {IMPAIR_ONLY_WHEN_DESTROYED, 14, 0.5},
        {IMPAIR_ONLY_WHEN_DESTROYED, 15, 0}, {5, 15, 1},            {-1, 15, 1},
        {IMPAIR_ANY, 40, 0},  // nerve damage beyond 15 is taken as 15
    };
    WoundRecord& wound = add_wound(body, {.part = 2, .layer = 0});
    for (const Case& c : cases) {
        wound.nerve_damage = c.level;
        EXPECT_NEAR(function_factor(body, 2, -1, 0, -1, c.sensitivity, nullptr, false, true), c.expected, 1e-12)
            << c.sensitivity << " at " << c.level;
        EXPECT_NEAR(sensitivity_factor(c.sensitivity, std::min<double>(c.level, 15)), c.expected, 1e-12);
    }
}

TEST_F(BodyFunctionsTest, WoundLevelsComeFromSeverityAndExtentsAndMultiply) {
    // Level 1 + E1 x S x (1 + 0.2 E2) / 15: 1 + 3 x 5 x 2 / 15 = 3.
    add_wound(body, {.part = 2, .layer = 0, .severity = 5, .first_extent = 3, .second_extent = 5});
    EXPECT_NEAR(plain(2, -1, 0, -1, IMPAIR_SLIGHT), 0.4, 1e-12);
    EXPECT_NEAR(plain(2, -1, 0, -1, IMPAIR_MODERATE), 1, 1e-12);
    // Without extent the level is 1: it halves "Any" and leaves "Moderate" whole.
    add_wound(body, {.part = 2, .layer = 0, .severity = 15});
    EXPECT_NEAR(plain(2, -1, 0, -1, IMPAIR_SLIGHT), 0.4 * 0.8, 1e-12);
    EXPECT_NEAR(plain(2, -1, 0, -1, IMPAIR_MODERATE), 1, 1e-12);
    // A level above 15 is capped: 1 + 15 x 15 x 4 / 15 = 61 -> 15.
    add_wound(body, {.part = 2, .layer = 0, .severity = 15, .first_extent = 15, .second_extent = 15});
    EXPECT_NEAR(plain(2, -1, 0, -1, IMPAIR_ONLY_WHEN_DESTROYED), 0, 1e-12);
}

TEST_F(BodyFunctionsTest, WoundsCountOnlyOnTheirOwnTissue) {
    add_wound(body, {.part = 1, .adjunct = 0, .layer = 0, .severity = 15});  // level 1 on the first eye
    add_wound(body, {.part = 1, .layer = 0, .severity = 15});                 // level 1 on the head
    add_wound(body, {.part = 1, .layer = 0, .growth = 0, .severity = 15});    // on a growth of the head
    EXPECT_DOUBLE_EQ(plain(1, 0, -1, -1, IMPAIR_ANY), 0.5);
    EXPECT_DOUBLE_EQ(plain(1, 1, -1, -1, IMPAIR_ANY), 1);
    // The whole head takes both of its wounds, its layer only the one on the layer itself.
    EXPECT_DOUBLE_EQ(plain(1, -1, -1, -1, IMPAIR_ANY), 0.25);
    EXPECT_DOUBLE_EQ(plain(1, -1, 0, -1, IMPAIR_ANY), 0.5);
    // A wound holding a product in stasis and a severing mark impair nothing.
    body.wounds[1]->in_stasis = 1;
    body.wounds[2]->sever_mark = WOUND_STUMP;
    EXPECT_DOUBLE_EQ(plain(1, -1, -1, -1, IMPAIR_ANY), 1);
}

TEST_F(BodyFunctionsTest, GoneTissueAndDeadBodiesGiveZeroEverywhere) {
    EXPECT_DOUBLE_EQ(plain(4, -1, 0, 0, IMPAIR_ANY), 1);
    mark_tissue_destroyed(body, 4, -1, 0, 0, false);
    EXPECT_DOUBLE_EQ(plain(4, -1, 0, 0, IMPAIR_ANY), 0);  // the growth
    EXPECT_DOUBLE_EQ(plain(4, -1, 0, -1, IMPAIR_ANY), 1);  // its layer is still there
    mark_tissue_destroyed(body, 3, -1, 0, -1, false);
    EXPECT_DOUBLE_EQ(plain(3, -1, 0, -1, IMPAIR_ANY), 0);
    EXPECT_DOUBLE_EQ(plain(3, -1, -1, -1, IMPAIR_ANY), 1);
    // Severing the head takes its eyes: every function and the sight go.
    EXPECT_GT(sight_factor(body), 0);
    mark_tissue_destroyed(body, 1, -1, -1, -1, true);
    for (int32_t adjunct : {-1, 0, 1})
        EXPECT_DOUBLE_EQ(function_factor(body, 1, adjunct, -1, -1, IMPAIR_ONLY_WHEN_DESTROYED, nullptr, true, false), 0);
    EXPECT_DOUBLE_EQ(sight_factor(body), 0);
    // Indices the body does not have.
    EXPECT_DOUBLE_EQ(plain(9, -1, -1, -1, IMPAIR_ANY), 0);
    EXPECT_DOUBLE_EQ(plain(0, 3, -1, -1, IMPAIR_ANY), 0);
    EXPECT_DOUBLE_EQ(plain(0, -1, 4, -1, IMPAIR_ANY), 0);
    EXPECT_DOUBLE_EQ(plain(0, -1, 0, 2, IMPAIR_ANY), 0);
    body.alive = 0;
    EXPECT_DOUBLE_EQ(plain(0, -1, -1, -1, IMPAIR_ANY), 0);
    EXPECT_DOUBLE_EQ(field_sense_factor(body, 3), 0);
}

TEST_F(BodyFunctionsTest, SightAndFieldSenseTakeTheBestFirstMatchingEntry) {
    add_wound(body, {.part = 1, .adjunct = 0, .severity = 15});
    EXPECT_DOUBLE_EQ(sight_factor(body), 1);  // the unhurt eye
    add_wound(body, {.part = 1, .adjunct = 1, .severity = 15});
    EXPECT_DOUBLE_EQ(sight_factor(body), 1);  // cached until the body is marked changed
    mark_body_changed(body);
    EXPECT_DOUBLE_EQ(sight_factor(body), 0.5);
    // The eyes' Vision entries (their second) hold the values; the Movement entries stay unset.
    EXPECT_DOUBLE_EQ(*body.parts.parts[1]->adjuncts[1]->state.function_caches[1], 0.5);
    EXPECT_DOUBLE_EQ(*body.parts.parts[1]->adjuncts[1]->state.function_caches[0], -1.0);

    EXPECT_DOUBLE_EQ(field_sense_factor(body, 3), 1);
    EXPECT_DOUBLE_EQ(field_sense_factor(body, 2), 0);
    add_wound(body, {.part = 0, .severity = 15, .first_extent = 1, .second_extent = 5});  // level 3, Moderate: whole
    add_wound(body, {.part = 0, .severity = 15, .first_extent = 2, .second_extent = 5});  // level 5
    mark_body_changed(body);
    EXPECT_NEAR(field_sense_factor(body, 3), 1 - 2.0 / 7, 1e-12);
}

TEST_F(BodyFunctionsTest, RepeatedQueriesReuseTheCachesUntilTheBodyChanges) {
    body.parts.body_flags = 0xFF;
    double& cache = *body.parts.parts[2]->state.function_caches[0];  // the arm's one entry
    EXPECT_DOUBLE_EQ(function_factor(body, 2, -1, -1, -1, IMPAIR_ANY, &cache, false, false), 1);
    EXPECT_EQ(body.parts.body_flags, BODY_REGULATES_TEMPERATURE);  // the first query reset bits 0 to 6
    EXPECT_EQ(body.condition_stale, 0);
    EXPECT_DOUBLE_EQ(cache, 1);

    // A wound that nobody reported: nothing is recomputed, not even the flags.
    add_wound(body, {.part = 2, .severity = 15});
    body.parts.body_flags |= BODY_REACTION_SETTLED;
    body.stance_cache = 0.25f;
    EXPECT_DOUBLE_EQ(function_factor(body, 2, -1, -1, -1, IMPAIR_ANY, &cache, false, false), 1);
    EXPECT_EQ(body.parts.body_flags, BODY_REGULATES_TEMPERATURE | BODY_REACTION_SETTLED);
    EXPECT_FLOAT_EQ(body.stance_cache, 0.25f);

    // Marked changed: the next query resets every cache and flag and recomputes.
    mark_body_changed(body);
    EXPECT_DOUBLE_EQ(function_factor(body, 2, -1, -1, -1, IMPAIR_ANY, &cache, false, false), 0.5);
    EXPECT_EQ(body.parts.body_flags, BODY_REGULATES_TEMPERATURE);
    EXPECT_FLOAT_EQ(body.stance_cache, -2.0f);
    EXPECT_DOUBLE_EQ(cache, 0.5);

    // Destroying tissue marks the body changed by itself.
    mark_tissue_destroyed(body, 2, -1, 0, -1, false);
    EXPECT_EQ(body.condition_stale, 1);
    EXPECT_DOUBLE_EQ(function_factor(body, 2, -1, 0, -1, IMPAIR_ANY, &cache, false, false), 0);
    EXPECT_EQ(cache, -1.0);  // reset, and gone tissue stores nothing
}

TEST_F(BodyFunctionsTest, ResetUnsetsEveryCacheOfEveryComponent) {
    for (auto& part : body.parts.parts) {
        part->state.movement_cache = part->state.nerve_cache = part->state.third_cache = 0.5;
        for (auto& c : part->state.function_caches) *c = 0.75;
        for (auto& adjunct : part->adjuncts) {
            adjunct->state.nerve_cache = 0.5;
            for (auto& c : adjunct->state.function_caches) *c = 0.75;
        }
    }
    body.mobility_cache = body.stance_cache = body.third_cache = 1.0f;
    body.parts.body_flags = 0x7F;
    reset_body_caches(body);
    for (auto& part : body.parts.parts) {
        EXPECT_EQ(part->state.movement_cache, -1.0);
        EXPECT_EQ(part->state.nerve_cache, -1.0);
        EXPECT_EQ(part->state.third_cache, -1.0);
        for (auto& c : part->state.function_caches) EXPECT_EQ(*c, -1.0);
        for (auto& adjunct : part->adjuncts) {
            EXPECT_EQ(adjunct->state.nerve_cache, -1.0);
            for (auto& c : adjunct->state.function_caches) EXPECT_EQ(*c, -1.0);
        }
    }
    EXPECT_EQ(body.mobility_cache, -2.0f);
    EXPECT_EQ(body.stance_cache, -2.0f);
    EXPECT_EQ(body.third_cache, -2.0f);
    EXPECT_EQ(body.parts.body_flags, 0);
}

TEST_F(BodyFunctionsTest, WithoutANervousSettingEveryPartIsFullyControlled) {
    add_wound(body, {.part = 3, .layer = 0, .nerve_damage = 15});
    update_nerve_factors(body);
    for (int p = 0; p < 5; ++p) EXPECT_EQ(nerve(p), 1) << p;
    EXPECT_EQ(nerve(1, 1), 1);
}

TEST_F(BodyFunctionsTest, LocalizedNervesGiveEachPartItsOwnTissueState) {
    def.consciousness = CONSCIOUSNESS_LOCALIZED;
    add_wound(body, {.part = 3, .layer = 0, .nerve_damage = 5});  // Moderate at 5
    mark_tissue_destroyed(body, 4, -1, 0, 0, false);                // the tail's nerve-bearing growth
    add_wound(body, {.part = 2, .layer = 0, .nerve_damage = 15});   // the arm's layer has no nerves
    EXPECT_NEAR(function_factor(body, 3, -1, -1, -1, IMPAIR_MODERATE, nullptr, true, false), 1 - 2.0 / 7, 1e-12);
    EXPECT_NEAR(nerve(3), 1 - 2.0 / 7, 1e-12);
    EXPECT_EQ(nerve(4), 0);
    EXPECT_EQ(nerve(2), 1);
    EXPECT_EQ(nerve(0), 1);
    EXPECT_EQ(nerve(1, 0), 1);
}

TEST_F(BodyFunctionsTest, ANetworkCarriesTheBestNodeThroughTheTree) {
    add_network();
    // Consciousness takes nerve damage as its level: the head's (Any) 0.5, the arm's (Slight) 0.8.
    add_wound(body, {.part = 1, .severity = 15, .first_extent = 15, .nerve_damage = 1});
    add_wound(body, {.part = 2, .severity = 15, .first_extent = 15, .nerve_damage = 1});
    add_wound(body, {.part = 3, .layer = 0, .nerve_damage = 5});  // the hand's nerves: Moderate at 5
    update_nerve_factors(body);
    EXPECT_DOUBLE_EQ(nerve(1, 0), 1);    // its own passage node
    EXPECT_DOUBLE_EQ(nerve(1), 0.5);     // the thought node wins over the better passage node
    EXPECT_DOUBLE_EQ(nerve(1, 1), 0.5);  // takes its part's best
    EXPECT_DOUBLE_EQ(nerve(2), 0.8);
    EXPECT_DOUBLE_EQ(nerve(0), 0.8);     // the best of its children (the arm, not the head)
    EXPECT_DOUBLE_EQ(nerve(4), 0.8);     // the tail takes the trunk's
    EXPECT_NEAR(nerve(3), 0.8 * (1 - 2.0 / 7), 1e-12);
    // Control scales the functions.
    EXPECT_DOUBLE_EQ(function_factor(body, 4, -1, -1, -1, IMPAIR_ANY, nullptr, true, false), 0.8);
}

TEST_F(BodyFunctionsTest, APartNoNodeReachesHasNoControl) {
    def.consciousness = CONSCIOUSNESS_CENTRALIZED;
    // A second root that nothing connects, and a nervous tract only on the arm.
    add_layer(add_part(def, -1, 7).component, 0, FLESH);
    auto tract = std::make_unique<Tract>();
    tract->type = TRACT_NERVOUS;
    tract->nodes.push_back(std::make_unique<TractNode>());
    tract->nodes.back()->part = 2;
    def.tracts.push_back(std::move(tract));
    CreatureBody fresh;
    make_living_body(fresh, def);
    update_nerve_factors(fresh);
    EXPECT_EQ(fresh.parts.parts[0]->state.nerve_cache, 1);
    EXPECT_EQ(fresh.parts.parts[5]->state.nerve_cache, 0);
    EXPECT_EQ(function_factor(fresh, 5, -1, -1, -1, IMPAIR_ANY, nullptr, true, false), 0);
    // Without any nervous node nothing is controlled, and nothing goes below 0.
    def.tracts.clear();
    mark_body_changed(fresh);
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(function_factor(fresh, p, -1, -1, -1, IMPAIR_ANY, nullptr, true, false), 0) << p;
    EXPECT_EQ(sight_factor(fresh), 0);
    // The body's own tracts stand in for the caste's when it has them.
    auto own = std::make_unique<Tract>();
    own->type = TRACT_NERVOUS;
    own->nodes.push_back(std::make_unique<TractNode>());
    own->nodes.back()->part = 5;
    fresh.parts.own_tracts.push_back(std::move(own));
    fresh.parts.uses_own_tracts = 1;
    mark_body_changed(fresh);
    EXPECT_EQ(function_factor(fresh, 5, -1, -1, -1, IMPAIR_ANY, nullptr, true, false), 1);
    EXPECT_EQ(function_factor(fresh, 0, -1, -1, -1, IMPAIR_ANY, nullptr, true, false), 0);
}

}  // namespace
