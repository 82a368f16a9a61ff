// The loaded map's records: a chunk (MapChunk, one loaded local cell of 8 x 8 x 4 blocks), its
// blocks (MapBlock, 8 x 8 x 4 tiles, entries of loaded_blocks), tiles (MapTile), the kinds tiles
// point at (TileKind), the footprints of carved sites, and the codes they use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "world/texture_group.h"

struct MapContent;
struct MapBlock;

// Chunk and block sizes in tiles, and a chunk's size in blocks.
constexpr int CHUNK_TILES_X = 64;
constexpr int CHUNK_TILES_Y = 64;
constexpr int CHUNK_TILES_Z = 16;
constexpr int BLOCK_TILES_X = 8;
constexpr int BLOCK_TILES_Y = 8;
constexpr int BLOCK_TILES_Z = 4;
constexpr int CHUNK_BLOCKS_X = 8;
constexpr int CHUNK_BLOCKS_Y = 8;
constexpr int CHUNK_BLOCKS_Z = 4;
constexpr int BLOCK_TILE_COUNT = BLOCK_TILES_X * BLOCK_TILES_Y * BLOCK_TILES_Z;    // 256
constexpr int CHUNK_BLOCK_COUNT = CHUNK_BLOCKS_X * CHUNK_BLOCKS_Y * CHUNK_BLOCKS_Z;  // 256

enum TILE_SHAPE : int16_t {
    SHAPE_WALL = 0,     // solid, made by a site: wall, roof or floor slab
    SHAPE_OPEN = 1,     // air, or the inside of a building
    SHAPE_OWN = 2,      // a tile with a kind of its own; never built
    SHAPE_GROUND = 3,   // solid ground below the terrain surface
    SHAPE_SURFACE = 4,  // the tile the terrain surface passes through
};

// The per-tile value of the build: the index of the block's shared kind.
enum BUILD_VALUE : uint8_t {
    BUILD_GROUND = 0,
    BUILD_OPEN = 1,
    BUILD_WALL = 2,
    BUILD_SURFACE = 3,
};
constexpr int SHARED_KIND_COUNT = 4;
// The shapes of the shared kinds, in BUILD_VALUE order.
constexpr std::array<int16_t, SHARED_KIND_COUNT> SHARED_KIND_SHAPES = {SHAPE_GROUND, SHAPE_OPEN, SHAPE_WALL,
                                                                        SHAPE_SURFACE};

enum TILE_FLAG : uint8_t {
    TILE_BUILT = 0x01,
    TILE_SEEN = 0x02,      // set by the field of view
    TILE_OWN_KIND = 0x04,  // kind index is into the block's own kinds
    TILE_OPEN = 0x08,      // shape 1, 2 or 4
    TILE_RIM = 0x10,       // open, beside a floor-shaped tile or on the chunk's outer x/y edge
    TILE_SIGHT = 0x20,     // candidate for sight tests; set with TILE_RIM
};

// Faces of a tile the site carving marks to be drawn.
enum FACE_BIT : uint8_t {
    FACE_UP = 0x01,
    FACE_DOWN = 0x02,
    FACE_PLUS_X = 0x04,
    FACE_MINUS_X = 0x08,
    FACE_PLUS_Y = 0x10,
    FACE_MINUS_Y = 0x20,
};

// Order of MapBlock::neighbours.
enum BLOCK_LINK : int {
    LINK_MINUS_Y = 0,
    LINK_PLUS_X = 1,
    LINK_PLUS_Y = 2,
    LINK_MINUS_X = 3,
    LINK_PLUS_Z = 4,
    LINK_MINUS_Z = 5,
    BLOCK_LINK_COUNT = 6,
};

struct MapTile {
    uint8_t flags = 0;       // TILE_FLAG
    int16_t kind_index = 0;  // shared kinds, or own kinds with TILE_OWN_KIND
};

// Block tile (x, y, z) is tiles[x * 32 + y * 4 + z].
inline int block_tile_index(int x, int y, int z) { return x * 32 + y * 4 + z; }

struct TileKind {
    int16_t shape = SHAPE_OPEN;  // TILE_SHAPE
    MapBlock* block = nullptr;   // the owner
    uint8_t tile_x = 0;          // own kinds only: the tile in its block
    uint8_t tile_y = 0;
    uint8_t tile_z = 0;
    std::vector<MapContent*> contents;  // the things lying in the tile; empty for shared kinds
};

// A kind of the given shape owned by `block`, with no contents.
inline TileKind init_tile_kind(int16_t shape, MapBlock* block, uint8_t tile_x = 0, uint8_t tile_y = 0,
                               uint8_t tile_z = 0) {
    TileKind kind;
    kind.shape = shape;
    kind.block = block;
    kind.tile_x = tile_x;
    kind.tile_y = tile_y;
    kind.tile_z = tile_z;
    return kind;
}

// A creature standing in a block.
struct CreatureMarker {
    int16_t creature_index = 0;
    int16_t tile_x = 0;
    int16_t tile_y = 0;
    int16_t tile_z = 0;
};

struct MapBlock {
    std::array<MapTile, BLOCK_TILE_COUNT> tiles{};
    // Indexes in loaded_blocks of the adjacent blocks in BLOCK_LINK order, -1 when not loaded.
    std::array<int16_t, BLOCK_LINK_COUNT> neighbours{-1, -1, -1, -1, -1, -1};
    int16_t block_x = 0;  // in its chunk: 0..7, 0..7, 0..3
    int16_t block_y = 0;
    int16_t block_z = 0;
    int16_t local_cell_index = 0;  // the chunk's cell in its parent lists, and its world
    int16_t area_cell_index = 0;
    int16_t region_cell_index = 0;
    int16_t world_index = 0;
    int32_t origin_x = 0;  // global tile coordinates of block tile (0, 0, 0)
    int32_t origin_y = 0;
    int32_t origin_z = 0;
    int32_t global_block_x = 0;  // in blocks over the whole world
    int32_t global_block_y = 0;
    int32_t global_block_z = 0;
    uint8_t view_dirty = 0;  // set by the field of view
    std::vector<std::unique_ptr<TileKind>> shared_kinds;  // SHARED_KIND_COUNT, in BUILD_VALUE order
    std::vector<std::unique_ptr<TileKind>> own_kinds;     // single tiles' kinds, made on demand
    std::vector<CreatureMarker> creature_markers;
    // One entry per triangle drawn for a tile of this block, filled by the mesh phase: the
    // tile (x + 8y + 64z), the triangle's index in its group and the group's index in the
    // chunk's full-detail list.
    std::vector<int16_t> face_tile_keys;
    std::vector<int32_t> face_triangles;
    std::vector<int16_t> face_groups;
    // One slot per field layer of the world; all empty when built and nothing fills them yet.
    std::vector<std::unique_ptr<std::vector<int32_t>>> field_slots;
};

// One wall group of a site carved into a chunk.
struct SiteFootprint {
    int32_t x_low = 0;  // chunk tile coordinates; may reach outside 0..63
    int32_t x_high = 0;
    int32_t y_low = 0;
    int32_t y_high = 0;
    int32_t floor = 0;  // lowest and highest chunk tile z of the walls
    int32_t top = 0;
    int16_t group = 0;
};

// One loaded local cell.
struct MapChunk {
    int16_t local_cell_index = 0;   // LocalCell in its AreaCell
    int16_t local_info_index = 0;   // LocalInfo in its AreaInfo
    int16_t area_cell_index = 0;    // AreaCell in its RegionCell
    int16_t area_info_index = 0;    // AreaInfo in its RegionInfo
    int16_t region_cell_index = 0;  // RegionCell in its World
    int16_t region_info_index = 0;  // RegionInfo in its World
    int16_t world_index = 0;
    int32_t first_block = 0;  // in loaded_blocks; 256 blocks follow in order bz * 64 + bx * 8 + by
    int32_t local_x = 0;      // the local cell in its area
    int32_t local_y = 0;
    int32_t local_z = 0;
    std::vector<TextureGroup> full_groups;  // one per group id
    std::vector<TextureGroup> half_groups;
    std::vector<TextureGroup> low_groups;
    std::vector<SiteFootprint> footprints;  // one per wall group of the carved sites
    std::array<std::array<double, 3>, 8> corner_points{};  // world units, for culling
    int32_t x0 = 0;  // tile bounds: lowest x, highest y, lowest y, lowest z
    int32_t y1 = 0;
    int32_t y0 = 0;
    int32_t z0 = 0;
};

// Index in loaded_blocks of block (bx, by, bz) of a chunk.
inline int32_t chunk_block_index(const MapChunk& chunk, int bx, int by, int bz) {
    return chunk.first_block + bz * 64 + bx * 8 + by;
}
