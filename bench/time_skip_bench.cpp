// An hour of game time skipped in one step (as while the player is unconscious or resting) with
// 200 wounded creatures loaded on a streamed stock area: each creature, of the stock species in
// turn, carries bleeding, painful wounds on every third part, so the health span bleeds, hurts,
// heals and may kill through its 360 updates. Timed by wall clock and processor time, once
// (the world is not the same afterwards).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>

#include "defs/species.h"
#include "platform/random.h"
#include "sim/body_functions.h"
#include "sim/creature.h"
#include "sim/creature_body.h"
#include "sim/time_skip.h"
#include "stock_world_bench.h"
#include "support/fight_scenario.h"
#include "support/stock_world.h"

namespace {

// Wounds on every third part, all fields of each different so that none reads as another.
int32_t wound_body(CreatureBody& body, int32_t creature_number) {
    int32_t made = 0;
    for (size_t p = 0; p < body.parts.parts.size(); p += 3) {
        auto wound = std::make_unique<WoundRecord>();
        wound->part = static_cast<int16_t>(p);
        wound->damage_type = static_cast<uint8_t>((creature_number + static_cast<int32_t>(p)) % 3);
        wound->bleeding = static_cast<int16_t>(40 + 30 * ((creature_number + static_cast<int32_t>(p)) % 4));
        wound->pain = static_cast<int16_t>(5 + static_cast<int32_t>(p) % 7);
        wound->nerve_damage = 2;
        wound->severity = 15;
        wound->first_extent = 9;
        wound->second_extent = 4;
        wound->inflicted_by = -1;
        wound->id = body.next_wound_id++;
        body.wounds.push_back(std::move(wound));
        ++made;
    }
    mark_body_changed(body);
    return made;
}

void BM_HourSkipWithWoundedCreatures(benchmark::State& state) {
    StockStreaming stock;
    if (!stock.ready) {
        state.SkipWithError("game/stock holds no default stock files");
        return;
    }
    const auto wanted = static_cast<size_t>(state.range(0));
    random_state = 515151;
    const char* why = "";
    if (!stream_with_player_only(why)) {
        state.SkipWithError(why);
        return;
    }
    const auto species = static_cast<int32_t>(species_table.size());
    int64_t wounds = 0;
    for (int32_t n = 0; creature_list.size() < wanted + 1; ++n) {
        CreatureEntry* entry = add_standing_creature(false, 0, -1, n % std::max(1, species));
        if (!entry) {
            state.SkipWithError("no standable tile");
            return;
        }
        wounds += wound_body(*creature_of_entry(entry)->body, n);
    }
    double ms = 0;
    double cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = cpu_ms();
        advance_clock_by(MAX_SKIP_TICKS);
        cpu += cpu_ms() - cpu_start;
        ms += ms_since(start);
    }
    int64_t alive = 0;
    int64_t wounds_left = 0;
    int64_t blood = 0;
    int64_t full_blood = 0;
    for (const auto& entry : creature_list) {
        const Creature* creature = creature_of_entry(entry.get());
        if (!creature || !creature->body || entry.get() == find_player_entry()) continue;
        alive += creature->body->alive ? 1 : 0;
        wounds_left += static_cast<int64_t>(creature->body->wounds.size());
        blood += creature->body->blood;
        full_blood += creature->body->full_blood;
    }
    state.counters["skip_ms"] = ms;
    state.counters["skip_cpu_ms"] = cpu;
    state.counters["wounds_start"] = static_cast<double>(wounds);
    state.counters["wounds_end"] = static_cast<double>(wounds_left);
    state.counters["alive_end"] = static_cast<double>(alive);
    state.counters["blood_end_percent"] = full_blood > 0 ? 100.0 * static_cast<double>(blood) / static_cast<double>(full_blood) : 0.0;
}
BENCHMARK(BM_HourSkipWithWoundedCreatures)
    ->Arg(200)
    ->ArgName("creatures")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
