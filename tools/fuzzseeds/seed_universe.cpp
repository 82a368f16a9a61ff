// Universe files: an empty universe and one with a world holding a cell of each level, a stored
// pool and item, sites of both kinds, a fighting style and a named record, written by the game's
// own universe writer from a state built here.
#include <cstring>
#include <memory>

#include "gen/fighting_styles.h"
#include "save/universe_definition.h"
#include "save/universe_file_format.h"
#include "seed_files.h"
#include "stock/material.h"
#include "world/universe_state.h"
#include "world/world_sites.h"

namespace {

// Produces two universe seeds from the same global state, one before fill_universe runs and one
// after it. The empty file must therefore be written first, and nothing may have filled the
// globals earlier. The add helper appends a default-built record and returns a reference to it,
// which lets fill_universe build nested records from the outside in.
template <class T>
T& add(RecordList<T>& list) {
    list.push_back(std::make_unique<T>());
    return *list.back();
}

std::vector<uint8_t> universe_bytes() {
    ByteWriter out;
    write_universe_file(out, "seed.uni");
    return out.bytes();
}

void fill_universe() {
    std::strcpy(universe_definition.name, "Seed");
    universe_definition.creature_files.emplace_back("beast");
    universe_state.creature_files.emplace_back("beast");
    std::strcpy(universe_state.wield_tree_list_name, "stock");
    universe_state.day_count = 365123;
    World& world = add(universe_state.world_list);
    world.seed = 77;
    world.population.push_back(draw_grouping_population(0));
    // Evaluated from the innermost call: a region cell, an area cell in it, then a local cell in
    // that. Each record sits behind its own pointer, so references such as local and pool stay
    // valid when their lists grow.
    LocalCell& local = add(add(add(world.region_cells).area_cells).local_cells);
    StoredObject& pool = add(local.stored);
    pool.kind = STORED_POOL;
    pool.pool = std::make_unique<StoredPool>();
    init_material_ref(pool.pool->material);
    StoredObject& item = add(local.stored);
    item.kind = STORED_ITEM;
    item.item = std::make_unique<StoredItem>();
    item.item->x = -1;
    LocalInfo& info = add(add(add(world.region_infos).area_infos).local_infos);
    // Index 0 is the structure pushed to site_list just below. The named site's structures list
    // uses the same index, so that entry must stay first.
    add(info.sites).site_index = 0;
    SiteEntry structure;
    structure.structure = std::make_unique<SiteStructure>();
    universe_state.site_list.push_back(std::move(structure));
    SiteEntry named;
    named.kind = SITE_NAMED;
    named.site = std::make_unique<NamedSite>();
    named.site->name = std::string("Hold");
    named.site->structures = {0};
    add(named.site->positions);
    universe_state.site_list.push_back(std::move(named));
    FightingStyle style;
    style.name = std::string("Long Blade");
    style.schools.push_back({std::string("North"), 6000, {{0, 0, 0, 1, 10, STYLE_EFFECT_FORCE}}});
    style.techniques.push_back({std::string("Cut"), 2000, 0, {{0, 0, 0, 1, 1, STYLE_EFFECT_ATTACK}}});
    fighting_style_list.push_back(std::move(style));
    SiteOwner& owner = add(site_owners);
    owner.name = std::string("Crown");
    owner.first_bytes = {0};
    add(owner.regions);
}

}  // namespace

void add_universe_seeds(std::vector<SeedFile>& seeds) {
    seeds.push_back({"universe", "empty.uni", universe_bytes()});
    // The lists are appended to without being cleared, so a second call would leave two worlds.
    fill_universe();
    seeds.push_back({"universe", "world.uni", universe_bytes()});
}
