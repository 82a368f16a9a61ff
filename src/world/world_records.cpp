/*
 * Appends records to a world's two trees and gives them their seeds. Parents are found by index
 * from the top down, and a bad index at any level yields null before a record is made. In the
 * generated tree a seed is the record's position seed times its parent's seed, so a parent must be
 * seeded before its children are added. The coordinate carry and the population draw work apart
 * from the trees.
 */
#include "world/world_records.h"

#include "platform/random.h"
#include "world/universe_state.h"

namespace {

World* world_at(int index) {
    if (index < 0 || static_cast<size_t>(index) >= universe_state.world_list.size()) return nullptr;
    return universe_state.world_list[static_cast<size_t>(index)].get();
}

template <class T>
T* record_at(RecordList<T>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// The list owns the cell; the returned pointer only refers to it. z is left out of the seed, so
// cells stacked at one x, y share it: x 3, y 2 gives 3 + 2 * 99979777 = 199959557 at every height.
// A repeated position adds a second record.
template <class T>
T* append_cell(RecordList<T>& list, int16_t x, int16_t y, int16_t z) {
    auto cell = std::make_unique<T>();
    cell->x = x;
    cell->y = y;
    cell->z = z;
    cell->seed = position_seed(x, y);
    list.push_back(std::move(cell));
    return list.back().get();
}

// One axis: the local coordinate into [0, local extent), carrying into the area, and then the
// area into [0, area extent), carrying into the region.
void normalize_axis(int32_t& region, int32_t& area, int32_t& local, int32_t area_extent, int32_t local_extent) {
    if (local_extent > 0) {
        // The quotient must be taken before local is overwritten. With both extents 64, region 5,
        // area 0, local -1 becomes area -1, local 63; the second step then makes it region 4, area
        // 63.
        area += floor_div(local, local_extent);
        local = floor_mod(local, local_extent);
    }
    if (area_extent > 0) {
        region += floor_div(area, area_extent);
        area = floor_mod(area, area_extent);
    }
}

}  // namespace

RegionCell* add_region_cell(int world_index, int16_t x, int16_t y, int16_t z) {
    World* world = world_at(world_index);
    return world ? append_cell(world->region_cells, x, y, z) : nullptr;
}

AreaCell* add_area_cell(int world_index, int region_cell_index, int16_t x, int16_t y, int16_t z) {
    World* world = world_at(world_index);
    RegionCell* region = world ? record_at(world->region_cells, region_cell_index) : nullptr;
    return region ? append_cell(region->area_cells, x, y, z) : nullptr;
}

LocalCell* add_local_cell(int world_index, int region_cell_index, int area_cell_index, int16_t x, int16_t y,
                          int16_t z) {
    World* world = world_at(world_index);
    // Each lookup needs the parent found before it, so the first miss passes null down to the
    // return.
    RegionCell* region = world ? record_at(world->region_cells, region_cell_index) : nullptr;
    AreaCell* area = region ? record_at(region->area_cells, area_cell_index) : nullptr;
    return area ? append_cell(area->local_cells, x, y, z) : nullptr;
}

RegionInfo* add_region_info(World& world, int16_t x, int16_t y) {
    auto info = std::make_unique<RegionInfo>();
    info->x = x;
    info->y = y;
    info->z = -1;
    // world.seed is read only at this moment; changing it later leaves this seed, and those
    // derived from it, as they were.
    info->seed = wrap_mul(position_seed(x, y), world.seed);
    world.region_infos.push_back(std::move(info));
    return world.region_infos.back().get();
}

AreaInfo* add_area_info(World& world, int region_info_index, int16_t x, int16_t y) {
    RegionInfo* region = record_at(world.region_infos, region_info_index);
    if (!region) return nullptr;
    auto info = std::make_unique<AreaInfo>();
    info->x = x;
    info->y = y;
    info->z = -1;
    // With 64 areas per region, x 5 in region 2 is global 2 * 64 + 5 = 133. On z, where both
    // levels hold -1, the result is 64 * -1 - 1 = -65.
    info->gx = wrap_add(x, wrap_mul(world.areas_per_region.x, region->x));
    info->gy = wrap_add(y, wrap_mul(world.areas_per_region.y, region->y));
    info->gz = wrap_add(-1, wrap_mul(world.areas_per_region.z, region->z));
    // Needs gx and gy already set: the global position keeps equal x, y in different regions from
    // sharing a position seed.
    info->seed = wrap_mul(position_seed(info->gx, info->gy), region->seed);
    region->area_infos.push_back(std::move(info));
    return region->area_infos.back().get();
}

LocalInfo* add_local_info(World& world, int region_info_index, int area_info_index, int16_t x, int16_t y) {
    RegionInfo* region = record_at(world.region_infos, region_info_index);
    AreaInfo* area = region ? record_at(region->area_infos, area_info_index) : nullptr;
    if (!area) return nullptr;
    auto info = std::make_unique<LocalInfo>();
    info->x = x;
    info->y = y;
    info->z = -1;
    // position + locals per area * (areas per region * region position + area position)
    info->gx = wrap_add(x, wrap_mul(world.locals_per_area.x, wrap_add(wrap_mul(world.areas_per_region.x, region->x), area->x)));
    info->gy = wrap_add(y, wrap_mul(world.locals_per_area.y, wrap_add(wrap_mul(world.areas_per_region.y, region->y), area->y)));
    info->gz = wrap_add(-1, wrap_mul(world.locals_per_area.z, wrap_add(wrap_mul(world.areas_per_region.z, region->z), area->z)));
    info->seed = wrap_mul(position_seed(info->gx, info->gy), area->seed);
    area->local_infos.push_back(std::move(info));
    return area->local_infos.back().get();
}

void normalize_cell_coordinates(int32_t& region_x, int32_t& region_y, int32_t& region_z, int32_t& area_x,
                                int32_t& area_y, int32_t& area_z, int32_t& local_x, int32_t& local_y,
                                int32_t& local_z, const World& world) {
    normalize_axis(region_x, area_x, local_x, world.areas_per_region.x, world.locals_per_area.x);
    normalize_axis(region_y, area_y, local_y, world.areas_per_region.y, world.locals_per_area.y);
    normalize_axis(region_z, area_z, local_z, world.areas_per_region.z, world.locals_per_area.z);
}

std::unique_ptr<PopulationParams> draw_grouping_population(int32_t node_index) {
    auto entry = std::make_unique<PopulationParams>();
    entry->kind = POPULATION_GROUPING;
    entry->index = node_index;
    // The draws run from class 4 down to class 0; reordering them would give the classes different
    // counts for the same generator state.
    entry->group_counts[4] = static_cast<int16_t>(random_below(100) + 1);
    entry->group_counts[3] = static_cast<int16_t>(random_below(10) + 1);
    entry->group_counts[2] = static_cast<int16_t>(random_below(5) + 1);
    entry->group_counts[1] = static_cast<int16_t>(random_below(2) + 1);
    entry->group_counts[0] = static_cast<int16_t>(random_below(2) + 1);
    return entry;
}
