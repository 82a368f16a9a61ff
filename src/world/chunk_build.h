// Building a loaded local cell into a MapChunk: the working state the build keeps per chunk
// tile, the tile phase (build values, site carving, blocks and their links, tile flags) and
// build_chunk, which runs the tile phase and then the meshes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "world/active_area.h"
#include "world/map_chunk.h"

constexpr int CHUNK_TILE_COUNT = CHUNK_TILES_X * CHUNK_TILES_Y * CHUNK_TILES_Z;
// The first group id of the sites; ids below are the block columns.
constexpr int FIRST_SITE_GROUP = 64;

// Index of chunk tile (x, y, z) in the build state's per-tile arrays.
inline int chunk_tile_index(int x, int y, int z) { return x + CHUNK_TILES_X * y + CHUNK_TILES_X * CHUNK_TILES_Y * z; }

// Flag bits of a recorded site.
constexpr uint8_t SITE_HAS_WALLS = 0x01;
constexpr uint8_t SITE_HAS_FLOOR = 0x02;

// A site carved into the chunk that the simplified meshes draw.
struct RecordedSite {
    int32_t site_index = 0;  // into site_list
    uint8_t kind = 0;        // 0, 1 or 2
    uint8_t doors = 0;       // door bits 0x01, 0x04, 0x10, 0x40
    int32_t x_low = 0;       // the box in chunk tile coordinates (may reach outside 0..63)
    int32_t x_high = 0;
    int32_t y_low = 0;
    int32_t y_high = 0;
    int32_t floor = 0;  // chunk tile z of the lowest wall layer; the slab is floor - 1
    int32_t top = 0;
    int32_t first_group = 0;
    uint8_t flags = 0;  // SITE_HAS_WALLS, SITE_HAS_FLOOR
};

// What the tile phase hands to the meshes; lives only while a chunk is built.
struct ChunkBuildState {
    std::vector<uint8_t> build_values = std::vector<uint8_t>(CHUNK_TILE_COUNT, 0);  // BUILD_VALUE
    std::vector<uint8_t> face_masks = std::vector<uint8_t>(CHUNK_TILE_COUNT, 0);    // FACE_BIT
    std::vector<int16_t> group_ids = std::vector<int16_t>(CHUNK_TILE_COUNT, 0);
    std::array<uint8_t, 64> site_marks{};  // per block column, bx + 8 * by
    int32_t group_count = FIRST_SITE_GROUP;  // N
    std::vector<RecordedSite> sites;
};

// The tile phase: fills `state`, the chunk's footprints and appends the chunk's 256 blocks to
// `blocks` (linked inside the chunk and both ways to blocks loaded before it). The chunk's
// indexes, local x/y/z, tile bounds and first block (the length of `blocks`) are set already.
void build_chunk_tiles(MapChunk& chunk, std::vector<MapBlock*>& blocks, const LocalGrid& local_grid,
                       ChunkBuildState& state);

// The whole build of one chunk: the tile phase, then the meshes (compiled into display lists).
// The chunk's cell indexes name its records; random_state is the caller's to set to the cell's
// seed and to restore. `area` is where the meshes look up neighbouring area grids.
void build_chunk(MapChunk& chunk, std::vector<MapBlock*>& blocks, const LocalGrid& local_grid,
                 const AreaGrid& area_grid, const RegionGrid& region_grid, const WorldGrid& world_grid,
                 ActiveArea& area);
