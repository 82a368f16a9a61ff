// Test helper: a world with one region, one area and two local cells side by side (x 5 and 6),
// site structures added by hand, and chunks built from a heightmap with build_chunk_tiles into
// a block list the fixture frees.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/random.h"
#include "world/chunk_build.h"
#include "world/universe_state.h"

// Builds a small universe in the global state for each test, lets the test add sites, then runs
// the tile phase and reads the result back by chunk tile coordinates. Sites go in before build,
// which carves what the local cell references at that moment. Each build replaces grid and state
// but appends to blocks and chunks, so value, mask and group describe the latest chunk only, while
// tile and shape work for any chunk built in the test.
class ChunkTilesTest : public ::testing::Test {
protected:
    static constexpr int32_t Z0 = 10000;
    static constexpr int FIELD_LAYERS = 3;

    void SetUp() override {
        // Saved before the first reset and restored after the last one, so a test leaves
        // random_state as it found it.
        saved_state_ = random_state;
        init_universe_state();
        auto world = std::make_unique<World>();
        for (int i = 0; i < FIELD_LAYERS; ++i) world->field_layers.push_back(std::make_unique<FieldLayer>());
        universe_state.world_list.push_back(std::move(world));
        World& w = *universe_state.world_list[0];
        add_region_info(w, 2, 3);
        add_area_info(w, 0, 7, 9);
        add_local_info(w, 0, 0, 5, 11);
        add_local_info(w, 0, 0, 6, 11);
        // The last argument is the cell's z on its level: 1, 4 and 2 put the lowest blocks at
        // global z ((1 * 64 + 4) * 64 + 2) * 4 = 17416.
        add_region_cell(0, 2, 3, 1);
        add_area_cell(0, 0, 7, 9, 4);
        add_local_cell(0, 0, 0, 5, 11, 2);
        add_local_cell(0, 0, 0, 6, 11, 2);
    }
    void TearDown() override {
        for (MapBlock* b : blocks) delete b;
        blocks.clear();
        init_universe_state();
        random_state = saved_state_;
    }

    // Rows run along y, so column (10, 20) is entry 20 * 64 + 10. Heights are absolute: Z0 + 6
    // puts the surface in chunk layer 6.
    static std::vector<int32_t> flat(int32_t h) { return std::vector<int32_t>(64 * 64, h); }

    // A site structure of `kind` at chunk tile (x, y) with `doors`, referenced by local cell `cell`.
    int32_t add_site(int cell, int kind, int x, int y, uint8_t doors = 0, int z = -1) {
        auto s = std::make_unique<SiteStructure>();
        s->kind = static_cast<uint8_t>(kind);
        // Door bits by wall: 0x01 low y, 0x04 high x, 0x10 high y, 0x40 low x.
        s->facing = doors;
        s->tile_x = static_cast<int16_t>(x);
        s->tile_y = static_cast<int16_t>(y);
        s->tile_z = static_cast<int16_t>(z);
        SiteEntry entry;
        entry.kind = SITE_STRUCTURE;
        entry.structure = std::move(s);
        universe_state.site_list.push_back(std::move(entry));
        const auto index = static_cast<int32_t>(universe_state.site_list.size() - 1);
        add_reference(cell, index);
        return index;
    }
    // The index is not checked, so tests can pass -1 or 999 and expect the build to skip it.
    void add_reference(int cell, int32_t site_index, uint8_t present = 1) {
        auto ref = std::make_unique<SiteReference>();
        ref->site_index = site_index;
        ref->present = present;
        local_info(cell).sites.push_back(std::move(ref));
    }
    LocalInfo& local_info(int cell) {
        return *universe_state.world_list[0]->region_infos[0]->area_infos[0]->local_infos[static_cast<size_t>(cell)];
    }

    // Builds local cell `cell` (0 or 1) over `heights` into `blocks`.
    MapChunk& build(int cell, const std::vector<int32_t>& heights) {
        auto chunk = std::make_unique<MapChunk>();
        chunk->local_cell_index = static_cast<int16_t>(cell);
        chunk->local_info_index = static_cast<int16_t>(cell);
        chunk->local_x = 5 + cell;
        chunk->local_y = 11;
        chunk->local_z = 2;
        chunk->x0 = 64 * chunk->local_x;
        chunk->y0 = 64 * 11;
        chunk->y1 = chunk->y0 + 63;
        chunk->z0 = Z0;
        // Taken before the build appends its 256 blocks: a second chunk starts at 256.
        chunk->first_block = static_cast<int32_t>(blocks.size());
        grid.heights = heights;
        state = ChunkBuildState{};
        build_chunk_tiles(*chunk, blocks, grid, state);
        // The chunk lives on the heap, so the returned reference survives later growth of the
        // vector.
        chunks.push_back(std::move(chunk));
        return *chunks.back();
    }

    MapBlock& block_of(const MapChunk& c, int cx, int cy, int cz) {
        return *blocks[static_cast<size_t>(chunk_block_index(c, cx / 8, cy / 8, cz / 4))];
    }
    const MapTile& tile(const MapChunk& c, int cx, int cy, int cz) {
        // Tile (20, 30, 5) is tile (4, 6, 1) of block (2, 3, 1).
        return block_of(c, cx, cy, cz).tiles[block_tile_index(cx % 8, cy % 8, cz % 4)];
    }
    int shape(const MapChunk& c, int cx, int cy, int cz) {
        const MapTile& t = tile(c, cx, cy, cz);
        return block_of(c, cx, cy, cz).shared_kinds[static_cast<size_t>(t.kind_index)]->shape;
    }
    int value(int cx, int cy, int cz) const { return state.build_values[chunk_tile_index(cx, cy, cz)]; }
    int mask(int cx, int cy, int cz) const { return state.face_masks[chunk_tile_index(cx, cy, cz)]; }
    int group(int cx, int cy, int cz) const { return state.group_ids[chunk_tile_index(cx, cy, cz)]; }

    // Owned here and deleted in TearDown. Neighbour links are indices into this list, so entries
    // must keep their positions.
    std::vector<MapBlock*> blocks;
    std::vector<std::unique_ptr<MapChunk>> chunks;
    LocalGrid grid;
    ChunkBuildState state;

private:
    int32_t saved_state_ = 0;
};
