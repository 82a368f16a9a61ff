// Streaming the active area of a stock universe (the build's own stock folder, the default
// universe from fixed seeds, in a temporary game folder): a cold update_active_area ("s") at a
// start spot chosen as a new life chooses one, timed by phase (terrain, ground textures, tiles,
// meshes, population) with the peak memory; and a walk of the centre tile by tile across ten
// cell borders, with the worst single update against the game's 10 ms tick. Textures and display
// lists go to sinks that only name them, so GL takes no part.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "platform/random.h"
#include "sim/creature.h"
#include "stock_world_bench.h"
#include "support/stock_world.h"
#include "world/active_area.h"
#include "world/active_area_streaming.h"
#include "world/chunk_population.h"
#include "world/map_chunk.h"
#include "world/stream_phases.h"
#include "world/terrain.h"
#include "world/universe_state.h"

namespace {

constexpr double TICK_MS = 10.0;

double peak_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Each iteration a new start spot (its cells and infos made by the search, as for a new life)
// and a cold update there; the phases and the memory are what that update adds.
void BM_ColdUpdateActiveArea(benchmark::State& state) {
    StockStreaming stock;
    if (!stock.ready) {
        state.SkipWithError("game/stock holds no default stock files");
        return;
    }
    const double memory_before = peak_mib();
    random_state = 424242;
    StreamPhaseTimes times;
    double total_ms = 0;
    double total_cpu_ms = 0;
    int64_t chunks = 0;
    int64_t creatures = 0;
    int64_t points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        unload_active_area(active_area, false);
        LandSpot spot;
        if (!choose_land_spot(spot)) {
            state.SkipWithError("no spot on land");
            break;
        }
        set_stream_phase_recorder(&times);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = cpu_ms();
        update_active_area(spot.x, spot.y, spot.z, 's');
        total_cpu_ms += cpu_ms() - cpu_start;
        total_ms += ms_since(start);
        state.PauseTiming();
        set_stream_phase_recorder(nullptr);
        chunks += static_cast<int64_t>(active_area.chunks.size());
        creatures += static_cast<int64_t>(creature_list.size());
        points += static_cast<int64_t>(environment_points.size());
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    if (n == 0) return;
    state.counters["total_ms"] = total_ms / n;
    state.counters["total_cpu_ms"] = total_cpu_ms / n;
    state.counters["terrain_ms"] = times.seconds[STREAM_PHASE_TERRAIN] * 1000.0 / n;
    state.counters["texture_ms"] = times.seconds[STREAM_PHASE_GROUND_TEXTURE] * 1000.0 / n;
    state.counters["tiles_ms"] = times.seconds[STREAM_PHASE_TILES] * 1000.0 / n;
    state.counters["meshes_ms"] = times.seconds[STREAM_PHASE_MESHES] * 1000.0 / n;
    state.counters["population_ms"] = times.seconds[STREAM_PHASE_POPULATION] * 1000.0 / n;
    state.counters["other_ms"] = times.seconds[STREAM_PHASE_NONE] * 1000.0 / n;
    state.counters["textures"] = static_cast<double>(times.entries[STREAM_PHASE_GROUND_TEXTURE]) / n;
    state.counters["chunks"] = static_cast<double>(chunks) / n;
    state.counters["creatures"] = static_cast<double>(creatures) / n;
    state.counters["env_points"] = static_cast<double>(points) / n;
    state.counters["peak_MiB"] = peak_mib();
    state.counters["peak_added_MiB"] = peak_mib() - memory_before;
}
BENCHMARK(BM_ColdUpdateActiveArea)->Unit(benchmark::kMillisecond)->Iterations(10);

// From a cold start, the centre walks east tile by tile until it has crossed ten local-cell
// borders; every update is timed alone.
void BM_WalkAcrossTenCellBorders(benchmark::State& state) {
    StockStreaming stock;
    if (!stock.ready) {
        state.SkipWithError("game/stock holds no default stock files");
        return;
    }
    random_state = 515151;
    LandSpot spot;
    if (!choose_land_spot(spot)) {
        state.SkipWithError("no spot on land");
        return;
    }
    update_active_area(spot.x, spot.y, spot.z, 's');
    const int32_t end_x = (floor_div(spot.x, CHUNK_TILES_X) + 10) * CHUNK_TILES_X;
    double worst_ms = 0;
    double worst_cpu_ms = 0;
    double worst_unbuilt_ms = 0;  // updates that loaded no new cell (unloading, searches)
    double sum_ms = 0;
    int64_t updates = 0;
    int64_t over_tick = 0;
    int64_t loading_updates = 0;  // updates that loaded new cells
    StreamPhaseTimes times;
    set_stream_phase_recorder(&times);
    for (auto _ : state) {
        for (int32_t x = spot.x + 1; x <= end_x; ++x) {
            // New local grids (each with its ground texture) come with every new column of chunks.
            const uint32_t textures_before = stock.textures.next;
            const auto start = std::chrono::steady_clock::now();
            const double cpu_start = cpu_ms();
            update_active_area(x, spot.y, spot.z, 's');
            const double ms = ms_since(start);
            worst_cpu_ms = std::max(worst_cpu_ms, cpu_ms() - cpu_start);
            worst_ms = std::max(worst_ms, ms);
            sum_ms += ms;
            ++updates;
            if (ms > TICK_MS) ++over_tick;
            if (stock.textures.next != textures_before)
                ++loading_updates;
            else
                worst_unbuilt_ms = std::max(worst_unbuilt_ms, ms);
        }
    }
    set_stream_phase_recorder(nullptr);
    // Whole-walk totals by phase; "other" is everything outside the generators: searches,
    // unloading chunks with their creatures, and releasing species.
    state.counters["walk_terrain_ms"] = times.seconds[STREAM_PHASE_TERRAIN] * 1000.0;
    state.counters["walk_texture_ms"] = times.seconds[STREAM_PHASE_GROUND_TEXTURE] * 1000.0;
    state.counters["walk_tiles_ms"] = times.seconds[STREAM_PHASE_TILES] * 1000.0;
    state.counters["walk_meshes_ms"] = times.seconds[STREAM_PHASE_MESHES] * 1000.0;
    state.counters["walk_population_ms"] = times.seconds[STREAM_PHASE_POPULATION] * 1000.0;
    state.counters["walk_other_ms"] = times.seconds[STREAM_PHASE_NONE] * 1000.0;
    state.counters["updates"] = static_cast<double>(updates);
    state.counters["worst_ms"] = worst_ms;
    state.counters["worst_cpu_ms"] = worst_cpu_ms;
    state.counters["worst_unbuilt_ms"] = worst_unbuilt_ms;
    state.counters["mean_ms"] = updates ? sum_ms / static_cast<double>(updates) : 0.0;
    state.counters["over_10ms"] = static_cast<double>(over_tick);
    state.counters["loading_updates"] = static_cast<double>(loading_updates);
    state.counters["peak_MiB"] = peak_mib();
}
BENCHMARK(BM_WalkAcrossTenCellBorders)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
