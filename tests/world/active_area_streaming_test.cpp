// Streaming the active area on a small generated world (no populations, so chunks hold only
// their tiles): which cells a centre needs and keeps, what moving the centre loads and unloads,
// the detail levels, a temporary context, the world's edge, and the renumbering when a chunk
// that is not the last goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "items/item_instance.h"
#include "sim/creature.h"
#include "universe_fixture.h"
#include "world/active_area_streaming.h"
#include "world/chunk_display_lists.h"
#include "world/chunk_dump.h"
#include "world/chunk_population.h"
#include "world/ground_objects.h"
#include "world/ground_textures.h"
#include "world/loaded_creatures.h"
#include "world/loose_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"
#include "world/terrain.h"
#include "world/world_sites.h"

namespace {

TEST(StreamingCells, CellSizesFollowTheWorldsExtents) {
    World world;
    CellSizes s = cell_sizes(world);
    EXPECT_EQ(s.local_x, 64);
    EXPECT_EQ(s.local_y, 64);
    EXPECT_EQ(s.local_z, 16);
    EXPECT_EQ(s.area_x, 4096);
    EXPECT_EQ(s.area_z, 1024);
    EXPECT_EQ(s.region_x, 262144);
    EXPECT_EQ(s.region_z, 65536);
    world.blocks_per_local = {2, 3, 5};
    world.locals_per_area = {7, 11, 13};
    world.areas_per_region = {17, 19, 23};
    s = cell_sizes(world);
    EXPECT_EQ(s.local_y, 24);
    EXPECT_EQ(s.local_z, 20);
    EXPECT_EQ(s.area_x, 16 * 7);
    EXPECT_EQ(s.region_y, 24 * 11 * 19);
    EXPECT_EQ(s.region_z, 20 * 13 * 23);
}

// The cell of the centre, the neighbour toward the nearer half (the one after it from the
// midpoint on) and the keep range around the centre's cell.
TEST(StreamingCells, NeededAndKeptCells) {
    struct Case {
        int32_t p, s, index, neighbour;
    } cases[] = {
        {0, 64, 0, -1},       {31, 64, 0, -1},   {32, 64, 0, 1},  // the midpoint needs the cell after it
        {63, 64, 0, 1},       {64, 64, 1, 0},    {784, 16, 49, 48},
        {10000, 1024, 9, 10}, {10000, 65536, 0, -1},
        {-1, 64, -1, 0},      {-33, 64, -1, -2}, {-32, 64, -1, 0},  // below zero cells count down
    };
    for (const Case& c : cases) {
        const AxisCells a = needed_cells(c.p, c.s);
        EXPECT_EQ(a.index, c.index) << c.p << " / " << c.s;
        EXPECT_EQ(a.neighbour, c.neighbour) << c.p << " / " << c.s;
        EXPECT_EQ(a.keep_low, c.index - 1);
        EXPECT_EQ(a.keep_high, c.index + 1);
    }
}

// A centre in region (30, 40): area x 24 (with 23 before it), local x 26 at its midpoint (27
// after it); z 10000 gives regions -1 and 0, areas 9 and 10, local cells 48 and 49.
constexpr int32_t CX = 30 * 262144 + 24 * 4096 + 26 * 64 + 32;
constexpr int32_t CY = 40 * 262144 + 7 * 4096 + 5 * 64 + 10;
constexpr int32_t CZ = 10000;

class Streaming : public UniverseTest {
protected:
    void SetUp() override {
        UniverseTest::SetUp();
        set_ground_texture_sink(&textures_);
        set_chunk_list_sink(&lists_);
        World& world = make_world(20061);
        // No population entries: the chunks get their tiles and nothing else.
        world.population.clear();
        universe_state.population_list.clear();
        active_area.world_grids.push_back(std::make_unique<WorldGrid>());
        generate_world_grid(*active_area.world_grids[0], 0);
    }
    void TearDown() override {
        unload_active_area(active_area, false);
        EXPECT_TRUE(loaded_blocks.empty());
        creature_list.clear();
        creature_handles.clear();
        environment_points.clear();
        loose_objects.clear();
        player_index = 0;
        set_chunk_list_sink(nullptr);
        set_ground_texture_sink(nullptr);
        UniverseTest::TearDown();
    }

    World& world() { return *universe_state.world_list[0]; }

    struct Snapshot {
        std::vector<MapChunk*> chunks;
        size_t blocks, region_keys, area_keys, region_grids, area_grids, local_grids;
        bool operator==(const Snapshot& o) const {
            return chunks == o.chunks && blocks == o.blocks && region_keys == o.region_keys &&
                   area_keys == o.area_keys && region_grids == o.region_grids && area_grids == o.area_grids &&
                   local_grids == o.local_grids;
        }
    };
    static Snapshot snapshot(const ActiveArea& area = active_area) {
        return {area.chunks,           loaded_blocks.size(),    area.region_keys.size(), area.area_keys.size(),
                area.region_grids.size(), area.area_grids.size(), area.local_grids.size()};
    }
    // The local cell coordinates of every loaded chunk, in global local cells.
    std::set<std::tuple<int, int, int>> chunk_cells() {
        std::set<std::tuple<int, int, int>> out;
        for (MapChunk* chunk : active_area.chunks) out.insert({chunk->x0 / 64, chunk->y0 / 64, chunk->z0 / 16});
        return out;
    }

    RecordingGroundTextures textures_;
    RecordingChunkLists lists_;
};

TEST_F(Streaming, FirstUpdateLoadsEightCellsPerLevelAndTheirColumns) {
    update_active_area(CX, CY, CZ, 's');
    const Snapshot s = snapshot();
    EXPECT_EQ(s.chunks.size(), 8u);
    EXPECT_EQ(s.blocks, 8u * 256u);
    EXPECT_EQ(s.region_keys, 8u);  // regions 29/30 x 39/40 x -1/0
    EXPECT_EQ(s.area_keys, 8u);
    // Grids and infos serve whole columns: z does not make more.
    EXPECT_EQ(s.region_grids, 4u);
    EXPECT_EQ(s.area_grids, 4u);
    EXPECT_EQ(s.local_grids, 4u);
    EXPECT_EQ(world().region_infos.size(), 4u);
    EXPECT_EQ(world().region_cells.size(), 8u);
    EXPECT_EQ(world().in_use, 1);
    const int x = CX / 64, y = CY / 64;
    std::set<std::tuple<int, int, int>> wanted;
    for (int dx : {0, 1})
        for (int dy : {-1, 0})
            for (int z : {624, 625})  // global local cells 9 * 64 + 48 and + 49
                wanted.insert({x + dx, y + dy, z});
    EXPECT_EQ(chunk_cells(), wanted);
    for (MapChunk* chunk : active_area.chunks) {
        EXPECT_EQ(chunk->y1, chunk->y0 + 63);
        EXPECT_EQ(chunk->corner_points[0][0], chunk->x0 * 20.0);
        EXPECT_EQ(chunk->corner_points[7][0], (chunk->x0 + 63) * 20.0);
        EXPECT_EQ(chunk->corner_points[7][1], chunk->y0 * 20.0);
        EXPECT_EQ(chunk->corner_points[7][2], (chunk->z0 + 15) * 20.0);
        EXPECT_EQ(chunk->corner_points[1][2], (chunk->z0 + 15) * 20.0);
        EXPECT_EQ(chunk->corner_points[2][1], chunk->y0 * 20.0);
    }
}

// Small moves load what the other half needs and keep everything: a tile inside the cell does
// nothing, crossing the midpoint adds the cells beyond, stepping back and forth over a border
// neither unloads nor reloads a chunk.
TEST_F(Streaming, MovingTheCentreKeepsWhatItLoaded) {
    update_active_area(CX, CY, CZ, 's');
    const Snapshot first = snapshot();
    const int32_t saved = random_state;
    update_active_area(CX + 1, CY, CZ, 's');
    EXPECT_TRUE(snapshot() == first);
    EXPECT_EQ(random_state, saved);

    // Local y 5 at offset 10: the cell before is needed; crossing y's midpoint needs the one after.
    update_active_area(CX, CY + 22, CZ, 's');
    Snapshot crossed = snapshot();
    EXPECT_EQ(crossed.chunks.size(), 12u);
    for (MapChunk* chunk : first.chunks)
        EXPECT_NE(std::find(crossed.chunks.begin(), crossed.chunks.end(), chunk), crossed.chunks.end());

    // Back and forth over the border between local x 26 and 27, and over y's midpoint.
    std::set<MapChunk*> seen(crossed.chunks.begin(), crossed.chunks.end());
    for (int step = 0; step < 6; ++step) {
        const size_t before = active_area.chunks.size();
        update_active_area(CX + (step % 2 == 0 ? 33 : 31), CY + (step % 3 == 0 ? 21 : 23), CZ, 's');
        EXPECT_GE(active_area.chunks.size(), before);
        for (MapChunk* chunk : seen)
            EXPECT_NE(std::find(active_area.chunks.begin(), active_area.chunks.end(), chunk), active_area.chunks.end());
        seen.insert(active_area.chunks.begin(), active_area.chunks.end());
    }
    EXPECT_EQ(seen.size(), active_area.chunks.size());
    EXPECT_LE(active_area.chunks.size(), 27u);

    // Two cells on in x the first chunks lie beyond the keep range and go, blocks renumbered.
    update_active_area(CX + 3 * 64, CY + 22, CZ, 's');
    for (MapChunk* chunk : active_area.chunks) EXPECT_GE(chunk->x0 / 64, CX / 64 + 2);
    EXPECT_EQ(loaded_blocks.size(), active_area.chunks.size() * 256u);
    std::set<int32_t> firsts;
    for (MapChunk* chunk : active_area.chunks) {
        firsts.insert(chunk->first_block);
        EXPECT_EQ(chunk->first_block % 256, 0);
        EXPECT_EQ(loaded_blocks[static_cast<size_t>(chunk->first_block)]->origin_x, chunk->x0);
        EXPECT_EQ(loaded_blocks[static_cast<size_t>(chunk->first_block)]->local_cell_index, chunk->local_cell_index);
    }
    EXPECT_EQ(firsts.size(), active_area.chunks.size());
}

TEST_F(Streaming, DetailChoosesTheLevelsKept) {
    update_active_area(CX, CY, CZ, 's');
    const Snapshot play = snapshot();
    update_active_area(CX, CY, CZ, 'a');
    Snapshot area_map = snapshot();
    EXPECT_TRUE(area_map.chunks.empty());
    EXPECT_EQ(area_map.blocks, 0u);
    EXPECT_EQ(area_map.local_grids, 0u);
    EXPECT_EQ(area_map.area_keys, play.area_keys);
    EXPECT_EQ(area_map.area_grids, play.area_grids);
    EXPECT_EQ(area_map.region_keys, play.region_keys);
    // Only newly made area grids ask for the map mesh.
    for (auto& grid : active_area.area_grids) EXPECT_TRUE(grid->map_vertices.empty());
    update_active_area(CX + 3 * 4096, CY, CZ, 'a');
    for (auto& grid : active_area.area_grids) EXPECT_FALSE(grid->map_vertices.empty());

    update_active_area(CX, CY, CZ, 'r');
    const Snapshot region_map = snapshot();
    EXPECT_EQ(region_map.area_keys, 0u);
    EXPECT_EQ(region_map.area_grids, 0u);
    EXPECT_EQ(region_map.region_keys, 8u);
    EXPECT_EQ(region_map.region_grids, 4u);
}

// A temporary context loads chunks into the shared block list and leaves active_area alone; a
// chunk set up again from its cell's seed has the same tiles.
TEST_F(Streaming, TemporaryContextSharesTheBlocks) {
    ActiveArea temporary;
    temporary.world_grids.push_back(std::make_unique<WorldGrid>());
    *temporary.world_grids[0] = WorldGrid{};
    generate_world_grid(*temporary.world_grids[0], 0);
    rebuild_active_area(temporary, CX, CY, CZ, 's');
    EXPECT_EQ(temporary.chunks.size(), 8u);
    EXPECT_EQ(loaded_blocks.size(), 8u * 256u);
    EXPECT_TRUE(active_area.chunks.empty());
    EXPECT_TRUE(active_area.local_grids.empty());
    EXPECT_TRUE(active_area.region_keys.empty());
    EXPECT_EQ(active_area.world_grids.size(), 1u);

    MapChunk& last = *temporary.chunks.back();
    const std::string dump = dump_chunk(last, loaded_blocks);
    const int32_t seed_before = random_state;
    rebuild_active_area(temporary, CX, CY, CZ, 's');
    EXPECT_EQ(random_state, seed_before);  // infos exist: nothing new is drawn
    EXPECT_EQ(temporary.world_grids.size(), 1u);
    EXPECT_EQ(dump_chunk(*temporary.chunks.back(), loaded_blocks), dump);

    unload_active_area(temporary, true);
    EXPECT_TRUE(loaded_blocks.empty());
    EXPECT_TRUE(temporary.world_grids.empty());
    EXPECT_TRUE(temporary.local_grids.empty());
    EXPECT_TRUE(temporary.chunks.empty());
}

// Near a bounded edge the cells beyond it are skipped silently.
TEST_F(Streaming, FewerCellsAtTheWorldsEdge) {
    struct Case {
        int32_t x, y;
        size_t chunks, region_keys;
    } cases[] = {
        {10, CY, 4, 4},                        // local x 0, its neighbour beyond x 0
        {CX, 65 * 262144 - 3, 4, 4},           // the last local cell of the last region in y
        {5, 65 * 262144 - 3, 2, 2},            // the corner
        {CX, 64 * 262144 + 200000, 8, 4},      // the last region's upper half: areas and chunks inside
    };
    for (const Case& c : cases) {
        update_active_area(c.x, c.y, CZ, 's');
        EXPECT_EQ(active_area.chunks.size(), c.chunks) << c.x << ", " << c.y;
        EXPECT_EQ(active_area.region_keys.size(), c.region_keys) << c.x << ", " << c.y;
        for (auto& cell : world().region_cells) {
            EXPECT_GE(cell->x, 0);
            EXPECT_LT(cell->x, 65);
            EXPECT_GE(cell->y, 0);
            EXPECT_LT(cell->y, 65);
        }
        update_active_area(c.x, c.y, CZ, 'r');
    }
}

// A creature entry with a bodied creature of `species`, standing in `block`.
CreatureEntry& add_entry(int32_t block, int32_t species = 0) {
    auto entry = std::make_unique<CreatureEntry>();
    entry->handle = std::make_unique<CreatureHandle>();
    entry->handle->creature = std::make_unique<Creature>();
    entry->handle->creature->body = std::make_unique<CreatureBody>();
    entry->handle->creature->body->species = species;
    entry->block_index = block;
    creature_handles.push_back(entry->handle.get());
    creature_list.push_back(std::move(entry));
    return *creature_list.back();
}

// Unloading a chunk whose blocks are not the last: everything naming a later block moves down
// by 256, what stood in it goes (the kept player stays), its things are stored in its cell.
TEST_F(Streaming, UnloadingAnEarlierChunkRenumbersEverything) {
    update_active_area(CX, CY, CZ, 's');
    ASSERT_EQ(active_area.chunks.size(), 8u);
    MapChunk* gone = active_area.chunks[2];
    const int32_t low = gone->first_block;
    ASSERT_EQ(low, 512);
    const int32_t later = 5 * 256 + 77;  // a block of a later chunk

    SiteMemberRef member;
    member.placed = 1;
    add_entry(low + 3).site_member = &member;  // 0: in the chunk, from a site member
    add_entry(later - 256 * 4);                // 1: an earlier chunk, left alone
    add_entry(low + 200);                      // 2: the player, kept
    add_entry(later);                          // 3: a later chunk
    player_index = 2;
    CreatureEntry* player = creature_list[2].get();
    CreatureEntry* sentinel = creature_list[3].get();
    loaded_blocks[static_cast<size_t>(later)]->creature_markers.push_back({3, 1, 2, 3});

    for (int32_t block : {low + 9, later, 100}) {
        environment_points.push_back(std::make_unique<EnvironmentPoint>());
        environment_points.back()->block = block;
    }
    for (int32_t block : {later + 1, low + 5}) {  // the second, without an item, is only removed
        loose_objects.push_back(std::make_unique<LooseObject>());
        loose_objects.back()->block = block;
    }

    // A later block linked into the chunk and past it; a placement and a pool in the chunk.
    MapBlock& linked = *loaded_blocks[static_cast<size_t>(later)];
    linked.neighbours = {static_cast<int16_t>(low), static_cast<int16_t>(later + 1), 7, -1,
                         static_cast<int16_t>(low + 255), static_cast<int16_t>(later - 8)};
    ItemInstance item;
    auto* placement = new MapContent;
    placement->kind = CONTENT_ITEM_PLACEMENT;
    placement->placement = std::make_unique<GroundItemPlacement>();
    placement->placement->item = &item;
    placement->placement->offset_x = 3.5f;
    placement->placement->offset_y = 4.5f;
    placement->placement->height = 1.25f;
    placement->placement->turn = 0.75f;
    placement->placement->last_value = 9.0f;
    MapBlock& block = *loaded_blocks[static_cast<size_t>(low + 70)];
    ASSERT_TRUE(place_in_tile(placement, loaded_blocks, 1, 2, 3, low + 70));
    auto* pool = new MapContent;
    pool->kind = CONTENT_MATERIAL_POOL;
    pool->pool = std::make_unique<MaterialPool>();
    pool->pool->material.index = 6;
    pool->pool->amount = 321;
    pool->pool->offset_x = 11.0f;
    ASSERT_TRUE(place_in_tile(pool, loaded_blocks, 1, 2, 3, low + 70));
    const int32_t gx = block.origin_x + 1, gy = block.origin_y + 2, gz = block.origin_z + 3;
    std::vector<int32_t> firsts;
    for (MapChunk* chunk : active_area.chunks) firsts.push_back(chunk->first_block);

    unload_chunk(active_area, *gone, true);
    delete gone;
    active_area.chunks.erase(active_area.chunks.begin() + 2);

    EXPECT_EQ(loaded_blocks.size(), 7u * 256u);
    for (size_t i = 0; i < active_area.chunks.size(); ++i) {
        const int32_t before = firsts[i < 2 ? i : i + 1];
        EXPECT_EQ(active_area.chunks[i]->first_block, before > low ? before - 256 : before);
    }
    ASSERT_EQ(creature_list.size(), 3u);
    EXPECT_EQ(member.placed, 0);
    EXPECT_EQ(creature_list[1].get(), player);
    EXPECT_EQ(player_index, 1);
    EXPECT_EQ(player->block_index, low + 200);  // names no block until the player is put somewhere
    EXPECT_EQ(creature_list[2].get(), sentinel);
    EXPECT_EQ(sentinel->block_index, later - 256);
    EXPECT_EQ(creature_list[0]->block_index, later - 256 * 4);
    EXPECT_EQ(creature_handles.size(), 3u);
    MapBlock& moved = *loaded_blocks[static_cast<size_t>(later - 256)];
    EXPECT_EQ(&moved, &linked);
    ASSERT_EQ(moved.creature_markers.size(), 1u);
    EXPECT_EQ(moved.creature_markers[0].creature_index, 2);
    EXPECT_EQ(moved.neighbours, (std::array<int16_t, 6>{-1, static_cast<int16_t>(later + 1 - 256), 7, -1, -1,
                                                        static_cast<int16_t>(later - 8 - 256)}));
    ASSERT_EQ(environment_points.size(), 2u);
    EXPECT_EQ(environment_points[0]->block, later - 256);
    EXPECT_EQ(environment_points[1]->block, 100);
    ASSERT_EQ(loose_objects.size(), 1u);
    EXPECT_EQ(loose_objects[0]->block, later + 1 - 256);

    // The things went into the cell, last first, and left the map; the item itself stays.
    LocalCell* cell = nullptr;
    for (auto& region : world().region_cells)
        for (auto& area : region->area_cells)
            for (auto& local : area->local_cells)
                if (!local->stored.empty()) cell = local.get();
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->stored.size(), 2u);
    EXPECT_TRUE(ground_objects.empty());
    const StoredObject& first = *cell->stored[0];
    ASSERT_EQ(first.kind, STORED_POOL);
    EXPECT_EQ(first.pool->material.index, 6);
    EXPECT_EQ(first.pool->amount, 321);
    EXPECT_EQ(first.pool->offset_x, 11.0f);
    EXPECT_EQ(std::make_tuple(first.pool->x, first.pool->y, first.pool->z), std::make_tuple(gx, gy, gz));
    const StoredObject& second = *cell->stored[1];
    ASSERT_EQ(second.kind, STORED_ITEM);
    EXPECT_EQ(second.item->item, &item);
    EXPECT_EQ(std::make_tuple(second.item->x, second.item->y, second.item->z), std::make_tuple(gx, gy, gz));
    EXPECT_EQ(second.item->offset_x, 3.5f);
    EXPECT_EQ(second.item->offset_y, 4.5f);
    EXPECT_EQ(second.item->height, 1.25f);
    EXPECT_EQ(second.item->turn, 0.75f);
    EXPECT_EQ(second.item->last_value, 9.0f);
    EXPECT_TRUE(item.back_refs.empty());
    for (auto& stored : cell->stored) destroy_stored_object(*stored);
    cell->stored.clear();
}

// Giving a life up takes the player with the other creatures. A dead site member stays placed:
// it does not come back.
TEST_F(Streaming, UnloadingWithoutKeepingThePlayerRemovesIt) {
    update_active_area(CX, CY, CZ, 's');
    SiteMemberRef member;
    member.placed = 1;
    CreatureEntry& dead = add_entry(20);
    dead.site_member = &member;
    dead.handle->creature->body->alive = 0;
    add_entry(10);
    add_entry(300);
    player_index = 2;
    unload_active_area(active_area, true);
    ASSERT_EQ(creature_list.size(), 1u);
    EXPECT_EQ(player_index, 0);
    EXPECT_EQ(member.placed, 1);
    active_area.world_grids.push_back(std::make_unique<WorldGrid>());
    generate_world_grid(*active_area.world_grids[0], 0);
    update_active_area(CX, CY, CZ, 's');
    creature_list[0]->block_index = 5;
    unload_active_area(active_area, false);
    EXPECT_TRUE(creature_list.empty());
    EXPECT_TRUE(creature_handles.empty());
    EXPECT_EQ(player_index, -1);
}

// Removing an entry keeps markers and the player's index naming the same creatures.
TEST_F(Streaming, RemovingAnEntryMovesLaterIndexesDown) {
    struct Case {
        int32_t removed, player_before, player_after;
    } cases[] = {{0, 2, 1}, {3, 2, 2}, {2, 2, -1}, {7, 2, 2}, {-1, 2, 2}};
    for (const Case& c : cases) {
        auto block = std::make_unique<MapBlock>();
        loaded_blocks.push_back(block.get());
        for (int i = 0; i < 4; ++i) {
            add_entry(0);
            block->creature_markers.push_back({static_cast<int16_t>(i), static_cast<int16_t>(10 + i), 0, 0});
        }
        CreatureHandle* removed = c.removed >= 0 && c.removed < 4 ? creature_list[static_cast<size_t>(c.removed)]->handle.get() : nullptr;
        player_index = c.player_before;
        remove_creature_entry(c.removed, 1);
        const bool took = removed != nullptr;
        EXPECT_EQ(creature_list.size(), took ? 3u : 4u);
        EXPECT_EQ(creature_handles.size(), creature_list.size());
        if (took) {
            EXPECT_EQ(std::find(creature_handles.begin(), creature_handles.end(), removed), creature_handles.end());
        }
        EXPECT_EQ(player_index, c.player_after) << c.removed;
        ASSERT_EQ(block->creature_markers.size(), creature_list.size());
        for (const CreatureMarker& marker : block->creature_markers) {
            // Each marker still names the creature it was made for (tile x tells which).
            const int original = marker.tile_x - 10;
            EXPECT_NE(original, c.removed);
            EXPECT_EQ(marker.creature_index, original > c.removed && took ? original - 1 : original);
        }
        loaded_blocks.clear();
        creature_list.clear();
        creature_handles.clear();
    }
}

// Only generated species that no creature's body or mind uses lose their castes; creatures
// whose handle is flagged do not count.
TEST_F(Streaming, UnusedGeneratedSpeciesAreReleased) {
    struct Case {
        uint8_t type;
        bool kept;
    } cases[] = {{SPECIES_GENERATED, true},  {SPECIES_GENERATED, true}, {SPECIES_GENERATED, false},
                 {SPECIES_FULLY_SPECIFIED, true}, {SPECIES_GENERATED, false}};
    for (const Case& c : cases) {
        auto species = std::make_unique<Species>();
        species->type = c.type;
        species->castes = std::make_unique<CasteSet>();
        species_table.push_back(std::move(species));
    }
    add_entry(0, 0);                      // body of species 0
    CreatureEntry& mind = add_entry(0, 4);  // body 4 but flagged; a mind of species 1
    mind.handle->flag = 1;
    add_entry(0, 3).handle->creature->minds.push_back(std::make_unique<CreatureMind>());
    creature_list.back()->handle->creature->minds[0]->species = 1;
    auto flagged = std::make_unique<CreatureMind>();
    flagged->species = 2;
    mind.handle->creature->minds.push_back(std::move(flagged));
    release_unused_species();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(species_table[i]->castes != nullptr, cases[i].kept) << i;
}

}  // namespace
