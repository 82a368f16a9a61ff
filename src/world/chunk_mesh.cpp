/*
 * Turns the tile data of a built chunk into triangles at three levels of detail and compiles them.
 * The corner heights come first, since both the terrain surface and the simplified columns read
 * them. Next each of the three lists gets one texture group per group id, because the builders
 * find their group by id, and only when all triangles are in are the groups compiled. The
 * full-detail pass also records in each block which triangles belong to which tile.
 */
#include "world/chunk_mesh.h"

#include "platform/random.h"
#include "world/chunk_build.h"
#include "world/chunk_display_lists.h"
#include "world/field_layers.h"
#include "world/map_chunk.h"
#include "world/terrain.h"
#include "world/universe_state.h"

namespace {

constexpr int CORNER_LAST = CHUNK_CORNERS - 1;  // 64
constexpr float TILE_UNITS = 20.0f;
constexpr float TEXTURE_STEP = 1.0f / 64.0f;

// Gives null both for an index out of range and for an empty entry, so callers need only one test.
template <class T>
const T* record_in(const RecordList<T>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

const World* chunk_world(const MapChunk& chunk) { return record_in(universe_state.world_list, chunk.world_index); }

// Borrows the height vector, which must outlive it. Corner (i, j) sits at i + CHUNK_CORNERS * j,
// one more per row than there are tiles.
struct CornerGrid {
    const std::vector<float>& k;
    float at(int i, int j) const { return k[static_cast<size_t>(i + CHUNK_CORNERS * j)]; }
};

// Vertex frame: X grows with tile x, Y falls as tile y grows, Z from the chunk's floor.
float frame_x(float corner_x) { return TILE_UNITS * corner_x; }
// Corner y 0 lands at 1280 and corner y 64 at 0. This flip mirrors the plane, so the vertex orders
// in this code are chosen for the flipped frame.
float frame_y(float corner_y) { return TILE_UNITS * (static_cast<float>(CHUNK_TILES_Y) - corner_y); }

TextureGroup empty_group(const MapChunk& chunk, int k, uint32_t ground_texture) {
    TextureGroup group = init_texture_group();
    // The bounds start inside out: each low end lies past the chunk's far side and each high end
    // one below its near side. The first tile added therefore replaces all six, and a group
    // without faces stays inverted.
    group.bounds = {chunk.x0 + CHUNK_TILES_X, chunk.x0 - 1, chunk.y0 + CHUNK_TILES_Y,
                    chunk.y0 - 1, chunk.z0 + CHUNK_TILES_Z, chunk.z0 - 1};
    // Block columns draw the cell's ground texture. Site groups set that to 0, which makes
    // group_texture fall back to the world texture index.
    if (k < FIRST_SITE_GROUP) {
        group.ground_texture = ground_texture;
        group.world_texture = -1;
    } else {
        group.ground_texture = 0;
        group.world_texture = 1;
    }
    return group;
}

// One corner of a face: offsets in tiles from the tile's lowest corner and its texture
// coordinate (steps of 1/64 from the tile's texture origin for up, down and surfaces).
struct FaceCorner {
    int dx, dy, dz;
    float u, v;
};
struct FaceQuad {
    uint8_t bit;         // FACE_BIT; 0 for the surface
    uint8_t first_code;  // TRIANGLE_CODE of its first triangle
    bool tile_texture;   // u, v are steps from the tile's texture origin
    FaceCorner corner[4];  // P, Q, R, S
};

// In drawing order; every quad is drawn as (P, Q, R) then (S, R, Q), wound outwards.
constexpr FaceQuad FACE_QUADS[] = {
    {FACE_UP, TRIANGLE_UP_0, true, {{0, 1, 1, 0, 0}, {1, 1, 1, 1, 0}, {0, 0, 1, 0, 1}, {1, 0, 1, 1, 1}}},
    {FACE_DOWN, TRIANGLE_DOWN_0, true, {{0, 1, 0, 0, 0}, {0, 0, 0, 1, 0}, {1, 1, 0, 0, 1}, {1, 0, 0, 1, 1}}},
    {FACE_PLUS_X, TRIANGLE_PLUS_X_0, false, {{1, 1, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 1, 0, 1}, {1, 0, 1, 1, 1}}},
    {FACE_MINUS_X, TRIANGLE_MINUS_X_0, false, {{0, 1, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 1}, {0, 0, 1, 1, 1}}},
    {FACE_PLUS_Y, TRIANGLE_PLUS_Y_0, false, {{0, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {0, 1, 1, 0, 1}, {1, 1, 1, 1, 1}}},
    {FACE_MINUS_Y, TRIANGLE_MINUS_Y_0, false, {{0, 0, 0, 0, 0}, {0, 0, 1, 1, 0}, {1, 0, 0, 0, 1}, {1, 0, 1, 1, 1}}},
};
// The terrain surface: corners (dx, dy) at the corner grid's heights.
constexpr FaceQuad SURFACE_QUAD = {
    0, TRIANGLE_UP_0, true, {{0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}, {0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}}};

struct Vertex {
    float x, y, z, u, v;
};

void add_triangle(TextureGroup& group, const Vertex& a, const Vertex& b, const Vertex& c) {
    for (const Vertex* p : {&a, &b, &c}) add_chunk_vertex(group, p->x, p->y, p->z, p->u, p->v);
}

// A vertex of the simplified meshes at chunk corner (i, j) and chunk-local height z.
Vertex corner_vertex(float i, float j, float z, float u, float v) { return {frame_x(i), frame_y(j), z, u, v}; }

// Both ends are tested separately, not with else, because the first tile in an inverted box has to
// set the low and the high end at once. Both ends are inclusive tile coordinates.
void grow_bounds(TextureGroup& group, int32_t x, int32_t y, int32_t z) {
    auto& b = group.bounds;
    if (x < b[0]) b[0] = x;
    if (x > b[1]) b[1] = x;
    if (y < b[2]) b[2] = y;
    if (y > b[3]) b[3] = y;
    if (z < b[4]) b[4] = z;
    if (z > b[5]) b[5] = z;
}

int16_t tile_shape(const MapBlock& block, const MapTile& tile) {
    const auto& kinds = (tile.flags & TILE_OWN_KIND) ? block.own_kinds : block.shared_kinds;
    // A tile without a usable kind counts as open, so it gets no terrain surface.
    if (tile.kind_index < 0 || static_cast<size_t>(tile.kind_index) >= kinds.size() || !kinds[static_cast<size_t>(tile.kind_index)])
        return SHAPE_OPEN;
    return kinds[static_cast<size_t>(tile.kind_index)]->shape;
}

struct FaceContext {
    MapChunk& chunk;
    MapBlock& block;
    const CornerGrid& k;
    int bx, by;
};

// Appends one quad of tile (x, y, z) of the block to `group` (index `group_id`).
void add_face(FaceContext& c, const FaceQuad& quad, bool surface, int x, int y, int z, TextureGroup& group,
              int16_t group_id) {
    // From tile in block to tile in chunk: x 5 in block column 3 is 8 * 3 + 5 = 29.
    const int cx = BLOCK_TILES_X * c.bx + x, cy = BLOCK_TILES_Y * c.by + y;
    const int cz = BLOCK_TILES_Z * c.block.block_z + z;
    // The texture spans the chunk once, 1/64 per tile, so tile 32 starts at 0.5 and neighbouring
    // tiles join without a seam.
    const float su = static_cast<float>(cx) / 64.0f, sv = static_cast<float>(cy) / 64.0f;
    Vertex v[4];
    for (int n = 0; n < 4; ++n) {
        const FaceCorner& fc = quad.corner[n];
        // Corner heights are measured from world zero, so the chunk's floor is taken off; the
        // other faces already count their tiles from that floor.
        const float z_units = surface ? c.k.at(cx + fc.dx, cy + fc.dy) - TILE_UNITS * static_cast<float>(c.chunk.z0)
                                      : TILE_UNITS * static_cast<float>(cz + fc.dz);
        const float u = quad.tile_texture ? su + fc.u * TEXTURE_STEP : fc.u;
        const float w = quad.tile_texture ? sv + fc.v * TEXTURE_STEP : fc.v;
        v[n] = {frame_x(static_cast<float>(cx + fc.dx)), frame_y(static_cast<float>(cy + fc.dy)), z_units, u, w};
    }
    // Packs the tile's place in its block into one number: (5, 2, 3) gives 5 + 16 + 192 = 213, and
    // the largest is 255.
    const int16_t key = static_cast<int16_t>(x + 8 * y + 64 * z);
    for (int half = 0; half < 2; ++half) {
        grow_bounds(group, c.chunk.x0 + cx, c.chunk.y0 + cy, c.chunk.z0 + cz);
        group.triangle_codes.push_back(static_cast<uint8_t>(quad.first_code + half));
        c.block.face_tile_keys.push_back(key);
        // Has to be read before add_triangle grows the positions: the current size gives the index
        // of the triangle about to be added. The key, triangle and group lists of the block get
        // one entry each per triangle and must stay the same length.
        c.block.face_triangles.push_back(static_cast<int32_t>(group.positions.size() / TRIANGLE_POSITION_FLOATS));
        c.block.face_groups.push_back(group_id);
        if (half == 0) add_triangle(group, v[0], v[1], v[2]);
        else add_triangle(group, v[3], v[2], v[1]);
    }
}

// Walks the chunk's blocks and gives each tile the faces set in its mask, plus the terrain surface
// where its shape asks for one. All faces of a tile go into the group its group id names.
void build_faces(MapChunk& chunk, const ChunkBuildState& state, std::vector<MapBlock*>& blocks, const CornerGrid& k) {
    const int group_count = static_cast<int>(chunk.full_groups.size());
    for (int b = 0; b < CHUNK_BLOCK_COUNT; ++b) {
        const size_t index = static_cast<size_t>(chunk.first_block) + static_cast<size_t>(b);
        // Blocks that are absent are passed over; their tiles add no faces.
        if (index >= blocks.size() || !blocks[index]) continue;
        MapBlock& block = *blocks[index];
        FaceContext c{chunk, block, k, block.block_x, block.block_y};
        for (int x = 0; x < BLOCK_TILES_X; ++x)
            for (int y = 0; y < BLOCK_TILES_Y; ++y)
                for (int z = 0; z < BLOCK_TILES_Z; ++z) {
                    const int cx = BLOCK_TILES_X * block.block_x + x, cy = BLOCK_TILES_Y * block.block_y + y;
                    const int cz = BLOCK_TILES_Z * block.block_z + z;
                    const size_t t = static_cast<size_t>(chunk_tile_index(cx, cy, cz));
                    const int16_t group_id = state.group_ids[t];
                    // A tile whose id has no group draws nothing, and the test keeps the index
                    // below in range.
                    if (group_id < 0 || group_id >= group_count) continue;
                    TextureGroup& group = chunk.full_groups[static_cast<size_t>(group_id)];
                    const uint8_t mask = state.face_masks[t];
                    for (const FaceQuad& quad : FACE_QUADS)
                        if (mask & quad.bit) add_face(c, quad, false, x, y, z, group, group_id);
                    // The surface is chosen by shape, since its quad has no bit in the mask, and
                    // comes on top of any mask faces.
                    if (tile_shape(block, block.tiles[static_cast<size_t>(block_tile_index(x, y, z))]) == SHAPE_SURFACE)
                        add_face(c, SURFACE_QUAD, true, x, y, z, group, group_id);
                }
    }
}

// Half detail: a fan of 32 around the column's centre that keeps every tile edge of its border;
// low detail: 2 over its outer corners.
void build_column_meshes(MapChunk& chunk, const ChunkBuildState& state, const CornerGrid& k) {
    const float floor_units = TILE_UNITS * static_cast<float>(chunk.z0);
    auto corner = [&](int i, int j) {
        return corner_vertex(static_cast<float>(i), static_cast<float>(j), k.at(i, j) - floor_units,
                             static_cast<float>(i) / 64.0f, static_cast<float>(j) / 64.0f);
    };
    for (int bx = 0; bx < CHUNK_BLOCKS_X; ++bx)
        for (int by = 0; by < CHUNK_BLOCKS_Y; ++by) {
            const size_t g = static_cast<size_t>(bx + 8 * by);
            const int ci = 8 * bx + 4, cj = 8 * by + 4;
            const float hc = k.at(ci, cj);
            // The height at the column's centre decides whether this chunk draws it. The low end
            // is included and the high end is not, so a centre exactly on the border between two
            // stacked chunks belongs to the upper one only.
            if (!(floor_units <= hc && hc < floor_units + TILE_UNITS * CHUNK_TILES_Z)) continue;
            // A column marked by a site gets no simplified ground; its groups in all three lists
            // are flagged and their half and low meshes receive no column triangles.
            if (state.site_marks[g]) {
                chunk.full_groups[g].full_detail_only = 1;
                chunk.half_groups[g].full_detail_only = 1;
                chunk.low_groups[g].full_detail_only = 1;
                continue;
            }
            // The centre's texture coordinate follows the same scale as the corners: for bx 2 it
            // is 0.25 + 0.0625 = 0.3125, which is corner 20 of 64.
            const Vertex m = corner_vertex(static_cast<float>(ci), static_cast<float>(cj), hc - floor_units,
                                           static_cast<float>(bx) / 8.0f + 1.0f / 16.0f,
                                           static_cast<float>(by) / 8.0f + 1.0f / 16.0f);
            TextureGroup& half = chunk.half_groups[g];
            const int i0 = 8 * bx, j0 = 8 * by;
            for (int i = i0; i < i0 + 8; ++i) {
                // The centre is second on one side and last on the opposite one, so that all
                // triangles wind the same way seen from above.
                add_triangle(half, corner(i, j0), m, corner(i + 1, j0));
                add_triangle(half, corner(i, j0 + 8), corner(i + 1, j0 + 8), m);
            }
            for (int j = j0; j < j0 + 8; ++j) {
                add_triangle(half, corner(i0, j), corner(i0, j + 1), m);
                add_triangle(half, corner(i0 + 8, j), m, corner(i0 + 8, j + 1));
            }
            TextureGroup& low = chunk.low_groups[g];
            // Only the four outer corners are used, so height changes along the column's border
            // disappear at this level.
            add_triangle(low, corner(i0, j0), corner(i0 + 8, j0 + 8), corner(i0 + 8, j0));
            add_triangle(low, corner(i0, j0), corner(i0, j0 + 8), corner(i0 + 8, j0 + 8));
        }
}

// The floor and door quads of the small sites, into their floor group's half and low lists.
void build_site_meshes(MapChunk& chunk, const ChunkBuildState& state) {
    const int group_count = static_cast<int>(chunk.half_groups.size());
    for (const RecordedSite& site : state.sites) {
        // Only kinds 0 and 1 with a floor are drawn here; anything else adds nothing to the half
        // and low lists.
        if ((site.kind != 0 && site.kind != 1) || !(site.flags & SITE_HAS_FLOOR)) continue;
        // With walls the first group is theirs and the floor takes the next: first group 70 gives
        // floor group 71, or 70 when there are no walls.
        const int f = site.first_group + ((site.flags & SITE_HAS_WALLS) ? 1 : 0);
        if (f < 0 || f >= group_count) continue;
        // The site's floor is already counted from the chunk's bottom, so nothing is subtracted
        // here, unlike for the corner heights.
        const float z = TILE_UNITS * static_cast<float>(site.floor);
        const float xl = static_cast<float>(site.x_low), xh = static_cast<float>(site.x_high);
        const float yl = static_cast<float>(site.y_low), yh = static_cast<float>(site.y_high);
        // The box can reach below 0, and the shift rounds down there too: -5 and 2 give -2, where
        // a division would give -1.
        const int mx = (site.x_low + site.x_high) >> 1, my = (site.y_low + site.y_high) >> 1;
        const struct {
            uint8_t bit;
            int a, b;
        } doors[] = {{0x01, mx, site.y_low}, {0x04, site.x_high, my}, {0x10, mx, site.y_high}, {0x40, site.x_low, my}};
        for (TextureGroup* group : {&chunk.half_groups[static_cast<size_t>(f)], &chunk.low_groups[static_cast<size_t>(f)]}) {
            // The quad leaves out the ring of wall tiles: a box from 10 to 15 runs from corner 11
            // to corner 15 and covers tiles 11 to 14.
            add_triangle(*group, corner_vertex(xl + 1, yl + 1, z, 0, 0), corner_vertex(xl + 1, yh, z, 0, 1),
                         corner_vertex(xh, yl + 1, z, 1, 0));
            add_triangle(*group, corner_vertex(xh, yh, z, 1, 1), corner_vertex(xh, yl + 1, z, 1, 0),
                         corner_vertex(xl + 1, yh, z, 0, 1));
            for (const auto& door : doors) {
                if (!(site.doors & door.bit)) continue;
                const float a = static_cast<float>(door.a), b = static_cast<float>(door.b);
                // Each door fills its single tile in the wall ring. All its corners share one
                // texture coordinate, so it shows one flat colour.
                add_triangle(*group, corner_vertex(a, b, z, 0.5f, 0.5f), corner_vertex(a, b + 1, z, 0.5f, 0.5f),
                             corner_vertex(a + 1, b, z, 0.5f, 0.5f));
                add_triangle(*group, corner_vertex(a + 1, b + 1, z, 0.5f, 0.5f),
                             corner_vertex(a + 1, b, z, 0.5f, 0.5f), corner_vertex(a, b + 1, z, 0.5f, 0.5f));
            }
        }
    }
}

}  // namespace

TextureGroup init_texture_group() { return TextureGroup{}; }

// Positions and texture coordinates must grow together, three and two floats per vertex, because
// compiling counts the vertices from the positions alone and reads both arrays by that count.
void add_chunk_vertex(TextureGroup& group, float x, float y, float z, float u, float v) {
    group.positions.push_back(x);
    group.positions.push_back(y);
    group.positions.push_back(z);
    group.texture_coords.push_back(u);
    group.texture_coords.push_back(v);
}

// Follows the chunk's indexes from world to region to area to learn where the cell lies, then has
// all flavour values worked out and keeps only the smoothness. If any of the three records is
// missing the result is 0.
int32_t chunk_smoothness(const MapChunk& chunk, const WorldGrid& world_grid, const RegionGrid& region_grid,
                         const AreaGrid& area_grid) {
    const World* world = chunk_world(chunk);
    const RegionInfo* region = world ? record_in(world->region_infos, chunk.region_info_index) : nullptr;
    const AreaInfo* area_info = region ? record_in(region->area_infos, chunk.area_info_index) : nullptr;
    if (!area_info) return 0;
    LocalCellPlace place;
    place.region_x = region->x;
    place.region_y = region->y;
    place.area_x = area_info->x;
    place.area_y = area_info->y;
    place.local_x = chunk.local_x;
    place.local_y = chunk.local_y;
    int32_t flavours[FLAVOR_COUNT] = {};
    local_flavour_values(*world, &world_grid, &region_grid, &area_grid, place, flavours);
    return flavours[FLAVOR_SMOOTH];
}

// Works out the height of every tile corner in world units. Tile heights are first summed per
// corner, then scaled by how many tiles meet there, and last a small random offset is added. The
// scaling must follow both sums, and the offsets must follow the scaling or they would shrink with
// it. Missing tile heights count as 0.
std::vector<float> chunk_corner_heights(const MapChunk& chunk, ActiveArea& area, const LocalGrid& local_grid,
                                        const AreaGrid& area_grid, int32_t smoothness) {
    std::vector<float> k(static_cast<size_t>(CHUNK_CORNERS * CHUNK_CORNERS), 0.0f);
    auto at = [&](int i, int j) -> float& { return k[static_cast<size_t>(i + CHUNK_CORNERS * j)]; };
    auto height = [&](int x, int y) -> float {
        const size_t index = static_cast<size_t>(x + CHUNK_TILES_X * y);
        return index < local_grid.heights.size() ? static_cast<float>(local_grid.heights[index]) : 0.0f;
    };
    // Each corner sums the heights of the tiles around it that lie in the cell.
    for (int j = 0; j < CORNER_LAST; ++j)
        for (int i = 0; i < CORNER_LAST; ++i) {
            float sum = 0;
            for (int dy = -1; dy <= 0; ++dy)
                for (int dx = -1; dx <= 0; ++dx) {
                    const int x = i + dx, y = j + dy;
                    // Corner (0, 0) finds one tile inside the cell, (5, 0) two and (5, 5) four,
                    // which the weights further down match.
                    if (x >= 0 && y >= 0 && x < CHUNK_TILES_X && y < CHUNK_TILES_Y) sum += height(x, y);
                }
            at(i, j) = TILE_UNITS * sum;
        }
    // The north and east edges come from the lines the neighbours share.
    int32_t north[CHUNK_CORNERS] = {}, east[CHUNK_CORNERS] = {};
    // The loop above stopped short of the last row and column, so those corners are still 0 and
    // get their heights from these lines alone.
    make_local_edge_lines(area, chunk.world_index, chunk.region_info_index, chunk.area_info_index,
                          chunk.local_info_index, area_grid, smoothness, north, east);
    for (int i = 0; i <= CORNER_LAST; ++i) {
        const bool inner = i > 0 && i < CORNER_LAST;
        // Two neighbouring line entries meet at an inner corner: 4 and 6 give 20 * 10 = 200, later
        // halved to 100. The sum is taken in 64 bits so that it can't overflow.
        at(i, CORNER_LAST) += TILE_UNITS * static_cast<float>(inner ? static_cast<int64_t>(north[i]) + north[i - 1] : north[i]);
    }
    // Stops before the last corner, which the north line has already filled; adding it here would
    // count it twice.
    for (int j = 0; j < CORNER_LAST; ++j) {
        const bool inner = j > 0;
        at(CORNER_LAST, j) += TILE_UNITS * static_cast<float>(inner ? static_cast<int64_t>(east[j]) + east[j - 1] : east[0]);
    }
    // Rim weights: four tiles meet inside, two on an edge, one at the chunk's corners.
    for (int j = 0; j <= CORNER_LAST; ++j)
        for (int i = 0; i <= CORNER_LAST; ++i) {
            const bool rim_i = i == 0 || i == CORNER_LAST, rim_j = j == 0 || j == CORNER_LAST;
            if (rim_i && rim_j) continue;
            at(i, j) *= (rim_i || rim_j) ? 0.5f : 0.25f;
        }
    // Jitter, seeded per edge so that a shared edge gets the same from both cells.
    const int32_t saved = random_state;
    const int32_t gx = local_grid.gx, gy = local_grid.gy;
    const int32_t edge_seed = wrap_add(wrap_mul(gy, 19979777), gx);
    // A chunk corner is shared by four cells, so it gets a fixed 5 instead of a draw, and the
    // loops below leave it out.
    at(0, 0) += 5;
    at(CORNER_LAST, 0) += 5;
    at(0, CORNER_LAST) += 5;
    at(CORNER_LAST, CORNER_LAST) += 5;
    // Seeded from the cell's position, so the same cell gets the same ground on each build. The
    // loop order decides which corner gets which draw and is part of the result.
    random_state = position_seed(gx, gy);
    for (int i = 1; i < CORNER_LAST; ++i)
        for (int j = 1; j < CORNER_LAST; ++j) at(i, j) += static_cast<float>(random_below(10));
    random_state = wrap_add(edge_seed, 1920);
    for (int j = 1; j < CORNER_LAST; ++j) at(0, j) += static_cast<float>(random_below(10));
    random_state = wrap_add(edge_seed, 1920);
    for (int i = 1; i < CORNER_LAST; ++i) at(i, 0) += static_cast<float>(random_below(10));
    // The west edge of cell gx + 1 uses (gx + 1) + 1920, the same seed as gx + 1921 here, so both
    // cells draw the same offsets along the shared edge.
    random_state = wrap_add(edge_seed, 1921);
    for (int j = 1; j < CORNER_LAST; ++j) at(CORNER_LAST, j) += static_cast<float>(random_below(10));
    // This is 19979777 + 1920, which equals the south edge's seed in cell gy + 1.
    random_state = wrap_add(edge_seed, 19981697);
    for (int i = 1; i < CORNER_LAST; ++i) at(i, CORNER_LAST) += static_cast<float>(random_below(10));
    random_state = saved;
    return k;
}

void build_chunk_meshes(MapChunk& chunk, const ChunkBuildState& state, std::vector<MapBlock*>& blocks,
                        ActiveArea& area, const LocalGrid& local_grid, const AreaGrid& area_grid,
                        const RegionGrid& region_grid, const WorldGrid& world_grid) {
    const int32_t smoothness = chunk_smoothness(chunk, world_grid, region_grid, area_grid);
    const std::vector<float> corners = chunk_corner_heights(chunk, area, local_grid, area_grid, smoothness);
    const CornerGrid k{corners};

    const int n = state.group_count < 0 ? 0 : state.group_count;
    // Groups are appended, so the three lists must be empty at the start for a group's index to
    // equal its id. A negative count makes no groups.
    for (int g = 0; g < n; ++g) {
        chunk.full_groups.push_back(empty_group(chunk, g, local_grid.ground_texture));
        chunk.half_groups.push_back(empty_group(chunk, g, local_grid.ground_texture));
        chunk.low_groups.push_back(empty_group(chunk, g, local_grid.ground_texture));
    }

    build_faces(chunk, state, blocks, k);
    build_column_meshes(chunk, state, k);
    build_site_meshes(chunk, state);

    // The three lists have the same length, so one index serves them all. Only full-detail groups
    // have had their bounds grown tile by tile, so only those are converted to world units.
    for (size_t g = 0; g < chunk.full_groups.size(); ++g) {
        compile_texture_group(chunk.full_groups[g], true);
        compile_texture_group(chunk.half_groups[g], false);
        compile_texture_group(chunk.low_groups[g], false);
    }
}
