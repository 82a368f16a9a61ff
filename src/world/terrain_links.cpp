/*
 * Hands each level's grid to the field, ground-cover and ground-texture code, with the coarser
 * grid as input. Covers at region, area and local level grow out of the parent's covers and a
 * temperature read from the parent's fields at the cell's own position. The region and area steps
 * reseed random_state from their record before making covers, while the local steps carry on from
 * its current state, so the order of the local calls matters.
 */
#include "world/terrain_links.h"

#include "platform/random.h"
#include "world/field_layers.h"
#include "world/ground_covers.h"
#include "world/ground_textures.h"

namespace {

// Row by row: x = 3, y = 2 in a grid 64 wide gives 3 + 2 * 64 = 131.
int grid_index(int32_t x, int32_t y, int width) { return static_cast<int>(x + y * width); }

}  // namespace

void link_world_layers(WorldGrid& grid, World&, int width, int height) {
    generate_world_field_grids(grid, width, height);
}

void link_region_layers(ActiveArea&, RegionGrid& grid, World& world, RegionInfo& region, const WorldGrid& world_grid) {
    generate_region_field_grids(grid, world_grid, CELL_GRID_SIZE, CELL_GRID_SIZE);
    // Seeded after the field grids are filled, so nothing drawn there can shift the covers.
    random_state = region.seed;
    // The parent here is the world grid, so a row is as wide as the world and not CELL_GRID_SIZE.
    const int32_t temperature =
        cover_temperature(world, world_grid.field_grids, grid_index(region.x, region.y, world_grid_width(world)));
    make_ground_covers(grid.covers, world_grid.covers, temperature);
}

void link_area_fields(ActiveArea& area, AreaGrid& grid, World&, RegionInfo&, AreaInfo&, const RegionGrid& region_grid) {
    generate_area_field_grids(area, grid, region_grid, CELL_GRID_SIZE, CELL_GRID_SIZE);
}

void link_area_covers(ActiveArea&, AreaGrid& grid, World& world, AreaInfo& info, const RegionGrid& region_grid) {
    random_state = info.seed;
    const int32_t temperature =
        cover_temperature(world, region_grid.field_grids, grid_index(info.x, info.y, CELL_GRID_SIZE));
    make_ground_covers(grid.covers, region_grid.covers, temperature);
}

LocalFlavours link_local_flavours(World& world, RegionInfo& region, AreaInfo& area_info, LocalInfo& local,
                                  const WorldGrid& world_grid, const RegionGrid& region_grid, const AreaGrid& area_grid) {
    LocalCellPlace place;
    place.region_x = region.x;
    place.region_y = region.y;
    place.area_x = area_info.x;
    place.area_y = area_info.y;
    place.local_x = local.x;
    place.local_y = local.y;
    LocalFlavours flavours;
    local_flavour_values(world, &world_grid, &region_grid, &area_grid, place, flavours.values.data());
    return flavours;
}

void link_local_covers(ActiveArea&, LocalGrid& grid, World& world, LocalInfo& local, const AreaGrid& area_grid) {
    const int32_t temperature =
        cover_temperature(world, area_grid.field_grids, grid_index(local.x, local.y, CELL_GRID_SIZE));
    make_ground_covers(grid.covers, area_grid.covers, temperature);
}

void link_local_texture(LocalGrid& grid, const LocalFlavours& flavours) {
    make_local_ground_texture(grid, flavours.values[FLAVOR_LIGHT]);
}
