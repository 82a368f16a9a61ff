// Benchmark helper: a stock universe in a temporary game folder with sinks that only name the
// ground textures and display lists they are given (so GL takes no part), and the wall and
// processor clocks the benchmarks read. The world itself comes from tests/support/stock_world.h.
#pragma once

#include <time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "sim/creature.h"
#include "support/stock_world.h"
#include "world/active_area.h"
#include "world/active_area_streaming.h"
#include "world/loaded_creatures.h"
#include "world/map_chunk.h"
#include "world/world_sites.h"
#include "world/chunk_display_lists.h"
#include "world/ground_textures.h"
#include "world/universe_state.h"

struct NamingTextures : GroundTextureSink {
    uint32_t next = 1;
    uint32_t upload(const uint8_t*, int, int) override { return next++; }
    void release(uint32_t) override {}
};

struct NamingLists : ChunkListSink {
    uint32_t next = 1;
    uint32_t compile(uint32_t, const float*, const float*, size_t) override { return next++; }
    void release(uint32_t) override {}
};

inline double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The thread's processor time in ms: on a shared machine the wall clock also counts waiting.
inline double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// The universe and the sinks for one benchmark; everything goes again at the end. `ready` is
// false when the build's stock folder is not filled or the folder could not be made.
struct StockStreaming {
    TemporaryGameFolder folder;
    NamingTextures textures;
    NamingLists lists;
    bool ready = false;

    StockStreaming() {
        if (!stock_folder_ready() || !folder.make()) return;
        set_ground_texture_sink(&textures);
        set_chunk_list_sink(&lists);
        create_stock_universe(StockUniverseSeeds{}, 31337);
        ready = !universe_state.world_list.empty();
    }
    ~StockStreaming() {
        tear_down_stock_world();
        set_ground_texture_sink(nullptr);
        set_chunk_list_sink(nullptr);
    }
    StockStreaming(const StockStreaming&) = delete;
    StockStreaming& operator=(const StockStreaming&) = delete;

};

// From random_state as it stands: the area streamed around a spot on land, the player placed in
// the start spot's chunk and the area streamed around the player's tile as its first step would
// stream it; then the creatures the chunks brought go (as streaming takes them out), so counts
// are exact. Null, with the reason in `why`, when there is no spot or no standable tile.
inline CreatureEntry* stream_with_player_only(const char*& why, size_t* populated_removed = nullptr) {
    LandSpot spot;
    if (!choose_land_spot(spot)) {
        why = "no spot on land";
        return nullptr;
    }
    update_active_area(spot.x, spot.y, spot.z, 's');
    const MapChunk* start = loaded_chunk_at(spot.x, spot.y, spot.z);
    CreatureEntry* player =
        start ? add_standing_creature(true, start->first_block, start->first_block + CHUNK_BLOCK_COUNT) : nullptr;
    if (!player) {
        why = "no standable tile";
        return nullptr;
    }
    update_active_area(player->world_tile_x, player->world_tile_y, player->world_tile_z, 's');
    if (populated_removed) *populated_removed = creature_list.size() - 1;
    for (auto i = static_cast<int32_t>(creature_list.size()); i-- > 0;) {
        if (i == player_index) continue;
        CreatureEntry& entry = *creature_list[static_cast<size_t>(i)];
        if (entry.site_member) entry.site_member->placed = 0;
        remove_creature_entry(i, 1);
    }
    return find_player_entry();
}
