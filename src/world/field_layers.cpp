// Field layers and field grids. Each grid is seeded from the field seed, the layer, the world
// and the cell records' indices (and the clock for time grids), and random_state is restored
// after every grid, so generating one cell's fields never disturbs the game's own sequence.
#include "world/field_layers.h"

#include <cmath>
#include <cstdlib>

#include "platform/random.h"
#include "stock/field_file.h"
#include "world/builtin_fields.h"
#include "world/map_chunk.h"
#include "world/universe_state.h"

namespace {

// A bad index and an empty slot both come back as null, so callers need a single test. The world
// stays owned by universe_state.
World* world_at(int index) {
    if (index < 0 || static_cast<size_t>(index) >= universe_state.world_list.size()) return nullptr;
    return universe_state.world_list[static_cast<size_t>(index)].get();
}

// Same contract as world_at for the other record lists: null for an index outside the list and for
// a slot that holds no record.
template <class T>
T* record_at(const RecordList<T>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// Takes 64 bits so that a mean plus its offset may pass the int32 range before it is cut back.
// After the two tests the value lies within int32 limits and the cast loses nothing.
int32_t clamp_field(int64_t value, int32_t maximum, int32_t minimum) {
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return static_cast<int32_t>(value);
}

// ---- Midpoint displacement ------------------------------------------------------------------

struct Displacement {
    // Number of different offsets one draw can give. first_level and next_level keep it at 1 or
    // more, and 1 also turns on the neighbour-copying cases of midpoint and centre.
    int32_t amplitude;
    // Centres the offsets on 0: amplitude 10 gives offsets -5 to 4, amplitude 7 gives -3 to 3.
    int32_t base;  // -(amplitude / 2)
    int32_t maximum;
    int32_t minimum;
};

// At amplitude 1 the base is 0 and the draw can only be 0, so the mean comes back changed by
// nothing but the limits. random_below is still called then, and dropping that call could shift
// the draws that follow.
int32_t displaced(const Displacement& d, int64_t mean) {
    return clamp_field(mean + d.base + random_below(static_cast<uint32_t>(d.amplitude)), d.maximum, d.minimum);
}

// The midpoint between two set points; `first` is the left or upper neighbour.
int32_t midpoint(const Displacement& d, int32_t first, int32_t second) {
    // Equal neighbours pass their value on without a draw, so the number of draws a grid uses
    // depends on its values.
    if (d.amplitude == 1 && first == second) return first;
    // A mean rounded down would favour the smaller of two neighbours that are one apart: 3 and 4
    // would give 3 each time. The coin toss gives either with equal chance.
    if (d.amplitude == 1 && std::llabs(static_cast<int64_t>(first) - second) == 1)
        return random_below(2) != 0 ? first : second;
    // The sum is taken in 64 bits because two int32 values can overflow 32. The shift rounds down,
    // also below zero: 3 and 6 give 4, -3 and -4 give -4.
    return displaced(d, (static_cast<int64_t>(first) + second) >> 1);
}

// Subtracts in 64 bits, so values at opposite ends of the int32 range do not overflow.
bool within_one(int32_t a, int32_t b) { return std::llabs(static_cast<int64_t>(a) - b) <= 1; }

// Gives the middle point of a square from the four points halfway along its sides, so those have
// to be set first.
int32_t centre(const Displacement& d, int32_t left, int32_t right, int32_t above, int32_t below) {
    // Each neighbour is compared with left alone, so two of the others may still be two apart,
    // such as right 4 and above 6 around left 5. One of the four is then copied rather than
    // averaged.
    if (d.amplitude == 1 && within_one(left, right) && within_one(left, above) && within_one(left, below)) {
        // The shrinking ranges give each neighbour the same chance: left 1/4, right 3/4 x 1/3 =
        // 1/4, above and below 3/4 x 2/3 x 1/2 = 1/4 each.
        if (random_below(4) == 0) return left;
        if (random_below(3) == 0) return right;
        return random_below(2) == 0 ? above : below;
    }
    // Rounds down like midpoint: 10, 12, 13 and 16 sum to 51 and give 12.
    return displaced(d, (static_cast<int64_t>(above) + left + below + right) >> 2);
}

// Amplitudes of 2 and less, zero and negative ones included, become 1, which keeps the range
// handed to random_below positive.
Displacement first_level(int32_t amplitude, int32_t maximum, int32_t minimum) {
    if (amplitude <= 2) amplitude = 1;
    return {amplitude, -(amplitude / 2), maximum, minimum};
}

// Roughly halves the offsets for the next finer spacing, so coarse shapes vary most and detail
// least. From 10 the amplitudes run 10, 6, 4, 3, 1 and stay at 1. Without the step from 2 to 1 the
// halving would stick at 2, since 2 / 2 + 1 is 2.
void next_level(Displacement& d) {
    d.amplitude = d.amplitude / 2 + 1;
    if (d.amplitude <= 2) d.amplitude = 1;
    d.base = -(d.amplitude / 2);
}

// A neighbour at distance g, kept inside the grid for sizes that are not 2^n + 1.
int clamp_index(int i, int size) { return i < size ? i : size - 1; }

// ---- Seeds ----------------------------------------------------------------------------------

int32_t clock_factor(FIELD_GRID_KIND which, int32_t day, int32_t time) {
    // The clock stays out of a base grid's seed, so a base grid made again on a later day starts
    // from the same seed.
    if (which == FIELD_KIND_BASE) return 1;
    // The added 1s keep day 0 or time 0 from turning the whole seed into 0. Day 2 at time 5 gives
    // 3 x 6 = 18. Both time kinds get the same factor for the same clock.
    return wrap_mul(wrap_add(day, 1), wrap_add(time, 1));
}

// L x Wd x F x T: the factor every grid of one layer shares; cells multiply in their indices.
int32_t layer_seed(size_t layer, int world_index, FIELD_GRID_KIND which) {
    // Layer 0 counts as 1 and world 0 as 2, so neither zeroes the product. The layer's place in
    // field_layers is a factor, so moving a layer changes the values generated for it.
    const int32_t l = static_cast<int32_t>(layer) + 1;
    // The region and area levels take the clock from universe_state here, while
    // generate_field_grid is handed its day and time. The levels agree because
    // generate_world_field_grids passes those same two members.
    return wrap_mul(wrap_mul(wrap_mul(l, world_index + 2), universe_state.field_seed),
                    clock_factor(which, universe_state.day_count, universe_state.time_of_day));
}

// The edge seeds of a cell at (x, y) of its level, each times the cell's interior seed. The left
// edge's is not the left neighbour's right edge, so field values do not join across borders.
struct EdgeSeeds {
    int32_t top, bottom, left, right;
};

// Numbers the cell by row and column and shifts that number for each side. With F for
// SEED_ROW_FACTOR, cell (3, 2) uses 2F + 3 for the top, 3F + 3 for the bottom, 3F + 4 for the left
// and 2F + 4 for the right, each times interior.
EdgeSeeds edge_seeds(int32_t x, int32_t y, int32_t interior) {
    const int32_t row = wrap_mul(y, SEED_ROW_FACTOR);
    return {wrap_mul(wrap_add(row, x), interior),
            wrap_mul(wrap_add(wrap_mul(wrap_add(y, 1), SEED_ROW_FACTOR), x), interior),
            wrap_mul(wrap_add(wrap_add(wrap_add(row, x), SEED_ROW_FACTOR), 1), interior),
            wrap_mul(wrap_add(wrap_add(row, x), 1), interior)};
}

// ---- Cell grids from their parent --------------------------------------------------------------

// The four parent values around a cell's corners, in the order top-left, top-right,
// bottom-left, bottom-right, and the cell's own value.
struct CellCorners {
    // Becomes the middle point of the displaced square.
    int32_t own = 0;
    int32_t corner[4] = {};
};

// Displaces one region or area field grid (size x size, the first rows and columns of a
// (size + 1)-point square) from its corners, with the edges and the interior seeded as the
// field seeds say. random_state is restored.
void displace_cell_grid(std::vector<int32_t>& out, int width, int height, const CellCorners& c,
                        const FieldDescriptor& field, int32_t amplitude, int32_t cell_x, int32_t cell_y,
                        int32_t interior) {
    // One point more than the longer side, so that the far corners have a place of their own. A 64
    // x 64 grid gives side 65, a 2^n + 1 size that halves evenly down to spacing 1.
    const int side = (width > height ? width : height) + 1;
    const int last = side - 1;
    const int32_t saved = random_state;
    // Start of the interior's draws. The edge loop puts random_state back after each edge, so the
    // interior does not depend on how many draws the edges used.
    random_state = interior;
    const EdgeSeeds seeds = edge_seeds(cell_x, cell_y, interior);
    std::vector<int32_t> edge[4];
    // First and last corner of each edge, in the same order as edge_seed and the copies into the
    // square. Edges 0 and 1 run left to right, 2 and 3 top to bottom.
    const int32_t ends[4][2] = {{c.corner[0], c.corner[1]},   // top
                                {c.corner[2], c.corner[3]},   // bottom
                                {c.corner[0], c.corner[2]},   // left
                                {c.corner[1], c.corner[3]}};  // right
    const int32_t edge_seed[4] = {seeds.top, seeds.bottom, seeds.left, seeds.right};
    for (int e = 0; e < 4; ++e) {
        // The displacement fills just the points that are FIELD_UNSET, so the two ends set next
        // keep their corner values.
        edge[e].assign(static_cast<size_t>(side), FIELD_UNSET);
        edge[e][0] = ends[e][0];
        edge[e][static_cast<size_t>(last)] = ends[e][1];
        const int32_t before = random_state;
        random_state = edge_seed[e];
        midpoint_displace_field_1d(edge[e].data(), side, amplitude, field.maximum, field.minimum);
        random_state = before;
    }
    std::vector<int32_t> square(static_cast<size_t>(side) * side, FIELD_UNSET);
    // Two edges that meet carry the same corner value, so the order of the four copies does not
    // matter. With side 65 the bottom row starts at index 64 x 65 = 4160.
    for (int i = 0; i < side; ++i) {
        square[static_cast<size_t>(i)] = edge[0][static_cast<size_t>(i)];
        square[static_cast<size_t>(i + last * side)] = edge[1][static_cast<size_t>(i)];
        square[static_cast<size_t>(i * side)] = edge[2][static_cast<size_t>(i)];
        square[static_cast<size_t>(last + i * side)] = edge[3][static_cast<size_t>(i)];
    }
    // Has to be set before the displacement, which would otherwise draw this point itself. For
    // side 65 it is point (32, 32), and the cell's own parent value then anchors the middle of the
    // grid.
    square[static_cast<size_t>(side / 2 + (side / 2) * side)] = c.own;
    midpoint_displace_field_2d(square.data(), side, side, amplitude, field.maximum, field.minimum);
    // Rows and columns past width and height are dropped. For a square cell those are the last row
    // and the last column, which shaped the interior but are not stored.
    out.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(x + y * width)] = square[static_cast<size_t>(x + y * side)];
    random_state = saved;
}

// A grid held as rows of `width` points; points outside it do not exist.
struct GridView {
    // Not owned; the values must outlive the view.
    const std::vector<int32_t>* values = nullptr;
    int width = 0;
    int height = 0;
    // Also tests the real length of the grid, so an empty or short slot counts as having no such
    // point instead of being read past its end.
    bool has(int x, int y) const {
        return values && x >= 0 && y >= 0 && x < width && y < height &&
               static_cast<size_t>(x + y * width) < values->size();
    }
    // Makes no check: call it after has, or with coordinates already brought inside a full grid.
    int32_t at(int x, int y) const { return (*values)[static_cast<size_t>(x + y * width)]; }
};

// The world grid's sides, as the terrain lays it out: the world's region extents when they are
// plausible, else 65.
int world_grid_side(int16_t regions) { return regions >= 2 && regions <= 1025 ? regions : WORLD_GRID_SIZE; }

// The sides must be those the grid was generated with, because the width is the row stride and a
// different one would read points of other rows.
GridView world_grid_view(const World& world, const std::vector<int32_t>& values) {
    return {&values, world_grid_side(world.regions.x), world_grid_side(world.regions.y)};
}

// Region corners: each the average of the world-grid points around it that exist (four: sum
// >> 2; two: sum >> 1; one: the region's own value). A region outside the grid takes the
// nearest point as its own value.
CellCorners region_corners(const GridView& parent, int rx, int ry) {
    CellCorners c;
    // In a grid 65 wide, region x -1 reads column 0 and x 70 reads column 64. The read of own is
    // unchecked, so the parent must hold all of its width x height points.
    const int ox = rx < 0 ? 0 : (rx >= parent.width ? parent.width - 1 : rx);
    const int oy = ry < 0 ? 0 : (ry >= parent.height ? parent.height - 1 : ry);
    c.own = parent.at(ox, oy);
    const int dx[4] = {-1, 1, -1, 1};
    const int dy[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        int64_t sum = 0;
        int count = 0;
        // The four points that meet at this corner: for region (3, 3) and k = 3 they are (3, 3),
        // (3, 4), (4, 3) and (4, 4). Region (4, 4) reads the same four for its k = 0, so the two
        // regions agree on the corner they share.
        const int xs[2] = {rx, rx + dx[k]};
        const int ys[2] = {ry, ry + dy[k]};
        for (int x : xs)
            for (int y : ys)
                if (parent.has(x, y)) {
                    sum += parent.at(x, y);
                    ++count;
                }
        // Region (0, 0) finds one point for its top-left corner, two for the top-right and
        // bottom-left ones and four for the bottom-right one. One point or none falls back to own.
        if (count == 4)
            c.corner[k] = static_cast<int32_t>(sum >> 2);
        else if (count == 2)
            c.corner[k] = static_cast<int32_t>(sum >> 1);
        else
            c.corner[k] = c.own;
    }
    return c;
}

// Walks the list, skipping empty slots, and returns the first record at that position, or -1 when
// the world has none there.
int find_region_info_index(const World& world, int x, int y) {
    for (size_t i = 0; i < world.region_infos.size(); ++i) {
        const RegionInfo* info = world.region_infos[i].get();
        if (info && info->x == x && info->y == y) return static_cast<int>(i);
    }
    return -1;
}

// Reads a parent-level value for an area's corners: a point of this region's grid, or of a
// neighbouring region's when the active area holds that region's grid of the same layer and
// kind.
struct AreaParent {
    // None of these pointers is owned. The struct is built for one call of
    // generate_area_field_grid, and what they point to must stay valid for that long.
    ActiveArea* area;
    const World* world;
    int world_index;
    const RegionInfo* region;
    GridView own;
    int list;  // FIELD_GRID_LIST
    int layer;

    // Returns true and writes out when the point can be read; otherwise out stays as it was.
    // area_corners relies on this by storing its fallback in out beforehand.
    bool value(int ax, int ay, int32_t& out) const {
        // Region grids hold one point per area, CELL_GRID_SIZE a side.
        const int32_t across = own.width;
        const int32_t down = own.height;
        // With 64 points across, ax = -1 gives rdx = -1 and later lx = 63, the last column of the
        // region to the left; ax = 64 gives rdx = 1 and lx = 0. Plain division would turn -1 into
        // 0 and pick this region.
        const int32_t rdx = floor_div(ax, across);
        const int32_t rdy = floor_div(ay, down);
        if (rdx == 0 && rdy == 0) {
            if (!own.has(ax, ay)) return false;
            out = own.at(ax, ay);
            return true;
        }
        // The neighbour needs both a record in region_infos and a grid held by the active area.
        // Which grids are held therefore shapes the result: an area on a region's border can get
        // other corners once the neighbour is there.
        const int index = find_region_info_index(*world, region->x + rdx, region->y + rdy);
        if (index < 0) return false;
        const RegionGrid* grid = find_region_grid(*area, world_index, index);
        if (!grid) return false;
        const auto& slots = grid->field_grids[static_cast<size_t>(list)];
        if (static_cast<size_t>(layer) >= slots.size()) return false;
        // The neighbour's grid is read with this region's sides. The has test below rejects a slot
        // left empty for this layer.
        const GridView view{&slots[static_cast<size_t>(layer)], own.width, own.height};
        const int32_t lx = floor_mod(ax, across);
        const int32_t ly = floor_mod(ay, down);
        if (!view.has(lx, ly)) return false;
        out = view.at(lx, ly);
        return true;
    }
};

// Area corners: the average of the four region-level values around each corner. A value of a
// region whose grid is not held falls back as the terrain's does: an edge neighbour to the
// area's own value, a diagonal one to the horizontal neighbour, or to the vertical one when the
// horizontal one is the own value.
CellCorners area_corners(const AreaParent& parent, int ax, int ay) {
    CellCorners c;
    // If the point cannot be read, own stays 0, and so do the fallbacks taken from it below.
    parent.value(ax, ay, c.own);
    const int dx[4] = {-1, 1, -1, 1};
    const int dy[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        // Starting from own gives the fallback without a branch, since value leaves its output
        // alone when it fails.
        int32_t horizontal = c.own;
        int32_t vertical = c.own;
        int32_t diagonal = 0;
        parent.value(ax + dx[k], ay, horizontal);
        parent.value(ax, ay + dy[k], vertical);
        // With own 10, horizontal 14, vertical 12 and no diagonal, the diagonal becomes 14 and the
        // corner (10 + 14 + 12 + 14) >> 2 = 12. The test compares values, so a held horizontal
        // neighbour equal to own also passes the choice to the vertical one.
        if (!parent.value(ax + dx[k], ay + dy[k], diagonal)) diagonal = horizontal != c.own ? horizontal : vertical;
        c.corner[k] = static_cast<int32_t>((static_cast<int64_t>(c.own) + horizontal + vertical + diagonal) >> 2);
    }
    return c;
}

// ---- Grid sets --------------------------------------------------------------------------------

int list_of_kind(FIELD_GRID_KIND which) {
    // Picks the list that holds grids of this kind. A child level reads its parent values from the
    // same list, so base grids descend from base grids and time grids from time grids of the same
    // kind.
    switch (which) {
        case FIELD_KIND_TIME_A: return FIELD_GRID_TIME_A;
        case FIELD_KIND_TIME_B: return FIELD_GRID_TIME_B;
        default: return FIELD_GRID_BASE;
    }
}

// Clearing first drops the old grids; resize alone would keep them in slots this pass may skip. A
// layer that gets no grid keeps an empty slot, which grid_point reads as 0.
void size_grid_lists(FieldGridLists& lists, size_t layers) {
    for (auto& list : lists) {
        list.clear();
        list.resize(layers);
    }
}

// The kinds a layer generates: the base grid always, both time grids for a field that varies
// with time.
int generated_kinds(const FieldDescriptor& field, FIELD_GRID_KIND kinds[3]) {
    // Returns how many entries of kinds are set, 1 or 3. Their order does not affect the values,
    // because each grid sets its own seed and restores random_state.
    int n = 0;
    kinds[n++] = FIELD_KIND_BASE;
    if (field.flags & FIELD_VARIES_WITH_TIME) {
        kinds[n++] = FIELD_KIND_TIME_A;
        kinds[n++] = FIELD_KIND_TIME_B;
    }
    return n;
}

// Selects the latitude formula. The world level ignores cell_y, while the two finer levels need it
// to place their rows in the world.
enum class FieldLevel { world, region, area };

// The latitude of row r of a grid at its level, measured from the world's middle row, times mod.
int32_t latitude_contribution(const World& world, FieldLevel level, int32_t cell_y, int r, int32_t mod) {
    // Whole rows: 65 regions down give middle 32, with rows 0 and 64 both 32 away.
    const int32_t regions_down = world.regions.y;
    const int32_t middle = regions_down / 2;
    switch (level) {
        // Rows on either side of the middle count alike: with middle 32 and mod 3, rows 10 and 54
        // both add 22 x 3 = 66.
        case FieldLevel::world: return static_cast<int32_t>(std::llabs(static_cast<int64_t>(r) - middle) * mod);
        case FieldLevel::region: {
            if (regions_down <= 0) return 0;
            const double row = static_cast<double>(world.areas_per_region.y) * cell_y + r;
            return static_cast<int32_t>(std::trunc(std::fabs(row / regions_down - middle) * mod));
        }
        case FieldLevel::area: {
            if (regions_down <= 0 || world.areas_per_region.y <= 0) return 0;
            const double row = static_cast<double>(world.locals_per_area.y) * cell_y + r;
            return static_cast<int32_t>(
                std::trunc(std::fabs(row / regions_down / world.areas_per_region.y - middle) * mod));
        }
    }
    return 0;
}

// The dependence grids of one layer, made after its generated grids: they start at 0 and take
// the altitude and latitude contributions of each dependence in list order. cell_y is the
// region's y at the region level and the global area y at the area level.
void apply_dependences(FieldGridLists& lists, size_t layer, const FieldDescriptor& field, const World& world,
                       FieldLevel level, const std::vector<int32_t>& heights, int width, int height, int32_t cell_y) {
    // Grids are indexed x + y * width, and heights must use the same layout, since both are read
    // with one index.
    const size_t points = static_cast<size_t>(width) * height;
    const bool depends = field.flags & FIELD_DEPENDS_ON_SOMETHING;
    const bool time_depends = field.flags & FIELD_DEPENDENCES_VARY_WITH_TIME;
    if (depends) {
        lists[FIELD_GRID_DEPENDENCY][layer].assign(points, 0);
        // Held but never written: it stays 0.
        lists[FIELD_GRID_EXTRA_DEPENDENCY][layer].assign(points, 0);
    }
    if (time_depends) lists[FIELD_GRID_DEPENDENCY_TIME][layer].assign(points, 0);
    if (!depends && !time_depends) return;
    // Both targets take the same sums, so a layer with both flags ends up with two equal grids. A
    // target whose flag is off is null and is skipped below.
    std::vector<int32_t>* targets[2] = {depends ? &lists[FIELD_GRID_DEPENDENCY][layer] : nullptr,
                                        time_depends ? &lists[FIELD_GRID_DEPENDENCY_TIME][layer] : nullptr};
    for (const auto& dependence : field.dependences) {
        if (!dependence) continue;
        const int32_t mod = dependence->modifier;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(x + y * width);
                int32_t add = 0;
                if (dependence->type == DEPENDS_ON_ALTITUDE) {
                    // Points below SEA_LEVEL, and points without a height, take nothing from
                    // altitude. The heights must be in place before the fields are made, or this
                    // dependence adds nothing.
                    if (i >= heights.size() || heights[i] <= SEA_LEVEL - 1) continue;
                    // Half the height above sea level, rounded down, times the modifier: 7 above
                    // with modifier 50 adds 3 x 50 = 150, while 1 above adds 0.
                    add = ((heights[i] - SEA_LEVEL) >> 1) * mod;
                } else if (dependence->type == DEPENDS_ON_LATITUDE) {
                    add = latitude_contribution(world, level, cell_y, y, mod);
                } else {
                    // Dependences on other fields or on the clock add nothing to these grids.
                    continue;
                }
                for (auto* target : targets)
                    if (target) (*target)[i] = wrap_add((*target)[i], add);
            }
    }
}

// A layer beyond the list, an empty slot and an index past the end of the grid all read as 0, so
// callers need no checks of their own. The list number itself is not checked.
int32_t grid_point(const FieldGridLists& lists, int list, size_t layer, size_t index) {
    const auto& slots = lists[static_cast<size_t>(list)];
    if (layer >= slots.size()) return 0;
    const auto& grid = slots[layer];
    return index < grid.size() ? grid[index] : 0;
}

}  // namespace

// ---- Layers -----------------------------------------------------------------------------------

void build_field_layers() {
    // Appends without clearing, so each world's field_layers must be empty and user_fields already
    // loaded. A second run would add each layer again.
    for (auto& world : universe_state.world_list) {
        if (!world) continue;
        auto add = [&](uint8_t op, int32_t index) {
            auto layer = std::make_unique<FieldLayer>();
            layer->op = op;
            layer->index = index;
            world->field_layers.push_back(std::move(layer));
        };
        // This order is part of what a seed generates, because the layer number enters the seeds.
        // User fields come last, so one more at the end of user_fields leaves the other layers'
        // seeds as they were.
        for (uint8_t op = LAYER_LIGHT_RED; op <= LAYER_TEMPERATURE; ++op) add(op, 0);
        for (int32_t channel = 0; channel < FLAVOR_COUNT; ++channel) add(LAYER_FLAVOR, channel);
        for (size_t i = 0; i < user_fields.size(); ++i) add(LAYER_USER_FIELD, static_cast<int32_t>(i));
    }
}

// Layers may share a descriptor, as the three light channels do; their values still differ in seed
// through the layer number. Null means a missing layer or a user field without a record, and the
// callers here skip it.
const FieldDescriptor* field_descriptor_of_layer(const World& world, int layer_index) {
    const FieldLayer* layer = record_at(world.field_layers, layer_index);
    if (!layer) return nullptr;
    switch (layer->op) {
        case LAYER_LIGHT_RED:
        case LAYER_LIGHT_GREEN:
        case LAYER_LIGHT_BLUE: return &builtin_fields[BUILTIN_LIGHT];
        case LAYER_WIND_X:
        case LAYER_WIND_Y:
        case LAYER_WIND_Z: return &builtin_fields[BUILTIN_WIND];
        case LAYER_TEMPERATURE: return &builtin_fields[BUILTIN_TEMPERATURE];
        case LAYER_USER_FIELD: return record_at(user_fields, layer->index);
        default: return &builtin_fields[BUILTIN_FLAVOR];
    }
}

// ---- Displacement -------------------------------------------------------------------------------

void midpoint_displace_field_2d(int32_t* grid, int width, int height, int32_t amplitude, int32_t maximum,
                                int32_t minimum) {
    // Fills in points that are still FIELD_UNSET and leaves the others alone, which is how callers
    // fix corners, edges or a centre beforehand. The four corners have to be set on entry.
    if (width < 2) return;
    Displacement d = first_level(amplitude, maximum, minimum);
    auto at = [&](int x, int y) -> int32_t& { return grid[x + y * width]; };
    // The spacing halves down to 1: a grid 65 wide goes through 32, 16, 8, 4, 2, 1. It comes from
    // the width alone, so the pattern suits grids whose height matches.
    for (int g = width / 2; g > 0; g /= 2) {
        // Points halfway along a row, between two points of the coarser spacing. In a 5 x 5 grid
        // with g = 2 these are (2, 0) and (2, 4).
        for (int y = 0; y < height; y += 2 * g)
            for (int x = g; x < width; x += 2 * g)
                if (at(x, y) == FIELD_UNSET) at(x, y) = midpoint(d, at(x - g, y), at(clamp_index(x + g, width), y));
        // The same along columns: (0, 2) and (4, 2) in that grid.
        for (int y = g; y < height; y += 2 * g)
            for (int x = 0; x < width; x += 2 * g)
                if (at(x, y) == FIELD_UNSET) at(x, y) = midpoint(d, at(x, y - g), at(x, clamp_index(y + g, height)));
        // Has to follow the two passes above, whose points it reads: (2, 2) takes (0, 2), (4, 2),
        // (2, 0) and (2, 4). With g = 1 the three passes then fill the rest of the 5 x 5 grid.
        for (int y = g; y < height; y += 2 * g)
            for (int x = g; x < width; x += 2 * g)
                if (at(x, y) == FIELD_UNSET)
                    at(x, y) = centre(d, at(x - g, y), at(clamp_index(x + g, width), y), at(x, y - g),
                                      at(x, clamp_index(y + g, height)));
        next_level(d);
    }
}

// Both ends must be set on entry. A row of 5 gets point 2 from points 0 and 4, then point 1 from 0
// and 2, and point 3 from 2 and 4.
void midpoint_displace_field_1d(int32_t* row, int length, int32_t amplitude, int32_t maximum, int32_t minimum) {
    if (length < 2) return;
    Displacement d = first_level(amplitude, maximum, minimum);
    for (int g = length / 2; g > 0; g /= 2) {
        for (int i = g; i < length; i += 2 * g)
            if (row[i] == FIELD_UNSET) row[i] = midpoint(d, row[i - g], row[clamp_index(i + g, length)]);
        next_level(d);
    }
}

// ---- World level --------------------------------------------------------------------------------

void generate_field_grid(std::vector<int32_t>& grid, const FieldDescriptor& descriptor, int32_t day, int32_t time,
                         int width, int height, int layer, int world_index, FIELD_GRID_KIND which) {
    if (width <= 0 || height <= 0) {
        grid.clear();
        return;
    }
    grid.assign(static_cast<size_t>(width) * height, FIELD_UNSET);
    const int32_t saved = random_state;
    // The same product as layer_seed, with the day and time taken from the arguments. The base
    // grid of layer 0 in world 0 gets 2 x 1 x field_seed.
    random_state = wrap_mul(wrap_mul(wrap_mul(world_index + 2, layer + 1), universe_state.field_seed),
                            clock_factor(which, day, time));
    // A negative variance would ask random_below for a huge range; it counts as none.
    const int32_t variance = descriptor.variances[0] > 0 ? descriptor.variances[0] : 0;
    // The order of this table decides which draw lands in which corner, so reordering it changes
    // the grids a seed gives.
    const int corners[4][2] = {{0, 0}, {0, height - 1}, {width - 1, 0}, {width - 1, height - 1}};
    // Average minus variance plus a draw from 0 to twice the variance: average 50 and variance 10
    // give 40 to 60. The range is computed unsigned so that doubling a large variance does not
    // overflow a signed int.
    for (const auto& c : corners)
        grid[static_cast<size_t>(c[0] + c[1] * width)] =
            wrap_add(wrap_add(descriptor.average, -variance), random_below(2u * static_cast<uint32_t>(variance) + 1u));
    // The variance can go in as it stands, since first_level turns values of 2 and less, negative
    // ones too, into amplitude 1.
    midpoint_displace_field_2d(grid.data(), width, height, descriptor.variances[0], descriptor.maximum,
                               descriptor.minimum);
    random_state = saved;
}

// Makes grids for each layer with a descriptor, whatever its resolution, because the region level
// takes its corners from them. grid.heights must be filled before the call for fields that follow
// altitude.
void generate_world_field_grids(WorldGrid& grid, int width, int height) {
    World* world = world_at(grid.world_index);
    if (!world) return;
    const size_t layers = world->field_layers.size();
    size_grid_lists(grid.field_grids, layers);
    for (size_t l = 0; l < layers; ++l) {
        const FieldDescriptor* field = field_descriptor_of_layer(*world, static_cast<int>(l));
        if (!field) continue;
        FIELD_GRID_KIND kinds[3];
        const int n = generated_kinds(*field, kinds);
        for (int k = 0; k < n; ++k)
            generate_field_grid(grid.field_grids[static_cast<size_t>(list_of_kind(kinds[k]))][l], *field,
                                universe_state.day_count, universe_state.time_of_day, width, height,
                                static_cast<int>(l), grid.world_index, kinds[k]);
        apply_dependences(grid.field_grids, l, *field, *world, FieldLevel::world, grid.heights, width, height, 0);
    }
}

// ---- Region and area levels ---------------------------------------------------------------------

void generate_region_field_grid(std::vector<int32_t>& grid, const std::vector<int32_t>& parent,
                                const FieldDescriptor& descriptor, int layer, int world_index, int region_info_index,
                                FIELD_GRID_KIND which, int width, int height) {
    const World* world = world_at(world_index);
    const RegionInfo* region = world ? record_at(world->region_infos, region_info_index) : nullptr;
    // A cleared grid reads as 0 through grid_point, so a missing record or parent needs no other
    // signal.
    if (!region || parent.empty() || layer < 0) {
        grid.clear();
        return;
    }
    const CellCorners corners = region_corners(world_grid_view(*world, parent), region->x, region->y);
    // The factor is the record's index, not its position, so the order of region_infos is part of
    // the seed. For a base grid, layer 0, world 0 and region record 3 give 1 x 2 x 5 = 10 times
    // field_seed.
    const int32_t interior = wrap_mul(layer_seed(static_cast<size_t>(layer), world_index, which), region_info_index + 2);
    displace_cell_grid(grid, width, height, corners, descriptor, descriptor.variances[1], region->x, region->y,
                       interior);
}

// Unlike the region version this one needs the active area, because corners on the region's border
// read the grids of neighbouring regions held there.
void generate_area_field_grid(ActiveArea& area, std::vector<int32_t>& grid, const std::vector<int32_t>& parent,
                              const FieldDescriptor& descriptor, int layer, int world_index, int region_info_index,
                              int area_info_index, FIELD_GRID_KIND which, int width, int height) {
    const World* world = world_at(world_index);
    const RegionInfo* region = world ? record_at(world->region_infos, region_info_index) : nullptr;
    const AreaInfo* info = region ? record_at(region->area_infos, area_info_index) : nullptr;
    if (!info || parent.empty() || layer < 0) {
        grid.clear();
        return;
    }
    const GridView own{&parent, CELL_GRID_SIZE, CELL_GRID_SIZE};
    const AreaParent lookup{&area, world, world_index, region, own, list_of_kind(which), layer};
    const CellCorners corners = area_corners(lookup, info->x, info->y);
    // Both indices go in, so areas with the same index in two regions get different factors:
    // region 3 and area 1 give 5 x 3 = 15, region 4 and area 1 give 6 x 3 = 18.
    const int32_t cell_factor = wrap_mul(region_info_index + 2, area_info_index + 2);
    const int32_t interior = wrap_mul(layer_seed(static_cast<size_t>(layer), world_index, which), cell_factor);
    displace_cell_grid(grid, width, height, corners, descriptor, descriptor.variances[2], info->gx, info->gy,
                       interior);
}

void generate_region_field_grids(RegionGrid& grid, const WorldGrid& world_grid, int width, int height) {
    World* world = world_at(grid.world_index);
    const RegionInfo* region = world ? record_at(world->region_infos, grid.region_info_index) : nullptr;
    if (!region) return;
    const size_t layers = world->field_layers.size();
    size_grid_lists(grid.field_grids, layers);
    for (size_t l = 0; l < layers; ++l) {
        const FieldDescriptor* field = field_descriptor_of_layer(*world, static_cast<int>(l));
        // A field of world resolution keeps empty slots at this level; local_flavour_values reads
        // it from the world grid instead.
        if (!field || field->resolution < FIELD_RESOLUTION_REGIONAL) continue;
        FIELD_GRID_KIND kinds[3];
        const int n = generated_kinds(*field, kinds);
        for (int k = 0; k < n; ++k) {
            const size_t list = static_cast<size_t>(list_of_kind(kinds[k]));
            const auto& parent_slots = world_grid.field_grids[list];
            // The parent may hold fewer layers than the world lists now; this layer's slot then
            // stays empty.
            if (l >= parent_slots.size()) continue;
            generate_region_field_grid(grid.field_grids[list][l], parent_slots[l], *field, static_cast<int>(l),
                                       grid.world_index, grid.region_info_index, kinds[k], width, height);
        }
        apply_dependences(grid.field_grids, l, *field, *world, FieldLevel::region, grid.heights, width, height,
                          region->y);
    }
}

// Runs after region_grid has its fields. Neighbouring region grids that are to shape the border
// areas must also be held by the area at that point.
void generate_area_field_grids(ActiveArea& area, AreaGrid& grid, const RegionGrid& region_grid, int width, int height) {
    World* world = world_at(grid.world_index);
    const RegionInfo* region = world ? record_at(world->region_infos, grid.region_info_index) : nullptr;
    const AreaInfo* info = region ? record_at(region->area_infos, grid.area_info_index) : nullptr;
    if (!info) return;
    const size_t layers = world->field_layers.size();
    size_grid_lists(grid.field_grids, layers);
    for (size_t l = 0; l < layers; ++l) {
        const FieldDescriptor* field = field_descriptor_of_layer(*world, static_cast<int>(l));
        // Area and local resolutions pass. A coarser field gets neither generated nor dependence
        // grids here, so sample_layers reads it as 0.
        if (!field || field->resolution < FIELD_RESOLUTION_AREA) continue;
        FIELD_GRID_KIND kinds[3];
        const int n = generated_kinds(*field, kinds);
        for (int k = 0; k < n; ++k) {
            const size_t list = static_cast<size_t>(list_of_kind(kinds[k]));
            const auto& parent_slots = region_grid.field_grids[list];
            if (l >= parent_slots.size()) continue;
            generate_area_field_grid(area, grid.field_grids[list][l], parent_slots[l], *field, static_cast<int>(l),
                                     grid.world_index, grid.region_info_index, grid.area_info_index, kinds[k], width,
                                     height);
        }
        apply_dependences(grid.field_grids, l, *field, *world, FieldLevel::area, grid.heights, width, height, info->gy);
    }
}

// ---- Reading ----------------------------------------------------------------------------------

int32_t sample_field_value(const FieldDescriptor& descriptor, int32_t base, int32_t time_a, int32_t, int32_t dependency,
                           int32_t) {
    // A field that varies with time gives its first time grid plus the dependence value: 40 and 15
    // give 55. A steady field gives its base value with no dependence added. The two unnamed
    // arguments take no part.
    if (descriptor.flags & FIELD_VARIES_WITH_TIME) return wrap_add(time_a, dependency);
    return base;
}

namespace {

// The area grid that `area` holds for the place and the place's index in it; null when the
// place reads nothing.
const AreaGrid* sampled_grid(ActiveArea& area, const FieldSamplePlace& place, const World*& world, size_t& index) {
    world = world_at(place.world_index);
    if (!world || place.local_x < 0 || place.local_y < 0) return nullptr;
    const int32_t across = world->locals_per_area.x;
    // An x past the width would land on the next row, so it is refused here. A y past the last row
    // passes, but its index lies beyond the grid and grid_point returns 0.
    if (place.local_x >= across) return nullptr;
    // The place names its cells by cell index while grids are found by record index; the key that
    // matches the place carries both.
    for (const auto& key : area.area_keys) {
        if (!key || key->world_index != place.world_index || key->region_cell_index != place.region_cell_index ||
            key->area_cell_index != place.area_cell_index)
            continue;
        const AreaGrid* grid = find_area_grid(area, key->world_index, key->region_info_index, key->area_info_index);
        if (!grid) return nullptr;
        // With 32 local cells across, place (5, 2) gives 5 + 2 x 32 = 69.
        index = static_cast<size_t>(place.local_x) + static_cast<size_t>(place.local_y) * static_cast<size_t>(across);
        return grid;
    }
    return nullptr;
}

// Writes the value of every layer that `matches` accepts to out[slot], in list order.
template <class Matches>
bool sample_layers(ActiveArea& area, const FieldSamplePlace& place, Matches matches, int32_t* out) {
    // False means no grid could be read and out is untouched, so callers preset out. True does not
    // promise that a layer matched.
    const World* world = nullptr;
    size_t index = 0;
    const AreaGrid* grid = sampled_grid(area, place, world, index);
    if (!grid) return false;
    for (size_t l = 0; l < world->field_layers.size(); ++l) {
        const FieldLayer* layer = world->field_layers[l].get();
        // Callers that read one value leave slot at 0; the others set it to a place inside their
        // out array. If two layers gave the same slot, the later one would win.
        int slot = 0;
        if (!layer || !matches(*layer, slot)) continue;
        const FieldDescriptor* field = field_descriptor_of_layer(*world, static_cast<int>(l));
        if (!field) continue;
        const FieldGridLists& g = grid->field_grids;
        out[slot] = sample_field_value(
            *field, grid_point(g, FIELD_GRID_BASE, l, index), grid_point(g, FIELD_GRID_TIME_A, l, index),
            grid_point(g, FIELD_GRID_TIME_B, l, index), grid_point(g, FIELD_GRID_DEPENDENCY, l, index),
            grid_point(g, FIELD_GRID_DEPENDENCY_TIME, l, index));
    }
    return true;
}

}  // namespace

// When nothing can be read, out keeps what the caller put there, so it has to be initialised
// before the call.
void sample_light_at(ActiveArea& area, const FieldSamplePlace& place, int32_t out[3]) {
    sample_layers(
        area, place,
        [](const FieldLayer& layer, int& slot) {
            // No lower test follows, so LAYER_LIGHT_RED must stay the lowest op; an op below it
            // would be accepted with a negative slot.
            slot = layer.op - LAYER_LIGHT_RED;
            return layer.op <= LAYER_LIGHT_BLUE;
        },
        out);
}

void sample_wind_at(ActiveArea& area, const FieldSamplePlace& place, int32_t out[3]) {
    sample_layers(
        area, place,
        [](const FieldLayer& layer, int& slot) {
            // Relies on the three wind ops being consecutive, in x, y, z order, to give slots 0 to
            // 2. For other ops the slot may be out of range, but it is not used once the test
            // fails.
            slot = layer.op - LAYER_WIND_X;
            return layer.op >= LAYER_WIND_X && layer.op <= LAYER_WIND_Z;
        },
        out);
}

// Returns 0 both when nothing can be read and when the value is 0; the two cannot be told apart.
int32_t sample_temperature_at(ActiveArea& area, const FieldSamplePlace& place) {
    int32_t value = 0;
    sample_layers(
        area, place, [](const FieldLayer& layer, int&) { return layer.op == LAYER_TEMPERATURE; }, &value);
    return value;
}

// user_field is the index in user_fields that build_field_layers stored in the layer. An index
// without a layer gives 0.
int32_t sample_user_field_at(ActiveArea& area, const FieldSamplePlace& place, int32_t user_field) {
    int32_t value = 0;
    sample_layers(
        area, place,
        [user_field](const FieldLayer& layer, int&) {
            return layer.op == LAYER_USER_FIELD && layer.index == user_field;
        },
        &value);
    return value;
}

// Each grid pointer may be null; fields that would read from it then add nothing. Just the base
// grids supply field values, so the result does not follow the clock.
void local_flavour_values(const World& world, const WorldGrid* world_grid, const RegionGrid* region_grid,
                          const AreaGrid* area_grid, const LocalCellPlace& place, int32_t out[FLAVOR_COUNT]) {
    // The point each resolution reads; -1 where the place lies outside that level's grid.
    auto point = [](int32_t x, int32_t y, int32_t across) -> int64_t {
        // A y past the last row is let through, since its index falls beyond the grid and reads as
        // 0.
        if (x < 0 || y < 0 || across <= 0 || x >= across) return -1;
        return static_cast<int64_t>(x) + static_cast<int64_t>(y) * across;
    };
    // The row strides must match the grids' widths, so the world level uses the same side rule as
    // world_grid_view.
    const int64_t world_point = point(place.region_x, place.region_y, world_grid_side(world.regions.x));
    const int64_t region_point = point(place.area_x, place.area_y, world.areas_per_region.x);
    const int64_t area_point = point(place.local_x, place.local_y, world.locals_per_area.x);
    for (int c = 0; c < FLAVOR_COUNT; ++c) {
        int64_t sum = 0;
        for (size_t l = 0; l < world.field_layers.size(); ++l) {
            const FieldLayer* layer = world.field_layers[l].get();
            const FieldDescriptor* field = field_descriptor_of_layer(world, static_cast<int>(l));
            // The flag is required of flavour layers too: without it in the flavour descriptor,
            // those layers add nothing.
            if (!layer || !field || !(field->flags & FIELD_MODIFIES_FLAVORS)) continue;
            // A flavour layer feeds its own channel with weight 1 and the others with 0. Any other
            // field feeds all six through its modifiers, unscaled: modifier 3 and value 500 add
            // 1500.
            const int64_t weight = layer->op == LAYER_FLAVOR ? (layer->index == c ? 1 : 0) : field->flavor_modifiers[c];
            if (weight == 0) continue;
            const FieldGridLists* lists = nullptr;
            int64_t at = -1;
            if (field->resolution == FIELD_RESOLUTION_WORLD) {
                lists = world_grid ? &world_grid->field_grids : nullptr;
                at = world_point;
            } else if (field->resolution == FIELD_RESOLUTION_REGIONAL) {
                lists = region_grid ? &region_grid->field_grids : nullptr;
                at = region_point;
            } else {
                // Local resolution comes here as well, as the area grid is the finest one passed
                // in.
                lists = area_grid ? &area_grid->field_grids : nullptr;
                at = area_point;
            }
            if (!lists || at < 0) continue;
            // Summed in 64 bits: a modifier of 100000 times a large int32 value is far beyond 32
            // bits.
            sum += weight * grid_point(*lists, FIELD_GRID_BASE, l, static_cast<size_t>(at));
            // Altitude and latitude sums go to FIELD_GRID_DEPENDENCY, which is not read here;
            // apply_dependences leaves this extra grid at 0.
            if (field->flags & FIELD_DEPENDS_ON_SOMETHING)
                sum += weight * grid_point(*lists, FIELD_GRID_EXTRA_DEPENDENCY, l, static_cast<size_t>(at));
        }
        // Sums below 0 become 0 and sums above 10000 become 10000, so -40 gives 0 and 12500 gives
        // 10000.
        out[c] = sum < 0 ? 0 : (sum > 10000 ? 10000 : static_cast<int32_t>(sum));
    }
}

// ---- Reading at a loaded block ------------------------------------------------------------------

namespace {

// Where the block's loaded chunk reads its fields; false when no chunk of active_area is the
// block's, or that chunk reads nothing.
bool block_sample_place(const MapBlock& block, FieldSamplePlace& place) {
    // All four indices must match, since a local cell index repeats from one area to the next. The
    // first matching chunk decides.
    for (const MapChunk* chunk : active_area.chunks) {
        if (!chunk || chunk->local_cell_index != block.local_cell_index ||
            chunk->area_cell_index != block.area_cell_index || chunk->region_cell_index != block.region_cell_index ||
            chunk->world_index != block.world_index)
            continue;
        // A local_x of -1 marks a chunk that reads no fields; the search ends there instead of
        // trying further chunks.
        if (chunk->local_x == -1) return false;
        place.world_index = chunk->world_index;
        place.region_cell_index = chunk->region_cell_index;
        place.area_cell_index = chunk->area_cell_index;
        place.local_x = chunk->local_x;
        place.local_y = chunk->local_y;
        return true;
    }
    return false;
}

// Returns null for an index outside loaded_blocks, and otherwise whatever the slot holds, so the
// callers' null test covers both.
const MapBlock* loaded_block_at(int32_t block) {
    if (block < 0 || static_cast<size_t>(block) >= loaded_blocks.size()) return nullptr;
    return loaded_blocks[static_cast<size_t>(block)];
}

}  // namespace

// The place comes from the block's chunk, so blocks of one chunk share the same light. out is left
// as it was when there is no such place.
void sample_light_in_block(const MapBlock& block, int32_t out[3]) {
    FieldSamplePlace place;
    if (block_sample_place(block, place)) sample_light_at(active_area, place, out);
}

// As with light, out must be preset, because a block without a readable chunk leaves it unchanged.
void sample_wind_in_block(const MapBlock& block, int32_t out[3]) {
    FieldSamplePlace place;
    if (block_sample_place(block, place)) sample_wind_at(active_area, place, out);
}

// 0 stands for a block without a readable chunk as well as for a true 0.
int32_t sample_temperature_in_block(const MapBlock& block) {
    FieldSamplePlace place;
    return block_sample_place(block, place) ? sample_temperature_at(active_area, place) : 0;
}

int32_t sample_user_field_in_block(const MapBlock& block, int32_t user_field) {
    FieldSamplePlace place;
    return block_sample_place(block, place) ? sample_user_field_at(active_area, place, user_field) : 0;
}

// The three tile coordinates are ignored: the value is that of the block's whole local cell. A bad
// block index leaves out untouched.
void sample_light(int32_t, int32_t, int32_t, int32_t block, int32_t out[3]) {
    if (const MapBlock* b = loaded_block_at(block)) sample_light_in_block(*b, out);
}

void sample_wind(int32_t, int32_t, int32_t, int32_t block, int32_t out[3]) {
    if (const MapBlock* b = loaded_block_at(block)) sample_wind_in_block(*b, out);
}

// An index that names no loaded block gives 0, like a block that reads nothing.
int32_t sample_temperature(int32_t, int32_t, int32_t, int32_t block) {
    const MapBlock* b = loaded_block_at(block);
    return b ? sample_temperature_in_block(*b) : 0;
}

// The tile coordinates play no part here either; block picks the place and user_field the layer.
int32_t sample_user_field(int32_t, int32_t, int32_t, int32_t block, int32_t user_field) {
    const MapBlock* b = loaded_block_at(block);
    return b ? sample_user_field_in_block(*b, user_field) : 0;
}
