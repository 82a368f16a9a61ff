// Ground covers: the few solid materials the ground of a region, area or local cell is made of,
// chosen by temperature from material_list or passed down from the coarser level, and the
// colours they give the map view (the region colour maps and the area map mesh).
#pragma once

#include <cstdint>

#include "world/active_area.h"
#include "world/world_records.h"

// The temperature covers are chosen at when the world has no temperature layer.
constexpr int32_t COVER_TEMPERATURE_WITHOUT_LAYER = 373;
// A cell gets at most this many covers.
constexpr int MAX_GROUND_COVERS = 10;
constexpr int16_t FIRST_COVER_SHARE = 10000;

// Appends new covers: the materials whose state at `temperature` is solid are the candidates;
// up to ten are drawn by rarity, each with the form its state lies in and half the share of
// the one before.
void choose_ground_materials(RecordList<GroundCover>& covers, int32_t temperature);

// A cell's covers, with random_state at the cell's seed: a copy of the parent's nine times in
// ten when the parent has covers (one random_below(10) draw only then), else a fresh choice.
void make_ground_covers(RecordList<GroundCover>& covers, const RecordList<GroundCover>& parent, int32_t temperature);

// The temperature covers are chosen at: the base grid of the world's last temperature layer in
// the parent's grid lists at point `index`, or COVER_TEMPERATURE_WITHOUT_LAYER when the world
// has none (or that grid does not hold the point).
int32_t cover_temperature(const World& world, const FieldGridLists& parent_grids, int index);

// The colour (0 to 1 per channel) of the cover with the largest share, the first of equals:
// the first colour entry of its state's pattern; yellow (1, 1, 0) for a state without
// colours, a material that does not exist and an empty list.
void dominant_cover_colour(const RecordList<GroundCover>& covers, float out[3]);

// The region colour map entry of area (area_x, area_y): blue below sea level, else the area's
// dominant cover colour. Makes the region's maps (zeroed) on first need. Nothing when the grid
// names no region or the area lies outside the region.
void set_area_map_colour(const RegionGrid& region_grid, int area_x, int area_y, const AreaGrid& area_grid);

// Rebuilds the area's map-view mesh: two triangles per local cell, 20 units a cell, corners at
// the average height of the four cells around them (sea level when below it) and coloured by
// their covers; cells of neighbouring areas come from the area grids `area` holds.
void build_area_map_mesh(ActiveArea& area, AreaGrid& grid);
