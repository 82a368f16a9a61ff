// Streaming the active area: which cells a centre needs and keeps, loading regions, areas and
// local cells with their grids and chunks around it, unloading what falls outside the keep
// range, and setting a chunk up or taking it down again (storing what lay on its tiles and
// renumbering everything that names a block).
#pragma once

#include <cstdint>
#include <vector>

#include "world/active_area.h"

struct MapBlock;
struct MapChunk;
struct LocalCell;
struct World;

// Tiles per local cell, area and region on each axis, from the world's extents.
struct CellSizes {
    int32_t local_x = 0;
    int32_t local_y = 0;
    int32_t local_z = 0;
    int32_t area_x = 0;
    int32_t area_y = 0;
    int32_t area_z = 0;
    int32_t region_x = 0;
    int32_t region_y = 0;
    int32_t region_z = 0;
};
CellSizes cell_sizes(const World& world);

// For one axis of one level: the cell holding the centre p (size s, truncating division), the
// neighbour toward the nearer half (the one after it from the midpoint on), and the keep range
// index - 1 .. index + 1.
struct AxisCells {
    int32_t index = 0;
    int32_t neighbour = 0;
    int32_t keep_low = 0;
    int32_t keep_high = 0;
};
AxisCells needed_cells(int32_t p, int32_t s);

// Brings active_area up to date around global tile (x, y, z): detail 's' loads regions, areas
// and chunks, 'a' regions and areas (and rebuilds the area map meshes when areas were new), 'r'
// regions only. Unloads what lies outside the keep range and releases unused species.
void update_active_area(int32_t x, int32_t y, int32_t z, char detail);
// Empties `area` (its world grids stay) and loads what update_active_area would, but builds
// chunks without their contents and neither unloads, releases nor refreshes anything.
void rebuild_active_area(ActiveArea& area, int32_t x, int32_t y, int32_t z, char detail);
// Unloads every chunk (newest first) and frees every key and grid, world grids too.
void unload_active_area(ActiveArea& area, bool keep_player);
// Stores the chunk's things in its LocalCell, removes its blocks from loaded_blocks, renumbers
// or removes what names blocks, lowers later chunks of `area` and frees the chunk's meshes. The
// caller frees the chunk record and takes it out of its list.
void unload_chunk(ActiveArea& area, MapChunk& chunk, bool keep_player);
// Fills a new chunk, builds its tiles and meshes into `blocks` from the cell's seed and, with
// spawn, its contents; random_state is restored. `area` is where the build looks up grids.
void setup_chunk(MapChunk& chunk, int16_t world, int16_t region_cell, int16_t area_cell, int16_t local_cell,
                 int16_t region_info, int16_t area_info, int16_t local_info, int16_t area_key,
                 LocalGrid& local_grid, AreaGrid& area_grid, RegionGrid& region_grid, WorldGrid& world_grid,
                 std::vector<MapBlock*>& blocks, bool spawn, ActiveArea& area);
void set_region_key(RegionKey& key, int16_t world, int16_t region_cell, int16_t region_info);
void set_area_key(AreaKey& key, int16_t world, int16_t region_cell, int16_t area_cell, int16_t region_info,
                  int16_t area_info);
// The chunk's LocalCell through its world, region cell, area cell and local cell indexes; null
// when one is missing.
LocalCell* find_chunk_local_cell(const MapChunk& chunk);
