// The tile phase of the chunk build: build values, tile flags, site carving with doors, groups
// and footprints, and the blocks with their links.
#include <gtest/gtest.h>

#include <string>

#include "world/chunk_tiles_fixture.h"

namespace {

constexpr int ALL = TILE_BUILT | TILE_OPEN | TILE_RIM | TILE_SIGHT;  // 0x39
constexpr int OPEN_ONLY = TILE_BUILT | TILE_OPEN;                     // 0x09

TEST_F(ChunkTilesTest, FlatGroundGivesSurfaceOpenAndGroundWithTheirFlags) {
    // The surface sits on a block's lowest layer, so its ground lies in the block below.
    const MapChunk& c = build(0, flat(Z0 + 4));
    struct Case {
        int x, y, z, shape, flags;
    };
    const Case cases[] = {
        {20, 30, 4, SHAPE_SURFACE, ALL},   {20, 30, 5, SHAPE_OPEN, OPEN_ONLY},
        {20, 30, 15, SHAPE_OPEN, OPEN_ONLY}, {20, 30, 3, SHAPE_GROUND, TILE_BUILT},
        {20, 30, 0, SHAPE_GROUND, TILE_BUILT}, {0, 30, 9, SHAPE_OPEN, ALL},
        {63, 30, 9, SHAPE_OPEN, ALL},       {20, 0, 9, SHAPE_OPEN, ALL},
        {20, 63, 15, SHAPE_OPEN, ALL},      {63, 63, 2, SHAPE_GROUND, TILE_BUILT},
        {1, 62, 9, SHAPE_OPEN, OPEN_ONLY},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.x << "," << k.y << "," << k.z);
        EXPECT_EQ(shape(c, k.x, k.y, k.z), k.shape);
        EXPECT_EQ(tile(c, k.x, k.y, k.z).flags, k.flags);
    }
    EXPECT_EQ(state.group_count, FIRST_SITE_GROUP);
    EXPECT_EQ(group(20, 30, 4), 2 + 8 * 3);
    EXPECT_EQ(group(63, 0, 0), 7);
    EXPECT_TRUE(c.footprints.empty());
    EXPECT_TRUE(state.sites.empty());
}

TEST_F(ChunkTilesTest, ColumnsBelowAndAboveTheChunkAreAllOpenOrAllGround) {
    std::vector<int32_t> h = flat(Z0 + 6);
    h[20 * 64 + 10] = Z0 - 3;   // (10, 20)
    h[40 * 64 + 30] = Z0 + 20;  // (30, 40)
    h[41 * 64 + 31] = Z0 + 15;  // (31, 41): surface in the top layer
    const MapChunk& c = build(0, h);
    for (int z = 0; z < 16; ++z) {
        SCOPED_TRACE(z);
        EXPECT_EQ(shape(c, 10, 20, z), SHAPE_OPEN);
        EXPECT_EQ(shape(c, 30, 40, z), SHAPE_GROUND);
        EXPECT_EQ(shape(c, 31, 41, z), z == 15 ? SHAPE_SURFACE : SHAPE_GROUND);
    }
    // The open column's lowest tile has nothing loaded below it; its sides are ground lower down.
    EXPECT_EQ(tile(c, 10, 20, 0).flags, ALL);
    EXPECT_EQ(tile(c, 10, 20, 7).flags, OPEN_ONLY);
}

TEST_F(ChunkTilesTest, BlocksComeInLayerColumnRowOrderWithTheirRecords) {
    const MapChunk& c = build(1, flat(Z0 + 4));
    ASSERT_EQ(blocks.size(), 256u);
    for (int bz = 0; bz < 4; ++bz)
        for (int bx = 0; bx < 8; ++bx)
            for (int by = 0; by < 8; ++by) {
                const MapBlock& b = *blocks[static_cast<size_t>(bz * 64 + bx * 8 + by)];
                ASSERT_EQ(b.block_x, bx);
                ASSERT_EQ(b.block_y, by);
                ASSERT_EQ(b.block_z, bz);
                // ((region * 64 + area) * 64 + local) * blocks per local + block, per axis.
                ASSERT_EQ(b.global_block_x, ((2 * 64 + 7) * 64 + 6) * 8 + bx);
                ASSERT_EQ(b.global_block_y, ((3 * 64 + 9) * 64 + 11) * 8 + by);
                ASSERT_EQ(b.global_block_z, ((1 * 64 + 4) * 64 + 2) * 4 + bz);
                ASSERT_EQ(b.origin_x, b.global_block_x * 8);
                ASSERT_EQ(b.origin_y, b.global_block_y * 8);
                ASSERT_EQ(b.origin_z, b.global_block_z * 4);
            }
    const MapBlock& b = *blocks[100];
    EXPECT_EQ(b.local_cell_index, 1);
    EXPECT_EQ(b.area_cell_index, 0);
    EXPECT_EQ(b.world_index, 0);
    EXPECT_EQ(b.view_dirty, 0);
    ASSERT_EQ(b.shared_kinds.size(), 4u);
    const int shapes[4] = {SHAPE_GROUND, SHAPE_OPEN, SHAPE_WALL, SHAPE_SURFACE};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(b.shared_kinds[k]->shape, shapes[k]);
        EXPECT_EQ(b.shared_kinds[k]->block, &b);
        EXPECT_TRUE(b.shared_kinds[k]->contents.empty());
    }
    ASSERT_EQ(b.field_slots.size(), static_cast<size_t>(FIELD_LAYERS));
    for (const auto& slot : b.field_slots) EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(b.own_kinds.empty() && b.creature_markers.empty() && b.face_tile_keys.empty());
    // Inside the chunk every link goes both ways; the chunk's faces have no neighbour loaded.
    for (int i = 0; i < 256; ++i) {
        const MapBlock& m = *blocks[static_cast<size_t>(i)];
        const int opposite[6] = {LINK_PLUS_Y, LINK_MINUS_X, LINK_MINUS_Y, LINK_PLUS_X, LINK_MINUS_Z, LINK_PLUS_Z};
        for (int l = 0; l < 6; ++l) {
            const int n = m.neighbours[l];
            if (n < 0) continue;
            ASSERT_EQ(blocks[static_cast<size_t>(n)]->neighbours[opposite[l]], i);
        }
        EXPECT_EQ(m.neighbours[LINK_MINUS_X] < 0, m.block_x == 0);
        EXPECT_EQ(m.neighbours[LINK_PLUS_Y] < 0, m.block_y == 7);
        EXPECT_EQ(m.neighbours[LINK_MINUS_Z] < 0, m.block_z == 0);
    }
    EXPECT_EQ(blocks[chunk_block_index(c, 3, 4, 2)]->neighbours[LINK_MINUS_X], chunk_block_index(c, 2, 4, 2));
    EXPECT_EQ(blocks[chunk_block_index(c, 3, 4, 2)]->neighbours[LINK_PLUS_Y], chunk_block_index(c, 3, 5, 2));
    EXPECT_EQ(blocks[chunk_block_index(c, 3, 4, 2)]->neighbours[LINK_PLUS_Z], chunk_block_index(c, 3, 4, 3));
}

// Cell 1 lies east (+x) of cell 0; either may be built first.
class NeighbourChunks : public ChunkTilesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NeighbourChunks, AreLinkedBothWaysWhicheverIsBuiltFirst) {
    const bool west_first = GetParam();
    const MapChunk& first = build(west_first ? 0 : 1, flat(Z0 + 4));
    const MapChunk& second = build(west_first ? 1 : 0, flat(Z0 + 4));
    const MapChunk& west = west_first ? first : second;
    const MapChunk& east = west_first ? second : first;
    for (int bz = 0; bz < 4; ++bz)
        for (int by = 0; by < 8; ++by) {
            const int32_t w = chunk_block_index(west, 7, by, bz);
            const int32_t e = chunk_block_index(east, 0, by, bz);
            ASSERT_EQ(blocks[w]->neighbours[LINK_PLUS_X], e);
            ASSERT_EQ(blocks[e]->neighbours[LINK_MINUS_X], w);
            ASSERT_EQ(blocks[chunk_block_index(west, 0, by, bz)]->neighbours[LINK_MINUS_X], -1);
            ASSERT_EQ(blocks[chunk_block_index(east, 7, by, bz)]->neighbours[LINK_PLUS_X], -1);
        }
    // The rim flag stays on the shared edge: it stands in for tiles of chunks not yet loaded.
    EXPECT_EQ(tile(east, 0, 30, 9).flags, ALL);
    EXPECT_EQ(tile(west, 63, 30, 9).flags, ALL);
}

INSTANTIATE_TEST_SUITE_P(BuildOrder, NeighbourChunks, ::testing::Bool());

TEST_F(ChunkTilesTest, SmallSiteMakesItsRingRoofAndSlabWithTheFloorGroup) {
    const int h = 6;
    add_site(0, STRUCTURE_SMALL, 20, 30);
    const MapChunk& c = build(0, flat(Z0 + h));
    for (int x = 18; x <= 22; ++x)
        for (int y = 28; y <= 32; ++y) {
            SCOPED_TRACE(::testing::Message() << x << "," << y);
            const bool ring = x == 18 || x == 22 || y == 28 || y == 32;
            EXPECT_EQ(value(x, y, h), ring ? BUILD_WALL : BUILD_OPEN);
            const int column = x / 8 + 8 * (y / 8);  // the box spans block rows 3 and 4
            EXPECT_EQ(group(x, y, h), ring ? 64 : column);
            EXPECT_EQ(value(x, y, h + 1), BUILD_WALL);
            EXPECT_EQ(group(x, y, h + 1), 64);
            EXPECT_EQ(value(x, y, h - 1), BUILD_GROUND);
            EXPECT_EQ(group(x, y, h - 1), ring ? column : 65);
            EXPECT_EQ(mask(x, y, h - 1), FACE_UP);
            EXPECT_EQ(value(x, y, h + 2), BUILD_OPEN);
            EXPECT_EQ(shape(c, x, y, h), ring ? SHAPE_WALL : SHAPE_OPEN);
        }
    // Walls of the room show both faces; corners and the roof's rim only their outer ones.
    EXPECT_EQ(mask(18, 30, h), FACE_MINUS_X | FACE_PLUS_X);
    EXPECT_EQ(mask(20, 32, h), FACE_PLUS_Y | FACE_MINUS_Y);
    EXPECT_EQ(mask(18, 28, h), FACE_MINUS_X | FACE_MINUS_Y);
    EXPECT_EQ(mask(22, 32, h + 1), FACE_PLUS_X | FACE_PLUS_Y | FACE_UP);
    EXPECT_EQ(mask(20, 30, h + 1), FACE_UP | FACE_DOWN);
    EXPECT_EQ(mask(19, 30, h + 1), FACE_UP | FACE_DOWN);
    // The room inside is open, and rim-flagged over its slab.
    EXPECT_EQ(tile(c, 20, 30, h).flags, ALL);
    EXPECT_EQ(state.group_count, 66);
    EXPECT_EQ(state.site_marks[2 + 8 * 3], 1);
    EXPECT_EQ(state.site_marks[2 + 8 * 4], 1);
    EXPECT_EQ(state.site_marks[3 + 8 * 3], 0);
    ASSERT_EQ(state.sites.size(), 1u);
    EXPECT_EQ(state.sites[0].first_group, 64);
    EXPECT_EQ(state.sites[0].flags, SITE_HAS_WALLS | SITE_HAS_FLOOR);
    EXPECT_EQ(state.sites[0].floor, h);
    EXPECT_EQ(state.sites[0].top, h + 1);
    ASSERT_EQ(c.footprints.size(), 1u);
    const SiteFootprint& f = c.footprints[0];
    EXPECT_EQ(f.x_low, 18);
    EXPECT_EQ(f.x_high, 22);
    EXPECT_EQ(f.y_low, 28);
    EXPECT_EQ(f.y_high, 32);
    EXPECT_EQ(f.floor, h);
    EXPECT_EQ(f.top, h + 1);
    EXPECT_EQ(f.group, 64);
}

struct DoorCase {
    uint8_t bit;
    int x, y;                    // the door tile of a small site at (20, 30)
    int ax, ay, a_face;          // its two neighbours along the wall and the face each gets
    int bx, by, b_face;
};

class SiteDoors : public ChunkTilesTest, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(SiteDoors, OpenTheirTileAndGiveTheNeighboursAndTilesAboveAndBelowTheirFaces) {
    const DoorCase& d = GetParam();
    const int h = 6;
    add_site(0, STRUCTURE_SMALL, 20, 30, d.bit);
    const MapChunk& c = build(0, flat(Z0 + h));
    EXPECT_EQ(value(d.x, d.y, h), BUILD_OPEN);
    EXPECT_EQ(mask(d.x, d.y, h), 0);
    EXPECT_EQ(group(d.x, d.y, h), 64);
    EXPECT_EQ(tile(c, d.x, d.y, h).flags, ALL);
    EXPECT_EQ(mask(d.ax, d.ay, h) & d.a_face, d.a_face);
    EXPECT_EQ(mask(d.bx, d.by, h) & d.b_face, d.b_face);
    // The slab under the doorway joins the floor group; the roof over it shows its underside.
    EXPECT_EQ(group(d.x, d.y, h - 1), 65);
    EXPECT_EQ(mask(d.x, d.y, h - 1), FACE_UP);
    EXPECT_EQ(group(d.x, d.y, h + 1), 64);
    EXPECT_EQ(mask(d.x, d.y, h + 1) & FACE_DOWN, FACE_DOWN);
    EXPECT_EQ(state.sites[0].doors, d.bit);
}

INSTANTIATE_TEST_SUITE_P(
    FourWalls, SiteDoors,
    ::testing::Values(DoorCase{0x01, 20, 28, 19, 28, FACE_PLUS_X, 21, 28, FACE_MINUS_X},
                      DoorCase{0x04, 22, 30, 22, 29, FACE_PLUS_Y, 22, 31, FACE_MINUS_Y},
                      DoorCase{0x10, 20, 32, 19, 32, FACE_PLUS_X, 21, 32, FACE_MINUS_X},
                      DoorCase{0x40, 18, 30, 18, 29, FACE_PLUS_Y, 18, 31, FACE_MINUS_Y}),
    [](const ::testing::TestParamInfo<DoorCase>& info) { return "Door" + std::to_string(info.param.bit); });

TEST_F(ChunkTilesTest, TwoHugeSitesUseSixteenWallAndSixteenFloorGroupsEach) {
    const int h = 5;
    add_site(0, STRUCTURE_HUGE, 21, 22);
    add_site(0, STRUCTURE_HUGE, 40, 42);
    const MapChunk& c = build(0, flat(Z0 + h));
    EXPECT_EQ(state.group_count, 128);
    ASSERT_EQ(state.sites.size(), 2u);
    EXPECT_EQ(state.sites[0].first_group, 64);
    EXPECT_EQ(state.sites[1].first_group, 96);
    ASSERT_EQ(c.footprints.size(), 32u);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(c.footprints[i].group, i < 16 ? 64 + i : 96 + (i - 16));
    EXPECT_EQ(c.footprints[20].x_low, 20);
    EXPECT_EQ(c.footprints[20].y_high, 62);
    // Wall groups by 11-tile squares of the box (x 1..41, y 2..42 for the first site), floor groups 16 on.
    // The second site was carved later, so sample the first one outside its box.
    EXPECT_EQ(group(1, 2, h), 64);
    EXPECT_EQ(group(12, 2, h), 65);
    EXPECT_EQ(group(1, 13, h + 3), 68);
    EXPECT_EQ(group(19, 2, h + 7), 65);
    EXPECT_EQ(group(2, 3, h - 1), 64 + 16);
    EXPECT_EQ(group(13, 14, h - 1), 64 + 16 + 1 + 4);
    EXPECT_EQ(group(5, 5, h + 2), 0);  // open inside keeps its column group
    // The second site: its far corner lies outside the chunk (x, y up to 60, 62 are inside).
    EXPECT_EQ(group(60, 62, h), 96 + 3 + 12);
    EXPECT_EQ(group(59, 61, h - 1), 96 + 16 + 3 + 12);
    for (int i = 0; i < CHUNK_TILE_COUNT; ++i) ASSERT_LT(state.group_ids[i], 128);
}

TEST_F(ChunkTilesTest, SitesThatCannotBeCarvedChangeNothing) {
    const ChunkBuildState plain = [&] {
        build(0, flat(Z0 + 6));
        return state;
    }();
    // Wholly outside the chunk, an index past site_list, a named site, and a reference not present.
    add_site(0, STRUCTURE_LARGE, 100, 30, 0x55);
    add_site(0, STRUCTURE_SMALL, 20, -3);
    add_reference(0, 999);
    auto named = SiteEntry{};
    named.kind = SITE_NAMED;
    named.site = std::make_unique<NamedSite>();
    universe_state.site_list.push_back(std::move(named));
    add_reference(0, static_cast<int32_t>(universe_state.site_list.size() - 1));
    add_reference(0, -1);
    const int32_t hidden = add_site(1, STRUCTURE_SMALL, 20, 30);
    add_reference(0, hidden, 0);
    const MapChunk& c = build(0, flat(Z0 + 6));
    EXPECT_EQ(state.build_values, plain.build_values);
    EXPECT_EQ(state.face_masks, plain.face_masks);
    EXPECT_EQ(state.group_ids, plain.group_ids);
    EXPECT_EQ(state.site_marks, plain.site_marks);
    EXPECT_EQ(state.group_count, 64);
    EXPECT_TRUE(state.sites.empty());
    EXPECT_TRUE(c.footprints.empty());
}

TEST_F(ChunkTilesTest, SiteCentreOutsideTheChunkReadsTheNearestColumnsHeight) {
    std::vector<int32_t> h = flat(Z0 + 3);
    h[30 * 64 + 0] = Z0 + 9;  // (0, 30): the column nearest a site at (-2, 30)
    add_site(0, STRUCTURE_SMALL, -2, 30);
    build(0, h);
    // Its box reaches x = 0: that column is the wall of its east side at the nearest height.
    for (int y = 28; y <= 32; ++y) EXPECT_EQ(value(0, y, 9), BUILD_WALL);
    EXPECT_EQ(value(0, 30, 10), BUILD_WALL);
    EXPECT_EQ(value(0, 30, 8), BUILD_GROUND);
    EXPECT_EQ(mask(0, 30, 9), FACE_PLUS_X | FACE_MINUS_X);
    // Its slab inside the box lies wholly outside, so it has walls only.
    EXPECT_EQ(state.group_count, 65);
    ASSERT_EQ(state.sites.size(), 1u);
    EXPECT_EQ(state.sites[0].floor, 9);
    EXPECT_EQ(state.sites[0].flags, SITE_HAS_WALLS);
}

}  // namespace

namespace {

TEST_F(ChunkTilesTest, SitesBeyondTheGroupIdRangeAreLeftUncarved) {
    // Each huge site takes 32 group ids; ids are int16, so the 1022nd and later would wrap.
    for (int i = 0; i < 1100; ++i) add_site(0, STRUCTURE_HUGE, 30, 30);
    const MapChunk& c = build(0, flat(Z0 + 5));
    EXPECT_EQ(state.group_count, 64 + 32 * 1021);
    EXPECT_EQ(state.sites.size(), 1021u);
    EXPECT_EQ(c.footprints.size(), 16u * 1021);
    EXPECT_EQ(c.footprints.back().group, 64 + 32 * 1020 + 15);
    for (int16_t id : state.group_ids) ASSERT_TRUE(id >= 0 && id < state.group_count);
}

}  // namespace
