// The world step of the game tick with creatures walking on a streamed stock area (the build's
// own stock folder, the default universe from fixed seeds, in a temporary game folder): the area
// is streamed around a start spot chosen as a new life chooses one, creatures are added on
// standable tiles in place of those the chunks brought until the list holds the wanted count (the
// player among them), and every idle creature is sent on a short walk before each tick. Each tick
// is timed alone: the mean and the worst, by wall clock and by processor time, and apart those of
// the ticks that set no new chunk up (the player's walks stream the area; the streaming benchmark
// times those loads). Textures and display lists go to sinks that only name them, so GL takes no
// part. With `pairs` above 0 that many pairs of creatures of two species stand side by side and
// attack each other whenever idle until one of the pair dies (the survivor walks then).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "app/game_tick.h"
#include "defs/species.h"
#include "platform/random.h"
#include "sim/actions.h"
#include "sim/creature.h"
#include "crowd_walks_bench.h"
#include "stock_world_bench.h"
#include "support/fight_scenario.h"
#include "support/stock_world.h"
#include "world/active_area.h"
#include "world/active_area_streaming.h"
#include "world/loaded_creatures.h"
#include "world/map_chunk.h"
#include "world/stream_phases.h"
#include "world/universe_state.h"
#include "world/world_sites.h"

namespace {

constexpr int32_t WARM_UP_TICKS = 50;

void BM_WorldTickWalking(benchmark::State& state) {
    StockStreaming stock;
    if (!stock.ready) {
        state.SkipWithError("game/stock holds no default stock files");
        return;
    }
    const auto wanted = static_cast<size_t>(state.range(0));
    const auto ticks = static_cast<int32_t>(state.range(1));
    const auto pairs = static_cast<size_t>(state.range(2));
    random_state = 727272;
    const char* why = "";
    size_t populated = 0;
    if (!stream_with_player_only(why, &populated)) {
        state.SkipWithError(why);
        return;
    }
    const auto species = static_cast<int32_t>(species_table.size());
    // The fighting pairs first, side by side, each of two species; then the walkers.
    std::vector<CreatureEntry*> fighters;
    for (size_t p = 0; p < pairs && creature_list.size() + 2 <= wanted; ++p) {
        const auto n = static_cast<int32_t>(p);
        CreatureEntry* a = add_standing_creature(false, 0, -1, n % std::max(1, species));
        CreatureEntry* b = a ? add_creature_beside(*a, false, (n + 1) % std::max(1, species)) : nullptr;
        if (!b) {
            state.SkipWithError("no standable tile");
            return;
        }
        fighters.push_back(a);
        fighters.push_back(b);
    }
    for (int32_t n = 0; creature_list.size() < wanted; ++n)
        if (!add_standing_creature(false, 0, -1, n % std::max(1, std::min(species, 4)))) {
            state.SkipWithError("no standable tile");
            return;
        }
    int64_t attacks = 0;
    auto before_tick = [&]() {
        attacks += send_fighters_at_each_other(fighters);
        send_idle_creatures_walking(fighters);
    };
    for (int32_t t = 0; t < WARM_UP_TICKS; ++t) {
        before_tick();
        advance_world();
    }
    attacks = 0;

    double sum_ms = 0;
    double sum_cpu_ms = 0;
    double worst_ms = 0;
    double worst_cpu_ms = 0;
    double worst_unbuilt_ms = 0;  // ticks that set no chunk up (the streaming benchmark times those)
    double sum_unbuilt_ms = 0;
    int64_t unbuilt_ticks = 0;
    int64_t loading_ticks = 0;
    int64_t moving = 0;
    StreamPhaseTimes phases;  // a chunk set up opens a tiles phase
    set_stream_phase_recorder(&phases);
    for (auto _ : state) {
        for (int32_t t = 0; t < ticks; ++t) {
            before_tick();
            const int64_t chunks_before = phases.entries[STREAM_PHASE_TILES];
            const auto start = std::chrono::steady_clock::now();
            const double cpu_start = cpu_ms();
            advance_world();
            const double cpu = cpu_ms() - cpu_start;
            const double ms = ms_since(start);
            sum_ms += ms;
            sum_cpu_ms += cpu;
            worst_ms = std::max(worst_ms, ms);
            worst_cpu_ms = std::max(worst_cpu_ms, cpu);
            if (phases.entries[STREAM_PHASE_TILES] != chunks_before) {
                ++loading_ticks;
            } else {
                ++unbuilt_ticks;
                sum_unbuilt_ms += ms;
                worst_unbuilt_ms = std::max(worst_unbuilt_ms, ms);
            }
            for (const auto& entry : creature_list)
                if (const Creature* creature = creature_of_entry(entry.get()))
                    for (const auto& action : creature->active_actions)
                        if (action->kind == ACTION_MOVE) {
                            ++moving;
                            break;
                        }
        }
    }
    set_stream_phase_recorder(nullptr);
    const double n = static_cast<double>(ticks) * static_cast<double>(state.iterations());
    if (n == 0) return;
    state.counters["mean_ms"] = sum_ms / n;
    state.counters["mean_cpu_ms"] = sum_cpu_ms / n;
    state.counters["worst_ms"] = worst_ms;
    state.counters["worst_cpu_ms"] = worst_cpu_ms;
    state.counters["worst_unbuilt_ms"] = worst_unbuilt_ms;
    state.counters["mean_unbuilt_ms"] = unbuilt_ticks ? sum_unbuilt_ms / static_cast<double>(unbuilt_ticks) : 0.0;
    state.counters["loading_ticks"] = static_cast<double>(loading_ticks);
    state.counters["populated_removed"] = static_cast<double>(populated);
    state.counters["creatures_end"] = static_cast<double>(creature_list.size());
    state.counters["walking_mean"] = static_cast<double>(moving) / n;
    state.counters["chunks"] = static_cast<double>(active_area.chunks.size());
    state.counters["attacks"] = static_cast<double>(attacks);
    state.counters["fighters_dead"] = static_cast<double>(dead_fighters(fighters));
}
BENCHMARK(BM_WorldTickWalking)
    ->Args({50, 2000, 0})
    ->Args({50, 2000, 10})
    ->Args({1000, 500, 0})
    ->Args({1000, 500, 100})
    ->ArgNames({"creatures", "ticks", "pairs"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
