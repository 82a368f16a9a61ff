/*
 * Checks that taking a creature out of creature_list keeps the list indices stored in stance
 * payloads right. Each round builds four creatures whose queued and running stances name one
 * another, removes one entry and compares every surviving payload with the index it should now
 * hold. The lists are global, so each round empties them and the player index is put back at the
 * end.
 */
#include "world/loaded_creatures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/action_payloads.h"
#include "sim/actions.h"
#include "sim/creature.h"

namespace {

// The body a stance order or action names in its creature_list index.
int16_t stance_body(const ActionPayload& payload) { return std::get<StancePayload>(payload).creature; }

// Four creatures; creature i queues a stance for body (i + 1) % 4 and runs one for (i + 2) % 4,
// so every index is named by both a queued and a running stance.
void add_creatures() {
    for (int16_t i = 0; i < 4; ++i) {
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        Creature& creature = *entry->handle->creature;
        creature.id = 70 + i;
        creature.intents.push_back(std::make_unique<MindIntent>());
        auto order = std::make_unique<PreparedAction>();
        order->kind = ORDER_CHANGE_STANCE;
        order->payload = StancePayload{static_cast<int16_t>((i + 1) % 4), {0}, {-1}};
        creature.intents[0]->prepared_actions.push_back(std::move(order));
        auto action = std::make_unique<ActiveAction>();
        action->kind = ACTION_CHANGE_STANCE;
        action->payload = StancePayload{static_cast<int16_t>((i + 2) % 4), {0}, {-1}};
        creature.active_actions.push_back(std::move(action));
        // The handle's plain pointer is taken before the entry, which owns it, is moved into
        // creature_list.
        creature_handles.push_back(entry->handle.get());
        creature_list.push_back(std::move(entry));
    }
}

TEST(LoadedCreatures, RemovingAnEntryRenumbersStancePayloads) {
    const int32_t saved_player = player_index;
    // A middle, the last and the first entry, then an index just outside each end, which must
    // change nothing.
    for (int32_t removed : {1, 3, 0, -1, 4}) {
        SCOPED_TRACE(removed);
        add_creatures();
        player_index = 2;
        remove_creature_entry(removed, 0);
        const bool took = removed >= 0 && removed < 4;
        ASSERT_EQ(creature_list.size(), took ? 3u : 4u);
        for (const auto& entry : creature_list) {
            const Creature& creature = *entry->handle->creature;
            // Positions shift after a removal, so the id tells which creature this was.
            const int32_t original = creature.id - 70;
            auto expected = [&](int32_t named) {
                if (!took) return named;
                // With entry 1 removed, the indices 0, 1, 2, 3 become 0, -1, 1, 2.
                return named == removed ? -1 : named > removed ? named - 1 : named;
            };
            EXPECT_EQ(stance_body(creature.intents[0]->prepared_actions[0]->payload), expected((original + 1) % 4))
                << original;
            EXPECT_EQ(stance_body(creature.active_actions[0]->payload), expected((original + 2) % 4)) << original;
        }
        creature_list.clear();
        creature_handles.clear();
    }
    player_index = saved_player;
}

}  // namespace
