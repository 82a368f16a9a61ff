// The arrival after travel: the site at the destination is streamed in and the player is set
// down on it.
#include <memory>

#include "sim/creature.h"
#include "sim/creature_body.h"
#include "ui/screen_stack.h"
#include "world/active_area.h"
#include "world/active_area_streaming.h"
#include "world/field_of_view.h"
#include "world/map_chunk.h"
#include "world/terrain.h"
#include "world/tile_queries.h"
#include "world/universe_state.h"
#include "world/world_records.h"

namespace {

const World* active_world() {
    if (active_area.world_grids.empty() || !active_area.world_grids[0]) return nullptr;
    const int32_t index = active_area.world_grids[0]->world_index;
    if (index < 0 || static_cast<size_t>(index) >= universe_state.world_list.size()) return nullptr;
    return universe_state.world_list[static_cast<size_t>(index)].get();
}

// The height of the destination's ground, from a throw-away build of its first local grid.
void take_destination_height(CreatureEntry& player) {
    ActiveArea probe;
    auto grid = std::make_unique<WorldGrid>();
    generate_world_grid(*grid, 0);
    probe.world_grids.push_back(std::move(grid));
    rebuild_active_area(probe, player.world_tile_x, player.world_tile_y, 0, 's');
    if (!probe.local_grids.empty() && probe.local_grids[0] && !probe.local_grids[0]->heights.empty())
        player.world_tile_z = probe.local_grids[0]->heights[0];
    unload_active_area(probe, true);
}

// Stands the player on a standable tile of the local cell it is in. When none is found the
// player keeps the tile it was streamed in at, with its block looked up again.
void stand_player_in_column(CreatureEntry& player) {
    TilePosition at;
    bool found = false;
    if (const World* world = active_world()) {
        const int32_t cell_x = 8 * world->blocks_per_local.x;
        const int32_t cell_y = 8 * world->blocks_per_local.y;
        if (cell_x > 0 && cell_y > 0 && world->locals_per_area.x > 0 && world->locals_per_area.y > 0) {
            const int32_t local_x = (player.world_tile_x / cell_x) % world->locals_per_area.x;
            const int32_t local_y = (player.world_tile_y / cell_y) % world->locals_per_area.y;
            found = find_standable_tile_in_column(active_area, loaded_blocks, at, local_x, local_y);
        }
    }
    if (!found) found = find_block_at(at, player.world_tile_x, player.world_tile_y, player.world_tile_z);
    if (found) set_entry_tile(player, loaded_blocks, at);
}

void rebuild_creature_markers() {
    for (MapBlock* block : loaded_blocks)
        if (block) block->creature_markers.clear();
    for (size_t i = 0; i < creature_list.size(); ++i) {
        const CreatureEntry* entry = creature_list[i].get();
        const Creature* creature = creature_of_entry(entry);
        if (!creature || !creature->body || !creature->body->alive) continue;
        if (entry->block_index < 0 || static_cast<size_t>(entry->block_index) >= loaded_blocks.size()) continue;
        MapBlock* block = loaded_blocks[static_cast<size_t>(entry->block_index)];
        if (!block) continue;
        block->creature_markers.push_back(CreatureMarker{static_cast<int16_t>(i),
                                                         static_cast<int16_t>(entry->block_tile_x),
                                                         static_cast<int16_t>(entry->block_tile_y),
                                                         static_cast<int16_t>(entry->block_tile_z)});
    }
}

}  // namespace

void arrive_after_travel() {
    CreatureEntry* player = find_player_entry();
    if (!player) return;
    take_destination_height(*player);
    update_active_area(player->world_tile_x, player->world_tile_y, player->world_tile_z, 's');
    stand_player_in_column(*player);
    update_active_area(player->world_tile_x, player->world_tile_y, player->world_tile_z, 's');
    player->offset_x = 10.0f;
    player->offset_y = 10.0f;
    player->offset_z = terrain_height_at(*player);
    rebuild_creature_markers();
    if (GameViewState* view = find_world_view()) view->view_level = player->world_tile_z;
    clear_seen_tiles();
    update_field_of_view(player->block_tile_x, player->block_tile_y, player->block_tile_z, player->block_index,
                         view_mask_radius, *player);
    // The travel map rebuilds these from the new surroundings.
    for (auto& grid : active_area.area_grids)
        if (grid) {
            grid->map_colours.clear();
            grid->map_vertices.clear();
        }
}
