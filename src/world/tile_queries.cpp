/*
 * Answers tile questions from a bounds-checked block lookup, a shape lookup and a walk over
 * neighbour links. The shape tests read one tile; the standable test adds the tile below, and the
 * two random searches draw positions until that test passes or fall back to an ordered scan.
 * Ground height takes another path: from the block to its chunk, then through the block's face
 * lists to the triangles of the chunk's full-detail groups. Shape tests and searches use the block
 * list they are given, while find_block_at and the height functions depend on the globals
 * active_area or loaded_blocks.
 */
#include "world/tile_queries.h"

#include <algorithm>

#include "platform/random.h"
#include "sim/creature.h"
#include "world/active_area.h"
#include "world/map_chunk.h"
#include "world/texture_group.h"

namespace {

// Tries before the searches give up drawing and scan in order: the usual 10000 and as many again.
constexpr int32_t FIRST_TRIES = 10000;
constexpr int32_t ALL_TRIES = 2 * FIRST_TRIES;

// C++ division rounds toward zero, so a negative value with a remainder needs one less: -3 by 8
// gives 0, corrected to -1, while -8 by 8 is already -1. Expects a positive divisor.
int32_t floor_div(int32_t value, int32_t by) {
    int32_t q = value / by;
    if (value % by != 0 && value < 0) --q;
    return q;
}
// Stays in 0 to by - 1 for negative values too: -3 by 8 is -3 + 8 = 5, where the % operator would
// give -3.
int32_t floor_mod(int32_t value, int32_t by) { return value - floor_div(value, by) * by; }

// Null stands both for an index out of range and for an empty slot, so callers need a single test.
const MapBlock* block_at(const std::vector<MapBlock*>& blocks, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= blocks.size()) return nullptr;
    return blocks[static_cast<size_t>(index)];
}

bool in_block(int32_t x, int32_t y, int32_t z) {
    return x >= 0 && x < BLOCK_TILES_X && y >= 0 && y < BLOCK_TILES_Y && z >= 0 && z < BLOCK_TILES_Z;
}

// Follows one link when it leads to a loaded block.
bool step(const std::vector<MapBlock*>& blocks, TilePosition& at, int link) {
    // Changes at.block only on success and leaves the coordinates alone; the caller shifts them by
    // one block size to match.
    const MapBlock* block = block_at(blocks, at.block);
    if (!block) return false;
    const int32_t next = block->neighbours[static_cast<size_t>(link)];
    if (!block_at(blocks, next)) return false;
    at.block = next;
    return true;
}

// Searches the chunks for the one whose local, area, region and world indices all equal the
// block's; null when none matches.
const MapChunk* chunk_of(const MapBlock& block) {
    for (const MapChunk* chunk : active_area.chunks)
        if (chunk && chunk->local_cell_index == block.local_cell_index &&
            chunk->area_cell_index == block.area_cell_index && chunk->region_cell_index == block.region_cell_index &&
            chunk->world_index == block.world_index)
            return chunk;
    return nullptr;
}

// The first standable tile of every block in order, x, y, z inside each.
bool scan_for_standable_tile(const std::vector<MapBlock*>& blocks, TilePosition& out) {
    for (int32_t b = 0; b < static_cast<int32_t>(blocks.size()); ++b)
        for (int32_t x = 0; x < BLOCK_TILES_X; ++x)
            for (int32_t y = 0; y < BLOCK_TILES_Y; ++y)
                for (int32_t z = 0; z < BLOCK_TILES_Z; ++z) {
                    // An empty slot in the list needs no test here, because each of its tiles
                    // fails the standable test.
                    const TilePosition at{x, y, z, b};
                    if (is_standable_tile(blocks, at)) {
                        out = at;
                        return true;
                    }
                }
    return false;
}

// x, y and z of one try, in draw order.
TilePosition draw_tile() {
    // Separate statements fix the order of the draws. The callers draw the block afterwards, so a
    // new order would turn the same generator state into a different tile.
    TilePosition at;
    at.x = random_below(BLOCK_TILES_X);
    at.y = random_below(BLOCK_TILES_Y);
    at.z = random_below(BLOCK_TILES_Z);
    return at;
}

}  // namespace

// The tile's flag chooses the list that kind_index refers to, so the index is checked against that
// list's size. The -1 for a bad position, index or empty kind is neither open nor floor, so both
// tests fail on it.
int32_t tile_shape(const std::vector<MapBlock*>& blocks, const TilePosition& at) {
    const MapBlock* block = block_at(blocks, at.block);
    if (!block || !in_block(at.x, at.y, at.z)) return -1;
    const MapTile& tile = block->tiles[static_cast<size_t>(block_tile_index(at.x, at.y, at.z))];
    const auto& kinds = (tile.flags & TILE_OWN_KIND) ? block->own_kinds : block->shared_kinds;
    if (tile.kind_index < 0 || static_cast<size_t>(tile.kind_index) >= kinds.size()) return -1;
    const TileKind* kind = kinds[static_cast<size_t>(tile.kind_index)].get();
    return kind ? kind->shape : -1;
}

// Not the opposite of the floor test: a shape of -1 fails both, so a false result here doesn't
// prove there is a floor.
bool open_tile_shape(int32_t shape) { return shape == SHAPE_OPEN || shape == SHAPE_OWN || shape == SHAPE_SURFACE; }
bool floor_tile_shape(int32_t shape) { return shape == SHAPE_WALL || shape == SHAPE_GROUND; }

bool is_open_tile(const std::vector<MapBlock*>& blocks, const TilePosition& at) {
    return open_tile_shape(tile_shape(blocks, at));
}
bool is_floor_tile(const std::vector<MapBlock*>& blocks, const TilePosition& at) {
    return floor_tile_shape(tile_shape(blocks, at));
}
// Ground is one of the two floor shapes, while custom and surface tiles below also count as open.
bool is_ground_tile(const std::vector<MapBlock*>& blocks, const TilePosition& at) {
    return tile_shape(blocks, at) == SHAPE_GROUND;
}
bool is_custom_tile(const std::vector<MapBlock*>& blocks, const TilePosition& at) {
    return tile_shape(blocks, at) == SHAPE_OWN;
}
bool is_surface_tile(const std::vector<MapBlock*>& blocks, const TilePosition& at) {
    return tile_shape(blocks, at) == SHAPE_SURFACE;
}

// Repeats passes over the six directions until the position is in range. From x 9, z -1 the first
// pass goes to the block below (z 3), then to that block's plus-x neighbour (x 1), and the second
// pass returns true.
bool normalize_block_position(const std::vector<MapBlock*>& blocks, TilePosition& at) {
    for (;;) {
        if (!block_at(blocks, at.block)) return false;
        if (in_block(at.x, at.y, at.z)) return true;
        bool moved = false;
        // Each test looks at the block the tests before it reached. Every move brings one
        // coordinate 8 (or 4) nearer its range, so the walk ends even over odd links.
        if (at.x < 0 && step(blocks, at, LINK_MINUS_X)) at.x += BLOCK_TILES_X, moved = true;
        if (at.y < 0 && step(blocks, at, LINK_MINUS_Y)) at.y += BLOCK_TILES_Y, moved = true;
        if (at.z < 0 && step(blocks, at, LINK_MINUS_Z)) at.z += BLOCK_TILES_Z, moved = true;
        if (at.x >= BLOCK_TILES_X && step(blocks, at, LINK_PLUS_X)) at.x -= BLOCK_TILES_X, moved = true;
        if (at.y >= BLOCK_TILES_Y && step(blocks, at, LINK_PLUS_Y)) at.y -= BLOCK_TILES_Y, moved = true;
        if (at.z >= BLOCK_TILES_Z && step(blocks, at, LINK_PLUS_Z)) at.z -= BLOCK_TILES_Z, moved = true;
        // An axis blocked in one pass is tried again after another axis has moved, since the new
        // block may have the link. Only a pass without any move gives up.
        if (!moved) return false;
    }
}

bool is_standable_tile(const std::vector<MapBlock*>& blocks, const TilePosition& at) {
    if (!is_open_tile(blocks, at)) return false;
    // Steps down on a copy, so the caller's position stays put. At z 0 the copy becomes -1 and
    // normalizes to z 3 of the block below; if that block isn't loaded, the tile doesn't count as
    // standable.
    TilePosition below = at;
    --below.z;
    if (!normalize_block_position(blocks, below)) return false;
    return is_floor_tile(blocks, below);
}

// Splits each coordinate into chunk, block and tile, rounding down so negatives work: gx -3 is
// block -1, local cell 63 and tile 5. `out` is written only on success.
bool find_block_at(TilePosition& out, int32_t gx, int32_t gy, int32_t gz) {
    const int32_t bx = floor_div(gx, BLOCK_TILES_X);
    const int32_t by = floor_div(gy, BLOCK_TILES_Y);
    const int32_t bz = floor_div(gz, BLOCK_TILES_Z);
    const int32_t lx = floor_mod(floor_div(bx, CHUNK_BLOCKS_X), 64);
    const int32_t ly = floor_mod(floor_div(by, CHUNK_BLOCKS_Y), 64);
    const int32_t lz = floor_mod(floor_div(bz, CHUNK_BLOCKS_Z), 64);
    for (const MapChunk* chunk : active_area.chunks) {
        if (!chunk || chunk->local_x != lx || chunk->local_y != ly || chunk->local_z != lz) continue;
        const int32_t index = chunk_block_index(*chunk, floor_mod(bx, CHUNK_BLOCKS_X), floor_mod(by, CHUNK_BLOCKS_Y),
                                                floor_mod(bz, CHUNK_BLOCKS_Z));
        // The first chunk with the right local cell decides; later chunks aren't tried when its
        // block is missing.
        if (!block_at(loaded_blocks, index)) return false;
        out.x = floor_mod(gx, BLOCK_TILES_X);
        out.y = floor_mod(gy, BLOCK_TILES_Y);
        out.z = floor_mod(gz, BLOCK_TILES_Z);
        out.block = index;
        return true;
    }
    return false;
}

bool find_standable_tile(const std::vector<MapBlock*>& blocks, TilePosition& out, int32_t first, int32_t end) {
    if (blocks.empty()) return false;
    const int32_t length = static_cast<int32_t>(blocks.size());
    const uint32_t span = end > first ? static_cast<uint32_t>(end - first) : 0;
    for (int32_t tries = 0; tries < ALL_TRIES; ++tries) {
        TilePosition at = draw_tile();
        // This draw happens on every try, even when the next line replaces it, so skipping it in
        // the later tries could shift the random sequence. An index outside the list is just a
        // failed try.
        at.block = first + random_below(span);
        if (tries >= FIRST_TRIES) at.block = random_below(static_cast<uint32_t>(length));
        if (is_standable_tile(blocks, at)) {
            out = at;
            return true;
        }
    }
    // Random tries can miss a rare tile; the scan makes false mean that no block holds one.
    return scan_for_standable_tile(blocks, out);
}

bool find_standable_tile_in_column(const ActiveArea& area, const std::vector<MapBlock*>& blocks, TilePosition& out,
                                   int32_t local_x, int32_t local_y) {
    if (blocks.empty()) return false;
    std::vector<const MapChunk*> column;
    // Collects the column's chunks at every height, as local_z isn't compared.
    for (const MapChunk* chunk : area.chunks)
        if (chunk && chunk->local_x == local_x && chunk->local_y == local_y) column.push_back(chunk);
    const int32_t length = static_cast<int32_t>(blocks.size());
    // With no chunk in the column, all 20000 tries draw from the whole block list.
    const int32_t column_tries = column.empty() ? 0 : FIRST_TRIES;
    for (int32_t tries = 0; tries < ALL_TRIES; ++tries) {
        TilePosition at = draw_tile();
        if (tries < column_tries) {
            const MapChunk* chunk = column[static_cast<size_t>(random_below(static_cast<uint32_t>(column.size())))];
            // Relies on a chunk's blocks lying in one run of CHUNK_BLOCK_COUNT slots from
            // first_block.
            at.block = chunk->first_block + random_below(CHUNK_BLOCK_COUNT);
        } else {
            at.block = random_below(static_cast<uint32_t>(length));
        }
        if (is_standable_tile(blocks, at)) {
            out = at;
            return true;
        }
    }
    return scan_for_standable_tile(blocks, out);
}

void set_entry_tile(CreatureEntry& entry, const std::vector<MapBlock*>& blocks, const TilePosition& at) {
    // The block is used unchecked, so `at` must name a loaded one, as a successful search returns.
    // With origin_x 64 and tile x 3, world_tile_x becomes 67.
    const MapBlock& block = *blocks[static_cast<size_t>(at.block)];
    entry.block_tile_x = at.x;
    entry.block_tile_y = at.y;
    entry.block_tile_z = at.z;
    entry.block_index = at.block;
    entry.world_tile_x = block.origin_x + at.x;
    entry.world_tile_y = block.origin_y + at.y;
    entry.world_tile_z = block.origin_z + at.z;
}

float terrain_height_at(const CreatureEntry& entry) {
    return terrain_height_in_block(entry.block_tile_x, entry.block_tile_y, entry.block_tile_z, entry.block_index,
                                   entry.offset_x, entry.offset_y);
}

float terrain_height_in_block(int32_t x, int32_t y, int32_t z, int32_t block_index, float u, float v) {
    const MapBlock* block = block_at(loaded_blocks, block_index);
    // A missing block gives 0, which callers can't tell from ground level with the tile's base.
    return block ? surface_height_in_tile(x, y, z, *block, u, v) : 0.0f;
}

float surface_height_in_tile(int32_t x, int32_t y, int32_t z, const MapBlock& block, float u, float v) {
    if (!in_block(x, y, z)) return 0.0f;
    const MapChunk* chunk = chunk_of(block);
    if (!chunk) return 0.0f;
    // Packs the tile into one number to compare with face_tile_keys: tile (3, 2, 1) is 3 + 16 + 64
    // = 83.
    const int16_t key = static_cast<int16_t>(x + 8 * y + 64 * z);
    // The diagonal itself, u equal to v, belongs to the second triangle.
    const uint8_t wanted = u < v ? TRIANGLE_UP_0 : TRIANGLE_UP_1;
    // The three face lists are parallel, entry i of each describing one triangle; the shortest
    // length bounds the loop.
    const size_t entries = std::min({block.face_tile_keys.size(), block.face_triangles.size(), block.face_groups.size()});
    for (size_t i = 0; i < entries; ++i) {
        if (block.face_tile_keys[i] != key) continue;
        const int16_t group_index = block.face_groups[i];
        if (group_index < 0 || static_cast<size_t>(group_index) >= chunk->full_groups.size()) continue;
        const TextureGroup& group = chunk->full_groups[static_cast<size_t>(group_index)];
        const int32_t triangle = block.face_triangles[i];
        if (triangle < 0 || static_cast<size_t>(triangle) >= group.triangle_codes.size()) continue;
        if (group.triangle_codes[static_cast<size_t>(triangle)] != wanted) continue;
        // Triangle 2 starts at float 18, so its corner heights are at 20, 23 and 26.
        const size_t base = static_cast<size_t>(triangle) * TRIANGLE_POSITION_FLOATS;
        if (base + TRIANGLE_POSITION_FLOATS > group.positions.size()) continue;
        const float height = interpolate_tile_height(u, v, wanted, group.positions[base + 2], group.positions[base + 5],
                                                     group.positions[base + 8]);
        // Stored heights count from the map's zero level, with 20 units per tile level. For z 1 in
        // block_z 2 the base is 9 levels or 180, so a height of 185 returns 5.
        return height - 20.0f * static_cast<float>(z + BLOCK_TILES_Z * block.block_z);
    }
    return 0.0f;
}

// Offsets run from 0 to 20, and 0.05 scales them to 0 to 1. Half 0 has z0 at (0, 20), z1 at (20,
// 20) and z2 at (0, 0); half 1 has z0 at (20, 0), z1 at (0, 0) and z2 at (20, 20). With heights 0,
// 20, 10 in half 0, offsets (5, 15) give (10 * 5 + 20 * 5) * 0.05 = 7.5.
float interpolate_tile_height(float u, float v, int32_t half, float z0, float z1, float z2) {
    if (half == 0) return z0 + ((z2 - z0) * (20.0f - v) + (z1 - z0) * u) * 0.05f;
    return z0 + ((z1 - z0) * (20.0f - u) + (z2 - z0) * v) * 0.05f;
}
