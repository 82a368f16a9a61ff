// The mesh phase: corner heights and their shared edges, faces wound outwards into the blocks'
// face lists, the simplified meshes of columns and small sites, and the display lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/gl_window.h"
#include "platform/random.h"
#include "world/builtin_fields.h"
#include "world/chunk_build.h"
#include "world/chunk_display_lists.h"
#include "world/chunk_mesh.h"
#include "world/map_chunk.h"
#include "world/terrain.h"
#include "world/world_records.h"
#include "universe_fixture.h"

namespace {

// Runs the tile phase and then the mesh phase on hand-made ground, and checks the triangles, face
// lists and display lists that come out. The fixture builds matching area, local cell, chunk and
// grid records, because corner heights depend on positions and neighbours as well as on the
// chunk's own ground. Its build function joins the two phases and lets a test change the tile
// state between them. Geometry is read back in a frame of 20 units a tile, where vertex y falls as
// tile y grows.
constexpr int32_t WORLD_SEED = 48271;
constexpr uint32_t GROUND_TEXTURE = 4242;
constexpr uint32_t WORLD_TEXTURE_ONE = 77;

// Doubles hold the float positions exactly, so the tests can compare coordinates with == and need
// no tolerance.
struct Vec {
    double x, y, z;
};
// Positions lie flat, three floats a corner and three corners a triangle: corner 2 of triangle 1
// starts at 9 + 6 = 15.
Vec vertex(const TextureGroup& g, size_t triangle, int corner) {
    const size_t at = triangle * TRIANGLE_POSITION_FLOATS + static_cast<size_t>(corner) * 3;
    return {g.positions[at], g.positions[at + 1], g.positions[at + 2]};
}
// The cross product of the two edges leaving corner 0, not normalised. Its length is twice the
// triangle's area, and z is positive when the corners run counter-clockwise seen from above.
Vec normal(const TextureGroup& g, size_t triangle) {
    const Vec a = vertex(g, triangle, 0), b = vertex(g, triangle, 1), c = vertex(g, triangle, 2);
    const Vec u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}
size_t triangles(const TextureGroup& g) { return g.positions.size() / TRIANGLE_POSITION_FLOATS; }

class ChunkMeshTest : public UniverseTest {
protected:
    void SetUp() override {
        UniverseTest::SetUp();
        set_chunk_list_sink(&lists);
        saved_textures.swap(world_textures);
        // The order matters: the entry at index 1 carries the name that the lists of site groups
        // are expected to bind.
        for (uint32_t name : {11u, WORLD_TEXTURE_ONE}) {
            auto image = std::make_unique<TextureImage>();
            image->texture = name;
            world_textures.push_back(std::move(image));
        }
        auto world = std::make_unique<World>();
        world->seed = WORLD_SEED;
        universe_state.world_list.push_back(std::move(world));
        add_region(3, 5);
    }
    void TearDown() override {
        // The builds append raw pointers that nothing else here frees, so the fixture owns the
        // blocks.
        for (MapBlock* b : blocks) delete b;
        set_chunk_list_sink(nullptr);
        world_textures.swap(saved_textures);
        UniverseTest::TearDown();
    }

    World& world() { return *universe_state.world_list[0]; }
    void add_region(int x, int y) {
        auto region = std::make_unique<RegionInfo>();
        region->x = static_cast<int16_t>(x);
        region->y = static_cast<int16_t>(y);
        world().region_infos.push_back(std::move(region));
    }
    // An area of region 0 at (ax, ay) with its elevation grid loaded; returns its index.
    int add_area(int ax, int ay, int32_t base) {
        RegionInfo& region = *world().region_infos[0];
        auto info = std::make_unique<AreaInfo>();
        info->x = static_cast<int16_t>(ax);
        info->y = static_cast<int16_t>(ay);
        // Positions nest by factors of 64. With the region at (3, 5), area (9, 4) gets gx 3 * 64 +
        // 9 = 201 and gy 5 * 64 + 4 = 324.
        info->gx = region.x * 64 + ax;
        info->gy = region.y * 64 + ay;
        info->seed = 1000 + ax * 7 + ay;
        region.area_infos.push_back(std::move(info));
        auto grid = std::make_unique<AreaGrid>();
        grid->area_info_index = static_cast<int16_t>(region.area_infos.size() - 1);
        grid->heights.resize(64 * 64);
        // Asymmetric in x and y so that swapped neighbours show.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) grid->heights[static_cast<size_t>(x + 64 * y)] = base + 3 * x + 11 * y;
        active_area.area_grids.push_back(std::move(grid));
        return static_cast<int>(region.area_infos.size() - 1);
    }
    // A local cell of area `area_index` at (lx, ly); returns its index.
    int add_local(int area_index, int lx, int ly) {
        AreaInfo& area = *world().region_infos[0]->area_infos[static_cast<size_t>(area_index)];
        auto local = std::make_unique<LocalInfo>();
        local->x = static_cast<int16_t>(lx);
        local->y = static_cast<int16_t>(ly);
        // One level further down: local cell (20, 30) of that area gets gx 201 * 64 + 20 = 12884
        // and gy 324 * 64 + 30 = 20766.
        local->gx = area.gx * 64 + lx;
        local->gy = area.gy * 64 + ly;
        local->seed = 5000 + lx * 13 + ly * 17;
        area.local_infos.push_back(std::move(local));
        return static_cast<int>(area.local_infos.size() - 1);
    }
    // An info index also serves as the place in the grid list, because add_area appends one info
    // and one grid together. Pushing either alone would break this.
    AreaGrid& area_grid(int area_index) { return *active_area.area_grids[static_cast<size_t>(area_index)]; }

    MapChunk chunk_for(int area_index, int local_index, int32_t z0) {
        const LocalInfo& local =
            *world().region_infos[0]->area_infos[static_cast<size_t>(area_index)]->local_infos[static_cast<size_t>(local_index)];
        MapChunk chunk;
        chunk.area_info_index = static_cast<int16_t>(area_index);
        chunk.local_info_index = static_cast<int16_t>(local_index);
        chunk.local_x = local.x;
        chunk.local_y = local.y;
        // Tile coordinates are another factor of 64 below the local cell's: gx 12884 starts at
        // tile 824576.
        chunk.x0 = local.gx * 64;
        chunk.y0 = local.gy * 64;
        chunk.y1 = chunk.y0 + 63;
        chunk.z0 = z0;
        return chunk;
    }
    LocalGrid grid_for(int area_index, int local_index, std::vector<int32_t> heights) {
        const LocalInfo& local =
            *world().region_infos[0]->area_infos[static_cast<size_t>(area_index)]->local_infos[static_cast<size_t>(local_index)];
        LocalGrid grid;
        grid.area_info_index = static_cast<int16_t>(area_index);
        grid.local_info_index = static_cast<int16_t>(local_index);
        grid.gx = local.gx;
        grid.gy = local.gy;
        grid.heights = std::move(heights);
        grid.ground_texture = GROUND_TEXTURE;
        return grid;
    }
    // The tile phase of `grid`, then `edit` on its state, then the mesh phase.
    template <class Edit>
    void build(MapChunk& chunk, const LocalGrid& grid, int area_index, Edit edit) {
        // The state lives for one build only. The edit has to come after the tile phase, which
        // fills the state, and before the mesh phase, which reads it.
        ChunkBuildState state;
        build_chunk_tiles(chunk, blocks, grid, state);
        edit(state);
        build_chunk_meshes(chunk, state, blocks, active_area, grid, area_grid(area_index), region_grid, world_grid);
    }
    void build(MapChunk& chunk, const LocalGrid& grid, int area_index) {
        build(chunk, grid, area_index, [](ChunkBuildState&) {});
    }

    RecordingChunkLists lists;
    std::vector<MapBlock*> blocks;
    WorldGrid world_grid;
    RegionGrid region_grid;
    std::vector<std::unique_ptr<TextureImage>> saved_textures;
};

std::vector<int32_t> flat(int32_t h) { return std::vector<int32_t>(64 * 64, h); }

// Corner grid read from a chunk's surface triangles: corner (i, j) of tile (x, y).
float surface_corner_z(const MapChunk& chunk, int i, int j) {
    // Corner 64 has no tile of its own and is looked up on tile 63. Corner (64, 12) thus uses tile
    // (63, 12), in group 7 + 8 * 1 = 15.
    const int x = i == 64 ? 63 : i, y = j == 64 ? 63 : j;
    const TextureGroup& g = chunk.full_groups[static_cast<size_t>(x / 8 + 8 * (y / 8))];
    for (size_t t = 0; t < triangles(g); ++t) {
        // Codes above TRIANGLE_UP_1 belong to the side and bottom faces of tiles, whose corners
        // could share x and y with a surface corner at another height.
        if (g.triangle_codes[t] > TRIANGLE_UP_1) continue;
        for (int c = 0; c < 3; ++c) {
            const Vec v = vertex(g, t, c);
            if (v.x == 20.0 * i && v.y == 20.0 * (64 - j)) return static_cast<float>(v.z);
        }
    }
    // A missing corner fails the test but does not stop it; the 0 only lets the caller go on.
    ADD_FAILURE() << "no surface corner " << i << ", " << j;
    return 0;
}

// The counts follow from a column of 8 x 8 tiles: 64 tiles of two triangles make 128, a fan over
// the 32 border edges makes 32, and a single quad makes 2.
TEST_F(ChunkMeshTest, FlatChunkHasItsTriangleCountsHeightsAndJitter) {
    const int area = add_area(9, 4, 10040);
    const int local = add_local(area, 20, 30);
    struct Case {
        int32_t h_minus_z0;
        bool surfaces;    // the layer lies in the chunk
        bool simplified;  // the column centres lie in its height span
    };
    // A chunk has 16 layers, so 0 and 15 are the lowest and highest ground inside it, and -1 and
    // 16 lie just outside.
    for (const Case c : {Case{0, true, true}, Case{15, true, true}, Case{-1, false, false}, Case{16, false, false}}) {
        SCOPED_TRACE(c.h_minus_z0);
        // The cases share one fixture, so the blocks and recorded lists of the case before are
        // dropped first; clear() alone would leak the blocks.
        for (MapBlock* b : blocks) delete b;
        blocks.clear();
        lists.lists.clear();
        const int32_t h = 10050, z0 = h - c.h_minus_z0;
        MapChunk chunk = chunk_for(area, local, z0);
        // The corner jitter is drawn from seeds of its own, yet the build must hand back the
        // caller's random state unchanged.
        const int32_t before = random_state = 987654;
        build(chunk, grid_for(area, local, flat(h)), area);
        EXPECT_EQ(random_state, before);
        ASSERT_EQ(chunk.full_groups.size(), 64u);
        for (size_t g = 0; g < 64; ++g) {
            EXPECT_EQ(triangles(chunk.full_groups[g]), c.surfaces ? 128u : 0u);
            EXPECT_EQ(triangles(chunk.half_groups[g]), c.simplified ? 32u : 0u);
            EXPECT_EQ(triangles(chunk.low_groups[g]), c.simplified ? 2u : 0u);
            EXPECT_TRUE(chunk.half_groups[g].triangle_codes.empty());
        }
        if (!c.surfaces) continue;
        const float base = 20.0f * static_cast<float>(h - z0);
        // Corner (0, 0) belongs to neither the inner draws nor the two edge runs; it has a fixed
        // jitter of 5.
        EXPECT_EQ(surface_corner_z(chunk, 0, 0), base + 5);
        // Corners with i or j equal to 64 are left out: their heights follow the neighbouring
        // cell's ground, not this flat grid.
        for (int i = 0; i < 64; ++i)
            for (int j = 0; j < 64; ++j) {
                if (i == 0 && j == 0) continue;
                const float jitter = surface_corner_z(chunk, i, j) - base;
                EXPECT_TRUE(jitter >= 0 && jitter <= 9 && jitter == std::floor(jitter)) << i << ", " << j;
            }
    }
}

TEST_F(ChunkMeshTest, JitterFollowsItsSeeds) {
    const int area = add_area(9, 4, 10040);
    const int local = add_local(area, 20, 30);
    const LocalGrid grid = grid_for(area, local, flat(10050));
    const MapChunk chunk = chunk_for(area, local, 10040);
    // The result has 65 x 65 corners, indexed i + 65 * j, with heights counted from world level 0:
    // they start at 20 * 10050 although the chunk's z0 is 10040.
    const std::vector<float> k = chunk_corner_heights(chunk, active_area, grid, area_grid(area), 0);
    const int32_t gx = grid.gx, gy = grid.gy;
    // Repeats the 63 * 63 inner draws with j running fastest, so the second number belongs to
    // corner (1, 2), not (2, 1).
    random_state = position_seed(gx, gy);
    std::vector<int32_t> inner;
    for (int i = 1; i < 64; ++i)
        for (int j = 1; j < 64; ++j) inner.push_back(random_below(10));
    // n counts in the same order as the draws above while the corner index is row by row, so the
    // two must not be merged.
    for (int i = 1, n = 0; i < 64; ++i)
        for (int j = 1; j < 64; ++j, ++n) ASSERT_EQ(k[static_cast<size_t>(i + 65 * j)], 20.0f * 10050 + inner[static_cast<size_t>(n)]);
    // The west column and the south row start from one seed.
    random_state = wrap_add(wrap_add(gx, wrap_mul(gy, 19979777)), 1920);
    for (int j = 1; j < 64; ++j) ASSERT_EQ(k[static_cast<size_t>(65 * j)], 20.0f * 10050 + random_below(10));
    // Seeding again restarts the sequence, so corners (0, 5) and (5, 0) get the same jitter.
    random_state = wrap_add(wrap_add(gx, wrap_mul(gy, 19979777)), 1920);
    for (int i = 1; i < 64; ++i) ASSERT_EQ(k[static_cast<size_t>(i)], 20.0f * 10050 + random_below(10));
}

TEST_F(ChunkMeshTest, EdgesSharedWithNeighboursAgree) {
    // Two areas side by side in x, one above in y; local cells meeting across an area border and
    // inside one area.
    const int west_area = add_area(9, 4, 10040);
    // The areas have different base heights, so reading the wrong area's grid at a border would
    // give other corner heights.
    const int east_area = add_area(10, 4, 10090);
    const int north_area = add_area(9, 5, 9990);
    struct Pair {
        int area_a, ax, ay, area_b, bx, by;
        bool east;  // b lies east of a, else north
    };
    // The second and fourth pairs step from local coordinate 63 to 0, over an area border in x and
    // in y; the other two stay inside one area.
    for (const Pair p : {Pair{west_area, 20, 30, west_area, 21, 30, true}, Pair{west_area, 63, 30, east_area, 0, 30, true},
                         Pair{west_area, 20, 30, west_area, 20, 31, false}, Pair{west_area, 20, 63, north_area, 20, 0, false}}) {
        SCOPED_TRACE(testing::Message() << p.ax << "," << p.ay << " -> " << p.bx << "," << p.by);
        const int a = add_local(p.area_a, p.ax, p.ay), b = add_local(p.area_b, p.bx, p.by);
        // b's heights as the terrain generator makes them, so its first row or column is the
        // line that a draws.
        std::vector<int32_t> points;
        // The points form a 65 x 65 grid, hence the stride of 65 when the 64 x 64 cells are copied
        // out of it.
        ASSERT_TRUE(make_local_points(active_area, 0, 0, p.area_b, b, area_grid(p.area_b), 0, points));
        std::vector<int32_t> b_heights(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) b_heights[static_cast<size_t>(x + 64 * y)] = points[static_cast<size_t>(x + 65 * y)];
        // The ground given for a is flat and has nothing to do with b's, so the edges can only
        // agree if a works out b's first line by itself.
        const std::vector<float> ka = chunk_corner_heights(chunk_for(p.area_a, a, 0), active_area,
                                                           grid_for(p.area_a, a, flat(10000)), area_grid(p.area_a), 0);
        const std::vector<float> kb = chunk_corner_heights(chunk_for(p.area_b, b, 0), active_area,
                                                           grid_for(p.area_b, b, b_heights), area_grid(p.area_b), 0);
        for (int n = 0; n <= 64; ++n) {
            // For an east neighbour, a's column i = 64 meets b's column i = 0; for a north one,
            // a's row j = 64 meets b's row j = 0. n runs to 64 so that both end corners are
            // compared too.
            const size_t on_a = p.east ? static_cast<size_t>(64 + 65 * n) : static_cast<size_t>(n + 65 * 64);
            const size_t on_b = p.east ? static_cast<size_t>(65 * n) : static_cast<size_t>(n);
            ASSERT_EQ(ka[on_a], kb[on_b]) << n;
        }
    }
}

TEST_F(ChunkMeshTest, FacesAndSurfacesWindOutwardsIntoTheFaceLists) {
    const int area = add_area(9, 4, 10040);
    const int local = add_local(area, 20, 30);
    // Hilly ground so that surfaces tilt; some tiles above it get every face.
    std::vector<int32_t> heights(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) heights[static_cast<size_t>(x + 64 * y)] = 10004 + (x * 7 + y * 3) % 5;
    MapChunk chunk = chunk_for(area, local, 10000);
    // The ground lies in layers 4 to 8, so these tiles in layers 12, 13 and 15 stand clear of it.
    // The last is the chunk's far top corner.
    const std::array<std::array<int, 3>, 3> boxed = {{{3, 5, 12}, {40, 17, 13}, {63, 63, 15}}};
    build(chunk, grid_for(area, local, heights), area, [&](ChunkBuildState& s) {
        // Sets all six face bits, which gives each tile 12 triangles.
        for (const auto& t : boxed) s.face_masks[static_cast<size_t>(chunk_tile_index(t[0], t[1], t[2]))] = 0x3f;
    });
    // Outward direction per code pair in the vertex frame (Y grows as tile y falls).
    const Vec outward[6] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    // Counts triangles whose code is above the surface pair, so the upward faces of the boxed
    // tiles are not among them.
    int faces = 0;
    for (const TextureGroup& g : chunk.full_groups)
        for (size_t t = 0; t < triangles(g); ++t) {
            const Vec n = normal(g, t);
            const Vec o = outward[g.triangle_codes[t] / 2];
            // The dot product with the outward direction. Tilted surfaces need only be positive,
            // while a face has to point straight along its axis, where the product equals the
            // normal's full length.
            const double along = n.x * o.x + n.y * o.y + n.z * o.z;
            const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            ASSERT_GT(along, 0) << "code " << int(g.triangle_codes[t]);
            if (g.triangle_codes[t] > TRIANGLE_UP_1) {
                EXPECT_DOUBLE_EQ(along, length);  // a face lies in its tile's plane
                ++faces;
            }
        }
    // Each boxed tile has 6 * 2 = 12 triangles, but its upward two share their codes with the
    // surfaces and are not counted, which leaves 10.
    EXPECT_EQ(faces, 3 * 10);
    // Every face-list entry names a triangle of its tile; each tile's surface is codes 0 then 1.
    size_t entries = 0;
    // A chunk of 64 x 64 x 16 tiles divides into 8 x 8 x 4 = 256 blocks of 8 x 8 x 4 tiles.
    for (size_t b = 0; b < 256; ++b) {
        const MapBlock& block = *blocks[b];
        // The three lists run in parallel, one entry a triangle. Unequal lengths stop the test
        // before the loop indexes past one of them.
        ASSERT_EQ(block.face_tile_keys.size(), block.face_triangles.size());
        ASSERT_EQ(block.face_tile_keys.size(), block.face_groups.size());
        for (size_t e = 0; e < block.face_tile_keys.size(); ++e, ++entries) {
            // A key packs the tile's place in its block as x + 8 * y + 64 * z: key 75 is x 3, y 1,
            // z 1.
            const int key = block.face_tile_keys[e];
            const int cx = 8 * block.block_x + key % 8, cy = 8 * block.block_y + (key / 8) % 8;
            const int cz = 4 * block.block_z + key / 64;
            const TextureGroup& g = chunk.full_groups[static_cast<size_t>(block.face_groups[e])];
            EXPECT_EQ(block.face_groups[e], cx / 8 + 8 * (cy / 8));
            for (int c = 0; c < 3; ++c) {
                const Vec v = vertex(g, static_cast<size_t>(block.face_triangles[e]), c);
                EXPECT_TRUE(v.x >= 20 * cx && v.x <= 20 * (cx + 1) && v.y >= 20 * (63 - cy) && v.y <= 20 * (64 - cy));
                // A surface takes its corner heights from the ground, so only faces are held to
                // the tile's own layer.
                if (g.triangle_codes[static_cast<size_t>(block.face_triangles[e])] > TRIANGLE_UP_1) {
                    EXPECT_TRUE(v.z >= 20 * cz && v.z <= 20 * (cz + 1));
                }
            }
        }
    }
    // All 64 * 64 surface tiles give two entries each and the boxed tiles 12 each, upward faces
    // included.
    EXPECT_EQ(entries, 64u * 64u * 2u + 3u * 12u);
}

TEST_F(ChunkMeshTest, SurfaceTriangleZeroCoversTheHalfAboveTheDiagonal) {
    const int area = add_area(9, 4, 10040);
    const int local = add_local(area, 20, 30);
    MapChunk chunk = chunk_for(area, local, 10000);
    build(chunk, grid_for(area, local, flat(10003)), area);
    const TextureGroup& g = chunk.full_groups[0];
    // Tile (0, 0): triangle 0 has corners (0, 1), (1, 1), (0, 0), triangle 1 (1, 0), (0, 0), (1, 1).
    const int expected[2][3][2] = {{{0, 1}, {1, 1}, {0, 0}}, {{1, 0}, {0, 0}, {1, 1}}};
    for (int t = 0; t < 2; ++t)
        for (int c = 0; c < 3; ++c) {
            const Vec v = vertex(g, static_cast<size_t>(t), c);
            EXPECT_EQ(v.x, 20.0 * expected[t][c][0]);
            // Vertex y is flipped against tile y: corner j = 1 lies at 20 * 63 = 1260.
            EXPECT_EQ(v.y, 20.0 * (64 - expected[t][c][1]));
        }
    EXPECT_EQ(g.triangle_codes[0], TRIANGLE_UP_0);
    EXPECT_EQ(g.triangle_codes[1], TRIANGLE_UP_1);
    // Texture of triangle 0's first corner (0, 1): su, sv + 1/64.
    EXPECT_FLOAT_EQ(g.texture_coords[0], 0.0f);
    // Texture coordinates advance by 1/64 a tile, and v grows with j although vertex y falls.
    EXPECT_FLOAT_EQ(g.texture_coords[1], 1.0f / 64);
}

TEST_F(ChunkMeshTest, SimplifiedGroundCoversEachColumnWoundUpwards) {
    const int area = add_area(9, 4, 10040);
    const int local = add_local(area, 20, 30);
    std::vector<int32_t> heights(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) heights[static_cast<size_t>(x + 64 * y)] = 10004 + (x * 5 + y * 2) % 3;
    MapChunk chunk = chunk_for(area, local, 10000);
    build(chunk, grid_for(area, local, heights), area);
    for (size_t col = 0; col < 64; ++col)
        for (const TextureGroup* g : {&chunk.half_groups[col], &chunk.low_groups[col]}) {
            double area_xy = 0;
            for (size_t t = 0; t < triangles(*g); ++t) {
                const Vec n = normal(*g, t);
                ASSERT_GT(n.z, 0);
                // Half the normal's z is the triangle's area seen from above. As each triangle
                // faces up, nothing cancels in the sum, and it must come to the column's 160 x
                // 160, 8 tiles of 20 units a side.
                area_xy += n.z / 2;
            }
            EXPECT_DOUBLE_EQ(area_xy, 160.0 * 160.0);
        }
    // The fan's border vertices are the full mesh's corners, so the two meet without cracks.
    const TextureGroup& half = chunk.half_groups[9];  // column bx 1, by 1
    for (size_t t = 0; t < triangles(half); ++t)
        for (int c = 0; c < 3; ++c) {
            const Vec v = vertex(half, t, c);
            const int i = static_cast<int>(v.x / 20), j = 64 - static_cast<int>(v.y / 20);
            if (i == 12 && j == 12) continue;  // the centre
            EXPECT_EQ(v.z, surface_corner_z(chunk, i, j));
        }
}

TEST_F(ChunkMeshTest, SiteMarkedColumnIsFullDetailOnly) {
    const int area = add_area(9, 4, 10040);
    const int local = add_local(area, 20, 30);
    MapChunk chunk = chunk_for(area, local, 10000);
    // Mark 13 is column x 5, y 1. Its full mesh stays, the half and low ones come out empty, and
    // the flag is set at all three levels.
    build(chunk, grid_for(area, local, flat(10006)), area, [](ChunkBuildState& s) { s.site_marks[13] = 1; });
    for (size_t g = 0; g < 64; ++g) {
        const bool marked = g == 13;
        EXPECT_EQ(chunk.full_groups[g].full_detail_only, marked ? 1 : 0);
        EXPECT_EQ(chunk.half_groups[g].full_detail_only, marked ? 1 : 0);
        EXPECT_EQ(chunk.low_groups[g].full_detail_only, marked ? 1 : 0);
        EXPECT_EQ(triangles(chunk.full_groups[g]), 128u);
        EXPECT_EQ(triangles(chunk.half_groups[g]), marked ? 0u : 32u);
        EXPECT_EQ(triangles(chunk.low_groups[g]), marked ? 0u : 2u);
    }
}

TEST_F(ChunkMeshTest, SmallSitesGetFloorAndDoorQuadsOnly) {
    const int area = add_area(9, 4, 10040);
    const int local = add_local(area, 20, 30);
    MapChunk chunk = chunk_for(area, local, 10000);
    build(chunk, grid_for(area, local, flat(10006)), area, [](ChunkBuildState& s) {
        // Group numbers are handed out in sequence: walls and floor take 64 and 65, the floor
        // alone takes 66, and the big site starts at 67 with 32 groups, for a total of 99.
        RecordedSite small;  // kind 0 with walls and floor: groups 64 (walls), 65 (floor)
        small.kind = 0;
        small.doors = 0x01 | 0x40;
        small.x_low = 10, small.x_high = 14, small.y_low = 20, small.y_high = 24;
        small.floor = 6, small.top = 7;
        small.first_group = 64;
        small.flags = SITE_HAS_WALLS | SITE_HAS_FLOOR;
        RecordedSite floor_only = small;  // kind 1, floor alone: group 66
        floor_only.kind = 1, floor_only.doors = 0, floor_only.first_group = 66, floor_only.flags = SITE_HAS_FLOOR;
        RecordedSite big = small;  // kind 2: nothing simplified
        big.kind = 2, big.first_group = 67;
        s.sites = {small, floor_only, big};
        s.group_count = 67 + 32;
    });
    ASSERT_EQ(chunk.half_groups.size(), 99u);
    for (size_t g = 64; g < 99; ++g) {
        // Group 65 holds the interior quad and two door quads, which is 6 triangles. Group 66 has
        // no doors and keeps the 2 of its interior; wall groups and the big site stay empty.
        const size_t expected = g == 65 ? 6u : (g == 66 ? 2u : 0u);
        EXPECT_EQ(triangles(chunk.half_groups[g]), expected) << g;
        EXPECT_EQ(triangles(chunk.low_groups[g]), expected) << g;
    }
    const TextureGroup& f = chunk.low_groups[65];
    for (size_t t = 0; t < triangles(f); ++t) {
        EXPECT_GT(normal(f, t).z, 0);
        // Floor corners carry no jitter: floor layer 6 gives exactly 6 * 20 = 120.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(vertex(f, t, c).z, 120.0);
    }
    // The interior quad spans corners 11..14 x 21..24; door 0x01 is tile (12, 20), door 0x40 (10, 22).
    const double quads[3][4] = {{11, 14, 21, 24}, {12, 13, 20, 21}, {10, 11, 22, 23}};
    for (int q = 0; q < 3; ++q)
        for (size_t t = static_cast<size_t>(2 * q); t < static_cast<size_t>(2 * q + 2); ++t)
            for (int c = 0; c < 3; ++c) {
                const Vec v = vertex(f, t, c);
                const double i = v.x / 20, j = 64 - v.y / 20;
                EXPECT_TRUE((i == quads[q][0] || i == quads[q][1]) && (j == quads[q][2] || j == quads[q][3]))
                    << q << ": " << i << ", " << j;
            }
    // With two floats a vertex, index 12 is the first vertex of triangle 2, where the first door
    // quad begins.
    EXPECT_FLOAT_EQ(f.texture_coords[2 * 6], 0.5f);
}

TEST_F(ChunkMeshTest, OneListPerNonEmptyGroupWithItsTextureAndWorldBounds) {
    const int area = add_area(9, 4, 10040);
    const int local = add_local(area, 20, 30);
    MapChunk chunk = chunk_for(area, local, 10000);
    build(chunk, grid_for(area, local, flat(10006)), area, [](ChunkBuildState& s) {
        // A wall tile of group 64 with an up face at chunk tile (33, 2, 9).
        const size_t t = static_cast<size_t>(chunk_tile_index(33, 2, 9));
        // Layer 9 is above the ground in layer 6, so this one upward face is the only geometry
        // that group 64 gets.
        s.face_masks[t] = FACE_UP;
        s.group_ids[t] = 64;
        s.group_count = 66;  // 65 stays empty
    });
    // Groups 0..63 have three lists each, 64 only its full one.
    ASSERT_EQ(lists.lists.size(), 64u * 3u + 1u);
    // Walks the recorded lists in the order they were compiled: group by group, and full, half,
    // low within a group. Empty groups have name 0 and use up no entry.
    size_t next = 0;
    for (size_t g = 0; g < 66; ++g)
        for (const TextureGroup* group : {&chunk.full_groups[g], &chunk.half_groups[g], &chunk.low_groups[g]}) {
            if (group->positions.empty()) {
                EXPECT_EQ(group->display_list, 0u);
                continue;
            }
            const RecordingChunkLists::List& list = lists.lists[next++];
            EXPECT_EQ(group->display_list, list.name);
            EXPECT_EQ(list.texture, g < 64 ? GROUND_TEXTURE : WORLD_TEXTURE_ONE);
            EXPECT_EQ(list.positions, group->positions);
            EXPECT_EQ(list.texture_coords, group->texture_coords);
        }
    // The wall group's bounds: its one tile widened by a tile, in world units.
    const std::array<int32_t, 6> expected = {(chunk.x0 + 33 - 1) * 20, (chunk.x0 + 33 + 1) * 20, (chunk.y0 + 2 - 1) * 20,
                                             (chunk.y0 + 2 + 1) * 20, (10000 + 9 - 1) * 20, (10000 + 9 + 1) * 20};
    EXPECT_EQ(chunk.full_groups[64].bounds, expected);
    // The low x starts one past the chunk's last tile, x0 + 63, and is still in tiles: with no
    // tile to take in, it is not scaled to world units either.
    EXPECT_EQ(chunk.full_groups[65].bounds[0], chunk.x0 + 64);  // an empty group keeps its empty bounds

    delete_chunk_display_lists(chunk);
    std::vector<uint32_t> names;
    for (const auto& l : lists.lists) names.push_back(l.name);
    std::vector<uint32_t> released = lists.released;
    // Only the released names are sorted, so their order does not matter, while the recorder has
    // to give out rising names for the comparison to hold.
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, names);
    // Names return to 0 on release, which is what makes the second call below find nothing to do.
    for (const TextureGroup& g : chunk.full_groups) EXPECT_EQ(g.display_list, 0u);
    delete_chunk_display_lists(chunk);  // a second time releases nothing more
    EXPECT_EQ(lists.released.size(), names.size());
}

}  // namespace

namespace {

TEST_F(ChunkMeshTest, SmoothnessIsTheChannelThreeLayerAtTheCell) {
    init_builtin_fields();
    const int area = add_area(9, 4, 10040);
    const int local = add_local(area, 20, 30);
    // Flavour channels 2 and 3; only the second is channel 3.
    for (int32_t channel : {2, 3}) {
        auto layer = std::make_unique<FieldLayer>();
        layer->op = LAYER_FLAVOR;
        layer->index = channel;
        world().field_layers.push_back(std::move(layer));
    }
    auto& base = area_grid(area).field_grids[FIELD_GRID_BASE];
    // One grid for each layer, in the order the layers were added, so base[1] belongs to channel
    // 3.
    base.assign(2, std::vector<int32_t>(64 * 64, 1111));
    base[1].assign(64 * 64, 2222);
    // Each wrong reading has its own value: 1111 means the other channel, 2222 another cell, 7000
    // exchanged coordinates. Cell (20, 30) is index 20 + 64 * 30 = 1940, the exchanged one 1310.
    base[1][static_cast<size_t>(20 + 64 * 30)] = 6543;
    base[1][static_cast<size_t>(30 + 64 * 20)] = 7000;  // swapped x and y must not be read
    EXPECT_EQ(chunk_smoothness(chunk_for(area, local, 0), world_grid, region_grid, area_grid(area)), 6543);
}

}  // namespace
