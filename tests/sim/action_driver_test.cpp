#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "items/item_world.h"
#include "platform/host.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "platform/text.h"
#include "render/body_pose.h"
#include "sim/body_heat.h"
#include "sim/body_strength.h"
#include "sim/action_driver.h"
#include "sim/action_queues.h"
#include "sim/floating_text.h"
#include "sim/reactions.h"
#include "sim/sim_options.h"
#include "sim/view_hooks.h"
#include "sim/world_clock.h"
#include "stick_pose_fixture.h"
#include "strength_fixture.h"
#include "world/ground_objects.h"
#include "world/loaded_area_fixture.h"
#include "world/map_content.h"

namespace {

constexpr int32_t PLAYER_ID = 71;
constexpr int32_t GROUND_TOP = 4;  // global tiles below z 4 are ground; creatures stand at z 4

std::vector<FloatingText> shown_texts;
std::vector<int32_t> shown_levels;

void record_text(std::unique_ptr<FloatingText> text) { shown_texts.push_back(*text); }
void record_level(int32_t level) { shown_levels.push_back(level); }

// Creatures of the strength fixture's standing body on a flat loaded chunk (ground below z 4),
// with one mind each, a recording world view and the stand-ins' traces.
class ActionDriver : public LoadedArea {
protected:
    void SetUp() override {
        add_chunk(0, 0, 0);
        fill_below(GROUND_TOP, BUILD_GROUND);
        definition_ = strength_fixture::make_definition();
        for (const char* name : {"newt", "vole"}) {
            auto species = std::make_unique<Species>();
            species->name = name;
            species_table.push_back(std::move(species));
        }
        saved_hooks_ = view_hooks;
        view_hooks = ViewHooks{record_text, record_level};
        shown_texts.clear();
        shown_levels.clear();
        saved_ = {player_creature_id, player_index, tick_counter, verbose, smooth_animation};
        player_creature_id = PLAYER_ID;
        player_index = 0;
        tick_counter = 5;  // no heat or health unless a test asks
        verbose = 1;
        smooth_animation = 0;
        clear_message_log();
        clear_traced_lines();
    }
    void TearDown() override {
        for (auto& entry : creature_list)
            if (entry->handle) cancel_all_actions(*entry->handle);
        creature_list.clear();
        for (MapContent* content : std::vector<MapContent*>(ground_objects)) free_tile_object(content, true);
        while (!world_items.empty())
            remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size() - 1));
        pending_reactions.clear();
        species_table.clear();
        clear_message_log();
        view_hooks = saved_hooks_;
        player_creature_id = saved_.player_id;
        player_index = saved_.player_index;
        tick_counter = saved_.tick;
        verbose = saved_.verbose;
        smooth_animation = saved_.smooth;
        LoadedArea::TearDown();
    }

    // A creature standing at global tile (x, y, GROUND_TOP) with offsets (ox, oy), named and of
    // the given species; its markers and mesh slots are set (slot k's vertices are k and 10k).
    CreatureEntry& add_creature(const char* name, int32_t species, int32_t id, int32_t x, int32_t y, float ox = 10.0f,
                                float oy = 10.0f) {
        auto entry = strength_fixture::make_creature_entry(*definition_, id, species, name);
        Creature& creature = *entry->handle->creature;
        for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot)
            creature.body->meshes[slot].vertices = {static_cast<float>(slot), static_cast<float>(slot * 10)};
        creature.minds[0]->species = species;
        entry->world_tile_x = x;
        entry->world_tile_y = y;
        entry->world_tile_z = GROUND_TOP;
        entry->block_tile_x = x % 8;
        entry->block_tile_y = y % 8;
        entry->block_tile_z = GROUND_TOP % 4;
        entry->block_index = block_holding(x, y, GROUND_TOP);
        entry->offset_x = ox;
        entry->offset_y = oy;
        const auto index = static_cast<int16_t>(creature_list.size());
        loaded_blocks[static_cast<size_t>(entry->block_index)]->creature_markers.push_back(
            CreatureMarker{index, static_cast<int16_t>(entry->block_tile_x), static_cast<int16_t>(entry->block_tile_y),
                           static_cast<int16_t>(entry->block_tile_z)});
        creature_list.push_back(std::move(entry));
        return *creature_list.back();
    }
    static Creature& creature_of(CreatureEntry& entry) { return *entry.handle->creature; }
    static CreatureBody& body_of(CreatureEntry& entry) { return *creature_of(entry).body; }

    static ActiveAction& add_action(CreatureEntry& entry, int16_t kind, int32_t remaining) {
        auto action = std::make_unique<ActiveAction>();
        init_active_action(*action);
        action->kind = kind;
        action->payload = new_action_payload(kind);
        action->remaining = remaining;
        add_active_action(*entry.handle, std::move(action));
        return *creature_of(entry).active_actions.back();
    }
    static ActiveAction& add_attack(CreatureEntry& attacker, CreatureEntry& victim, int32_t remaining) {
        auto action = std::make_unique<ActiveAction>();
        init_active_action(*action);
        action->kind = ACTION_ATTACK;
        action->payload = AttackPayload{};
        ThingRef& target = std::get<AttackPayload>(action->payload).target;
        target.kind = THING_CREATURE;
        target.creature = &victim;
        action->remaining = remaining;
        add_active_action(*attacker.handle, std::move(action));
        return *creature_of(attacker).active_actions.back();
    }
    static ActiveAction& add_move(CreatureEntry& entry, float dx, float dy, float pace) {
        ActiveAction& action = add_action(entry, ACTION_MOVE, 0);
        auto& move = std::get<MoveActionPayload>(action.payload);
        move.dx = dx;
        move.dy = dy;
        const float length = std::sqrt(dx * dx + dy * dy);
        move.ux = dx / length;
        move.uy = dy / length;
        move.pace = pace;
        return action;
    }
    static void queue_order(CreatureEntry& entry, std::unique_ptr<PreparedAction> order) {
        queue_creature_action(*entry.handle, 0, std::move(order));
    }
    // No block or dodge, and every part far above any reach: every blow on it misses.
    static void make_helpless_and_out_of_reach(CreatureEntry& entry) {
        CreatureBody& body = body_of(entry);
        body.unconscious = 1;
        stick_pose::pose_strength_body(body);
        for (int32_t m = 0; m < static_cast<int32_t>(body.meshes[MESH_SLOT_DRAWN].joints.size() / 3); ++m)
            stick_pose::lift_model(body, m, 1000.0f);
    }
    static std::unique_ptr<PreparedAction> attack_order(CreatureEntry& victim) {
        auto order = std::make_unique<PreparedAction>();
        order->kind = ORDER_ATTACK;
        order->payload = AttackPayload{};
        auto& target = std::get<AttackPayload>(order->payload).target;
        target.kind = THING_CREATURE;
        target.creature = &victim;
        return order;
    }
    static void mark_seen(const CreatureEntry& entry) {
        loaded_blocks[static_cast<size_t>(entry.block_index)]
            ->tiles[static_cast<size_t>(block_tile_index(entry.block_tile_x, entry.block_tile_y, entry.block_tile_z))]
            .flags |= TILE_SEEN;
    }

    // The stand-ins' calls, in order.
    static std::vector<std::string> stand_in_calls() {
        std::vector<std::string> calls;
        for (const std::string& line : traced_lines())
            for (const char* name : {"complete_action", "update_body_health"})
                if (line.rfind(name, 0) == 0) calls.push_back(line);
        return calls;
    }
    // The heat work and the reaction search leave their marks on the body flags.
    static constexpr int16_t HEAT_AND_REACTIONS_MARKS = BODY_INJURY_CHECKED | BODY_REACTION_SETTLED;
    static bool heat_and_reactions_ran(CreatureEntry& entry) {
        return (body_of(entry).parts.body_flags & HEAT_AND_REACTIONS_MARKS) == HEAT_AND_REACTIONS_MARKS;
    }
    static void clear_heat_marks(CreatureEntry& entry) {
        body_of(entry).parts.body_flags = static_cast<int16_t>(body_of(entry).parts.body_flags & ~BODY_STATE_FLAGS);
    }

    std::unique_ptr<BodyDefinition> definition_;

private:
    struct Saved {
        int32_t player_id;
        int32_t player_index;
        int32_t tick;
        uint8_t verbose;
        uint8_t smooth;
    } saved_{};
    ViewHooks saved_hooks_{};
};

TEST(IntervalsOverlap, ClosedIntervalsTouchingAtAnEndOverlap) {
    struct Case {
        double low1, high1, low2, high2;
        bool overlap;
    };
    const Case cases[] = {
        {1.0, 2.0, 2.0, 3.5, true},   {2.0, 3.5, 1.0, 2.0, true},   {1.0, 1.9, 2.0, 3.5, false},
        {2.1, 3.5, 1.0, 2.0, false},  {0.5, 4.0, 1.0, 2.0, true},   {1.0, 2.0, 0.5, 4.0, true},
        {-3.0, -1.0, -1.0, 7.0, true}, {1.5, 1.5, 1.5, 1.5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(intervals_overlap(c.low1, c.high1, c.low2, c.high2), c.overlap)
            << c.low1 << " " << c.high1 << " " << c.low2 << " " << c.high2;
}

// One tick at tick 0 with three creatures: the attack (pass D) finds nothing to strike, the
// completion (E), heat and reactions (H) run for the living only, then the health update (I); nothing
// pending and nothing found, so the reactions are not run.
TEST_F(ActionDriver, OneTickRunsThePassesInOrder) {
    CreatureEntry& player = add_creature("Ulla", 0, PLAYER_ID, 10, 10);
    CreatureEntry& other = add_creature("Bran", 1, 72, 10, 10, 18.0f, 11.0f);
    CreatureEntry& dead = add_creature("Corm", 1, 73, 20, 20);
    body_of(dead).alive = 0;
    make_helpless_and_out_of_reach(other);
    add_attack(player, other, 1);
    add_action(other, ACTION_LOOK_INSIDE, 1);
    ActiveAction& wait = add_action(dead, ACTION_WAIT, 5);
    body_of(other).target_facing = 1.0f;
    body_of(dead).target_facing = 1.0f;
    tick_counter = 0;
    for (CreatureEntry* entry : {&player, &other, &dead}) clear_heat_marks(*entry);

    run_creature_actions();

    EXPECT_EQ(stand_in_calls(), (std::vector<std::string>{"update_body_health 0", "update_body_health 1"}));
    EXPECT_TRUE(heat_and_reactions_ran(player));
    EXPECT_TRUE(heat_and_reactions_ran(other));
    EXPECT_FALSE(heat_and_reactions_ran(dead));
    EXPECT_TRUE(creature_of(player).active_actions.empty());  // the blow is over
    EXPECT_TRUE(creature_of(other).active_actions.empty());   // completed and removed
    EXPECT_EQ(wait.remaining, 4);                             // time passes for the dead too
    EXPECT_FLOAT_EQ(body_of(other).facing, 0.1f);             // the living turn
    EXPECT_FLOAT_EQ(body_of(dead).facing, 0.0f);
    ASSERT_EQ(shown_texts.size(), 1u);  // the defence finds nothing to strike
    EXPECT_STREQ(shown_texts[0].text, "MISSED!");
}

TEST_F(ActionDriver, HeatReactionsAndHealthRunAtTheirTicks) {
    struct Case {
        int32_t tick;
        bool heat;
        bool health;
    };
    CreatureEntry& ulla = add_creature("Ulla", 0, PLAYER_ID, 10, 10);
    for (const Case& c : {Case{0, true, true}, Case{10, true, false}, Case{90, true, false}, Case{5, false, false},
                          Case{99, false, false}}) {
        clear_traced_lines();
        clear_heat_marks(ulla);
        tick_counter = c.tick;
        // The health update may reset the body flags, so the heat work is told by its counter.
        const int64_t checks = heat_work.injury_checks;
        run_creature_actions();
        std::vector<std::string> expected;
        if (c.health) expected.push_back("update_body_health 0");
        EXPECT_EQ(stand_in_calls(), expected) << "tick " << c.tick;
        EXPECT_EQ(heat_work.injury_checks > checks, c.heat) << "tick " << c.tick;
    }
    // With a reaction pending the reactions run on the tenth tick even when nothing new is found:
    // one whose reaction no longer exists is dropped then, and only then.
    pending_reactions.push_back(std::make_unique<PendingReaction>());
    pending_reactions.back()->reaction = 1 << 20;
    for (int32_t tick : {31, 30}) {
        tick_counter = tick;
        run_creature_actions();
        EXPECT_EQ(pending_reactions.size(), tick == 30 ? 0u : 1u) << "tick " << tick;
    }
}

// Used-up items leave the world every tenth tick, walking down past the items a corpse takes
// along.
TEST_F(ActionDriver, FlaggedItemsLeaveTheWorldOnTheTenthTick) {
    for (int32_t id : {81, 82, 83}) {
        auto item = std::make_unique<ItemInstance>();
        item->id = id;
        item->flags = id == 82 ? 0 : ITEM_ALL_GONE;
        add_item_to_world(std::move(item));
    }
    tick_counter = 7;
    run_creature_actions();
    EXPECT_EQ(world_items.size(), 3u);
    tick_counter = 20;
    run_creature_actions();
    ASSERT_EQ(world_items.size(), 1u);
    EXPECT_EQ(world_items[0]->id, 82);
}

TEST_F(ActionDriver, BodiesTurnATenthOfARadianATickTheShortWay) {
    struct Case {
        float facing, target;
        std::vector<float> after;  // facing after each tick
    };
    const Case cases[] = {
        {3.0f, -3.0f, {-3.18f, -3.08f, -3.0f, -3.0f}},  // through the half turn, not the long way
        {0.0f, 0.25f, {0.1f, 0.2f, 0.25f}},
        {1.0f, 0.85f, {0.9f, 0.85f}},
    };
    CreatureEntry& entry = add_creature("Ulla", 0, PLAYER_ID, 10, 10);
    for (const Case& c : cases) {
        body_of(entry).facing = c.facing;
        body_of(entry).target_facing = c.target;
        for (size_t tick = 0; tick < c.after.size(); ++tick) {
            run_creature_actions();
            EXPECT_NEAR(body_of(entry).facing, c.after[tick], 1e-5) << c.facing << " to " << c.target << " tick " << tick;
        }
    }
    // A facing read from a broken record cannot keep the turn loops going for ever.
    body_of(entry).facing = INFINITY;
    body_of(entry).target_facing = 0.5f;
    run_creature_actions();
    EXPECT_FLOAT_EQ(body_of(entry).facing, 0.5f);
}

// Slots hold their own number: slot 1 shows which pose is drawn. The strike sequence (8, 9, 10)
// at rate 0.5 without looping goes through its poses, then blends back to the rest pose 3 at
// rate 0.1 and stops there.
TEST_F(ActionDriver, ANonLoopingSequenceBlendsBackToRestAndStops) {
    CreatureEntry& entry = add_creature("Ulla", 0, PLAYER_ID, 10, 10);
    CreatureBody& body = body_of(entry);
    smooth_animation = 1;
    entry.drawn = 1;
    body.pose_sequence = {8, 9, 10};
    body.pose_facings = {0.5f, 0.75f, 1.25f};
    body.pose_step = 0;
    body.pose_rate = 0.5f;
    body.pose_progress = 0;
    body.pose_looping = 0;
    copy_mesh_slot(body.meshes[2], body.meshes[8]);

    run_creature_actions();  // half way from slot 0 to 8, blended into slot 1
    EXPECT_FLOAT_EQ(body.meshes[1].vertices[0], 4.0f);
    run_creature_actions();  // at pose 8: on to 9
    EXPECT_FLOAT_EQ(body.meshes[1].vertices[0], 8.0f);
    EXPECT_EQ(body.pose_step, 1);
    EXPECT_FLOAT_EQ(body.meshes[2].vertices[0], 9.0f);
    EXPECT_FLOAT_EQ(body.target_facing, 0.75f);
    run_creature_actions();
    run_creature_actions();  // at pose 9: on to 10
    EXPECT_EQ(body.pose_step, 2);
    EXPECT_FLOAT_EQ(body.target_facing, 1.25f);
    run_creature_actions();
    run_creature_actions();  // at pose 10: the sequence is over, back to rest
    EXPECT_EQ(body.pose_step, -1);
    EXPECT_FLOAT_EQ(body.pose_rate, 0.1f);
    EXPECT_FLOAT_EQ(body.pose_progress, 0.0f);
    EXPECT_FLOAT_EQ(body.meshes[1].vertices[0], 10.0f);
    EXPECT_FLOAT_EQ(body.meshes[2].vertices[1], 30.0f);
    int ticks = 0;
    while (body.pose_rate != 0 && ticks < 20) {
        run_creature_actions();
        ++ticks;
    }
    EXPECT_GE(ticks, 10);
    EXPECT_LE(ticks, 11);
    EXPECT_FLOAT_EQ(body.meshes[1].vertices[0], 3.0f);
    EXPECT_FLOAT_EQ(body.meshes[1].vertices[1], 30.0f);
    EXPECT_FLOAT_EQ(body.meshes[0].vertices[0], 3.0f);
    EXPECT_EQ(body.pose_step, -1);
    const std::vector<float> rest = body.meshes[1].vertices;
    run_creature_actions();
    EXPECT_EQ(body.meshes[1].vertices, rest);  // stopped
}

// Without the option, or for a creature not drawn, only the steps move the poses.
TEST_F(ActionDriver, PosesBlendOnlyForDrawnCreaturesWithSmoothAnimation) {
    struct Case {
        uint8_t smooth, drawn;
        float shown;
    };
    for (const Case& c : {Case{1, 1, 2.0f}, Case{0, 1, 1.0f}, Case{1, 0, 1.0f}}) {
        creature_list.clear();
        CreatureEntry& entry = add_creature("Ulla", 0, PLAYER_ID, 10, 10);
        CreatureBody& body = body_of(entry);
        smooth_animation = c.smooth;
        entry.drawn = c.drawn;
        body.pose_sequence = {4, 5};
        body.pose_facings = {0, 0};
        body.pose_step = 0;
        body.pose_rate = 0.5f;
        body.pose_looping = 1;
        copy_mesh_slot(body.meshes[2], body.meshes[4]);
        run_creature_actions();
        EXPECT_FLOAT_EQ(body.meshes[1].vertices[0], c.shown) << int(c.smooth) << int(c.drawn);
    }
}

// 250 spilled: pools of 3 while 200 or more are left, then 2, then 1, every one merged into the
// first pool of the tile, with the body's colour for the state that names a slot.
TEST_F(ActionDriver, SpilledBloodReachesTheGroundAsOnePoolOfTheBodysBlood) {
    definition_->circulatory_material = std::make_unique<MaterialRef>();
    init_material_ref(*definition_->circulatory_material);
    definition_->circulatory_material->index = 3;
    definition_->circulatory_material->state = 1;
    definition_->circulatory_variations = {-1, 1, 7};  // slot 7 is not the body's: no colour
    CreatureEntry& entry = add_creature("Ulla", 0, PLAYER_ID, 10, 10, 12.5f, 7.25f);
    entry.offset_z = 1.5f;
    CreatureBody& body = body_of(entry);
    for (int16_t symbol : {11, 12}) {
        auto pattern = std::make_unique<ColourPattern>();
        pattern->symbol = symbol;
        pattern->clarity = static_cast<int16_t>(symbol + 20);
        body.colour_patterns.push_back(std::move(pattern));
    }
    body.spilled_blood = 250;

    run_creature_actions();
    EXPECT_EQ(body.spilled_blood, 247);
    ASSERT_EQ(ground_objects.size(), 1u);
    const MaterialPool& pool = *ground_objects[0]->pool;
    EXPECT_EQ(pool.amount, 3);
    EXPECT_EQ(pool.material.index, 3);
    EXPECT_EQ(pool.material.state, 1);
    EXPECT_EQ(pool.temperature, 3730);
    EXPECT_FLOAT_EQ(pool.offset_x, 12.5f);
    EXPECT_FLOAT_EQ(pool.offset_y, 7.25f);
    EXPECT_FLOAT_EQ(pool.height, 1.5f);
    ASSERT_EQ(pool.material.overrides.size(), 3u);
    EXPECT_EQ(pool.material.overrides[0], nullptr);
    ASSERT_NE(pool.material.overrides[1], nullptr);
    EXPECT_EQ(pool.material.overrides[1]->symbol, 12);
    EXPECT_EQ(pool.material.overrides[1]->clarity, 32);
    EXPECT_EQ(pool.material.overrides[2], nullptr);

    std::vector<int32_t> left;
    for (int tick = 0; tick < 200 && body.spilled_blood > 0; ++tick) {
        run_creature_actions();
        left.push_back(body.spilled_blood);
    }
    EXPECT_EQ(body.spilled_blood, 0);
    EXPECT_EQ(left[0], 244);
    ASSERT_EQ(ground_objects.size(), 1u);  // every later pool merged
    EXPECT_EQ(ground_objects[0]->pool->amount, 250);
}

TEST_F(ActionDriver, AMoveShorterThanAStepEndsAtTheExactRest) {
    struct Case {
        int32_t x;       // the global tile that holds the creature
        float offset_x;  // and its offset there (y at 10)
        float dx, dy;
        bool refused;
    };
    // The loaded chunk ends at tile 63: the second rest leaves the map and is refused.
    for (const Case& c : {Case{10, 10.0f, 0.375f, -0.25f, false}, Case{63, 19.5f, 0.75f, 0.25f, true}}) {
        creature_list.clear();
        for (MapBlock* block : loaded_blocks) block->creature_markers.clear();
        CreatureEntry& entry = add_creature("Ulla", 0, PLAYER_ID, c.x, 10, c.offset_x, 10.0f);
        add_move(entry, c.dx, c.dy, 4.0f);  // a step of mobility x 4 covers either
        ASSERT_GT(mobility_factor(body_of(entry), false) * 4.0f, 0.8f);
        body_of(entry).pose_rate = 0.2f;
        body_of(entry).pose_step = 1;
        body_of(entry).pose_sequence = {4, 5, 6, 7};
        body_of(entry).pose_looping = 1;
        run_creature_actions();
        EXPECT_TRUE(creature_of(entry).active_actions.empty()) << c.dx;
        EXPECT_EQ(entry.world_tile_x, c.x);
        EXPECT_FLOAT_EQ(entry.offset_x, c.refused ? c.offset_x : c.offset_x + c.dx);
        EXPECT_FLOAT_EQ(entry.offset_y, c.refused ? 10.0f : 10.0f + c.dy);
        // Nothing else occupies the body: it goes back to rest.
        EXPECT_EQ(body_of(entry).pose_step, -1);
        EXPECT_FLOAT_EQ(body_of(entry).pose_rate, 0.1f);
        EXPECT_FLOAT_EQ(body_of(entry).meshes[2].vertices[0], 3.0f);
    }
}

// A move longer than a step goes a step along its direction each tick and keeps running.
TEST_F(ActionDriver, ALongMoveStepsAlongItsDirection) {
    CreatureEntry& entry = add_creature("Ulla", 0, PLAYER_ID, 10, 10, 2.0f, 2.0f);
    ActiveAction& move = add_move(entry, 30.0f, 40.0f, 0.25f);
    const float step = mobility_factor(body_of(entry), false) * 0.25f;
    ASSERT_GT(step, 0.0f);
    ASSERT_LT(step, 5.0f);
    run_creature_actions();
    ASSERT_EQ(creature_of(entry).active_actions.size(), 1u);
    const auto& payload = std::get<MoveActionPayload>(move.payload);
    EXPECT_NEAR(entry.offset_x, 2.0f + 0.6f * step, 1e-4);
    EXPECT_NEAR(entry.offset_y, 2.0f + 0.8f * step, 1e-4);
    EXPECT_NEAR(payload.dx, 30.0f - 0.6f * step, 1e-4);
    EXPECT_NEAR(payload.dy, 40.0f - 0.8f * step, 1e-4);
    ASSERT_EQ(shown_levels.size(), 1u);  // the player moved: the view follows
    EXPECT_EQ(shown_levels[0], GROUND_TOP);
}

// Pressure completes once (it stays, its time set to -1) and is never counted down or completed
// again: the player is told once.
TEST_F(ActionDriver, PressureStaysAfterCompleting) {
    CreatureEntry& entry = add_creature("Ulla", 0, PLAYER_ID, 10, 10);
    ActiveAction& pressure = add_action(entry, ACTION_APPLY_PRESSURE, 2);
    for (int tick = 0; tick < 12; ++tick) run_creature_actions();
    ASSERT_EQ(creature_of(entry).active_actions.size(), 1u);
    EXPECT_EQ(creature_of(entry).active_actions[0].get(), &pressure);
    EXPECT_EQ(pressure.remaining, -1);
    EXPECT_EQ(pressure.completing, 0);
    std::vector<std::string> told;
    wrap_marked_text(told, "&cCYou begin to apply pressure to a wound.  ", LOG_PANEL_WIDTH, glyph_widths[FONT_S]);
    EXPECT_EQ(message_log, told);
}

// A blow lands only within 25 units. The victim is helpless and every part of it out of reach,
// so the defence finds nothing and both miss, but only the one in reach asks the defence (which
// draws its rolls).
TEST_F(ActionDriver, AttacksResolveWithinReachOnly) {
    struct Case {
        float victim_offset_x;  // the attacker stands at offset 10 of the same tile row
        int32_t victim_tile_x;
        bool defence_asked;
    };
    for (const Case& c : {Case{15.0f, 11, true}, Case{15.01f, 11, false}, Case{10.0f, 10, true}}) {
        creature_list.clear();
        shown_texts.clear();
        clear_traced_lines();
        CreatureEntry& attacker = add_creature("Ulla", 0, PLAYER_ID, 10, 10);
        CreatureEntry& victim = add_creature("Bran", 1, 72, c.victim_tile_x, 10, c.victim_offset_x, 10.0f);
        attacker.offset_z = 2.5f;
        victim.offset_z = 2.5f;
        make_helpless_and_out_of_reach(victim);
        add_attack(attacker, victim, 1);
        const int32_t state_before = random_state;
        run_creature_actions();
        EXPECT_EQ(random_state != state_before, c.defence_asked) << c.victim_offset_x;
        EXPECT_TRUE(creature_of(attacker).active_actions.empty());
        ASSERT_EQ(shown_texts.size(), 1u);
        const FloatingText& text = shown_texts[0];
        EXPECT_STREQ(text.text, "MISSED!");
        EXPECT_EQ(text.world_tile_x, c.victim_tile_x);
        EXPECT_EQ(text.world_tile_y, 10);
        EXPECT_EQ(text.world_tile_z, GROUND_TOP);
        EXPECT_FLOAT_EQ(text.offset_x, c.victim_offset_x);
        EXPECT_FLOAT_EQ(text.offset_z, 12.5f);
        EXPECT_FLOAT_EQ(text.life, 100.0f);
        EXPECT_FLOAT_EQ(text.red * text.green * text.blue, 1.0f);
    }
}

TEST_F(ActionDriver, AnAttackOnACreatureThatDiedFirstMissesTheCorpse) {
    struct Case {
        int32_t attacker_id;
        int32_t victim_id;
        const char* message;  // null: nothing logged
    };
    for (const Case& c : {Case{PLAYER_ID, 72, "&cWYour distant attack misses Bran the vole's corpse.  "},
                          Case{72, PLAYER_ID, nullptr}, Case{73, 72, nullptr}}) {
        creature_list.clear();
        clear_message_log();
        CreatureEntry& attacker = add_creature("Ulla", 0, c.attacker_id, 10, 10);
        CreatureEntry& victim = add_creature("Bran", 1, c.victim_id, 10, 10, 12.0f, 10.0f);
        body_of(victim).alive = 0;
        add_attack(attacker, victim, 1);
        add_attack(attacker, victim, 3);  // not its last tick yet: stays
        run_creature_actions();
        std::vector<std::string> expected;
        if (c.message) wrap_marked_text(expected, c.message, LOG_PANEL_WIDTH, glyph_widths[FONT_S]);
        EXPECT_EQ(message_log, expected);
        EXPECT_TRUE(shown_texts.empty());
        ASSERT_EQ(creature_of(attacker).active_actions.size(), 1u);
        EXPECT_EQ(creature_of(attacker).active_actions[0]->remaining, 2);
    }
}

// Announced attacks are begun in pass C, told with the colour of who is involved when one of
// them is the player and one of their tiles is seen.
TEST_F(ActionDriver, AttackOrdersAreAnnouncedAndBegun) {
    struct Case {
        size_t attacker, victim;  // 0 the player (a newt), 1 Bran the vole, 2 Dag the newt, 3 Ewa the vole
        uint8_t verbose_on;
        bool seen;
        const char* message;  // null: nothing logged
    };
    const Case cases[] = {
        {0, 1, 1, true, "&cWYou move to attack Bran the vole.  "},
        {1, 0, 1, true, "&cMBran the vole moves to attack you.  "},
        {2, 0, 1, true, "&cBDag the newt moves to attack you.  "},
        {1, 3, 1, true, nullptr},  // the player is neither
        {0, 1, 0, true, nullptr},
        {0, 1, 1, false, nullptr},
    };
    for (const Case& c : cases) {
        creature_list.clear();
        clear_message_log();
        add_creature("Ulla", 0, PLAYER_ID, 10, 10);
        add_creature("Bran", 1, 72, 11, 10);
        add_creature("Dag", 0, 73, 10, 11);
        add_creature("Ewa", 1, 74, 11, 11);
        CreatureEntry& attacker = *creature_list[c.attacker];
        CreatureEntry& victim = *creature_list[c.victim];
        if (c.seen) mark_seen(c.victim == 0 ? attacker : victim);
        verbose = c.verbose_on;
        queue_order(attacker, attack_order(victim));
        run_creature_actions();
        std::vector<std::string> expected;
        if (c.message) wrap_marked_text(expected, c.message, LOG_PANEL_WIDTH, glyph_widths[FONT_S]);
        EXPECT_EQ(message_log, expected) << c.attacker << " on " << c.victim;
        EXPECT_TRUE(creature_of(attacker).intents[0]->prepared_actions.empty());
        ASSERT_EQ(creature_of(attacker).active_actions.size(), 1u);
        EXPECT_EQ(creature_of(attacker).active_actions[0]->kind, ACTION_ATTACK);
        for (MapBlock* block : loaded_blocks)
            for (MapTile& tile : block->tiles) tile.flags = 0;
    }
}

TEST_F(ActionDriver, ABodyBelowHalfItsStrengthDoesNotAttack) {
    for (int32_t id : {PLAYER_ID, 72}) {
        creature_list.clear();
        clear_message_log();
        CreatureEntry& attacker = add_creature("Ulla", 0, id, 10, 10);
        CreatureEntry& victim = add_creature("Bran", 1, 73, 11, 10);
        // The trunk and leg hold most of the force: with both gone the ratio is far below half.
        body_of(attacker).parts.parts[strength_fixture::TRUNK]->state.gone = 1;
        body_of(attacker).parts.parts[strength_fixture::LEG]->state.gone = 1;
        body_of(attacker).condition_stale = 1;
        ASSERT_LT(strength_ratio(body_of(attacker)), 0.5);
        queue_order(attacker, attack_order(victim));
        run_creature_actions();
        EXPECT_TRUE(creature_of(attacker).intents[0]->prepared_actions.empty());
        EXPECT_TRUE(creature_of(attacker).active_actions.empty());
        std::vector<std::string> expected;
        if (id == PLAYER_ID)
            wrap_marked_text(expected, "&cOYou are too injured to attack.  ", LOG_PANEL_WIDTH, glyph_widths[FONT_S]);
        EXPECT_EQ(message_log, expected);
    }
}

// After the player's move the view shows the player's level, one higher on a custom tile; other
// creatures' moves leave the view alone.
TEST_F(ActionDriver, ThePlayersMoveSetsTheViewLevel) {
    struct Case {
        bool custom;
        int32_t mover_id;
        std::vector<int32_t> levels;
    };
    for (const Case& c : {Case{false, PLAYER_ID, {GROUND_TOP}}, Case{true, PLAYER_ID, {GROUND_TOP + 1}},
                          Case{false, 72, {}}}) {
        creature_list.clear();
        shown_levels.clear();
        for (MapBlock* block : loaded_blocks) block->creature_markers.clear();
        CreatureEntry& mover = add_creature("Ulla", 0, c.mover_id, 12, 12);
        if (c.custom) {
            MapBlock& block = *loaded_blocks[static_cast<size_t>(mover.block_index)];
            block.own_kinds.push_back(std::make_unique<TileKind>(init_tile_kind(
                SHAPE_OWN, &block, static_cast<uint8_t>(mover.block_tile_x), static_cast<uint8_t>(mover.block_tile_y),
                static_cast<uint8_t>(mover.block_tile_z))));
            MapTile& tile = block.tiles[static_cast<size_t>(
                block_tile_index(mover.block_tile_x, mover.block_tile_y, mover.block_tile_z))];
            tile.flags = TILE_OWN_KIND;
            tile.kind_index = static_cast<int16_t>(block.own_kinds.size() - 1);
        }
        add_move(mover, 0.5f, 0.25f, 0.25f);
        run_creature_actions();
        EXPECT_EQ(shown_levels, c.levels) << c.custom << " " << c.mover_id;
    }
}

// Throws and shots are begun in pass C; only the player's, seen and with verbose on, are told.
TEST_F(ActionDriver, ThrowsAndShotsAreToldToThePlayer) {
    struct Case {
        int16_t order;
        int32_t id;
        bool seen;
        const char* message;
    };
    for (const Case& c : {Case{ORDER_THROW, PLAYER_ID, true, "&cWYou throw something.  "},
                          Case{ORDER_FIRE, PLAYER_ID, true, "&cWYou fire a projectile.  "},
                          Case{ORDER_FIRE, PLAYER_ID, false, nullptr}, Case{ORDER_THROW, 72, true, nullptr}}) {
        creature_list.clear();
        clear_message_log();
        CreatureEntry& entry = add_creature("Ulla", 0, c.id, 10, 10);
        if (c.seen) mark_seen(entry);
        auto order = std::make_unique<PreparedAction>();
        order->kind = c.order;
        order->payload = new_order_payload(c.order);
        queue_order(entry, std::move(order));
        run_creature_actions();
        std::vector<std::string> expected;
        if (c.message) wrap_marked_text(expected, c.message, LOG_PANEL_WIDTH, glyph_widths[FONT_S]);
        EXPECT_EQ(message_log, expected) << c.order << " " << c.id;
        EXPECT_TRUE(creature_of(entry).intents[0]->prepared_actions.empty());
        for (MapBlock* block : loaded_blocks)
            for (MapTile& tile : block->tiles) tile.flags = 0;
    }
}

// Orders are begun from the last queued to the first; a wait begun in one tick counts down in
// the same tick.
TEST_F(ActionDriver, OrdersBeginLastFirst) {
    CreatureEntry& entry = add_creature("Ulla", 0, PLAYER_ID, 10, 10);
    for (int32_t ticks : {40, 70}) {
        auto order = std::make_unique<PreparedAction>();
        order->kind = ORDER_WAIT;
        order->payload = WaitPayload{ticks};
        queue_order(entry, std::move(order));
    }
    run_creature_actions();
    const auto& actions = creature_of(entry).active_actions;
    EXPECT_TRUE(creature_of(entry).intents[0]->prepared_actions.empty());
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->remaining, 69);
    EXPECT_EQ(actions[1]->remaining, 39);
}

}  // namespace
