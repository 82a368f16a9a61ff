// Where a loose object meets the ground: the straight move of one tick against the drawn faces
// of the blocks it can reach, and whether the ground of its tile column lies above it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "world/active_area.h"
#include "world/loose_objects.h"
#include "world/map_chunk.h"
#include "world/texture_group.h"
#include "world/tile_queries.h"

namespace {

// Offsets, velocities and vertex positions share these units, while block origins and chunk
// corners count tiles and are multiplied up before use.
constexpr double TILE_UNITS = 20.0;
constexpr double BLOCK_UNITS_XY = 160.0;  // 8 tiles
constexpr double BLOCK_UNITS_Z = 80.0;    // 4 tiles

// An index outside the list and an empty slot both give null, so callers need a single test for
// "not loaded".
const MapBlock* block_at_index(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= loaded_blocks.size()) return nullptr;
    return loaded_blocks[static_cast<size_t>(index)];
}

// Block and chunk are matched by all four of their cell indices. Null means no chunk of the active
// area holds the block, and callers then pass over its faces.
const MapChunk* chunk_of_block(const MapBlock& block) {
    for (const MapChunk* chunk : active_area.chunks)
        if (chunk && chunk->local_cell_index == block.local_cell_index &&
            chunk->area_cell_index == block.area_cell_index && chunk->region_cell_index == block.region_cell_index &&
            chunk->world_index == block.world_index)
            return chunk;
    return nullptr;
}

// How many block faces a move of `move` units crosses from `within` units inside its block.
int32_t faces_crossed(double within, double move, double block_units) {
    // The distance to the face ahead. In a block of 160 units, from 150 with a move of +180, it is
    // 10; the remaining 170 holds one more whole block, so the answer is 2.
    const double first = move > 0 ? block_units - within : within;
    const double distance = std::fabs(move);
    // Just reaching a face counts as crossing it. A zero move needs its own test, since from 0
    // units inside it would otherwise count one face.
    if (move == 0 || distance < first) return 0;
    // Far moves are cut short: no tick crosses more than the loaded map holds.
    return 1 + static_cast<int32_t>(std::min((distance - first) / block_units, 64.0));
}

// Walks the links from one block and adds those it meets, stopping at the first that is not
// loaded. A block already in the list is not added twice, but the walk still goes on through it.
void follow(std::vector<int32_t>& blocks, int32_t from, int link, int32_t steps) {
    int32_t at = from;
    for (int32_t k = 0; k < steps; ++k) {
        const MapBlock* block = block_at_index(at);
        if (!block) return;
        at = block->neighbours[static_cast<size_t>(link)];
        if (!block_at_index(at)) return;
        if (std::find(blocks.begin(), blocks.end(), at) == blocks.end()) blocks.push_back(at);
    }
}

struct Vec {
    double x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A vector of no length is returned as zero instead of being divided by zero.
Vec unit(Vec a) {
    const double length = std::sqrt(dot(a, a));
    return length > 0 ? a * (1.0 / length) : Vec{0, 0, 0};
}

// Whether q, in the triangle's plane, lies inside it: at every corner the directions to q lie
// within the corner's angle.
bool inside_triangle(const Vec corner[3], Vec q) {
    for (int k = 0; k < 3; ++k) {
        const Vec a = corner[k], b = corner[(k + 1) % 3], c = corner[(k + 2) % 3];
        const Vec to_q = q - a;
        // The direction to q has no length here; its zero cosines would fail against any corner
        // narrower than a right angle.
        if (dot(to_q, to_q) == 0) continue;  // on the corner itself
        const Vec ab = unit(b - a), ac = unit(c - a), aq = unit(to_q);
        // These are cosines, so a smaller value is a wider angle. At a corner of 60 degrees the
        // opening is 0.5, and a q 70 degrees away from one side gives about 0.34 and is outside.
        const double opening = dot(ab, ac);
        if (dot(ab, aq) < opening || dot(ac, aq) < opening) return false;
    }
    return true;
}

}  // namespace

// Gathers the blocks the move can reach, then looks for the nearest face whose plane the move
// touches or crosses within the triangle. The displacement runs from the start point to the hit,
// not to the end of the move. hit_triangle is the position in the block's face arrays, so it can
// index face_tile_keys; it is not the triangle number inside the texture group. Without a hit the
// displacement stays zero and both indices -1.
bool collide_loose_object(int32_t tile_x, int32_t tile_y, int32_t tile_z, int32_t block, float offset_x,
                          float offset_y, float offset_z, float velocity_x, float velocity_y, float velocity_z,
                          float& displacement_x, float& displacement_y, float& displacement_z, int32_t& hit_block,
                          int32_t& hit_triangle) {
    displacement_x = displacement_y = displacement_z = 0.0f;
    hit_block = hit_triangle = -1;
    const MapBlock* own = block_at_index(block);
    if (!own) return false;
    const double within[3] = {tile_x * TILE_UNITS + offset_x, tile_y * TILE_UNITS + offset_y,
                              tile_z * TILE_UNITS + offset_z};
    const Vec start{static_cast<double>(own->origin_x) * TILE_UNITS + within[0],
                    static_cast<double>(own->origin_y) * TILE_UNITS + within[1],
                    static_cast<double>(own->origin_z) * TILE_UNITS + within[2]};
    const Vec move{velocity_x, velocity_y, velocity_z};
    const Vec end = start + move;

    // The block set grows axis by axis, each pass starting from what earlier passes found: one
    // crossing in x and one in y make 1, 2, then 4 blocks, so diagonal neighbours are included.
    std::vector<int32_t> blocks{block};
    const int32_t cross_x = faces_crossed(within[0], move.x, BLOCK_UNITS_XY);
    const int32_t cross_y = faces_crossed(within[1], move.y, BLOCK_UNITS_XY);
    // Height needs no distance to the face ahead, because one block up and one down are added
    // anyway. A fall of 170 units gives 2 extra, so 3 blocks down and 1 up.
    const int32_t extra_z = static_cast<int32_t>(std::min(std::fabs(move.z) / BLOCK_UNITS_Z, 64.0));
    // The count is taken before the loop because follow appends to the same list; otherwise blocks
    // added in this pass would be walked again along the same axis.
    for (size_t i = 0, n = blocks.size(); i < n; ++i)
        follow(blocks, blocks[i], move.x > 0 ? LINK_PLUS_X : LINK_MINUS_X, cross_x);
    for (size_t i = 0, n = blocks.size(); i < n; ++i)
        follow(blocks, blocks[i], move.y > 0 ? LINK_PLUS_Y : LINK_MINUS_Y, cross_y);
    for (size_t i = 0, n = blocks.size(); i < n; ++i) {
        follow(blocks, blocks[i], LINK_MINUS_Z, 1 + (move.z < 0 ? extra_z : 0));
        follow(blocks, blocks[i], LINK_PLUS_Z, 1 + (move.z > 0 ? extra_z : 0));
    }

    bool found = false;
    double nearest = 0;
    Vec nearest_point{0, 0, 0};
    for (int32_t index : blocks) {
        const MapBlock& tested = *loaded_blocks[static_cast<size_t>(index)];
        const MapChunk* chunk = chunk_of_block(tested);
        if (!chunk) continue;
        // The chunk's frame to map axes: its y runs back from the chunk's far edge.
        const double base_x = static_cast<double>(chunk->x0) * TILE_UNITS;
        // A vertex at chunk y 0 lies on the far edge, and larger chunk y moves it back toward y0,
        // hence the subtraction for y alone below.
        const double far_y = static_cast<double>(chunk->y0 + CHUNK_TILES_Y) * TILE_UNITS;
        const double base_z = static_cast<double>(chunk->z0) * TILE_UNITS;
        // The three arrays describe the same faces side by side, so the shortest one bounds the
        // loop.
        const size_t faces = std::min({tested.face_tile_keys.size(), tested.face_triangles.size(),
                                       tested.face_groups.size()});
        for (size_t f = 0; f < faces; ++f) {
            const int16_t group_index = tested.face_groups[f];
            if (group_index < 0 || static_cast<size_t>(group_index) >= chunk->full_groups.size()) continue;
            const TextureGroup& group = chunk->full_groups[static_cast<size_t>(group_index)];
            const int32_t triangle = tested.face_triangles[f];
            if (triangle < 0) continue;
            const size_t base = static_cast<size_t>(triangle) * TRIANGLE_POSITION_FLOATS;
            // Three corners of three floats are read from base on, so the whole triangle must fit
            // in the group's positions.
            if (base + TRIANGLE_POSITION_FLOATS > group.positions.size()) continue;
            Vec corner[3];
            for (int k = 0; k < 3; ++k)
                corner[k] = {base_x + group.positions[base + 3 * k], far_y - group.positions[base + 3 * k + 1],
                             base_z + group.positions[base + 3 * k + 2]};
            const Vec normal = cross(corner[1] - corner[0], corner[2] - corner[0]);
            if (dot(normal, normal) == 0) continue;  // a face of no area has no side to cross
            // Signed distances of start and end from the face's plane, both scaled by the length
            // of the normal. The scale drops out of the signs and the ratio below, so the normal
            // need not be of unit length.
            const double s0 = dot(normal, start - corner[0]);
            const double s1 = dot(normal, end - corner[0]);
            Vec point;
            // Opposite signs mean the plane is crossed, from either side. With s0 30 and s1 -10
            // the point lies 30 / 40, or 0.75, of the way along the move. A start already on the
            // plane hits with no displacement, whatever the direction of the move.
            if (s0 == 0) point = start;
            else if (s1 == 0) point = end;
            else if ((s0 < 0) != (s1 < 0)) point = start + move * (std::fabs(s0) / (std::fabs(s0) + std::fabs(s1)));
            else continue;
            // The crossing was found for the endless plane, so points beyond the triangle's edges
            // are dropped here.
            if (!inside_triangle(corner, point)) continue;
            const Vec d = point - start;
            const double distance = dot(d, d);
            // Squared distances are enough for ordering. On a tie the face found first stays.
            if (found && distance >= nearest) continue;
            found = true;
            nearest = distance;
            nearest_point = d;
            hit_block = index;
            hit_triangle = static_cast<int32_t>(f);
        }
    }
    if (!found) return false;
    displacement_x = static_cast<float>(nearest_point.x);
    displacement_y = static_cast<float>(nearest_point.y);
    displacement_z = static_cast<float>(nearest_point.z);
    return true;
}

// Climbs from the object's block through the blocks above it and compares the object's height with
// the ground triangle of its half of the tile. True means some such surface lies above the object,
// so it is in the ground; a surface at exactly its height does not count.
bool land_loose_object(int32_t tile_x, int32_t tile_y, int32_t tile_z, int32_t block, float offset_x, float offset_y,
                       float offset_z) {
    const MapBlock* start = block_at_index(block);
    if (!start) return false;
    const double height = (static_cast<double>(start->origin_z) + tile_z) * TILE_UNITS + offset_z;
    // Tile keys run x + 8 * y + 64 * z. For x 3, y 2 the column is 19, and key 147 is the same
    // column at z 2, since 147 % 64 is 19.
    const int32_t column = tile_x + 8 * tile_y;
    // The tile is split along its diagonal, so one of its two upward triangles lies over the
    // object; a point on the diagonal goes to TRIANGLE_UP_1.
    const uint8_t half = offset_y > offset_x ? TRIANGLE_UP_0 : TRIANGLE_UP_1;
    // Odd links could run in a circle; no column is taller than the blocks loaded.
    size_t steps = 0;
    for (const MapBlock* at = start; at && steps <= loaded_blocks.size(); ++steps) {
        // A block without a chunk offers no faces, but the climb still goes on above it.
        if (const MapChunk* chunk = chunk_of_block(*at)) {
            const double base = static_cast<double>(chunk->z0) * TILE_UNITS;
            const size_t faces = std::min({at->face_tile_keys.size(), at->face_triangles.size(), at->face_groups.size()});
            for (size_t f = 0; f < faces; ++f) {
                const int16_t key = at->face_tile_keys[f];
                if (key < 0 || key % 64 != column) continue;
                const int16_t group_index = at->face_groups[f];
                if (group_index < 0 || static_cast<size_t>(group_index) >= chunk->full_groups.size()) continue;
                const TextureGroup& group = chunk->full_groups[static_cast<size_t>(group_index)];
                const int32_t triangle = at->face_triangles[f];
                if (triangle < 0 || static_cast<size_t>(triangle) >= group.triangle_codes.size()) continue;
                if (group.triangle_codes[static_cast<size_t>(triangle)] != half) continue;
                const size_t first = static_cast<size_t>(triangle) * TRIANGLE_POSITION_FLOATS;
                if (first + TRIANGLE_POSITION_FLOATS > group.positions.size()) continue;
                // Floats 2, 5 and 8 are the z values of the three corners. They are relative to
                // the chunk, so its base height is added before comparing with the object's map
                // height.
                const double surface = interpolate_tile_height(offset_x, offset_y, half, group.positions[first + 2],
                                                               group.positions[first + 5], group.positions[first + 8]) +
                                       base;
                if (surface > height) return true;
            }
        }
        at = block_at_index(at->neighbours[LINK_PLUS_Z]);
    }
    return false;
}
