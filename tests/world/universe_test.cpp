// World creation: the same world from the same land seed, golden worlds that pin the draw
// order, the land retry and its faults, and the root's life cycle.
#include <gtest/gtest.h>

#include <array>

#include "universe_fixture.h"
#include "world/terrain.h"

namespace {

using WorldCreation = UniverseTest;

struct GoldenWorld {
    int32_t land_seed;
    int32_t world_seed;
    std::array<int32_t, 5> corners_and_centre;  // (0,0), (0,64), (64,0), (64,64), (32,32)
    int64_t sum;
    uint32_t checksum;
    std::array<std::array<int16_t, 5>, 3> group_counts;  // per node, class 0 first
    int32_t state_after;
    // Region (10, 20): its own world point and its heights.
    int32_t region_own;
    int64_t region_sum;
    uint32_t region_checksum;
    std::array<int32_t, 4> region_first_row;
};

// Computed once and checked against an independent model of the world grid, the populations
// and the region heights written from the rules alone. By hand for land seed 1: the world seed
// is 1 * 907725 + 99979777 = 100887502; the four corner draws give 9852, 10255, 10519 and 9032,
// and the reshape lowers 10255 to 10000 + 255^2 / 2000 = 10032 and 10519 to 10134.
const GoldenWorld GOLDEN[] = {
    {1, 100887502, {9852, 10032, 10134, 9032, 12000}, 40737553, 162603839u,
     {{{1, 1, 4, 7, 43}, {2, 2, 4, 1, 43}, {1, 1, 3, 3, 61}}}, 75685873,
     9582, 39720742, 1944590462u, {9432, 9401, 9449, 9546}},
    {20061, 1129981818, {10139, 9292, 10094, 10252, 7000}, 42128087, 923151967u,
     {{{1, 2, 4, 2, 77}, {2, 1, 5, 7, 74}, {1, 1, 5, 2, 96}}}, 221381965,
     10304, 44320320, 1924208150u, {10200, 10236, 10196, 10280}},
    {-7, 93625702, {10350, 9357, 9737, 10000, 12000}, 43601425, 4078562927u,
     {{{2, 2, 2, 2, 92}, {1, 2, 1, 6, 84}, {1, 1, 3, 4, 77}}}, 792026601,
     10510, 44664601, 2971165257u, {10567, 10577, 10661, 10598}},
};

TEST_F(WorldCreation, GoldenWorldsPinTheDrawOrder) {
    for (const GoldenWorld& g : GOLDEN) {
        SCOPED_TRACE(g.land_seed);
        clear_universe_for_test();
        make_test_cladogram(3);
        World& world = make_world(g.land_seed);
        EXPECT_EQ(world.seed, g.world_seed);
        EXPECT_EQ(random_state, g.state_after);
        ASSERT_EQ(world.population.size(), 3u);
        for (size_t n = 0; n < 3; ++n) {
            EXPECT_EQ(world.population[n]->kind, POPULATION_GROUPING);
            EXPECT_EQ(world.population[n]->index, static_cast<int32_t>(n));
            for (size_t c = 0; c < 5; ++c) EXPECT_EQ(world.population[n]->group_counts[c], g.group_counts[n][c]) << n << " " << c;
        }
        WorldGrid grid;
        generate_world_grid(grid, 0);
        ASSERT_EQ(grid.heights.size(), 65u * 65u);
        const size_t points[5] = {0, 64 * 65, 64, 64 * 65 + 64, 32 + 32 * 65};
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(grid.heights[points[i]], g.corners_and_centre[i]) << i;
        EXPECT_EQ(grid_sum(grid.heights), g.sum);
        EXPECT_EQ(grid_checksum(grid.heights), g.checksum);

        const int region = set_up_region(active_area, 0, 10, 20, -1, grid);
        ASSERT_EQ(region, 0);
        RegionGrid heights;
        ASSERT_TRUE(generate_region_terrain(active_area, heights, 0, region, grid));
        EXPECT_EQ(grid.heights[10 + 20 * 65], g.region_own);
        EXPECT_EQ(grid_sum(heights.heights), g.region_sum);
        EXPECT_EQ(grid_checksum(heights.heights), g.region_checksum);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(heights.heights[i], g.region_first_row[i]) << i;
    }
}

TEST_F(WorldCreation, SameLandSeedGivesTheSameWorld) {
    World& first = make_world(424242);
    World& second = make_world(424242);
    EXPECT_EQ(universe_state.world_list.size(), 2u);
    EXPECT_EQ(first.seed, second.seed);
    ASSERT_EQ(first.population.size(), second.population.size());
    for (size_t n = 0; n < first.population.size(); ++n)
        EXPECT_EQ(first.population[n]->group_counts, second.population[n]->group_counts) << n;
    WorldGrid a, b;
    generate_world_grid(a, 0);
    generate_world_grid(b, 1);
    EXPECT_EQ(a.heights, b.heights);
    EXPECT_EQ(a.world_index, 0);
    EXPECT_EQ(b.world_index, 1);
}

TEST_F(WorldCreation, NewWorldHasTheDefaultsAndGeneratingRestoresTheState) {
    World& world = make_world(99);
    EXPECT_EQ(world.regions.x, 65);
    EXPECT_EQ(world.regions.z, -1);
    EXPECT_EQ(world.blocks_per_local.z, 4);
    EXPECT_EQ(world.gravity, 0.029999999329447746);
    EXPECT_EQ(world.corner_low, 9000);
    EXPECT_EQ(world.height_maximum, 12000);
    EXPECT_EQ(world.world_amplitude, 16384);
    EXPECT_EQ(world.local_amplitude_base, 2);
    EXPECT_EQ(world.land_reshape, 1);
    EXPECT_TRUE(world.reserved_bytes.empty());
    EXPECT_TRUE(world.reserved_records.empty());
    EXPECT_TRUE(world.region_cells.empty());
    random_state = 31337;
    WorldGrid grid;
    generate_world_grid(grid, 0);
    EXPECT_EQ(random_state, 31337);
    for (int32_t h : grid.heights) {
        EXPECT_GE(h, 7000);
        EXPECT_LE(h, 12000);
    }
}

// A world that seldom shows land: each failed attempt replaces its seed, and the stored seed
// then gives the accepted grid at once.
TEST_F(WorldCreation, LandRetryStoresTheSeedWhoseFirstAttemptSucceeds) {
    World& world = make_world(5);
    world.corner_low = 7000;
    world.corner_high = 8500;
    world.world_amplitude = 2500;
    bool replaced = false;
    for (int32_t seed = 1; seed < 200 && !replaced; ++seed) {
        world.seed = seed;
        WorldGrid grid;
        generate_world_grid(grid, 0);
        if (world.seed == seed) continue;
        replaced = true;
        const int32_t stored = world.seed;
        WorldGrid again;
        generate_world_grid(again, 0);
        EXPECT_EQ(world.seed, stored);
        EXPECT_EQ(again.heights, grid.heights);
        EXPECT_TRUE(std::any_of(grid.heights.begin(), grid.heights.end(), [](int32_t h) { return h >= 10001; }));
    }
    EXPECT_TRUE(replaced);
}

TEST_F(WorldCreation, WorldWithoutLandReshapeAcceptsItsFirstGrid) {
    World& world = make_world(5);
    world.land_reshape = 0;
    world.corner_low = 7000;
    world.corner_high = 7000;
    world.height_maximum = 9000;  // no grid of it can show land
    world.seed = 777;
    WorldGrid grid;
    generate_world_grid(grid, 0);
    EXPECT_EQ(world.seed, 777);
    EXPECT_EQ(grid.heights[0], 7000);
    // With the flag the same world would retry forever; it gives up and keeps its first seed
    // and grid, so that drawing it again gives the same grid.
    world.land_reshape = 1;
    WorldGrid retried;
    generate_world_grid(retried, 0);
    EXPECT_EQ(world.seed, 777);
    EXPECT_EQ(retried.heights, grid.heights);
}

TEST_F(WorldCreation, CornerSpanOfAFileWorldIsAtLeastOne) {
    World& world = make_world(5);
    world.corner_low = 9500;
    world.corner_high = 9000;  // a negative span
    world.land_reshape = 0;
    WorldGrid grid;
    generate_world_grid(grid, 0);
    EXPECT_EQ(grid.heights[0], 9500);
    EXPECT_EQ(grid.heights[64 + 64 * 65], 9500);
}

TEST_F(WorldCreation, DestroyEmptiesTheRoot) {
    make_world(8);
    universe_state.clade_files.push_back(std::string("a.cld"));
    universe_state.day_count = 4;
    destroy_universe_state();
    EXPECT_TRUE(universe_state.world_list.empty());
    EXPECT_TRUE(universe_state.clade_files.empty());
    EXPECT_EQ(universe_state.day_count, 0);
}

}  // namespace
