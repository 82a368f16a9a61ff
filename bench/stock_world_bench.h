// Benchmark helper: a stock universe in a temporary game folder with sinks that only name the
// ground textures and display lists they are given (so GL takes no part), and the wall and
// processor clocks the benchmarks read. The world itself comes from tests/support/stock_world.h.
#pragma once

#include <time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "support/stock_world.h"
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
