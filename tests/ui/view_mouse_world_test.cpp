// The world view's approach, attack and arrow walking against the simulation on the stock world:
// a target within reach is attacked once, or again and again while keep_attacking is set, and
// holding an arrow for ten seconds of game time walks the player without piling up orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/host.h"
#include "render/game_view_state.h"
#include "sim/creature.h"
#include "sim/mind_targets.h"
#include "support/fight_scenario.h"
#include "support/world_fixture.h"
#include "ui/view_mouse.h"

namespace {

int16_t held_keys[256];
int16_t read_held_key(int vk) { return vk >= 0 && vk < 256 ? held_keys[vk] : 0; }

class ViewMouseWorldTest : public StockWorldTest {
protected:
    void SetUp() override {
        StockWorldTest::SetUp();
        if (IsSkipped()) return;
        std::fill(std::begin(held_keys), std::end(held_keys), 0);
        app_hooks.key_state = read_held_key;
        view_.camera_elevation = 1.0f;
        view_.camera_distance = 60.0f;
        view_.mouse_mode = MOUSE_COMBAT;
    }

    MindIntent& intent(CreatureEntry& entry) {
        return *entry.handle->creature->intents[static_cast<size_t>(player_mind_index)];
    }

    GameViewState view_;
};

// Calls the handler once a world step for up to `ticks` steps, as the game tick does, and counts
// the attack orders it queued; stops once `enough` were seen.
int32_t attacks_over(GameViewState& view, MindIntent& intent, int32_t ticks, int32_t enough) {
    int32_t attacks = 0;
    const PreparedAction* last_seen = nullptr;
    for (int32_t t = 0; t < ticks && attacks < enough; ++t) {
        handle_camera_and_combat_mouse(view, 0, 0, 0, 0);
        for (const auto& order : intent.prepared_actions)
            if (order->kind == ORDER_ATTACK && order.get() != last_seen) {
                ++attacks;
                last_seen = order.get();
            }
        run_world_ticks(1);
    }
    return attacks;
}

TEST_F(ViewMouseWorldTest, ATargetWithinReachIsAttackedOnceOrAgainWithKeepAttacking) {
    CreatureEntry* player = add_standing_creature(true, 0, -1, 0);
    ASSERT_NE(player, nullptr);
    const int32_t kobold = find_stock_species("Kobold");
    for (uint8_t keep : {1, 0}) {
        SCOPED_TRACE(keep);
        CreatureEntry* foe = add_creature_beside(*player, false, kobold);
        ASSERT_NE(foe, nullptr);
        ThingRef ref;
        ref.kind = THING_CREATURE;
        ref.creature = foe;
        set_mind_target(*player, player_mind_index, ref, PRIMARY_TARGET);
        view_.real_time_mode = keep;
        // The attack under way from before ends first.
        for (int32_t t = 0; t < 100 && !player_can_act(); ++t) run_world_ticks(1);
        ASSERT_TRUE(player_can_act());
        if (keep == 0) {
            EXPECT_EQ(attacks_over(view_, intent(*player), 60, 2), 1);
            EXPECT_EQ(intent(*player).primary_target.kind, THING_NONE);
        } else {
            EXPECT_EQ(attacks_over(view_, intent(*player), 300, 2), 2);
            if (entry_alive(*foe)) {
                EXPECT_EQ(intent(*player).primary_target.creature, foe);
            }
        }
        clear_mind_target(*player, player_mind_index, PRIMARY_TARGET);
        // Out of the way of the next round.
        foe->handle->creature->body->alive = 0;
    }
}

TEST_F(ViewMouseWorldTest, TenSecondsOfTheUpArrowWalkWithABoundedQueue) {
    CreatureEntry* player = add_standing_creature(true, 0, -1, 0);
    ASSERT_NE(player, nullptr);
    const double start_x = player->world_tile_x * 20.0 + player->offset_x;
    const double start_y = player->world_tile_y * 20.0 + player->offset_y;
    held_keys[VK_UP] = static_cast<int16_t>(0x8000);
    view_.camera_yaw = 0.0f;  // up walks along the world's -y
    size_t most = 0;
    for (int32_t t = 0; t < 100; ++t) {  // ten ticks a second
        handle_camera_and_combat_mouse(view_, 0, 0, 0, 0);
        most = std::max(most, intent(*player).prepared_actions.size());
        run_world_ticks(1);
    }
    EXPECT_LE(most, 2u);
    const double moved_x = player->world_tile_x * 20.0 + player->offset_x - start_x;
    const double moved_y = player->world_tile_y * 20.0 + player->offset_y - start_y;
    EXPECT_LT(moved_y, -5.0) << "x moved " << moved_x;
    EXPECT_LT(std::abs(moved_x), std::abs(moved_y));
}

}  // namespace
