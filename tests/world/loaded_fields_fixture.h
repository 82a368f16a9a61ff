// Test helper for reading fields at loaded blocks: the field test world with one user field,
// area grids filled by hand (so every value tells where it was read), chunks of active_area and
// their blocks in loaded_blocks. Everything is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "world/field_fixture.h"
#include "world/map_chunk.h"

class LoadedFieldsTest : public FieldWorldTest {
protected:
    void SetUp() override {
        FieldWorldTest::SetUp();
        saved_blocks_ = loaded_blocks;
        loaded_blocks.clear();
        add_user_field(FIELD_RESOLUTION_AREA, 0, 50, 0, 100, 0, 0, 0);
        make_world(71, 73);
    }
    void TearDown() override {
        loaded_blocks = saved_blocks_;
        FieldWorldTest::TearDown();
        chunks_.clear();
        blocks_.clear();
    }

    // Every point p of grid list L of layer l holds L * 1000000 + l * 10000 + p.
    static int32_t grid_value(int list, int layer, int point) { return list * 1000000 + layer * 10000 + point; }

    // An area grid that active_area finds under a key for (region cell, area cell), with every
    // list of every layer filled by grid_value.
    AreaGrid& add_area_grid(int16_t region_cell, int16_t area_cell, int16_t region_info, int16_t area_info) {
        auto key = std::make_unique<AreaKey>();
        key->region_cell_index = region_cell;
        key->area_cell_index = area_cell;
        key->region_info_index = region_info;
        key->area_info_index = area_info;
        active_area.area_keys.push_back(std::move(key));
        auto grid = std::make_unique<AreaGrid>();
        grid->region_info_index = region_info;
        grid->area_info_index = area_info;
        const size_t layers = universe_state.world_list[0]->field_layers.size();
        for (int list = 0; list < FIELD_GRID_LIST_COUNT; ++list) {
            auto& slots = grid->field_grids[static_cast<size_t>(list)];
            slots.resize(layers);
            for (size_t l = 0; l < layers; ++l)
                for (int p = 0; p < CELL_GRID_SIZE * CELL_GRID_SIZE; ++p)
                    slots[l].push_back(grid_value(list, static_cast<int>(l), p));
        }
        active_area.area_grids.push_back(std::move(grid));
        return *active_area.area_grids.back();
    }

    // A chunk of active_area at local cell (local_x, local_y) of its area, and one block of it
    // appended to loaded_blocks; returns the block's index.
    int32_t add_chunk_block(int16_t region_cell, int16_t area_cell, int16_t local_cell, int32_t local_x,
                            int32_t local_y) {
        auto chunk = std::make_unique<MapChunk>();
        chunk->region_cell_index = region_cell;
        chunk->area_cell_index = area_cell;
        chunk->local_cell_index = local_cell;
        chunk->local_x = local_x;
        chunk->local_y = local_y;
        chunk->first_block = static_cast<int32_t>(loaded_blocks.size());
        active_area.chunks.push_back(chunk.get());
        chunks_.push_back(std::move(chunk));
        return add_block(region_cell, area_cell, local_cell);
    }
    // A block with these cell indices and no chunk of its own.
    int32_t add_block(int16_t region_cell, int16_t area_cell, int16_t local_cell, int16_t world = 0) {
        auto block = std::make_unique<MapBlock>();
        block->world_index = world;
        block->region_cell_index = region_cell;
        block->area_cell_index = area_cell;
        block->local_cell_index = local_cell;
        loaded_blocks.push_back(block.get());
        blocks_.push_back(std::move(block));
        return static_cast<int32_t>(loaded_blocks.size()) - 1;
    }

private:
    std::vector<std::unique_ptr<MapChunk>> chunks_;
    std::vector<std::unique_ptr<MapBlock>> blocks_;
    std::vector<MapBlock*> saved_blocks_;
};
