// A long seeded walk on a streamed stock world: the player and creatures of several species
// walk through the world step of the game tick, the area streams after the player, and after
// every tick each creature's block marker still says where it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "defs/species.h"
#include "platform/random.h"
#include "sim/actions.h"
#include "sim/creature.h"
#include "support/world_fixture.h"
#include "world/active_area.h"
#include "world/map_chunk.h"
#include "world/world_records.h"

namespace {

bool is_alive(const CreatureEntry& entry) {
    const Creature* creature = creature_of_entry(&entry);
    return creature && creature->body && creature->body->alive;
}

bool is_busy(const Creature& creature) {
    if (!creature.intents.empty() && creature.current_mind >= 0 &&
        static_cast<size_t>(creature.current_mind) < creature.intents.size() &&
        !creature.intents[static_cast<size_t>(creature.current_mind)]->prepared_actions.empty())
        return true;
    for (const auto& action : creature.active_actions)
        if (action->kind == ACTION_MOVE) return true;
    return false;
}

// Every marker names a listed creature and lies in that creature's block at its tile; every
// living creature has exactly one; each entry's global tile is its block's origin plus its tile,
// and its offsets lie inside the tile.
::testing::AssertionResult markers_follow_creatures() {
    std::vector<int32_t> markers(creature_list.size(), 0);
    for (size_t b = 0; b < loaded_blocks.size(); ++b)
        for (const CreatureMarker& marker : loaded_blocks[b]->creature_markers) {
            if (marker.creature_index < 0 || static_cast<size_t>(marker.creature_index) >= creature_list.size())
                return ::testing::AssertionFailure() << "block " << b << " has a marker for creature "
                                                     << marker.creature_index << " of " << creature_list.size();
            const CreatureEntry& entry = *creature_list[static_cast<size_t>(marker.creature_index)];
            if (entry.block_index != static_cast<int32_t>(b))
                return ::testing::AssertionFailure() << "creature " << marker.creature_index << " stands in block "
                                                     << entry.block_index << ", its marker is in block " << b;
            if (marker.tile_x != entry.block_tile_x || marker.tile_y != entry.block_tile_y ||
                marker.tile_z != entry.block_tile_z)
                return ::testing::AssertionFailure()
                       << "creature " << marker.creature_index << " stands at (" << entry.block_tile_x << ", "
                       << entry.block_tile_y << ", " << entry.block_tile_z << "), its marker says (" << marker.tile_x
                       << ", " << marker.tile_y << ", " << marker.tile_z << ")";
            ++markers[static_cast<size_t>(marker.creature_index)];
        }
    for (size_t i = 0; i < creature_list.size(); ++i) {
        const CreatureEntry& entry = *creature_list[i];
        if (!is_alive(entry)) continue;
        if (markers[i] != 1)
            return ::testing::AssertionFailure() << "creature " << i << " has " << markers[i] << " markers";
        const MapBlock& block = *loaded_blocks[static_cast<size_t>(entry.block_index)];
        if (entry.world_tile_x != block.origin_x + entry.block_tile_x ||
            entry.world_tile_y != block.origin_y + entry.block_tile_y ||
            entry.world_tile_z != block.origin_z + entry.block_tile_z)
            return ::testing::AssertionFailure() << "creature " << i << "'s global tile is not its block's";
        if (!(entry.offset_x >= 0.0f && entry.offset_x <= 20.0f && entry.offset_y >= 0.0f && entry.offset_y <= 20.0f))
            return ::testing::AssertionFailure() << "creature " << i << " is off its tile at (" << entry.offset_x << ", "
                                                 << entry.offset_y << ")";
    }
    return ::testing::AssertionSuccess();
}

using Tile = std::array<int32_t, 3>;

Tile tile_of(const CreatureEntry& entry) { return {entry.world_tile_x, entry.world_tile_y, entry.world_tile_z}; }

struct WalkerTrack {
    Tile last{};
    Tile walk_start{};  // where its latest walk was queued
    int32_t tiles_entered = 0;
};

using WorldWalkTest = StockWorldTest;

TEST_F(WorldWalkTest, EveryCreatureKeepsOneMarkerAtItsTileThroughALongWalk) {
    random_state = 60613;
    const MapChunk* start = loaded_chunk_at(spot.x, spot.y, spot.z);
    ASSERT_NE(start, nullptr);
    const int32_t first = start->first_block;
    const int32_t end = first + CHUNK_BLOCK_COUNT;
    CreatureEntry* player = add_standing_creature(true, first, end);
    ASSERT_NE(player, nullptr);
    const int32_t player_id = player->handle->creature->id;
    // Walkers of several species, one caste given, in the player's chunk.
    std::set<int32_t> walkers{player_id};
    const int32_t species_count = static_cast<int32_t>(std::min<size_t>(species_table.size(), 4));
    ASSERT_GT(species_count, 0);
    for (int32_t n = 0; n < 7; ++n) {
        CreatureEntry* walker = add_standing_creature(false, first, end, n % species_count, n == 1 ? 0 : -1);
        ASSERT_NE(walker, nullptr) << n;
        const CreatureBody& body = *walker->handle->creature->body;
        EXPECT_EQ(body.species, n % species_count) << n;
        if (n == 1) {
            EXPECT_EQ(body.caste, 0);
        }
        walkers.insert(walker->handle->creature->id);
    }
    ASSERT_TRUE(markers_follow_creatures());

    // The player heads for the nearer cell border in x until the start spot's chunk has been
    // unloaded, then back until it is in the start cell again (loaded anew), wandering a
    // little and turning aside for a short walk whenever the last one got nowhere; the others
    // (those the chunks brought too) wander every way, and those left behind go with their chunks.
    float heading = floor_mod(player->world_tile_x, CHUNK_TILES_X) >= CHUNK_TILES_X / 2 ? 1.0f : -1.0f;
    std::map<int32_t, WalkerTrack> tracks;
    for (const auto& entry : creature_list)
        if (walkers.count(entry->handle->creature->id)) tracks[entry->handle->creature->id].last = tile_of(*entry);
    const int32_t start_cell = floor_div(spot.x, CHUNK_TILES_X);
    bool start_unloaded = false;
    bool back = false;
    int32_t entries_before_player_removed = 0;
    int32_t ticks = 0;
    for (; ticks < 12000 && !back; ++ticks) {
        for (const auto& entry : creature_list) {
            Creature* creature = creature_of_entry(entry.get());
            if (!creature || !is_alive(*entry) || is_busy(*creature)) continue;
            WalkerTrack& track = tracks[creature->id];
            const bool stuck = tile_of(*entry) == track.walk_start;
            track.walk_start = tile_of(*entry);
            const float along = static_cast<float>(random_below(161)) - 80.0f;
            const float across = static_cast<float>(random_below(81)) - 40.0f;
            const float pace = 0.25f + 0.25f * static_cast<float>(random_below(4));
            if (creature->id == player_id && !stuck)
                queue_walk(*entry, heading * (40.0f + std::fabs(along)), across, 0.5f);
            else
                queue_walk(*entry, along, across, pace);
        }
        const int32_t player_before = player_index;
        run_world_ticks(1);
        if (player_index < player_before) entries_before_player_removed += player_before - player_index;
        ASSERT_TRUE(markers_follow_creatures()) << "after tick " << ticks;
        const CreatureEntry* found = find_player_entry();
        ASSERT_NE(found, nullptr) << "after tick " << ticks;
        ASSERT_EQ(found->handle->creature->id, player_id) << "after tick " << ticks;
        for (const auto& entry : creature_list) {
            auto track = tracks.find(entry->handle->creature->id);
            if (track == tracks.end()) continue;
            if (tile_of(*entry) != track->second.last) ++track->second.tiles_entered;
            track->second.last = tile_of(*entry);
        }
        if (!start_unloaded && loaded_chunk_at(spot.x, spot.y, spot.z) == nullptr) {
            start_unloaded = true;
            heading = -heading;
        }
        back = start_unloaded && floor_div(found->world_tile_x, CHUNK_TILES_X) == start_cell;
    }
    // The area streamed both ways under the walk, entries listed before the player's went with
    // their chunks, and every walker walked.
    EXPECT_TRUE(start_unloaded);
    EXPECT_TRUE(back);
    EXPECT_NE(loaded_chunk_at(spot.x, spot.y, spot.z), nullptr);
    EXPECT_GT(entries_before_player_removed, 0);
    for (const int32_t id : walkers) EXPECT_GT(tracks[id].tiles_entered, 10) << "creature " << id;
}

}  // namespace
