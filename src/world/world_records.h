// The records of one world, level by level: World, the contents tree (RegionCell, AreaCell,
// LocalCell: cells that have been loaded, with what was left in them), the generated tree
// (RegionInfo, AreaInfo, LocalInfo: one per column of cells, with its seed, population entries
// and site references), population entries and field layers; making cell records with their
// seeds, and carrying cell coordinates between levels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "stock/def_file.h"
#include "world/chunk_population.h"

// Combines x and y in every world-map seed (x + y * this); it is the generator's increment.
constexpr int32_t SEED_ROW_FACTOR = 99979777;
// Heights are in tiles; 10000 and above is land.
constexpr int32_t SEA_LEVEL = 10000;
constexpr int32_t TILE_WORLD_UNITS = 20;

// Products and sums of seeds wrap around in 32 bits.
inline int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrap_mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// x + y * 99979777, wrapped.
inline int32_t position_seed(int32_t x, int32_t y) { return wrap_add(x, wrap_mul(y, SEED_ROW_FACTOR)); }

// Floor division and its non-negative remainder, for splitting global coordinates into cells
// (-1 in cells of 64 is cell -1, offset 63). A divisor of 0 or less leaves the value whole.
inline int32_t floor_div(int32_t value, int32_t divisor) {
    if (divisor <= 0) return 0;
    int32_t q = value / divisor;
    if (value % divisor < 0) --q;
    return q;
}
inline int32_t floor_mod(int32_t value, int32_t divisor) {
    if (divisor <= 0) return value;
    int32_t r = value % divisor;
    return r < 0 ? r + divisor : r;
}

// ---- Population entries -----------------------------------------------------------------------

enum POPULATION_KIND : uint8_t { POPULATION_SPECIES = 0, POPULATION_GROUPING = 1 };
// Bit of PopulationParams::flags: a site population, sized by its member count.
constexpr uint8_t POPULATION_SITE = 0x01;
// Group-size classes 0 (single) to 4 (the largest groups).
constexpr int GROUP_SIZE_CLASS_COUNT = 5;

struct PopulationParams {
    int32_t index = 0;                 // kind 0: into species_table; kind 1: into cladogram
    uint8_t kind = POPULATION_SPECIES;  // POPULATION_KIND
    uint8_t flags = 0;
    int32_t member_count = 0;  // site populations
    int32_t spare = 0;
    std::array<uint8_t, 8> reserved{};  // saved and read with the record
    int16_t size_class = 0;             // kind 0: the group-size class the species was made for
    int16_t size_class_copy = 0;
    std::array<int16_t, GROUP_SIZE_CLASS_COUNT> group_counts{};  // groups left to place, class 0 first
    std::vector<int32_t> values;  // empty unless read from a file
};
using PopulationList = RecordList<PopulationParams>;

// The reserved lists nothing fills; they are kept so that a file's contents survive a save.
using ReservedBytes = std::vector<uint8_t>;
using Reserved8 = std::vector<std::array<uint8_t, 8>>;
using Reserved16 = std::vector<std::array<uint8_t, 16>>;

// ---- Contents tree: cells that have been loaded --------------------------------------------------

struct LocalCell {
    int16_t x = 0;  // in its area, 0 to 63
    int16_t y = 0;
    int16_t z = 0;
    RecordList<StoredObject> stored;  // things left here while the cell is not loaded
    int32_t seed = 0;                 // x + y * 99979777
    Reserved8 reserved;
};

struct AreaCell {
    RecordList<LocalCell> local_cells;
    int16_t x = 0;  // in its region, 0 to 63
    int16_t y = 0;
    int16_t z = 0;
    int32_t seed = 0;  // x + y * 99979777
    ReservedBytes reserved;
};

struct RegionCell {
    RecordList<AreaCell> area_cells;
    int16_t x = 0;  // in the world
    int16_t y = 0;
    int16_t z = 0;
    int32_t seed = 0;  // x + y * 99979777
    ReservedBytes reserved;
};

// ---- Generated tree: one record per column of cells (z is always -1) ----------------------------

// A local cell's reference to a site structure of site_list; 16 bytes in files.
struct SiteReference {
    int32_t site_index = 0;  // into site_list
    std::array<uint8_t, 8> reserved{};
    uint8_t present = 1;
    std::array<uint8_t, 3> reserved_end{};
};

struct LocalInfo {
    int16_t x = 0;  // in its area
    int16_t y = 0;
    int16_t z = -1;
    int32_t gx = 0;  // global local-cell position
    int32_t gy = 0;
    int32_t gz = 0;
    int32_t seed = 0;  // (gx + gy * 99979777) * area seed
    PopulationList population;
    RecordList<SiteReference> sites;
};

struct AreaInfo {
    RecordList<LocalInfo> local_infos;
    int16_t x = 0;  // in its region
    int16_t y = 0;
    int16_t z = -1;
    int32_t gx = 0;  // global area position
    int32_t gy = 0;
    int32_t gz = 0;
    int32_t seed = 0;    // (gx + gy * 99979777) * region seed
    uint8_t in_use = 0;  // bit 0 set by the active area; not saved
    PopulationList population;
    Reserved16 reserved;
};

struct RegionInfo {
    RecordList<AreaInfo> area_infos;
    int16_t x = 0;  // in the world
    int16_t y = 0;
    int16_t z = -1;
    int32_t seed = 0;  // (x + y * 99979777) * world seed
    PopulationList population;
    uint8_t in_use = 0;  // bit 0 set by the active area; not saved
    ReservedBytes reserved;
    // The region's map colours, one byte per area; empty until set_area_map_colour; not saved.
    std::vector<uint8_t> map_red;
    std::vector<uint8_t> map_green;
    std::vector<uint8_t> map_blue;
};

// ---- World --------------------------------------------------------------------------------------

// What a field layer binds to one grid channel.
enum FIELD_LAYER_OP : uint8_t {
    LAYER_LIGHT_RED = 0,
    LAYER_LIGHT_GREEN = 1,
    LAYER_LIGHT_BLUE = 2,
    LAYER_WIND_X = 3,
    LAYER_WIND_Y = 4,
    LAYER_WIND_Z = 5,
    LAYER_TEMPERATURE = 6,
    LAYER_FLAVOR = 7,      // index: the flavour channel 0 to 5
    LAYER_USER_FIELD = 8,  // index: position in user_fields
};

struct FieldLayer {
    uint8_t op = LAYER_LIGHT_RED;  // FIELD_LAYER_OP
    int32_t index = 0;
};

// Cells per parent along x, y, z; -1 is unbounded.
struct CellExtent {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};

struct World {
    RecordList<RegionCell> region_cells;
    RecordList<RegionInfo> region_infos;
    CellExtent regions{65, 65, -1};
    CellExtent areas_per_region{64, 64, 64};
    CellExtent locals_per_area{64, 64, 64};
    CellExtent blocks_per_local{8, 8, 4};
    double gravity = static_cast<double>(0.03f);  // the single-precision 0.03, widened
    uint8_t in_use = 0;                           // working state of the active area; not saved
    int32_t corner_low = 9000;  // range of the world grid's four random corners
    int32_t corner_high = 11000;
    int32_t height_minimum = 7000;  // clamp of every generated height
    int32_t height_maximum = 12000;
    int32_t world_amplitude = 16384;
    int32_t region_amplitude = 4096;
    int32_t area_amplitude = 128;
    int32_t local_amplitude_base = 2;
    uint8_t land_reshape = 1;   // retry the world grid until it has land, and reshape the land
    uint8_t terrain_grids = 1;  // the active area builds region, area and local grids
    int32_t seed = 0;           // of the world grid; factor of every region seed
    uint8_t reserved_byte = 0;
    PopulationList population;  // one per cladogram node
    ReservedBytes reserved_bytes;
    Reserved8 reserved_records;
    RecordList<FieldLayer> field_layers;  // built by build_field_layers; not saved
};

// ---- Cell records -------------------------------------------------------------------------------
// Each makes the record with an empty child list and its seed, appends it to its parent's list
// and returns it; null when an index names no record.

RegionCell* add_region_cell(int world_index, int16_t x, int16_t y, int16_t z);
AreaCell* add_area_cell(int world_index, int region_cell_index, int16_t x, int16_t y, int16_t z);
LocalCell* add_local_cell(int world_index, int region_cell_index, int area_cell_index, int16_t x, int16_t y,
                          int16_t z);

// Generated-tree records with their seeds alone (set_up_region and its kin in terrain.h also
// draw their population entries and sites). Null when an index names no record.
RegionInfo* add_region_info(World& world, int16_t x, int16_t y);
AreaInfo* add_area_info(World& world, int region_info_index, int16_t x, int16_t y);
LocalInfo* add_local_info(World& world, int region_info_index, int area_info_index, int16_t x, int16_t y);

// Carries out-of-range coordinates between levels by floor division, so that every local
// coordinate lies in 0 to locals-per-area - 1 and every area coordinate in 0 to
// areas-per-region - 1, per axis. Region coordinates are not limited. An extent of 0 or less
// leaves its axis as it is.
void normalize_cell_coordinates(int32_t& region_x, int32_t& region_y, int32_t& region_z, int32_t& area_x,
                                int32_t& area_y, int32_t& area_z, int32_t& local_x, int32_t& local_y,
                                int32_t& local_z, const World& world);

// The world population draws of a new world or region: class 4 random_below(100) + 1, class 3
// (10) + 1, class 2 (5) + 1, class 1 (2) + 1, class 0 (2) + 1, into a kind 1 entry of the node.
std::unique_ptr<PopulationParams> draw_grouping_population(int32_t node_index);
