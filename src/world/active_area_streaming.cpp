/*
 * Keeps the world loaded around a moving centre. A position in tiles is split into region, area
 * and local cell; load_needed finds or makes the records, grids and chunks of the centre's cell
 * and its nearer neighbour on each axis, and unload_unkept then drops what lies more than one cell
 * away. Blocks of chunks share the global loaded_blocks and are referred to by index, so unloading
 * a chunk also renumbers the creatures, environment points, loose objects and chunks that point
 * past the gap. Contents lying in a chunk's tiles are stored into its local cell before its blocks
 * are freed.
 */
#include "world/active_area_streaming.h"

#include <algorithm>

#include "platform/random.h"
#include "sim/body_temperature.h"
#include "sim/creature.h"
#include "world/chunk_build.h"
#include "world/chunk_population.h"
#include "world/ground_covers.h"
#include "world/loaded_creatures.h"
#include "world/loose_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"
#include "world/terrain.h"
#include "world/tile_queries.h"
#include "world/universe_state.h"
#include "world/world_free.h"
#include "world/world_records.h"
#include "world/world_sites.h"

namespace {

template <typename T>
T* entry_at(RecordList<T>& list, int index) {
    // The sign is tested before the cast, because -1 turned into size_t would be a huge index.
    // Callers chain these lookups and rely on null for an index that no longer fits.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

World* world_at(int index) { return entry_at(universe_state.world_list, index); }

// The cells of one level on one axis: the two needed indexes (ascending) and the keep range.
struct LevelAxes {
    AxisCells x, y, z;
};

// The position and the sizes are both in tiles, and the position must be relative to the parent
// cell of the level asked for.
LevelAxes level_axes(int32_t px, int32_t py, int32_t pz, int32_t sx, int32_t sy, int32_t sz) {
    return {needed_cells(px, sx), needed_cells(py, sy), needed_cells(pz, sz)};
}

// The neighbour is index - 1 or index + 1, so this value and the next one are the two needed
// cells: index 5 with neighbour 4 gives 4, then 4 and 5.
int32_t low_of(const AxisCells& axis) { return std::min(axis.index, axis.neighbour); }

// Both ends count, so with index 5 the cells 4, 5 and 6 are inside.
bool inside(int32_t value, const AxisCells& axis) { return value >= axis.keep_low && value <= axis.keep_high; }

// A bounded axis accepts region indexes 0 to extent - 1; an unbounded one (-1) any.
bool region_in_world(const World& world, int32_t rx, int32_t ry, int32_t rz) {
    // An extent of 4 accepts 0 to 3, while -1 also lets negative indexes through.
    auto fits = [](int32_t value, int16_t extent) { return extent == -1 || (value >= 0 && value < extent); };
    return fits(rx, world.regions.x) && fits(ry, world.regions.y) && fits(rz, world.regions.z);
}

// Infos describe columns: a coordinate matches when equal or when the world is unbounded there.
template <typename Info>
bool info_matches(const Info& info, const World& world, int32_t x, int32_t y, int32_t z) {
    return (info.x == x || world.regions.x == -1) && (info.y == y || world.regions.y == -1) &&
           (info.z == z || world.regions.z == -1);
}

template <typename Info>
int find_info(RecordList<Info>& list, const World& world, int32_t x, int32_t y, int32_t z) {
    // The first match wins. On an axis where the world is unbounded the coordinate is ignored, so
    // a single info can serve many cells there.
    for (size_t i = 0; i < list.size(); ++i)
        if (info_matches(*list[i], world, x, y, z)) return static_cast<int>(i);
    return -1;
}

template <typename Cell>
int find_cell(RecordList<Cell>& list, int32_t x, int32_t y, int32_t z) {
    // Cells are compared exactly on all three axes, unlike infos, so two cells stacked in z stay
    // two records even when they share one info.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->x == x && list[i]->y == y && list[i]->z == z) return static_cast<int>(i);
    return -1;
}

// What one load pass works with: the area, its world and its first world grid.
struct Pass {
    // The references are held for the whole pass, so the first world grid and the world record
    // must not be removed while it runs.
    ActiveArea& area;
    int world_index;
    World& world;
    WorldGrid& world_grid;
    // Set by area_grid_of and read by update_active_area after loading, to decide whether the map
    // meshes need building.
    bool new_area_grid = false;
};

// Finds the cell or adds it, and gives its index, or -1 when adding fails. The coordinates are
// narrowed to 16 bits for the record.
int region_cell_of(Pass& pass, int32_t rx, int32_t ry, int32_t rz) {
    int index = find_cell(pass.world.region_cells, rx, ry, rz);
    if (index >= 0) return index;
    if (!add_region_cell(pass.world_index, static_cast<int16_t>(rx), static_cast<int16_t>(ry),
                         static_cast<int16_t>(rz)))
        return -1;
    // Relies on add_region_cell appending, so that the new cell is the last one; the two functions
    // below count on the same.
    return static_cast<int>(pass.world.region_cells.size()) - 1;
}

// region_cell must be a valid index from region_cell_of, because it is used here without a check.
int area_cell_of(Pass& pass, int region_cell, int32_t ax, int32_t ay, int32_t az) {
    RegionCell& cell = *pass.world.region_cells[static_cast<size_t>(region_cell)];
    int index = find_cell(cell.area_cells, ax, ay, az);
    if (index >= 0) return index;
    if (!add_area_cell(pass.world_index, region_cell, static_cast<int16_t>(ax), static_cast<int16_t>(ay),
                       static_cast<int16_t>(az)))
        return -1;
    // The size is read after the add, through the same parent record, so it already counts the new
    // cell.
    return static_cast<int>(cell.area_cells.size()) - 1;
}

// Both parent indexes must have been checked for -1 by the caller before they are used here.
int local_cell_of(Pass& pass, int region_cell, int area_cell, int32_t lx, int32_t ly, int32_t lz) {
    AreaCell& cell = *pass.world.region_cells[static_cast<size_t>(region_cell)]->area_cells[static_cast<size_t>(area_cell)];
    int index = find_cell(cell.local_cells, lx, ly, lz);
    if (index >= 0) return index;
    if (!add_local_cell(pass.world_index, region_cell, area_cell, static_cast<int16_t>(lx), static_cast<int16_t>(ly),
                        static_cast<int16_t>(lz)))
        return -1;
    return static_cast<int>(cell.local_cells.size()) - 1;
}

// The region's info, made when missing; its in-use flag set.
int region_info_of(Pass& pass, int32_t rx, int32_t ry, int32_t rz) {
    int index = find_info(pass.world.region_infos, pass.world, rx, ry, rz);
    // The z coordinate is passed as -1 because an info stands for a whole column.
    if (index < 0) index = set_up_region(pass.area, pass.world_index, rx, ry, -1, pass.world_grid);
    if (index < 0) return -1;
    // Only the lowest bit is set and other bits stay as they are. This happens for infos that
    // already existed too, so every region touched by a pass is marked.
    pass.world.region_infos[static_cast<size_t>(index)]->in_use |= 1;
    return index;
}

// The area's info, made with throw-away region and area grids when missing (they give the new
// info its sites and the region its map colour); its in-use flag set.
int area_info_of(Pass& pass, int region_info, int32_t ax, int32_t ay, int32_t az) {
    // region_info must be a valid index. The reference is used again at the end, after set_up_area
    // may have added to the region's list.
    RegionInfo& region = *pass.world.region_infos[static_cast<size_t>(region_info)];
    int index = find_info(region.area_infos, pass.world, ax, ay, az);
    if (index < 0) {
        RegionGrid region_grid;
        // The region grid has to be filled before set_up_area, which takes it as input. It is a
        // local grid, so nothing is added to pass.area.region_grids here.
        generate_region_terrain(pass.area, region_grid, pass.world_index, region_info, pass.world_grid);
        index = set_up_area(pass.area, pass.world_index, region_info, ax, ay, -1, region_grid);
        if (index >= 0) {
            AreaGrid area_grid;
            // The last argument is false here and true in area_grid_of, so that the members of
            // named sites are drawn for the lasting grid and not also for this temporary one.
            generate_area_terrain(pass.area, area_grid, pass.world_index, region_info, index, region_grid, false);
            // Needs both temporary grids, so it comes before either is freed.
            set_area_map_colour(region_grid, ax, ay, area_grid);
            free_area_grid(area_grid);
        }
        // Runs even when set_up_area failed, since the region grid was made either way.
        free_region_grid(region_grid);
    }
    if (index < 0) return -1;
    region.area_infos[static_cast<size_t>(index)]->in_use |= 1;
    return index;
}

// Finds or makes the column's local info. No in-use flag is set on this level, unlike for regions
// and areas.
int local_info_of(Pass& pass, int region_info, int area_info, int32_t lx, int32_t ly, int32_t lz) {
    AreaInfo& info = *pass.world.region_infos[static_cast<size_t>(region_info)]->area_infos[static_cast<size_t>(area_info)];
    int index = find_info(info.local_infos, pass.world, lx, ly, lz);
    if (index < 0) index = set_up_local(pass.area, pass.world_index, region_info, area_info, lx, ly, -1);
    return index;
}

// Returns the listed grid when there is one, so repeated calls in a pass generate the terrain
// once.
RegionGrid* region_grid_of(Pass& pass, int region_info) {
    if (RegionGrid* grid = find_region_grid(pass.area, pass.world_index, region_info)) return grid;
    auto grid = std::make_unique<RegionGrid>();
    // The grid is listed only after it was generated. On failure the unique_ptr drops it, null
    // goes back, and a later call tries again instead of finding a half-filled grid.
    if (!generate_region_terrain(pass.area, *grid, pass.world_index, region_info, pass.world_grid)) return nullptr;
    pass.area.region_grids.push_back(std::move(grid));
    return pass.area.region_grids.back().get();
}

// The lasting area grid, which also draws the members of the area's named sites.
AreaGrid* area_grid_of(Pass& pass, int region_info, int area_info, const RegionGrid& region_grid) {
    // A grid found here leaves new_area_grid as it was; only a newly made one sets it.
    if (AreaGrid* grid = find_area_grid(pass.area, pass.world_index, region_info, area_info)) return grid;
    auto grid = std::make_unique<AreaGrid>();
    if (!generate_area_terrain(pass.area, *grid, pass.world_index, region_info, area_info, region_grid, true))
        return nullptr;
    pass.area.area_grids.push_back(std::move(grid));
    pass.new_area_grid = true;
    return pass.area.area_grids.back().get();
}

// The last level of the chain: it needs the area grid and the region grid, so the caller must have
// obtained both first.
LocalGrid* local_grid_of(Pass& pass, int region_info, int area_info, int local_info, const AreaGrid& area_grid,
                         const RegionGrid& region_grid) {
    if (LocalGrid* grid = find_local_grid(pass.area, pass.world_index, region_info, area_info, local_info))
        return grid;
    auto grid = std::make_unique<LocalGrid>();
    if (!generate_local_terrain(pass.area, *grid, pass.world_index, region_info, area_info, local_info, area_grid,
                                region_grid, pass.world_grid))
        return nullptr;
    pass.area.local_grids.push_back(std::move(grid));
    return pass.area.local_grids.back().get();
}

void ensure_region_key(Pass& pass, int region_cell, int region_info) {
    // The region info is not compared: there is one key per region cell, and cells of one column
    // can carry the same info index in separate keys.
    for (auto& key : pass.area.region_keys)
        if (key->world_index == pass.world_index && key->region_cell_index == region_cell) return;
    auto key = std::make_unique<RegionKey>();
    set_region_key(*key, static_cast<int16_t>(pass.world_index), static_cast<int16_t>(region_cell),
                   static_cast<int16_t>(region_info));
    pass.area.region_keys.push_back(std::move(key));
}

// Returns the key's place in area_keys, whether it was found or just appended.
int ensure_area_key(Pass& pass, int region_cell, int area_cell, int region_info, int area_info) {
    for (size_t i = 0; i < pass.area.area_keys.size(); ++i) {
        const AreaKey& key = *pass.area.area_keys[i];
        if (key.world_index == pass.world_index && key.region_cell_index == region_cell &&
            key.area_cell_index == area_cell)
            return static_cast<int>(i);
    }
    auto key = std::make_unique<AreaKey>();
    set_area_key(*key, static_cast<int16_t>(pass.world_index), static_cast<int16_t>(region_cell),
                 static_cast<int16_t>(area_cell), static_cast<int16_t>(region_info), static_cast<int16_t>(area_info));
    pass.area.area_keys.push_back(std::move(key));
    return static_cast<int>(pass.area.area_keys.size()) - 1;
}

// A chunk is identified by its cell indexes, not its info indexes, because chunks above one
// another can share the same infos.
MapChunk* find_loaded_chunk(ActiveArea& area, int world, int region_cell, int area_cell, int local_cell) {
    for (MapChunk* chunk : area.chunks)
        if (chunk->world_index == world && chunk->region_cell_index == region_cell &&
            chunk->area_cell_index == area_cell && chunk->local_cell_index == local_cell)
            return chunk;
    return nullptr;
}

// Where the centre lies on every level.
struct Centre {
    LevelAxes regions;
    LevelAxes areas;   // relative to the centre's region
    LevelAxes locals;  // relative to the centre's area
};

// Each level works on what is left after taking off the level above. With regions of 4096 tiles,
// areas of 64 and locals of 16, x = -5 lies in region -1, leaving 4091; that is area 63, leaving
// 59, which is local cell 3.
Centre centre_cells(const CellSizes& sizes, int32_t x, int32_t y, int32_t z) {
    Centre c;
    c.regions = level_axes(x, y, z, sizes.region_x, sizes.region_y, sizes.region_z);
    // Because the index was floored, the rest is 0 to region size - 1 even for a negative
    // position, so the lower levels never start from a negative number.
    const int32_t ax = x - c.regions.x.index * sizes.region_x;
    const int32_t ay = y - c.regions.y.index * sizes.region_y;
    const int32_t az = z - c.regions.z.index * sizes.region_z;
    c.areas = level_axes(ax, ay, az, sizes.area_x, sizes.area_y, sizes.area_z);
    const int32_t lx = ax - c.areas.x.index * sizes.area_x;
    const int32_t ly = ay - c.areas.y.index * sizes.area_y;
    const int32_t lz = az - c.areas.z.index * sizes.area_z;
    c.locals = level_axes(lx, ly, lz, sizes.local_x, sizes.local_y, sizes.local_z);
    return c;
}

// Loads every needed region, area (detail 's' or 'a') and local cell with its chunk (detail
// 's'); returns whether an area grid was made. With fix_new, the creatures and environment
// points of new chunks get their heights and temperatures.
void load_needed(Pass& pass, const Centre& c, char detail, bool spawn) {
    // The detail letter works as a depth: every value loads regions, 'a' goes on to areas, and 's'
    // goes on to local cells and chunks. Each stage covers up to 2 x 2 x 2 cells, and a cell that
    // cannot be made is skipped without stopping the others.
    World& w = pass.world;
    // Regions.
    for (int32_t ix = 0; ix < 2; ++ix)
        for (int32_t iy = 0; iy < 2; ++iy)
            for (int32_t iz = 0; iz < 2; ++iz) {
                // Adding 0 and 1 to the lower index visits the centre's cell and its neighbour.
                // With index 5 and neighbour 6 on x, the loop takes 5 and 6.
                int32_t rx = low_of(c.regions.x) + ix, ry = low_of(c.regions.y) + iy, rz = low_of(c.regions.z) + iz;
                int32_t ax = 0, ay = 0, az = 0, lx = 0, ly = 0, lz = 0;
                normalize_cell_coordinates(rx, ry, rz, ax, ay, az, lx, ly, lz, w);
                // At the edge of a bounded world the neighbour can be region -1 or one past the
                // last. It is left out before any record is made for it.
                if (!region_in_world(w, rx, ry, rz)) continue;
                const int region_cell = region_cell_of(pass, rx, ry, rz);
                const int region_info = region_info_of(pass, rx, ry, rz);
                if (region_cell < 0 || region_info < 0) continue;
                // The result is not needed here. The key below is added even if the terrain could
                // not be generated or the world has no terrain grids.
                if (w.terrain_grids) region_grid_of(pass, region_info);
                ensure_region_key(pass, region_cell, region_info);
            }
    // Any detail other than 's' and 'a' ends here, with regions only.
    if (detail != 's' && detail != 'a') return;
    // Areas, inside the centre's region.
    for (int32_t ix = 0; ix < 2; ++ix)
        for (int32_t iy = 0; iy < 2; ++iy)
            for (int32_t iz = 0; iz < 2; ++iz) {
                // The starting point is the centre's own region, but the area below may be -1 or
                // one past its last. That is why the coordinates are normalized first and the
                // region is then looked up from rx, ry and rz.
                int32_t rx = c.regions.x.index, ry = c.regions.y.index, rz = c.regions.z.index;
                int32_t ax = low_of(c.areas.x) + ix, ay = low_of(c.areas.y) + iy, az = low_of(c.areas.z) + iz;
                int32_t lx = 0, ly = 0, lz = 0;
                normalize_cell_coordinates(rx, ry, rz, ax, ay, az, lx, ly, lz, w);
                if (!region_in_world(w, rx, ry, rz)) continue;
                const int region_cell = region_cell_of(pass, rx, ry, rz);
                if (region_cell < 0) continue;
                const int area_cell = area_cell_of(pass, region_cell, ax, ay, az);
                const int region_info = region_info_of(pass, rx, ry, rz);
                // The area cell and the region info are both asked for before this test, so one of
                // them may have been made and stays even when the other failed.
                if (area_cell < 0 || region_info < 0) continue;
                const int area_info = area_info_of(pass, region_info, ax, ay, az);
                if (area_info < 0) continue;
                if (w.terrain_grids) {
                    // An area grid is generated from its region's grid, so without the region grid
                    // the area grid is not tried.
                    if (RegionGrid* region_grid = region_grid_of(pass, region_info))
                        area_grid_of(pass, region_info, area_info, *region_grid);
                }
                // The area can belong to a region other than the centre's, so its region key is
                // ensured again here; an existing key is not doubled.
                ensure_region_key(pass, region_cell, region_info);
                ensure_area_key(pass, region_cell, area_cell, region_info, area_info);
            }
    if (detail != 's') return;
    // Local cells, inside the centre's area, with their chunks.
    for (int32_t ix = 0; ix < 2; ++ix)
        for (int32_t iy = 0; iy < 2; ++iy)
            for (int32_t iz = 0; iz < 2; ++iz) {
                // Only the local index varies in the loop. A neighbour across the border of the
                // area, or even of the region, gets its parents from the normalized coordinates.
                int32_t rx = c.regions.x.index, ry = c.regions.y.index, rz = c.regions.z.index;
                int32_t ax = c.areas.x.index, ay = c.areas.y.index, az = c.areas.z.index;
                int32_t lx = low_of(c.locals.x) + ix, ly = low_of(c.locals.y) + iy, lz = low_of(c.locals.z) + iz;
                normalize_cell_coordinates(rx, ry, rz, ax, ay, az, lx, ly, lz, w);
                if (!region_in_world(w, rx, ry, rz)) continue;
                // The order goes from parent to child, because each cell is added to the list of
                // the one found before it.
                const int region_cell = region_cell_of(pass, rx, ry, rz);
                if (region_cell < 0) continue;
                const int area_cell = area_cell_of(pass, region_cell, ax, ay, az);
                if (area_cell < 0) continue;
                const int local_cell = local_cell_of(pass, region_cell, area_cell, lx, ly, lz);
                const int region_info = region_info_of(pass, rx, ry, rz);
                if (local_cell < 0 || region_info < 0) continue;
                const int area_info = area_info_of(pass, region_info, ax, ay, az);
                if (area_info < 0) continue;
                // Must follow area_info_of, whose index it uses to reach the list of local infos.
                const int local_info = local_info_of(pass, region_info, area_info, lx, ly, lz);
                if (local_info < 0) continue;
                RegionGrid* region_grid = nullptr;
                AreaGrid* area_grid = nullptr;
                LocalGrid* local_grid = nullptr;
                // Each grid is made only if the one above it exists, so a non-null local_grid
                // means that all three are there. The setup_chunk call below depends on that when
                // it dereferences them.
                if (w.terrain_grids) {
                    region_grid = region_grid_of(pass, region_info);
                    if (region_grid) area_grid = area_grid_of(pass, region_info, area_info, *region_grid);
                    if (area_grid)
                        local_grid = local_grid_of(pass, region_info, area_info, local_info, *area_grid, *region_grid);
                }
                ensure_region_key(pass, region_cell, region_info);
                const int area_key = ensure_area_key(pass, region_cell, area_cell, region_info, area_info);
                // A chunk is built from its grids; without them there is nothing to build.
                if (!local_grid) continue;
                // On later passes most needed cells may still be loaded. Their chunks are left
                // alone, so their blocks and creatures are not made twice.
                if (find_loaded_chunk(pass.area, pass.world_index, region_cell, area_cell, local_cell)) continue;
                // Both sizes are taken before the chunk is filled, so the entries from these
                // positions on are the ones its setup appended.
                const size_t first_creature = creature_list.size();
                const size_t first_point = environment_points.size();
                // Listed before it is set up: what its contents sample (fields, tiles) finds a
                // block's chunk through the list.
                auto* chunk = new MapChunk();
                pass.area.chunks.push_back(chunk);
                setup_chunk(*chunk, static_cast<int16_t>(pass.world_index), static_cast<int16_t>(region_cell),
                            static_cast<int16_t>(area_cell), static_cast<int16_t>(local_cell),
                            static_cast<int16_t>(region_info), static_cast<int16_t>(area_info),
                            static_cast<int16_t>(local_info), static_cast<int16_t>(area_key), *local_grid,
                            *area_grid, *region_grid, pass.world_grid, loaded_blocks, spawn, pass.area);
                // Without spawning no contents were placed, so there are no new heights or
                // temperatures to work out.
                if (!spawn) continue;
                for (size_t i = first_creature; i < creature_list.size(); ++i) {
                    CreatureEntry& entry = *creature_list[i];
                    // A height of exactly -1 marks one that is still to be found; any other value
                    // was set on purpose and is kept. The blocks must be built by now, since the
                    // height comes from the terrain.
                    if (entry.offset_z == -1.0f) entry.offset_z = terrain_height_at(entry);
                    set_tissue_temperatures(entry);
                }
                for (size_t i = first_point; i < environment_points.size(); ++i) {
                    EnvironmentPoint& point = *environment_points[i];
                    // The same -1 mark as for creatures, but looked up through the point's own
                    // block, tile and offsets.
                    if (point.height == -1.0f)
                        point.height = terrain_height_in_block(point.tile_x, point.tile_y, point.tile_z, point.block,
                                                               point.offset_x, point.offset_y);
                }
            }
}

// Frees every chunk (newest first), key and region/area/local grid of the area.
void empty_area(ActiveArea& area, bool keep_player) {
    // The chunk stays in the list while it is unloaded and is popped only after it is deleted, so
    // the loop always works on the last entry.
    while (!area.chunks.empty()) {
        MapChunk* chunk = area.chunks.back();
        unload_chunk(area, *chunk, keep_player);
        delete chunk;
        area.chunks.pop_back();
    }
    area.area_keys.clear();
    area.region_keys.clear();
    // The records own their grids, but what free_local_grid releases must go before clear()
    // destroys them. The world grids are not touched, as rebuild_active_area still needs the first
    // one.
    for (auto& grid : area.local_grids) free_local_grid(*grid);
    area.local_grids.clear();
    for (auto& grid : area.area_grids) free_area_grid(*grid);
    area.area_grids.clear();
    for (auto& grid : area.region_grids) free_region_grid(*grid);
    area.region_grids.clear();
}

// How many cells of the level below each level holds, along one axis.
struct CellScale {
    // The pair is needed together: a step of one region counts areas_per_region areas, and each of
    // those counts locals_per_area local cells.
    int32_t locals_per_area;
    int32_t areas_per_region;
};

// A cell's place along one axis counted in cells of its own level on the centre's grid.
int32_t area_position(const CellScale& s, int32_t region, int32_t area, const AxisCells& centre_region) {
    // With 64 areas per region and the centre in region 2, area 0 of region 3 is at 64, right
    // after area 63 of region 2, and area 63 of region 1 is at -1. The result compares directly
    // with the keep range of the centre's areas.
    return area + (region - centre_region.index) * s.areas_per_region;
}
int32_t local_position(const CellScale& s, int32_t region, int32_t area, int32_t local, const AxisCells& centre_region,
                       const AxisCells& centre_area) {
    // Takes the cell's area relative to the centre's area and turns it into local cells. With 4
    // locals per area, local 1 in the area just before the centre's is at 1 - 4 = -3.
    return local + (area_position(s, region, area, centre_region) - centre_area.index) * s.locals_per_area;
}

// Erases, last to first, every element the test rejects, after freeing it.
template <typename T, typename Keep, typename Free>
void erase_unkept(RecordList<T>& list, Keep keep, Free free) {
    // Going backwards, an erase moves only elements that were already tested, so none is skipped.
    for (size_t i = list.size(); i-- > 0;) {
        if (keep(*list[i])) continue;
        free(*list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Unloads what lies outside the keep range around the centre, level by level.
void unload_unkept(ActiveArea& area, World& w, const Centre& c, char detail) {
    // Everything is measured with the scale of the centre's world, one scale per axis.
    const CellScale sx{w.locals_per_area.x, w.areas_per_region.x};
    const CellScale sy{w.locals_per_area.y, w.areas_per_region.y};
    const CellScale sz{w.locals_per_area.z, w.areas_per_region.z};
    // Chunks go first, before the keys and grids they were built from.
    for (size_t i = area.chunks.size(); i-- > 0;) {
        MapChunk* chunk = area.chunks[i];
        // Chunks exist only at detail 's', so any other detail unloads every one of them.
        bool keep = detail == 's';
        World* world = world_at(chunk->world_index);
        RegionCell* region = world ? entry_at(world->region_cells, chunk->region_cell_index) : nullptr;
        AreaCell* area_cell = region ? entry_at(region->area_cells, chunk->area_cell_index) : nullptr;
        // A chunk whose cell records cannot be found has no position to measure and is unloaded.
        if (!area_cell) keep = false;
        if (keep) {
            // The chunk's own local_x, local_y and local_z, stored by setup_chunk, are used, so
            // the local cell need not be looked up. All three axes must be inside.
            keep = inside(local_position(sx, region->x, area_cell->x, chunk->local_x, c.regions.x, c.areas.x), c.locals.x) &&
                   inside(local_position(sy, region->y, area_cell->y, chunk->local_y, c.regions.y, c.areas.y), c.locals.y) &&
                   inside(local_position(sz, region->z, area_cell->z, chunk->local_z, c.regions.z, c.areas.z), c.locals.z);
        }
        if (keep) continue;
        // The player's creature is kept here, as its chunk may go while the game goes on. The
        // chunk leaves the list only after unload_chunk, which still walks that list.
        unload_chunk(area, *chunk, true);
        delete chunk;
        area.chunks.erase(area.chunks.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Looks the record up anew from its indexes and gives null when either is out of range; a key
    // that gets null is erased below.
    auto region_cell = [&](int world_index, int index) -> RegionCell* {
        World* world = world_at(world_index);
        return world ? entry_at(world->region_cells, index) : nullptr;
    };
    erase_unkept(
        area.area_keys,
        [&](const AreaKey& key) {
            // Detail 'r' keeps regions only. For 'a' and 's' the area keys stay within one area of
            // the centre.
            if (detail == 'r') return false;
            RegionCell* region = region_cell(key.world_index, key.region_cell_index);
            AreaCell* cell = region ? entry_at(region->area_cells, key.area_cell_index) : nullptr;
            if (!cell) return false;
            return inside(area_position(sx, region->x, cell->x, c.regions.x), c.areas.x) &&
                   inside(area_position(sy, region->y, cell->y, c.regions.y), c.areas.y) &&
                   inside(area_position(sz, region->z, cell->z, c.regions.z), c.areas.z);
        },
        [](AreaKey&) {});
    erase_unkept(
        area.region_keys,
        [&](const RegionKey& key) {
            // Regions are kept at every detail, so only the distance counts here.
            RegionCell* region = region_cell(key.world_index, key.region_cell_index);
            return region && inside(region->x, c.regions.x) && inside(region->y, c.regions.y) &&
                   inside(region->z, c.regions.z);
        },
        [](RegionKey&) {});
    // Grids are measured through their infos, which describe columns (z -1): an axis whose
    // region info coordinate is -1 always passes.
    auto region_info = [&](int world_index, int index) -> RegionInfo* {
        World* world = world_at(world_index);
        return world ? entry_at(world->region_infos, index) : nullptr;
    };
    auto axis_ok = [](int16_t region_coord, int32_t position, const AxisCells& axis) {
        return region_coord == -1 || inside(position, axis);
    };
    erase_unkept(
        area.local_grids,
        [&](const LocalGrid& grid) {
            // Local grids serve chunks and so go together with them at any detail but 's'.
            if (detail != 's') return false;
            RegionInfo* region = region_info(grid.world_index, grid.region_info_index);
            AreaInfo* ainfo = region ? entry_at(region->area_infos, grid.area_info_index) : nullptr;
            LocalInfo* linfo = ainfo ? entry_at(ainfo->local_infos, grid.local_info_index) : nullptr;
            if (!linfo) return false;
            // Position is counted from the infos, from local up to region. The test on the
            // region's coordinate decides for the whole axis: if it is -1, the area and local
            // coordinates on that axis are not looked at.
            return axis_ok(region->x, local_position(sx, region->x, ainfo->x, linfo->x, c.regions.x, c.areas.x), c.locals.x) &&
                   axis_ok(region->y, local_position(sy, region->y, ainfo->y, linfo->y, c.regions.y, c.areas.y), c.locals.y) &&
                   axis_ok(region->z, local_position(sz, region->z, ainfo->z, linfo->z, c.regions.z, c.areas.z), c.locals.z);
        },
        [](LocalGrid& grid) { free_local_grid(grid); });
    erase_unkept(
        area.area_grids,
        [&](const AreaGrid& grid) {
            // The same depth rule as for area keys: at detail 'r' no area grid is kept.
            if (detail == 'r') return false;
            RegionInfo* region = region_info(grid.world_index, grid.region_info_index);
            AreaInfo* ainfo = region ? entry_at(region->area_infos, grid.area_info_index) : nullptr;
            if (!ainfo) return false;
            return axis_ok(region->x, area_position(sx, region->x, ainfo->x, c.regions.x), c.areas.x) &&
                   axis_ok(region->y, area_position(sy, region->y, ainfo->y, c.regions.y), c.areas.y) &&
                   axis_ok(region->z, area_position(sz, region->z, ainfo->z, c.regions.z), c.areas.z);
        },
        [](AreaGrid& grid) { free_area_grid(grid); });
    erase_unkept(
        area.region_grids,
        [&](const RegionGrid& grid) {
            // A grid whose region info is gone cannot be measured and is freed. Region grids have
            // no detail test, so they survive at every level of detail while near enough.
            RegionInfo* region = region_info(grid.world_index, grid.region_info_index);
            if (!region) return false;
            return axis_ok(region->x, region->x, c.regions.x) && axis_ok(region->y, region->y, c.regions.y) &&
                   axis_ok(region->z, region->z, c.regions.z);
        },
        [](RegionGrid& grid) { free_region_grid(grid); });
}

// The pass over `area` in its first world grid's world, or false when there is none.
bool start_pass(ActiveArea& area, int& world_index) {
    // The first world grid names the world. world_index is written even if that world is not in
    // the list, so callers must go by the result alone.
    if (area.world_grids.empty()) return false;
    world_index = area.world_grids.front()->world_index;
    return world_at(world_index) != nullptr;
}

}  // namespace

// Sizes are in tiles and build on each other from the block upward. A local cell of 48 tiles with
// 4 locals per area and 64 areas per region gives areas of 192 and regions of 12288 tiles.
CellSizes cell_sizes(const World& world) {
    CellSizes s;
    s.local_x = world.blocks_per_local.x * BLOCK_TILES_X;
    s.local_y = world.blocks_per_local.y * BLOCK_TILES_Y;
    s.local_z = world.blocks_per_local.z * BLOCK_TILES_Z;
    s.area_x = s.local_x * world.locals_per_area.x;
    s.area_y = s.local_y * world.locals_per_area.y;
    s.area_z = s.local_z * world.locals_per_area.z;
    s.region_x = s.area_x * world.areas_per_region.x;
    s.region_y = s.area_y * world.areas_per_region.y;
    s.region_z = s.area_z * world.areas_per_region.z;
    return s;
}

// Floor division, so that a centre below 0 lies in cell -1 and not in cell 0 (truncation would
// put tiles -1 and 1 into the same cell).
AxisCells needed_cells(int32_t p, int32_t s) {
    AxisCells a;
    // A size of 0 or less would make the division meaningless, so the cells are returned as
    // AxisCells sets them up.
    if (s <= 0) return a;
    // With s = 64, p = -1 gives index -1 and a rest of 63, where truncation would have given 0 and
    // -1.
    a.index = floor_div(p, s);
    const int32_t r = floor_mod(p, s);
    // The neighbour is on the side the centre is nearer to. With s = 64, p = 10 needs cells 0 and
    // -1, and p = 40 needs 0 and 1; a rest of exactly 32 already takes the next cell.
    a.neighbour = r < s / 2 ? a.index - 1 : a.index + 1;
    // The keep range has three cells while only two are needed. Stepping back and forth over the
    // middle of a cell therefore unloads nothing, and a neighbour just loaded is never outside the
    // range of the same pass.
    a.keep_low = a.index - 1;
    a.keep_high = a.index + 1;
    return a;
}

// The regular step as the centre moves: it loads with spawning and then trims. Without a world
// grid, or with one naming an unknown world, nothing happens.
void update_active_area(int32_t x, int32_t y, int32_t z, char detail) {
    int world_index = 0;
    if (!start_pass(active_area, world_index)) return;
    World& world = *world_at(world_index);
    world.in_use = 1;
    const Centre c = centre_cells(cell_sizes(world), x, y, z);
    Pass pass{active_area, world_index, world, *active_area.world_grids.front()};
    // Loading comes before unloading, so cells needed both before and now are found as they are
    // and not rebuilt.
    load_needed(pass, c, detail, true);
    unload_unkept(active_area, world, c, detail);
    // Comes after the unloading, when creatures of dropped chunks have already left the list.
    release_unused_species();
    // A new area grid leads to meshes for every area grid still listed, not just the new one. This
    // runs after the trimming, so no mesh is built for a grid about to be freed.
    if (pass.new_area_grid && detail == 'a')
        for (auto& grid : active_area.area_grids) build_area_map_mesh(active_area, *grid);
}

// Starts over instead of trimming: everything but the world grids is dropped, then loaded again
// without spawning, so no creatures or other contents are placed by this call.
void rebuild_active_area(ActiveArea& area, int32_t x, int32_t y, int32_t z, char detail) {
    // Happens before the test for a world, so an area without one still ends up empty. The
    // player's entry is kept.
    empty_area(area, true);
    int world_index = 0;
    if (!start_pass(area, world_index)) return;
    World& world = *world_at(world_index);
    world.in_use = 1;
    const Centre c = centre_cells(cell_sizes(world), x, y, z);
    Pass pass{area, world_index, world, *area.world_grids.front()};
    load_needed(pass, c, detail, false);
}

void unload_active_area(ActiveArea& area, bool keep_player) {
    // Chunks, keys and the lower grids go first; the world grids last, after which start_pass
    // fails until a new one is added.
    empty_area(area, keep_player);
    for (auto& grid : area.world_grids) free_world_grid(*grid);
    area.world_grids.clear();
}

// Follows the stored indexes from world to local cell and gives null as soon as one is out of
// range, which unload_chunk takes as nowhere to store contents.
LocalCell* find_chunk_local_cell(const MapChunk& chunk) {
    World* world = world_at(chunk.world_index);
    RegionCell* region = world ? entry_at(world->region_cells, chunk.region_cell_index) : nullptr;
    AreaCell* area = region ? entry_at(region->area_cells, chunk.area_cell_index) : nullptr;
    return area ? entry_at(area->local_cells, chunk.local_cell_index) : nullptr;
}

// The arguments run world, cell, info, while the fields are declared cell, info, world. All are
// int16_t, so a swapped pair would compile without a warning.
void set_region_key(RegionKey& key, int16_t world, int16_t region_cell, int16_t region_info) {
    key.region_cell_index = region_cell;
    key.region_info_index = region_info;
    key.world_index = world;
}

// Here both cells come before both infos in the arguments; the compiler cannot tell them apart, so
// the order at the call matters.
void set_area_key(AreaKey& key, int16_t world, int16_t region_cell, int16_t area_cell, int16_t region_info,
                  int16_t area_info) {
    key.area_cell_index = area_cell;
    key.area_info_index = area_info;
    key.region_cell_index = region_cell;
    key.region_info_index = region_info;
    key.world_index = world;
}

void setup_chunk(MapChunk& chunk, int16_t world, int16_t region_cell, int16_t area_cell, int16_t local_cell,
                 int16_t region_info, int16_t area_info, int16_t local_info, int16_t /*area_key*/,
                 LocalGrid& local_grid, AreaGrid& area_grid, RegionGrid& region_grid, WorldGrid& world_grid,
                 std::vector<MapBlock*>& blocks, bool spawn, ActiveArea& area) {
    // The indexes are stored before anything can fail, so unload_chunk and find_loaded_chunk can
    // identify the chunk even if it gets no blocks.
    chunk.local_cell_index = local_cell;
    chunk.local_info_index = local_info;
    chunk.area_cell_index = area_cell;
    chunk.area_info_index = area_info;
    chunk.region_cell_index = region_cell;
    chunk.region_info_index = region_info;
    chunk.world_index = world;
    World* w = world_at(world);
    RegionCell* region = w ? entry_at(w->region_cells, region_cell) : nullptr;
    AreaCell* area_record = region ? entry_at(region->area_cells, area_cell) : nullptr;
    LocalCell* local = area_record ? entry_at(area_record->local_cells, local_cell) : nullptr;
    // Without the local cell there is no position or seed, so the chunk stays listed with its
    // indexes but without blocks.
    if (!local) return;
    const CellSizes sizes = cell_sizes(*w);
    // The cell's place counted in local cells from the world's origin. Region 1 with 64 areas,
    // area 2 with 4 locals, local 3: (1 x 64 + 2) x 4 + 3 = 267.
    const int32_t gx = (region->x * w->areas_per_region.x + area_record->x) * w->locals_per_area.x + local->x;
    const int32_t gy = (region->y * w->areas_per_region.y + area_record->y) * w->locals_per_area.y + local->y;
    const int32_t gz = (region->z * w->areas_per_region.z + area_record->z) * w->locals_per_area.z + local->z;
    chunk.x0 = gx * sizes.local_x;
    // The y range is worked out from its upper end, and both ends belong to the chunk. For gy = 2
    // and 48 tiles, y1 is 143 and y0 is 96.
    chunk.y1 = (gy + 1) * sizes.local_y - 1;
    chunk.y0 = chunk.y1 - sizes.local_y + 1;
    chunk.z0 = gz * sizes.local_z;
    chunk.local_x = local->x;
    chunk.local_y = local->y;
    chunk.local_z = local->z;
    // Must be taken before build_chunk runs, while the list still ends where this chunk's blocks
    // will begin.
    chunk.first_block = static_cast<int32_t>(blocks.size());
    // Eight corners, with z changing fastest, then y, then x, so a corner's index is a x 4 + b x 2
    // + k. On y, b = 0 is the upper end y1.
    int corner = 0;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int k = 0; k < 2; ++k) {
                chunk.corner_points[static_cast<size_t>(corner++)] = {
                    static_cast<double>(chunk.x0 + (sizes.local_x - 1) * a) * TILE_WORLD_UNITS,
                    static_cast<double>(chunk.y1 - (sizes.local_y - 1) * b) * TILE_WORLD_UNITS,
                    static_cast<double>(chunk.z0 + (sizes.local_z - 1) * k) * TILE_WORLD_UNITS};
            }
    // Generation draws from the cell's own seed, so the same cell gives the same draws whenever it
    // is loaded. The surrounding random sequence is put back afterwards and does not notice.
    const int32_t saved = random_state;
    random_state = local->seed;
    build_chunk(chunk, blocks, local_grid, area_grid, region_grid, world_grid, area);
    // Spawning goes on in the sequence where build_chunk stopped. A draw added to or removed from
    // the building would change what is spawned.
    if (spawn) spawn_chunk_contents(chunk, local_grid, area_grid);
    random_state = saved;
}

namespace {

// Stores what lies in the block's own-kind tiles into the cell, tile by tile (x outer, z inner)
// and, within a tile, last first.
void store_block_contents(MapBlock& block, LocalCell& cell) {
    for (int x = 0; x < BLOCK_TILES_X; ++x)
        for (int y = 0; y < BLOCK_TILES_Y; ++y)
            for (int z = 0; z < BLOCK_TILES_Z; ++z) {
                const MapTile& tile = block.tiles[static_cast<size_t>(block_tile_index(x, y, z))];
                // Only tiles with a kind of their own are looked at; contents are read from the
                // block's own_kinds and nowhere else.
                if (!(tile.flags & TILE_OWN_KIND)) continue;
                // The index is checked against the list before use, and a slot can also be empty,
                // so such tiles are skipped.
                if (tile.kind_index < 0 || static_cast<size_t>(tile.kind_index) >= block.own_kinds.size()) continue;
                TileKind* kind = block.own_kinds[static_cast<size_t>(tile.kind_index)].get();
                if (!kind) continue;
                // Stored objects carry world tile positions, since the block they lay in will be
                // gone.
                const int32_t gx = block.origin_x + x, gy = block.origin_y + y, gz = block.origin_z + z;
                for (size_t i = kind->contents.size(); i-- > 0;) {
                    const MapContent* content = kind->contents[i];
                    if (!content) continue;
                    auto stored = std::make_unique<StoredObject>();
                    // The kind and its pointer must agree. A content that fits neither branch is
                    // skipped, and the empty record made for it is dropped again.
                    if (content->kind == CONTENT_ITEM_PLACEMENT && content->placement) {
                        const GroundItemPlacement& p = *content->placement;
                        stored->kind = STORED_ITEM;
                        stored->item = std::make_unique<StoredItem>();
                        StoredItem& s = *stored->item;
                        s.item = p.item;
                        s.x = gx;
                        s.y = gy;
                        s.z = gz;
                        s.offset_x = p.offset_x;
                        s.offset_y = p.offset_y;
                        s.height = p.height;
                        s.turn = p.turn;
                        s.direction_x = p.direction_x;
                        s.direction_y = p.direction_y;
                        s.last_value = p.last_value;
                    } else if (content->kind == CONTENT_MATERIAL_POOL && content->pool) {
                        const MaterialPool& p = *content->pool;
                        stored->kind = STORED_POOL;
                        stored->pool = std::make_unique<StoredPool>();
                        StoredPool& s = *stored->pool;
                        // The block's contents are freed soon after this, so the stored pool takes
                        // a deep copy of the material instead of sharing it.
                        deep_copy_material_ref(s.material, p.material);
                        s.amount = p.amount;
                        s.x = gx;
                        s.y = gy;
                        s.z = gz;
                        s.offset_x = p.offset_x;
                        s.offset_y = p.offset_y;
                        s.height = p.height;
                    } else {
                        continue;
                    }
                    cell.stored.push_back(std::move(stored));
                }
            }
}

// Compares the four cell indexes that name a chunk; the info indexes would not tell stacked cells
// apart.
bool same_cell(const MapBlock& block, const MapChunk& chunk) {
    return block.local_cell_index == chunk.local_cell_index && block.area_cell_index == chunk.area_cell_index &&
           block.region_cell_index == chunk.region_cell_index && block.world_index == chunk.world_index;
}

}  // namespace

// Stores and frees the chunk's blocks, closes the gap in loaded_blocks and corrects every index
// that pointed into or past it. The chunk itself stays allocated and listed; the caller deletes
// and removes it.
void unload_chunk(ActiveArea& area, MapChunk& chunk, bool keep_player) {
    LocalCell* cell = find_chunk_local_cell(chunk);
    // The first and last index of the blocks removed; -1 means none was found, and then there is
    // nothing to renumber.
    int32_t low = -1, high = -1;
    // The blocks of one chunk lie side by side, as they were appended in one go. The search runs
    // from the end, and the first block of another cell after a match ends it.
    for (size_t i = loaded_blocks.size(); i-- > 0;) {
        MapBlock* block = loaded_blocks[i];
        if (!block || !same_cell(*block, chunk)) {
            if (high >= 0) break;
            continue;
        }
        // Must come before free_block_contents, which takes away what is to be stored.
        if (cell) store_block_contents(*block, *cell);
        free_block_contents(*block);
        delete block;
        // Blanked so that no deleted pointer stays in the list until the range is erased below.
        loaded_blocks[i] = nullptr;
        if (high < 0) high = static_cast<int32_t>(i);
        low = static_cast<int32_t>(i);
    }
    if (high >= 0) {
        // The end of an erase range is not included, hence the + 1 to take block high as well.
        loaded_blocks.erase(loaded_blocks.begin() + low, loaded_blocks.begin() + high + 1);
        const int32_t count = high - low + 1;
        // Indexes past the gap move down by its size. With low 10 and high 14, count is 5: index
        // 20 becomes 15, 9 stays, and -1 stays too. The cast gives back the index's own type, as
        // neighbour links are int16_t.
        auto shift = [&](auto& index) {
            if (index > high) index = static_cast<std::remove_reference_t<decltype(index)>>(index - count);
        };
        // Has to be asked before shift: after shifting, block 15 of the example would be 10 and
        // look like a removed one.
        auto removed = [&](int32_t index) { return index >= low && index <= high; };
        for (MapBlock* block : loaded_blocks)
            for (int16_t& link : block->neighbours) {
                // A link to a removed block becomes -1, so a remaining block at the edge has no
                // neighbour there.
                if (removed(link)) link = -1;
                else shift(link);
            }
        // Walked backwards because entries are removed on the way, which must not move those still
        // to be visited.
        for (size_t i = creature_list.size(); i-- > 0;) {
            CreatureEntry& entry = *creature_list[i];
            if (removed(entry.block_index)) {
                const Creature* creature = creature_of_entry(&entry);
                // The member of a site is marked as not placed only if its creature was alive; a
                // dead one keeps its mark. This reads the entry, so it comes before the removal.
                if (entry.site_member && creature && creature->body && creature->body->alive)
                    entry.site_member->placed = 0;
                // With keep_player the player's entry stays in the list although its block is
                // gone.
                if (static_cast<int32_t>(i) == player_index && keep_player) continue;
                remove_creature_entry(static_cast<int32_t>(i), 1);
            } else {
                shift(entry.block_index);
            }
        }
        // Points in removed blocks are simply erased; nothing of them is stored in the local cell.
        for (size_t i = environment_points.size(); i-- > 0;) {
            if (removed(environment_points[i]->block))
                environment_points.erase(environment_points.begin() + static_cast<std::ptrdiff_t>(i));
            else
                shift(environment_points[i]->block);
        }
        for (size_t i = loose_objects.size(); i-- > 0;) {
            // Loose objects are handed to park_loose_object instead of being erased here, in a
            // backward walk that still holds if their list gets shorter.
            if (removed(loose_objects[i]->block)) park_loose_object(static_cast<int32_t>(i));
            else shift(loose_objects[i]->block);
        }
        for (MapChunk* other : area.chunks)
            if (other != &chunk && other->first_block > chunk.first_block) other->first_block -= count;
    }
    // Done even when no block was found, since the meshes belong to the chunk and not to its
    // blocks.
    free_chunk_meshes(chunk);
}
