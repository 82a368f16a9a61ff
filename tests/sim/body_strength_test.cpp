#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/random.h"
#include "sim/body_functions.h"
#include "sim/body_measures.h"
#include "sim/body_strength.h"
#include "sim/skills.h"
#include "strength_fixture.h"

using namespace strength_fixture;

namespace {

class BodyStrength : public ::testing::Test {
protected:
    void SetUp() override {
        definition = make_definition();
        make_body(body, *definition);
    }
    BodyPartDef& part_def(int32_t part) { return *definition->parts[static_cast<size_t>(part)]; }
    void sever(int32_t part, int32_t adjunct) {
        mark_tissue_destroyed(body, part, adjunct, -1, -1, true);
        mark_body_changed(body);
    }
    std::unique_ptr<BodyDefinition> definition;
    CreatureBody body;
};

// Strength 1250 x cross-section x 100 x 0.01, the cross-section from size x relative size 1.5
// with the exponents 0.666 and 0.333 (2/3 and 1/3 would give 141155, 73403, 4587, 4127, 7087,
// 46241).
TEST_F(BodyStrength, UnwoundedForceFollowsTheCrossSectionOfEachComponent) {
    struct Case {
        int32_t part, adjunct, force;
    };
    const Case cases[] = {
        {TRUNK, -1, 140489},  // 1200^0.666
        {LEG, -1, 73105},     // 450^0.666: an appendage with its own muscles ignores its shape
        {FOOT, -1, 4569},     // muscles from the leg: (450^0.333 / 4)^2
        {FOOT, CLAW, 4122},   // 6^0.666
        {FOOT, BONE, 7074},   // 13.5^0.666
        {ARM, -1, 46074},     // 225^0.666
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "part " << c.part << " adjunct " << c.adjunct);
        EXPECT_EQ(part_strength(body, c.part, c.adjunct, false), c.force);
        EXPECT_EQ(part_strength(body, c.part, c.adjunct, true), c.force);  // unhurt: the same
    }
    EXPECT_EQ(part_strength(body, 4, -1, true), 0);
    EXPECT_EQ(part_strength(body, FOOT, 2, true), 0);
    EXPECT_EQ(part_strength(body, -1, -1, false), 0);
}

// Muscles "from parent body parts" take the parent's size and shape: a sac (not an appendage)
// by the 0.666 power, an appendage by its first shape value, which at 0 or below leaves the size.
TEST_F(BodyStrength, MusclesFromTheParentTakeTheParentsShape) {
    struct Case {
        int16_t shape;
        float length_to_width;
        int32_t force;
    };
    const Case cases[] = {
        {SHAPE_SAC, 4.0f, 73105},
        {SHAPE_APPENDAGE, 4.0f, 4569},
        {SHAPE_APPENDAGE, 0.0f, 562500},
        {SHAPE_APPENDAGE, -2.0f, 562500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " first value " << c.length_to_width);
        BodyComponent& leg = part_def(LEG).component;
        leg.shape_kind = c.shape;
        set_shape_field(leg.shape, APPENDAGE_SHAPE.length_to_width, c.length_to_width);
        EXPECT_EQ(part_strength(body, FOOT, -1, false), c.force);
    }
    // A root part has no parent to draw from: its own sac shape counts.
    part_def(TRUNK).component.muscles = MUSCLES_FROM_PARENT;
    EXPECT_EQ(part_strength(body, TRUNK, -1, false), 140489);
}

// One wound of impairment level 1 (no extent) halves an "Any" Movement function: the part's own,
// an adjunct's part's, and the parent's for muscles drawn from it.
TEST_F(BodyStrength, MovementWoundsWeakenThePartItsAdjunctsAndItsMuscleChildren) {
    struct Case {
        int16_t wounded_part;
        std::vector<int32_t> forces;  // trunk, leg, foot, claw, bone, arm
    };
    const Case cases[] = {
        {LEG, {140489, 36552, 2284, 4122, 7074, 46074}},
        {FOOT, {140489, 73105, 2284, 2061, 3537, 46074}},
        {ARM, {140489, 73105, 4569, 4122, 7074, 46074}},  // the arm has no Movement function
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wound on part " << c.wounded_part);
        CreatureBody fresh;
        make_body(fresh, *definition);
        add_wound(fresh, c.wounded_part, -1, 1, 0, 0);
        const int32_t got[] = {part_strength(fresh, TRUNK, -1, true), part_strength(fresh, LEG, -1, true),
                               part_strength(fresh, FOOT, -1, true),  part_strength(fresh, FOOT, CLAW, true),
                               part_strength(fresh, FOOT, BONE, true), part_strength(fresh, ARM, -1, true)};
        EXPECT_EQ(std::vector<int32_t>(std::begin(got), std::end(got)), c.forces);
        EXPECT_EQ(part_strength(fresh, c.wounded_part, -1, false), part_strength(body, c.wounded_part, -1, false));
    }
}

// Wounds holding a reaction product take (3375 - S x E1 x E2) / 3375 off the force; together
// they can stop a part but never push its force below 0.
TEST_F(BodyStrength, ReactionProductsInWoundsWearTheForceDownToNothing) {
    WoundRecord& first = add_wound(body, ARM, -1, 15, 15, 5);  // 1125
    first.reaction_product = 0;
    EXPECT_EQ(part_strength(body, ARM, -1, true), 30716);  // 2/3 of 46074.x
    add_wound(body, ARM, -1, 15, 15, 15);  // no product: no effect on an arm without Movement
    EXPECT_EQ(part_strength(body, ARM, -1, true), 30716);
    for (int i = 0; i < 2; ++i) add_wound(body, ARM, -1, 15, 15, 15).reaction_product = 1;
    EXPECT_EQ(part_strength(body, ARM, -1, true), 0);
    EXPECT_EQ(part_strength(body, ARM, -1, false), 46074);
    EXPECT_DOUBLE_EQ(part_load_factor(body, ARM, -1, 100), 1.0);  // a demand scaled to 0
}

TEST_F(BodyStrength, SeveredPartsExertNothingWhileTheirUnwoundedForceStays) {
    sever(ARM, -1);  // without a Movement function
    EXPECT_EQ(part_strength(body, ARM, -1, true), 0);
    EXPECT_EQ(part_strength(body, ARM, -1, false), 46074);
    sever(FOOT, -1);  // its adjuncts go with it
    EXPECT_EQ(part_strength(body, FOOT, -1, true), 0);
    EXPECT_EQ(part_strength(body, FOOT, CLAW, true), 0);
    EXPECT_EQ(part_strength(body, FOOT, BONE, true), 0);
    EXPECT_EQ(part_strength(body, LEG, -1, true), 73105);
    EXPECT_DOUBLE_EQ(strength_ratio(body), (140489.0 + 73105.0) / (140489.0 + 73105 + 4569 + 4122 + 7074 + 46074));
    EXPECT_DOUBLE_EQ(part_load_factor(body, ARM, -1, 1), 0.0);
}

TEST_F(BodyStrength, StrengthRatioIsOneUnhurtAndZeroWithoutStrength) {
    EXPECT_DOUBLE_EQ(strength_ratio(body), 1.0);
    add_wound(body, LEG, -1, 1, 0, 0);
    EXPECT_DOUBLE_EQ(strength_ratio(body), (140489.0 + 36552 + 2284 + 4122 + 7074 + 46074) /
                                               (140489.0 + 73105 + 4569 + 4122 + 7074 + 46074));
    CreatureBody weak;
    make_body(weak, *definition);
    for (auto& part : weak.parts.parts) {
        part->state.size = 0;
        for (auto& adjunct : part->adjuncts) adjunct->state.size = 0;
    }
    EXPECT_DOUBLE_EQ(strength_ratio(weak), 0.0);
    EXPECT_EQ(mobility_factor(weak, false), -1.0f);
}

TEST_F(BodyStrength, LoadFactorIsForceOverDemandOnceTheDemandExceedsTheForce) {
    const int32_t force = part_strength(body, LEG, -1, true);  // 73105
    EXPECT_DOUBLE_EQ(part_load_factor(body, LEG, -1, 0), 1.0);
    EXPECT_DOUBLE_EQ(part_load_factor(body, LEG, -1, force * 100), 1.0);
    EXPECT_DOUBLE_EQ(part_load_factor(body, LEG, -1, force * 400), 0.25);
}

// The slot walk: the trunk, leg, foot, claw and arm slots in that order, the foot standing.
// Standing spreads from the foot to the leg and the trunk; the arm's load joins the trunk's (which
// did not stand at first), the claw's is lost in the foot that stood; each standing child takes
// its parent's load.
TEST_F(BodyStrength, StanceSupportWalksTheSlotsFromTheStandingParts) {
    // Weak enough that every standing part is overloaded, so the product shows each load.
    body.physical[ATTRIBUTE_STRENGTH].level = 1;
    auto mass = [&](int32_t part, int32_t adjunct) {
        return static_cast<int32_t>(part_mass(body, part, adjunct, -1, -1, false, false));
    };
    auto factor = [&](int32_t part, int32_t load) {
        const double force = part_strength(body, part, -1, true);
        return load * 0.01 > force ? force / (load * 0.01) : 1.0;
    };
    const int32_t trunk = mass(TRUNK, -1) + mass(ARM, -1);
    const int32_t leg = mass(LEG, -1) + trunk;
    const int32_t foot = mass(FOOT, -1) + leg;
    ASSERT_GT(mass(FOOT, CLAW), 0);
    const double expected = factor(TRUNK, trunk) * factor(LEG, leg) * factor(FOOT, foot);
    ASSERT_LT(expected, 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(stance_support(body)), static_cast<float>(expected));
    EXPECT_FLOAT_EQ(body.stance_cache, static_cast<float>(expected));

    // Two standing children share their parent's load: the trunk's, by integer division.
    CreatureBody two;
    make_body(two, *definition);
    two.physical[ATTRIBUTE_STRENGTH].level = 1;
    two.parts.parts[FOOT]->state.primary_stance = 0;
    two.parts.parts[LEG]->state.primary_stance = 1;
    two.parts.parts[ARM]->state.primary_stance = 1;
    auto mass2 = [&](int32_t part, int32_t adjunct) {
        return static_cast<int32_t>(part_mass(two, part, adjunct, -1, -1, false, false));
    };
    auto factor2 = [&](int32_t part, int32_t load) {
        const double force = part_strength(two, part, -1, true);
        return load * 0.01 > force ? force / (load * 0.01) : 1.0;
    };
    const int32_t share = mass2(TRUNK, -1) / 2;
    const double expected2 = factor2(TRUNK, mass2(TRUNK, -1)) *
                             factor2(LEG, mass2(LEG, -1) + mass2(FOOT, -1) + mass2(FOOT, CLAW) + mass2(FOOT, BONE) + share) *
                             factor2(ARM, mass2(ARM, -1) + share);
    EXPECT_FLOAT_EQ(static_cast<float>(stance_support(two)), static_cast<float>(expected2));

    // Nothing stands: nothing to carry.
    CreatureBody none;
    make_body(none, *definition);
    none.parts.parts[FOOT]->state.primary_stance = 0;
    EXPECT_DOUBLE_EQ(stance_support(none), 1.0);
}

TEST_F(BodyStrength, StanceSupportIsCachedUntilTheBodyChanges) {
    body.physical[ATTRIBUTE_STRENGTH].level = 1;
    const double first = stance_support(body);
    ASSERT_LT(first, 1.0);
    body.physical[ATTRIBUTE_STRENGTH].level = 60000;  // no change recorded: the cache answers
    EXPECT_DOUBLE_EQ(stance_support(body), first);
    mark_body_changed(body);
    EXPECT_DOUBLE_EQ(stance_support(body), 1.0);
}

// Unhurt, a body moves at 0.05 x (caste size)^0.333, at most 15.
TEST_F(BodyStrength, MobilityScalesWithStrengthAndCasteSize) {
    EXPECT_FLOAT_EQ(mobility_factor(body, false), static_cast<float>(0.05 * std::pow(1000.0, 0.333)));
    EXPECT_FLOAT_EQ(body.mobility_cache, static_cast<float>(0.05 * std::pow(1000.0, 0.333)));
    definition->size = 1e12;
    mark_body_changed(body);
    EXPECT_FLOAT_EQ(mobility_factor(body, false), 15.0f);
    definition->size = 1000;

    // Counted: every part and the adjuncts neither deep nor embedded. The bone lies at depth 2.
    struct Case {
        int32_t part, adjunct;
        bool counted;
    };
    const Case cases[] = {{FOOT, CLAW, true}, {FOOT, BONE, false}, {ARM, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "severed " << c.part << "/" << c.adjunct);
        CreatureBody fresh;
        make_body(fresh, *definition);
        const float whole = mobility_factor(fresh, false);
        mark_tissue_destroyed(fresh, c.part, c.adjunct, -1, -1, true);
        mark_body_changed(fresh);
        if (c.counted)
            EXPECT_LT(mobility_factor(fresh, false), whole);
        else
            EXPECT_FLOAT_EQ(mobility_factor(fresh, false), whole);
    }
}

TEST_F(BodyStrength, MobilityIsMinusOneLyingOnTheRootDeadImmobileOrWithoutForce) {
    {  // Lying on the root part: not cached.
        CreatureBody lying;
        make_body(lying, *definition);
        lying.parts.parts[TRUNK]->state.primary_stance = 1;
        EXPECT_EQ(mobility_factor(lying, false), -1.0f);
        EXPECT_EQ(lying.mobility_cache, -2.0f);
    }
    {  // Dead.
        CreatureBody dead;
        make_body(dead, *definition);
        dead.alive = 0;
        EXPECT_EQ(mobility_factor(dead, false), -1.0f);
    }
    {  // Asked to be immobile: cached until the next change.
        CreatureBody held;
        make_body(held, *definition);
        EXPECT_EQ(mobility_factor(held, true), -1.0f);
        EXPECT_EQ(mobility_factor(held, false), -1.0f);
        mark_body_changed(held);
        EXPECT_GT(mobility_factor(held, false), 0.0f);
    }
    {  // Every counted part severed: no force left.
        CreatureBody lost;
        make_body(lost, *definition);
        for (int32_t p = 0; p < 4; ++p) mark_tissue_destroyed(lost, p, -1, -1, -1, true);
        mark_body_changed(lost);
        EXPECT_EQ(mobility_factor(lost, false), -1.0f);
    }
}

// Cost trunc(100 / (Endurance + 1) x amount), at least 1.
TEST_F(BodyStrength, SpendEnergyPaysWhatEnduranceMakesOfTheAmount) {
    struct Case {
        uint16_t endurance;
        int32_t amount;
        int32_t energy;
        bool paid;
        int32_t left;
    };
    const Case cases[] = {
        {99, 50, 50, true, 0},        // exactly the energy left
        {99, 51, 50, false, 0},       // one short: nothing left either
        {199, 3, 20, true, 19},       // 1.5 -> 1
        {199, 1, 20, true, 19},       // 0.5 -> at least 1
        {3, 40, 5000, true, 4000},    // 25 x 40
        {0, 7, 100000, true, 99650},  // Endurance reads at least 1: 50 x 7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "endurance " << c.endurance << " amount " << c.amount);
        body.physical[ATTRIBUTE_ENDURANCE].level = c.endurance;
        body.energy = c.energy;
        EXPECT_EQ(spend_energy(body, c.amount), c.paid);
        EXPECT_EQ(body.energy, c.left);
    }
}

// From a cost of 1000 on, Endurance gains cost / 1000 (at most 10) with no draw of its own.
TEST_F(BodyStrength, SpendEnergyExercisesEndurance) {
    struct Case {
        int32_t amount;
        int32_t exercise;
    };
    const Case cases[] = {{2500, 2}, {9999, 9}, {40000, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        body.energy = FULL_ENERGY;
        random_state = 4242;
        AdvancingValue expected = body.physical[ATTRIBUTE_ENDURANCE];
        advance_skill(expected, c.exercise, expected.maximum);
        const int32_t state_after = random_state;
        random_state = 4242;
        ASSERT_TRUE(spend_energy(body, c.amount));
        const AdvancingValue& got = body.physical[ATTRIBUTE_ENDURANCE];
        EXPECT_EQ(got.level, expected.level);
        EXPECT_EQ(got.progress, expected.progress);
        EXPECT_EQ(got.rust, expected.rust);
        EXPECT_EQ(random_state, state_after);
    }
}

TEST_F(BodyStrength, ACasteThatUsesNoEnergyActsWithNone) {
    definition->uses_energy = 0;
    body.energy = 0;
    random_state = 99;
    const AdvancingValue before = body.physical[ATTRIBUTE_ENDURANCE];
    EXPECT_TRUE(spend_energy(body, 100000));
    EXPECT_EQ(body.energy, 0);
    EXPECT_EQ(random_state, 99);
    EXPECT_EQ(body.physical[ATTRIBUTE_ENDURANCE].progress, before.progress);
}

// ---- Attack parts ----------------------------------------------------------------------------

TEST_F(BodyStrength, AnAttackIsIntactWhileItsStrikingTissueIsThere) {
    body.parts.parts[FOOT]->adjuncts[CLAW]->state.layers[0]->growths.push_back(std::make_unique<GrowthState>());
    body.parts.parts[FOOT]->adjuncts[CLAW]->state.layers[0]->growths[0]->amount = 3;
    struct Case {
        const char* what;
        int16_t natural, part, adjunct, layer, growth;
        void (*change)(CreatureBody&);
        bool intact;
    };
    const Case cases[] = {
        {"the claw's growth", 1, FOOT, CLAW, 0, 0, [](CreatureBody&) {}, true},
        {"its growth worn away", 1, FOOT, CLAW, 0, 0,
         [](CreatureBody& b) { b.parts.parts[FOOT]->adjuncts[CLAW]->state.layers[0]->growths[0]->amount = 0; }, false},
        {"its layer gone", 1, FOOT, CLAW, 0, 0,
         [](CreatureBody& b) { b.parts.parts[FOOT]->adjuncts[CLAW]->state.layers[0]->gone = 1; }, false},
        {"the claw severed, the growth left", 1, FOOT, CLAW, 0, 0,
         [](CreatureBody& b) { b.parts.parts[FOOT]->adjuncts[CLAW]->state.gone = 1; }, false},
        {"a layer gone", 1, LEG, -1, 0, -1, [](CreatureBody& b) { b.parts.parts[LEG]->state.layers[0]->gone = 1; },
         false},
        {"the part", 1, ARM, -1, -1, -1, [](CreatureBody&) {}, true},
        {"the part gone", 1, ARM, -1, -1, -1, [](CreatureBody& b) { b.parts.parts[ARM]->state.gone = 1; }, false},
        {"an adjunct the part lacks", 1, ARM, 0, -1, -1, [](CreatureBody&) {}, false},
        {"a held item, the part gone", 0, ARM, -1, -1, -1,
         [](CreatureBody& b) { b.parts.parts[ARM]->state.gone = 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Creature creature;
        creature.body = std::make_unique<CreatureBody>();
        make_body(*creature.body, *definition);
        creature.body->parts.parts[FOOT]->adjuncts[CLAW]->state.layers[0]->growths.push_back(
            std::make_unique<GrowthState>());
        creature.body->parts.parts[FOOT]->adjuncts[CLAW]->state.layers[0]->growths[0]->amount = 3;
        c.change(*creature.body);
        AttackPayload attack;
        attack.strike.natural = c.natural;
        attack.strike.part = c.part;
        attack.strike.adjunct = c.adjunct;
        attack.strike.layer = c.layer;
        attack.strike.growth = c.growth;
        ActiveAction action;
        action.kind = ACTION_ATTACK;
        action.payload = attack;
        PreparedAction order;
        order.kind = ORDER_ATTACK;
        order.payload = attack;
        MindIntent intent;
        EXPECT_EQ(attack_part_intact(creature, action), c.intact);
        EXPECT_EQ(prepared_attack_part_intact(creature, intent, order), c.intact);
    }
    // Any other action is intact whatever its payload.
    Creature creature;
    creature.body = std::make_unique<CreatureBody>();
    make_body(*creature.body, *definition);
    creature.body->parts.parts[ARM]->state.gone = 1;
    ActiveAction move;
    move.kind = ACTION_PICK_UP;
    EXPECT_TRUE(attack_part_intact(creature, move));
}

}  // namespace
