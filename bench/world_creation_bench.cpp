// A new universe's world: create_world from the land seed (the world grid with its land retry
// and the world population), generate_sky from the star seed and build_field_layers from the
// field seed, in that order, as universe creation runs them; each step also on its own, and the
// world grid with its field grids that loading the new world then makes.
#include <benchmark/benchmark.h>

#include "defs/clade.h"
#include "platform/random.h"
#include "world/builtin_fields.h"
#include "world/field_layers.h"
#include "world/sky.h"
#include "world/terrain.h"
#include "world/universe_state.h"

namespace {

constexpr int32_t LAND_SEED = 20061;
constexpr int32_t STAR_SEED = 4711;
constexpr int32_t FIELD_SEED = 90210;

void fresh_universe() {
    init_universe_state();
    init_builtin_fields();
    universe_state.land_seed = LAND_SEED;
    universe_state.star_seed = STAR_SEED;
    universe_state.field_seed = FIELD_SEED;
}

void BM_NewUniverseWorld(benchmark::State& state) {
    for (auto _ : state) {
        fresh_universe();
        random_state = universe_state.land_seed;
        create_world();
        random_state = universe_state.star_seed;
        generate_sky();
        random_state = universe_state.field_seed;
        build_field_layers();
        benchmark::DoNotOptimize(universe_state.star_list.data());
    }
    init_universe_state();
}
BENCHMARK(BM_NewUniverseWorld)->Unit(benchmark::kMillisecond);

void BM_CreateWorld(benchmark::State& state) {
    for (auto _ : state) {
        fresh_universe();
        random_state = LAND_SEED;
        benchmark::DoNotOptimize(create_world().seed);
    }
    init_universe_state();
}
BENCHMARK(BM_CreateWorld)->Unit(benchmark::kMillisecond);

void BM_GenerateSky(benchmark::State& state) {
    for (auto _ : state) {
        fresh_universe();
        random_state = STAR_SEED;
        generate_sky();
        benchmark::DoNotOptimize(universe_state.star_list.data());
    }
    init_universe_state();
}
BENCHMARK(BM_GenerateSky)->Unit(benchmark::kMillisecond);

// What loading the new world into the active area then costs first: its world grid again, now
// with the field grids of its thirteen layers.
void BM_WorldGridWithFieldGrids(benchmark::State& state) {
    fresh_universe();
    random_state = LAND_SEED;
    create_world();
    random_state = FIELD_SEED;
    build_field_layers();
    for (auto _ : state) {
        WorldGrid grid;
        generate_world_grid(grid, 0);
        benchmark::DoNotOptimize(grid.field_grids[FIELD_GRID_BASE].data());
    }
    init_universe_state();
}
BENCHMARK(BM_WorldGridWithFieldGrids)->Unit(benchmark::kMillisecond);

}  // namespace
