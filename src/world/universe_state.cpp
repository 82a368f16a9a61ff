/*
 * Holds the universe root and the site owners, resets the root by assigning a fresh value, and
 * adds new worlds to it.
 */
#include "world/universe_state.h"

#include "defs/clade.h"
#include "platform/random.h"
#include "world/active_area.h"
#include "world/terrain.h"

UniverseState universe_state;
RecordList<SiteOwner> site_owners;

void init_universe_state() { universe_state = UniverseState{}; }

void destroy_universe_state() { universe_state = UniverseState{}; }

World& create_world() {
    auto world = std::make_unique<World>();
    world->seed = step_random();
    universe_state.world_list.push_back(std::move(world));
    World& made = *universe_state.world_list.back();
    // The grid generator is given only this index, so the world must already be in the list, with
    // its seed set, before the call.
    const int world_index = static_cast<int>(universe_state.world_list.size()) - 1;
    {
        // Settles the seed: a world whose first grid shows no land takes the seed that does.
        WorldGrid grid;
        generate_world_grid(grid, world_index);
    }
    for (size_t node = 0; node < cladogram.size(); ++node)
        made.population.push_back(draw_grouping_population(static_cast<int32_t>(node)));
    return made;
}
