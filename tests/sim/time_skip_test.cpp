// The clock moved in bulk: how much the player's unconsciousness or rest skips, the day carried
// over, and what skipped time does to every creature's actions, orders, health and body flags.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "sim/action_queues.h"
#include "sim/creature.h"
#include "sim/time_skip.h"
#include "sim/world_clock.h"

namespace {

class TimeSkip : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = {player_index, time_of_day, day_count};
        player_index = 0;
        time_of_day = 300000;
        day_count = 12;
        clear_traced_lines();
    }
    void TearDown() override {
        for (auto& entry : creature_list)
            if (entry->handle) cancel_all_actions(*entry->handle);
        creature_list.clear();
        player_index = saved_.player_index;
        time_of_day = saved_.time;
        day_count = saved_.days;
    }

    CreatureEntry& add_creature(bool alive = true) {
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        Creature& creature = *entry->handle->creature;
        creature.body = std::make_unique<CreatureBody>();
        creature.body->alive = alive ? 1 : 0;
        creature.minds.push_back(std::make_unique<CreatureMind>());
        creature.intents.push_back(std::make_unique<MindIntent>());
        creature_list.push_back(std::move(entry));
        return *creature_list.back();
    }
    static Creature& creature_of(CreatureEntry& entry) { return *entry.handle->creature; }
    static void add_action(CreatureEntry& entry, int16_t kind, int32_t remaining) {
        auto action = std::make_unique<ActiveAction>();
        init_active_action(*action);
        action->kind = kind;
        action->payload = new_action_payload(kind);
        action->remaining = remaining;
        add_active_action(*entry.handle, std::move(action));
    }
    static std::vector<std::pair<int16_t, int32_t>> actions_of(CreatureEntry& entry) {
        std::vector<std::pair<int16_t, int32_t>> out;
        for (const auto& action : creature_of(entry).active_actions) out.push_back({action->kind, action->remaining});
        return out;
    }
    static std::vector<std::string> traces(const char* prefix) {
        std::vector<std::string> out;
        for (const std::string& line : traced_lines())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

private:
    struct {
        int32_t player_index, time, days;
    } saved_{};
};

TEST_F(TimeSkip, SkippedTimeEndsActionsCountsRestDownAndKeepsOrders) {
    CreatureEntry& living = add_creature();
    for (auto [kind, ticks] : std::vector<std::pair<int16_t, int32_t>>{{ACTION_LONG_WAIT, 1000},
                                                                      {ACTION_MOVE, 4000},
                                                                      {ACTION_LONG_WAIT, 5000},
                                                                      {ACTION_ATTACK, 3},
                                                                      {ACTION_APPLY_PRESSURE, 9000},
                                                                      {ACTION_WAIT, 9999},
                                                                      {ACTION_LONG_WAIT, 999}})
        add_action(living, kind, ticks);
    auto order = std::make_unique<PreparedAction>();
    order->kind = ORDER_MOVE;
    order->payload = new_order_payload(ORDER_MOVE);
    queue_creature_action(*living.handle, 0, std::move(order));
    creature_of(living).body->parts.body_flags = 0x7F | BODY_REGULATES_TEMPERATURE | 0x100;
    CreatureEntry& dead = add_creature(false);
    add_action(dead, ACTION_LONG_WAIT, 200);
    add_action(dead, ACTION_MOVE, 0);
    creature_of(dead).body->parts.body_flags = 0x45;

    advance_clock_by(1000);
    // A wait left at exactly 0 ends with the others; only the longer rest is left.
    EXPECT_EQ(actions_of(living), (std::vector<std::pair<int16_t, int32_t>>{{ACTION_LONG_WAIT, 4000}}));
    EXPECT_EQ(creature_of(living).intents[0]->prepared_actions.size(), 1u);
    EXPECT_TRUE(creature_of(dead).active_actions.empty());
    EXPECT_EQ(creature_of(living).body->parts.body_flags, BODY_REGULATES_TEMPERATURE | 0x100);
    EXPECT_EQ(creature_of(dead).body->parts.body_flags, 0);
    EXPECT_EQ(traces("update_body_health_span"), std::vector<std::string>{"update_body_health_span 0 1000"});
    EXPECT_EQ(time_of_day, 301000);
    EXPECT_EQ(day_count, 12);
}

TEST_F(TimeSkip, ThePlayersUnconsciousnessOrRestDecidesTheSkip) {
    struct Case {
        const char* name;
        int32_t unconscious;
        int32_t rest;  // remaining ticks of the player's rest wait; INT32_MIN none
        int32_t start;
        int32_t ticks;  // skipped
        int32_t days;   // carried
        std::vector<std::pair<int16_t, int32_t>> left;
    };
    constexpr int32_t NONE = INT32_MIN;
    const Case cases[] = {
        {"Unconscious", 5, NONE, 300000, 500, 0, {}},
        {"LongUnconsciousnessAtMostAnHour", 500, NONE, 300000, MAX_SKIP_TICKS, 0, {}},
        {"UnconsciousnessBeforeRest", 3, 50000, 300000, 300, 0, {{ACTION_LONG_WAIT, 49700}}},
        {"RestRunsOut", 0, 1000, 300000, 1000, 0, {}},
        {"LongRestAtMostAnHour", 0, 50000, 300000, MAX_SKIP_TICKS, 0, {{ACTION_LONG_WAIT, 14000}}},
        {"IntoTheNextDay", 0, 50000, 864000 - 14000, MAX_SKIP_TICKS, 1, {{ACTION_LONG_WAIT, 14000}}},
        {"RestAlreadyOverEndsWithoutTime", 0, -5, 300000, 0, 0, {}},
        {"NeitherSkipsNothing", 0, NONE, 300000, 0, 0, {{ACTION_MOVE, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        time_of_day = c.start;
        CreatureEntry& player = add_creature();
        creature_of(player).body->unconscious = c.unconscious;
        if (c.rest == NONE)
            add_action(player, ACTION_MOVE, 7);
        else
            add_action(player, ACTION_LONG_WAIT, c.rest);
        skip_player_time();
        const int64_t end = int64_t{c.start} + c.ticks;
        EXPECT_EQ(time_of_day, end - int64_t{864000} * c.days);
        EXPECT_EQ(day_count, 12 + c.days);
        EXPECT_EQ(actions_of(player), c.left);
        EXPECT_EQ(traces("skip_player_time"), std::vector<std::string>{"skip_player_time " + std::to_string(c.ticks)});
        const bool skipped = c.unconscious > 0 || c.rest != NONE;
        EXPECT_EQ(traces("update_body_health_span").size(), skipped ? 1u : 0u);
    }
}

}  // namespace
