/*
 * Runs the real universe, streaming and creature code on the build's stock data, made repeatable
 * by fixed seeds. A temporary game folder comes first, then the universe, then a land spot; once
 * blocks are loaded around it, creatures can be added, given walks and stepped through world
 * ticks. Nearly everything works on globals such as active_area, creature_list and random_state,
 * so a test has to tear the world down before the next one starts.
 */
#include "support/stock_world.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "app/app_hooks.h"
#include "app/game_tick.h"
#include "app/title_universe.h"
#include "defs/species.h"
#include "gen/creation_request.h"
#include "gen/creature_creation.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/random.h"
#include "save/universe_definition.h"
#include "save/universe_files.h"
#include "save/world_teardown.h"
#include "sim/action_payloads.h"
#include "sim/action_queues.h"
#include "sim/actions.h"
#include "sim/creature.h"
#include "world/active_area.h"
#include "world/active_area_streaming.h"
#include "world/builtin_fields.h"
#include "world/map_chunk.h"
#include "world/terrain.h"
#include "world/tile_queries.h"
#include "world/universe_state.h"

#ifndef VESSMARK_GAME_DIR
// Without a configured folder the path is empty and stock_folder_ready answers false.
#define VESSMARK_GAME_DIR ""
#endif

namespace {

// The title seeds its definition from the clock; a fixed count keeps the defaults' draws fixed.
uint32_t fixed_tick_count() { return 2417; }

}  // namespace

// One file, stock.cld, stands for the whole folder being filled. The error_code form makes an
// unreadable path count as absent instead of throwing.
bool stock_folder_ready() {
    const std::filesystem::path game = VESSMARK_GAME_DIR;
    std::error_code ec;
    return !game.empty() && std::filesystem::exists(game / "stock" / "stock.cld", ec);
}

// An empty root_ means make never created a folder, so there is nothing to undo. remove_all
// deletes the "stock" link itself and does not follow it, so the real stock files stay.
TemporaryGameFolder::~TemporaryGameFolder() {
    if (root_.empty()) return;
    set_game_root(previous_root_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

bool TemporaryGameFolder::make() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/vessmark-world-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    // Both members are set before the steps that can fail, so the destructor also cleans up a
    // half-made folder. The game root is switched last, once the folder is complete.
    root_ = pattern;
    previous_root_ = game_root();
    std::error_code ec;
    std::filesystem::create_directory_symlink(std::filesystem::path(VESSMARK_GAME_DIR) / "stock", root_ / "stock", ec);
    if (ec) return false;
    std::filesystem::create_directory(root_ / "save", ec);
    if (ec) return false;
    set_game_root(root_.string());
    return true;
}

// The global sinks point at members of this object, so it must outlive any streaming that reports
// to them. The destructor sets them to null and does not bring back earlier sinks.
RecordingWorldSinks::RecordingWorldSinks() {
    set_ground_texture_sink(&textures);
    set_chunk_list_sink(&lists);
}

RecordingWorldSinks::~RecordingWorldSinks() {
    set_ground_texture_sink(nullptr);
    set_chunk_list_sink(nullptr);
}

void create_stock_universe(const StockUniverseSeeds& seeds, int32_t after_seed) {
    // The hook is swapped only while the defaults are made; the seeds they draw are then replaced
    // by the caller's.
    const AppHooks saved = app_hooks;
    app_hooks.tick_count = fixed_tick_count;
    UniverseDefinition definition;
    set_new_universe_defaults(definition);
    app_hooks = saved;
    definition.land_seed = seeds.land;
    definition.star_seed = seeds.star;
    definition.style_seed = seeds.style;
    definition.field_seed = seeds.field;
    definition.eco_seed = seeds.eco;
    // The field descriptors the program sets up at start-up (the temperature among them).
    init_builtin_fields();
    init_universe_state();
    // The start day is drawn from the generator as the caller leaves it.
    random_state = seeds.land ^ seeds.eco;
    create_universe(definition);
    // Universe creation reseeds from the clock at its end.
    random_state = after_seed;
    // No life has begun: no entry is the player's.
    player_index = -1;
}

// Draws a world and then tiles from the current random_state, so the same state gives the same
// spot. On failure `spot` still holds the last try and its height.
bool choose_land_spot(LandSpot& spot, int32_t max_tries) {
    spot = LandSpot{};
    const auto worlds = static_cast<int32_t>(universe_state.world_list.size());
    if (worlds == 0) return false;
    spot.world = random_below(worlds);
    {
        // The live area gets a grid of its own, which is still there after the probe is unloaded.
        auto grid = std::make_unique<WorldGrid>();
        generate_world_grid(*grid, spot.world);
        active_area.world_grids.push_back(std::move(grid));
    }
    const World& world = *universe_state.world_list[static_cast<size_t>(spot.world)];
    // The map's width in tiles, multiplied down through each level from regions to the tiles of a
    // block. Draws run from 0 to width - 1.
    const int32_t width = world.regions.x * world.areas_per_region.x * world.locals_per_area.x *
                          world.blocks_per_local.x * BLOCK_TILES_X;
    const int32_t depth = world.regions.y * world.areas_per_region.y * world.locals_per_area.y *
                          world.blocks_per_local.y * BLOCK_TILES_Y;
    // Tries are loaded into a separate area so the live one is not rebuilt for each rejected spot.
    ActiveArea probe;
    {
        auto grid = std::make_unique<WorldGrid>();
        generate_world_grid(*grid, spot.world);
        probe.world_grids.push_back(std::move(grid));
    }
    int32_t height = 0;
    bool found = false;
    while (!found && spot.tries < max_tries) {
        ++spot.tries;
        spot.x = random_below(width);
        spot.y = random_below(depth);
        rebuild_active_area(probe, spot.x, spot.y, 0, 's');
        // A try is judged by the first height of the first local grid alone, not by the drawn
        // tile's own height.
        if (!probe.local_grids.empty() && !probe.local_grids[0]->heights.empty())
            height = probe.local_grids[0]->heights[0];
        found = height >= SEA_LEVEL;
    }
    unload_active_area(probe, true);
    spot.z = height;
    return found;
}

// The area is unloaded before the world data it was built from is cleared. creature_handles holds
// plain pointers into the entries, so it is emptied too.
void tear_down_stock_world() {
    unload_active_area(active_area, false);
    clear_world(CLEAR_EVERYTHING);
    active_area = ActiveArea{};
    creature_handles.clear();
    player_index = 0;
    init_universe_state();
}

namespace {

bool tile_taken(const MapBlock& block, const TilePosition& at) {
    for (const CreatureMarker& marker : block.creature_markers)
        if (marker.tile_x == at.x && marker.tile_y == at.y && marker.tile_z == at.z) return true;
    return false;
}

}  // namespace

// Blocks are searched from first_block up to end_block, a negative end meaning all loaded ones.
// Species and caste are checked before anything is drawn, so a bad request leaves the random
// sequence untouched.
CreatureEntry* add_standing_creature(bool player, int32_t first_block, int32_t end_block, int32_t species,
                                     int32_t caste) {
    if (species < 0 || static_cast<size_t>(species) >= species_table.size() || loaded_blocks.empty()) return nullptr;
    if (caste >= 0 && !find_caste_body(species, caste)) return nullptr;
    if (end_block < 0) end_block = static_cast<int32_t>(loaded_blocks.size());
    TilePosition at;
    if (!find_standable_tile(loaded_blocks, at, first_block, end_block)) return nullptr;
    // Redraws up to 20 times while the tile is occupied. After that the last draw is used as it
    // is, so on crowded blocks two creatures may share a tile.
    for (int draw = 0; draw < 20 && tile_taken(*loaded_blocks[static_cast<size_t>(at.block)], at); ++draw)
        find_standable_tile(loaded_blocks, at, first_block, end_block);
    CreationRequest request;
    init_creation_request(request);
    request.species = species;
    request.caste = caste;
    auto entry = std::make_unique<CreatureEntry>();
    entry->handle = std::make_unique<CreatureHandle>();
    create_creature(*entry->handle, request, 1, 0, entry.get());
    destroy_creation_request(request);
    set_entry_tile(*entry, loaded_blocks, at);
    // Tiles are 20 units wide, so 10 and 10 is the centre.
    entry->offset_x = 10.0f;
    entry->offset_y = 10.0f;
    entry->offset_z = terrain_height_at(*entry);
    // Taken before the entry is appended, so it is the entry's future position in creature_list;
    // the marker and player_index both rely on it.
    const auto index = static_cast<int32_t>(creature_list.size());
    loaded_blocks[static_cast<size_t>(at.block)]->creature_markers.push_back(
        CreatureMarker{static_cast<int16_t>(index), static_cast<int16_t>(at.x), static_cast<int16_t>(at.y),
                       static_cast<int16_t>(at.z)});
    // The entry keeps ownership of the handle. Moving the entry's pointer into the list below does
    // not change the handle's address.
    creature_handles.push_back(entry->handle.get());
    if (player) {
        player_index = index;
        player_mind_index = 0;
        player_creature_id = entry->handle->creature->id;
    }
    creature_list.push_back(std::move(entry));
    return creature_list.back().get();
}

// The order is queued for the current mind, so that mind must have an intent; otherwise nothing is
// queued and the answer is false.
bool queue_walk(CreatureEntry& entry, float dx, float dy, float pace) {
    Creature* creature = entry.handle ? entry.handle->creature.get() : nullptr;
    if (!creature || creature->current_mind < 0 || static_cast<size_t>(creature->current_mind) >= creature->intents.size() ||
        !creature->intents[static_cast<size_t>(creature->current_mind)])
        return false;
    auto order = std::make_unique<PreparedAction>();
    order->kind = ORDER_MOVE;
    MoveOrderPayload move;
    move.dx = dx;
    move.dy = dy;
    move.pace = pace;
    order->payload = move;
    queue_creature_action(*entry.handle, creature->current_mind, std::move(order));
    return true;
}

void run_world_ticks(int32_t ticks) {
    for (int32_t t = 0; t < ticks; ++t) advance_world();
}

// The x and z spans have a fixed size and exclude their upper end, while y1 is itself part of the
// chunk. Null means no loaded chunk covers the tile.
MapChunk* loaded_chunk_at(int32_t x, int32_t y, int32_t z) {
    for (MapChunk* chunk : active_area.chunks)
        if (x >= chunk->x0 && x < chunk->x0 + CHUNK_TILES_X && y >= chunk->y0 && y <= chunk->y1 && z >= chunk->z0 &&
            z < chunk->z0 + CHUNK_TILES_Z)
            return chunk;
    return nullptr;
}
