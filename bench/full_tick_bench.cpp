// The whole world step of the game tick on a streamed stock area (the build's own stock folder,
// the default universe from fixed seeds with its stock materials and reactions, in a temporary
// game folder): behaviour, loose objects, ground upkeep, the action driver with heat and
// reactions on every 10th tick and the health update on every 100th. The area is streamed around
// a start spot chosen as a new life chooses one, creatures are added on standable tiles in place
// of those the chunks brought until the list holds the wanted count (the player among them), and
// every idle creature is sent on a short walk before each tick, so bodies meet new air; with
// `pairs` above 0 that many pairs of two species attack each other whenever idle until one of the
// pair dies (wounds, blood pools and corpses for the upkeep). Each tick is timed alone: the mean
// and the worst by wall clock and by processor time, the mean and worst of the ticks that set no
// new chunk up, and the share of each pass from the tick phase clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/game_tick.h"
#include "defs/species.h"
#include "items/item_world.h"
#include "platform/random.h"
#include "sim/actions.h"
#include "sim/body_heat.h"
#include "sim/creature.h"
#include "sim/reactions.h"
#include "sim/tick_phases.h"
#include "stock/reaction_file.h"
#include "crowd_walks_bench.h"
#include "stock_world_bench.h"
#include "support/fight_scenario.h"
#include "support/stock_world.h"
#include "world/ground_objects.h"
#include "world/map_content.h"
#include "world/stream_phases.h"

namespace {

constexpr int32_t FULL_TICK_WARM_UP = 100;  // one health update and ten heat updates before timing

void before_tick(const std::vector<CreatureEntry*>& fighters) {
    send_fighters_at_each_other(fighters);
    send_idle_creatures_walking(fighters);
}

void BM_FullWorldTick(benchmark::State& state) {
    StockStreaming stock;
    if (!stock.ready) {
        state.SkipWithError("game/stock holds no default stock files");
        return;
    }
    const auto wanted = static_cast<size_t>(state.range(0));
    const auto ticks = static_cast<int32_t>(state.range(1));
    const auto pairs = static_cast<size_t>(state.range(2));
    random_state = 424242;
    const char* why = "";
    if (!stream_with_player_only(why)) {
        state.SkipWithError(why);
        return;
    }
    const auto species = std::max(1, static_cast<int32_t>(species_table.size()));
    std::vector<CreatureEntry*> fighters;
    for (size_t p = 0; p < pairs && creature_list.size() + 2 <= wanted; ++p) {
        const auto n = static_cast<int32_t>(p);
        CreatureEntry* a = add_standing_creature(false, 0, -1, n % species);
        CreatureEntry* b = a ? add_creature_beside(*a, false, (n + 1) % species) : nullptr;
        if (!b) {
            state.SkipWithError("no standable tile");
            return;
        }
        fighters.push_back(a);
        fighters.push_back(b);
    }
    for (int32_t n = 0; creature_list.size() < wanted; ++n)
        if (!add_standing_creature(false, 0, -1, n % std::min(species, 4))) {
            state.SkipWithError("no standable tile");
            return;
        }
    tick_counter = 1;  // the warm-up ends just before a health tick, so the timed run holds ten
    for (int32_t t = 0; t < FULL_TICK_WARM_UP; ++t) {
        before_tick(fighters);
        advance_world();
    }

    double sum_ms = 0, sum_cpu_ms = 0, worst_ms = 0, worst_cpu_ms = 0;
    double sum_unbuilt_ms = 0, worst_unbuilt_ms = 0, worst_heat_tick_ms = 0, worst_health_tick_ms = 0;
    int64_t unbuilt_ticks = 0, loading_ticks = 0;
    const HeatWorkCounter heat_before = heat_work;
    StreamPhaseTimes streams;
    TickPhaseTimes phases;
    set_stream_phase_recorder(&streams);
    for (auto _ : state) {
        for (int32_t t = 0; t < ticks; ++t) {
            before_tick(fighters);
            const int32_t counter = tick_counter;
            const int64_t chunks_before = streams.entries[STREAM_PHASE_TILES];
            set_tick_phase_recorder(&phases);  // time outside the step (the walks queued) is not charged
            const auto start = std::chrono::steady_clock::now();
            const double cpu_start = cpu_ms();
            advance_world();
            const double cpu = cpu_ms() - cpu_start;
            const double ms = ms_since(start);
            set_tick_phase_recorder(nullptr);
            sum_ms += ms;
            sum_cpu_ms += cpu;
            worst_ms = std::max(worst_ms, ms);
            worst_cpu_ms = std::max(worst_cpu_ms, cpu);
            if (counter % 100 == 0) worst_health_tick_ms = std::max(worst_health_tick_ms, ms);
            else if (counter % 10 == 0) worst_heat_tick_ms = std::max(worst_heat_tick_ms, ms);
            if (streams.entries[STREAM_PHASE_TILES] != chunks_before) {
                ++loading_ticks;
            } else {
                ++unbuilt_ticks;
                sum_unbuilt_ms += ms;
                worst_unbuilt_ms = std::max(worst_unbuilt_ms, ms);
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
    state.counters["mean_unbuilt_ms"] = unbuilt_ticks ? sum_unbuilt_ms / static_cast<double>(unbuilt_ticks) : 0.0;
    state.counters["worst_unbuilt_ms"] = worst_unbuilt_ms;
    state.counters["worst_10th_ms"] = worst_heat_tick_ms;
    state.counters["worst_100th_ms"] = worst_health_tick_ms;
    state.counters["loading_ticks"] = static_cast<double>(loading_ticks);
    // Each pass: its mean ms per tick over every tick, and its share of the step.
    static const char* const names[TICK_PHASE_COUNT] = {"other",   "behaviour",         "loose",  "ground",
                                                         "actions", "heat_and_reactions", "health"};
    double total = 0;
    for (double s : phases.seconds) total += s;
    for (int p = 0; p < TICK_PHASE_COUNT; ++p) {
        const double s = phases.seconds[static_cast<size_t>(p)];
        state.counters[std::string(names[p]) + "_ms"] = s * 1000.0 / n;
        state.counters[std::string(names[p]) + "_pct"] = total > 0 ? 100.0 * s / total : 0.0;
    }
    state.counters["streaming_ms"] =
        (streams.seconds[STREAM_PHASE_TERRAIN] + streams.seconds[STREAM_PHASE_GROUND_TEXTURE] +
         streams.seconds[STREAM_PHASE_TILES] + streams.seconds[STREAM_PHASE_MESHES] +
         streams.seconds[STREAM_PHASE_POPULATION]) *
        1000.0 / n;
    state.counters["heat_steps"] = static_cast<double>(heat_work.steps - heat_before.steps) / n;
    state.counters["heat_regulations"] =
        static_cast<double>(heat_work.regulation_passes - heat_before.regulation_passes) / n;
    state.counters["heat_injury_checks"] = static_cast<double>(heat_work.injury_checks - heat_before.injury_checks) / n;
    state.counters["reactions_stock"] = static_cast<double>(reaction_list.size());
    state.counters["reactions_pending"] = static_cast<double>(pending_reactions.size());
    int64_t pools = 0;
    for (const MapContent* content : ground_objects) pools += content && content->kind == CONTENT_MATERIAL_POOL ? 1 : 0;
    state.counters["ground_pools"] = static_cast<double>(pools);
    state.counters["ground_items"] = static_cast<double>(static_cast<int64_t>(ground_objects.size()) - pools);
    state.counters["world_items"] = static_cast<double>(world_items.size());
    state.counters["creatures_end"] = static_cast<double>(creature_list.size());
    state.counters["fighters_dead"] = static_cast<double>(dead_fighters(fighters));
}
BENCHMARK(BM_FullWorldTick)
    ->Args({50, 1000, 0})
    ->Args({50, 1000, 10})
    ->Args({1000, 1000, 0})
    ->Args({1000, 1000, 100})
    ->ArgNames({"creatures", "ticks", "pairs"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
