/*
 * Holds the one global active area and the block list shared by the loaded chunks, and finds
 * loaded grids by walking their lists from front to back. The first match is returned as a
 * borrowed pointer, good until that grid is erased, and null means not loaded.
 */
#include "world/active_area.h"

ActiveArea active_area;
std::vector<MapBlock*> loaded_blocks;

WorldGrid* find_world_grid(ActiveArea& area, int world_index) {
    for (auto& grid : area.world_grids)
        if (grid->world_index == world_index) return grid.get();
    return nullptr;
}

RegionGrid* find_region_grid(ActiveArea& area, int world_index, int region_info_index) {
    for (auto& grid : area.region_grids)
        if (grid->world_index == world_index && grid->region_info_index == region_info_index) return grid.get();
    return nullptr;
}

// Info indices count within their parent, so area 3 of region 1 and area 3 of region 2 differ only
// by region_info_index.
AreaGrid* find_area_grid(ActiveArea& area, int world_index, int region_info_index, int area_info_index) {
    for (auto& grid : area.area_grids)
        if (grid->world_index == world_index && grid->region_info_index == region_info_index &&
            grid->area_info_index == area_info_index)
            return grid.get();
    return nullptr;
}

LocalGrid* find_local_grid(ActiveArea& area, int world_index, int region_info_index, int area_info_index,
                           int local_info_index) {
    for (auto& grid : area.local_grids)
        if (grid->world_index == world_index && grid->region_info_index == region_info_index &&
            grid->area_info_index == area_info_index && grid->local_info_index == local_info_index)
            return grid.get();
    return nullptr;
}
