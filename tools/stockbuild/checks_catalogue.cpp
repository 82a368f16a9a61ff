// The catalogue check: the default universe's definition loads with no message box.
#include "app/title_universe.h"
#include "platform/host.h"
#include "save/universe_definition.h"
#include "stock/catalogue.h"
#include "stock_kinds.h"
#include "world/universe_state.h"

namespace {
int catalogue_exit_code = 0;
void record_catalogue_exit(int code) { catalogue_exit_code = code; }
}  // namespace

void load_default_universe_catalogue(BuildContext& c) {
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
    catalogue_exit_code = 0;
    catalogue_exit_process = record_catalogue_exit;
    clear_recorded_boxes();
    build_encyclopedia(universe_state);
    const std::string boxes = recorded_box_texts();
    const bool any_box = !recorded_boxes().empty();
    clear_recorded_boxes();
    if (catalogue_exit_code != 0 || any_box)
        c.fail("the default universe's catalogue does not load cleanly: " + boxes);
}

void check_stock_loads(BuildContext& c) { load_default_universe_catalogue(c); }
