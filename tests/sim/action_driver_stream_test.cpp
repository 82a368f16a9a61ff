// The action driver on a streamed stock world: a step of the player brings the loaded area up to
// date around the player, as the streaming would from the player's tile.
#include <gtest/gtest.h>

#include <memory>

#include "sim/action_driver.h"
#include "sim/action_queues.h"
#include "sim/creature.h"
#include "sim/view_hooks.h"
#include "support/world_fixture.h"
#include "world/active_area.h"
#include "world/active_area_streaming.h"
#include "world/map_chunk.h"

namespace {

using StreamedActionDriver = StockWorldTest;

struct Tile {
    int32_t x, y, z;
};

Tile first_tile_of(const MapChunk& chunk) {
    const MapBlock& block = *loaded_blocks[static_cast<size_t>(chunk.first_block)];
    return {block.origin_x, block.origin_y, block.origin_z};
}

void queue_step(CreatureEntry& entry) {
    auto order = std::make_unique<PreparedAction>();
    order->kind = ORDER_MOVE;
    order->payload = MoveOrderPayload{0.5f, 0.25f, 0.0f, 0, 0.25f};
    queue_creature_action(*entry.handle, 0, std::move(order));
}

// A chunk that the streaming loads around the player and that is not the player's own: unloaded,
// it is loaded again by the next streaming call at the player's tile.
TEST_F(StreamedActionDriver, ThePlayersStepLoadsWhatTheAreaLacksAroundThePlayer) {
    const ViewHooks saved_hooks = view_hooks;
    view_hooks = ViewHooks{nullptr, nullptr};
    CreatureEntry* player = add_standing_creature(true);
    ASSERT_NE(player, nullptr);
    update_active_area(player->world_tile_x, player->world_tile_y, player->world_tile_z, 's');
    player = find_player_entry();
    ASSERT_NE(player, nullptr);
    const MapChunk* own = loaded_chunk_at(player->world_tile_x, player->world_tile_y, player->world_tile_z);
    ASSERT_NE(own, nullptr);

    bool found = false;
    Tile needed{};
    for (size_t i = 0; i < active_area.chunks.size() && !found; ++i) {
        MapChunk* chunk = active_area.chunks[i];
        if (chunk == own) continue;
        const Tile tile = first_tile_of(*chunk);
        unload_loaded_chunk(chunk);
        player = find_player_entry();
        update_active_area(player->world_tile_x, player->world_tile_y, player->world_tile_z, 's');
        found = loaded_chunk_at(tile.x, tile.y, tile.z) != nullptr;
        if (found) needed = tile;
    }
    ASSERT_TRUE(found) << "no chunk besides the player's is needed around the player";

    // Without a move of the player the driver leaves the area as it is.
    unload_loaded_chunk(loaded_chunk_at(needed.x, needed.y, needed.z));
    run_creature_actions();
    EXPECT_EQ(loaded_chunk_at(needed.x, needed.y, needed.z), nullptr);

    player = find_player_entry();
    ASSERT_NE(player, nullptr);
    queue_step(*player);
    run_creature_actions();
    EXPECT_NE(loaded_chunk_at(needed.x, needed.y, needed.z), nullptr);
    view_hooks = saved_hooks;
}

}  // namespace
