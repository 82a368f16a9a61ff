// Making creatures: 1000 equipped creatures of the build's stock species (the default
// universe's catalogue with its fighting styles), spread evenly over the species, each deleted
// again right after it is made, as map population and chunk unloading do.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/title_universe.h"
#include "defs/species.h"
#include "defs/species_generation.h"
#include "gen/creature_creation.h"
#include "gen/fighting_styles.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/random.h"
#include "save/universe_definition.h"
#include "save/world_teardown.h"
#include "stock/catalogue.h"
#include "world/universe_state.h"

namespace {

#ifdef VESSMARK_GAME_DIR
bool load_stock_catalogue() {
    const std::filesystem::path game = VESSMARK_GAME_DIR;
    if (!std::filesystem::exists(game / "stock" / "stock.cld")) return false;
    set_game_root(game.string());
    UniverseDefinition definition;
    set_new_universe_defaults(definition);
    init_universe_state();
    universe_state.clade_files = definition.clade_files;
    universe_state.material_files = definition.material_files;
    universe_state.creature_files = definition.creature_files;
    universe_state.color_files = definition.color_files;
    universe_state.symbol_files = definition.symbol_files;
    universe_state.field_files = definition.field_files;
    universe_state.material_class_files = definition.material_class_files;
    universe_state.reaction_files = definition.reaction_files;
    universe_state.spell_files = definition.spell_files;
    universe_state.magic_art_files = definition.magic_art_files;
    universe_state.ability_files = definition.ability_files;
    universe_state.item_class_files = definition.item_class_files;
    build_encyclopedia(universe_state);
    random_state = 5605;
    make_fighting_styles();
    // Generated once up front: the benchmark measures creatures, not species generation.
    for (size_t s = 0; s < species_table.size(); ++s) ensure_species_generated(static_cast<int32_t>(s));
    return !species_table.empty();
}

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
