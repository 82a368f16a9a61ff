// Terrain heights: midpoint displacement, the land reshape, borders that neighbours share at
// every level, the local level's features, flattening under site structures and its faults.
#include <gtest/gtest.h>

#include <algorithm>

#include "universe_fixture.h"
#include "world/ground_textures.h"
#include "world/terrain.h"

namespace {

// The states `steps` draws after `state`.
int32_t state_after_draws(int32_t state, int steps) {
    // The shared generator is borrowed and put back, so a call placed inside an expectation leaves
    // the stream under comparison untouched.
    const int32_t saved = random_state;
    random_state = state;
    for (int i = 0; i < steps; ++i) step_random();
    const int32_t out = random_state;
    random_state = saved;
    return out;
}

// The displacement functions draw from the global random_state, which these tests reseed. Saving
// and restoring it around each test keeps one test's seed from changing the draws of another.
class Displacement : public ::testing::Test {
protected:
    void SetUp() override { saved_ = random_state; }
    void TearDown() override { random_state = saved_; }
    int32_t saved_ = 0;
};

TEST_F(Displacement, FlatGridWithAmplitudeOneStaysFlat) {
    for (int size : {3, 9, 65}) {
        SCOPED_TRACE(size);
        std::vector<int32_t> grid(static_cast<size_t>(size * size), 0);
        // The four corners of a row-major square grid: for size 3 these are indexes 0, 2, 6 and 8.
        // The remaining points start at 0 and are filled in from them.
        for (size_t i : {size_t{0}, static_cast<size_t>(size - 1), static_cast<size_t>(size * (size - 1)),
                         static_cast<size_t>(size * size - 1)})
            grid[i] = 10000;
        random_state = 4321;
        midpoint_displace_2d(grid.data(), size, size, 1, 12000, 7000);
        EXPECT_TRUE(std::all_of(grid.begin(), grid.end(), [](int32_t h) { return h == 10000; }));
        EXPECT_NE(random_state, 4321);  // the centres still draw which neighbour they copy
    }
    // One centre: its midpoints take their equal neighbours without a draw; the centre draws once
    // to three times.
    std::vector<int32_t> small = {5, 0, 5, 0, 0, 0, 5, 0, 5};
    random_state = 99;
    midpoint_displace_2d(small.data(), 3, 3, 2, 12000, 0);
    EXPECT_TRUE(random_state == state_after_draws(99, 1) || random_state == state_after_draws(99, 2) ||
                random_state == state_after_draws(99, 3));
}

TEST_F(Displacement, NeighboursTwoApartMeetAfterOneDraw) {
    // 101 is the only whole number strictly between 100 and 102, so the expected midpoint is
    // unambiguous, while the state check shows that exactly one draw was spent on it.
    int32_t row[3] = {100, 0, 102};
    random_state = 77;
    midpoint_displace_1d(row, 3, 1, 12000, 0);
    EXPECT_EQ(row[1], 101);
    EXPECT_EQ(random_state, state_after_draws(77, 1));
    // Equal neighbours cost no draw.
    int32_t flat[5] = {40, 0, 0, 0, 40};
    midpoint_displace_1d(flat, 5, 2, 100, 0);
    // The second call went on from the state the first one left, so still being one draw past 77
    // means that filling all three inner points cost nothing.
    EXPECT_EQ(random_state, state_after_draws(77, 1));
    EXPECT_EQ(flat[2], 40);
}

TEST_F(Displacement, PointsAreClampedAndPresetPointsKept) {
    std::vector<int32_t> grid(65 * 65, 0);
    grid[0] = 7000;
    grid[64] = 12000;
    grid[64 * 65] = 12000;
    grid[64 * 65 + 64] = 7000;
    // The exact centre, index 2112. A value that is already set must survive, although the
    // displacement would otherwise compute this point first from the corners.
    grid[32 + 32 * 65] = 11111;
    random_state = 5;
    // An amplitude of 16384 is far wider than the 5000 between the limits, and the corners already
    // sit on those limits, so unclamped points would soon leave the range.
    midpoint_displace_2d(grid.data(), 65, 65, 16384, 12000, 7000);
    EXPECT_EQ(grid[32 + 32 * 65], 11111);
    EXPECT_TRUE(std::all_of(grid.begin(), grid.end(), [](int32_t h) { return h >= 7000 && h <= 12000; }));
}

TEST(LandReshape, LowLandIsFlattenedTowardSeaLevel) {
    // With d the height above 10000, the raised rows other than 10001 fit 10000 + d * d / 2000,
    // rounded down: 11000 gives 500, 10064 gives 4096 / 2000 = 2, and 10044 gives 1936 / 2000 = 0.
    // The row 10001 keeps its height, as do 10000 and 9000.
    const int32_t cases[][2] = {{11000, 10500}, {12000, 12000}, {10001, 10001}, {10002, 10000},
                                {10044, 10000}, {10064, 10002}, {9000, 9000},   {10000, 10000}};
    for (const auto& c : cases) EXPECT_EQ(reshape_land_height(c[0]), c[1]) << c[0];
}

TEST(LocalAmplitude, FollowsTheSmoothnessFlavour) {
    World world;
    EXPECT_EQ(local_amplitude(world, 10000), 2);
    EXPECT_EQ(local_amplitude(world, 0), 35);
    // Halfway along the line from 35 down to 2 is 35 - 16.5 = 18.5, and the fraction is dropped.
    EXPECT_EQ(local_amplitude(world, 5000), 18);
}

// A world with its grid, regions (10, 20), (11, 20), (10, 21) set up and their grids loaded.
class TerrainTest : public UniverseTest {
protected:
    void SetUp() override {
        UniverseTest::SetUp();
        // Has to be in place before a local cell is generated, because the tests count the uploads
        // it records.
        set_ground_texture_sink(&textures_);
        make_world(20061);
        generate_world_grid(world_grid_, 0);
        // The load order fixes the indexes used by the tests: 0 is the base region, 1 its
        // neighbour in +x and 2 its neighbour in +y. Region infos and region grids are filled in
        // step, so one index serves for both.
        for (auto [x, y] : {std::pair{10, 20}, std::pair{11, 20}, std::pair{10, 21}}) {
            const int index = set_up_region(active_area, 0, x, y, -1, world_grid_);
            auto grid = std::make_unique<RegionGrid>();
            ASSERT_TRUE(generate_region_terrain(active_area, *grid, 0, index, world_grid_));
            active_area.region_grids.push_back(std::move(grid));
        }
    }
    void TearDown() override {
        // textures_ dies with the fixture, so the global sink must let go of it first.
        set_ground_texture_sink(nullptr);
        UniverseTest::TearDown();
    }
    World& world() { return *universe_state.world_list[0]; }
    const RegionGrid& region_grid(int i) { return *active_area.region_grids[static_cast<size_t>(i)]; }

    // Area (x, y) of region info `region` set up and its grid loaded; returns its info index.
    int load_area(int region, int x, int y) {
        // The returned info index counts within its region, whereas area_grids grows in load order
        // across regions. Tests therefore pick a grid by the order of their load_area calls, not
        // by this result.
        const int index = set_up_area(active_area, 0, region, x, y, -1, region_grid(region));
        auto grid = std::make_unique<AreaGrid>();
        // An ASSERT cannot be used here because the function returns a value; a failure is
        // recorded and the grid is still added.
        EXPECT_TRUE(generate_area_terrain(active_area, *grid, 0, region, index, region_grid(region), true));
        active_area.area_grids.push_back(std::move(grid));
        return index;
    }

    // Point grids are 65 wide, one more than the 64 cells they cover, so column 64 of one grid
    // lies on column 0 of its +x neighbour.
    static void expect_column_equals(const std::vector<int32_t>& a, int ax, const std::vector<int32_t>& b, int bx) {
        for (int y = 0; y < 65; ++y) EXPECT_EQ(a[static_cast<size_t>(ax + y * 65)], b[static_cast<size_t>(bx + y * 65)]) << y;
    }
    static void expect_row_equals(const std::vector<int32_t>& a, int ay, const std::vector<int32_t>& b, int by) {
        for (int x = 0; x < 65; ++x) EXPECT_EQ(a[static_cast<size_t>(x + ay * 65)], b[static_cast<size_t>(x + by * 65)]) << x;
    }

    WorldGrid world_grid_;
    RecordingGroundTextures textures_;
};

TEST_F(TerrainTest, NeighbouringRegionsShareTheirBorders) {
    std::vector<int32_t> a, right, below;
    ASSERT_TRUE(make_region_points(0, 0, world_grid_, a));
    ASSERT_TRUE(make_region_points(0, 1, world_grid_, right));
    ASSERT_TRUE(make_region_points(0, 2, world_grid_, below));
    expect_column_equals(a, 64, right, 0);
    expect_row_equals(a, 64, below, 0);
    // Interiors differ: each is seeded by its own region.
    EXPECT_NE(a, right);
    // The stored grid drops the 65th row and column, which the neighbours hold as their first. The
    // strides therefore differ: cell (63, 63) is index 4095 here and 4158 among the points.
    EXPECT_EQ(region_grid(0).heights.size(), 64u * 64u);
    EXPECT_EQ(region_grid(0).heights[0], a[0]);
    EXPECT_EQ(region_grid(0).heights[63 + 63 * 64], a[63 + 63 * 65]);
}

TEST_F(TerrainTest, NeighbouringAreasShareTheirBordersWithinAndAcrossRegions) {
    const int inner = load_area(0, 5, 9);
    const int next = load_area(0, 6, 9);
    // Area x 63 is the last of region 0 and area x 0 the first of region 1, so this pair meets on
    // the border between two regions.
    const int edge = load_area(0, 63, 9);
    const int across = load_area(1, 0, 9);
    std::vector<int32_t> a, b, c, d;
    ASSERT_TRUE(make_area_points(active_area, 0, 0, inner, region_grid(0), a));
    ASSERT_TRUE(make_area_points(active_area, 0, 0, next, region_grid(0), b));
    ASSERT_TRUE(make_area_points(active_area, 0, 0, edge, region_grid(0), c));
    ASSERT_TRUE(make_area_points(active_area, 0, 1, across, region_grid(1), d));
    expect_column_equals(a, 64, b, 0);
    expect_column_equals(c, 64, d, 0);
}

TEST_F(TerrainTest, NeighbouringLocalCellsShareTheirBordersAndReloadsRepeat) {
    const int area = load_area(0, 7, 7);
    // Local x 63 of area 7 and local x 0 of area 8 touch, which puts the compared border on the
    // line between two areas.
    const int left = set_up_local(active_area, 0, 0, area, 63, 10, -1);
    const int right_area = load_area(0, 8, 7);
    const int right = set_up_local(active_area, 0, 0, right_area, 0, 10, -1);
    std::vector<int32_t> a, b;
    ASSERT_TRUE(make_local_points(active_area, 0, 0, area, left, *active_area.area_grids[0], 4000, a));
    ASSERT_TRUE(make_local_points(active_area, 0, 0, right_area, right, *active_area.area_grids[1], 4000, b));
    expect_column_equals(a, 64, b, 0);

    LocalGrid first, second;
    random_state = 1;
    ASSERT_TRUE(generate_local_terrain(active_area, first, 0, 0, area, left, *active_area.area_grids[0], region_grid(0),
                                       world_grid_));
    // Generation must leave the shared stream as it found it, otherwise loading terrain would
    // alter unrelated random results.
    EXPECT_EQ(random_state, 1);
    ASSERT_TRUE(generate_local_terrain(active_area, second, 0, 0, area, left, *active_area.area_grids[0], region_grid(0),
                                       world_grid_));
    EXPECT_EQ(first.heights, second.heights);
    ASSERT_EQ(first.features.size(), second.features.size());
    for (size_t i = 0; i < first.features.size(); ++i) {
        EXPECT_EQ(first.features[i]->x, second.features[i]->x);
        EXPECT_EQ(first.features[i]->size, second.features[i]->size);
    }
    // Without flavour layers the smoothness is 0: amplitude 35 and 50 features.
    ASSERT_EQ(first.features.size(), 50u);
    for (const auto& f : first.features) {
        EXPECT_TRUE(f->kind == 0 || f->kind == 1);
        // Features stay off the outermost tiles, 0 and 63.
        EXPECT_TRUE(f->x >= 1 && f->x <= 62 && f->y >= 1 && f->y <= 62);
        EXPECT_TRUE((f->size >= 5 && f->size <= 14) || (f->size >= 15 && f->size <= 24));
    }
    // The global x nests region 10, area 7 and local cell 63: 64 * 647 + 63 = 41471.
    EXPECT_EQ(first.gx, 64 * (64 * 10 + 7) + 63);
    // One upload for each generate_local_terrain call; building points or loading regions and
    // areas adds none.
    EXPECT_EQ(textures_.uploads.size(), 2u);
    EXPECT_EQ(first.ground_texture, textures_.uploads[0].name);
}

// An area without its neighbours' region grids falls back to its own value for them: still
// a full grid between the world's limits.
TEST_F(TerrainTest, AreaWithoutNeighbouringRegionGridsUsesItsOwnValue) {
    // Area (0, 63) is a corner of region (10, 21). Its outer neighbours lie in regions (9, 21) and
    // (10, 22), neither of which is loaded.
    const int corner = set_up_area(active_area, 0, 2, 0, 63, -1, region_grid(2));
    AreaGrid grid;
    ASSERT_TRUE(generate_area_terrain(active_area, grid, 0, 2, corner, region_grid(2), false));
    EXPECT_TRUE(std::all_of(grid.heights.begin(), grid.heights.end(), [](int32_t h) { return h >= 7000 && h <= 12000; }));
    // Only one area was set up in region 2 and three regions in the world, so area index 5 and
    // region index 9 name nothing and generation reports failure.
    EXPECT_FALSE(generate_area_terrain(active_area, grid, 0, 2, 5, region_grid(2), false));
    EXPECT_FALSE(generate_region_terrain(active_area, *active_area.region_grids[0], 0, 9, world_grid_));
}

// A structure read from a file at the cell's corner with the widest square: the square is
// clipped to the grid. References that name no structure, and kinds without a size, are skipped.
TEST_F(TerrainTest, SiteSquaresAreClippedAndBadReferencesSkipped) {
    const int area = load_area(0, 3, 3);
    const int local = set_up_local(active_area, 0, 0, area, 20, 20, -1);
    LocalInfo& info = *world().region_infos[0]->area_infos[static_cast<size_t>(area)]->local_infos[static_cast<size_t>(local)];
    auto add_structure = [](uint8_t kind, int16_t tx, int16_t ty) {
        SiteEntry entry;
        entry.kind = SITE_STRUCTURE;
        entry.structure = std::make_unique<SiteStructure>();
        entry.structure->kind = kind;
        entry.structure->tile_x = tx;
        entry.structure->tile_y = ty;
        universe_state.site_list.push_back(std::move(entry));
        return static_cast<int32_t>(universe_state.site_list.size() - 1);
    };
    SiteEntry named;
    named.kind = SITE_NAMED;
    named.site = std::make_unique<NamedSite>();
    universe_state.site_list.push_back(std::move(named));
    const int32_t wide = add_structure(STRUCTURE_HUGE, 2, 62);
    const int32_t odd = add_structure(9, 40, 10);
    // The valid structure comes first, followed by a kind without a size, an index before the
    // list, one past its end, and entry 0, which is not a structure.
    for (int32_t index : {wide, odd, int32_t{-1}, int32_t{99999}, int32_t{0}}) {
        auto ref = std::make_unique<SiteReference>();
        ref->site_index = index;
        info.sites.push_back(std::move(ref));
    }
    std::vector<int32_t> points;
    ASSERT_TRUE(make_local_points(active_area, 0, 0, area, local, *active_area.area_grids[0], 9000, points));
    const int32_t own = active_area.area_grids[0]->heights[20 + 20 * 64];
    // The square reaches 21 tiles each way from (2, 62). That gives x -19 to 23, cut to 0 to 23,
    // and y 41 to 83, cut to 41 to 64. All of it takes the area's height for this cell.
    for (int y = 41; y <= 64; ++y)
        for (int x = 0; x <= 23; ++x) EXPECT_EQ(points[static_cast<size_t>(x + y * 65)], own) << x << "," << y;
    // The square ends where it should, and the unsized kind flattened nothing around (40, 10).
    int around_odd = 0;
    for (int y = 7; y <= 13; ++y)
        for (int x = 37; x <= 43; ++x) around_odd += points[static_cast<size_t>(x + y * 65)] == own;
    // The patch holds 7 * 7 = 49 points. A few may equal the cell's height by chance, but all 49
    // would mean it had been flattened.
    EXPECT_LT(around_odd, 49);
}

}  // namespace
