// The world contents' choices without a window: which terrain groups a chunk draws and at which
// detail (culls, site roofs, near and far), how a creature shows from its nine projected points,
// and how a pool looks; then the pools drawn through GL feedback, one that does not resolve
// left out.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gl_window.h"
#include "render/frame_camera.h"
#include "render/world_contents.h"
#include "render/world_pools.h"
#include "render/world_terrain.h"
#include "stock/material.h"
#include "support/gl_context.h"
#include "world/ground_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"

namespace {

// An axis-aligned view volume in world units (world y as stored), planes relative to the first
// near corner: x from -500 to 2000, y from -10 (near) to 2990, z from -500 to 2000 around it.
FrameCamera box_camera(const double near_corner[3]) {
    FrameCamera camera;
    for (int a = 0; a < 3; ++a) camera.near_corner[a] = near_corner[a];
    auto plane = [&](int p, double nx, double ny, double nz, double d) {
        camera.planes[p].normal[0] = nx;
        camera.planes[p].normal[1] = ny;
        camera.planes[p].normal[2] = nz;
        camera.planes[p].d = d;
    };
    plane(PLANE_NEAR, 0, 1, 0, 10);
    plane(PLANE_FAR, 0, -1, 0, 2990);
    plane(PLANE_LEFT, 1, 0, 0, 500);
    plane(PLANE_RIGHT, -1, 0, 0, 2000);
    plane(PLANE_BOTTOM, 0, 0, 1, 500);
    plane(PLANE_TOP, 0, 0, -1, 2000);
    camera.elevation = 1.0f;
    return camera;
}

TextureGroup group_with(size_t triangles) {
    TextureGroup group = init_texture_group();
    group.positions.assign(triangles * 9, 1.0f);
    return group;
}

// Chunk (64, 128..191, 16); the view's near corner sits at its world origin so the group
// bounds below read as distances from the volume's sides.
struct TerrainFixture {
    MapChunk chunk;
    double origin[3] = {64 * 20.0, 128 * 20.0, 16 * 20.0};
    FrameCamera camera;

    // Bounds relative to the chunk's world origin.
    void set_bounds(TextureGroup& g, int x0, int x1, int y0, int y1, int z0, int z1) {
        g.bounds = {static_cast<int32_t>(origin[0]) + x0, static_cast<int32_t>(origin[0]) + x1,
                    static_cast<int32_t>(origin[1]) + y0, static_cast<int32_t>(origin[1]) + y1,
                    static_cast<int32_t>(origin[2]) + z0, static_cast<int32_t>(origin[2]) + z1};
    }

    TerrainFixture() {
        chunk.x0 = 64;
        chunk.y0 = 128;
        chunk.y1 = 191;
        chunk.z0 = 16;
        for (int c = 0; c < 8; ++c)
            chunk.corner_points[static_cast<size_t>(c)] = {origin[0] + ((c & 1) ? 1260 : 0),
                                                           origin[1] + ((c & 2) ? 1260 : 0),
                                                           origin[2] + ((c & 4) ? 300 : 0)};
        // 0: mostly far but one corner 360 units from the near plane; 1: just far (410);
        // 2: far, full detail only; 3: empty; 4: beyond the right side.
        chunk.full_groups = {group_with(5), group_with(6), group_with(7), group_with(0), group_with(8)};
        set_bounds(chunk.full_groups[0], 0, 200, 350, 2000, 0, 100);
        set_bounds(chunk.full_groups[1], 0, 200, 400, 1000, 0, 100);
        set_bounds(chunk.full_groups[2], 300, 400, 800, 1000, 0, 100);
        set_bounds(chunk.full_groups[4], 2100, 2200, 800, 1000, 0, 100);
        chunk.full_groups[2].full_detail_only = 1;
        chunk.half_groups = {group_with(2), group_with(0), group_with(3), group_with(1), group_with(1)};
        chunk.low_groups = {group_with(1), group_with(1), group_with(1), group_with(1), group_with(1)};
        // Group 1 is the roof of a site over chunk tiles x 10..20, y 30..40, z 2..5.
        chunk.footprints.push_back({10, 20, 30, 40, 2, 5, 1});
        camera = box_camera(origin);
    }
};

using Drawn = std::vector<std::pair<int32_t, int16_t>>;

Drawn choose(const TerrainFixture& f, int16_t near_detail, int16_t far_detail) {
    std::vector<TerrainDraw> draws;
    EXPECT_TRUE(choose_chunk_terrain(f.chunk, f.camera, near_detail, far_detail, draws));
    Drawn out;
    for (const TerrainDraw& d : draws) {
        out.emplace_back(d.texture_index, d.detail);
        // The group handed back is the one of the list its detail names.
        const auto& list = d.detail == TERRAIN_FULL   ? f.chunk.full_groups
                           : d.detail == TERRAIN_HALF ? f.chunk.half_groups
                                                      : f.chunk.low_groups;
        EXPECT_EQ(d.group, &list[static_cast<size_t>(d.texture_index)]);
    }
    return out;
}

constexpr int16_t F = TERRAIN_FULL, H = TERRAIN_HALF, L = TERRAIN_LOW;

TEST(WorldTerrain, DetailByNearAndFarSettingsWithTheFullOnlyByteAndEmptyLowerLists) {
    struct Case {
        int16_t near_detail, far_detail;
        Drawn expected;
    } cases[] = {
        {0, 0, {{0, F}, {1, F}, {2, F}}},
        // Group 0 is near for its one close corner; group 2 keeps its full list.
        {1, 2, {{0, H}, {1, L}, {2, F}}},
        // Far groups at one half: group 1's half list is empty, so it is missing.
        {2, 1, {{0, L}, {2, F}}},
        {0, 1, {{0, F}, {2, F}}},
    };
    TerrainFixture f;
    for (const Case& c : cases)
        EXPECT_EQ(choose(f, c.near_detail, c.far_detail), c.expected) << c.near_detail << " " << c.far_detail;
}

TEST(WorldTerrain, SiteRoofOverTheCameraIsLeftOutOnlyAboveTheRoofElevation) {
    struct Case {
        float elevation;
        int32_t tile_x, tile_y, tile_z;  // relative to the chunk origin
        bool roof_drawn;
    } cases[] = {
        {1.0f, 20, 40, 5, false},  // the footprint's far corner, bounds inclusive
        {1.0f, 10, 30, 2, false},
        {0.21f, 15, 35, 3, false},
        {0.2f, 15, 35, 3, true},  // not above 0.2
        {0.0f, 15, 35, 3, true},  // first person keeps the roof
        {1.0f, 15, 35, 6, true},  // above the walls
        {1.0f, 40, 20, 3, true},  // x and y swapped: outside
        {1.0f, 21, 35, 3, true},
    };
    TerrainFixture f;
    for (const Case& c : cases) {
        f.camera.elevation = c.elevation;
        f.camera.reference_tile[0] = f.chunk.x0 + c.tile_x;
        f.camera.reference_tile[1] = f.chunk.y0 + c.tile_y;
        f.camera.reference_tile[2] = f.chunk.z0 + c.tile_z;
        const Drawn expected = c.roof_drawn ? Drawn{{0, F}, {1, F}, {2, F}} : Drawn{{0, F}, {2, F}};
        EXPECT_EQ(choose(f, 0, 0), expected) << c.elevation << " " << c.tile_x << " " << c.tile_y << " " << c.tile_z;
        EXPECT_EQ(hides_site_roof(f.chunk, f.camera, 0), false);
    }
}

TEST(WorldTerrain, ChunkOutsideOneSideIsSkippedWhole) {
    TerrainFixture f;
    // Beyond the far side by a unit, and then just inside it.
    for (auto& corner : f.chunk.corner_points) corner[1] += 2990 + 1;
    std::vector<TerrainDraw> draws;
    EXPECT_FALSE(choose_chunk_terrain(f.chunk, f.camera, 0, 0, draws));
    EXPECT_TRUE(draws.empty());
    f.chunk.corner_points[0][1] -= 2;
    EXPECT_TRUE(choose_chunk_terrain(f.chunk, f.camera, 0, 0, draws));
}

TEST(WorldContents, CreatureShowsWhenAnyOfItsNinePointsIsInsideAndItsSizeSetsTheDetail) {
    struct Case {
        const char* name;
        double x0, dx, y0, dy, depth0, ddepth;  // points spread from (x0, y0, depth0) by up to d*
        int16_t level;
        bool visible;
        int16_t detail;
    } cases[] = {
        {"30 pixels", 100, 30, 200, 10, 0.9, 0.01, 0, true, 0},
        {"30 pixels capped at 1", 100, 30, 200, 10, 0.9, 0.01, 1, true, 1},
        {"30 pixels capped at 2", 100, 30, 200, 10, 0.9, 0.01, 2, true, 2},
        {"tall: y counts", 100, 3, 200, 25, 0.9, 0.01, 0, true, 0},
        {"19 pixels", 100, 19, 200, 2, 0.9, 0.01, 0, true, 1},
        {"20 pixels", 100, 20, 200, 2, 0.9, 0.01, 0, true, 0},
        {"4 pixels", 100, 4, 200, 2, 0.9, 0.01, 0, true, 2},
        {"5 pixels", 100, 5, 200, 2, 0.9, 0.01, 0, true, 1},
        // Only the first point is inside the window (x 639); the rest reach past its edge.
        {"straddles the right edge", 639, 60, 200, 2, 0.9, 0.01, 0, true, 0},
        {"just past the right edge", 640, 60, 200, 2, 0.9, 0.01, 0, false, 0},
        {"below the bottom", 100, 30, -40, 39.5, 0.9, 0.01, 0, false, 0},
        {"depth below 0.5", 100, 30, 200, 2, 0.4, 0.0999, 0, false, 0},
        {"depth 0.5", 100, 30, 200, 2, 0.5, 0.0, 0, true, 0},
        {"depth 0.9999", 100, 30, 200, 2, 0.9999, 0.5, 0, false, 0},
    };
    for (const Case& c : cases) {
        double points[9][3];
        for (int p = 0; p < 9; ++p) {
            const double s = p == 0 ? 0.0 : (p == 8 ? 1.0 : p / 8.0);
            points[p][0] = c.x0 + c.dx * s;
            points[p][1] = c.y0 + c.dy * s;
            points[p][2] = c.depth0 + c.ddepth * s;
        }
        const CreatureView view = judge_creature_view(points, 640, 480, c.level);
        EXPECT_EQ(view.visible, c.visible) << c.name;
        if (!c.visible) continue;
        EXPECT_EQ(view.detail, c.detail) << c.name;
        EXPECT_FLOAT_EQ(view.size, static_cast<float>(std::max(c.dx, c.dy))) << c.name;
    }
}

// A material with one state of each kind, in the order energy, solid, gas, liquid (so a state
// index taken for a kind shows).
Material four_state_material() {
    Material m;
    for (int16_t kind : {STATE_ENERGY, STATE_SOLID, STATE_GAS, STATE_LIQUID}) {
        auto state = std::make_unique<MaterialState>();
        state->kind = kind;
        m.states.push_back(std::move(state));
    }
    return m;
}

TEST(WorldPools, LookByStateKindAndAmount) {
    struct Case {
        int16_t state, amount;
        bool drawn;
        int32_t texture;
        bool billboard;
        float half_size;
    } cases[] = {
        {3, 49, true, POOL_TEXTURE_SMALL, false, 0},  // liquid
        {3, 50, true, POOL_TEXTURE_MEDIUM, false, 0},
        {3, 99, true, POOL_TEXTURE_MEDIUM, false, 0},
        {1, 100, true, POOL_TEXTURE_LARGE, false, 0},  // solid
        {0, 50, true, FLAME_TEXTURE_FIRST, true, 1.0f},  // the floor
        {0, 300, true, FLAME_TEXTURE_FIRST, true, 3.0f},
        {2, 7, true, GAS_TEXTURE, true, 20.0f},
        {4, 10, false, 0, false, 0},   // no such state
        {-1, 10, false, 0, false, 0},
    };
    Material material = four_state_material();
    for (const Case& c : cases) {
        MaterialPool pool;
        pool.material.state = c.state;
        pool.amount = c.amount;
        PoolLook look;
        ASSERT_EQ(choose_pool_look(material, pool, look), c.drawn) << c.state << " " << c.amount;
        if (!c.drawn) continue;
        EXPECT_EQ(look.texture, c.texture) << c.state << " " << c.amount;
        EXPECT_EQ(look.billboard, c.billboard) << c.state << " " << c.amount;
        EXPECT_FLOAT_EQ(look.half_size, c.half_size) << c.state << " " << c.amount;
    }
    // A state of no known kind, and a material that resolved to nothing.
    material.states[1]->kind = 7;
    MaterialPool pool;
    pool.material.state = 1;
    PoolLook look;
    EXPECT_FALSE(choose_pool_look(material, pool, look));
    EXPECT_FALSE(choose_pool_look(Material(), pool, look));
    destroy_material(material);
}

// Primitives of a feedback run: vertex counts of the polygons, in order.
std::vector<int> feedback_polygons(void (*draw)(const FrameCamera&), const FrameCamera& camera) {
    reset_test_gl_state(64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-100, 100, -100, 100, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw(camera);
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<int> polygons;
    for (GLint i = 0; i < n;) {
        const GLint token = static_cast<GLint>(buffer[static_cast<size_t>(i)]);
        if (token == GL_POLYGON_TOKEN) {
            const int count = static_cast<int>(buffer[static_cast<size_t>(i) + 1]);
            polygons.push_back(count);
            i += 2 + 3 * count;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 2;
        } else {
            ADD_FAILURE() << "unexpected token " << token;
            break;
        }
    }
    return polygons;
}

TEST(WorldPools, APoolWhoseMaterialOrStateDoesNotResolveIsNotDrawn) {
    if (!open_test_gl_context(64, 64)) GTEST_SKIP() << "no GL context";
    take_gl_error();
    const size_t saved_materials = material_list.size();
    auto entry = std::make_unique<MaterialListEntry>();
    entry->material = four_state_material();
    material_list.push_back(std::move(entry));
    const int32_t material_index = static_cast<int32_t>(material_list.size() - 1);

    MapBlock block;
    block.origin_x = 3;
    block.origin_y = 5;
    block.origin_z = 1;
    TileKind tile = init_tile_kind(SHAPE_OPEN, &block, 1, 0, 0);
    struct Pool {
        int32_t index;
        int16_t state, amount;
    } pools[] = {
        {material_index, 3, 49},                 // a liquid sheet: four triangles
        {material_index + 1, 3, 49},             // no such material
        {material_index, 9, 49},                 // no such state
        {material_index, 0, 300},                // a flame: one square
        {-1, 2, 20},                             // a negative index
    };
    std::vector<std::unique_ptr<MapContent>> contents;
    const std::vector<MapContent*> saved_objects = ground_objects;
    ground_objects.clear();
    for (const Pool& p : pools) {
        auto content = std::make_unique<MapContent>();
        content->kind = CONTENT_MATERIAL_POOL;
        content->pool = std::make_unique<MaterialPool>();
        content->pool->material.index = p.index;
        content->pool->material.state = p.state;
        content->pool->amount = p.amount;
        content->tile = &tile;
        ground_objects.push_back(content.get());
        contents.push_back(std::move(content));
    }
    FrameCamera camera;
    camera.reference_tile[0] = 3;
    camera.reference_tile[1] = 5;
    camera.reference_tile[2] = 1;
    camera.up[1] = 1.0f;  // billboards face the orthographic view
    camera.up[2] = 0.0f;
    glEnable(GL_TEXTURE_2D);
    EXPECT_EQ(feedback_polygons(draw_material_pools, camera), (std::vector<int>{3, 3, 3, 3, 3, 3}));
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(take_gl_error(), 0u);

    ground_objects = saved_objects;
    for (auto& content : contents) content->pool.reset();
    destroy_material(material_list.back()->material);
    material_list.resize(saved_materials);
}

}  // namespace
