// A loaded map built by hand for the query and contents tests: whole chunks of open tiles at
// given chunk coordinates, linked by their global block positions, listed in loaded_blocks and
// active_area.chunks. Tiles are set by global tile coordinates.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "world/active_area.h"
#include "world/ground_objects.h"
#include "world/map_chunk.h"

class LoadedArea : public ::testing::Test {
protected:
    // The global lists hold plain pointers to chunks and blocks this fixture owns. They are
    // emptied here, before the members are destroyed, so the next test finds no dangling entries.
    void TearDown() override {
        loaded_blocks.clear();
        active_area.chunks.clear();
        ground_objects.clear();
    }

    // C++ division rounds towards zero, which would put tiles -1 and 1 in the same block. This
    // rounds down: floor_div(-1, 8) is -1 and floor_mod(-1, 8) is 7. The divisor must be positive.
    static int32_t floor_div(int32_t v, int32_t by) { return v / by - ((v % by != 0 && v < 0) ? 1 : 0); }
    static int32_t floor_mod(int32_t v, int32_t by) { return v - floor_div(v, by) * by; }

    // A chunk at global chunk coordinates (cx, cy, cz), all its tiles open (build value 1).
    MapChunk& add_chunk(int32_t cx, int32_t cy, int32_t cz) {
        auto chunk = std::make_unique<MapChunk>();
        chunk->local_x = floor_mod(cx, 64);
        chunk->local_y = floor_mod(cy, 64);
        chunk->local_z = floor_mod(cz, 64);
        chunk->local_cell_index = static_cast<int16_t>(chunks_.size() + 3);  // distinct per chunk
        chunk->area_cell_index = 5;
        chunk->region_cell_index = 6;
        chunk->world_index = 0;
        // Taken before any block is appended, so it is the index of the chunk's first block. The
        // blocks follow without gaps, y running fastest, then x, then z.
        chunk->first_block = static_cast<int32_t>(loaded_blocks.size());
        for (int bz = 0; bz < CHUNK_BLOCKS_Z; ++bz)
            for (int bx = 0; bx < CHUNK_BLOCKS_X; ++bx)
                for (int by = 0; by < CHUNK_BLOCKS_Y; ++by) {
                    auto block = std::make_unique<MapBlock>();
                    block->block_x = static_cast<int16_t>(bx);
                    block->block_y = static_cast<int16_t>(by);
                    block->block_z = static_cast<int16_t>(bz);
                    block->local_cell_index = chunk->local_cell_index;
                    block->area_cell_index = chunk->area_cell_index;
                    block->region_cell_index = chunk->region_cell_index;
                    block->world_index = chunk->world_index;
                    // Adding the block's place to the chunk's start also holds for negative
                    // chunks: chunk -1 ends right before block 0.
                    block->global_block_x = cx * CHUNK_BLOCKS_X + bx;
                    block->global_block_y = cy * CHUNK_BLOCKS_Y + by;
                    block->global_block_z = cz * CHUNK_BLOCKS_Z + bz;
                    block->origin_x = block->global_block_x * BLOCK_TILES_X;
                    block->origin_y = block->global_block_y * BLOCK_TILES_Y;
                    block->origin_z = block->global_block_z * BLOCK_TILES_Z;
                    // Pushed in the order of SHARED_KIND_SHAPES, so kind k sits at position k of
                    // the block's list. Each block gets its own set, made with a pointer to that
                    // block.
                    for (int k = 0; k < SHARED_KIND_COUNT; ++k)
                        block->shared_kinds.push_back(
                            std::make_unique<TileKind>(init_tile_kind(SHARED_KIND_SHAPES[static_cast<size_t>(k)], block.get())));
                    for (MapTile& tile : block->tiles) tile.kind_index = BUILD_OPEN;
                    // The index is the list's size before the push, so this has to come before the
                    // block is appended.
                    by_position_[{block->global_block_x, block->global_block_y, block->global_block_z}] =
                        static_cast<int16_t>(loaded_blocks.size());
                    // The plain pointer must be stored first; after the move into blocks_ the
                    // local pointer is null.
                    loaded_blocks.push_back(block.get());
                    blocks_.push_back(std::move(block));
                }
        active_area.chunks.push_back(chunk.get());
        chunks_.push_back(std::move(chunk));
        // Links are made once the whole chunk is in the map, and for all blocks, since chunks
        // added earlier may now have a neighbour here.
        relink();
        // The chunk is held by pointer, so the reference stays valid when more chunks are added.
        return *chunks_.back();
    }

    // Index in loaded_blocks of the block holding a global tile, or -1.
    int32_t block_holding(int32_t gx, int32_t gy, int32_t gz) const {
        // A block is 8 x 8 x 4 tiles, so tile (-1, 9, 5) is looked up in block (-1, 1, 1).
        auto it = by_position_.find({floor_div(gx, 8), floor_div(gy, 8), floor_div(gz, 4)});
        return it == by_position_.end() ? -1 : it->second;
    }

    // Gives a global tile the shared kind of `value` (BUILD_VALUE).
    void set_tile(int32_t gx, int32_t gy, int32_t gz, uint8_t value) {
        const int32_t index = block_holding(gx, gy, gz);
        // On a tile outside the loaded blocks this fails the test and returns from set_tile only;
        // the test body goes on.
        ASSERT_GE(index, 0);
        MapTile& tile = loaded_blocks[static_cast<size_t>(index)]->tiles[static_cast<size_t>(
            block_tile_index(floor_mod(gx, 8), floor_mod(gy, 8), floor_mod(gz, 4)))];
        tile.kind_index = value;
        tile.flags = 0;
    }
    // Every tile of every loaded block up to global z `top` (exclusive) becomes `value`.
    void fill_below(int32_t top, uint8_t value) {
        // The limit is in global z: with top 6, a block that starts at 4 changes its layers 0 and
        // 1. Only blocks loaded by now are filled, and the tile flags stay as they are.
        for (MapBlock* block : loaded_blocks)
            for (int z = 0; z < BLOCK_TILES_Z; ++z)
                if (block->origin_z + z < top)
                    for (int x = 0; x < BLOCK_TILES_X; ++x)
                        for (int y = 0; y < BLOCK_TILES_Y; ++y)
                            block->tiles[static_cast<size_t>(block_tile_index(x, y, z))].kind_index = value;
    }

    std::vector<std::unique_ptr<MapChunk>> chunks_;

private:
    void relink() {
        // Row n is the step to the block stored in neighbours[n], so the rows must keep the order
        // of the link constants.
        static const int offsets[BLOCK_LINK_COUNT][3] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0},
                                                         {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
        for (MapBlock* block : loaded_blocks)
            for (int link = 0; link < BLOCK_LINK_COUNT; ++link) {
                auto it = by_position_.find({block->global_block_x + offsets[link][0],
                                             block->global_block_y + offsets[link][1],
                                             block->global_block_z + offsets[link][2]});
                // Every link is written anew, with -1 where no block is loaded.
                block->neighbours[static_cast<size_t>(link)] = it == by_position_.end() ? -1 : it->second;
            }
    }

    // Owns the blocks that loaded_blocks and the chunks' indices refer to.
    std::vector<std::unique_ptr<MapBlock>> blocks_;
    std::map<std::tuple<int32_t, int32_t, int32_t>, int16_t> by_position_;
};
