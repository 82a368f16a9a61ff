// Where terrain generation hands each cell to the fields and the ground: the field grids, the
// flavour values of a local cell, the ground covers and the ground texture; and the drawing of
// site members, which the area heights do when asked. Used only by the terrain generators.
#pragma once

#include <array>
#include <cstdint>

#include "world/active_area.h"
#include "world/field_descriptor.h"
#include "world/world_records.h"

// The width of a world's grid: its regions across, or 65 for extents a grid cannot have.
int world_grid_width(const World& world);
int world_grid_height(const World& world);

// The six flavour values of a local cell, each 0 to 10000.
struct LocalFlavours {
    std::array<int32_t, FLAVOR_COUNT> values{};
};

void link_world_layers(WorldGrid& grid, World& world, int width, int height);
// Field grids, then the ground covers with random_state at the region's seed.
void link_region_layers(ActiveArea& area, RegionGrid& grid, World& world, RegionInfo& region, const WorldGrid& world_grid);
void link_area_fields(ActiveArea& area, AreaGrid& grid, World& world, RegionInfo& region, AreaInfo& info,
                      const RegionGrid& region_grid);
// With random_state at the area's seed.
void link_area_covers(ActiveArea& area, AreaGrid& grid, World& world, AreaInfo& info, const RegionGrid& region_grid);
LocalFlavours link_local_flavours(World& world, RegionInfo& region, AreaInfo& area_info, LocalInfo& local,
                                  const WorldGrid& world_grid, const RegionGrid& region_grid, const AreaGrid& area_grid);
// Both continue the local cell's random sequence.
void link_local_covers(ActiveArea& area, LocalGrid& grid, World& world, LocalInfo& local, const AreaGrid& area_grid);
void link_local_texture(LocalGrid& grid, const LocalFlavours& flavours);

// For every named site with a position in this area whose members are not drawn yet: one
// SiteMemberRef per member of each of its population entries, then the site is marked.
void draw_site_members(int world_index, int region_info_index, int area_info_index);
