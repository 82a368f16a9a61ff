// Active area records: grids are found by their info indices, so every chunk of one column
// shares them, and a temporary context loads cells without touching the global one.
#include <gtest/gtest.h>

#include "universe_fixture.h"
#include "world/builtin_fields.h"
#include "world/field_layers.h"
#include "world/ground_textures.h"
#include "world/terrain.h"

namespace {

using ActiveAreaRecords = UniverseTest;

// A lookup matches the whole tuple of indices and gives null when no record has it. The local
// grids vary the local, the area and the world index one at a time, so several of them agree in
// all but one place.
TEST_F(ActiveAreaRecords, GridsAreFoundByEveryIndexOfTheirColumn) {
    ActiveArea area;
    // The returned pointer stays valid while later calls grow the list: only the owning unique_ptr
    // moves, the grid keeps its address. The grid dies with `area`.
    auto add_local = [&](int16_t world, int16_t region, int16_t a, int16_t local) {
        auto grid = std::make_unique<LocalGrid>();
        grid->world_index = world;
        grid->region_info_index = region;
        grid->area_info_index = a;
        grid->local_info_index = local;
        area.local_grids.push_back(std::move(grid));
        return area.local_grids.back().get();
    };
    LocalGrid* wanted = add_local(0, 2, 3, 4);
    add_local(0, 2, 3, 5);
    add_local(0, 2, 4, 4);
    add_local(1, 2, 3, 4);
    EXPECT_EQ(find_local_grid(area, 0, 2, 3, 4), wanted);
    EXPECT_EQ(find_local_grid(area, 0, 2, 3, 4), find_local_grid(area, 0, 2, 3, 4));
    // Region and area are exchanged here; no record has region 3 with area 2, so mixing up the two
    // arguments would show.
    EXPECT_EQ(find_local_grid(area, 0, 3, 2, 4), nullptr);
    auto region = std::make_unique<RegionGrid>();
    region->world_index = 1;
    region->region_info_index = 6;
    area.region_grids.push_back(std::move(region));
    EXPECT_NE(find_region_grid(area, 1, 6), nullptr);
    EXPECT_EQ(find_region_grid(area, 6, 1), nullptr);
    auto a = std::make_unique<AreaGrid>();
    a->world_index = 0;
    a->region_info_index = 1;
    a->area_info_index = 2;
    area.area_grids.push_back(std::move(a));
    EXPECT_NE(find_area_grid(area, 0, 1, 2), nullptr);
    EXPECT_EQ(find_area_grid(area, 0, 2, 1), nullptr);
    // No world grid was ever pushed, so this is the lookup on an empty list.
    EXPECT_EQ(find_world_grid(area, 0), nullptr);
}

// A temporary context with its own world grid generates a distant spot's cells; the global
// active area stays empty, while the records the cells need are made in the world.
TEST_F(ActiveAreaRecords, TemporaryContextLeavesTheGlobalOneAlone) {
    RecordingGroundTextures textures;
    set_ground_texture_sink(&textures);
    make_world(20061);
    ActiveArea temporary;
    // The grid is pushed before it is generated, and the reference taken next points at the heap
    // object, not into the list.
    temporary.world_grids.push_back(std::make_unique<WorldGrid>());
    WorldGrid& world_grid = *temporary.world_grids[0];
    generate_world_grid(world_grid, 0);
    // The chain runs top down. Each set_up call returns the info index that names its cell in the
    // generate call after it, and the region and area steps take their parent's grid, which must
    // therefore be generated first.
    const int region = set_up_region(temporary, 0, 40, 41, -1, world_grid);
    temporary.region_grids.push_back(std::make_unique<RegionGrid>());
    ASSERT_TRUE(generate_region_terrain(temporary, *temporary.region_grids[0], 0, region, world_grid));
    const int area = set_up_area(temporary, 0, region, 5, 6, -1, *temporary.region_grids[0]);
    temporary.area_grids.push_back(std::make_unique<AreaGrid>());
    ASSERT_TRUE(generate_area_terrain(temporary, *temporary.area_grids[0], 0, region, area, *temporary.region_grids[0], true));
    const int local = set_up_local(temporary, 0, region, area, 7, 8, -1);
    temporary.local_grids.push_back(std::make_unique<LocalGrid>());
    ASSERT_TRUE(generate_local_terrain(temporary, *temporary.local_grids[0], 0, region, area, local,
                                       *temporary.area_grids[0], *temporary.region_grids[0], world_grid));
    EXPECT_TRUE(active_area.world_grids.empty());
    EXPECT_TRUE(active_area.region_grids.empty());
    EXPECT_TRUE(active_area.local_grids.empty());
    // The region record lives in the shared world list, not in the context, so exactly one exists
    // although the global active area holds no grid.
    EXPECT_EQ(universe_state.world_list[0]->region_infos.size(), 1u);
    EXPECT_NE(find_local_grid(temporary, 0, region, area, local), nullptr);
    // The recorder is a local of this test, so the sink lets go of it here, before it is
    // destroyed.
    set_ground_texture_sink(nullptr);
}

// One local cell with the field layers of a new universe, pinned: it guards the order in which
// the heights, the fields and the features draw (smoothness 5233: the chance draws give two).
TEST_F(ActiveAreaRecords, GoldenLocalCellWithFieldLayers) {
    RecordingGroundTextures textures;
    set_ground_texture_sink(&textures);
    // The built-in fields have to be in place before build_field_layers makes the world's layers
    // from them; the count of 13 below rests on it.
    init_builtin_fields();
    make_world(20061);
    // Both seeds are set after make_world, so the layers do not depend on how many numbers making
    // the world drew.
    universe_state.field_seed = 555;
    random_state = 555;
    build_field_layers();
    ActiveArea& area = active_area;
    area.world_grids.push_back(std::make_unique<WorldGrid>());
    WorldGrid& world_grid = *area.world_grids[0];
    generate_world_grid(world_grid, 0);
    // Seeding again here cuts the region, area and local cell loose from the draws that the layers
    // and the world grid used.
    random_state = 9;
    const int region = set_up_region(area, 0, 10, 20, -1, world_grid);
    area.region_grids.push_back(std::make_unique<RegionGrid>());
    generate_region_terrain(area, *area.region_grids[0], 0, region, world_grid);
    const int a = set_up_area(area, 0, region, 30, 31, -1, *area.region_grids[0]);
    area.area_grids.push_back(std::make_unique<AreaGrid>());
    generate_area_terrain(area, *area.area_grids[0], 0, region, a, *area.region_grids[0], true);
    const int local = set_up_local(area, 0, region, a, 14, 13, -1);
    area.local_grids.push_back(std::make_unique<LocalGrid>());
    LocalGrid& grid = *area.local_grids[0];
    ASSERT_TRUE(generate_local_terrain(area, grid, 0, region, a, local, *area.area_grids[0], *area.region_grids[0],
                                       world_grid));
    EXPECT_EQ(universe_state.world_list[0]->field_layers.size(), 13u);
    // The place repeats the coordinates given to the set_up calls, each pair counted within its
    // parent cell: (10, 20), (30, 31), (14, 13).
    LocalCellPlace place;
    place.region_x = 10;
    place.region_y = 20;
    place.area_x = 30;
    place.area_y = 31;
    place.local_x = 14;
    place.local_y = 13;
    int32_t flavours[FLAVOR_COUNT] = {};
    local_flavour_values(*universe_state.world_list[0], &world_grid, area.region_grids[0].get(), area.area_grids[0].get(),
                         place, flavours);
    // The checksums go from the region down to the local cell, so the first one to fail names the
    // level where the results part.
    EXPECT_EQ(grid_checksum(area.region_grids[0]->heights), 1924208150u);  // as the world test's region
    EXPECT_EQ(grid_checksum(area.area_grids[0]->heights), 2781552912u);
    EXPECT_EQ(grid_checksum(grid.heights), 2586408787u);
    EXPECT_EQ(flavours[FLAVOR_SMOOTH], 5233);
    EXPECT_EQ(local_amplitude(*universe_state.world_list[0], 5233), 17);
    // The final state pins the number of draws too: an extra or missing one shows here even if the
    // heights still agree.
    EXPECT_EQ(random_state, 2014331030);
    // Stops the test on a wrong count, because the loop below indexes both features.
    ASSERT_EQ(grid.features.size(), 2u);
    const int16_t features[2][4] = {{1, 30, 24, 13}, {1, 40, 51, 14}};  // kind, x, y, size
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(grid.features[i]->kind, features[i][0]);
        EXPECT_EQ(grid.features[i]->x, features[i][1]);
        EXPECT_EQ(grid.features[i]->y, features[i][2]);
        EXPECT_EQ(grid.features[i]->size, features[i][3]);
    }
    set_ground_texture_sink(nullptr);
}

}  // namespace
