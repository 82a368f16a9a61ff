// The active area's records: the context that lists what is loaded around one position
// (ActiveArea, the global active_area), the keys of loaded regions and areas, and the four
// kinds of terrain grid that the terrain, field and ground generators fill (WorldGrid,
// RegionGrid, AreaGrid, LocalGrid), with the ground covers and terrain features they hold.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "stock/def_file.h"
#include "stock/material.h"
#include "world/chunk_population.h"

struct MapChunk;
struct MapBlock;

// Grids of one level are 64 x 64 points (the world grid 65 x 65) plus a shared border while they
// are displaced.
constexpr int WORLD_GRID_SIZE = 65;
constexpr int CELL_GRID_SIZE = 64;
constexpr int DISPLACE_GRID_SIZE = 65;

// The eight lists of field grids a grid record holds, each with one grid per field layer.
enum FIELD_GRID_LIST : int {
    FIELD_GRID_TIME_A = 0,          // fields that vary with time
    FIELD_GRID_TIME_B = 1,
    FIELD_GRID_DEPENDENCY = 2,      // fields that depend on something
    FIELD_GRID_DEPENDENCY_TIME = 3,
    FIELD_GRID_UNUSED_1 = 4,        // always absent
    FIELD_GRID_UNUSED_2 = 5,        // always absent
    FIELD_GRID_BASE = 6,            // always present
    FIELD_GRID_EXTRA_DEPENDENCY = 7,
    FIELD_GRID_LIST_COUNT = 8,
};
// [list][layer]: one int grid per layer, row by row; an empty grid is absent.
using FieldGridLists = std::array<std::vector<std::vector<int32_t>>, FIELD_GRID_LIST_COUNT>;

// One ground material of a grid: a material_list reference (material, solid state, form) and
// its share, 10000 for the first cover chosen and half the one before for each next.
struct GroundCover {
    MaterialRef material;
    int16_t share = 0;
};

enum TERRAIN_FEATURE_KIND : int16_t { FEATURE_KIND_0 = 0, FEATURE_KIND_1 = 1 };

// A feature drawn for a local cell; nothing reads them yet, but their draws belong to the
// cell's random sequence.
struct TerrainFeature {
    int16_t kind = 0;  // 0 or 1
    int16_t x = 0;     // tile position 1 to 62
    int16_t y = 0;
    int16_t size = 0;  // 5 to 14, or 15 to 24
};

// Names a loaded region: its indices in the world's RegionCell and RegionInfo lists.
struct RegionKey {
    int16_t region_cell_index = 0;
    int16_t region_info_index = 0;
    int16_t world_index = 0;
};

struct AreaKey {
    int16_t area_cell_index = 0;  // in the region cell's children
    int16_t area_info_index = 0;  // in the region info's children
    int16_t region_cell_index = 0;
    int16_t region_info_index = 0;
    int16_t world_index = 0;
};

struct WorldGrid {
    int16_t world_index = 0;
    std::vector<int32_t> heights;  // regions across x regions down, in tiles
    FieldGridLists field_grids;
    RecordList<GroundCover> covers;  // nothing fills it
};

struct RegionGrid {
    int16_t region_info_index = 0;
    int16_t world_index = 0;
    std::vector<int32_t> heights;  // one per area of the region, 64 x 64
    FieldGridLists field_grids;
    std::vector<std::vector<int32_t>> further;
    RecordList<GroundCover> covers;
};

struct AreaGrid {
    int16_t area_info_index = 0;
    int16_t region_info_index = 0;
    int16_t world_index = 0;
    std::vector<int32_t> heights;  // one per local cell of the area, 64 x 64
    FieldGridLists field_grids;
    std::vector<std::vector<int32_t>> further;
    RecordList<GroundCover> covers;
    std::vector<float> map_vertices;  // build_area_map_mesh: three floats a vertex
    std::vector<float> map_colours;   // three floats a vertex
};

struct LocalGrid {
    int16_t local_info_index = 0;
    int16_t area_info_index = 0;
    int16_t region_info_index = 0;
    int16_t world_index = 0;
    int32_t gx = 0;  // global local-cell position, from the LocalInfo
    int32_t gy = 0;
    int32_t gz = 0;
    std::vector<int32_t> heights;  // 64 x 64 tile heights
    RecordList<TerrainFeature> features;
    RecordList<GroundPattern> patterns;  // create_ground_pattern
    RecordList<GroundCover> covers;
    uint32_t ground_texture = 0;  // the GL texture name of the ground colours; 0 none
};

// What is loaded around one position. The grids and keys are owned; the chunks are owned too
// and freed by the chunk teardown, which knows what they hold.
struct ActiveArea {
    RecordList<WorldGrid> world_grids;  // the first names the current world
    RecordList<RegionKey> region_keys;
    RecordList<AreaKey> area_keys;
    std::vector<MapChunk*> chunks;
    RecordList<RegionGrid> region_grids;
    RecordList<AreaGrid> area_grids;
    RecordList<LocalGrid> local_grids;
};

// The active area around the player; `chunks` of it are the loaded chunks.
extern ActiveArea active_area;
// The blocks of every loaded chunk of any ActiveArea (the chunk teardown frees them).
extern std::vector<MapBlock*> loaded_blocks;

// The grid of a loaded column found by its info indices, or null.
WorldGrid* find_world_grid(ActiveArea& area, int world_index);
RegionGrid* find_region_grid(ActiveArea& area, int world_index, int region_info_index);
AreaGrid* find_area_grid(ActiveArea& area, int world_index, int region_info_index, int area_info_index);
LocalGrid* find_local_grid(ActiveArea& area, int world_index, int region_info_index, int area_info_index,
                           int local_info_index);
