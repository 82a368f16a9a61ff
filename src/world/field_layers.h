// Field layers: the list that binds each world's grid channels to field descriptors (light,
// wind, temperature, the six flavours and the user fields), the field grids of the world,
// region and area levels made from the field seed by midpoint displacement with their
// dependences on altitude and latitude, and reading the fields back at a loaded local cell.
#pragma once

#include <cstdint>
#include <vector>

#include "world/active_area.h"
#include "world/field_descriptor.h"
#include "world/world_records.h"

// Marks a point of a field grid that displacement has not set yet.
constexpr int32_t FIELD_UNSET = -100000;

// Which of a layer's generated grids: the base grid or one of the two time grids.
enum FIELD_GRID_KIND : int { FIELD_KIND_BASE = 0, FIELD_KIND_TIME_A = 1, FIELD_KIND_TIME_B = 2 };

// Appends to every world of universe_state its layers: light red, green, blue, wind x, y, z,
// temperature, the six flavour channels, then one per entry of user_fields.
void build_field_layers();

// The descriptor a layer reads: Light, Wind, Temperature, the user field it names, or Flavor for
// any other op. Null when the layer index or its user field does not exist.
const FieldDescriptor* field_descriptor_of_layer(const World& world, int layer_index);

// Midpoint displacement of field values: as the terrain's, with FIELD_UNSET as the unset mark.
void midpoint_displace_field_2d(int32_t* grid, int width, int height, int32_t amplitude, int32_t maximum,
                                int32_t minimum);
void midpoint_displace_field_1d(int32_t* row, int length, int32_t amplitude, int32_t maximum, int32_t minimum);

// One world-level grid (width x height points, one per region) of layer `layer` of world
// `world_index`; the time grids are seeded with the clock (day, time). random_state is restored.
void generate_field_grid(std::vector<int32_t>& grid, const FieldDescriptor& descriptor, int32_t day, int32_t time,
                         int width, int height, int layer, int world_index, FIELD_GRID_KIND which);

// One region- or area-level grid (width x height, one point per area resp. local cell) of layer
// `layer` from the parent grid of the same kind (the world grid's resp. the region grid's); an
// area's corners also read the neighbouring regions' grids that `area` holds. Each cell's edges
// and interior are seeded from the field seed, the layer, the world and the cell records'
// indices. Empty when a record does not exist or the parent grid is absent. random_state is
// restored.
void generate_region_field_grid(std::vector<int32_t>& grid, const std::vector<int32_t>& parent,
                                const FieldDescriptor& descriptor, int layer, int world_index, int region_info_index,
                                FIELD_GRID_KIND which, int width, int height);
void generate_area_field_grid(ActiveArea& area, std::vector<int32_t>& grid, const std::vector<int32_t>& parent,
                              const FieldDescriptor& descriptor, int layer, int world_index, int region_info_index,
                              int area_info_index, FIELD_GRID_KIND which, int width, int height);

// The field grids of one world, region or area grid record, called by the terrain generators
// once the record's heights are made: every list is sized to the world's layer count and each
// layer gets the grids its flags ask for, at the region and area levels only when its
// resolution reaches them (the other slots stay empty). width x height is the record's grid size
// (65 x 65 for the world, 64 x 64 below); the clock is universe_state's. random_state is restored.
void generate_world_field_grids(WorldGrid& grid, int width, int height);
void generate_region_field_grids(RegionGrid& grid, const WorldGrid& world_grid, int width, int height);
// The corners read the neighbouring regions' field grids that `area` holds.
void generate_area_field_grids(ActiveArea& area, AreaGrid& grid, const RegionGrid& region_grid, int width, int height);

// What a field reads at one point of its grids: time grid A plus the dependence grid for a
// field that varies with time, else the base grid.
int32_t sample_field_value(const FieldDescriptor& descriptor, int32_t base, int32_t time_a, int32_t time_b,
                           int32_t dependency, int32_t dependency_time);

// Where a loaded chunk reads its fields: its world, the indices of its region and area cells,
// and its local cell's position in the area (local_x -1: a chunk that reads nothing).
struct FieldSamplePlace {
    int16_t world_index = 0;
    int16_t region_cell_index = 0;
    int16_t area_cell_index = 0;
    int32_t local_x = 0;
    int32_t local_y = 0;
};

// The fields at a place, read from the area grid that `area` holds for it (found through its
// area keys). Every matching layer in list order writes its value, the last one winning; an
// absent grid reads 0. Light and wind outputs that nothing writes keep their values;
// temperature and a user field read 0 when nothing matches or the area is not loaded.
void sample_light_at(ActiveArea& area, const FieldSamplePlace& place, int32_t out[3]);
void sample_wind_at(ActiveArea& area, const FieldSamplePlace& place, int32_t out[3]);
int32_t sample_temperature_at(ActiveArea& area, const FieldSamplePlace& place);
int32_t sample_user_field_at(ActiveArea& area, const FieldSamplePlace& place, int32_t user_field);

// The fields at a loaded map block, read through the loaded chunk of active_area whose cell and
// world indices are the block's, as the *_at readers above read them. The index forms take the
// block's index in loaded_blocks; their three position arguments are not read. A block that is
// not loaded, or has no such chunk, reads nothing: light and wind keep their outputs,
// temperature and a user field give 0.
void sample_light(int32_t x, int32_t y, int32_t z, int32_t block, int32_t out[3]);
void sample_wind(int32_t x, int32_t y, int32_t z, int32_t block, int32_t out[3]);
int32_t sample_temperature(int32_t x, int32_t y, int32_t z, int32_t block);
int32_t sample_user_field(int32_t x, int32_t y, int32_t z, int32_t block, int32_t user_field);
void sample_light_in_block(const MapBlock& block, int32_t out[3]);
void sample_wind_in_block(const MapBlock& block, int32_t out[3]);
int32_t sample_temperature_in_block(const MapBlock& block);
int32_t sample_user_field_in_block(const MapBlock& block, int32_t user_field);

// Where a local cell lies, for its flavour values: its region's position in the world, its
// area's position in the region and its own position in the area.
struct LocalCellPlace {
    int32_t region_x = 0;
    int32_t region_y = 0;
    int32_t area_x = 0;
    int32_t area_y = 0;
    int32_t local_x = 0;
    int32_t local_y = 0;
};

// The six flavour values (FIELD_FLAVOR order, each 0 to 10000) of a local cell: per channel the
// sum of weight x value over the layers whose descriptor modifies flavours, each read from its
// base grid at the level of its resolution. A grid record that is null or a grid that is absent
// reads 0.
void local_flavour_values(const World& world, const WorldGrid* world_grid, const RegionGrid* region_grid,
                          const AreaGrid* area_grid, const LocalCellPlace& place, int32_t out[FLAVOR_COUNT]);
