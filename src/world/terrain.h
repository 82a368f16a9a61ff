// Terrain heights level by level by midpoint displacement: the 65 x 65 world grid, then for a
// loaded region, area and local cell a 64 x 64 grid from the coarser one, borders seeded by
// position so that neighbours join. The same calls fill each cell's field grids and ground, and
// the local level draws terrain features and a ground-cover population. Setting up a
// generated-tree record draws its population entries and sites.
#pragma once

#include <cstdint>
#include <vector>

#include "world/active_area.h"
#include "world/world_records.h"

struct World;

// Fill the unset points (0) of a grid or a row around its preset points; amplitude 2 or less
// counts as 1, and each point is clamped to [minimum, maximum].
void midpoint_displace_2d(int32_t* grid, int width, int height, int32_t amplitude, int32_t maximum,
                          int32_t minimum);
void midpoint_displace_1d(int32_t* row, int length, int32_t amplitude, int32_t maximum, int32_t minimum);

// Low land flattened toward sea level: a height above 10001 becomes 10000 + d * d / 2000 with
// d = height - 10000 (11000 -> 10500, 12000 stays); others unchanged.
int32_t reshape_land_height(int32_t height);

// The attempts a world grid gets to show land before the last one is accepted as it is.
constexpr int WORLD_GRID_ATTEMPTS = 1000;

// The world grid of world `world_index` and its field grids. With the land-reshape flag the grid
// is drawn again (replacing the world's seed) until some point exceeds 10001, and its land is
// reshaped; without it the first grid is accepted. random_state is restored.
void generate_world_grid(WorldGrid& grid, int world_index);
// The heights of one loaded region, area or local cell and what goes with them (field grids,
// ground covers; the local level also features, a ground-cover population and the ground
// texture). random_state is restored. False when an index names no record.
bool generate_region_terrain(ActiveArea& area, RegionGrid& grid, int world_index, int region_info_index,
                             const WorldGrid& world_grid);
bool generate_area_terrain(ActiveArea& area, AreaGrid& grid, int world_index, int region_info_index,
                           int area_info_index, const RegionGrid& region_grid, bool draw_members);
bool generate_local_terrain(ActiveArea& area, LocalGrid& grid, int world_index, int region_info_index,
                            int area_info_index, int local_info_index, const AreaGrid& area_grid,
                            const RegionGrid& region_grid, const WorldGrid& world_grid);

// The 65 x 65 points of one region, area or local cell after displacement, before the last row
// and column (which are the neighbours' first) are dropped: neighbours share their border
// points. The area and local levels read neighbouring parent grids that `area` holds; the local
// level is displaced with the amplitude its smoothness flavour gives and flattened under its
// site structures. random_state is restored. False when an index names no record.
bool make_region_points(int world_index, int region_info_index, const WorldGrid& world_grid,
                        std::vector<int32_t>& points);
bool make_area_points(ActiveArea& area, int world_index, int region_info_index, int area_info_index,
                      const RegionGrid& region_grid, std::vector<int32_t>& points);
bool make_local_points(ActiveArea& area, int world_index, int region_info_index, int area_info_index,
                       int local_info_index, const AreaGrid& area_grid, int32_t smoothness,
                       std::vector<int32_t>& points);
// The two seeded edge lines of a local cell, 65 points each, as its heights draw them: north is
// its row y = 64 (the northern neighbour's first row), east its column x = 64 (the eastern
// neighbour's first column). Drawn alone, before any flattening. random_state is restored.
// False when an index names no record.
bool make_local_edge_lines(ActiveArea& area, int world_index, int region_info_index, int area_info_index,
                           int local_info_index, const AreaGrid& area_grid, int32_t smoothness,
                           int32_t north[DISPLACE_GRID_SIZE], int32_t east[DISPLACE_GRID_SIZE]);
// (10000 - smoothness) / 300 + the world's local amplitude base: 2 to 35.
int32_t local_amplitude(const World& world, int32_t smoothness);

// Create the generated-tree record at (x, y) (z is always -1) with its seed, append it to its
// parent's list and draw its sites and population entries from random_state as it stands
// (leaving it advanced). The parent's working grid gives the heights that sites need. Return the
// new record's index, or -1 when an index names no record.
int set_up_region(ActiveArea& area, int world_index, int x, int y, int z, const WorldGrid& world_grid);
int set_up_area(ActiveArea& area, int world_index, int region_info_index, int x, int y, int z,
                const RegionGrid& region_grid);
int set_up_local(ActiveArea& area, int world_index, int region_info_index, int area_info_index, int x, int y,
                 int z);

// The attempts a site gets to find land for its area or its centre before it is skipped.
constexpr int SITE_PLACEMENT_ATTEMPTS = 1000;

// Whether the entry's creatures are small (size ratio below 100), and whether they are also
// living on energy (ergovores): those become ground patterns, never creatures.
bool is_small_population(const PopulationParams& entry);
bool is_ground_cover_population(const PopulationParams& entry);
