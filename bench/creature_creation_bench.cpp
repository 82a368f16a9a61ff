// Making creatures: 1000 equipped creatures of the build's stock species (the default
// universe's catalogue with its fighting styles), spread evenly over the species, each deleted
// again right after it is made, as map population and chunk unloading do.
#include <benchmark/benchmark.h>

#include <string>

#include "gen/creature_creation.h"
#include "platform/host.h"
#include "save/world_teardown.h"
#include "stock_setup.h"

namespace {

#ifdef VESSMARK_GAME_DIR
void BM_Create1000StockCreatures(benchmark::State& state) {
    const std::string previous = game_root();
    if (!load_stock_catalogue()) {
        state.SkipWithError("game/stock holds no default stock files");
        set_game_root(previous);
        return;
    }
    constexpr int CREATURES = 1000;
    random_state = 31;
    for (auto _ : state) {
        for (int n = 0; n < CREATURES; ++n) {
            CreationRequest request;
            init_creation_request(request);
            request.species = static_cast<int32_t>(static_cast<size_t>(n) % species_table.size());
            CreatureEntry entry;
            entry.handle = std::make_unique<CreatureHandle>();
            create_creature(*entry.handle, request, 1, 0, &entry);
            benchmark::DoNotOptimize(entry.handle->creature.get());
            delete_creature(entry.handle, 0);
        }
    }
    state.counters["creatures/s"] =
        benchmark::Counter(static_cast<double>(CREATURES), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["species"] = static_cast<double>(species_table.size());
    clear_world(CLEAR_EVERYTHING);
    set_game_root(previous);
}
BENCHMARK(BM_Create1000StockCreatures)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
