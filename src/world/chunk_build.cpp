// The tile phase of the chunk build, and build_chunk.
#include "world/chunk_build.h"

#include <algorithm>
#include <limits>

#include "world/chunk_mesh.h"
#include "world/stream_phases.h"
#include "world/universe_state.h"

namespace {

// One bound serves both axes, so this relies on the chunk being as long in y as in x.
int clamp_column(int v) { return std::clamp(v, 0, CHUNK_TILES_X - 1); }

// A site's position may come from a file: outside 0..63 the nearest column inside is read.
int32_t height_at(const LocalGrid& grid, int x, int y) {
    // Heights lie row by row with x running fastest: column (3, 2) is entry 2 * 64 + 3 = 131. A
    // grid with too few entries reads as height 0.
    const size_t i = static_cast<size_t>(clamp_column(y)) * CHUNK_TILES_X + static_cast<size_t>(clamp_column(x));
    return i < grid.heights.size() ? grid.heights[i] : 0;
}

bool in_chunk(int x, int y, int z) {
    return x >= 0 && x < CHUNK_TILES_X && y >= 0 && y < CHUNK_TILES_Y && z >= 0 && z < CHUNK_TILES_Z;
}

// Numbers the columns of blocks, x fastest; z plays no part. With 8 x 8 tile blocks and 8 blocks
// in a row, tile (17, 9) is in group 2 + 8 * 1 = 10.
int column_group(int x, int y) { return x / BLOCK_TILES_X + CHUNK_BLOCKS_X * (y / BLOCK_TILES_Y); }

// Resets the tile arrays, marks, group count and site list before terrain is written, so nothing
// of an earlier chunk survives in a reused state. Sites are carved over this result afterwards.
void set_build_values(const MapChunk& chunk, const LocalGrid& grid, ChunkBuildState& state) {
    for (int y = 0; y < CHUNK_TILES_Y; ++y) {
        for (int x = 0; x < CHUNK_TILES_X; ++x) {
            const int32_t h = height_at(grid, x, y);
            for (int z = 0; z < CHUNK_TILES_Z; ++z) {
                const int32_t tz = chunk.z0 + z;
                const int i = chunk_tile_index(x, y, z);
                // Heights are global, so the chunk's base is added before comparing. With z0 = 100
                // and h = 103, level 3 is surface, levels 0 to 2 are ground and the rest is open.
                // A height below the chunk leaves the column all open, one above it all ground.
                state.build_values[i] = tz == h ? BUILD_SURFACE : tz > h ? BUILD_OPEN : BUILD_GROUND;
                state.face_masks[i] = 0;
                state.group_ids[i] = static_cast<int16_t>(column_group(x, y));
            }
        }
    }
    state.site_marks.fill(0);
    // Stays the final count when the chunk has no local info, since carve_sites then returns at
    // once.
    state.group_count = FIRST_SITE_GROUP;
    state.sites.clear();
}

// Goes down from world to region info, area info and local info by the chunk's indexes. Each level
// is checked for range and for an empty slot before the next is read, and the first failure gives
// null. The test for a negative index has to come before the cast to size_t, which would turn it
// into a huge number.
const LocalInfo* find_local_info(const MapChunk& chunk) {
    auto& worlds = universe_state.world_list;
    if (chunk.world_index < 0 || static_cast<size_t>(chunk.world_index) >= worlds.size() || !worlds[chunk.world_index])
        return nullptr;
    const World& world = *worlds[chunk.world_index];
    if (chunk.region_info_index < 0 || static_cast<size_t>(chunk.region_info_index) >= world.region_infos.size())
        return nullptr;
    const RegionInfo* region = world.region_infos[chunk.region_info_index].get();
    if (!region || chunk.area_info_index < 0 || static_cast<size_t>(chunk.area_info_index) >= region->area_infos.size())
        return nullptr;
    const AreaInfo* area = region->area_infos[chunk.area_info_index].get();
    if (!area || chunk.local_info_index < 0 || static_cast<size_t>(chunk.local_info_index) >= area->local_infos.size())
        return nullptr;
    return area->local_infos[chunk.local_info_index].get();
}

// The structure a site reference names, or null when the index is out of range or names no
// structure.
const SiteStructure* referenced_structure(const SiteReference& ref) {
    const auto& list = universe_state.site_list;
    if (ref.site_index < 0 || static_cast<size_t>(ref.site_index) >= list.size()) return nullptr;
    const SiteEntry& entry = list[static_cast<size_t>(ref.site_index)];
    if (entry.kind != SITE_STRUCTURE || !entry.structure) return nullptr;
    return entry.structure.get();
}

// In chunk tile coordinates with both ends included, and not clipped: a box may stick out of the
// chunk on each side. floor is the lowest level inside the walls, top is the roof level, and the
// slab lies at floor - 1.
struct SiteBox {
    int xl, xh, yl, yh, floor, top;
};

// Indexed by structure kind. The centre column is added to both halves, so the boxes are 5, 9 and
// 41 tiles wide.
constexpr int SITE_HALF_WIDTH[3] = {2, 4, 20};
// Distance from floor to roof level. Kind 1 with floor 0 has its roof at level 3 and levels 0 to 2
// open inside.
constexpr int SITE_HEIGHT[3] = {1, 3, 7};
// Kind-2 buildings are split into 4 x 4 wall groups of 11 tiles a side.
constexpr int HUGE_GROUP_SPAN = 11;
// A width of 41 tiles gives offsets 0 to 40, and 40 / 11 = 3, so four parts cover a side; the last
// one is 8 tiles wide.
constexpr int HUGE_GROUP_COUNT = 16;
// The most group ids one site can use.
constexpr int MAX_SITE_GROUPS = 2 * HUGE_GROUP_COUNT;

void mark_column(ChunkBuildState& state, int cx, int cy) { state.site_marks[column_group(cx, cy)] = 1; }

// Steps b and c for one site; sets walls/floor as the tiles make them.
void carve_box(ChunkBuildState& state, const SiteBox& b, int g, uint8_t doors, bool& walls, bool& floor) {
    // The loops are clipped to the chunk, but the tests below use the unclipped box. With xl = -2
    // the loop starts at column 0, which counts as inside the building, so no false wall appears
    // along the chunk's edge.
    for (int cx = std::max(b.xl, 0); cx <= std::min(b.xh, CHUNK_TILES_X - 1); ++cx) {
        for (int cy = std::max(b.yl, 0); cy <= std::min(b.yh, CHUNK_TILES_Y - 1); ++cy) {
            for (int cz = 0; cz <= std::min(b.top, CHUNK_TILES_Z - 1); ++cz) {
                const int i = chunk_tile_index(cx, cy, cz);
                const bool inner_x = b.xl < cx && cx < b.xh;
                const bool inner_y = b.yl < cy && cy < b.yh;
                // Levels from the chunk's bottom up to the slab are filled with ground, so a
                // building on a slope has no gap beneath it.
                if (cz < b.floor - 1) {
                    state.build_values[i] = BUILD_GROUND;
                } else if (cz == b.floor - 1) {
                    mark_column(state, cx, cy);
                    state.build_values[i] = BUILD_GROUND;
                    state.face_masks[i] |= FACE_UP;
                    // Just the slab tiles inside the walls join the site's group. Those under the
                    // walls keep the group they had, apart from the door sills set further down.
                    if (inner_x && inner_y) {
                        state.group_ids[i] = static_cast<int16_t>(g);
                        floor = true;
                    }
                } else {
                    mark_column(state, cx, cy);
                    // The roof level counts as boundary too, so a roof tile alone is enough to set
                    // walls.
                    const bool boundary = cx == b.xl || cx == b.xh || cy == b.yl || cy == b.yh || cz == b.top;
                    if (!boundary) {
                        // Clears terrain out of the room. Group and face mask stay as they were,
                        // since this branch leaves before they are written.
                        state.build_values[i] = BUILD_OPEN;
                        continue;
                    }
                    state.build_values[i] = BUILD_WALL;
                    state.group_ids[i] = static_cast<int16_t>(g);
                    walls = true;
                    // Outward faces are set on the whole boundary, inward ones just where the tile
                    // borders the open room. A corner at xl and yl gets minus x and minus y but no
                    // inward face, as inner_x and inner_y are both false there. The roof edge gets
                    // no inward side faces because of below_top, and a roof tile faces down only
                    // above the room.
                    uint8_t mask = 0;
                    const bool below_top = cz < b.top;
                    if (cx == b.xl) mask |= FACE_MINUS_X | (inner_y && below_top ? FACE_PLUS_X : 0);
                    if (cx == b.xh) mask |= FACE_PLUS_X | (inner_y && below_top ? FACE_MINUS_X : 0);
                    if (cy == b.yl) mask |= FACE_MINUS_Y | (inner_x && below_top ? FACE_PLUS_Y : 0);
                    if (cy == b.yh) mask |= FACE_PLUS_Y | (inner_x && below_top ? FACE_MINUS_Y : 0);
                    if (cz == b.top) mask |= FACE_UP | (inner_x && inner_y ? FACE_DOWN : 0);
                    // Added to the mask already there, so faces set by an earlier site whose box
                    // overlaps this one are kept.
                    state.face_masks[i] |= mask;
                }
            }
        }
    }
    // Doors are cut at floor level, so a box whose floor lies above or below this chunk gets none
    // here.
    if (b.floor < 0 || b.floor > CHUNK_TILES_Z - 1) return;

    struct Door {
        uint8_t bit;
        int x, y;
        bool constant_y;
    };
    // Gives back the site's own column: sx - 4 and sx + 4 add up to 2 * sx, so halving loses
    // nothing.
    const int mx = (b.xl + b.xh) >> 1;
    const int my = (b.yl + b.yh) >> 1;
    // Each door sits in the middle of one side: 0x01 at yl, 0x04 at xh, 0x10 at yh and 0x40 at xl.
    // Other bits of the mask are ignored. constant_y tells that the wall runs along x, which
    // decides where the tiles beside the opening are.
    const Door door_list[4] = {{0x01, mx, b.yl, true}, {0x04, b.xh, my, false}, {0x10, mx, b.yh, true},
                               {0x40, b.xl, my, false}};
    // A door or its neighbour can lie outside the chunk even when part of the box is inside, so
    // each tile is checked before it is changed.
    auto touch = [&](int x, int y, int z, auto&& change) {
        if (in_chunk(x, y, z)) change(chunk_tile_index(x, y, z));
    };
    for (const Door& d : door_list) {
        if (!(doors & d.bit)) continue;
        // Cut after the whole box is carved, because the wall loop would fill the opening again.
        // The mask is cleared as the tile no longer has wall faces of its own.
        touch(d.x, d.y, b.floor, [&](int i) {
            state.build_values[i] = BUILD_OPEN;
            state.group_ids[i] = static_cast<int16_t>(g);
            state.face_masks[i] = 0;
        });
        // The wall tiles on both sides of the opening now show the side turned to it.
        if (d.constant_y) {
            touch(d.x - 1, d.y, b.floor, [&](int i) { state.face_masks[i] |= FACE_PLUS_X; });
            touch(d.x + 1, d.y, b.floor, [&](int i) { state.face_masks[i] |= FACE_MINUS_X; });
        } else {
            touch(d.x, d.y - 1, b.floor, [&](int i) { state.face_masks[i] |= FACE_PLUS_Y; });
            touch(d.x, d.y + 1, b.floor, [&](int i) { state.face_masks[i] |= FACE_MINUS_Y; });
        }
    }
    // Gives the opening its sill and lintel. With floor 10 these are levels 9 and 11. The sill
    // lies under the wall ring, where the slab pass set no site group, so it joins group g here.
    for (const Door& d : door_list) {
        if (!(doors & d.bit)) continue;
        if (b.floor >= 1) {
            touch(d.x, d.y, b.floor - 1, [&](int i) {
                state.group_ids[i] = static_cast<int16_t>(g);
                state.face_masks[i] |= FACE_UP;
            });
        }
        if (b.floor <= CHUNK_TILES_Z - 2) {
            touch(d.x, d.y, b.floor + 1, [&](int i) {
                state.group_ids[i] = static_cast<int16_t>(g);
                state.face_masks[i] |= FACE_DOWN;
            });
        }
    }
}

// Step e: the site's tiles of group g get their final group ids; returns the next free id.
int regroup(ChunkBuildState& state, const SiteBox& b, int kind, int g, bool walls, bool floor) {
    // carve_box put walls and slab into the single group g; they are separated here by level.
    // Tiles whose id is not g are left alone, so ground inside the box and tiles of other sites
    // keep their group.
    const int x_from = std::max(b.xl, 0), x_to = std::min(b.xh, CHUNK_TILES_X - 1);
    const int y_from = std::max(b.yl, 0), y_to = std::min(b.yh, CHUNK_TILES_Y - 1);
    const int slab = b.floor - 1;
    const bool slab_in_chunk = slab >= 0 && slab < CHUNK_TILES_Z;
    if (kind == STRUCTURE_HUGE) {
        for (int cx = x_from; cx <= x_to; ++cx) {
            for (int cy = y_from; cy <= y_to; ++cy) {
                // Counted from the box's true corner, so a clipped building is split at the same
                // columns as a whole one. A tile 25 along x and 12 along y is in part 25 / 11 + 4
                // * (12 / 11) = 6.
                const int part = (cx - b.xl) / HUGE_GROUP_SPAN + 4 * ((cy - b.yl) / HUGE_GROUP_SPAN);
                for (int cz = std::max(b.floor, 0); cz <= std::min(b.top, CHUNK_TILES_Z - 1); ++cz) {
                    int16_t& id = state.group_ids[chunk_tile_index(cx, cy, cz)];
                    if (id == g) id = static_cast<int16_t>(g + part);
                }
                if (slab_in_chunk) {
                    int16_t& id = state.group_ids[chunk_tile_index(cx, cy, slab)];
                    // With walls present, they use g to g + 15 and the slab g + 16 to g + 31.
                    // Without walls the slab takes the first sixteen.
                    if (id == g) id = static_cast<int16_t>(g + part + (walls ? HUGE_GROUP_COUNT : 0));
                }
            }
        }
        // Sets aside 16 ids for walls and 16 for the slab as they occur, even if some parts have
        // no tile in this chunk.
        return g + (walls ? HUGE_GROUP_COUNT : 0) + (floor ? HUGE_GROUP_COUNT : 0);
    }
    // Walls keep g and the slab level, door sills included, moves to g + 1. When just one of the
    // two exists it keeps g and no tile needs changing.
    if (walls && floor) {
        if (slab_in_chunk) {
            for (int cx = x_from; cx <= x_to; ++cx)
                for (int cy = y_from; cy <= y_to; ++cy) {
                    int16_t& id = state.group_ids[chunk_tile_index(cx, cy, slab)];
                    if (id == g) id = static_cast<int16_t>(g + 1);
                }
        }
        return g + 2;
    }
    // A site that touched nothing uses up no id, so the next one starts from the same g.
    return walls || floor ? g + 1 : g;
}

// Turns each present structure of the chunk's local info into a box, carves it, records it and
// hands out its group ids. Sites are taken in list order, so where boxes overlap the later one
// overwrites the tiles.
void carve_sites(MapChunk& chunk, const LocalGrid& grid, ChunkBuildState& state) {
    const LocalInfo* info = find_local_info(chunk);
    if (!info) return;
    int g = FIRST_SITE_GROUP;
    for (const auto& ref : info->sites) {
        if (!ref || ref->present != 1) continue;
        const SiteStructure* site = referenced_structure(*ref);
        // Also guards the two size tables, which have no entry beyond STRUCTURE_HUGE.
        if (!site || site->kind > STRUCTURE_HUGE) continue;
        // Group ids are int16: a cell with more sites than they can number keeps the rest uncarved.
        if (g + MAX_SITE_GROUPS > std::numeric_limits<int16_t>::max()) break;
        const int k = site->kind;
        const int sx = site->tile_x, sy = site->tile_y;
        SiteBox b{sx - SITE_HALF_WIDTH[k], sx + SITE_HALF_WIDTH[k], sy - SITE_HALF_WIDTH[k],
                  sy + SITE_HALF_WIDTH[k], 0, SITE_HEIGHT[k]};
        const int32_t ground = height_at(grid, sx, sy);
        // Here the box is moved onto the terrain under its centre. With ground 130, z0 = 128 and
        // kind 1, base is 2: the floor is at level 2, the roof at 5 and the slab at 1. The result
        // can be negative or above the chunk, which the carving loops allow for.
        if (site->tile_z == -1) {
            const int base = ground - chunk.z0;
            b.floor += base;
            b.top += base;
        }
        bool walls = false, floor = false;
        carve_box(state, b, g, site->facing, walls, floor);
        // A box that reaches in from ground above or below this chunk is still carved, but it is
        // not recorded here.
        if ((walls || floor) && ground >= chunk.z0 && ground <= chunk.z0 + CHUNK_TILES_Z - 1) {
            RecordedSite r;
            r.site_index = ref->site_index;
            r.kind = site->kind;
            r.doors = site->facing;
            r.x_low = b.xl;
            r.x_high = b.xh;
            r.y_low = b.yl;
            r.y_high = b.yh;
            r.floor = b.floor;
            r.top = b.top;
            r.first_group = g;
            r.flags = static_cast<uint8_t>((walls ? SITE_HAS_WALLS : 0) | (floor ? SITE_HAS_FLOOR : 0));
            state.sites.push_back(r);
        }
        // Must follow carve_box, which writes plain g, and come before the next site, whose ids
        // begin where these end.
        const int next = regroup(state, b, k, g, walls, floor);
        if (walls) {
            const int wall_groups = k == STRUCTURE_HUGE ? HUGE_GROUP_COUNT : 1;
            // One footprint for each wall group, all with the same box. The ids g + w match the
            // wall numbering of regroup, and a site without walls adds none.
            for (int w = 0; w < wall_groups; ++w)
                chunk.footprints.push_back({b.xl, b.xh, b.yl, b.yh, b.floor, b.top, static_cast<int16_t>(g + w)});
        }
        g = next;
    }
    // One past the last id in use.
    state.group_count = g;
}

// The block's coordinates over the whole world, from the contents tree; a missing cell counts 0.
void global_block_base(const MapChunk& chunk, int32_t base[3]) {
    int32_t region[3] = {0, 0, 0}, area[3] = {0, 0, 0}, local[3] = {chunk.local_x, chunk.local_y, chunk.local_z};
    // These defaults remain just when the world is missing. Region and area are then 0 as well, so
    // the factors do not affect the result.
    int32_t areas_per_region[3] = {64, 64, 64}, locals_per_area[3] = {64, 64, 64};
    auto& worlds = universe_state.world_list;
    if (chunk.world_index >= 0 && static_cast<size_t>(chunk.world_index) < worlds.size() && worlds[chunk.world_index]) {
        const World& world = *worlds[chunk.world_index];
        areas_per_region[0] = world.areas_per_region.x;
        areas_per_region[1] = world.areas_per_region.y;
        areas_per_region[2] = world.areas_per_region.z;
        locals_per_area[0] = world.locals_per_area.x;
        locals_per_area[1] = world.locals_per_area.y;
        locals_per_area[2] = world.locals_per_area.z;
        if (chunk.region_cell_index >= 0 && static_cast<size_t>(chunk.region_cell_index) < world.region_cells.size()) {
            const RegionCell* rc = world.region_cells[chunk.region_cell_index].get();
            if (rc) {
                region[0] = rc->x, region[1] = rc->y, region[2] = rc->z;
                if (chunk.area_cell_index >= 0 && static_cast<size_t>(chunk.area_cell_index) < rc->area_cells.size()) {
                    const AreaCell* ac = rc->area_cells[chunk.area_cell_index].get();
                    if (ac) area[0] = ac->x, area[1] = ac->y, area[2] = ac->z;
                }
            }
        }
    }
    const int32_t blocks_per_local[3] = {CHUNK_BLOCKS_X, CHUNK_BLOCKS_Y, CHUNK_BLOCKS_Z};
    for (int a = 0; a < 3; ++a)
        base[a] = ((region[a] * areas_per_region[a] + area[a]) * locals_per_area[a] + local[a]) * blocks_per_local[a];
}

// Zero for a missing world, which leaves the new blocks without field slots.
size_t field_layer_count(const MapChunk& chunk) {
    auto& worlds = universe_state.world_list;
    if (chunk.world_index < 0 || static_cast<size_t>(chunk.world_index) >= worlds.size() || !worlds[chunk.world_index])
        return 0;
    return worlds[chunk.world_index]->field_layers.size();
}

// Writes both directions at once so that two neighbours always name each other. Links are int16,
// so block indexes have to stay within that range.
void link(std::vector<MapBlock*>& blocks, int32_t a, int link_a, int32_t b, int link_b) {
    blocks[static_cast<size_t>(a)]->neighbours[link_a] = static_cast<int16_t>(b);
    blocks[static_cast<size_t>(b)]->neighbours[link_b] = static_cast<int16_t>(a);
}

// A plain search by global block position through the first `before` entries; empty slots are
// skipped and -1 means not found.
int32_t find_older_block(const std::vector<MapBlock*>& blocks, int32_t before, int32_t x, int32_t y, int32_t z) {
    for (int32_t i = 0; i < before; ++i) {
        const MapBlock* b = blocks[static_cast<size_t>(i)];
        if (b && b->global_block_x == x && b->global_block_y == y && b->global_block_z == z) return i;
    }
    return -1;
}

// Appends the chunk's blocks to the list, fills their tiles from the build values and links them
// to each other and to blocks loaded before. The loop order z, x, y decides where each block lands
// after first_block, and chunk_block_index must agree with it or the links would join the wrong
// blocks.
void make_blocks(MapChunk& chunk, std::vector<MapBlock*>& blocks, const ChunkBuildState& state) {
    int32_t base[3];
    global_block_base(chunk, base);
    const size_t layers = field_layer_count(chunk);
    const int32_t first = chunk.first_block;
    for (int bz = 0; bz < CHUNK_BLOCKS_Z; ++bz) {
        for (int bx = 0; bx < CHUNK_BLOCKS_X; ++bx) {
            for (int by = 0; by < CHUNK_BLOCKS_Y; ++by) {
                // The list holds the raw pointer, and nothing in this build frees it.
                auto* block = new MapBlock;
                const auto index = static_cast<int32_t>(blocks.size());
                for (int x = 0; x < BLOCK_TILES_X; ++x)
                    for (int y = 0; y < BLOCK_TILES_Y; ++y)
                        for (int z = 0; z < BLOCK_TILES_Z; ++z) {
                            MapTile& t = block->tiles[block_tile_index(x, y, z)];
                            t.flags = TILE_BUILT;
                            // The build value becomes the index into shared_kinds unchanged, so
                            // SHARED_KIND_SHAPES has to list its shapes in the order of the build
                            // values.
                            t.kind_index = state.build_values[chunk_tile_index(8 * bx + x, 8 * by + y, 4 * bz + z)];
                        }
                block->block_x = static_cast<int16_t>(bx);
                block->block_y = static_cast<int16_t>(by);
                block->block_z = static_cast<int16_t>(bz);
                block->local_cell_index = chunk.local_cell_index;
                block->area_cell_index = chunk.area_cell_index;
                block->region_cell_index = chunk.region_cell_index;
                block->world_index = chunk.world_index;
                block->global_block_x = base[0] + bx;
                block->global_block_y = base[1] + by;
                block->global_block_z = base[2] + bz;
                block->origin_x = block->global_block_x * BLOCK_TILES_X;
                block->origin_y = block->global_block_y * BLOCK_TILES_Y;
                block->origin_z = block->global_block_z * BLOCK_TILES_Z;
                for (int16_t shape : SHARED_KIND_SHAPES)
                    block->shared_kinds.push_back(std::make_unique<TileKind>(init_tile_kind(shape, block)));
                block->field_slots.resize(layers);
                // The block must be in the list before linking, because link reaches both blocks
                // through their indexes.
                blocks.push_back(block);

                // Looks back to the minus side alone, where the block already exists. Its plus
                // link is filled in by the same call, so the inner links are complete once the
                // last block is made.
                if (bx > 0) link(blocks, index, LINK_MINUS_X, chunk_block_index(chunk, bx - 1, by, bz), LINK_PLUS_X);
                if (by > 0) link(blocks, index, LINK_MINUS_Y, chunk_block_index(chunk, bx, by - 1, bz), LINK_PLUS_Y);
                if (bz > 0) link(blocks, index, LINK_MINUS_Z, chunk_block_index(chunk, bx, by, bz - 1), LINK_PLUS_Z);
                const int32_t gx = block->global_block_x, gy = block->global_block_y, gz = block->global_block_z;
                struct Across {
                    bool edge;
                    int32_t x, y, z;
                    int here, there;
                };
                // The six ways out of the chunk, each with the position beyond it and the pair of
                // links to set. A block in the chunk's interior matches none of them.
                const Across across[6] = {
                    {bx == 0, gx - 1, gy, gz, LINK_MINUS_X, LINK_PLUS_X},
                    {bx == CHUNK_BLOCKS_X - 1, gx + 1, gy, gz, LINK_PLUS_X, LINK_MINUS_X},
                    {by == 0, gx, gy - 1, gz, LINK_MINUS_Y, LINK_PLUS_Y},
                    {by == CHUNK_BLOCKS_Y - 1, gx, gy + 1, gz, LINK_PLUS_Y, LINK_MINUS_Y},
                    {bz == 0, gx, gy, gz - 1, LINK_MINUS_Z, LINK_PLUS_Z},
                    {bz == CHUNK_BLOCKS_Z - 1, gx, gy, gz + 1, LINK_PLUS_Z, LINK_MINUS_Z},
                };
                for (const Across& a : across) {
                    if (!a.edge) continue;
                    // Searches just the blocks older than this chunk. A neighbour loaded later
                    // finds this block in its own build and sets both links then.
                    const int32_t other = find_older_block(blocks, first, a.x, a.y, a.z);
                    if (other >= 0) link(blocks, index, a.here, other, a.there);
                }
            }
        }
    }
}

// Picks the block's own or shared list by the tile's flag. An index out of range or an empty slot
// counts as open.
int16_t tile_shape(const MapBlock& block, const MapTile& tile) {
    const auto& kinds = (tile.flags & TILE_OWN_KIND) ? block.own_kinds : block.shared_kinds;
    if (tile.kind_index < 0 || static_cast<size_t>(tile.kind_index) >= kinds.size() || !kinds[tile.kind_index])
        return SHAPE_OPEN;
    return kinds[tile.kind_index]->shape;
}

// Surface tiles count as open here, so they can receive the open and rim flags too.
bool is_open_shape(int16_t s) { return s == SHAPE_OPEN || s == SHAPE_OWN || s == SHAPE_SURFACE; }
bool is_floor_shape(int16_t s) { return s == SHAPE_WALL || s == SHAPE_GROUND; }

// The tile beside block tile (x, y, z) one step along `link`, crossing into the linked block;
// null when that block is not loaded.
const MapTile* neighbour_tile(const std::vector<MapBlock*>& blocks, const MapBlock& block, int x, int y, int z,
                              int dx, int dy, int dz, const MapBlock** owner) {
    // Expects a step along a single axis, as the chain below corrects one coordinate at most. From
    // x = 7 with dx = 1, x becomes 8, wraps to 0 and b moves to the plus x neighbour.
    x += dx, y += dy, z += dz;
    const MapBlock* b = &block;
    auto step = [&](int link) {
        const int16_t n = b->neighbours[link];
        b = n >= 0 && static_cast<size_t>(n) < blocks.size() ? blocks[static_cast<size_t>(n)] : nullptr;
    };
    if (x < 0) x += BLOCK_TILES_X, step(LINK_MINUS_X);
    else if (x >= BLOCK_TILES_X) x -= BLOCK_TILES_X, step(LINK_PLUS_X);
    else if (y < 0) y += BLOCK_TILES_Y, step(LINK_MINUS_Y);
    else if (y >= BLOCK_TILES_Y) y -= BLOCK_TILES_Y, step(LINK_PLUS_Y);
    else if (z < 0) z += BLOCK_TILES_Z, step(LINK_MINUS_Z);
    else if (z >= BLOCK_TILES_Z) z -= BLOCK_TILES_Z, step(LINK_PLUS_Z);
    // `owner` is left untouched in this case, so the caller has to test the returned tile first.
    if (!b) return nullptr;
    *owner = b;
    return &b->tiles[block_tile_index(x, y, z)];
}

// Needs the finished links of make_blocks to look across block borders. It changes this chunk's
// tiles alone; flags in older neighbours stay as they are.
void set_tile_flags(const MapChunk& chunk, const std::vector<MapBlock*>& blocks) {
    static constexpr int STEPS[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int n = 0; n < CHUNK_BLOCK_COUNT; ++n) {
        MapBlock& block = *blocks[static_cast<size_t>(chunk.first_block + n)];
        for (int x = 0; x < BLOCK_TILES_X; ++x)
            for (int y = 0; y < BLOCK_TILES_Y; ++y)
                for (int z = 0; z < BLOCK_TILES_Z; ++z) {
                    MapTile& tile = block.tiles[block_tile_index(x, y, z)];
                    if (!is_open_shape(tile_shape(block, tile))) continue;
                    tile.flags |= TILE_OPEN;
                    const int cx = BLOCK_TILES_X * block.block_x + x;
                    const int cy = BLOCK_TILES_Y * block.block_y + y;
                    // Open tiles in the chunk's outermost columns are rim without a look at their
                    // neighbours, so in x and y the result does not depend on which chunks are
                    // loaded.
                    bool rim = cx == 0 || cx == CHUNK_TILES_X - 1 || cy == 0 || cy == CHUNK_TILES_Y - 1;
                    for (int s = 0; s < 6 && !rim; ++s) {
                        const MapBlock* owner = nullptr;
                        const MapTile* t = neighbour_tile(blocks, block, x, y, z, STEPS[s][0], STEPS[s][1], STEPS[s][2],
                                                          &owner);
                        // One wall or ground tile among the six is enough. A neighbour that is not
                        // loaded, possible above and below the chunk, does not count.
                        rim = t && is_floor_shape(tile_shape(*owner, *t));
                    }
                    if (rim) tile.flags |= TILE_RIM | TILE_SIGHT;
                }
    }
}

}  // namespace

// The order is fixed: first_block has to be taken before blocks are appended, terrain comes before
// the sites cut into it, the blocks copy the finished values, and the flags follow the links.
void build_chunk_tiles(MapChunk& chunk, std::vector<MapBlock*>& blocks, const LocalGrid& local_grid,
                       ChunkBuildState& state) {
    chunk.first_block = static_cast<int32_t>(blocks.size());
    set_build_values(chunk, local_grid, state);
    carve_sites(chunk, local_grid, state);
    make_blocks(chunk, blocks, state);
    set_tile_flags(chunk, blocks);
}

void build_chunk(MapChunk& chunk, std::vector<MapBlock*>& blocks, const LocalGrid& local_grid,
                 const AreaGrid& area_grid, const RegionGrid& region_grid, const WorldGrid& world_grid,
                 ActiveArea& area) {
    // Outlives the tile phase because the mesh build reads the same state.
    ChunkBuildState state;
    {
        // The inner scope ends this phase object before the one for the meshes is created, so the
        // two do not overlap.
        const ScopedStreamPhase phase(STREAM_PHASE_TILES);
        build_chunk_tiles(chunk, blocks, local_grid, state);
    }
    const ScopedStreamPhase phase(STREAM_PHASE_MESHES);
    build_chunk_meshes(chunk, state, blocks, area, local_grid, area_grid, region_grid, world_grid);
}
