// Questions about the loaded map: the shape tests of a tile, the walk from a tile position across
// block borders, global tile coordinates to a loaded block, where something can stand, and how
// high the ground is inside a tile.
#pragma once

#include <cstdint>
#include <vector>

struct ActiveArea;
struct CreatureEntry;
struct MapBlock;

// A tile of the loaded map: x, y 0 to 7, z 0 to 3 inside block `block` of loaded_blocks.
struct TilePosition {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t block = 0;
};

// TILE_SHAPE of a tile (its own kind with TILE_OWN_KIND, else the block's shared kind), or -1
// when the position names no tile.
int32_t tile_shape(const std::vector<MapBlock*>& blocks, const TilePosition& at);
// Open: shapes 1, 2 and 4; floor: shapes 0 and 3.
bool open_tile_shape(int32_t shape);
bool floor_tile_shape(int32_t shape);
bool is_open_tile(const std::vector<MapBlock*>& blocks, const TilePosition& at);
bool is_floor_tile(const std::vector<MapBlock*>& blocks, const TilePosition& at);
bool is_ground_tile(const std::vector<MapBlock*>& blocks, const TilePosition& at);
bool is_custom_tile(const std::vector<MapBlock*>& blocks, const TilePosition& at);
bool is_surface_tile(const std::vector<MapBlock*>& blocks, const TilePosition& at);

// Brings a position that stepped outside its block back into range through the neighbour links.
// False when a needed neighbour is not loaded; `at` then holds the partly moved position.
bool normalize_block_position(const std::vector<MapBlock*>& blocks, TilePosition& at);
// Open, with a floor tile below it (in the block below when z is 0).
bool is_standable_tile(const std::vector<MapBlock*>& blocks, const TilePosition& at);

// Global tile coordinates to a position in loaded_blocks, through active_area's chunks. False
// when the chunk is not loaded.
bool find_block_at(TilePosition& out, int32_t gx, int32_t gy, int32_t gz);

// A random standable tile of blocks [first, end), after 10000 tries of any loaded block. When
// 20000 tries found none, the first standable tile of all blocks in order; false when there is
// none or nothing is loaded.
bool find_standable_tile(const std::vector<MapBlock*>& blocks, TilePosition& out, int32_t first, int32_t end);
// The same in the loaded chunks of one local-cell column of `area` (any loaded block after
// 10000 tries).
bool find_standable_tile_in_column(const ActiveArea& area, const std::vector<MapBlock*>& blocks, TilePosition& out,
                                   int32_t local_x, int32_t local_y);

// Puts the entry on tile `at`: its block tile, block and global tile (block origin + tile); the
// offsets stay as they are.
void set_entry_tile(CreatureEntry& entry, const std::vector<MapBlock*>& blocks, const TilePosition& at);
// Height of the ground above the base of a tile at offsets (u, v), world units; 0 when the tile
// holds no surface triangle or is not loaded.
float terrain_height_at(const CreatureEntry& entry);
float terrain_height_in_block(int32_t x, int32_t y, int32_t z, int32_t block_index, float u, float v);
float surface_height_in_tile(int32_t x, int32_t y, int32_t z, const MapBlock& block, float u, float v);
// The height at (u, v) on surface triangle `half` (0 below the diagonal u < v, 1 above) with
// corner heights z0, z1, z2.
float interpolate_tile_height(float u, float v, int32_t half, float z0, float z1, float z2);
