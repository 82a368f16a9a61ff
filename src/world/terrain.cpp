/*
 * Builds heights level by level, from a world grid down through region, area and local cells, by
 * seeded midpoint displacement. Below the world, a cell's corners are averaged from its parent
 * level, frame_cell draws the edges and sets the centre, and displace_points fills the points that
 * are still zero. All draws go through the shared random_state, which is reseeded for each edge
 * and each interior, so they do not depend on what was generated earlier. The generate_ and make_
 * functions therefore hold a RandomStateGuard. A parent grid has to be filled before its children
 * are built from it.
 */
#include "world/terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/random.h"
#include "world/terrain_links.h"
#include "world/stream_phases.h"
#include "world/universe_state.h"

namespace {

// 65 is 2^6 + 1, so the displacement step halves evenly through 32, 16, 8, 4, 2 and 1, and each
// midpoint has both its neighbours inside the grid.
constexpr int POINTS = DISPLACE_GRID_SIZE;  // 65 points across a cell being displaced
constexpr int CELLS = CELL_GRID_SIZE;       // 64 of them are the cell's own
constexpr int LAST = POINTS - 1;

// Saves random_state and puts it back when the generator returns.
struct RandomStateGuard {
    // The state is read when the guard is made, so a guard has to be declared before the first
    // line that reseeds random_state. The build_ helpers below hold none and leave random_state
    // changed; their callers hold it for them.
    int32_t saved = random_state;
    ~RandomStateGuard() { random_state = saved; }
};

// Takes 64 bits so that sums of heights and offsets can be limited before they are narrowed. The
// maximum comes first in the arguments and is applied last, so it wins if the two limits cross.
int32_t clamp_to(int64_t value, int32_t maximum, int32_t minimum) {
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    return static_cast<int32_t>(value);
}

// Gives 0 to amplitude - 1. The amplitude has to be positive, since a negative one would turn into
// a huge unsigned span; both displacement functions ensure this by raising anything up to 2 to
// exactly 1.
int32_t draw_amplitude(int32_t amplitude) { return random_below(static_cast<uint32_t>(amplitude)); }

// mid(p, q) of the first two passes; the first-named neighbour wins a coin flip.
int64_t displaced_midpoint(int32_t p, int32_t q, int32_t amplitude, int32_t base) {
    // At amplitude 1 the surface stops being roughened: equal neighbours are copied, and
    // neighbours one apart, such as 10 and 11, give one of the two. Wider gaps fall through to the
    // plain mean, because base and the draw are then both 0, so 10 and 13 give 11.
    if (amplitude == 1) {
        if (p == q) return p;
        if (static_cast<int64_t>(p) - q == 1 || static_cast<int64_t>(q) - p == 1)
            return random_below(2) != 0 ? p : q;
    }
    // The base is minus half the amplitude, which centres the offset: amplitude 100 gives base -50
    // and a draw of 0 to 99, so the mean moves by -50 to 49. The shift rounds the mean down, also
    // for negative heights.
    return ((static_cast<int64_t>(p) + q) >> 1) + base + draw_amplitude(amplitude);
}

// The difference is taken in 64 bits because two extreme 32-bit heights could overflow it.
bool within_one(int32_t a, int32_t b) {
    const int64_t d = static_cast<int64_t>(a) - b;
    return d >= -1 && d <= 1;
}

// Roughness about halves with each finer step: 100 goes to 51, 26, 14, 8, 5, 3 and then 1, where
// it stays. The value 2 is skipped, so amplitude 1 is the single end state the midpoint rules test
// for.
int32_t next_amplitude(int32_t amplitude) {
    amplitude = amplitude / 2 + 1;
    return amplitude <= 2 ? 1 : amplitude;
}

// A span for random_below that a file's extents could make zero or negative.
uint32_t span_at_least_one(int64_t span) { return span < 1 ? 1u : static_cast<uint32_t>(std::min<int64_t>(span, INT32_MAX)); }

World* world_at(int index) {
    if (index < 0 || static_cast<size_t>(index) >= universe_state.world_list.size()) return nullptr;
    return universe_state.world_list[static_cast<size_t>(index)].get();
}

// An index outside the list gives null, so callers chain these lookups from world to region to
// area to local and test only the last pointer. The list keeps ownership of the record.
template <class T>
T* record_at(RecordList<T>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}


// A point of a 64 x 64 grid of heights, or false outside it or when the grid is missing.
bool read_cell_height(const std::vector<int32_t>& heights, int32_t x, int32_t y, int32_t& out) {
    // On failure `out` is left as it was. Callers rely on this by presetting it to SEA_LEVEL or to
    // the cell's own height as the fallback.
    if (x < 0 || y < 0 || x >= CELLS || y >= CELLS) return false;
    const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * CELLS;
    if (i >= heights.size()) return false;
    out = heights[i];
    return true;
}

// What frames one cell before its interior is displaced: corner values, centre, the edge seeds
// and the interior seed.
struct CellFrame {
    int32_t top_left = 0, top_right = 0, bottom_left = 0, bottom_right = 0;
    int32_t centre = 0;
    int32_t top_seed = 0, bottom_seed = 0, left_seed = 0, right_seed = 0;
    // Used once the edges are drawn, so the interior has its own sequence, unlike the edges, whose
    // seeds are shared with neighbours.
    int32_t interior_seed = 0;
    int32_t amplitude = 1;
    // Inclusive limits for the points that displacement draws. The corner and centre values given
    // in the frame are written without being limited.
    int32_t maximum = 0, minimum = 0;
};

void displace_edge(std::vector<int32_t>& work, int32_t seed, int32_t first, int32_t last, const CellFrame& f,
                   bool vertical, int fixed) {
    // The inner points start at zero, which the displacement reads as not yet set; only the two
    // ends are given.
    int32_t row[POINTS] = {};
    row[0] = first;
    row[LAST] = last;
    // Reseeding here makes the edge depend on its seed, its ends, the amplitude and the limits
    // alone. Two cells get the same shared edge only when all of these match, and edges may be
    // drawn in any order or singly.
    random_state = seed;
    midpoint_displace_1d(row, POINTS, f.amplitude, f.maximum, f.minimum);
    for (int i = 0; i < POINTS; ++i) {
        const int x = vertical ? fixed : i;
        const int y = vertical ? i : fixed;
        work[static_cast<size_t>(x + y * POINTS)] = row[i];
    }
}

// The border edges and the centre of a cleared 65 x 65 grid; neighbouring cells draw the same
// edges from the same seeds and ends, so their borders agree.
void frame_cell(std::vector<int32_t>& work, const CellFrame& f) {
    work.assign(static_cast<size_t>(POINTS * POINTS), 0);
    displace_edge(work, f.top_seed, f.top_left, f.top_right, f, false, 0);
    displace_edge(work, f.bottom_seed, f.bottom_left, f.bottom_right, f, false, LAST);
    displace_edge(work, f.left_seed, f.top_left, f.bottom_left, f, true, 0);
    displace_edge(work, f.right_seed, f.top_right, f.bottom_right, f, true, LAST);
    // This is the point (32, 32). Along with the corners and edges it fills the places of the
    // coarsest step, so wherever those values are not zero, the interior's first new draws come at
    // step 16 with the amplitude already halved once.
    work[static_cast<size_t>(POINTS / 2 + (POINTS / 2) * POINTS)] = f.centre;
}

void displace_points(std::vector<int32_t>& work, const CellFrame& f) {
    // The interior starts from its own seed and not from wherever the last edge left the sequence.
    // Points that already hold a non-zero height are kept, so the frame and any flattened squares
    // have to be in place before this call.
    random_state = f.interior_seed;
    midpoint_displace_2d(work.data(), POINTS, POINTS, f.amplitude, f.maximum, f.minimum);
}

// The cell's own heights: the first 64 rows and columns (the last belong to the neighbours).
void keep_cell_heights(const std::vector<int32_t>& work, std::vector<int32_t>& heights) {
    // The two grids have different row lengths, 64 here and 65 in `work`, so the rows cannot be
    // copied as one block.
    heights.assign(static_cast<size_t>(CELLS * CELLS), 0);
    for (int y = 0; y < CELLS; ++y)
        for (int x = 0; x < CELLS; ++x)
            heights[static_cast<size_t>(x + y * CELLS)] = work[static_cast<size_t>(x + y * POINTS)];
}

// Edge seeds of a cell at global position (gx, gy) among its level: top and left share one.
void set_edge_seeds(CellFrame& f, int32_t gx, int32_t gy, int32_t world_seed) {
    // A cell's bottom edge has the seed of the top edge of the cell below, and its right edge that
    // of the left edge of the cell to the right. The cell at (3, 7) seeds its bottom from (3, 8)
    // and its right from (4, 7), which are the positions those neighbours use for themselves.
    f.top_seed = wrap_mul(position_seed(gx, gy), world_seed);
    f.left_seed = f.top_seed;
    f.bottom_seed = wrap_mul(position_seed(gx, wrap_add(gy, 1)), world_seed);
    f.right_seed = wrap_mul(position_seed(wrap_add(gx, 1), gy), world_seed);
}

// Reads the neighbours of a cell around its corners, with the fallbacks for neighbours whose
// parent grid is not loaded: an edge neighbour becomes the cell's own value, a diagonal one
// the horizontal neighbour of its corner, or the vertical one when that equals the cell's own.
template <class Lookup>
void set_corners(CellFrame& f, int32_t own, Lookup lookup) {
    auto value = [&](int dx, int dy, bool& found) {
        int32_t v = own;
        found = lookup(dx, dy, v);
        return found ? v : own;
    };
    // When all the heights are found, the four cells that meet at a corner average the same four
    // values and so agree on it. As a fallback example, own 10, horizontal 14, vertical 12 and no
    // diagonal give (14 + 14 + 10 + 12) >> 2 = 12.
    auto corner = [&](int dx, int dy) {
        bool found = false;
        const int32_t horizontal = value(dx, 0, found);
        const int32_t vertical = value(0, dy, found);
        // The diagonal has to be looked up last, because `found` is shared by the three lookups
        // and the next line tests it for the diagonal.
        int32_t diagonal = value(dx, dy, found);
        if (!found) diagonal = horizontal != own ? horizontal : vertical;
        return static_cast<int32_t>((static_cast<int64_t>(diagonal) + horizontal + own + vertical) >> 2);
    };
    f.top_left = corner(-1, -1);
    f.top_right = corner(1, -1);
    f.bottom_left = corner(-1, 1);
    f.bottom_right = corner(1, 1);
}

// Gives the first record at the position, or -1 when there is none; positions in the list need no
// order.
int find_region_info_index(const World& world, int32_t x, int32_t y) {
    for (size_t i = 0; i < world.region_infos.size(); ++i)
        if (world.region_infos[i]->x == x && world.region_infos[i]->y == y) return static_cast<int>(i);
    return -1;
}

int find_area_info_index(const RegionInfo& region, int32_t x, int32_t y) {
    for (size_t i = 0; i < region.area_infos.size(); ++i)
        if (region.area_infos[i]->x == x && region.area_infos[i]->y == y) return static_cast<int>(i);
    return -1;
}

// The area height grid loaded for the area at global area position (gx, gy), or null.
const AreaGrid* loaded_area_grid_at(ActiveArea& area, const World& world, int world_index, int32_t gx, int32_t gy) {
    // Splits the global position into a region and a place within it. With 64 areas per region,
    // 130 is area 2 of region 2, and -1 is area 63 of region -1; rounding towards zero would put
    // -1 in region 0.
    const int32_t rx = floor_div(gx, world.areas_per_region.x), ry = floor_div(gy, world.areas_per_region.y);
    const int region_index = find_region_info_index(world, rx, ry);
    if (region_index < 0) return nullptr;
    const int area_index = find_area_info_index(*world.region_infos[static_cast<size_t>(region_index)],
                                                floor_mod(gx, world.areas_per_region.x),
                                                floor_mod(gy, world.areas_per_region.y));
    if (area_index < 0) return nullptr;
    return find_area_grid(area, world_index, region_index, area_index);
}

// Step 4 of the local heights: each present site reference flattens the square around its
// structure to the cell's own value. Squares are clipped to the grid; references to entries
// that are not structures, and structure kinds without a size, are skipped.
void flatten_sites(std::vector<int32_t>& work, const LocalInfo& local, int32_t own) {
    for (const auto& ref : local.sites) {
        if (!ref || ref->present != 1) continue;
        if (ref->site_index < 0 || static_cast<size_t>(ref->site_index) >= universe_state.site_list.size()) continue;
        const SiteEntry& entry = universe_state.site_list[static_cast<size_t>(ref->site_index)];
        if (entry.kind != SITE_STRUCTURE || !entry.structure) continue;
        const SiteStructure& s = *entry.structure;
        // The square reaches `half` tiles to each side of the structure's tile, so the sides are
        // 7, 11 and 43 points.
        int half = 0;
        if (s.kind == STRUCTURE_SMALL) half = 3;
        else if (s.kind == STRUCTURE_LARGE) half = 5;
        else if (s.kind == STRUCTURE_HUGE) half = 21;
        else continue;
        // A structure at tile 2 with half 3 covers points 0 to 5. Clipping goes up to point 64, so
        // a square near the border also replaces edge heights that frame_cell has written. A
        // square wholly outside gives an empty range and changes nothing.
        const int x0 = std::max(0, s.tile_x - half), x1 = std::min(LAST, s.tile_x + half);
        const int y0 = std::max(0, s.tile_y - half), y1 = std::min(LAST, s.tile_y + half);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) work[static_cast<size_t>(x + y * POINTS)] = own;
    }
}

void draw_terrain_features(LocalGrid& grid, int32_t smoothness) {
    // The lower the smoothness, the more features: 3000 gives 20, and 4901 to 4999 still give
    // none. From 5000 to 7499 the two chances together give 1 to 3 features in 55% of cases, and
    // from 7500 on in 10%.
    int count = 0;
    if (smoothness < 5000) {
        count = (5000 - smoothness) / 100;
    } else if (smoothness < 7500) {
        if (random_below(2) == 0) count = random_below(3) + 1;
        else if (random_below(10) == 0) count = random_below(3) + 1;
    } else if (random_below(10) == 0) {
        count = random_below(3) + 1;
    }
    for (int i = 0; i < count; ++i) {
        // Features are appended, so any already in the grid stay. The order of these draws decides
        // the result for a given seed, and the size is drawn a second time only in the one case in
        // ten that makes a large feature of 15 to 24.
        auto feature = std::make_unique<TerrainFeature>();
        feature->kind = static_cast<int16_t>(random_below(2));
        feature->size = static_cast<int16_t>(random_below(10) + 5);
        if (random_below(10) == 0) feature->size = static_cast<int16_t>(random_below(10) + 15);
        // Positions run from 1 to 62, which keeps a feature's own point off the outermost row and
        // column of the 64 x 64 grid.
        feature->x = static_cast<int16_t>(random_below(62) + 1);
        feature->y = static_cast<int16_t>(random_below(62) + 1);
        grid.features.push_back(std::move(feature));
    }
}

// The weight of a ground-cover candidate: every entry of the local cell itself weighs 10000.
int32_t ground_cover_weight(const PopulationParams& entry, bool of_local_cell) {
    if (of_local_cell) return 10000;
    if (entry.kind == POPULATION_GROUPING) {
        // The first slot with a positive count decides, and the later ones are not looked at:
        // counts of 0, 3 and 8 in the first three slots weigh 50.
        const auto& c = entry.group_counts;
        if (c[0] >= 1) return 100;
        if (c[1] >= 1) return 50;
        if (c[2] >= 1) return 10;
        if (c[3] > 0) return 5;
        if (c[4] > 0) return 1;
        return -1;  // no positive count: not a candidate
    }
    // Sites are weighed by the first threshold their member count exceeds, so 7000 members weigh
    // 10. An empty site gets 0, which keeps it in the candidate list but gives it no share of the
    // draw.
    if (entry.flags & POPULATION_SITE) {
        if (entry.member_count > 100000) return 100;
        if (entry.member_count > 10000) return 50;
        if (entry.member_count > 5000) return 10;
        if (entry.member_count > 2000) return 5;
        if (entry.member_count > 0) return 1;
        return 0;
    }
    static constexpr int32_t BY_SIZE_CLASS[GROUP_SIZE_CLASS_COUNT] = {100, 50, 10, 5, 1};
    if (entry.kind == POPULATION_SPECIES && entry.size_class >= 0 && entry.size_class < GROUP_SIZE_CLASS_COUNT)
        return BY_SIZE_CLASS[entry.size_class];
    return 0;
}

void pick_ground_cover_population(LocalGrid& grid, LocalInfo& local, AreaInfo& area_info, RegionInfo& region,
                                  World& world) {
    struct Candidate {
        PopulationList* list;
        PopulationParams* entry;
        int32_t weight;
    };
    // The candidates hold plain pointers into the five lists, so the lists must not be changed
    // between this collection and the pick.
    std::vector<Candidate> candidates;
    int64_t total = 0;
    // The local list has to stay recognisable by its address, as the comparison below uses it to
    // give the local cell's entries their weight of 10000. Entries from wider levels weigh at most
    // 100 each, so they rarely win against a local one.
    PopulationList* lists[] = {&local.population, &area_info.population, &region.population, &world.population,
                               &universe_state.population_list};
    for (PopulationList* list : lists) {
        for (auto& entry : *list) {
            if (!entry || !is_ground_cover_population(*entry)) continue;
            const int32_t weight = ground_cover_weight(*entry, list == &local.population);
            if (weight < 0) continue;
            candidates.push_back({list, entry.get(), weight});
            total += weight;
        }
    }
    if (candidates.empty()) return;
    const int64_t d = random_below(static_cast<uint32_t>(std::min<int64_t>(total, INT32_MAX)));
    // Walks down from the total, so each candidate owns a slice as wide as its weight. With
    // weights 10000, 50 and 10 the total is 10060: the first wins for draws of 60 and up, the
    // second for 10 to 59 and the third for 0 to 9.
    for (const Candidate& c : candidates) {
        total -= c.weight;
        if (d >= total) {
            create_ground_pattern(*c.list, *c.entry, grid, CELLS, CELLS);
            return;
        }
    }
}

}  // namespace

// This width is also the row length of the stored grid. The code that fills the grid and the code
// that reads it both have to use this function, or a region count outside 2 to 1025 would make
// them index different points.
int world_grid_width(const World& world) {
    return world.regions.x >= 2 && world.regions.x <= 1025 ? world.regions.x : WORLD_GRID_SIZE;
}
int world_grid_height(const World& world) {
    return world.regions.y >= 2 && world.regions.y <= 1025 ? world.regions.y : WORLD_GRID_SIZE;
}

// ---- Midpoint displacement ------------------------------------------------------------------

void midpoint_displace_2d(int32_t* grid, int width, int height, int32_t amplitude, int32_t maximum,
                          int32_t minimum) {
    if (amplitude <= 2) amplitude = 1;
    if (!grid || width < 2 || height < 1) return;
    // The step is taken from the width alone and used for both axes, so a grid that is not square
    // is still walked in square steps.
    int g = width / 2;
    int32_t base = -(amplitude / 2);
    // Neighbours beyond the grid (only for sizes other than 2^n + 1) read its last row or column.
    auto at = [&](int x, int y) -> int32_t {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return grid[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)];
    };
    auto set = [&](int x, int y, int64_t value) {
        grid[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)] =
            clamp_to(value, maximum, minimum);
    };
    while (g > 0) {
        // Each step has three passes, and the third needs the first two. On a 65 x 65 grid at step
        // 32 the first sets (32, 0) and (32, 64), the second (0, 32) and (64, 32), and the third
        // (32, 32) from those four. Zero marks an unset point, and any other value is kept.
        for (int y = 0; y < height; y += 2 * g)
            for (int x = g; x < width; x += 2 * g)
                if (at(x, y) == 0) set(x, y, displaced_midpoint(at(x - g, y), at(x + g, y), amplitude, base));
        for (int y = g; y < height; y += 2 * g)
            for (int x = 0; x < width; x += 2 * g)
                if (at(x, y) == 0) set(x, y, displaced_midpoint(at(x, y - g), at(x, y + g), amplitude, base));
        for (int y = g; y < height; y += 2 * g) {
            for (int x = g; x < width; x += 2 * g) {
                if (at(x, y) != 0) continue;
                const int32_t left = at(x - g, y), right = at(x + g, y), above = at(x, y - g), below = at(x, y + g);
                int64_t value;
                if (amplitude == 1 && within_one(left, right) && within_one(left, above) && within_one(left, below)) {
                    // The falling odds give each neighbour an equal quarter: right gets 3/4 x 1/3,
                    // and above and below share the remaining half equally. Copying a neighbour
                    // keeps nearly level ground from drifting.
                    if (random_below(4) == 0) value = left;
                    else if (random_below(3) == 0) value = right;
                    else if (random_below(2) == 0) value = above;
                    else value = below;
                } else {
                    value = ((static_cast<int64_t>(above) + left + below + right) >> 2) + base + draw_amplitude(amplitude);
                }
                set(x, y, value);
            }
        }
        amplitude = next_amplitude(amplitude);
        base = -(amplitude / 2);
        g /= 2;
    }
}

void midpoint_displace_1d(int32_t* row, int length, int32_t amplitude, int32_t maximum, int32_t minimum) {
    if (amplitude <= 2) amplitude = 1;
    if (!row || length < 2) return;
    // The ends of the row are never written, since the first index is g and they are only read as
    // neighbours.
    int g = length / 2;
    int32_t base = -(amplitude / 2);
    while (g >= 1) {
        for (int i = g; i < length; i += 2 * g)
            if (row[i] == 0)
                row[i] = clamp_to(displaced_midpoint(row[i - g], row[std::min(i + g, length - 1)], amplitude, base),
                                  maximum, minimum);
        amplitude = next_amplitude(amplitude);
        base = -(amplitude / 2);
        g /= 2;
    }
}

int32_t reshape_land_height(int32_t height) {
    // Heights up to one above sea level are left alone, so the squared curve below shapes land
    // only.
    if (height <= SEA_LEVEL + 1) return height;
    const int64_t d = static_cast<int64_t>(height) - SEA_LEVEL;
    // The height above sea level becomes its square times 0.0005: 100 becomes about 5, 1000 about
    // 500, 2000 stays about the same and 4000 becomes about 8000. Low land is flattened and high
    // land raised. The bound of -4.0e9 keeps the later conversion to an integer in range.
    const double lowered = std::trunc(static_cast<double>(d * d) * 2.5e-7 * -2000.0);
    return clamp_to(SEA_LEVEL - static_cast<int64_t>(std::max(lowered, -4.0e9)), INT32_MAX, INT32_MIN);
}

// ---- World grid -----------------------------------------------------------------------------

namespace {

void draw_world_grid_attempt(std::vector<int32_t>& heights, const World& world, int width, int height) {
    std::fill(heights.begin(), heights.end(), 0);
    // The extra 1 makes both corner limits reachable: 100 to 300 gives a span of 201.
    const uint32_t span = span_at_least_one(static_cast<int64_t>(world.corner_high) - world.corner_low + 1);
    const size_t last_row = static_cast<size_t>(height - 1) * static_cast<size_t>(width);
    const size_t last_column = static_cast<size_t>(width - 1);
    // The four corners are the only points given to the displacement; all others are still zero
    // and are drawn from them. They are limited to the 32-bit range here, not to the world's own
    // height limits.
    for (size_t i : {size_t{0}, last_row, last_column, last_row + last_column})
        heights[i] = clamp_to(static_cast<int64_t>(world.corner_low) + random_below(span), INT32_MAX, INT32_MIN);
    midpoint_displace_2d(heights.data(), width, height, world.world_amplitude, world.height_maximum,
                         world.height_minimum);
}

bool has_land_to_reshape(const std::vector<int32_t>& heights) {
    return std::any_of(heights.begin(), heights.end(), [](int32_t h) { return h > SEA_LEVEL + 1; });
}

}  // namespace

void generate_world_grid(WorldGrid& grid, int world_index) {
    RandomStateGuard guard;
    grid.world_index = static_cast<int16_t>(world_index);
    World* world = world_at(world_index);
    if (!world) return;
    const int width = world_grid_width(*world), height = world_grid_height(*world);
    grid.heights.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const int32_t first_seed = world->seed;
    // The attempts run on in one sequence and do not start again from the seed.
    random_state = world->seed;
    bool accepted = false;
    for (int attempt = 0; attempt < WORLD_GRID_ATTEMPTS && !accepted; ++attempt) {
        draw_world_grid_attempt(grid.heights, *world, width, height);
        if (!world->land_reshape) {
            accepted = true;
        } else if (has_land_to_reshape(grid.heights)) {
            for (int32_t& h : grid.heights) h = reshape_land_height(h);
            accepted = true;
        } else {
            // The next attempt begins at exactly this state, so storing it makes the world's seed
            // reproduce the attempt that is finally accepted. Edge seeds of the levels below are
            // multiplied by this seed, so the world grid has to be settled before they are drawn.
            world->seed = random_state;
        }
    }
    if (!accepted) {
        // A world whose heights cannot reach land keeps its first seed and that grid as drawn,
        // so that drawing it again gives the same grid.
        world->seed = first_seed;
        random_state = first_seed;
        draw_world_grid_attempt(grid.heights, *world, width, height);
    }
    link_world_layers(grid, *world, width, height);
}

// ---- Region, area and local heights ------------------------------------------------------------

static bool build_region_points(int world_index, int region_info_index, const WorldGrid& world_grid,
                        std::vector<int32_t>& points) {
    World* world = world_at(world_index);
    RegionInfo* region = world ? record_at(world->region_infos, region_info_index) : nullptr;
    if (!region) return false;
    const int width = world_grid_width(*world), height = world_grid_height(*world);
    auto world_point = [&](int32_t x, int32_t y, int32_t& out) {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (i >= world_grid.heights.size()) return false;
        out = world_grid.heights[i];
        return true;
    };
    const int32_t rx = region->x, ry = region->y;
    int32_t own = SEA_LEVEL;
    // A region outside the world grid takes the nearest point's height. If the grid is too short
    // to hold that point, SEA_LEVEL stays.
    world_point(std::clamp<int32_t>(rx, 0, width - 1), std::clamp<int32_t>(ry, 0, height - 1), own);
    // Averages of the world points around each corner that exist: four, or two on the border;
    // a world corner keeps the region's own value.
    auto corner = [&](int dx, int dy) {
        int64_t sum = 0;
        int count = 0;
        for (auto [ox, oy] : {std::pair{dx, dy}, std::pair{dx, 0}, std::pair{0, 0}, std::pair{0, dy}}) {
            int32_t v = 0;
            if (world_point(rx + ox, ry + oy, v)) {
                sum += v;
                ++count;
            }
        }
        // Neighbouring regions average the same points for a corner they share, so they agree on
        // it. For region (0, 0) the top right corner uses points (0, 0) and (1, 0), as does the
        // top left corner of region (1, 0).
        if (count == 4) return static_cast<int32_t>(sum >> 2);
        if (count == 2) return static_cast<int32_t>(sum >> 1);
        return own;
    };
    CellFrame f;
    f.top_left = corner(-1, -1);
    f.top_right = corner(1, -1);
    f.bottom_left = corner(-1, 1);
    f.bottom_right = corner(1, 1);
    f.centre = own;
    set_edge_seeds(f, rx, ry, world->seed);
    f.interior_seed = region->seed;
    f.amplitude = world->region_amplitude;
    f.maximum = world->height_maximum;
    f.minimum = world->height_minimum;
    frame_cell(points, f);
    displace_points(points, f);
    return true;
}

static bool build_area_points(ActiveArea& area, int world_index, int region_info_index, int area_info_index,
                      const RegionGrid& region_grid, std::vector<int32_t>& points) {
    World* world = world_at(world_index);
    RegionInfo* region = world ? record_at(world->region_infos, region_info_index) : nullptr;
    AreaInfo* info = region ? record_at(region->area_infos, area_info_index) : nullptr;
    if (!info) return false;
    const int32_t ax = info->x, ay = info->y;
    int32_t own = SEA_LEVEL;
    read_cell_height(region_grid.heights, ax, ay, own);
    CellFrame f;
    set_corners(f, own, [&](int dx, int dy, int32_t& out) {
        const int32_t nx = ax + dx, ny = ay + dy;
        // Past the grid's border the height comes from the next region's grid. For column 0 the
        // left neighbour is column -1, which is column 63 of the region to the left; if that grid
        // is not loaded, set_corners falls back.
        if (nx >= 0 && ny >= 0 && nx < CELLS && ny < CELLS) return read_cell_height(region_grid.heights, nx, ny, out);
        const int neighbour =
            find_region_info_index(*world, region->x + floor_div(nx, CELLS), region->y + floor_div(ny, CELLS));
        if (neighbour < 0) return false;
        const RegionGrid* other = find_region_grid(area, world_index, neighbour);
        return other && read_cell_height(other->heights, floor_mod(nx, CELLS), floor_mod(ny, CELLS), out);
    });
    f.centre = own;
    // Edges use the area's global position, so two areas on either side of a region border still
    // seed their shared edge alike.
    set_edge_seeds(f, info->gx, info->gy, world->seed);
    f.interior_seed = info->seed;
    f.amplitude = world->area_amplitude;
    f.maximum = world->height_maximum;
    f.minimum = world->height_minimum;
    frame_cell(points, f);
    displace_points(points, f);
    return true;
}

int32_t local_amplitude(const World& world, int32_t smoothness) {
    // Each full 300 of smoothness below SEA_LEVEL adds 1 and each full 300 above it takes 1 away,
    // so smoother cells are flatter. A result of 2 or less, even a negative one, is raised to 1 by
    // the displacement.
    return (SEA_LEVEL - smoothness) / 300 + world.local_amplitude_base;
}

// The frame of a local cell's heights: corners from the area grid and its loaded neighbours,
// edge and interior seeds, amplitude and limits.
static LocalInfo* local_cell_frame(ActiveArea& area, int world_index, int region_info_index, int area_info_index,
                                   int local_info_index, const AreaGrid& area_grid, int32_t smoothness, CellFrame& f,
                                   int32_t& own) {
    World* world = world_at(world_index);
    RegionInfo* region = world ? record_at(world->region_infos, region_info_index) : nullptr;
    AreaInfo* area_info = region ? record_at(region->area_infos, area_info_index) : nullptr;
    LocalInfo* local = area_info ? record_at(area_info->local_infos, local_info_index) : nullptr;
    // The frame and `own` are untouched when any of the four records is missing.
    if (!local) return nullptr;
    const int32_t lx = local->x, ly = local->y;
    own = SEA_LEVEL;
    read_cell_height(area_grid.heights, lx, ly, own);
    set_corners(f, own, [&](int dx, int dy, int32_t& out) {
        const int32_t nx = lx + dx, ny = ly + dy;
        if (nx >= 0 && ny >= 0 && nx < CELLS && ny < CELLS) return read_cell_height(area_grid.heights, nx, ny, out);
        // Neighbours are looked up by global area position, which also finds an area that lies in
        // another region.
        const AreaGrid* other = loaded_area_grid_at(area, *world, world_index, area_info->gx + floor_div(nx, CELLS),
                                                    area_info->gy + floor_div(ny, CELLS));
        return other && read_cell_height(other->heights, floor_mod(nx, CELLS), floor_mod(ny, CELLS), out);
    });
    f.centre = own;
    set_edge_seeds(f, local->gx, local->gy, world->seed);
    f.interior_seed = local->seed;
    f.amplitude = local_amplitude(*world, smoothness);
    f.maximum = world->height_maximum;
    f.minimum = world->height_minimum;
    return local;
}

static bool build_local_points(ActiveArea& area, int world_index, int region_info_index, int area_info_index,
                       int local_info_index, const AreaGrid& area_grid, int32_t smoothness,
                       std::vector<int32_t>& points) {
    CellFrame f;
    int32_t own = SEA_LEVEL;
    LocalInfo* local = local_cell_frame(area, world_index, region_info_index, area_info_index, local_info_index,
                                        area_grid, smoothness, f, own);
    if (!local) return false;
    frame_cell(points, f);
    // Flattening comes after the frame, which clears the grid, and before the displacement, which
    // then keeps the flattened non-zero heights and slopes the ground around them.
    flatten_sites(points, *local, own);
    displace_points(points, f);
    return true;
}

bool make_local_edge_lines(ActiveArea& area, int world_index, int region_info_index, int area_info_index,
                           int local_info_index, const AreaGrid& area_grid, int32_t smoothness,
                           int32_t north[DISPLACE_GRID_SIZE], int32_t east[DISPLACE_GRID_SIZE]) {
    RandomStateGuard guard;
    CellFrame f;
    int32_t own = SEA_LEVEL;
    if (!local_cell_frame(area, world_index, region_info_index, area_info_index, local_info_index, area_grid,
                          smoothness, f, own))
        return false;
    // Fills in the row and column 64 that keep_cell_heights leaves out. Each edge reseeds itself,
    // so the other edges and the interior need not be drawn. The smoothness must be the one the
    // cell was generated with, as it sets the edge's amplitude.
    std::vector<int32_t> work(static_cast<size_t>(POINTS * POINTS), 0);
    displace_edge(work, f.bottom_seed, f.bottom_left, f.bottom_right, f, false, LAST);
    displace_edge(work, f.right_seed, f.top_right, f.bottom_right, f, true, LAST);
    for (int i = 0; i < POINTS; ++i) {
        north[i] = work[static_cast<size_t>(i + LAST * POINTS)];
        east[i] = work[static_cast<size_t>(LAST + i * POINTS)];
    }
    return true;
}

bool make_region_points(int world_index, int region_info_index, const WorldGrid& world_grid,
                        std::vector<int32_t>& points) {
    RandomStateGuard guard;
    return build_region_points(world_index, region_info_index, world_grid, points);
}

bool make_area_points(ActiveArea& area, int world_index, int region_info_index, int area_info_index,
                      const RegionGrid& region_grid, std::vector<int32_t>& points) {
    RandomStateGuard guard;
    return build_area_points(area, world_index, region_info_index, area_info_index, region_grid, points);
}

bool make_local_points(ActiveArea& area, int world_index, int region_info_index, int area_info_index,
                       int local_info_index, const AreaGrid& area_grid, int32_t smoothness,
                       std::vector<int32_t>& points) {
    RandomStateGuard guard;
    return build_local_points(area, world_index, region_info_index, area_info_index, local_info_index, area_grid,
                              smoothness, points);
}

bool generate_region_terrain(ActiveArea& area, RegionGrid& grid, int world_index, int region_info_index,
                             const WorldGrid& world_grid) {
    const ScopedStreamPhase phase(STREAM_PHASE_TERRAIN);
    RandomStateGuard guard;
    std::vector<int32_t> points;
    // A missing record ends the call before the grid is written. Success also means that the world
    // and region lookups below cannot fail.
    if (!build_region_points(world_index, region_info_index, world_grid, points)) return false;
    World& world = *world_at(world_index);
    RegionInfo& region = *world.region_infos[static_cast<size_t>(region_info_index)];
    grid.world_index = static_cast<int16_t>(world_index);
    grid.region_info_index = static_cast<int16_t>(region_info_index);
    keep_cell_heights(points, grid.heights);
    link_region_layers(area, grid, world, region, world_grid);
    return true;
}

bool generate_area_terrain(ActiveArea& area, AreaGrid& grid, int world_index, int region_info_index,
                           int area_info_index, const RegionGrid& region_grid, bool draw_members) {
    const ScopedStreamPhase phase(STREAM_PHASE_TERRAIN);
    RandomStateGuard guard;
    std::vector<int32_t> points;
    // As for regions, the grid is changed only after the points have been built.
    if (!build_area_points(area, world_index, region_info_index, area_info_index, region_grid, points)) return false;
    World& world = *world_at(world_index);
    RegionInfo& region = *world.region_infos[static_cast<size_t>(region_info_index)];
    AreaInfo& info = *region.area_infos[static_cast<size_t>(area_info_index)];
    grid.world_index = static_cast<int16_t>(world_index);
    grid.region_info_index = static_cast<int16_t>(region_info_index);
    grid.area_info_index = static_cast<int16_t>(area_info_index);
    keep_cell_heights(points, grid.heights);
    link_area_fields(area, grid, world, region, info, region_grid);
    // The members continue the area's own sequence after its heights (the fields restore it).
    if (draw_members) draw_site_members(world_index, region_info_index, area_info_index);
    link_area_covers(area, grid, world, info, region_grid);
    return true;
}

bool generate_local_terrain(ActiveArea& area, LocalGrid& grid, int world_index, int region_info_index,
                            int area_info_index, int local_info_index, const AreaGrid& area_grid,
                            const RegionGrid& region_grid, const WorldGrid& world_grid) {
    const ScopedStreamPhase phase(STREAM_PHASE_TERRAIN);
    RandomStateGuard guard;
    World* world = world_at(world_index);
    RegionInfo* region = world ? record_at(world->region_infos, region_info_index) : nullptr;
    AreaInfo* area_info = region ? record_at(region->area_infos, area_info_index) : nullptr;
    LocalInfo* local = area_info ? record_at(area_info->local_infos, local_info_index) : nullptr;
    if (!local) return false;
    grid.world_index = static_cast<int16_t>(world_index);
    grid.region_info_index = static_cast<int16_t>(region_info_index);
    grid.area_info_index = static_cast<int16_t>(area_info_index);
    grid.local_info_index = static_cast<int16_t>(local_info_index);
    grid.gx = local->gx;
    grid.gy = local->gy;
    grid.gz = local->gz;
    // The flavours come first because the smoothness among them sets the amplitude of the heights
    // and the number of features.
    const LocalFlavours flavours =
        link_local_flavours(*world, *region, *area_info, *local, world_grid, region_grid, area_grid);
    const int32_t smoothness = flavours.values[FLAVOR_SMOOTH];
    std::vector<int32_t> points;
    // The result needs no test, since the same four records were found above.
    build_local_points(area, world_index, region_info_index, area_info_index, local_info_index, area_grid, smoothness,
                       points);
    keep_cell_heights(points, grid.heights);
    // Restarting from the local seed keeps the features independent of how many draws the heights
    // used.
    random_state = local->seed;
    draw_terrain_features(grid, smoothness);
    link_local_covers(area, grid, *world, *local, area_grid);
    pick_ground_cover_population(grid, *local, *area_info, *region, *world);
    link_local_texture(grid, flavours);
    return true;
}
