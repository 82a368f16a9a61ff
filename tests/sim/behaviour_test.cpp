#include "sim/behaviour.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct IdleCase {
    int16_t kind;
    ActionPayload payload;
    uint8_t allow_moving;
    bool idle;
};

// Which actions in progress leave a creature free to act.
TEST(CreatureIdle, OnlyPressureSetBlockRecoveriesAndAllowedMovesLeaveItFree) {
    std::vector<IdleCase> cases;
    cases.push_back({ACTION_APPLY_PRESSURE, new_action_payload(ACTION_APPLY_PRESSURE), 0, true});
    cases.push_back({ACTION_BLOCK_RECOVERY, new_action_payload(ACTION_BLOCK_RECOVERY), 0, true});
    cases.push_back({ACTION_BLOCK_RECOVERY, BlockRecoveryPayload{0}, 0, false});
    cases.push_back({ACTION_BLOCK_RECOVERY, NoPayload{}, 0, false});
    cases.push_back({ACTION_DODGE_RECOVERY, new_action_payload(ACTION_DODGE_RECOVERY), 0, false});
    cases.push_back({ACTION_MOVE, new_action_payload(ACTION_MOVE), 1, true});
    cases.push_back({ACTION_MOVE, new_action_payload(ACTION_MOVE), 0, false});
    cases.push_back({ACTION_LONG_WAIT, NoPayload{}, 1, false});
    for (auto& c : cases) {
        CreatureHandle handle;
        handle.creature = std::make_unique<Creature>();
        auto action = std::make_unique<ActiveAction>();
        action->kind = c.kind;
        action->payload = std::move(c.payload);
        handle.creature->active_actions.push_back(std::move(action));
        EXPECT_EQ(is_creature_idle(handle, c.allow_moving), c.idle) << "kind " << c.kind << " moving " << +c.allow_moving;
    }
    CreatureHandle none;
    EXPECT_TRUE(is_creature_idle(none, 0));
}

}  // namespace
