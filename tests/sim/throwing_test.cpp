// Throwing and firing on the small body of the strength tests in a hand-built loaded map, under
// the first world's gravity: the speed by weight, the reach straight down and straight up, the
// lower trajectory, targets that are not creatures, and the launch from the hand.
#include "sim/throwing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "items/grasp.h"
#include "items/item_physics.h"
#include "items/item_world.h"
#include "platform/message_log.h"
#include "sim/action_payloads.h"
#include "sim/body_strength.h"
#include "sim/creature.h"
#include "strength_fixture.h"
#include "world/loaded_area_fixture.h"
#include "world/loose_objects.h"
#include "world/universe_state.h"
#include "world/world_records.h"

using namespace strength_fixture;

namespace {

constexpr int32_t PLAYER_ID = 52;
constexpr double GRAVITY = 0.03;

class Throwing : public LoadedArea {
protected:
    void SetUp() override {
        add_chunk(0, 0, 0);
        definition_ = make_definition();
        std::swap(saved_worlds_, universe_state.world_list);
        universe_state.world_list.push_back(std::make_unique<World>());
        universe_state.world_list[0]->gravity = GRAVITY;
        saved_player_id_ = player_creature_id;
        saved_player_index_ = player_index;
        player_creature_id = PLAYER_ID;
        player_index = 0;
        clear_message_log();
        thrower_ = &add_creature(PLAYER_ID, 2, 3, 1, 5.5f, 6.25f, 2.0f);
        target_ = &add_creature(PLAYER_ID + 1, 4, 3, 1, 5.5f, 6.25f, 2.0f);
    }
    void TearDown() override {
        while (!loose_objects.empty()) remove_loose_object(static_cast<int32_t>(loose_objects.size()) - 1);
        for (auto& entry : creature_list) {
            entry->handle->creature->active_actions.clear();
            clear_grasps(entry->handle->creature->grasps, false, true);
        }
        while (!world_items.empty())
            remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size()) - 1);
        creature_list.clear();
        std::swap(saved_worlds_, universe_state.world_list);
        player_creature_id = saved_player_id_;
        player_index = saved_player_index_;
        clear_message_log();
        LoadedArea::TearDown();
    }

    CreatureEntry& add_creature(int32_t id, int32_t x, int32_t y, int32_t z, float ox, float oy, float oz) {
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        entry->handle->creature->id = id;
        entry->handle->creature->body = std::make_unique<CreatureBody>();
        make_body(*entry->handle->creature->body, *definition_);
        entry->world_tile_x = entry->block_tile_x = x;
        entry->world_tile_y = entry->block_tile_y = y;
        entry->world_tile_z = entry->block_tile_z = z;
        entry->block_index = block_holding(x, y, z);
        entry->offset_x = ox;
        entry->offset_y = oy;
        entry->offset_z = oz;
        creature_list.push_back(std::move(entry));
        return *creature_list.back();
    }
    void move_target(int32_t x, int32_t y, int32_t z, float ox, float oy, float oz) {
        target_->world_tile_x = x;
        target_->world_tile_y = y;
        target_->world_tile_z = z;
        target_->offset_x = ox;
        target_->offset_y = oy;
        target_->offset_z = oz;
    }

    // No components: it weighs nothing.
    ItemInstance* weightless() { return add_item_to_world(std::make_unique<ItemInstance>()); }
    // A big dense block.
    ItemInstance* boulder(int32_t side) {
        auto made = std::make_unique<ItemInstance>();
        ItemComponent component;
        component.kind = COMPONENT_SIMPLE;
        SimpleData block;
        block.shape = SIMPLE_RECTANGLE;
        block.size1 = side;
        block.size2 = side + 7;
        block.size3 = side + 13;
        block.material = solid_of_density(9.5);
        component.data = std::move(block);
        made->components.push_back(std::move(component));
        return add_item_to_world(std::move(made));
    }
    void hold(ItemInstance* item) {
        Creature& creature = *thrower_->handle->creature;
        auto grasp = std::make_unique<Grasp>();
        init_grasp(*grasp);
        auto holder = std::make_unique<ThingRef>();
        holder->kind = THING_CREATURE;
        holder->creature = thrower_;
        holder->part = ARM;
        grasp->grasping.push_back(std::move(holder));
        auto held = std::make_unique<ThingRef>();
        held->kind = THING_ITEM;
        held->item = item;
        held->components[0] = 0;
        grasp->held.push_back(std::move(held));
        attach_grasp(creature.grasps, creature.body.get(), std::move(grasp), false);
    }
    bool held_by_thrower(const ItemInstance* item) const {
        for (const auto& grasp : thrower_->handle->creature->grasps.grasps)
            for (const auto& held : grasp->held)
                if (held->kind == THING_ITEM && held->item == item) return true;
        return false;
    }
    static ThingRef item_ref(ItemInstance* item) {
        ThingRef ref;
        ref.kind = THING_ITEM;
        ref.item = item;
        ref.components[0] = 0;
        return ref;
    }
    ThingRef aim_at_target() const {
        ThingRef ref;
        ref.kind = THING_CREATURE;
        ref.creature = target_;
        return ref;
    }
    bool throw_now(ItemInstance* item, const ThingRef& target) {
        auto action = std::make_unique<ActiveAction>();
        init_active_action(*action);
        action->kind = ACTION_THROW;
        ThrowPayload payload;
        payload.strike.thrown.item = item;
        payload.strike.thrown.component = 0;
        payload.target = target;
        action->payload = std::move(payload);
        auto& actions = thrower_->handle->creature->active_actions;
        actions.clear();
        actions.push_back(std::move(action));
        return complete_throw(0, 0);
    }
    double strength_sum() const {
        CreatureBody& body = *thrower_->handle->creature->body;
        double sum = 0;
        for (size_t p = 0; p < body.parts.parts.size(); ++p) {
            sum += part_strength(body, static_cast<int32_t>(p), -1, true);
            for (size_t a = 0; a < body.parts.parts[p]->adjuncts.size(); ++a)
                sum += part_strength(body, static_cast<int32_t>(p), static_cast<int32_t>(a), true);
        }
        return sum;
    }

    std::unique_ptr<BodyDefinition> definition_;
    RecordList<World> saved_worlds_;
    CreatureEntry* thrower_ = nullptr;
    CreatureEntry* target_ = nullptr;
    int32_t saved_player_id_ = 0;
    int32_t saved_player_index_ = 0;
};

TEST_F(Throwing, SpeedFollowsWeightUpToTen) {
    ThingRef location;
    location.kind = THING_LOCATION;
    ItemInstance* heavy = boulder(900);
    const double w = item_weight(*heavy);
    ASSERT_GT(w, 0.0);
    const struct {
        ThingRef thing;
        double speed;
    } cases[] = {
        {item_ref(weightless()), 10.0},
        {location, 10.0},
        {item_ref(heavy), std::min(10.0, strength_sum() / w * 0.0005)},
    };
    for (const auto& c : cases) {
        float angle = -5.0f, speed = -5.0f;
        plan_throw(c.thing, *thrower_, angle, speed, aim_at_target());
        EXPECT_FLOAT_EQ(speed, static_cast<float>(c.speed));
    }
    ASSERT_LT(std::min(10.0, strength_sum() / w * 0.0005), 10.0);  // the heavy case is not capped
}

TEST_F(Throwing, StraightDownIsAlwaysInReach) {
    move_target(2, 3, -40, 5.5f, 6.25f, 0.0f);
    float angle = -5.0f, speed = 0.0f;
    EXPECT_FALSE(plan_throw(item_ref(weightless()), *thrower_, angle, speed, aim_at_target()));
    EXPECT_EQ(angle, 0.0f);
    // Even a throw too weak to leave the hand.
    EXPECT_FALSE(plan_throw(item_ref(boulder(30000)), *thrower_, angle, speed, aim_at_target()));
    EXPECT_EQ(angle, 0.0f);
}

TEST_F(Throwing, StraightUpReachesSpeedSquaredOverTwiceGravity) {
    // Speed 10 under 0.03 rises 1666.7 units: 83 tiles and 6 units is in reach, 7 more is not.
    const struct {
        int32_t tiles;
        float offset;
        bool out_of_reach;
    } cases[] = {{83, 2.0f + 6.0f, false}, {83, 2.0f + 7.0f, true}, {0, 9.0f, false}};
    for (const auto& c : cases) {
        move_target(2, 3, 1 + c.tiles, 5.5f, 6.25f, c.offset);
        float angle = 0.0f, speed = 0.0f;
        EXPECT_EQ(plan_throw(item_ref(weightless()), *thrower_, angle, speed, aim_at_target()), c.out_of_reach)
            << c.tiles << " " << c.offset;
        EXPECT_FLOAT_EQ(angle, 1.570795f);
    }
}

TEST_F(Throwing, AimTakesTheLowerTrajectory) {
    const struct {
        int32_t dx, dy, dz;
    } cases[] = {{2, 0, 0}, {0, -7, 3}, {30, 40, -5}};
    for (const auto& c : cases) {
        move_target(2 + c.dx, 3 + c.dy, 1 + c.dz, 5.5f, 6.25f, 2.0f);
        float angle = 0.0f, speed = 0.0f;
        ASSERT_FALSE(plan_throw(item_ref(weightless()), *thrower_, angle, speed, aim_at_target()));
        const double x = std::hypot(c.dx * 20.0, c.dy * 20.0), y = c.dz * 20.0;
        const double cos_a = std::cos(angle);
        const double height = x * std::tan(angle) - GRAVITY * x * x / (2 * 100.0 * cos_a * cos_a);
        EXPECT_NEAR(height, y, 0.05 * x) << c.dx << " " << c.dy;
        EXPECT_LT(angle, std::atan(100.0 / (GRAVITY * x)));  // below the angle of the farthest reach
    }
    // Beyond speed squared over gravity (3333 units) nothing reaches.
    move_target(2 + 200, 3, 1, 5.5f, 6.25f, 2.0f);
    float angle = 0.0f, speed = 0.0f;
    EXPECT_TRUE(plan_throw(item_ref(weightless()), *thrower_, angle, speed, aim_at_target()));
}

TEST_F(Throwing, WithoutGravityTheAimIsStraight) {
    universe_state.world_list[0]->gravity = 0.0;
    move_target(5, 7, 2, 5.5f, 6.25f, 2.0f);
    float angle = 0.0f, speed = 0.0f;
    EXPECT_FALSE(plan_throw(item_ref(weightless()), *thrower_, angle, speed, aim_at_target()));
    EXPECT_FLOAT_EQ(angle, static_cast<float>(std::atan2(20.0, 100.0)));
}

TEST_F(Throwing, OnlyCreaturesCanBeAimedAt) {
    ItemInstance* stone = weightless();
    hold(stone);
    ThingRef targets[4];
    targets[0].kind = THING_NONE;
    targets[1].kind = THING_LOCATION;
    targets[1].tile_x = 4;
    targets[1].tile_y = 3;
    targets[1].tile_z = 1;
    targets[2] = item_ref(boulder(50));
    targets[3].kind = THING_GROUND_OBJECT;
    for (const ThingRef& target : targets) {
        float angle = 0.0f, speed = 0.0f;
        EXPECT_TRUE(plan_throw(item_ref(stone), *thrower_, angle, speed, target)) << target.kind;
        EXPECT_TRUE(plan_shot(item_ref(stone), item_ref(stone), *thrower_, angle, speed, target)) << target.kind;
        clear_message_log();
        EXPECT_TRUE(throw_now(stone, target));
        ASSERT_EQ(message_log.size(), 1u);
        EXPECT_EQ(message_log[0], "&cWThe item is too heavy to reach the target.");
        EXPECT_TRUE(held_by_thrower(stone));
        EXPECT_TRUE(loose_objects.empty());
    }
}

TEST_F(Throwing, ShotSpeedIsTenWithAWeightlessWeapon) {
    ThingRef location;
    location.kind = THING_LOCATION;
    for (const ThingRef& weapon : {item_ref(weightless()), location}) {
        float angle = 0.0f, speed = 0.0f;
        EXPECT_FALSE(plan_shot(item_ref(boulder(40)), weapon, *thrower_, angle, speed, aim_at_target()));
        EXPECT_EQ(speed, 10.0f);
    }
}

TEST_F(Throwing, ThrowLeavesTheHandTowardTheTarget) {
    ItemInstance* stone = weightless();
    hold(stone);
    move_target(5, -1, 1, 5.5f, 6.25f, 2.0f);  // 60 units along x, -80 along y
    float angle = 0.0f, speed = 0.0f;
    ASSERT_FALSE(plan_throw(item_ref(stone), *thrower_, angle, speed, aim_at_target()));
    EXPECT_TRUE(throw_now(stone, aim_at_target()));
    EXPECT_TRUE(message_log.empty());
    EXPECT_FALSE(held_by_thrower(stone));
    ASSERT_EQ(loose_objects.size(), 1u);
    const LooseObject& flying = *loose_objects[0];
    EXPECT_EQ(flying.item, stone);
    const double h = speed * std::cos(angle);
    EXPECT_NEAR(flying.velocity_x, 0.6 * h, 1e-4);
    EXPECT_NEAR(flying.velocity_y, -0.8 * h, 1e-4);
    EXPECT_NEAR(flying.velocity_z, speed * std::sin(angle), 1e-4);
    EXPECT_FLOAT_EQ(flying.orientation[0], 0.6f);
    EXPECT_FLOAT_EQ(flying.orientation[1], 0.8f);
    EXPECT_FLOAT_EQ(flying.orientation[2], 0.0f);
}

TEST_F(Throwing, FiringSendsTheAmmunitionAndKeepsTheWeapon) {
    ItemInstance* bow = weightless();
    ItemInstance* arrow = weightless();
    hold(bow);
    hold(arrow);
    auto action = std::make_unique<ActiveAction>();
    init_active_action(*action);
    action->kind = ACTION_FIRE;
    FirePayload payload;
    payload.strike.weapon.item = bow;
    payload.strike.ammunition.item = arrow;
    payload.target = aim_at_target();
    action->payload = std::move(payload);
    thrower_->handle->creature->active_actions.push_back(std::move(action));
    EXPECT_TRUE(complete_fire(0, 0));
    EXPECT_TRUE(held_by_thrower(bow));
    EXPECT_FALSE(held_by_thrower(arrow));
    ASSERT_EQ(loose_objects.size(), 1u);
    EXPECT_EQ(loose_objects[0]->item, arrow);
    EXPECT_TRUE(message_log.empty());
}

TEST_F(Throwing, ATooHeavyThrowTellsOnlyThePlayer) {
    ItemInstance* rock = boulder(30000);
    hold(rock);
    move_target(60, 3, 1, 5.5f, 6.25f, 2.0f);
    EXPECT_TRUE(throw_now(rock, aim_at_target()));
    ASSERT_EQ(message_log.size(), 1u);
    EXPECT_EQ(message_log[0], "&cWThe item is too heavy to reach the target.");
    EXPECT_TRUE(held_by_thrower(rock));
    player_creature_id = PLAYER_ID + 5;
    player_index = 1;
    clear_message_log();
    EXPECT_TRUE(throw_now(rock, aim_at_target()));
    EXPECT_TRUE(message_log.empty());
}

}  // namespace
