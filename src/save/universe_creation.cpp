// Making a new universe from a universe definition: the definitions it draws on, the population
// records, the worlds, fighting styles, sky and field layers, each from its own seed, and the
// universe file under a name no other universe file has.
#include <cstring>
#include <string>
#include <vector>

#include "defs/clade.h"
#include "defs/species.h"
#include "gen/fighting_styles.h"
#include "items/item_class.h"
#include "items/item_ids.h"
#include "items/wield_tree.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/random.h"
#include "save/universe_definition.h"
#include "save/universe_files.h"
#include "sim/creature.h"
#include "stock/catalogue.h"
#include "world/field_layers.h"
#include "world/sky.h"
#include "world/universe_state.h"

namespace {

// The wield tree and the item classes always come from these stock files.
constexpr const char* ITEM_STOCK_FILE = "stock";
constexpr int32_t FIRST_DAY = 365000;

void set_state_name(char (&field)[UNIVERSE_STATE_NAME_SIZE], const std::string& name) {
    std::memset(field, 0, sizeof field);
    std::strncpy(field, name.c_str(), UNIVERSE_STATE_NAME_SIZE - 1);
}

void fill_file_list(StringList& state_list, const StringList& source) {
    state_list.clear();
    merge_string_list(state_list, source);
}

}  // namespace

void take_definition_files(const UniverseDefinition& d, UniverseState& u) {
    fill_file_list(u.clade_files, d.clade_files);
    fill_file_list(u.material_files, d.material_files);
    fill_file_list(u.creature_files, d.creature_files);
    fill_file_list(u.color_files, d.color_files);
    fill_file_list(u.symbol_files, d.symbol_files);
    fill_file_list(u.field_files, d.field_files);
    fill_file_list(u.material_class_files, d.material_class_files);
    fill_file_list(u.reaction_files, d.reaction_files);
    fill_file_list(u.spell_files, d.spell_files);
    fill_file_list(u.magic_art_files, d.magic_art_files);
    fill_file_list(u.ability_files, d.ability_files);
    fill_file_list(u.item_class_files, d.item_class_files);
}

namespace {

void take_definition_into_state(const UniverseDefinition& d, UniverseState& u) {
    take_definition_files(d, u);
    u.land_seed = d.land_seed;
    u.star_seed = d.star_seed;
    u.style_seed = d.style_seed;
    u.field_seed = d.field_seed;
    u.eco_seed = d.eco_seed;
}

// 4 for one species in 100, else 3 for one in 5, else 2 for one in 3, else 1 or (one in 3) 0.
int16_t draw_species_abundance() {
    if (random_below(100) == 0) return 4;
    if (random_below(5) == 0) return 3;
    if (random_below(3) == 0) return 2;
    return random_below(3) != 0 ? 1 : 0;
}

void make_population_records() {
    for (size_t s = 0; s < species_table.size(); ++s) {
        auto entry = std::make_unique<PopulationParams>();
        entry->index = static_cast<int32_t>(s);
        entry->kind = POPULATION_SPECIES;
        const int16_t abundance = draw_species_abundance();
        entry->size_class = abundance;
        entry->size_class_copy = abundance;
        universe_state.population_list.push_back(std::move(entry));
    }
    for (size_t node = 0; node < cladogram.size(); ++node)
        universe_state.population_list.push_back(draw_grouping_population(static_cast<int32_t>(node)));
}

}  // namespace

void create_universe(const UniverseDefinition& definition) {
    host_trace("create_universe");
    item_next_id = 0;
    next_creature_id = 0;
    next_mind_id = 0;
    next_body_serial = 0;

    copy_universe_definition(universe_definition, definition);
    universe_definition.life_count = 0;
    take_definition_into_state(universe_definition, universe_state);
    set_state_name(universe_state.wield_tree_list_name, ITEM_STOCK_FILE);
    set_state_name(universe_state.item_list_name, ITEM_STOCK_FILE);

    // Drawn from the generator as the caller left it, so the start day is not part of the seeds.
    const int32_t years = random_below(1000);
    universe_state.day_count = FIRST_DAY + 365 * years + random_below(365);

    build_encyclopedia(universe_state);
    load_wield_tree_file(ITEM_STOCK_FILE);
    load_item_class_file(ITEM_STOCK_FILE);

    random_state = universe_state.eco_seed;
    make_population_records();

    random_state = universe_state.land_seed;
    create_world();
    random_state = universe_state.style_seed;
    make_fighting_styles();
    random_state = universe_state.star_seed;
    generate_sky();
    random_state = universe_state.field_seed;
    build_field_layers();

    std::string name = make_universe_file_stem(universe_definition.name) + ".uni";
    std::vector<std::string> existing = list_game_folder("save", ".uni");
    make_unique_file_name(name, existing);
    set_state_name(universe_state.universe_file_name, name);
    universe_file_name = name;
    save_universe(name, false);

    random_state = static_cast<int32_t>(static_cast<uint32_t>(step_random()) * GetTickCount());
}
