/*
 * Loads the default universe's stock straight into the global tables, without creating a world.
 * The definition's files are taken first, the encyclopedia is built from them, and styles and
 * species follow.
 */
#include "support/stock_catalogue.h"

#include <cstdint>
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
#include "support/stock_world.h"
#include "world/universe_state.h"

#ifndef VESSMARK_GAME_DIR
#define VESSMARK_GAME_DIR ""
#endif

bool load_stock_catalogue() {
    if (!stock_folder_ready()) return false;
    set_game_root(std::filesystem::path(VESSMARK_GAME_DIR).string());
    UniverseDefinition definition;
    set_new_universe_defaults(definition);
    init_universe_state();
    take_definition_files(definition, universe_state);
    build_encyclopedia(universe_state);
    // Seeded after the defaults have made their own draws, so styles and species come out the same
    // each run.
    random_state = 5605;
    make_fighting_styles();
    for (size_t s = 0; s < species_table.size(); ++s) ensure_species_generated(static_cast<int32_t>(s));
    return !species_table.empty();
}
