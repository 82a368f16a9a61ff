// Cell records: their seeds and global positions, and carrying cell coordinates between levels.
#include <gtest/gtest.h>

#include "universe_fixture.h"
#include "world/world_records.h"

namespace {

using WorldRecords = UniverseTest;

// One case: the coordinates passed in and those expected back, with local and area wanted in 0 to
// 63 and the region free to be negative.
struct Carry {
    std::array<int32_t, 3> region, area, local;  // x, y, z of each level
    std::array<int32_t, 3> want_region, want_area, want_local;
};

// The carry out of local is added to area before area is split. In the third case, local x -4097
// is -65 * 64 + 63, so area becomes -65, which is -2 * 64 + 63, giving region -2, area 63, local
// 63.
TEST_F(WorldRecords, NormalizeCarriesBetweenLevelsByFloorDivision) {
    World& world = make_world(3);
    const Carry cases[] = {
        // local -1 in area 0 of region 3: local 63, area 63, region 2
        {{3, 0, 0}, {0, 5, 1}, {-1, 7, 2}, {2, 0, 0}, {63, 5, 1}, {63, 7, 2}},
        // local 64 in area 63: local 0, area 0 of the next region
        {{3, 4, 0}, {63, 2, 0}, {64, 9, 0}, {4, 4, 0}, {0, 2, 0}, {0, 9, 0}},
        // far below zero on every axis, in one step
        {{0, 0, 0}, {0, 0, 0}, {-4097, -65, -1}, {-2, -1, -1}, {63, 62, 63}, {63, 63, 63}},
        // an area out of range on its own
        {{1, 1, 1}, {-1, 64, 130}, {0, 0, 0}, {0, 2, 3}, {63, 0, 2}, {0, 0, 0}},
        // already in range stays
        {{-5, 6, -7}, {10, 20, 30}, {11, 21, 31}, {-5, 6, -7}, {10, 20, 30}, {11, 21, 31}},
    };
    for (const Carry& c : cases) {
        // Worked on as copies, because the call changes its nine coordinates in place and the
        // cases are const.
        auto r = c.region;
        auto a = c.area;
        auto l = c.local;
        normalize_cell_coordinates(r[0], r[1], r[2], a[0], a[1], a[2], l[0], l[1], l[2], world);
        EXPECT_EQ(r, c.want_region);
        EXPECT_EQ(a, c.want_area);
        EXPECT_EQ(l, c.want_local);
    }
}

// Plain C++ division truncates toward zero, so -65 / 64 would give -1 with remainder -1; the floor
// pair gives -2 and 63. A divisor of 0 is allowed and gives quotient 0 with the value itself as
// remainder.
TEST(FloorDivision, NegativeCoordinatesSplitWithNonNegativeRemainders) {
    const int32_t cases[][4] = {{-1, 64, -1, 63}, {-64, 64, -1, 0}, {-65, 64, -2, 63}, {0, 64, 0, 0},
                                {127, 64, 1, 63}, {5, 0, 0, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(floor_div(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
        EXPECT_EQ(floor_mod(c[0], c[1]), c[3]) << c[0] << "%" << c[1];
    }
}

// Each seed is (x + y * 99979777) times the parent's seed, with x and y global: area (1, 2) in
// region (3, 4) uses 64 * 3 + 1 = 193 and 64 * 4 + 2 = 258. The expected values are computed
// unsigned, where overflow wraps instead of being undefined.
TEST_F(WorldRecords, GeneratedTreeSeedsChainFromTheWorldSeed) {
    World& world = make_world(11);
    world.seed = 123456789;
    RegionInfo* region = add_region_info(world, 3, 4);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->z, -1);
    EXPECT_EQ(region->seed, static_cast<int32_t>((3u + 4u * 99979777u) * 123456789u));
    AreaInfo* area = add_area_info(world, 0, 1, 2);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->gx, 64 * 3 + 1);
    EXPECT_EQ(area->gy, 64 * 4 + 2);
    EXPECT_EQ(area->seed, static_cast<int32_t>((193u + 258u * 99979777u) * static_cast<uint32_t>(region->seed)));
    LocalInfo* local = add_local_info(world, 0, 0, 5, 7);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->gx, 64 * (64 * 3 + 1) + 5);
    EXPECT_EQ(local->gy, 64 * (64 * 4 + 2) + 7);
    const uint32_t want = (static_cast<uint32_t>(local->gx) + static_cast<uint32_t>(local->gy) * 99979777u) *
                          static_cast<uint32_t>(area->seed);
    EXPECT_EQ(local->seed, static_cast<int32_t>(want));
    // Region 1 and area 3 were never added, and a missing parent gives null.
    EXPECT_EQ(add_area_info(world, 1, 0, 0), nullptr);
    EXPECT_EQ(add_local_info(world, 0, 3, 0, 0), nullptr);
}

// Unlike the infos, these cells take their seed from their own x and y alone: no parent seed, no
// global position and no z. The area at (7, 8, 9) gets 7 + 8 * 99979777 = 799838223, which still
// fits an int32_t.
TEST_F(WorldRecords, ContentsTreeCellsGetPositionSeedsAndEmptyLists) {
    make_world(11);
    RegionCell* region = add_region_cell(0, 2, -3, 1);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->seed, static_cast<int32_t>(2u - 3u * 99979777u));
    AreaCell* area = add_area_cell(0, 0, 7, 8, 9);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->seed, 7 + 8 * 99979777);
    LocalCell* local = add_local_cell(0, 0, 0, 60, 1, 2);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->seed, 60 + 99979777);
    EXPECT_TRUE(local->stored.empty() && local->reserved.empty() && area->reserved.empty());
    EXPECT_EQ(universe_state.world_list[0]->region_cells[0]->area_cells[0]->local_cells.size(), 1u);
    // Each of these three calls names a parent one past the last: world 1, region 1, then area 1.
    EXPECT_EQ(add_region_cell(1, 0, 0, 0), nullptr);
    EXPECT_EQ(add_area_cell(0, 1, 0, 0, 0), nullptr);
    EXPECT_EQ(add_local_cell(0, 0, 1, 0, 0, 0), nullptr);
}

}  // namespace
