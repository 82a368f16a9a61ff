// Hunting on a streamed stock area (the build's own stock folder, the default universe from
// fixed seeds, in a temporary game folder), as world_tick_bench.cpp streams it: the player alone
// first, then creatures of several species on standable tiles of the player's chunk until the
// list holds the wanted count, every second one fearless and aggressive, so the creature
// behaviour sends about half of them after the others. Nothing but the behaviour gives orders.
// Each world step is timed alone, wall clock and processor time, mean and worst, and the shares
// of the behaviour, the action driver and the things in flight apart: the link wraps those
// functions (bench/CMakeLists.txt) so the step itself runs unchanged. Also the field of view from the player's tile, on open ground and
// in a town of walled rooms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/game_tick.h"
#include "defs/species.h"
#include "platform/random.h"
#include "sim/creature.h"
#include "stock_world_bench.h"
#include "support/hunt_scenario.h"
#include "support/stock_world.h"
#include "world/active_area.h"
#include "world/field_of_view.h"
#include "world/map_chunk.h"
#include "world/tile_queries.h"

namespace {

// The time of the world step's parts in the tick being timed: the behaviour of every creature,
// the action driver and the things in flight.
enum StepPart { PART_BEHAVIOUR, PART_ACTIONS, PART_LOOSE, PART_COUNT };
bool timing_parts = false;
double part_tick_ms[PART_COUNT] = {};

template <class Call>
void time_part(StepPart part, Call call) {
    if (!timing_parts) {
        call();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    call();
    part_tick_ms[part] += ms_since(start);
}

}  // namespace

// Stand in for the timed parts at the link (bench/CMakeLists.txt), so the step itself runs
// unchanged.
extern "C" void __real__Z25update_creature_behaviourii(int32_t index, int32_t mind_index);
extern "C" void __real__Z20run_creature_actionsv();
extern "C" void __real__Z20update_loose_objectsv();
extern "C" void __wrap__Z25update_creature_behaviourii(int32_t index, int32_t mind_index) {
    time_part(PART_BEHAVIOUR, [&] { __real__Z25update_creature_behaviourii(index, mind_index); });
}
extern "C" void __wrap__Z20run_creature_actionsv() {
    time_part(PART_ACTIONS, [] { __real__Z20run_creature_actionsv(); });
}
extern "C" void __wrap__Z20update_loose_objectsv() {
    time_part(PART_LOOSE, [] { __real__Z20update_loose_objectsv(); });
}

namespace {

constexpr int32_t WARM_UP_TICKS = 20;
constexpr double SLOW_TICK_MS = 5.0;

bool has_creature_target(const CreatureEntry& entry) {
    const Creature* creature = creature_of_entry(&entry);
    if (!creature || creature->current_mind < 0 || static_cast<size_t>(creature->current_mind) >= creature->intents.size())
        return false;
    return creature->intents[static_cast<size_t>(creature->current_mind)]->primary_target.creature != nullptr;
}

void BM_WorldTickHunting(benchmark::State& state) {
    StockStreaming stock;
    if (!stock.ready) {
        state.SkipWithError("game/stock holds no default stock files");
        return;
    }
    const auto wanted = static_cast<size_t>(state.range(0));
    const auto ticks = static_cast<int32_t>(state.range(1));
    random_state = 515151;
    const char* why = "";
    CreatureEntry* player = stream_with_player_only(why);
    if (!player) {
        state.SkipWithError(why);
        return;
    }
    const MapChunk* home = loaded_chunk_at(player->world_tile_x, player->world_tile_y, player->world_tile_z);
    const auto kinds = std::max(1, std::min(static_cast<int32_t>(species_table.size()), 5));
    int64_t hunters = 0;
    for (int32_t n = 0; creature_list.size() < wanted; ++n) {
        CreatureEntry* entry = add_standing_creature(false, home ? home->first_block : 0,
                                                     home ? home->first_block + CHUNK_BLOCK_COUNT : -1, n % kinds);
        if (!entry) {
            state.SkipWithError("no standable tile");
            return;
        }
        if (n % 2 == 0 && set_fear_and_aggression(*entry, 0, 100)) ++hunters;
    }
    build_player_view();
    for (int32_t t = 0; t < WARM_UP_TICKS; ++t) advance_world();

    double sum_ms = 0, sum_cpu_ms = 0, worst_ms = 0, worst_cpu_ms = 0;
    double sum_part_ms[PART_COUNT] = {}, worst_part_ms[PART_COUNT] = {}, worst_tick_part_ms[PART_COUNT] = {};
    int64_t slow_ticks = 0;
    int64_t targeting = 0;
    timing_parts = true;
    for (auto _ : state) {
        for (int32_t t = 0; t < ticks; ++t) {
            for (double& ms : part_tick_ms) ms = 0;
            const auto start = std::chrono::steady_clock::now();
            const double cpu_start = cpu_ms();
            advance_world();
            const double cpu = cpu_ms() - cpu_start;
            const double ms = ms_since(start);
            sum_ms += ms;
            sum_cpu_ms += cpu;
            if (ms > worst_ms)
                for (int p = 0; p < PART_COUNT; ++p) worst_tick_part_ms[p] = part_tick_ms[p];
            worst_ms = std::max(worst_ms, ms);
            slow_ticks += ms > SLOW_TICK_MS ? 1 : 0;
            worst_cpu_ms = std::max(worst_cpu_ms, cpu);
            for (int p = 0; p < PART_COUNT; ++p) {
                sum_part_ms[p] += part_tick_ms[p];
                worst_part_ms[p] = std::max(worst_part_ms[p], part_tick_ms[p]);
            }
            for (const auto& entry : creature_list) targeting += has_creature_target(*entry) ? 1 : 0;
        }
    }
    timing_parts = false;
    const double n = static_cast<double>(ticks) * static_cast<double>(state.iterations());
    if (n == 0) return;
    state.counters["mean_ms"] = sum_ms / n;
    state.counters["worst_ms"] = worst_ms;
    state.counters["mean_cpu_ms"] = sum_cpu_ms / n;
    state.counters["worst_cpu_ms"] = worst_cpu_ms;
    static const char* const part_names[PART_COUNT] = {"behaviour", "actions", "loose"};
    for (int p = 0; p < PART_COUNT; ++p) {
        const std::string name = part_names[p];
        state.counters[name + "_mean_ms"] = sum_part_ms[p] / n;
        state.counters[name + "_worst_ms"] = worst_part_ms[p];
        state.counters["worst_tick_" + name + "_ms"] = worst_tick_part_ms[p];
    }
    state.counters["ticks_over_5ms"] = static_cast<double>(slow_ticks);
    state.counters["hunters"] = static_cast<double>(hunters);
    state.counters["with_target_mean"] = static_cast<double>(targeting) / n;
    state.counters["creatures_end"] = static_cast<double>(creature_list.size());
    state.counters["chunks"] = static_cast<double>(active_area.chunks.size());
}
BENCHMARK(BM_WorldTickHunting)
    ->Args({50, 1000})
    ->Args({1000, 1000})
    ->ArgNames({"creatures", "ticks"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A tile at global coordinates, or null when it is not loaded.
MapTile* tile_at(int32_t gx, int32_t gy, int32_t gz, TilePosition& at) {
    if (!find_block_at(at, gx, gy, gz)) return nullptr;
    return &loaded_blocks[static_cast<size_t>(at.block)]->tiles[static_cast<size_t>(block_tile_index(at.x, at.y, at.z))];
}

// The default universe brings no site owners, so no chunk of it holds site walls: the town is
// built here. Around the eye, walls one tile thick and three high on a six-tile grid stand on
// the ground with a door gap in each wall; the tiles' flags are set again as the chunk build
// sets them (open; at the border of the air beside a floor-shaped tile). The number of wall
// tiles placed.
int64_t build_town_around(const CreatureEntry& eye, int32_t reach) {
    int64_t walls = 0;
    for (int32_t dx = -reach; dx <= reach; ++dx)
        for (int32_t dy = -reach; dy <= reach; ++dy) {
            const bool on_x_line = ((dx % 6) + 6) % 6 == 3;
            const bool on_y_line = ((dy % 6) + 6) % 6 == 3;
            if (!on_x_line && !on_y_line) continue;
            const int32_t along = on_x_line ? dy : dx;
            if (((along % 6) + 6) % 6 == 0) continue;  // the door
            // From the lowest open tile of the column near the eye's level, three up.
            int32_t base = eye.world_tile_z - 3;
            TilePosition at;
            for (; base <= eye.world_tile_z + 3; ++base) {
                const MapTile* t = tile_at(eye.world_tile_x + dx, eye.world_tile_y + dy, base, at);
                if (t && is_open_tile(loaded_blocks, at)) break;
            }
            for (int32_t dz = 0; dz < 3; ++dz) {
                MapTile* t = tile_at(eye.world_tile_x + dx, eye.world_tile_y + dy, base + dz, at);
                if (!t || !is_open_tile(loaded_blocks, at)) continue;
                t->flags = TILE_BUILT;
                t->kind_index = BUILD_WALL;
                ++walls;
            }
        }
    static const int32_t steps[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int32_t dx = -reach - 1; dx <= reach + 1; ++dx)
        for (int32_t dy = -reach - 1; dy <= reach + 1; ++dy)
            for (int32_t dz = -5; dz <= 6; ++dz) {
                TilePosition at;
                MapTile* t = tile_at(eye.world_tile_x + dx, eye.world_tile_y + dy, eye.world_tile_z + dz, at);
                if (!t || !is_open_tile(loaded_blocks, at)) continue;
                t->flags = static_cast<uint8_t>((t->flags & TILE_OWN_KIND) | TILE_BUILT | TILE_OPEN);
                for (const auto& step : steps) {
                    TilePosition n{at.x + step[0], at.y + step[1], at.z + step[2], at.block};
                    if (normalize_block_position(loaded_blocks, n) && is_floor_tile(loaded_blocks, n)) {
                        t->flags |= TILE_RIM | TILE_SIGHT;
                        break;
                    }
                }
            }
    return walls;
}

// The field of view from the player's tile on the open stock ground (`town` 0), and again with
// a town of walled rooms built around it (`town` 1).
void BM_FieldOfView(benchmark::State& state) {
    StockStreaming stock;
    if (!stock.ready) {
        state.SkipWithError("game/stock holds no default stock files");
        return;
    }
    random_state = 626262;
    const char* why = "";
    CreatureEntry* player = stream_with_player_only(why);
    if (!player) {
        state.SkipWithError(why);
        return;
    }
    const int64_t walls = state.range(0) ? build_town_around(*player, 24) : 0;
    build_view_mask(20, view_mask_radius, view_mask);
    double worst_ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        update_field_of_view(player->block_tile_x, player->block_tile_y, player->block_tile_z, player->block_index, 20,
                             *player);
        worst_ms = std::max(worst_ms, ms_since(start));
    }
    int64_t seen = 0;
    for (const MapBlock* block : loaded_blocks)
        for (const MapTile& tile : block->tiles) seen += (tile.flags & TILE_SEEN) ? 1 : 0;
    state.counters["worst_ms"] = worst_ms;
    state.counters["seen_tiles"] = static_cast<double>(seen);
    state.counters["wall_tiles"] = static_cast<double>(walls);
    state.counters["loaded_blocks"] = static_cast<double>(loaded_blocks.size());
    view_mask.clear();
}
BENCHMARK(BM_FieldOfView)->Arg(0)->Arg(1)->ArgName("town")->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
