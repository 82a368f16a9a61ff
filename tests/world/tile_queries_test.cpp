#include "world/tile_queries.h"

#include <gtest/gtest.h>

#include "platform/random.h"
#include "sim/creature.h"
#include "world/loaded_area_fixture.h"

namespace {

using TileQueries = LoadedArea;

TilePosition at(int32_t x, int32_t y, int32_t z, int32_t block) { return TilePosition{x, y, z, block}; }

TEST_F(TileQueries, ShapeTestsFollowTheSharedOrOwnKind) {
    add_chunk(0, 0, 0);
    MapBlock& block = *loaded_blocks[0];
    struct Case {
        int16_t shape;
        bool open, floor, ground, custom, surface;
    };
    const Case cases[] = {
        {SHAPE_WALL, false, true, false, false, false},   {SHAPE_OPEN, true, false, false, false, false},
        {SHAPE_OWN, true, false, false, true, false},     {SHAPE_GROUND, false, true, true, false, false},
        {SHAPE_SURFACE, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        EXPECT_EQ(open_tile_shape(c.shape), c.open);
        EXPECT_EQ(floor_tile_shape(c.shape), c.floor);
        // Through an own kind at tile (2, 5, 1), whose shared kind index says something else.
        block.own_kinds.clear();
        block.own_kinds.push_back(std::make_unique<TileKind>(init_tile_kind(SHAPE_OPEN, &block)));
        block.own_kinds.push_back(std::make_unique<TileKind>(init_tile_kind(c.shape, &block, 2, 5, 1)));
        MapTile& tile = block.tiles[static_cast<size_t>(block_tile_index(2, 5, 1))];
        tile.flags = TILE_OWN_KIND;
        tile.kind_index = 1;
        const TilePosition p = at(2, 5, 1, 0);
        EXPECT_EQ(is_open_tile(loaded_blocks, p), c.open);
        EXPECT_EQ(is_floor_tile(loaded_blocks, p), c.floor);
        EXPECT_EQ(is_ground_tile(loaded_blocks, p), c.ground);
        EXPECT_EQ(is_custom_tile(loaded_blocks, p), c.custom);
        EXPECT_EQ(is_surface_tile(loaded_blocks, p), c.surface);
    }
    // The shared kinds by build value.
    const int16_t by_value[] = {SHAPE_GROUND, SHAPE_OPEN, SHAPE_WALL, SHAPE_SURFACE};
    for (uint8_t value = 0; value < 4; ++value) {
        set_tile(3, 6, 2, value);
        EXPECT_EQ(tile_shape(loaded_blocks, at(3, 6, 2, 0)), by_value[value]);
    }
    // Positions that name no tile have no shape and pass no test.
    for (const TilePosition& p : {at(8, 0, 0, 0), at(0, -1, 0, 0), at(0, 0, 4, 0), at(0, 0, 0, -1), at(0, 0, 0, 256)}) {
        EXPECT_EQ(tile_shape(loaded_blocks, p), -1);
        EXPECT_FALSE(is_open_tile(loaded_blocks, p));
        EXPECT_FALSE(is_floor_tile(loaded_blocks, p));
    }
}

TEST_F(TileQueries, NormalizeFollowsTheLinksOfTheBlockReached) {
    const MapChunk& chunk = add_chunk(0, 0, 0);
    // From x -1, y 8 in block (1, 0, 0): -x to (0, 0, 0), then +y to (0, 1, 0).
    TilePosition p = at(-1, 8, 2, chunk_block_index(chunk, 1, 0, 0));
    ASSERT_TRUE(normalize_block_position(loaded_blocks, p));
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 2);
    EXPECT_EQ(p.block, chunk_block_index(chunk, 0, 1, 0));
    // Several blocks at once, and z both ways.
    p = at(17, -9, -1, chunk_block_index(chunk, 2, 3, 2));
    ASSERT_TRUE(normalize_block_position(loaded_blocks, p));
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 7);
    EXPECT_EQ(p.z, 3);
    EXPECT_EQ(p.block, chunk_block_index(chunk, 4, 1, 1));
    p = at(0, 0, 4, chunk_block_index(chunk, 5, 6, 2));
    ASSERT_TRUE(normalize_block_position(loaded_blocks, p));
    EXPECT_EQ(p.block, chunk_block_index(chunk, 5, 6, 3));
    EXPECT_EQ(p.z, 0);
    // No -x neighbour at the chunk's edge: the +y step is still taken, then the walk fails with
    // the partly moved position.
    p = at(-1, 8, 1, chunk_block_index(chunk, 0, 0, 0));
    EXPECT_FALSE(normalize_block_position(loaded_blocks, p));
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.block, chunk_block_index(chunk, 0, 1, 0));
    p = at(0, 0, 4, chunk_block_index(chunk, 0, 0, 3));
    EXPECT_FALSE(normalize_block_position(loaded_blocks, p));
}

TEST_F(TileQueries, StandableNeedsOpenOverFloorAcrossTheBlockBelow) {
    add_chunk(0, 0, 0);  // global z 0..15, nothing below
    fill_below(6, BUILD_GROUND);
    set_tile(2, 2, 6, BUILD_SURFACE);
    set_tile(3, 3, 7, BUILD_WALL);
    set_tile(3, 3, 8, BUILD_OPEN);
    set_tile(4, 4, 1, BUILD_OPEN);  // a hole in the ground
    struct Case {
        int32_t gx, gy, gz;
        bool standable;
    };
    const Case cases[] = {
        {1, 1, 6, true},    // open over ground in the same block
        {1, 1, 4, false},   // ground itself
        {1, 1, 7, false},   // open over open
        {2, 2, 6, true},    // surface over ground
        {2, 2, 7, false},   // open over surface
        {3, 3, 8, true},    // open at z 0 of its block over a wall at z 3 of the block below
        {4, 4, 1, true},    // z 1 over z 0 in the same block
        {4, 4, 2, false},   // ground
        {5, 5, 0, false},   // ground, and nothing loaded below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gx << "," << c.gy << "," << c.gz);
        const TilePosition p = at(c.gx % 8, c.gy % 8, c.gz % 4, block_holding(c.gx, c.gy, c.gz));
        TilePosition copy = p;
        EXPECT_EQ(is_standable_tile(loaded_blocks, copy), c.standable);
        EXPECT_EQ(copy.block, p.block);
    }
    // An open tile at z 0 over an unloaded block.
    set_tile(6, 6, 0, BUILD_OPEN);
    EXPECT_FALSE(is_standable_tile(loaded_blocks, at(6, 6, 0, block_holding(6, 6, 0))));
}

TEST_F(TileQueries, FindBlockAtAgreesWithASearchOfTheLoadedBlocks) {
    // Chunks on both sides of x 0, of the area border in y (chunk 63 and 64) and of z 16.
    for (int32_t cx : {-1, 0})
        for (int32_t cy : {63, 64})
            for (int32_t cz : {0, 1}) add_chunk(cx, cy, cz);
    const int32_t xs[] = {-129, -65, -64, -63, -9, -8, -1, 0, 1, 7, 8, 63, 64, 65};
    const int32_t ys[] = {3967, 3968, 4031, 4032, 4039, 4095, 4096, 4097, 4159, 4160, 4161};
    const int32_t zs[] = {-5, -1, 0, 3, 4, 15, 16, 17, 31, 32};
    int found = 0;
    for (int32_t gx : xs)
        for (int32_t gy : ys)
            for (int32_t gz : zs) {
                SCOPED_TRACE(testing::Message() << gx << "," << gy << "," << gz);
                int32_t expected = -1;
                for (size_t i = 0; i < loaded_blocks.size(); ++i) {
                    const MapBlock& b = *loaded_blocks[i];
                    if (gx >= b.origin_x && gx < b.origin_x + 8 && gy >= b.origin_y && gy < b.origin_y + 8 &&
                        gz >= b.origin_z && gz < b.origin_z + 4)
                        expected = static_cast<int32_t>(i);
                }
                TilePosition p{-7, -7, -7, -7};
                const bool ok = find_block_at(p, gx, gy, gz);
                ASSERT_EQ(ok, expected >= 0);
                if (!ok) continue;
                ++found;
                const MapBlock& b = *loaded_blocks[static_cast<size_t>(expected)];
                EXPECT_EQ(p.block, expected);
                EXPECT_EQ(p.x, gx - b.origin_x);
                EXPECT_EQ(p.y, gy - b.origin_y);
                EXPECT_EQ(p.z, gz - b.origin_z);
            }
    EXPECT_GT(found, 100);
}

TEST_F(TileQueries, FindBlockAtSplitsByFloorDivision) {
    const MapChunk& chunk = add_chunk(0, 1, 1);
    TilePosition p;
    ASSERT_TRUE(find_block_at(p, 63, 64, 16));
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(p.block, chunk_block_index(chunk, 7, 0, 0));
    EXPECT_EQ(loaded_blocks[static_cast<size_t>(p.block)]->global_block_x, 7);
    EXPECT_EQ(loaded_blocks[static_cast<size_t>(p.block)]->global_block_y, 8);
    EXPECT_EQ(loaded_blocks[static_cast<size_t>(p.block)]->global_block_z, 4);
    const MapChunk& west = add_chunk(-1, 0, 0);
    ASSERT_TRUE(find_block_at(p, -1, 0, 0));
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.block, chunk_block_index(west, 7, 0, 0));
    EXPECT_EQ(loaded_blocks[static_cast<size_t>(p.block)]->global_block_x, -1);
    EXPECT_FALSE(find_block_at(p, 0, 0, 0));  // chunk (0, 0, 0) is not loaded
}

// Ground below global z 5 everywhere, so the standable tiles are z 5 of every column.
class StandableSearch : public LoadedArea {
protected:
    void SetUp() override { saved_ = random_state; }
    void TearDown() override {
        random_state = saved_;
        LoadedArea::TearDown();
    }
    int32_t saved_ = 0;
};

TEST_F(StandableSearch, DrawsTileThenBlockAndEndsAtTheFirstStandableTile) {
    add_chunk(0, 0, 0);
    const MapChunk& column = add_chunk(3, 4, 0);
    fill_below(5, BUILD_GROUND);
    // Replay the draws: the first try whose tile is standable wins.
    random_state = 4242;
    int32_t draws = 0;
    TilePosition expected;
    for (;;) {
        TilePosition t;
        t.x = random_below(8);
        t.y = random_below(8);
        t.z = random_below(4);
        t.block = 256 + random_below(256);
        draws += 4;
        if (loaded_blocks[static_cast<size_t>(t.block)]->block_z == 1 && t.z == 1) {
            expected = t;
            break;
        }
    }
    const int32_t after = random_state;
    random_state = 4242;
    TilePosition p;
    ASSERT_TRUE(find_standable_tile(loaded_blocks, p, 256, 512));
    EXPECT_EQ(random_state, after);
    EXPECT_EQ(p.x, expected.x);
    EXPECT_EQ(p.y, expected.y);
    EXPECT_EQ(p.z, 1);
    EXPECT_EQ(p.block, expected.block);
    EXPECT_GT(draws, 4);

    // The column search draws a chunk of the column (the only one: draw 0) and a block in it.
    random_state = 777;
    for (;;) {
        TilePosition t;
        t.x = random_below(8);
        t.y = random_below(8);
        t.z = random_below(4);
        EXPECT_EQ(random_below(1), 0);
        t.block = column.first_block + random_below(256);
        if (loaded_blocks[static_cast<size_t>(t.block)]->block_z == 1 && t.z == 1) {
            expected = t;
            break;
        }
    }
    const int32_t column_after = random_state;
    random_state = 777;
    ASSERT_TRUE(find_standable_tile_in_column(active_area, loaded_blocks, p, 3, 4));
    EXPECT_EQ(random_state, column_after);
    EXPECT_EQ(p.block, expected.block);
    EXPECT_EQ(p.x, expected.x);
    EXPECT_EQ(p.y, expected.y);
}

TEST_F(StandableSearch, GivesUpDrawingAndScansOrFails) {
    TilePosition p{9, 9, 9, 9};
    EXPECT_FALSE(find_standable_tile(loaded_blocks, p, 0, 0));
    EXPECT_FALSE(find_standable_tile_in_column(active_area, loaded_blocks, p, 0, 0));
    add_chunk(0, 0, 0);
    add_chunk(1, 0, 0);
    // All open: nothing to stand on anywhere.
    random_state = 99;
    EXPECT_FALSE(find_standable_tile(loaded_blocks, p, 0, 512));
    EXPECT_FALSE(find_standable_tile_in_column(active_area, loaded_blocks, p, 1, 0));
    EXPECT_FALSE(find_standable_tile_in_column(active_area, loaded_blocks, p, 5, 5));
    EXPECT_EQ(p.block, 9);
    // One standable tile in the second chunk, too rare to be drawn: the ordered scan finds it,
    // also from a range of blocks that does not hold it and from a range that is empty.
    set_tile(70, 3, 8, BUILD_WALL);
    const int32_t holder = block_holding(70, 3, 9);
    for (int32_t end : {256, 0}) {
        p = TilePosition{};
        ASSERT_TRUE(find_standable_tile(loaded_blocks, p, 0, end));
        EXPECT_EQ(p.block, holder);
        EXPECT_EQ(p.x, 6);
        EXPECT_EQ(p.y, 3);
        EXPECT_EQ(p.z, 1);
    }
    p = TilePosition{};
    ASSERT_TRUE(find_standable_tile_in_column(active_area, loaded_blocks, p, 0, 0));
    EXPECT_EQ(p.block, holder);
}

// Surface triangles of one tile put into a chunk's full-detail group by hand.
class SurfaceHeight : public LoadedArea {
protected:
    // A triangle of `code` for block tile (x, y, z) with vertex heights z0, z1, z2.
    void add_triangle(MapChunk& chunk, MapBlock& block, int x, int y, int z, uint8_t code, float z0, float z1,
                      float z2) {
        if (chunk.full_groups.size() < 2) chunk.full_groups.resize(2);
        TextureGroup& group = chunk.full_groups[1];
        const int32_t triangle = static_cast<int32_t>(group.triangle_codes.size());
        group.triangle_codes.push_back(code);
        for (float h : {z0, z1, z2}) {
            group.positions.push_back(1.5f);  // x and y do not matter to the query
            group.positions.push_back(2.5f);
            group.positions.push_back(h);
        }
        block.face_tile_keys.push_back(static_cast<int16_t>(x + 8 * y + 64 * z));
        block.face_triangles.push_back(triangle);
        block.face_groups.push_back(1);
    }
};

TEST_F(SurfaceHeight, TakesTheTriangleOfTheHalfAndCountsFromTheTileBase) {
    MapChunk& chunk = add_chunk(0, 0, 0);
    const int32_t index = chunk_block_index(chunk, 2, 3, 1);  // block z 1: base of tile z 2 is 20 * 6
    MapBlock& block = *loaded_blocks[static_cast<size_t>(index)];
    // A side face and a down face of the same tile never fit; the second half is listed first.
    add_triangle(chunk, block, 4, 5, 2, TRIANGLE_PLUS_X_0, 900, 900, 900);
    add_triangle(chunk, block, 4, 5, 2, TRIANGLE_DOWN_1, 800, 800, 800);
    add_triangle(chunk, block, 4, 5, 2, TRIANGLE_UP_1, 130, 127, 141);
    add_triangle(chunk, block, 4, 5, 2, TRIANGLE_UP_0, 137, 149, 123);
    add_triangle(chunk, block, 4, 5, 3, TRIANGLE_UP_0, 500, 500, 500);  // another tile
    const float base = 120.0f;
    EXPECT_FLOAT_EQ(surface_height_in_tile(4, 5, 2, block, 5, 10),
                    interpolate_tile_height(5, 10, 0, 137, 149, 123) - base);
    EXPECT_FLOAT_EQ(surface_height_in_tile(4, 5, 2, block, 10, 5),
                    interpolate_tile_height(10, 5, 1, 130, 127, 141) - base);
    EXPECT_FLOAT_EQ(surface_height_in_tile(4, 5, 2, block, 7, 7),
                    interpolate_tile_height(7, 7, 1, 130, 127, 141) - base);  // on the diagonal: code 1
    EXPECT_FLOAT_EQ(terrain_height_in_block(4, 5, 2, index, 10, 5), surface_height_in_tile(4, 5, 2, block, 10, 5));
    CreatureEntry entry;
    entry.block_tile_x = 4;
    entry.block_tile_y = 5;
    entry.block_tile_z = 2;
    entry.block_index = index;
    entry.offset_x = 5;
    entry.offset_y = 10;
    EXPECT_FLOAT_EQ(terrain_height_at(entry), surface_height_in_tile(4, 5, 2, block, 5, 10));
    // No surface in the tile, an unloaded block index, a block whose chunk is not listed.
    EXPECT_EQ(surface_height_in_tile(4, 6, 2, block, 5, 10), 0.0f);
    EXPECT_EQ(terrain_height_in_block(4, 5, 2, -1, 5, 10), 0.0f);
    EXPECT_EQ(terrain_height_in_block(4, 5, 2, static_cast<int32_t>(loaded_blocks.size()), 5, 10), 0.0f);
    block.local_cell_index = 99;
    EXPECT_EQ(surface_height_in_tile(4, 5, 2, block, 5, 10), 0.0f);
}

TEST_F(SurfaceHeight, BothHalvesAgreeOnAFlatTile) {
    MapChunk& chunk = add_chunk(0, 0, 0);
    MapBlock& block = *loaded_blocks[0];
    add_triangle(chunk, block, 1, 2, 3, TRIANGLE_UP_0, 73, 73, 73);
    add_triangle(chunk, block, 1, 2, 3, TRIANGLE_UP_1, 73, 73, 73);
    EXPECT_FLOAT_EQ(surface_height_in_tile(1, 2, 3, block, 5, 10), 13.0f);
    EXPECT_FLOAT_EQ(surface_height_in_tile(1, 2, 3, block, 10, 5), 13.0f);
}

TEST(InterpolateTileHeight, MeetsTheCornersOfBothHalves) {
    struct Case {
        float u, v;
        int32_t half;
        float expected;
    };
    // Corner heights 3, 11, 29: half 0 has them at (0, 20), (20, 20), (0, 0); half 1 at (20, 0),
    // (0, 0), (20, 20).
    const Case cases[] = {
        {0, 20, 0, 3}, {20, 20, 0, 11}, {0, 0, 0, 29}, {10, 20, 0, 7},
        {20, 0, 1, 3}, {0, 0, 1, 11},   {20, 20, 1, 29}, {20, 10, 1, 16},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(interpolate_tile_height(c.u, c.v, c.half, 3, 11, 29), c.expected);
}

}  // namespace
