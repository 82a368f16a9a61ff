// The catalogue check: the default universe's definition loads with no message box.
#include "app/title_universe.h"
#include "platform/host.h"
#include "save/universe_definition.h"
#include "save/universe_files.h"
#include "stock/catalogue.h"
#include "stock_kinds.h"
#include "world/universe_state.h"

namespace {
// Kept outside the function because the exit hook is a plain function that can capture nothing.
int catalogue_exit_code = 0;
void record_catalogue_exit(int code) { catalogue_exit_code = code; }
}  // namespace

void load_default_universe_catalogue(BuildContext& c) {
    UniverseDefinition definition;
    set_new_universe_defaults(definition);
    init_universe_state();
    // The definition's files go into the state that build_encyclopedia reads, so this follows
    // init_universe_state.
    take_definition_files(definition, universe_state);
    catalogue_exit_code = 0;
    catalogue_exit_process = record_catalogue_exit;
    // Drops boxes left by earlier work, which would otherwise count against this load.
    clear_recorded_boxes();
    build_encyclopedia(universe_state);
    // The texts are taken before the boxes are cleared, so the failure message can still quote
    // them.
    const std::string boxes = recorded_box_texts();
    const bool any_box = !recorded_boxes().empty();
    clear_recorded_boxes();
    if (catalogue_exit_code != 0 || any_box)
        c.fail("the default universe's catalogue does not load cleanly: " + boxes);
}

void check_stock_loads(BuildContext& c) { load_default_universe_catalogue(c); }
