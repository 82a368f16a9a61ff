// The build's own stock folder as the benchmarks load it: the default universe's catalogue with
// its fighting styles and every species generated up front, so that what is measured is the
// work after loading.
#pragma once

#include <filesystem>

#include "app/title_universe.h"
#include "defs/species.h"
#include "defs/species_generation.h"
#include "gen/fighting_styles.h"
#include "platform/game_files.h"
#include "platform/random.h"
#include "save/universe_definition.h"
#include "save/universe_files.h"
#include "stock/catalogue.h"
#include "world/universe_state.h"

#ifdef VESSMARK_GAME_DIR
// False when the build's stock folder is not filled.
inline bool load_stock_catalogue() {
    const std::filesystem::path game = VESSMARK_GAME_DIR;
    if (!std::filesystem::exists(game / "stock" / "stock.cld")) return false;
    set_game_root(game.string());
    UniverseDefinition definition;
    set_new_universe_defaults(definition);
    init_universe_state();
    take_definition_files(definition, universe_state);
    build_encyclopedia(universe_state);
    random_state = 5605;
    make_fighting_styles();
    for (size_t s = 0; s < species_table.size(); ++s) ensure_species_generated(static_cast<int32_t>(s));
    return !species_table.empty();
}
#endif
