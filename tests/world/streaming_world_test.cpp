// Streaming a stock universe: a chunk taken down and set up again, the species its creatures
// leave unused, emptying the active area with and without the player, a walk across cell
// borders that keeps every block index straight, and a teardown that leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "defs/species.h"
#include "defs/species_generation.h"
#include "gen/species_generation_fixture.h"
#include "items/item_instance.h"
#include "items/item_world.h"
#include "sim/creature.h"
#include "stock/material.h"
#include "support/world_fixture.h"
#include "world/active_area_streaming.h"
#include "world/chunk_dump.h"
#include "world/chunk_population.h"
#include "world/field_layers.h"
#include "world/ground_objects.h"
#include "world/loose_objects.h"
#include "world/map_content.h"
#include "world/tile_queries.h"
#include "world/universe_state.h"
#include "world/world_records.h"

namespace {

// The ids of the creatures standing in the chunk's blocks.
std::set<int32_t> creature_ids_in(const MapChunk& chunk) {
    // A chunk owns the half-open range of block indices from first_block up to first_block +
    // CHUNK_BLOCK_COUNT, so a creature in the next chunk's first block is not counted.
    std::set<int32_t> ids;
    for (const auto& entry : creature_list)
        if (entry->block_index >= chunk.first_block && entry->block_index < chunk.first_block + CHUNK_BLOCK_COUNT)
            ids.insert(entry->handle->creature->id);
    return ids;
}

int32_t highest_creature_id() {
    // An empty creature list gives -1, which lies below every valid id, so comparisons with
    // "greater than" still work.
    int32_t highest = -1;
    for (const auto& entry : creature_list) highest = std::max(highest, entry->handle->creature->id);
    return highest;
}

// The things lying in a global tile, or an empty list when it has none or is not loaded.
const std::vector<MapContent*>& contents_at(int32_t gx, int32_t gy, int32_t gz) {
    // Static, because the function returns a reference and the empty list has to outlive the call.
    static const std::vector<MapContent*> none;
    TilePosition at;
    if (!find_block_at(at, gx, gy, gz)) return none;
    const MapBlock& block = *loaded_blocks[static_cast<size_t>(at.block)];
    const MapTile& tile = block.tiles[static_cast<size_t>(block_tile_index(at.x, at.y, at.z))];
    // Only with this flag is kind_index used as an index into the block's own_kinds; a tile
    // without it has no contents list of its own to return.
    if (!(tile.flags & TILE_OWN_KIND)) return none;
    return block.own_kinds[static_cast<size_t>(tile.kind_index)]->contents;
}

// A material of material_list and a state of it that is not energy, so equal pools merge.
MaterialRef poolable_material() {
    MaterialRef ref;
    // The search takes the first match in list order, so repeated calls return the same material
    // and state while material_list is unchanged. The reload test needs this for its two pools to
    // merge.
    for (size_t m = 0; m < material_list.size(); ++m)
        for (size_t s = 0; s < material_list[m]->material.states.size(); ++s)
            if (material_list[m]->material.states[s]->kind != STATE_ENERGY) {
                ref.index = static_cast<int32_t>(m);
                ref.state = static_cast<int16_t>(s);
                return ref;
            }
    return ref;
}

// The dump without what a chunk set up again may number differently: its first block and the
// names of its display lists.
std::string dump_without_names(const MapChunk& chunk) {
    // The inner call removes the display list names, such as " list 37", and the outer one the
    // first block. Both may change when a chunk is loaded again, though its content is the same.
    return std::regex_replace(std::regex_replace(dump_chunk(chunk, loaded_blocks), std::regex(" list [0-9]+"), ""),
                              std::regex("first block [0-9]+"), "");
}

uint32_t fnv1a(const std::string& text) {
    // 32-bit FNV-1a: XOR the byte in, then multiply with wraparound. Reading the text as unsigned
    // char keeps bytes above 127 from being sign-extended into the upper bits.
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// Every index that names a block names the right one: chunks own their 256 consecutive blocks,
// links lead to the adjacent block, creatures and their markers agree, points and objects lie
// inside the list.
void expect_block_indexes_consistent() {
    // The ASSERT macros return from this function only, so a failure here marks the test as failed
    // but the caller runs on.
    size_t blocks = 0;
    for (const MapChunk* chunk : active_area.chunks) {
        blocks += CHUNK_BLOCK_COUNT;
        for (int b = 0; b < CHUNK_BLOCK_COUNT; ++b) {
            const size_t index = static_cast<size_t>(chunk->first_block + b);
            ASSERT_LT(index, loaded_blocks.size());
            const MapBlock& block = *loaded_blocks[index];
            ASSERT_EQ(block.local_cell_index, chunk->local_cell_index);
            ASSERT_EQ(block.area_cell_index, chunk->area_cell_index);
            ASSERT_EQ(block.region_cell_index, chunk->region_cell_index);
            // Blocks are numbered with z outermost and y innermost: block_z 1, block_x 2, block_y
            // 3 is number 1 * 64 + 2 * 8 + 3 = 83 of its chunk.
            ASSERT_EQ(b, block.block_z * 64 + block.block_x * 8 + block.block_y);
        }
    }
    // Together with the checks above, equal totals show that no block is left in the list without
    // a chunk.
    ASSERT_EQ(blocks, loaded_blocks.size());
    // The x, y and z step that each link stands for, in link order: link 0 leads to y - 1, link 1
    // to x + 1, link 4 to z + 1. The order has to match the order of neighbours.
    static const int offsets[BLOCK_LINK_COUNT][3] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const MapBlock* block : loaded_blocks)
        for (int link = 0; link < BLOCK_LINK_COUNT; ++link) {
            const int16_t to = block->neighbours[static_cast<size_t>(link)];
            // A negative link means that no block is linked on that side, as at the rim of the
            // loaded area.
            if (to < 0) continue;
            ASSERT_LT(static_cast<size_t>(to), loaded_blocks.size());
            const MapBlock& other = *loaded_blocks[static_cast<size_t>(to)];
            ASSERT_EQ(other.global_block_x, block->global_block_x + offsets[link][0]);
            ASSERT_EQ(other.global_block_y, block->global_block_y + offsets[link][1]);
            ASSERT_EQ(other.global_block_z, block->global_block_z + offsets[link][2]);
        }
    size_t markers = 0;
    for (size_t b = 0; b < loaded_blocks.size(); ++b)
        for (const CreatureMarker& marker : loaded_blocks[b]->creature_markers) {
            ++markers;
            ASSERT_GE(marker.creature_index, 0);
            ASSERT_LT(static_cast<size_t>(marker.creature_index), creature_list.size());
            // The marker and the creature point at each other by index, so both need renumbering
            // whenever blocks or creatures are removed from the middle of their lists.
            ASSERT_EQ(creature_list[static_cast<size_t>(marker.creature_index)]->block_index, static_cast<int32_t>(b));
        }
    for (const auto& entry : creature_list) {
        ASSERT_GE(entry->block_index, 0);
        ASSERT_LT(static_cast<size_t>(entry->block_index), loaded_blocks.size());
        const MapBlock& block = *loaded_blocks[static_cast<size_t>(entry->block_index)];
        // A creature's position is held twice, as a world tile and as a tile within its block; the
        // two agree only if block_index still names the right block.
        ASSERT_EQ(entry->world_tile_x, block.origin_x + entry->block_tile_x);
        ASSERT_EQ(entry->world_tile_y, block.origin_y + entry->block_tile_y);
        ASSERT_EQ(entry->world_tile_z, block.origin_z + entry->block_tile_z);
    }
    // Every marker was found valid above; a total that differs from the creature count shows a
    // marker left over or one missing.
    EXPECT_EQ(markers, creature_list.size());
    for (const auto& point : environment_points) {
        ASSERT_GE(point->block, 0);
        ASSERT_LT(static_cast<size_t>(point->block), loaded_blocks.size());
    }
    EXPECT_EQ(creature_handles.size(), creature_list.size());
}

using StreamingWorldTest = StockWorldTest;

TEST_F(StreamingWorldTest, AChunkLoadedAgainHasItsTilesAndThingsBackAndNewCreatures) {
    expect_block_indexes_consistent();
    // The chunk with the most creatures, so that new ones can show.
    MapChunk* chunk = active_area.chunks.front();
    for (MapChunk* c : active_area.chunks)
        if (creature_ids_in(*c).size() > creature_ids_in(*chunk).size()) chunk = c;
    const std::set<int32_t> old_ids = creature_ids_in(*chunk);
    EXPECT_FALSE(old_ids.empty()) << "no loaded chunk has creatures";
    // The chunk's corner is copied now, because the chunk pointer must not be used after the
    // unload and the corner is what finds the new chunk later.
    const int32_t x0 = chunk->x0;
    const int32_t y0 = chunk->y0;
    const int32_t z0 = chunk->z0;

    // An item and a pool in one standable tile of the chunk.
    TilePosition at;
    ASSERT_TRUE(find_standable_tile(loaded_blocks, at, chunk->first_block, chunk->first_block + CHUNK_BLOCK_COUNT));
    const MapBlock& block = *loaded_blocks[static_cast<size_t>(at.block)];
    // Global coordinates survive the reload; at.block does not have to, since the chunk may come
    // back with another first block.
    const int32_t gx = block.origin_x + at.x;
    const int32_t gy = block.origin_y + at.y;
    const int32_t gz = block.origin_z + at.z;
    ItemInstance* item = add_item_to_world(std::make_unique<ItemInstance>());
    auto* placement = new MapContent;
    placement->kind = CONTENT_ITEM_PLACEMENT;
    placement->placement = std::make_unique<GroundItemPlacement>();
    placement->placement->item = item;
    // Every field gets a different value, so that one that is dropped or swapped with another on
    // the way through storage shows up in the comparison after the reload.
    placement->placement->offset_x = 3.5f;
    placement->placement->offset_y = 12.25f;
    placement->placement->height = 0.75f;
    placement->placement->turn = 1.25f;
    placement->placement->direction_x = 0.6f;
    placement->placement->direction_y = 0.8f;
    placement->placement->last_value = 2.5f;
    ASSERT_TRUE(place_in_tile(placement, loaded_blocks, at.x, at.y, at.z, at.block));
    auto* pool = new MapContent;
    pool->kind = CONTENT_MATERIAL_POOL;
    pool->pool = std::make_unique<MaterialPool>();
    pool->pool->material = poolable_material();
    pool->pool->amount = 170;
    // Neither the temperature nor the heat remainder should survive storage. These values are
    // chosen to be noticed if they do: after the reload the remainder has to be 0 and the
    // temperature that of the tile.
    pool->pool->temperature = 9999;
    pool->pool->heat_remainder = 77;
    pool->pool->offset_x = 6.0f;
    pool->pool->offset_y = 14.5f;
    ASSERT_TRUE(place_in_tile(pool, loaded_blocks, at.x, at.y, at.z, at.block));
    // Both records are taken with the item and the pool already in place, so the chunk that comes
    // back is compared in the same condition.
    const std::string dump = dump_without_names(*chunk);
    const uint32_t positions = chunk_position_checksum(*chunk);

    const size_t blocks_before = loaded_blocks.size();
    // Looked up while the chunk still exists. The local cell stays when the chunk goes, and it
    // holds the stored things in between.
    LocalCell* cell = find_chunk_local_cell(*chunk);
    ASSERT_NE(cell, nullptr);
    unload_loaded_chunk(chunk);
    EXPECT_EQ(loaded_blocks.size(), blocks_before - CHUNK_BLOCK_COUNT);
    for (const auto& entry : creature_list) EXPECT_EQ(old_ids.count(entry->handle->creature->id), 0u);
    // Removing blocks from the list shifts the indices of those behind them, so the chunks that
    // remain are checked straight after the unload, before anything is loaded again.
    expect_block_indexes_consistent();
    ASSERT_EQ(cell->stored.size(), 2u);
    std::vector<int16_t> kinds;
    for (const auto& object : cell->stored) kinds.push_back(object->kind);
    // Sorted because the order in which the unload stores things is not part of what is tested.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int16_t>{STORED_ITEM, STORED_POOL}));
    for (const auto& object : cell->stored) {
        if (object->kind != STORED_POOL) continue;
        EXPECT_EQ(object->pool->amount, 170);
        EXPECT_EQ(object->pool->x, gx);
        EXPECT_EQ(object->pool->y, gy);
        EXPECT_EQ(object->pool->z, gz);
    }
    // A second pool of the same material in the same tile, as a universe file may hold.
    {
        // Placed straight into the cell's store, with the same material, state and tile as the
        // first pool, so that setting up the chunk has to merge them: 170 + 45 = 215.
        auto object = std::make_unique<StoredObject>();
        object->kind = STORED_POOL;
        object->pool = std::make_unique<StoredPool>();
        object->pool->material = poolable_material();
        object->pool->amount = 45;
        object->pool->x = gx;
        object->pool->y = gy;
        object->pool->z = gz;
        object->pool->offset_x = 1.0f;
        cell->stored.push_back(std::move(object));
    }

    // Read after the unload and before the reload, so any id above it belongs to a creature made
    // by the reload. The last check of the test uses it.
    const int32_t highest_before = highest_creature_id();
    // The centre has not moved; the update only has to notice that one chunk in range is missing
    // and load it.
    update_active_area(spot.x, spot.y, spot.z, 's');
    MapChunk* again = loaded_chunk_at(x0, y0, z0);
    ASSERT_NE(again, nullptr);
    expect_block_indexes_consistent();
    EXPECT_EQ(dump_without_names(*again), dump);
    EXPECT_EQ(chunk_position_checksum(*again), positions);
    // Whatever stayed in the store after being set out would exist twice, and would be set out
    // again at the next load.
    EXPECT_TRUE(cell->stored.empty());

    const std::vector<MapContent*>& things = contents_at(gx, gy, gz);
    // Three stored objects become two things, because the two pools merge into one.
    ASSERT_EQ(things.size(), 2u);
    const MapContent* item_back = nullptr;
    const MapContent* pool_back = nullptr;
    // The conditional picks which of the two pointers is assigned, so the test does not depend on
    // the order of the things in the tile.
    for (const MapContent* content : things) (content->kind == CONTENT_ITEM_PLACEMENT ? item_back : pool_back) = content;
    ASSERT_NE(item_back, nullptr);
    ASSERT_NE(pool_back, nullptr);
    EXPECT_EQ(item_back->placement->item, item);
    EXPECT_FLOAT_EQ(item_back->placement->offset_x, 3.5f);
    EXPECT_FLOAT_EQ(item_back->placement->offset_y, 12.25f);
    EXPECT_FLOAT_EQ(item_back->placement->height, 0.75f);
    EXPECT_FLOAT_EQ(item_back->placement->turn, 1.25f);
    EXPECT_FLOAT_EQ(item_back->placement->direction_x, 0.6f);
    EXPECT_FLOAT_EQ(item_back->placement->direction_y, 0.8f);
    EXPECT_FLOAT_EQ(item_back->placement->last_value, 2.5f);
    EXPECT_EQ(pool_back->pool->amount, 170 + 45);
    TilePosition tile;
    ASSERT_TRUE(find_block_at(tile, gx, gy, gz));
    // The stored pool kept no temperature: it takes its tile's, which the field gives above 0 K.
    EXPECT_EQ(pool_back->pool->temperature, sample_temperature(tile.x, tile.y, tile.z, tile.block));
    EXPECT_GT(pool_back->pool->temperature, 0);
    EXPECT_EQ(pool_back->pool->heat_remainder, 0);
    // Each thing must be listed exactly once: 0 would mean that it was not registered again, 2
    // that it was registered twice.
    EXPECT_EQ(std::count(ground_objects.begin(), ground_objects.end(), item_back), 1);
    EXPECT_EQ(std::count(ground_objects.begin(), ground_objects.end(), pool_back), 1);

    const std::set<int32_t> new_ids = creature_ids_in(*again);
    // Creatures are not brought back but made anew, so every id in the chunk is higher than those
    // seen before. With no creature in the chunk the loop checks nothing.
    for (int32_t id : new_ids) EXPECT_GT(id, highest_before);
}

TEST_F(StreamingWorldTest, TheStartSpotAndItsChunkArePinned) {
    // Where the search lands and what the chunk there holds follow from the seeds and the build's
    // stock files alone; a change to either moves these values.
    EXPECT_EQ(spot.x, 12673859);
    EXPECT_EQ(spot.y, 594259);
    EXPECT_EQ(spot.z, 11059);
    const MapChunk* chunk = loaded_chunk_at(spot.x, spot.y, spot.z);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(active_area.chunks.size(), 8u);
    // Hashed without block and list numbers, so that the pinned value depends on the chunk's
    // content and not on the order in which chunks were loaded.
    EXPECT_EQ(fnv1a(dump_without_names(*chunk)), 0x9dfc9b80u);
}

TEST_F(StreamingWorldTest, AnUnusedSpeciesIsReleasedAndComesBackWithEqualCastes) {
    std::set<int32_t> used;
    for (const auto& entry : creature_list) used.insert(entry->handle->creature->body->species);
    ASSERT_FALSE(used.empty());
    // Indexed by species number. An entry that stays empty marks a species that no creature used
    // at the start, and the last loop skips it.
    std::vector<std::vector<uint8_t>> castes(species_table.size());
    for (int32_t s : used) {
        ASSERT_NE(species_table[static_cast<size_t>(s)]->castes, nullptr);
        // The bytes are copied out, because the caste set itself is released further down.
        castes[static_cast<size_t>(s)] = gen_fixture::caste_set_bytes(*species_table[static_cast<size_t>(s)]->castes);
    }
    // The area map keeps no chunk, so no creature is left to use any species.
    update_active_area(spot.x, spot.y, spot.z, 'a');
    EXPECT_TRUE(creature_list.empty());
    EXPECT_TRUE(loaded_blocks.empty());
    for (int32_t s : used) {
        // Only generated species are expected to lose their castes; nothing is asked here of the
        // other types.
        if (species_table[static_cast<size_t>(s)]->type == SPECIES_GENERATED) {
            EXPECT_EQ(species_table[static_cast<size_t>(s)]->castes, nullptr) << s;
        }
    }

    // Each species is first made again directly, without any creature, so that a difference points
    // at the generation and not at the streaming.
    for (int32_t s : used) {
        ensure_species_generated(s);
        ASSERT_NE(species_table[static_cast<size_t>(s)]->castes, nullptr);
        EXPECT_EQ(gen_fixture::caste_set_bytes(*species_table[static_cast<size_t>(s)]->castes),
                  castes[static_cast<size_t>(s)])
            << s;
    }
    // Streamed in again, the creatures' species are made as before.
    update_active_area(spot.x, spot.y, spot.z, 's');
    expect_block_indexes_consistent();
    for (const auto& entry : creature_list) {
        const auto s = static_cast<size_t>(entry->handle->creature->body->species);
        // Streaming may bring in species that were unused at the start, or that have numbers
        // beyond the size the table had then; there are no bytes to compare them with.
        if (s < castes.size() && !castes[s].empty()) {
            EXPECT_EQ(gen_fixture::caste_set_bytes(*species_table[s]->castes), castes[s]) << s;
        }
    }
}

class EmptyingTheActiveArea : public StockWorldTest, public testing::WithParamInterface<bool> {};

TEST_P(EmptyingTheActiveArea, RemovesEveryCreatureAndThePlayerUnlessKept) {
    const bool keep_player = GetParam();
    // The player among the others, not at the end of the list.
    CreatureEntry* player = add_standing_creature(true);
    ASSERT_NE(player, nullptr);
    // Read before the unload, as the entry must not be touched after it when the player is removed
    // too.
    const int32_t id = player->handle->creature->id;
    ASSERT_NE(add_standing_creature(false), nullptr);
    unload_active_area(active_area, keep_player);
    EXPECT_TRUE(active_area.chunks.empty());
    EXPECT_TRUE(active_area.world_grids.empty());
    EXPECT_TRUE(active_area.region_keys.empty());
    EXPECT_TRUE(active_area.area_keys.empty());
    EXPECT_TRUE(active_area.local_grids.empty());
    EXPECT_TRUE(active_area.area_grids.empty());
    EXPECT_TRUE(active_area.region_grids.empty());
    EXPECT_TRUE(loaded_blocks.empty());
    EXPECT_TRUE(environment_points.empty());
    EXPECT_TRUE(ground_objects.empty());
    if (keep_player) {
        ASSERT_EQ(creature_list.size(), 1u);
        // The survivor moves to the front, so player_index has to follow it to 0; the old index
        // would point past the end of a list of one.
        EXPECT_EQ(player_index, 0);
        EXPECT_EQ(creature_list[0]->handle->creature->id, id);
        // The handle list must hold exactly the surviving creature's own handle, with none left
        // from the creatures that were removed.
        EXPECT_EQ(creature_handles, (std::vector<CreatureHandle*>{creature_list[0]->handle.get()}));
    } else {
        EXPECT_TRUE(creature_list.empty());
        EXPECT_TRUE(creature_handles.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(KeepPlayer, EmptyingTheActiveArea, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("PlayerKept") : std::string("PlayerRemoved");
                         });

TEST_F(StreamingWorldTest, WalkingAcrossCellBordersKeepsEveryBlockIndexStraight) {
    // The player stands in the start spot's chunk, after every creature loaded with it.
    const MapChunk* start = loaded_chunk_at(spot.x, spot.y, spot.z);
    ASSERT_NE(start, nullptr);
    CreatureEntry* player = add_standing_creature(true, start->first_block, start->first_block + CHUNK_BLOCK_COUNT);
    ASSERT_NE(player, nullptr);
    const int32_t id = player->handle->creature->id;
    // Away from the neighbour cell loaded with the start, to the far side of the cell on the
    // other side, and back: the start cell stays in the keep range, the neighbour goes (with
    // creatures listed before the player's entry), cells beyond come and later chunks are
    // renumbered.
    const int32_t cell = floor_div(spot.x, CHUNK_TILES_X);
    // With cells of 64 tiles, the pinned start x of 12673859 is tile 3 of cell 198029, so the west
    // half. The dropped cell is then 198028 and far_x is 198031 * 64 - 1 = 12673983, the last tile
    // of the next cell to the east.
    const bool west_half = floor_mod(spot.x, CHUNK_TILES_X) < CHUNK_TILES_X / 2;
    const int32_t dropped_cell = west_half ? cell - 1 : cell + 1;
    const int32_t far_x = west_half ? (cell + 2) * CHUNK_TILES_X - 1 : (cell - 1) * CHUNK_TILES_X;
    const int32_t direction = west_half ? 1 : -1;
    std::vector<int32_t> path;
    // The first loop ends on far_x and the second starts one tile before it, so the turning point
    // is visited once. From the pinned start that is 124 steps out and 124 back.
    for (int32_t x = spot.x + direction; x != far_x + direction; x += direction) path.push_back(x);
    for (int32_t x = far_x - direction; x != spot.x - direction; x -= direction) path.push_back(x);
    // Creatures listed before the player in the cell that will be dropped. If there are none,
    // player_index need not move, and the last check of the test is left out.
    int32_t dropped_before_player = 0;
    for (int32_t i = 0; i < player_index; ++i)
        if (floor_div(creature_list[static_cast<size_t>(i)]->world_tile_x, CHUNK_TILES_X) == dropped_cell)
            ++dropped_before_player;
    bool removed_before_player = false;
    for (size_t step = 0; step < path.size(); ++step) {
        const int32_t before = player_index;
        update_active_area(path[step], spot.y, spot.z, 's');
        // The index can fall only when entries listed before the player's are removed, which is
        // the case that could leave it pointing at the wrong creature.
        removed_before_player = removed_before_player || player_index < before;
        if (path[step] == far_x) {
            EXPECT_EQ(loaded_chunk_at(dropped_cell * CHUNK_TILES_X, spot.y, spot.z), nullptr);
            EXPECT_NE(loaded_chunk_at(spot.x, spot.y, spot.z), nullptr);
        }
        // The update runs for every tile, but the full check only on every eighth step and the
        // last one, which keeps the walk affordable while still testing the end state.
        if (step % 8 != 0 && step + 1 != path.size()) continue;
        SCOPED_TRACE(path[step]);
        expect_block_indexes_consistent();
        const CreatureEntry* found = find_player_entry();
        ASSERT_NE(found, nullptr);
        // Finding a player entry is not enough: the id shows that the index still leads to the
        // same creature after the renumbering.
        ASSERT_EQ(found->handle->creature->id, id);
    }
    EXPECT_NE(loaded_chunk_at(spot.x, spot.y, spot.z), nullptr);
    // An upper limit at the end of the walk, so chunks that were passed on the way and never
    // released would show.
    EXPECT_LE(active_area.chunks.size(), 27u);
    if (dropped_before_player > 0) {
        EXPECT_TRUE(removed_before_player);
    }
}

TEST_F(StreamingWorldTest, TeardownDeletesEveryTextureAndListOnceAndLeavesNothing) {
    ASSERT_NE(add_standing_creature(true), nullptr);
    // Moving first makes the teardown face an area that has already been streamed once, and not
    // just the freshly loaded one.
    update_active_area(spot.x + 200, spot.y - 130, spot.z, 's');
    // Called from the test itself, because the lists and the recording sinks have to be inspected
    // after it has run.
    tear_down_stock_world();
    EXPECT_TRUE(creature_list.empty());
    EXPECT_TRUE(creature_handles.empty());
    EXPECT_TRUE(loaded_blocks.empty());
    EXPECT_TRUE(ground_objects.empty());
    EXPECT_TRUE(environment_points.empty());
    EXPECT_TRUE(loose_objects.empty());
    EXPECT_TRUE(universe_state.world_list.empty());
    EXPECT_TRUE(active_area.chunks.empty());

    const RecordingGroundTextures& textures = sinks_->textures;
    ASSERT_FALSE(textures.uploads.empty());
    std::vector<uint32_t> made;
    // The names are kept in upload order and not sorted. They ascend as they are given out, so
    // they can be compared with the sorted releases; a name missing, repeated or never made breaks
    // the equality.
    for (const auto& upload : textures.uploads) made.push_back(upload.name);
    std::vector<uint32_t> released = textures.released;
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, made);  // every texture once, 0 never (the fake names from 1)

    const RecordingChunkLists& lists = sinks_->lists;
    ASSERT_FALSE(lists.lists.empty());
    std::vector<uint32_t> compiled;
    for (const auto& list : lists.lists) compiled.push_back(list.name);
    std::vector<uint32_t> deleted = lists.released;
    std::sort(deleted.begin(), deleted.end());
    // The same balance as for the textures: each compiled list is deleted once, whether while
    // streaming or in the teardown.
    EXPECT_EQ(deleted, compiled);
}

}  // namespace
