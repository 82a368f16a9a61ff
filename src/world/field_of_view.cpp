/*
 * Works out which tiles of the loaded blocks a viewer can see and records the result in the tiles'
 * TILE_SEEN flags. A round mask limits the view in x and y, and it has to be built before
 * update_field_of_view runs, which otherwise leaves every tile unseen. That update clears the old
 * flags, goes through the blocks near the eye, and traces a line to each candidate tile inside the
 * mask. The trace walks from block to block through their neighbour links, so a gap in the loaded
 * blocks stops sight as a closed tile does. Each block's view_dirty tells clear_seen_tiles where
 * flags may need removing.
 */
#include "world/field_of_view.h"

#include <cstdlib>

#include "sim/body_functions.h"
#include "sim/creature.h"
#include "world/active_area.h"
#include "world/map_chunk.h"
#include "world/tile_queries.h"

// Rows by dy, each 2 * view_mask_radius + 1 entries wide, with the eye at the centre. The vector
// and the radius must change together, since lookups compute their index from the radius.
std::vector<uint8_t> view_mask;
int32_t view_mask_radius = 0;
std::vector<uint8_t> falloff_mask;
int32_t falloff_mask_radius = 0;

namespace {

MapBlock* loaded_block(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= loaded_blocks.size()) return nullptr;
    return loaded_blocks[static_cast<size_t>(index)];
}

bool in_block(int32_t x, int32_t y, int32_t z) {
    return x >= 0 && x < BLOCK_TILES_X && y >= 0 && y < BLOCK_TILES_Y && z >= 0 && z < BLOCK_TILES_Z;
}

MapTile& tile_of(MapBlock& block, int32_t x, int32_t y, int32_t z) {
    return block.tiles[static_cast<size_t>(block_tile_index(x, y, z))];
}

// Fills a round mask. A mask left from another radius is built again: its rows would not match
// the recorded radius and every lookup would land on the wrong entry or past the end.
void fill_round_mask(int32_t radius, int32_t& radius_out, std::vector<uint8_t>& mask) {
    if (radius < 0) radius = 0;
    radius_out = radius;
    const size_t width = static_cast<size_t>(2 * radius + 1);
    if (mask.size() == width * width) return;
    mask.assign(width * width, 0);
    size_t at = 0;
    // The extra 10 rounds out the edge: with radius 5 the limit is 35, so (5, 3) at 34 is inside
    // and (5, 4) at 41 is not. Up to radius 3 the whole square is filled, as the corner (3, 3)
    // gives 18 against 19.
    for (int32_t dy = -radius; dy <= radius; ++dy)
        for (int32_t dx = -radius; dx <= radius; ++dx)
            mask[at++] = dx * dx + dy * dy <= radius * radius + 10 ? 1 : 0;
}

// One step of the walk back inside its block, through the links of the block reached so far.
bool cross_block_border(int32_t& x, int32_t& y, int32_t& z, MapBlock*& block) {
    struct Crossing {
        int32_t* coordinate;
        bool below;  // the step left through the low side
        int32_t size;
        int link;
    };
    // A diagonal step can leave through several sides at once. They are crossed one after another
    // in this order, each link being read from the block just entered, so the blocks in between
    // must be loaded too.
    const Crossing crossings[] = {
        {&x, true, BLOCK_TILES_X, LINK_MINUS_X},  {&y, true, BLOCK_TILES_Y, LINK_MINUS_Y},
        {&z, true, BLOCK_TILES_Z, LINK_MINUS_Z},  {&x, false, BLOCK_TILES_X, LINK_PLUS_X},
        {&y, false, BLOCK_TILES_Y, LINK_PLUS_Y},  {&z, false, BLOCK_TILES_Z, LINK_PLUS_Z},
    };
    for (const Crossing& c : crossings) {
        // One correction per axis is enough because the walk moves at most one tile per axis and
        // step: -1 becomes size - 1, and size becomes 0.
        const bool outside = c.below ? *c.coordinate < 0 : *c.coordinate >= c.size;
        if (!outside) continue;
        MapBlock* next = loaded_block(block->neighbours[static_cast<size_t>(c.link)]);
        // The position and block may already be partly moved here, so a caller must drop them
        // after a false result.
        if (!next) return false;
        block = next;
        *c.coordinate += c.below ? c.size : -c.size;
    }
    return true;
}

// Marks a tile seen and its block as holding seen tiles.
void mark_seen(MapBlock& block, MapTile& tile) {
    tile.flags |= TILE_SEEN;
    block.view_dirty = 1;
}

// The walls and ground beside a seen open tile at the border of the air are shown with it.
void mark_rim_neighbours(int32_t x, int32_t y, int32_t z, int32_t block_index) {
    static const int32_t offsets[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (const auto& offset : offsets) {
        TilePosition at{x + offset[0], y + offset[1], z + offset[2], block_index};
        // Normalizing may move the position into a neighbouring block, so the block is taken from
        // at.block afterwards. These tiles get no mask or line test and can lie one tile outside
        // the mask.
        if (!normalize_block_position(loaded_blocks, at) || !is_floor_tile(loaded_blocks, at)) continue;
        MapBlock& block = *loaded_blocks[static_cast<size_t>(at.block)];
        mark_seen(block, tile_of(block, at.x, at.y, at.z));
    }
}

}  // namespace

void build_view_mask(int32_t radius, int32_t& radius_out, std::vector<uint8_t>& mask) {
    fill_round_mask(radius, radius_out, mask);
}

void build_falloff_mask(int32_t radius, int32_t& radius_out, std::vector<uint8_t>& mask) {
    fill_round_mask(radius, radius_out, mask);
}

void clear_seen_tiles() {
    for (MapBlock* block : loaded_blocks) {
        if (!block || !block->view_dirty) continue;
        block->view_dirty = 0;
        for (MapTile& tile : block->tiles) tile.flags &= static_cast<uint8_t>(~TILE_SEEN);
    }
}

void update_field_of_view(int32_t eye_x, int32_t eye_y, int32_t eye_z, int32_t eye_block, int32_t radius,
                          CreatureEntry& viewer) {
    (void)radius;  // the radius the mask was built for holds
    for (MapBlock* block : loaded_blocks) {
        if (!block) continue;
        // Set even on blocks where nothing will be seen, so the next clear_seen_tiles goes through
        // all of them.
        block->view_dirty = 1;
        for (MapTile& tile : block->tiles) tile.flags &= static_cast<uint8_t>(~TILE_SEEN);
    }
    Creature* creature = creature_of_entry(&viewer);
    // Only zero matters: a factor below 0.01 truncates to 0 and the viewer sees nothing, while a
    // larger one does not change the range. An entry without a creature or body also counts as 0.
    const int32_t sight = creature && creature->body ? static_cast<int32_t>(sight_factor(*creature->body) * 100) : 0;
    if (sight == 0) return;
    const MapBlock* eye = loaded_block(eye_block);
    const int32_t r = view_mask_radius;
    const int32_t width = 2 * r + 1;
    // A mask that was never built fails here: radius 0 asks for one entry and the empty vector has
    // none.
    if (!eye || !in_block(eye_x, eye_y, eye_z) || r < 0 ||
        view_mask.size() != static_cast<size_t>(width) * static_cast<size_t>(width))
        return;
    const int32_t gx = eye->origin_x + eye_x;
    const int32_t gy = eye->origin_y + eye_y;
    for (int32_t b = 0; b < static_cast<int32_t>(loaded_blocks.size()); ++b) {
        MapBlock* block = loaded_blocks[static_cast<size_t>(b)];
        // The mask has no z, so this block distance is the only limit on height. It also caps x
        // and y when the radius reaches further.
        if (!block || std::abs(block->global_block_x - eye->global_block_x) > 4 ||
            std::abs(block->global_block_y - eye->global_block_y) > 4 ||
            std::abs(block->global_block_z - eye->global_block_z) > 4)
            continue;
        // Skips the columns before the mask's square: with gx 100, r 10 and origin_x 88, x starts
        // at 2. A block wholly before the square runs x to its end and the loop below does
        // nothing.
        int32_t x = 0;
        while (x < BLOCK_TILES_X && block->origin_x + x < gx - r) ++x;
        int32_t first_y = 0;
        while (first_y < BLOCK_TILES_Y && block->origin_y + first_y < gy - r) ++first_y;
        for (; x < BLOCK_TILES_X && block->origin_x + x <= gx + r; ++x)
            for (int32_t y = first_y; y < BLOCK_TILES_Y && block->origin_y + y <= gy + r; ++y)
                for (int32_t z = 0; z < BLOCK_TILES_Z; ++z) {
                    MapTile& tile = tile_of(*block, x, y, z);
                    // The cheap flag tests come before the costly trace. A tile may already be
                    // seen as a neighbour of an earlier rim tile.
                    if ((tile.flags & TILE_SEEN) || !(tile.flags & TILE_BUILT) || !(tile.flags & TILE_SIGHT))
                        continue;
                    const int32_t dx = block->origin_x + x - gx;
                    const int32_t dy = block->origin_y + y - gy;
                    if (!view_mask[static_cast<size_t>((dy + r) * width + (dx + r))]) continue;
                    if (!trace_line_of_sight(eye_x, eye_y, eye_z, eye_block, x, y, z, b)) continue;
                    mark_seen(*block, tile);
                    if (tile.flags & TILE_RIM) mark_rim_neighbours(x, y, z, b);
                }
    }
}

bool trace_line_of_sight(int32_t eye_x, int32_t eye_y, int32_t eye_z, int32_t eye_block, int32_t target_x,
                         int32_t target_y, int32_t target_z, int32_t target_block) {
    MapBlock* block = loaded_block(eye_block);
    const MapBlock* target = loaded_block(target_block);
    if (!block || !target || !in_block(eye_x, eye_y, eye_z)) return false;
    if (!(tile_of(*block, eye_x, eye_y, eye_z).flags & TILE_OPEN)) return false;
    // The distance is taken through the block origins, since the eye and target coordinates are
    // each local to their own block.
    const int32_t delta[3] = {target->origin_x - block->origin_x - eye_x + target_x,
                              target->origin_y - block->origin_y - eye_y + target_y,
                              target->origin_z - block->origin_z - eye_z + target_z};
    int32_t sign[3];
    int32_t length[3];
    for (int i = 0; i < 3; ++i) {
        sign[i] = delta[i] >= 0 ? 1 : -1;
        length[i] = std::abs(delta[i]);
    }
    // Ties go to x, then y.
    int major = 2;
    if (length[0] >= length[1] && length[0] >= length[2])
        major = 0;
    else if (length[1] >= length[2])
        major = 1;
    const int minor[2] = {major == 0 ? 1 : 0, major == 2 ? 1 : 2};
    const int32_t n = length[major];
    if (n == 0) return true;
    // Starting at half of n spreads the minor moves along the line. With n 4 and a minor length of
    // 2, the error goes 2, 4, 6, and the axis moves on steps 2 and 4. No minor length exceeds n,
    // so one subtraction per step suffices.
    int32_t error[2] = {n >> 1, n >> 1};
    int32_t at[3] = {eye_x, eye_y, eye_z};
    for (int32_t step = 1; step <= n; ++step) {
        for (int m = 0; m < 2; ++m) {
            error[m] += length[minor[m]];
            if (error[m] > n) {
                error[m] -= n;
                at[minor[m]] += sign[minor[m]];
            }
        }
        at[major] += sign[major];
        if (!cross_block_border(at[0], at[1], at[2], block)) return false;
        // The end is accepted before the open test, so a closed target such as a wall can be seen
        // while closed tiles before it block the line.
        if (step == n) return true;
        if (!(tile_of(*block, at[0], at[1], at[2]).flags & TILE_OPEN)) return false;
    }
    return true;
}
