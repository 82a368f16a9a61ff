/*
 * Checks when a creature's grasp gives way and what becomes of the things it held. The helper hold
 * builds a grasp around new items, check_grasp_hold weighs its force against a need, and a grasp
 * that fails is removed while its items go into flight in loose_objects. The later tests call
 * launch_held_item directly, which starts one item flying and leaves the grasp as it was. Items,
 * loose objects, species, the message log and the player id are globals, so the fixture sets and
 * clears them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/grasp.h"
#include "items/item_world.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "platform/text.h"
#include "sim/body_functions.h"
#include "sim/body_strength.h"
#include "sim/grasp_hold.h"
#include "strength_fixture.h"
#include "world/loose_objects.h"

using namespace strength_fixture;

namespace {

// The fixture's foot and claw hold: 4569 + 4122 force, so they hold a need of 869 and no more.
constexpr int32_t HELD_NEED = 869;

class GraspHold : public ::testing::Test {
protected:
    // The creature is 31 and the player 5, so by default a fall is told only if the creature is
    // passed as visible. The species at index 0 supplies the second half of "Ulla the newt".
    void SetUp() override {
        definition = make_definition();
        entry.handle = std::make_unique<CreatureHandle>();
        entry.handle->creature = std::make_unique<Creature>();
        creature().id = 31;
        creature().body = std::make_unique<CreatureBody>();
        make_body(body(), *definition);
        body().name = "Ulla";
        body().species = 0;
        auto species = std::make_unique<Species>();
        species->name = "newt";
        species_table.push_back(std::move(species));
        saved_player = player_creature_id;
        player_creature_id = 5;
        clear_message_log();
    }
    // Grasps go first, while the items their references point to still exist. Items are then
    // removed from the back, so the index handed over is always that of the item itself.
    void TearDown() override {
        clear_grasps(creature().grasps, false, true);
        while (!world_items.empty())
            remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size() - 1));
        loose_objects.clear();
        species_table.clear();
        clear_message_log();
        player_creature_id = saved_player;
    }
    Creature& creature() { return *entry.handle->creature; }
    CreatureBody& body() { return *creature().body; }

    // A grasp of the foot and its claw (and a reference to the whole creature, which lends no
    // force) holding one new item per name.
    void hold(const std::vector<std::string>& names) {
        auto grasp = std::make_unique<Grasp>();
        init_grasp(*grasp);
        // The value -2 is only this loop's marker for the whole creature and becomes part -1 and
        // adjunct -1. The other two stand for the foot itself and its claw.
        for (int32_t adjunct : {-1, static_cast<int32_t>(CLAW), -2}) {
            auto ref = std::make_unique<ThingRef>();
            ref->kind = THING_CREATURE;
            ref->creature = &entry;
            ref->part = adjunct == -2 ? -1 : static_cast<int16_t>(FOOT);
            ref->adjunct = static_cast<int16_t>(adjunct == -2 ? -1 : adjunct);
            grasp->grasping.push_back(std::move(ref));
        }
        for (const std::string& name : names) {
            auto item = std::make_unique<ItemInstance>();
            item->name = name;
            // Ids follow the size of the world list, so a second call carries on after the first:
            // 40 and 41, then 42.
            item->id = static_cast<int32_t>(world_items.size()) + 40;
            ItemInstance* added = add_item_to_world(std::move(item));
            auto ref = std::make_unique<ThingRef>();
            ref->kind = THING_ITEM;
            ref->item = added;
            ref->components[0] = 0;
            grasp->held.push_back(std::move(ref));
        }
        // Both lists are filled before the grasp is attached. A reference pushed in later, as in
        // the launch test, has not been registered.
        attach_grasp(creature().grasps, &body(), std::move(grasp), false);
    }

    // The log holds wrapped lines, not whole messages, so expected texts go through the same
    // wrapping before they are compared.
    static std::vector<std::string> logged(const std::vector<std::string>& messages) {
        std::vector<std::string> lines;
        for (const std::string& m : messages) wrap_marked_text(lines, m, LOG_PANEL_WIDTH, glyph_widths[FONT_S]);
        return lines;
    }

    std::unique_ptr<BodyDefinition> definition;
    CreatureEntry entry;
    int32_t saved_player = 0;
};

TEST_F(GraspHold, AStrongEnoughGraspKeepsItsItems) {
    hold({"pebble"});
    EXPECT_TRUE(grasp_is_strong_enough(creature(), *creature().grasps.grasps[0], HELD_NEED));
    EXPECT_FALSE(grasp_is_strong_enough(creature(), *creature().grasps.grasps[0], HELD_NEED + 1));
    // A grasp that holds must draw no random numbers, which the unchanged 777 at the end shows.
    // The creature is passed as visible, so the empty log is not merely due to nobody looking.
    random_state = 777;
    EXPECT_FALSE(check_grasp_hold(entry, 0, HELD_NEED, true, false));
    ASSERT_EQ(creature().grasps.grasps.size(), 1u);
    EXPECT_EQ(creature().grasps.grasps[0]->held.size(), 1u);
    EXPECT_TRUE(loose_objects.empty());
    EXPECT_TRUE(message_log.empty());
    EXPECT_EQ(random_state, 777);
}

// A wound on the leg halves the foot's muscle (drawn from the leg): the need it held it now drops.
TEST_F(GraspHold, AWeakenedGraspDropsEveryItemAndGoes) {
    hold({"pebble", "twig"});
    ItemInstance* pebble = world_items[0].get();
    ItemInstance* twig = world_items[1].get();
    add_wound(body(), LEG, -1, 1, 0, 0);
    random_state = 777;
    ASSERT_TRUE(check_grasp_hold(entry, 0, HELD_NEED, false, false));
    // Taken before the state is set back to 777, so it can be compared with a replay of the
    // expected twelve draws from the same start.
    const int32_t state_after = random_state;

    EXPECT_TRUE(creature().grasps.grasps.empty());
    ASSERT_EQ(world_items.size(), 2u);  // both stay in the world, in flight
    ASSERT_EQ(loose_objects.size(), 2u);
    EXPECT_EQ(loose_objects[0]->item, pebble);
    EXPECT_EQ(loose_objects[1]->item, twig);
    for (ItemInstance* item : {pebble, twig}) {
        ASSERT_EQ(item->back_refs.size(), 1u);  // no grasp left, only the flight
        EXPECT_EQ(item->back_refs[0]->kind, BACKREF_FLIGHT);
    }
    EXPECT_TRUE(message_log.empty());  // neither seen nor the player's
    // Six draws per item: three speeds and three that are not used.
    random_state = 777;
    for (int i = 0; i < 12; ++i) random_below(51);
    EXPECT_EQ(state_after, random_state);
}

// The player's own creature is told of the fall even when unseen and is addressed as "your", while
// a seen one is named. The last flag only changes "falls" to "is jolted": alone it produces no
// message, though the items drop all the same.
TEST_F(GraspHold, TheFallIsToldForThePlayerAndForASeenCreature) {
    struct Case {
        const char* what;
        bool player, visible, jolted;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"the player's, unseen", true, false, false,
         {"&cYThe pebble falls from your ineffectual grasp.  ", "&cYThe twig falls from your ineffectual grasp.  "}},
        {"a seen creature's, jolted", false, true, true,
         {"&cYThe pebble is jolted from Ulla the newt's ineffectual grasp.  ",
          "&cYThe twig is jolted from Ulla the newt's ineffectual grasp.  "}},
        {"an unseen creature's", false, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_message_log();
        player_creature_id = c.player ? creature().id : 5;
        hold({"pebble", "twig"});
        // A need of 870 is one more than the unhurt grasp can hold, so no wound is needed. Each
        // case ends without a grasp, so the next one is at index 0 again, while the dropped items
        // stay in the world.
        ASSERT_TRUE(check_grasp_hold(entry, 0, HELD_NEED + 1, c.visible, c.jolted));
        EXPECT_EQ(message_log, logged(c.messages));
        EXPECT_TRUE(creature().grasps.grasps.empty());
    }
}

// With two grasps, indexes 2 and -1 name none, and even a need of 1000000 drops nothing. Index 1
// is the twig's grasp; the pebble's keeps its place at 0 when that one is removed.
TEST_F(GraspHold, OnlyTheNamedGraspIsTested) {
    hold({"pebble"});
    hold({"twig"});
    EXPECT_FALSE(check_grasp_hold(entry, 2, 1000000, true, false));
    EXPECT_FALSE(check_grasp_hold(entry, -1, 1000000, true, false));
    ASSERT_TRUE(check_grasp_hold(entry, 1, 1000000, false, false));
    ASSERT_EQ(creature().grasps.grasps.size(), 1u);
    EXPECT_EQ(creature().grasps.grasps[0]->held[0]->item, world_items[0].get());
    ASSERT_EQ(loose_objects.size(), 1u);
    EXPECT_EQ(loose_objects[0]->item, world_items[1].get());
}

// Only an item held at a real place of a grasp goes into flight; the grasp itself is left alone.
TEST_F(GraspHold, LaunchingTakesOnlyAHeldItem) {
    hold({"pebble"});
    Grasp& grasp = *creature().grasps.grasps[0];
    auto other = std::make_unique<ThingRef>();
    other->kind = THING_CREATURE;
    other->creature = &entry;
    grasp.held.push_back(std::move(other));
    GraspSet& set = creature().grasps;
    // Held entry 1 is the creature reference, entry 2 is past the end, and the set has no grasp 1.
    // Each call returns null and adds no loose object.
    EXPECT_EQ(launch_held_item(entry, set, 0, 1, 0, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(launch_held_item(entry, set, 0, 2, 0, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(launch_held_item(entry, set, 1, 0, 0, 0, 0, 0, 0, 0), nullptr);
    EXPECT_TRUE(loose_objects.empty());
    LooseObject* flying = launch_held_item(entry, set, 0, 0, 0.1f, 0.2f, 0.3f, 0, 0, 0);
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->item, world_items[0].get());
    ASSERT_EQ(loose_objects.size(), 1u);
    // The launched item's reference is still among the two, so taking it out of the grasp is not
    // part of launching.
    EXPECT_EQ(grasp.held.size(), 2u);
    grasp.held.pop_back();  // the creature reference registered nothing
}

// Until the hand's model point is read, a thrown item starts at the holder's map position with
// the given speeds, and never strikes its thrower.
TEST_F(GraspHold, ALaunchedItemStartsAtTheHoldersPlace) {
    hold({"pebble"});
    entry.block_tile_x = 2;
    entry.block_tile_y = 6;
    entry.block_tile_z = 3;
    entry.block_index = 257;
    entry.world_tile_x = -70;
    entry.world_tile_y = 4130;
    entry.world_tile_z = 10007;
    entry.offset_x = 1.5f;
    entry.offset_y = 12.25f;
    entry.offset_z = 19.75f;
    body().serial = 88;
    // The three speeds come first, then spin_speed, tumble_b and tumble_a in that order. The place
    // and motion values set here all differ, so two swapped fields would show.
    LooseObject* flying = launch_held_item(entry, creature().grasps, 0, 0, 0.5f, -0.75f, 1.25f, 0.125f, 0.375f, 0.625f);
    ASSERT_NE(flying, nullptr);
    const LooseObject& o = *flying;
    EXPECT_EQ((std::vector<int32_t>{o.tile_x, o.tile_y, o.tile_z, o.block, o.global_tile_x, o.global_tile_y,
                                    o.global_tile_z}),
              (std::vector<int32_t>{2, 6, 3, 257, -70, 4130, 10007}));
    EXPECT_EQ((std::vector<float>{o.offset_x, o.offset_y, o.offset_z, o.velocity_x, o.velocity_y, o.velocity_z,
                                  o.spin_speed, o.tumble_b, o.tumble_a}),
              (std::vector<float>{1.5f, 12.25f, 19.75f, 0.5f, -0.75f, 1.25f, 0.125f, 0.375f, 0.625f}));
    EXPECT_EQ(o.spin_angle, 0.0f);
    EXPECT_EQ((std::vector<float>{o.orientation[0], o.orientation[1], o.orientation[2]}),
              (std::vector<float>{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(o.flags, 0);
    // The thrower is remembered by the serial of its body, 88, and not by its creature id, 31.
    EXPECT_EQ(o.already_hit, std::vector<int32_t>{88});
}

}  // namespace
