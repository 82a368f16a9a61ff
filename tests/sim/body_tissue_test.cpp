/*
 * Checks four operations on bodies and abilities: marking tissue as destroyed, finding the part
 * that now serves as the root, rolling an ability's starting values, and copying a component's
 * state. The body tests build a fresh three-part body for each case, destroy pieces of it by
 * index, and then look at both what changed and what had to stay. The ability tests work through
 * the global random_state: they seed it, replay the expected draws, seed it again and compare. The
 * copy test fills a state with non-default values, so that a field left out shows up.
 */
#include <gtest/gtest.h>

#include "platform/random.h"
#include "sim/body_instantiation.h"

namespace {

// A body of three parts (root, arm on the root, hand on the arm); the arm has two adjuncts.
// Every component has two layers, the first with two growths.
std::unique_ptr<ComponentState> make_state() {
    auto state = std::make_unique<ComponentState>();
    for (int l = 0; l < 2; ++l) {
        auto layer = std::make_unique<LayerState>();
        // Layer 0 gets two growths and layer 1 gets one. Their amounts are 10 and 11, then 13, all
        // non-zero, because an amount of 0 is how a destroyed growth is recognised.
        for (int g = 0; g < 2 - l; ++g) {
            auto growth = std::make_unique<GrowthState>();
            growth->amount = static_cast<int16_t>(10 + l * 3 + g);
            layer->growths.push_back(std::move(growth));
        }
        state->layers.push_back(std::move(layer));
    }
    return state;
}

// Moves in only the layers, so every other field of the destination keeps the value it had.
void fill_state(ComponentState& dst) {
    auto s = make_state();
    dst.layers = std::move(s->layers);
}

// The parts are stored in the order root 0, arm 1, hand 2, and each parent is an index into that
// same list, with -1 for none. The tests below rely on these positions.
CreatureBody make_body() {
    CreatureBody body;
    const int16_t parents[] = {-1, 0, 1};
    for (int16_t parent : parents) {
        auto part = std::make_unique<BodyPart>();
        part->parent = parent;
        fill_state(part->state);
        body.parts.parts.push_back(std::move(part));
    }
    for (int a = 0; a < 2; ++a) {
        auto adjunct = std::make_unique<BodyAdjunct>();
        adjunct->definition = static_cast<int16_t>(a);
        fill_state(adjunct->state);
        body.parts.parts[1]->adjuncts.push_back(std::move(adjunct));
    }
    return body;
}

// True only if the destruction reached every level: the component and each layer are flagged gone,
// and each growth has amount 0. Growths are judged by their amount alone.
bool component_gone(const ComponentState& s) {
    if (!s.gone) return false;
    for (const auto& l : s.layers) {
        if (!l->gone) return false;
        for (const auto& g : l->growths)
            if (g->amount != 0) return false;
    }
    return true;
}

// Not the opposite of component_gone: a component that lost a single layer or growth fails both
// checks. The tests therefore use this one to prove that nothing at all was changed.
bool component_untouched(const ComponentState& s) {
    if (s.gone) return false;
    for (const auto& l : s.layers) {
        if (l->gone) return false;
        for (const auto& g : l->growths)
            if (g->amount == 0) return false;
    }
    return true;
}

TEST(MarkTissueDestroyed, MarksWhatTheQuadrupleNamesAndSetsBothMeshStaleBytes) {
    {  // A growth: only its amount.
        CreatureBody body = make_body();
        // The four numbers are part, adjunct, layer and growth, and -1 leaves a level unnamed.
        // Here they pick growth 1 of layer 0 on the arm's first adjunct; the final flag asks for
        // recursion.
        mark_tissue_destroyed(body, 1, 0, 0, 1, false);
        const LayerState& layer = *body.parts.parts[1]->adjuncts[0]->state.layers[0];
        EXPECT_EQ(layer.growths[1]->amount, 0);
        EXPECT_EQ(layer.growths[0]->amount, 10);
        EXPECT_EQ(layer.gone, 0);
        EXPECT_EQ(body.parts.parts[1]->adjuncts[0]->state.gone, 0);
        EXPECT_EQ(body.mesh_stale, 1);
        EXPECT_EQ(body.mesh_stale_second, 1);
    }
    {  // A layer: gone with all its growths; the other layer stays.
        CreatureBody body = make_body();
        mark_tissue_destroyed(body, 2, -1, 0, -1, false);
        const ComponentState& s = body.parts.parts[2]->state;
        EXPECT_EQ(s.layers[0]->gone, 1);
        EXPECT_EQ(s.layers[0]->growths[0]->amount, 0);
        EXPECT_EQ(s.layers[0]->growths[1]->amount, 0);
        EXPECT_EQ(s.layers[1]->gone, 0);
        EXPECT_EQ(s.gone, 0);
    }
    {  // An adjunct: only that adjunct.
        CreatureBody body = make_body();
        mark_tissue_destroyed(body, 1, 1, -1, -1, true);
        EXPECT_TRUE(component_gone(body.parts.parts[1]->adjuncts[1]->state));
        EXPECT_TRUE(component_untouched(body.parts.parts[1]->adjuncts[0]->state));
        EXPECT_TRUE(component_untouched(body.parts.parts[1]->state));
    }
    {  // Out of range: nothing, not even the mesh bytes.
        CreatureBody body = make_body();
        // Each row has one index just outside its range: part 3 of three, part -1, adjunct 2 of
        // two, layer 2 of two, and growth 1 of layer 1, which has only growth 0.
        const int32_t bad[][4] = {{3, -1, -1, -1}, {-1, -1, -1, -1}, {1, 2, -1, -1}, {0, -1, 2, -1}, {0, -1, 1, 1}};
        for (const auto& q : bad) mark_tissue_destroyed(body, q[0], q[1], q[2], q[3], true);
        for (const auto& p : body.parts.parts) EXPECT_TRUE(component_untouched(p->state));
        EXPECT_EQ(body.mesh_stale, 0);
    }
}

// Recursion reaches a part's own adjuncts but not its child parts, so the hand stays untouched in
// both cases. Once root and arm are gone, the arm's surviving adjunct 0 is reported as (1, 0); if
// the adjuncts went too, the answer is the hand, (2, -1).
TEST(MarkTissueDestroyed, WholePartWithAndWithoutRecursionAndTheIntactRootThen) {
    const struct {
        bool recursive;
        bool adjuncts_gone;
        int32_t root_part, root_adjunct;  // after the root and the arm are gone
    } cases[] = {{false, false, 1, 0}, {true, true, 2, -1}};
    for (const auto& c : cases) {
        CreatureBody body = make_body();
        mark_tissue_destroyed(body, 1, -1, -1, -1, c.recursive);
        EXPECT_TRUE(component_gone(body.parts.parts[1]->state));
        for (const auto& a : body.parts.parts[1]->adjuncts)
            EXPECT_EQ(component_gone(a->state), c.adjuncts_gone) << c.recursive;
        EXPECT_TRUE(component_untouched(body.parts.parts[2]->state));

        // 9 is no valid index in this body, so the checks fail if the function leaves either
        // output unwritten.
        int32_t part = 9, adjunct = 9;
        find_intact_root_part(body, part, adjunct);
        EXPECT_EQ(part, 0) << "the root is still there";
        EXPECT_EQ(adjunct, -1);

        mark_tissue_destroyed(body, 0, -1, -1, -1, c.recursive);
        find_intact_root_part(body, part, adjunct);
        EXPECT_EQ(part, c.root_part) << c.recursive;
        EXPECT_EQ(adjunct, c.root_adjunct) << c.recursive;
    }
}

TEST(FindIntactRootPart, ClimbsTheIntactParentChainAndReportsNothingIntact) {
    CreatureBody body = make_body();
    // The root gone: the arm is the first intact part and its parent is gone.
    body.parts.parts[0]->state.gone = 1;
    // Without these no part of the body has an adjunct, so the answer has to be a whole part.
    body.parts.parts[1]->adjuncts.clear();
    int32_t part = 9, adjunct = 9;
    find_intact_root_part(body, part, adjunct);
    EXPECT_EQ(part, 1);
    EXPECT_EQ(adjunct, -1);

    // Part 0 is gone but a later part is its child's child: the first intact part climbs to the
    // top of its intact chain.
    CreatureBody chain = make_body();
    // All three parts are intact here. Part 0 is the first of them, its parent is 2, the parent of
    // 2 is 1, and 1 has no parent, so the climb ends there.
    chain.parts.parts[0]->parent = 2;  // root now hangs on the hand
    chain.parts.parts[1]->parent = -1;
    chain.parts.parts[2]->parent = 1;
    find_intact_root_part(chain, part, adjunct);
    EXPECT_EQ(part, 1) << "0 -> 2 -> 1, the top of the chain";

    // A loop of parents does not hold the climb.
    CreatureBody loop = make_body();
    // The parents now run 0 -> 2 -> 1 -> 0. The test asks only that the call returns and names
    // some part, not which one.
    loop.parts.parts[0]->parent = 2;
    find_intact_root_part(loop, part, adjunct);
    EXPECT_GE(part, 0);

    CreatureBody none = make_body();
    // Recursion is needed for the arm, whose two adjuncts would otherwise remain intact.
    for (int32_t p = 0; p < 3; ++p) mark_tissue_destroyed(none, p, -1, -1, -1, true);
    find_intact_root_part(none, part, adjunct);
    EXPECT_EQ(part, -1);
    EXPECT_EQ(adjunct, -1);
}

// ---- Abilities ------------------------------------------------------------------------------

Ability make_ability(uint8_t flags) {
    // In each triple the first number is the mean, the second the spread and the third the count
    // of extra draws. Every spread is 0, so each roll equals its mean and the expected fields are
    // exact whatever the seed.
    Ability a;
    a.flags = flags;
    a.value = {100, 0, 2};
    a.potential = {50, 0, 1};
    a.difficulty = {5000, 0, 0};
    a.rust_speed = {2100, 0, 3};
    a.demote_speed = {1900, 0, 0};
    return a;
}

TEST(RollAbilityValues, FieldsDrawsAndAnAbilityThatCannotImprove) {
    // The maximum of 150 is the rolled value 100 plus the rolled potential 50. Without
    // ABILITY_CAN_IMPROVE only the value is rolled, which takes 1 + 2 + 1 = 4 draws, and the other
    // fields end at 0.
    const struct {
        uint8_t flags;
        AdvancingValue expected;
        int32_t draws;
    } cases[] = {
        // Draws per roll: the first, one per average, and the sign.
        {ABILITY_CAN_IMPROVE, {.level = 100, .rust_rate = 2100, .demote_rate = 1900, .cost_factor = 5000, .maximum = 150},
         4 + 3 + 2 + 5 + 2},
        {0, {.level = 100}, 4},
        {ABILITY_ATTACHED_TO_SOUL, {.level = 100}, 4},
    };
    for (const auto& c : cases) {
        Ability definition = make_ability(c.flags);
        CreatureAbility ability;
        // Every field starts non-zero, so one that the roll fails to reset is noticed.
        ability.value = {.level = 1, .progress = 2, .rust = 3, .disuse = 4, .rust_rate = 5, .demote_rate = 6,
                         .cost_factor = 7, .maximum = 8};
        random_state = 606;
        // Steps the generator by the expected number of draws and keeps where it lands. Rolling
        // from the same seed must end in the same state, so a missing or extra draw fails even if
        // the values are right.
        for (int32_t i = 0; i < c.draws; ++i) step_random();
        const int32_t after = random_state;
        random_state = 606;
        roll_ability_values(ability, definition);
        const AdvancingValue& v = ability.value;
        EXPECT_EQ(v.level, c.expected.level);
        EXPECT_EQ(v.progress, 0);
        EXPECT_EQ(v.rust, 0);
        EXPECT_EQ(v.disuse, 0);
        EXPECT_EQ(v.maximum, c.expected.maximum) << int(c.flags);
        EXPECT_EQ(v.cost_factor, c.expected.cost_factor);
        EXPECT_EQ(v.rust_rate, c.expected.rust_rate);
        EXPECT_EQ(v.demote_rate, c.expected.demote_rate);
        EXPECT_EQ(random_state, after) << "draws for flags " << int(c.flags);
    }
}

TEST(RollAbilityValues, ARollIsTheMeanPlusOrMinusTheSmallestDraw) {
    Ability definition = make_ability(0);
    definition.value = {500, 40, 2};
    for (int32_t seed : {1, 2002, 3000003}) {
        random_state = seed;
        // random_below(41) covers 0 to 40, the whole spread. The smallest of three draws counts,
        // then one more picks the sign: draws of 30, 12 and 25 give 512 or 488. The order must
        // match the function's own, as both start from the same seed.
        int32_t d = random_below(41);
        for (int i = 0; i < 2; ++i) d = std::min(d, random_below(41));
        const int32_t expected = random_below(2) == 1 ? 500 + d : 500 - d;
        random_state = seed;
        CreatureAbility ability;
        roll_ability_values(ability, definition);
        EXPECT_EQ(ability.value.level, expected) << seed;
    }
    // A roll below zero is held at 0 rather than wrapping round to a huge level.
    definition.value = {-30, 0, 0};
    // With a spread of 0 the roll is exactly -30, so the generator needs no seed here.
    CreatureAbility ability;
    roll_ability_values(ability, definition);
    EXPECT_EQ(ability.value.level, 0);
}

// ---- Copies ---------------------------------------------------------------------------------

TEST(CopyComponentState, CopiesDeepAndLeavesAttachmentsAndTheSpareByte) {
    ComponentState src;
    fill_state(src);
    // Set to a non-default value so that the 0 expected in the copy proves the byte was left out.
    src.spare_flag = 1;
    src.primary_stance = 1;
    src.model_part = 12;
    src.model_flag = 3;
    src.connection_location = 4;
    src.size = 55.5;
    src.extra_word = 77;
    src.movement_cache = 0.25;
    src.nerve_cache = 0.5;
    src.third_cache = 0.75;
    // This flag decides whether the name below travels with the copy; the end of the test clears
    // it and copies again.
    src.texture_flags = TEXTURE_NAME_OWNED;
    src.texture_variant = 2;
    src.texture_name = std::string("bark");
    src.function_caches.push_back(std::make_unique<double>(0.125));
    src.attachments.push_back(std::make_unique<TieRecord>());
    src.layers[0]->temperature = 3100;
    src.layers[0]->heat_store = 9;
    src.layers[0]->growths[1]->temperature = 3050;

    ComponentState dst;
    copy_component_state(dst, src);
    EXPECT_EQ(dst.spare_flag, 0);
    EXPECT_TRUE(dst.attachments.empty());
    EXPECT_EQ(dst.primary_stance, 1);
    EXPECT_EQ(dst.model_part, 12);
    EXPECT_EQ(dst.model_flag, 3);
    EXPECT_EQ(dst.connection_location, 4);
    EXPECT_EQ(dst.size, 55.5);
    EXPECT_EQ(dst.extra_word, 77);
    EXPECT_EQ(dst.movement_cache, 0.25);
    EXPECT_EQ(dst.nerve_cache, 0.5);
    EXPECT_EQ(dst.third_cache, 0.75);
    EXPECT_EQ(dst.texture_variant, 2);
    EXPECT_EQ(dst.texture_name, std::optional<std::string>("bark"));
    ASSERT_EQ(dst.function_caches.size(), 1u);
    // A different address with an equal value shows that the copy has its own allocation, so
    // freeing one state cannot affect the other.
    EXPECT_NE(dst.function_caches[0].get(), src.function_caches[0].get());
    EXPECT_EQ(*dst.function_caches[0], 0.125);
    ASSERT_EQ(dst.layers.size(), 2u);
    EXPECT_NE(dst.layers[0].get(), src.layers[0].get());
    EXPECT_EQ(dst.layers[0]->temperature, 3100);
    EXPECT_EQ(dst.layers[0]->heat_store, 9);
    EXPECT_EQ(dst.layers[0]->growths[1]->temperature, 3050);
    // 11 is the amount make_state gave growth 1 of layer 0: 10 + 0 * 3 + 1.
    EXPECT_EQ(dst.layers[0]->growths[1]->amount, 11);

    // A name the state does not own is not carried over.
    src.texture_flags = 0;
    // The destination still holds "bark" from the first copy, so the name has to be cleared, not
    // merely skipped.
    copy_component_state(dst, src);
    EXPECT_FALSE(dst.texture_name.has_value());
}

}  // namespace
