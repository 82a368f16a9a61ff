// Reading the fields at a loaded block: the block's chunk is found by its cell and world indices,
// its area grid through the area keys, and the chunk's local cell picks the point.
#include <gtest/gtest.h>

#include <array>

#include "world/loaded_fields_fixture.h"

namespace {

constexpr int BASE = FIELD_GRID_BASE;
constexpr int TIME_A = FIELD_GRID_TIME_A;
constexpr int DEPENDENCY = FIELD_GRID_DEPENDENCY;
constexpr int USER_LAYER = 13;  // after the thirteen built-in layers
constexpr int32_t UNTOUCHED = -77;

class BlockFields : public LoadedFieldsTest {
protected:
    void SetUp() override {
        LoadedFieldsTest::SetUp();
        add_area_grid(1, 2, 4, 5);
        add_area_grid(1, 3, 4, 6);
        near = add_chunk_block(1, 2, 5, 4, 6);
        // The same local cell index in another area cell.
        beside = add_chunk_block(1, 3, 5, 7, 1);
        // A chunk that reads nothing.
        unread = add_chunk_block(1, 2, 6, -1, 0);
        // No chunk of active_area is this block's: another cell, and the near chunk's cell in
        // another world.
        chunkless = add_block(1, 2, 9);
        other_world = add_block(1, 2, 5, 1);
    }
    int32_t near = 0, beside = 0, unread = 0, chunkless = 0, other_world = 0;
};

// Temperature and wind vary with time: time grid A plus the dependence grid. Light and the user
// field (no flags) read their base grids.
TEST_F(BlockFields, ABlockReadsThePointOfItsChunksLocalCell) {
    struct Case {
        const char* what;
        int32_t block;
        int point;  // local x + 64 local y of its chunk
    };
    for (const Case& c : {Case{"near", near, 4 + 64 * 6}, Case{"beside", beside, 7 + 64 * 1}}) {
        SCOPED_TRACE(c.what);
        const int p = c.point;
        EXPECT_EQ(sample_temperature(91, 92, 93, c.block),
                  grid_value(TIME_A, LAYER_TEMPERATURE, p) + grid_value(DEPENDENCY, LAYER_TEMPERATURE, p));
        EXPECT_EQ(sample_user_field(91, 92, 93, c.block, 0), grid_value(BASE, USER_LAYER, p));
        EXPECT_EQ(sample_user_field(91, 92, 93, c.block, 1), 0);  // no such user field
        std::array<int32_t, 3> light{UNTOUCHED, UNTOUCHED, UNTOUCHED};
        sample_light(91, 92, 93, c.block, light.data());
        EXPECT_EQ(light, (std::array<int32_t, 3>{grid_value(BASE, 0, p), grid_value(BASE, 1, p),
                                                 grid_value(BASE, 2, p)}));
        std::array<int32_t, 3> wind{UNTOUCHED, UNTOUCHED, UNTOUCHED};
        sample_wind(91, 92, 93, c.block, wind.data());
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(wind[static_cast<size_t>(axis)],
                      grid_value(TIME_A, LAYER_WIND_X + axis, p) + grid_value(DEPENDENCY, LAYER_WIND_X + axis, p));
        // The workers read the same from the block record.
        const MapBlock& block = *loaded_blocks[static_cast<size_t>(c.block)];
        EXPECT_EQ(sample_temperature_in_block(block), sample_temperature(0, 0, 0, c.block));
        EXPECT_EQ(sample_user_field_in_block(block, 0), grid_value(BASE, USER_LAYER, p));
        std::array<int32_t, 3> worker_wind{};
        sample_wind_in_block(block, worker_wind.data());
        EXPECT_EQ(worker_wind, wind);
        std::array<int32_t, 3> worker_light{};
        sample_light_in_block(block, worker_light.data());
        EXPECT_EQ(worker_light, light);
    }
}

// Nothing read: light and wind keep their outputs, temperature and user fields give 0.
TEST_F(BlockFields, ABlockWithoutAReadableChunkOrAreaReadsNothing) {
    // A chunk whose area key names no loaded area grid.
    const int32_t no_area = add_chunk_block(1, 7, 5, 2, 2);
    auto key = std::make_unique<AreaKey>();
    key->region_cell_index = 1;
    key->area_cell_index = 7;
    key->area_info_index = 33;
    active_area.area_keys.push_back(std::move(key));
    struct Case {
        const char* what;
        int32_t block;
    };
    for (const Case& c : {Case{"local x -1", unread}, Case{"no chunk", chunkless}, Case{"other world", other_world},
                          Case{"no area grid", no_area}, Case{"index -1", -1},
                          Case{"past the list", static_cast<int32_t>(loaded_blocks.size())}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sample_temperature(1, 2, 3, c.block), 0);
        EXPECT_EQ(sample_user_field(1, 2, 3, c.block, 0), 0);
        std::array<int32_t, 3> light{UNTOUCHED, UNTOUCHED + 1, UNTOUCHED + 2};
        sample_light(1, 2, 3, c.block, light.data());
        EXPECT_EQ(light, (std::array<int32_t, 3>{UNTOUCHED, UNTOUCHED + 1, UNTOUCHED + 2}));
        std::array<int32_t, 3> wind{UNTOUCHED + 3, UNTOUCHED + 4, UNTOUCHED + 5};
        sample_wind(1, 2, 3, c.block, wind.data());
        EXPECT_EQ(wind, (std::array<int32_t, 3>{UNTOUCHED + 3, UNTOUCHED + 4, UNTOUCHED + 5}));
    }
}

}  // namespace
