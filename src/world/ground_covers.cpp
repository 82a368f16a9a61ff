/*
 * Picks the solid materials that make up a cell's ground and turns them into map colours.
 * make_ground_covers either copies the parent's covers or calls choose_ground_materials, which
 * draws from material_list with the shared random sequence, so adding or reordering a draw can
 * change what follows. For the map, dominant_cover_colour reduces a cover list to one colour;
 * set_area_map_colour stores it in the region's colour maps, and build_area_map_mesh blends it
 * across neighbouring areas into vertex and colour arrays. World, region and area records are
 * reached by index through universe_state.
 */
#include "world/ground_covers.h"

#include <memory>
#include <vector>

#include "platform/random.h"
#include "render/color_entry.h"
#include "world/field_layers.h"
#include "world/universe_state.h"

namespace {

// One material still open to the draw. `material` indexes material_list and `state` indexes that
// material's states; both were range-checked when the candidate was made.
struct Candidate {
    int32_t material;
    int16_t state;
    int16_t rarity;  // weights the draw; a negative rarity weighs nothing
};

// The form a chosen solid state lies in; each test draws only when its condition holds.
int16_t draw_cover_form(const SolidProperties& solid) {
    // Durability 0 returns before any draw, so such a solid takes nothing from the random sequence
    // here.
    if (solid.durability == 0) return FORM_DUST;
    if (solid.durability == 1 && random_below(2) == 0) return FORM_DUST;
    // The three fissility tests stack: at 9600 all of them apply, each with one chance in five, so
    // flakes come up with probability 1 - (4/5)^3, about 49%. At 8000 only the first applies.
    if (solid.fissility > 7500 && random_below(5) == 0) return FORM_FLAKES;
    if (solid.fissility > 9000 && random_below(5) == 0) return FORM_FLAKES;
    if (solid.fissility > 9500 && random_below(5) == 0) return FORM_FLAKES;
    // A solid of durability 3 or less that fails this even chance still goes on to the one-in-ten
    // and the one-in-a-hundred tests below.
    if (solid.durability <= 3 && random_below(2) == 0) return FORM_PEBBLES;
    if (solid.durability <= 5 && random_below(10) == 0) return FORM_PEBBLES;
    if (random_below(100) == 0) return FORM_PEBBLES;
    // The "occurs as" shapes in their stored order.
    static constexpr int16_t SHAPE_FORMS[OCCURS_AS_COUNT] = {
        FORM_SOLID, FORM_SOLID, FORM_GLOBULES, FORM_COLUMNAR_CRYSTALS, FORM_NEEDLE_CRYSTALS,
        FORM_OCTAHEDRAL_CRYSTAL, FORM_TETRAHEDRAL_CRYSTALS, FORM_CUBIC_CRYSTALS, FORM_DENDRITIC_CRYSTALS,
        FORM_FLAT_CRYSTALS};
    // Weighted draw over the shapes, with negative weights counted as 0. With weights 0, 3, 0, 1
    // the total is 4: d of 0 to 2 picks the second shape and d of 3 the fourth. The strict
    // `running > d` keeps a zero weight from being picked.
    int64_t total = 0;
    for (int16_t weight : solid.occurs_as) total += weight > 0 ? weight : 0;
    if (total <= 0) return FORM_SOLID;
    const int64_t d = random_below(static_cast<uint32_t>(total));
    int64_t running = 0;
    for (int i = 0; i < OCCURS_AS_COUNT; ++i) {
        running += solid.occurs_as[i] > 0 ? solid.occurs_as[i] : 0;
        if (running > d) return SHAPE_FORMS[i];
    }
    return FORM_SOLID;
}

// Returns a pointer into `material`, valid only while that material lives and is unchanged; null
// when the state index is out of range or its slot is empty.
const MaterialState* cover_state(const GroundCover& cover, const Material& material) {
    if (cover.material.state < 0 || static_cast<size_t>(cover.material.state) >= material.states.size()) return nullptr;
    return material.states[static_cast<size_t>(cover.material.state)].get();
}

// Bounds-checked lookup that gives null for a negative index, one past the end or an empty slot,
// so callers can chain world, region and area lookups with a single null test each. The list keeps
// ownership.
template <class T>
T* record_at(const RecordList<T>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

}  // namespace

// Works in three steps: collect the materials that are solid at the temperature, settle how many
// covers to make, then draw that many without repeats. Nothing is appended when no material
// qualifies.
void choose_ground_materials(RecordList<GroundCover>& covers, int32_t temperature) {
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < material_list.size(); ++i) {
        const MaterialListEntry* entry = material_list[i].get();
        if (!entry) continue;
        const int16_t state = find_material_state_at_temperature(entry->material, temperature);
        if (state < 0 || static_cast<size_t>(state) >= entry->material.states.size()) continue;
        const MaterialState* s = entry->material.states[static_cast<size_t>(state)].get();
        if (!s || s->kind != STATE_SOLID) continue;
        candidates.push_back({static_cast<int32_t>(i), state, entry->rarity});
    }
    if (candidates.empty()) return;
    // The count starts as an even draw from 1 to the number of candidates and is then lowered to
    // the smallest of five draws from 1 to 10, which favours few covers and enforces
    // MAX_GROUND_COVERS. Example: a start of 18 with d = 6, 3, 8, 2, 9 gives 7, 4, 4, 3, 3. The
    // five draws are made even when n is already 1.
    int n = random_below(static_cast<uint32_t>(candidates.size())) + 1;
    for (int i = 0; i < 5; ++i) {
        const int d = random_below(MAX_GROUND_COVERS);
        if (d + 1 < n) n = d + 1;
    }
    int made = 0;
    while (n > 0 && !candidates.empty()) {
        // The total is summed again each round because the material picked last has left the list
        // and taken its weight with it.
        int64_t total = 0;
        for (const Candidate& c : candidates) total += c.rarity > 0 ? c.rarity : 0;
        size_t chosen = 0;
        if (total > 0) {
            const int64_t d = random_below(static_cast<uint32_t>(total));
            int64_t running = 0;
            for (chosen = 0; chosen < candidates.size(); ++chosen) {
                running += candidates[chosen].rarity > 0 ? candidates[chosen].rarity : 0;
                if (running > d) break;
            }
        } else {
            // When no remaining candidate has a positive rarity, they are all equally likely, so
            // the requested number of covers is still reached.
            chosen = static_cast<size_t>(random_below(static_cast<uint32_t>(candidates.size())));
        }
        // Copied by value because the erase below shifts the elements and would leave a reference
        // pointing at another candidate. The erase is also what prevents the same material from
        // being chosen twice.
        const Candidate pick = candidates[chosen];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(chosen));
        const Material& material = material_list[static_cast<size_t>(pick.material)]->material;
        auto cover = std::make_unique<GroundCover>();
        init_material_ref(cover->material);
        cover->material.kind = REF_MATERIAL_LIST;
        cover->material.index = pick.material;
        cover->material.state = pick.state;
        cover->material.form = draw_cover_form(material.states[static_cast<size_t>(pick.state)]->solid);
        // Halves with rounding down: 10000, 5000, 2500, 1250, 625, 312 and so on to 19 for the
        // tenth. The shares are relative weights and are not scaled to a fixed sum. `made` counts
        // from 0 in this call, whatever `covers` already held.
        cover->share = static_cast<int16_t>(FIRST_COVER_SHARE >> made);
        covers.push_back(std::move(cover));
        ++made;
        --n;
    }
}

// `covers` must not be the parent list itself, because the loop appends to one while walking the
// other. The emptiness test comes first so that a cell without parent covers skips the draw.
void make_ground_covers(RecordList<GroundCover>& covers, const RecordList<GroundCover>& parent, int32_t temperature) {
    if (!parent.empty() && random_below(10) != 0) {
        for (const auto& from : parent) {
            if (!from) continue;
            auto cover = std::make_unique<GroundCover>();
            // A deep copy gives the new cover its own material reference, independent of the
            // parent's.
            deep_copy_material_ref(cover->material, from->material);
            cover->share = from->share;
            covers.push_back(std::move(cover));
        }
        return;
    }
    choose_ground_materials(covers, temperature);
}

// The position of a layer in field_layers is also the position of its grid in the base list, so
// the loop keeps the index of the last temperature layer rather than a pointer to it.
int32_t cover_temperature(const World& world, const FieldGridLists& parent_grids, int index) {
    int last = -1;
    for (size_t l = 0; l < world.field_layers.size(); ++l)
        if (world.field_layers[l] && world.field_layers[l]->op == LAYER_TEMPERATURE) last = static_cast<int>(l);
    if (last < 0) return COVER_TEMPERATURE_WITHOUT_LAYER;
    const auto& base = parent_grids[FIELD_GRID_BASE];
    if (static_cast<size_t>(last) >= base.size() || index < 0 ||
        static_cast<size_t>(index) >= base[static_cast<size_t>(last)].size())
        return COVER_TEMPERATURE_WITHOUT_LAYER;
    return base[static_cast<size_t>(last)][static_cast<size_t>(index)];
}

void dominant_cover_colour(const RecordList<GroundCover>& covers, float out[3]) {
    // Yellow is written first, so the early return and a state without colours leave it in place.
    out[0] = 1.0f;
    out[1] = 1.0f;
    out[2] = 0.0f;
    const GroundCover* dominant = nullptr;
    // The strict comparison keeps the earlier cover when two shares are equal.
    for (const auto& cover : covers)
        if (cover && (!dominant || cover->share > dominant->share)) dominant = cover.get();
    if (!dominant) return;
    // `state` points into this local copy, so its colour has to be read before empty_material
    // clears the copy at the end.
    Material material;
    copy_resolved_material(material, dominant->material);
    const MaterialState* state = cover_state(*dominant, material);
    if (state && !state->colour.entries.empty()) {
        uint8_t rgb[3];
        blend_color_entry(state->colour.entries[0], rgb[0], rgb[1], rgb[2]);
        for (int c = 0; c < 3; ++c) out[c] = rgb[c] / 255.0f;
    }
    empty_material(material);
}

void set_area_map_colour(const RegionGrid& region_grid, int area_x, int area_y, const AreaGrid& area_grid) {
    World* world = record_at(universe_state.world_list, region_grid.world_index);
    RegionInfo* region = world ? record_at(world->region_infos, region_grid.region_info_index) : nullptr;
    if (!region) return;
    const int across = world->areas_per_region.x;
    const int down = world->areas_per_region.y;
    if (across <= 0 || down <= 0 || area_x < 0 || area_y < 0 || area_x >= across || area_y >= down) return;
    const size_t size = static_cast<size_t>(across) * static_cast<size_t>(down);
    // The three maps are remade together if even one has the wrong size, so a single index is
    // valid for all of them. Remaking drops the colours recorded earlier for the region's other
    // areas.
    if (region->map_red.size() != size || region->map_green.size() != size || region->map_blue.size() != size) {
        region->map_red.assign(size, 0);
        region->map_green.assign(size, 0);
        region->map_blue.assign(size, 0);
    }
    // Two layouts are in play: the colour maps are `across` wide, the heights CELL_GRID_SIZE wide.
    // In a world 10 areas across, area (3, 2) is map entry 23 but height entry 3 + 2 *
    // CELL_GRID_SIZE.
    const size_t i = static_cast<size_t>(area_x) + static_cast<size_t>(area_y) * static_cast<size_t>(across);
    // The region heights are laid out CELL_GRID_SIZE wide whatever the world's extents.
    const size_t h = static_cast<size_t>(area_x) + static_cast<size_t>(area_y) * CELL_GRID_SIZE;
    // A height index outside the grid skips the sea test, and the area gets its cover colour.
    if (h < region_grid.heights.size() && region_grid.heights[h] < SEA_LEVEL) {
        region->map_red[i] = 0;
        region->map_green[i] = 0;
        region->map_blue[i] = 255;
        return;
    }
    float colour[3];
    dominant_cover_colour(area_grid.covers, colour);
    region->map_red[i] = static_cast<uint8_t>(colour[0] * 255.0f);
    region->map_green[i] = static_cast<uint8_t>(colour[1] * 255.0f);
    region->map_blue[i] = static_cast<uint8_t>(colour[2] * 255.0f);
}

namespace {

// One local cell's height and colour as the map mesh sees it; `coloured` is false for a cell of
// an area that is not loaded, which lends this cell's height and no colour.
struct MapCell {
    int32_t height = 0;
    float colour[3] = {};
    bool coloured = false;
};

// The area grid of the area at offset (dx, dy) from `grid`'s area (each -1 to 1), or null.
const AreaGrid* neighbour_area_grid(ActiveArea& area, const AreaGrid& grid, int dx, int dy) {
    const World* world = record_at(universe_state.world_list, grid.world_index);
    const RegionInfo* region = world ? record_at(world->region_infos, grid.region_info_index) : nullptr;
    const AreaInfo* info = region ? record_at(region->area_infos, grid.area_info_index) : nullptr;
    if (!info) return nullptr;
    // The step may leave the region, so region and area coordinates are normalised together and
    // both records are then searched for by x and y. The result is null when either record does
    // not exist.
    int32_t rx = region->x, ry = region->y, rz = 0;
    int32_t ax = info->x + dx, ay = info->y + dy, az = 0;
    int32_t lx = 0, ly = 0, lz = 0;
    normalize_cell_coordinates(rx, ry, rz, ax, ay, az, lx, ly, lz, *world);
    for (size_t r = 0; r < world->region_infos.size(); ++r) {
        const RegionInfo* other = world->region_infos[r].get();
        if (!other || other->x != rx || other->y != ry) continue;
        for (size_t a = 0; a < other->area_infos.size(); ++a) {
            const AreaInfo* cell = other->area_infos[a].get();
            if (cell && cell->x == ax && cell->y == ay)
                return find_area_grid(area, grid.world_index, static_cast<int>(r), static_cast<int>(a));
        }
        return nullptr;
    }
    return nullptr;
}

}  // namespace

void build_area_map_mesh(ActiveArea& area, AreaGrid& grid) {
    // Cleared before the size check, so a grid without full heights ends up with an empty mesh
    // instead of a stale one.
    grid.map_vertices.clear();
    grid.map_colours.clear();
    const int size = CELL_GRID_SIZE;
    if (grid.heights.size() < static_cast<size_t>(size) * size) return;
    // The 3 x 3 areas around this one: their grids and dominant colours.
    const AreaGrid* grids[3][3] = {};
    float colours[3][3][3] = {};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // The centre is the grid passed in and needs no lookup. A neighbour with too few
            // heights is treated as not loaded, which lets cell_at index heights without a check.
            const AreaGrid* g = (dx == 0 && dy == 0) ? &grid : neighbour_area_grid(area, grid, dx, dy);
            if (g && g->heights.size() < static_cast<size_t>(size) * size) g = nullptr;
            grids[dy + 1][dx + 1] = g;
            if (g) dominant_cover_colour(g->covers, colours[dy + 1][dx + 1]);
        }
    // Takes coordinates from -1 to `size`, one cell beyond the area on each side, and maps them
    // into the right neighbour: x = -1 selects column 0 and local x size - 1; x = size selects
    // column 2 and local x 0.
    auto cell_at = [&](int x, int y, int32_t own_height) {
        const int gx = x < 0 ? 0 : (x >= size ? 2 : 1);
        const int gy = y < 0 ? 0 : (y >= size ? 2 : 1);
        MapCell cell;
        const AreaGrid* g = grids[gy][gx];
        if (!g) {
            cell.height = own_height;
            return cell;
        }
        const int lx = x - (gx - 1) * size;
        const int ly = y - (gy - 1) * size;
        cell.height = g->heights[static_cast<size_t>(lx + ly * size)];
        for (int c = 0; c < 3; ++c) cell.colour[c] = colours[gy][gx][c];
        cell.coloured = true;
        return cell;
    };
    // Mesh heights are relative to the grid's first cell.
    const float base = static_cast<float>(grid.heights[0]);
    // 18 is six vertices of three floats. Both arrays grow in step, so vertex n has its position
    // and colour at the same offset.
    grid.map_vertices.reserve(static_cast<size_t>(size) * size * 18);
    grid.map_colours.reserve(static_cast<size_t>(size) * size * 18);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int32_t own = grid.heights[static_cast<size_t>(x + y * size)];
            MapCell around[3][3];
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) around[dy + 1][dx + 1] = cell_at(x + dx, y + dy, own);
            // Corners top-left, bottom-left, top-right, bottom-right: the cells sharing each.
            float height[4];
            float colour[4][3];
            const int corner_dx[4] = {-1, -1, 1, 1};
            const int corner_dy[4] = {-1, 1, -1, 1};
            // Each corner averages the cell itself, one horizontal, one vertical and one diagonal
            // neighbour; for k = 0 these are around[1][1], [1][0], [0][1] and [0][0]. Adjacent
            // cells sum the same four loaded cells for a shared corner, so their edges meet.
            for (int k = 0; k < 4; ++k) {
                int64_t sum = 0;
                float rgb[3] = {0.0f, 0.0f, 0.0f};
                const int xs[2] = {1, 1 + corner_dx[k]};
                const int ys[2] = {1, 1 + corner_dy[k]};
                for (int cy : ys)
                    for (int cx : xs) {
                        const MapCell& cell = around[cy][cx];
                        sum += cell.height;
                        if (cell.coloured)
                            for (int c = 0; c < 3; ++c) rgb[c] += cell.colour[c];
                    }
                // Comparing the sum with four times SEA_LEVEL tests the average without dividing;
                // anything lower is raised to sea level, which gives a flat water surface.
                height[k] = sum < 4 * static_cast<int64_t>(SEA_LEVEL) ? static_cast<float>(SEA_LEVEL)
                                                                      : static_cast<float>(sum) * 0.25f;
                // Divides by four however many cells had a colour, so a corner with two uncoloured
                // cells gets half the brightness.
                for (int c = 0; c < 3; ++c) colour[k][c] = rgb[c] * 0.25f;
            }
            // Rows run toward negative y: cell (2, 3) spans x 40 to 60 and y -60 to -80.
            const float left = static_cast<float>(x * 20);
            const float top = static_cast<float>(-y * 20);
            const float xs[4] = {left, left, left + 20.0f, left + 20.0f};
            const float ys[4] = {top, top - 20.0f, top, top - 20.0f};
            // Two triangles: top-left, bottom-left, top-right; top-right, bottom-left, bottom-right.
            static constexpr int ORDER[6] = {0, 1, 2, 2, 1, 3};
            // Both triangles run counter-clockwise seen from positive z; changing ORDER for one of
            // them would turn its face the other way.
            for (int k : ORDER) {
                grid.map_vertices.push_back(xs[k]);
                grid.map_vertices.push_back(ys[k]);
                grid.map_vertices.push_back(height[k] - base);
                for (int c = 0; c < 3; ++c) grid.map_colours.push_back(colour[k][c]);
            }
        }
}
