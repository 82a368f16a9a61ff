/*
 * Checks what a creature sees: the round view mask, the walk of a line between two tiles, and the
 * marking and clearing of seen tiles. The fixture takes global coordinates and turns them into a
 * block index with a place inside that block, the form the tested calls want. Shapes are set
 * first, flag_tiles then derives the sight flags from them, and only after that is a line traced
 * or a look taken. The masks and the material list are shared between the tests, so TearDown
 * empties them.
 */
#include "world/field_of_view.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "sim/body_condition_fixture.h"
#include "sim/body_functions.h"
#include "sim/creature.h"
#include "stock/material.h"
#include "world/loaded_area_fixture.h"
#include "world/tile_queries.h"

using namespace body_fixture;

namespace {

using Tile = std::array<int32_t, 3>;  // global x, y, z

class FieldOfView : public LoadedArea {
protected:
    void SetUp() override { add_fixture_materials(); }
    // A mask is kept while its radius matches the one asked for, so each radius goes back to 0
    // together with its vector. A stale radius beside an emptied mask could pass for one already
    // built.
    void TearDown() override {
        LoadedArea::TearDown();
        view_mask.clear();
        view_mask_radius = 0;
        falloff_mask.clear();
        falloff_mask_radius = 0;
        clear_material_list();
    }

    // Blocks are 8 by 8 by 4 tiles, so (24, 20, 5) lies at (0, 4, 1) of its block. floor_mod keeps
    // the result in range for negative coordinates too.
    TilePosition position(const Tile& t) const {
        return TilePosition{floor_mod(t[0], 8), floor_mod(t[1], 8), floor_mod(t[2], 4), block_holding(t[0], t[1], t[2])};
    }
    // The tile must lie in a loaded block: the block index goes into the list unchecked. The
    // reference allows tests to change flags in place.
    MapTile& tile(const Tile& t) {
        const TilePosition p = position(t);
        return loaded_blocks[static_cast<size_t>(p.block)]->tiles[static_cast<size_t>(block_tile_index(p.x, p.y, p.z))];
    }
    bool seen(const Tile& t) { return tile(t).flags & TILE_SEEN; }
    bool line(const Tile& from, const Tile& to) const {
        const TilePosition a = position(from);
        const TilePosition b = position(to);
        return trace_line_of_sight(a.x, a.y, a.z, a.block, b.x, b.y, b.z, b.block);
    }

    // The flags the chunk build gives, from the shapes: every tile built; open tiles open, and
    // those beside a floor-shaped tile at the border of the air.
    void flag_tiles() {
        // The six neighbours that share a face; a floor that touches only at an edge or corner
        // does not make a border.
        static const int32_t steps[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
        for (int32_t b = 0; b < static_cast<int32_t>(loaded_blocks.size()); ++b)
            for (int32_t x = 0; x < 8; ++x)
                for (int32_t y = 0; y < 8; ++y)
                    for (int32_t z = 0; z < 4; ++z) {
                        MapTile& t = loaded_blocks[static_cast<size_t>(b)]->tiles[static_cast<size_t>(block_tile_index(x, y, z))];
                        // Assigning instead of adding drops whatever flags the tile had, TILE_SEEN
                        // included, so the function can run again after the shapes change.
                        t.flags = TILE_BUILT;
                        // Closed tiles stop here with TILE_BUILT alone, so a wall or the ground
                        // never carries TILE_OPEN, TILE_RIM or TILE_SIGHT.
                        if (!is_open_tile(loaded_blocks, TilePosition{x, y, z, b})) continue;
                        t.flags |= TILE_OPEN;
                        for (const auto& s : steps) {
                            // A step may leave the block, as x - 1 does at x 0. The position is
                            // normalized before the floor test, and a neighbour for which that
                            // fails counts as no floor.
                            TilePosition n{x + s[0], y + s[1], z + s[2], b};
                            if (normalize_block_position(loaded_blocks, n) && is_floor_tile(loaded_blocks, n)) {
                                t.flags |= TILE_RIM | TILE_SIGHT;
                                break;
                            }
                        }
                    }
    }
    // Changes shapes only. flag_tiles has to run afterwards, or the flags still describe the map
    // without these walls.
    void set_walls(std::initializer_list<Tile> walls) {
        for (const Tile& w : walls) set_tile(w[0], w[1], w[2], BUILD_WALL);
    }

    // A viewer whose one part holds an eye, or none.
    CreatureEntry& add_viewer(bool with_eye) {
        BodyPartDef& head = add_part(def_, -1, 10);
        add_layer(head.component, 0, FLESH);
        // The vision function is the only difference between the two viewers; without it the
        // body's sight factor is 0.
        if (with_eye) add_function(head.component, FUNCTION_VISION, IMPAIR_ANY);
        viewer_.handle = std::make_unique<CreatureHandle>();
        viewer_.handle->creature = std::make_unique<Creature>();
        viewer_.handle->creature->body = std::make_unique<CreatureBody>();
        make_living_body(*viewer_.handle->creature->body, def_);
        return viewer_;
    }
    void look_from(const Tile& eye, int32_t radius = 20) {
        const TilePosition p = position(eye);
        update_field_of_view(p.x, p.y, p.z, p.block, radius, viewer_);
    }

    BodyDefinition def_;
    CreatureEntry viewer_;
};

TEST_F(FieldOfView, MasksAreRoundWithTheirMarginAndBuiltForTheirRadius) {
    int32_t radius = 0;
    std::vector<uint8_t> mask;
    build_view_mask(20, radius, mask);
    ASSERT_EQ(radius, 20);
    ASSERT_EQ(mask.size(), 41u * 41u);
    // Captures by reference, so after the rebuild for radius 5 it uses the new radius and row
    // width. Offset (0, 0) falls on the middle entry.
    auto entry = [&](int32_t dx, int32_t dy) { return mask[static_cast<size_t>((dy + radius) * (2 * radius + 1) + dx + radius)]; };
    // 409 and 410 <= 410 are in, 416 > 410 is out; the rows run along y.
    const struct {
        int32_t dx, dy;
        uint8_t in;
    } cases[] = {{20, 3, 1}, {20, 4, 0}, {19, 7, 1}, {-7, 19, 1}, {3, 20, 1}, {4, 20, 0}, {-20, -3, 1}, {-4, 20, 0}, {0, 0, 1}, {14, 14, 1}, {15, 15, 0}};
    for (const auto& c : cases) EXPECT_EQ(entry(c.dx, c.dy), c.in) << c.dx << ", " << c.dy;
    // Asked again for the same radius the mask is kept; for another one it is built for it.
    mask[0] = 7;
    build_view_mask(20, radius, mask);
    // Entry 0 is the offset (-20, -20), and 800 > 410 puts it outside the circle. A rebuild would
    // have written 0 over the 7.
    EXPECT_EQ(mask[0], 7);
    build_view_mask(5, radius, mask);
    EXPECT_EQ(radius, 5);
    ASSERT_EQ(mask.size(), 11u * 11u);
    // 25 + 9 = 34 is in and 25 + 16 = 41 is out, which fits the margin of 10 over the squared
    // radius seen above: 25 + 10 = 35.
    EXPECT_EQ(entry(5, 3), 1);
    EXPECT_EQ(entry(5, 4), 0);
    // The falloff mask is a mask of its own.
    build_falloff_mask(5, falloff_mask_radius, falloff_mask);
    EXPECT_EQ(falloff_mask_radius, 5);
    EXPECT_EQ(falloff_mask.size(), 11u * 11u);
    EXPECT_TRUE(view_mask.empty());
}

// Lines in open air with walls placed by case. The walk visits the tiles of a 3-D line, steps a
// minor axis when its error passes the major length, tests every tile but the last, and never
// tests the corners a diagonal step passes.
TEST_F(FieldOfView, LineOfSightWalksTheTilesBetween) {
    add_chunk(0, 0, 0);
    struct Case {
        const char* what;
        Tile from, to;
        std::initializer_list<Tile> walls;
        bool clear;
    };
    // The walls pin where the minor step falls. On the 4 by 2 line (11, 10) and (12, 11) block
    // while (11, 11) and (12, 10) do not, so y first moves on the second step. On the climb of 3
    // with 1 sideways, x moves only on the last step, as walls at (11, 10, 4) and (11, 10, 5)
    // leave the line clear.
    const Case cases[] = {
        {"the eye tile itself", {10, 10, 5}, {10, 10, 5}, {}, true},
        {"an adjacent wall", {10, 10, 5}, {11, 10, 5}, {{11, 10, 5}}, true},
        {"a wall at the target", {10, 10, 5}, {14, 10, 5}, {{14, 10, 5}}, true},
        {"a wall one tile thick", {10, 10, 5}, {14, 10, 5}, {{12, 10, 5}}, false},
        {"an eye in a wall", {10, 10, 5}, {14, 10, 5}, {{10, 10, 5}}, false},
        {"a diagonal between corners", {10, 10, 5}, {13, 13, 5}, {{11, 10, 5}, {10, 11, 5}, {12, 11, 5}, {11, 12, 5}}, true},
        {"a diagonal through a wall", {10, 10, 5}, {13, 13, 5}, {{12, 12, 5}}, false},
        {"4 by 2 beside its tiles", {10, 10, 5}, {14, 12, 5}, {{11, 11, 5}, {12, 10, 5}, {13, 12, 5}}, true},
        {"4 by 2 through (12, 11)", {10, 10, 5}, {14, 12, 5}, {{12, 11, 5}}, false},
        {"4 by 2 through (11, 10)", {10, 10, 5}, {14, 12, 5}, {{11, 10, 5}}, false},
        {"back across two borders, beside", {9, 9, 5}, {5, 7, 5}, {{8, 8, 5}, {7, 9, 5}}, true},
        {"back across two borders, through", {9, 9, 5}, {5, 7, 5}, {{7, 8, 5}}, false},
        {"up across a border, beside", {10, 10, 3}, {11, 10, 6}, {{11, 10, 4}, {11, 10, 5}}, true},
        {"up across a border, through", {10, 10, 3}, {11, 10, 6}, {{10, 10, 4}}, false},
        {"equal lengths step together", {10, 10, 5}, {12, 12, 7}, {{11, 11, 6}}, false},
        {"equal lengths beside", {10, 10, 5}, {12, 12, 7}, {{11, 10, 6}, {11, 11, 5}, {10, 11, 6}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opens the map again, since the walls of the previous case would otherwise stay. The
        // flags come last because they are read off the finished shapes.
        fill_below(64, BUILD_OPEN);
        set_walls(c.walls);
        flag_tiles();
        EXPECT_EQ(line(c.from, c.to), c.clear);
    }
}

// A line that leaves the loaded map fails, though the target's block is loaded.
TEST_F(FieldOfView, LineOfSightFailsAcrossAMissingBlock) {
    add_chunk(0, 0, 0);
    add_chunk(2, 0, 0);
    flag_tiles();
    EXPECT_TRUE(line({60, 10, 5}, {63, 12, 5}));
    EXPECT_TRUE(line({130, 10, 5}, {128, 12, 5}));
    // Each end lies in a loaded chunk, but x 64 to 127 between them belongs to the chunk left out.
    EXPECT_FALSE(line({60, 10, 5}, {130, 10, 5}));
    // Block -1 and block 100000 are not in the list. Both calls must return false, although the
    // coordinates inside the blocks are equal.
    EXPECT_FALSE(trace_line_of_sight(4, 4, 1, -1, 4, 4, 1, 0));
    EXPECT_FALSE(trace_line_of_sight(4, 4, 1, 0, 4, 4, 1, 100000));
}

// Ground at z 0 under two chunks stacked, a wall three tiles high at (24, 20), a tile of wall
// floating four blocks above the eye and one five blocks above; the eye stands at (20, 20, 1).
class FieldOfViewScene : public FieldOfView {
protected:
    void SetUp() override {
        FieldOfView::SetUp();
        add_chunk(0, 0, 0);
        add_chunk(0, 0, 1);
        fill_below(1, BUILD_GROUND);
        // The two floating walls give the air directly below them a floor beside it, which makes
        // (20, 20, 17) and (22, 20, 21) border tiles. They differ in distance: z 17 is in the
        // fourth block above the eye's, z 21 in the fifth.
        set_walls({{24, 20, 1}, {24, 20, 2}, {24, 20, 3}, {20, 20, 18}, {22, 20, 22}});
        flag_tiles();
        // Built here for 20, so that a look with another radius can show which of the two decides.
        build_view_mask(20, view_mask_radius, view_mask);
    }
    int32_t count_seen() const {
        int32_t n = 0;
        for (const MapBlock* block : loaded_blocks)
            for (const MapTile& t : block->tiles) n += (t.flags & TILE_SEEN) ? 1 : 0;
        return n;
    }
    // A look has to mark every loaded block, including those in which nothing was seen.
    bool all_view_dirty() const {
        for (const MapBlock* block : loaded_blocks)
            if (!block->view_dirty) return false;
        return true;
    }
};

TEST_F(FieldOfViewScene, SeesTheBorderOfTheAirAndWhatLiesBesideIt) {
    add_viewer(true);
    tile({60, 60, 12}).flags |= TILE_SEEN;  // left from an earlier look
    // With a radius of 3 taken at its word, (40, 23, 1) could not be seen; it is, because the mask
    // for 20 is already there.
    look_from({20, 20, 1}, 3);               // the radius the mask was built for holds
    const struct {
        const char* what;
        Tile at;
        bool seen;
    } cases[] = {
        {"the eye tile", {20, 20, 1}, true},
        {"the ground below it", {20, 20, 0}, true},
        {"before the wall", {23, 20, 1}, true},
        {"the wall, as its neighbour", {24, 20, 1}, true},
        {"the wall above", {24, 20, 2}, true},
        {"behind the wall", {25, 20, 1}, false},
        {"the ground behind the wall", {25, 20, 0}, false},
        {"past the wall's side", {25, 21, 1}, true},
        {"the ground there", {25, 21, 0}, true},
        {"(20, 3) off, in the mask", {40, 23, 1}, true},
        {"(20, 4) off, out of the mask", {40, 24, 1}, false},
        {"its ground, never tested", {40, 24, 0}, false},
        {"21 off", {41, 20, 1}, false},
        {"four blocks up", {20, 20, 17}, true},
        {"the wall floating there", {20, 20, 18}, true},
        {"five blocks up", {22, 20, 21}, false},
        {"the wall floating there", {22, 20, 22}, false},
        {"open air away from any floor", {20, 20, 10}, false},
        {"the stale tile", {60, 60, 12}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(seen(c.at), c.seen) << c.what;
    EXPECT_TRUE(all_view_dirty());

    // Clearing skips blocks whose byte is clear.
    MapBlock& kept = *loaded_blocks[static_cast<size_t>(position({23, 20, 1}).block)];
    // Simulates a block that claims to hold no seen tiles. Its flags survive the clearing, so
    // whatever sets TILE_SEEN must also set this byte.
    kept.view_dirty = 0;
    clear_seen_tiles();
    EXPECT_TRUE(seen({23, 20, 1}));
    EXPECT_FALSE(seen({20, 20, 17}));
    EXPECT_EQ(kept.view_dirty, 0);
    kept.view_dirty = 1;
    clear_seen_tiles();
    EXPECT_EQ(count_seen(), 0);
    for (const MapBlock* block : loaded_blocks) EXPECT_EQ(block->view_dirty, 0);
}

TEST_F(FieldOfViewScene, ABlindViewerSeesNothing) {
    // An old mark, so that the count of 0 also shows that a blind look drops earlier sight.
    tile({30, 30, 1}).flags |= TILE_SEEN;
    add_viewer(false);
    ASSERT_EQ(sight_factor(*viewer_.handle->creature->body), 0);
    look_from({20, 20, 1});
    EXPECT_EQ(count_seen(), 0);
    EXPECT_TRUE(all_view_dirty());
}

TEST_F(FieldOfViewScene, AnEyeInsideTheGroundSeesNothing) {
    add_viewer(true);
    look_from({20, 20, 0});
    EXPECT_EQ(count_seen(), 0);
    // The same viewer sees from one tile higher, so the earlier 0 came from the closed eye tile
    // and not from the body.
    look_from({20, 20, 1});
    EXPECT_GT(count_seen(), 0);
}

}  // namespace
