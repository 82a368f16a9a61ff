// Ground covers: choosing materials by temperature and rarity, the form each lies in, passing
// covers down from the parent, the temperature they are chosen at, and the map colours and the
// area map mesh they give.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "field_fixture.h"
#include "world/ground_covers.h"

namespace {

// Describes one material for add_material. The defaults give a solid of middling durability that
// never melts, so a case names only what it varies. Designated initializers must follow the order
// of the fields, which matters when a field is added or moved.
struct MaterialSpecForTest {
    int16_t rarity = 100;
    int16_t durability = 50;
    int16_t fissility = 0;
    std::array<int16_t, OCCURS_AS_COUNT> occurs_as{};  // all 0: solid sheet
    int16_t colour = -1;                               // colour template of its first entry; -1 none
    int16_t lightness = 0;
    // Melts at this point (kelvins) into a liquid state; 0 keeps a single solid state.
    int32_t melting_point = 0;
};

// Appends a material and returns its index, the number that covers refer to. Indices count from
// the current end of the list, so a test that clears the list starts again at 0.
int add_material(const MaterialSpecForTest& spec) {
    auto entry = std::make_unique<MaterialListEntry>();
    entry->rarity = spec.rarity;
    auto solid = std::make_unique<MaterialState>();
    solid->kind = STATE_SOLID;
    solid->solid.durability = spec.durability;
    solid->solid.fissility = spec.fissility;
    for (int i = 0; i < OCCURS_AS_COUNT; ++i) solid->solid.occurs_as[i] = spec.occurs_as[static_cast<size_t>(i)];
    // Without a colour the state's entry list stays empty, which is how a test gets a material
    // that gives no colour.
    if (spec.colour >= 0) {
        ColourEntry e;
        e.colour = spec.colour;
        e.lightness = spec.lightness;
        solid->colour.entries.push_back(e);
        solid->colour.count = 1;
    }
    // The solid goes in first and so is state 0; the liquid, if there is one, becomes state 1. The
    // change below names the states by these positions.
    entry->material.states.push_back(std::move(solid));
    if (spec.melting_point > 0) {
        auto liquid = std::make_unique<MaterialState>();
        liquid->kind = STATE_LIQUID;
        entry->material.states.push_back(std::move(liquid));
        auto change = std::make_unique<StateChange>();
        change->point = spec.melting_point;
        change->low_state = 0;
        change->high_state = 1;
        entry->material.changes.push_back(std::move(change));
    }
    material_list.push_back(std::move(entry));
    return static_cast<int>(material_list.size()) - 1;
}

// Appends a colour range and returns its index. An entry's lightness picks a point between the low
// and the high end in percent: red from 10 to 110 at lightness 30 gives 40.
int add_colour(uint8_t r0, uint8_t g0, uint8_t b0, uint8_t r1, uint8_t g1, uint8_t b1) {
    auto c = std::make_unique<ColorTemplate>();
    c->low_red = r0;
    c->low_green = g0;
    c->low_blue = b0;
    c->high_red = r1;
    c->high_green = g1;
    c->high_blue = b1;
    color_template_list.push_back(std::move(c));
    return static_cast<int>(color_template_list.size()) - 1;
}

// Sets only the material index and the share; the state, the form and the kind of reference keep
// their defaults.
std::unique_ptr<GroundCover> cover_of(int material, int16_t share) {
    auto cover = std::make_unique<GroundCover>();
    cover->material.index = material;
    cover->share = share;
    return cover;
}

using GroundCovers = FieldWorldTest;

// With a single candidate there is nothing left to draw after the first cover, so each seed, a
// negative one included, must give the same material and the full share.
TEST_F(GroundCovers, ASingleCandidateGivesOneCoverOfTenThousand) {
    struct Case {
        const char* what;
        int32_t temperature;
        std::vector<MaterialSpecForTest> materials;
        int candidate;
    };
    // The cases fit temperatures in tenths of a kelvin against melting points in kelvins. 3150 is
    // 315 K, above the melting point of 200; 1500 is 150 K, so the material melting at 200 is
    // still solid while the one melting at 100 is not.
    const Case cases[] = {
        {"one solid material", 3150, {{}}, 0},
        {"a molten one is no candidate", 3150, {{.melting_point = 200}, {.rarity = 7}}, 1},
        {"below its melting point it is", 1500, {{.melting_point = 200}, {.melting_point = 100}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected candidate is an index, so materials left from the previous case would shift
        // it.
        material_list.clear();
        for (const auto& m : c.materials) add_material(m);
        for (int32_t seed : {1, 2, 3, 1000, -5}) {
            random_state = seed;
            RecordList<GroundCover> covers;
            choose_ground_materials(covers, c.temperature);
            ASSERT_EQ(covers.size(), 1u);
            EXPECT_EQ(covers[0]->share, 10000);
            EXPECT_EQ(covers[0]->material.kind, REF_MATERIAL_LIST);
            EXPECT_EQ(covers[0]->material.index, c.candidate);
            // State 0 is the solid one, by the order in which add_material adds the states.
            EXPECT_EQ(covers[0]->material.state, 0);
        }
    }
}

TEST_F(GroundCovers, NoCandidateDrawsNothing) {
    // Melts at 10 K, far below the 315 K asked for, so the list holds a material but no candidate.
    add_material({.melting_point = 10});
    random_state = 31;
    RecordList<GroundCover> covers;
    choose_ground_materials(covers, 3150);
    EXPECT_TRUE(covers.empty());
    // The generator must stand where it was: a draw made before the candidates are counted would
    // shift everything generated later.
    EXPECT_EQ(random_state, 31);
}

TEST_F(GroundCovers, UpToTenDistinctCoversWithHalvingShares) {
    // Fifteen candidates, more than the ten covers allowed, so the limit and not a shortage of
    // materials ends the longest lists.
    for (int i = 0; i < 15; ++i) add_material({.rarity = static_cast<int16_t>(10 + i * 7)});
    size_t most = 0;
    for (int32_t seed = 1; seed <= 300; ++seed) {
        random_state = seed * 7919;
        RecordList<GroundCover> covers;
        auto kept = cover_of(3, 1234);
        covers.push_back(std::move(kept));  // covers already there stay first
        choose_ground_materials(covers, 3150);
        ASSERT_GE(covers.size(), 2u);
        // The cover put in beforehand plus one to ten new ones gives 2 to 11.
        ASSERT_LE(covers.size(), 11u);
        EXPECT_EQ(covers[0]->share, 1234);
        // Starts empty although the first cover already uses material 3. Only the newly drawn
        // covers are required to differ from one another.
        std::set<int32_t> seen;
        for (size_t k = 1; k < covers.size(); ++k) {
            // The first new cover, at k 1, gets 10000, the next 5000, and a tenth would get 10000
            // >> 9 = 19. The shift rounds down, and the cover already there does not take part in
            // the halving.
            EXPECT_EQ(covers[k]->share, 10000 >> (k - 1));
            EXPECT_TRUE(seen.insert(covers[k]->material.index).second);
        }
        most = std::max(most, covers.size() - 1);
    }
    // The limits above would also hold if each call gave a single cover; this demands that longer
    // lists do occur.
    EXPECT_GT(most, 3u);
}

TEST_F(GroundCovers, TheFormFollowsDurabilityFissilityAndTheOccursAsWeights) {
    std::array<int16_t, OCCURS_AS_COUNT> cubic{};
    cubic[7] = 5;
    // Two weighted shapes, 1 to 3, so that both crystal forms can turn up for one material.
    std::array<int16_t, OCCURS_AS_COUNT> needles_or_globules{};
    needles_or_globules[2] = 1;
    needles_or_globules[4] = 3;
    struct Case {
        const char* what;
        MaterialSpecForTest spec;
        std::set<int16_t> allowed;
        // -1 means that no form has to dominate; the test then asks for at least two different
        // forms instead.
        int16_t usual;  // the form of most cells
    };
    // The first case has full fissility and crystal weights as well, yet only dust is allowed, so
    // durability 0 decides before either is looked at. In the other cases pebbles remain possible
    // beside the form that the material's values favour.
    const Case cases[] = {
        {"durability 0 always lies as dust",
         {.durability = 0, .fissility = 10000, .occurs_as = cubic},
         {FORM_DUST},
         FORM_DUST},
        {"durability 1 is dust half the time", {.durability = 1}, {FORM_DUST, FORM_PEBBLES, FORM_SOLID}, -1},
        {"fissile stone flakes", {.fissility = 9600}, {FORM_FLAKES, FORM_PEBBLES, FORM_SOLID}, -1},
        {"soft stone lies as pebbles", {.durability = 3}, {FORM_PEBBLES, FORM_SOLID}, -1},
        {"crystals by their weights", {.occurs_as = cubic}, {FORM_CUBIC_CRYSTALS, FORM_PEBBLES}, FORM_CUBIC_CRYSTALS},
        {"two shapes", {.occurs_as = needles_or_globules}, {FORM_NEEDLE_CRYSTALS, FORM_GLOBULES, FORM_PEBBLES}, -1},
        {"no weights: a solid sheet", {}, {FORM_SOLID, FORM_PEBBLES}, FORM_SOLID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has exactly one material, so differences between seeds can come only from the
        // form.
        material_list.clear();
        add_material(c.spec);
        std::map<int16_t, int> counts;
        for (int32_t seed = 0; seed < 400; ++seed) {
            // The largest value, 399 * 104729 + 1, is about 41.8 million and stays well inside 32
            // bits.
            random_state = seed * 104729 + 1;
            RecordList<GroundCover> covers;
            choose_ground_materials(covers, 3150);
            ASSERT_EQ(covers.size(), 1u);
            ++counts[covers[0]->material.form];
        }
        for (auto [form, n] : counts) EXPECT_TRUE(c.allowed.count(form)) << "form " << form;
        if (c.usual >= 0) {
            // More than 350 of 400 leaves room for the occasional pebbles but not for a form that
            // is merely one of several.
            EXPECT_GT(counts[c.usual], 350);
        } else {
            EXPECT_GE(counts.size(), 2u);
        }
    }
}

// Looks only at the first cover of each list, where both materials are still available. Later
// covers say little about the weights, because a material already drawn cannot come again.
TEST_F(GroundCovers, RarityWeightsTheChoiceAndNoRarityAtAllDrawsEvenly) {
    add_material({.rarity = 1});
    add_material({.rarity = 999});
    std::array<int, 2> first{};
    for (int32_t seed = 0; seed < 200; ++seed) {
        random_state = seed * 31 + 7;
        RecordList<GroundCover> covers;
        choose_ground_materials(covers, 3150);
        ++first[static_cast<size_t>(covers[0]->material.index)];
    }
    // With weights 1 and 999 the second material is expected about 199.8 times in 200, so 190 is a
    // loose bound.
    EXPECT_GT(first[1], 190);
    material_list[0]->rarity = 0;
    material_list[1]->rarity = 0;
    // The counts start again for the second half; the seeds are the same, so only the rarities
    // differ.
    first = {};
    for (int32_t seed = 0; seed < 200; ++seed) {
        random_state = seed * 31 + 7;
        RecordList<GroundCover> covers;
        choose_ground_materials(covers, 3150);
        ++first[static_cast<size_t>(covers[0]->material.index)];
    }
    // Weights that sum to 0 must not leave the choice empty or fixed on one material. An even draw
    // gives about 100 each, and 60 allows for chance.
    EXPECT_GT(first[0], 60);
    EXPECT_GT(first[1], 60);
}

// Predicts each outcome by making the same draws by hand. The first draw decides between copying
// and choosing, and a fresh choice continues from the state which that draw leaves.
TEST_F(GroundCovers, ChildrenCopyTheirParentNineTimesInTen) {
    for (int i = 0; i < 6; ++i) add_material({.rarity = static_cast<int16_t>(50 + i)});
    RecordList<GroundCover> parent;
    parent.push_back(cover_of(4, 10000));
    parent.push_back(cover_of(2, 5000));
    // A form that differs from the default shows that the copy takes the whole material reference
    // and not just its index.
    parent[1]->material.form = FORM_FLAKES;
    int copies = 0;
    for (int32_t seed = 0; seed < 200; ++seed) {
        random_state = seed * 104729 + 11;
        // 0, one value in ten, means a fresh choice; 1 to 9 mean a copy.
        const bool copy = random_below(10) != 0;
        RecordList<GroundCover> fresh;
        // Runs on the state just after the deciding draw, so it gives the list that
        // make_ground_covers should reach if it does not copy.
        choose_ground_materials(fresh, 3150);
        // Rewinds to the seed, so that the function under test makes the deciding draw itself.
        random_state = seed * 104729 + 11;
        RecordList<GroundCover> covers;
        make_ground_covers(covers, parent, 3150);
        if (copy) {
            ++copies;
            ASSERT_EQ(covers.size(), 2u);
            for (size_t k = 0; k < 2; ++k) {
                EXPECT_TRUE(material_refs_equal(covers[k]->material, parent[k]->material));
                EXPECT_EQ(covers[k]->share, parent[k]->share);
            }
        } else {
            ASSERT_EQ(covers.size(), fresh.size());
            for (size_t k = 0; k < fresh.size(); ++k)
                EXPECT_TRUE(material_refs_equal(covers[k]->material, fresh[k]->material));
        }
    }
    // About 180 copies are expected of 200. The upper bound makes sure that the branch with a
    // fresh choice ran at least once.
    EXPECT_GT(copies, 160);
    EXPECT_LT(copies, 200);
    // Without parent covers nothing is drawn for the copy: the choice starts at once.
    random_state = 77;
    RecordList<GroundCover> direct;
    choose_ground_materials(direct, 3150);
    random_state = 77;
    RecordList<GroundCover> covers;
    // An empty parent takes the choosing path without the one-in-ten draw, so the result matches a
    // direct choice from the same seed. An extra draw here would shift the sequence.
    make_ground_covers(covers, RecordList<GroundCover>{}, 3150);
    ASSERT_EQ(covers.size(), direct.size());
    for (size_t k = 0; k < direct.size(); ++k)
        EXPECT_TRUE(material_refs_equal(covers[k]->material, direct[k]->material));
}

TEST_F(GroundCovers, CoversAreChosenAtTheLastTemperatureLayerOfTheParent) {
    World& world = make_world(1, 1);
    FieldGridLists grids;
    // One grid per field layer, matched by position; the temperature values go in at the index
    // LAYER_TEMPERATURE.
    grids[FIELD_GRID_BASE].resize(world.field_layers.size());
    grids[FIELD_GRID_BASE][LAYER_TEMPERATURE] = {3001, 3002, 3003};
    grids[FIELD_GRID_TIME_A].resize(world.field_layers.size());
    grids[FIELD_GRID_TIME_A][LAYER_TEMPERATURE] = {1, 1, 1};  // not read
    EXPECT_EQ(cover_temperature(world, grids, 2), 3003);
    // The grid has three cells, 0 to 2, so cell 3 lies past its end and the fallback is returned
    // instead of a read outside the vector.
    EXPECT_EQ(cover_temperature(world, grids, 3), COVER_TEMPERATURE_WITHOUT_LAYER);
    // A second temperature layer wins.
    auto extra = std::make_unique<FieldLayer>();
    extra->op = LAYER_TEMPERATURE;
    world.field_layers.push_back(std::move(extra));
    // The grid list had as many entries as there were layers before, so this one lands at the
    // index of the layer just added.
    grids[FIELD_GRID_BASE].push_back({4444, 4445});
    EXPECT_EQ(cover_temperature(world, grids, 1), 4445);
    // The grids still hold values, but with no layer to point at them the fallback applies.
    world.field_layers.clear();
    EXPECT_EQ(cover_temperature(world, grids, 1), 373);
}

TEST_F(GroundCovers, TheDominantCoverGivesTheColour) {
    // A range from black up to (200, 100, 50), so a lightness of 50 gives half of each channel and
    // 100 the upper end.
    const int dark = add_colour(0, 0, 0, 200, 100, 50);
    add_material({.colour = static_cast<int16_t>(dark), .lightness = 50});   // (100, 50, 25)
    add_material({.colour = static_cast<int16_t>(dark), .lightness = 100});  // (200, 100, 50)
    add_material({});                                                        // no colours
    struct Case {
        const char* what;
        std::vector<std::pair<int, int16_t>> covers;  // material, share
        std::array<float, 3> want;
    };
    // Yellow, (1, 1, 0), is the answer whenever no colour can be found. In the fourth case the
    // dominant cover has no colours, and the smaller one that has them is not used in its place.
    // Index 9 lies past the three materials in the list.
    const Case cases[] = {
        {"no covers", {}, {1.0f, 1.0f, 0.0f}},
        {"the largest share", {{0, 2500}, {1, 5000}}, {200 / 255.0f, 100 / 255.0f, 50 / 255.0f}},
        {"the first of equals", {{0, 5000}, {1, 5000}}, {100 / 255.0f, 50 / 255.0f, 25 / 255.0f}},
        {"a state without colours", {{2, 10000}, {1, 5000}}, {1.0f, 1.0f, 0.0f}},
        {"a material that is gone", {{9, 10000}}, {1.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordList<GroundCover> covers;
        for (auto [m, share] : c.covers) covers.push_back(cover_of(m, share));
        // No expected colour has a channel of -1, so a channel left unwritten shows up.
        float rgb[3] = {-1, -1, -1};
        dominant_cover_colour(covers, rgb);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(rgb[i], c.want[static_cast<size_t>(i)]);
    }
}

TEST_F(GroundCovers, RegionMapShowsSeaBlueAndLandByItsCover) {
    World& world = make_world(1, 1);
    add_region(world, 0, 0);
    const int colour = add_colour(10, 20, 30, 110, 120, 130);
    add_material({.colour = static_cast<int16_t>(colour), .lightness = 30});  // (40, 50, 60)
    RegionGrid region_grid;
    region_grid.heights = flat_heights(CELL_GRID_SIZE, CELL_GRID_SIZE, 10000);
    // Cells are stored row by row, x + y * width. This one is a single unit below the sea level of
    // 10000, while the cells at exactly 10000 count as land.
    region_grid.heights[5 + 6 * CELL_GRID_SIZE] = 9999;
    AreaGrid area_grid;
    // The same cover serves both calls, so the blue of the first cell can come only from its
    // height.
    area_grid.covers.push_back(cover_of(0, 10000));
    set_area_map_colour(region_grid, 5, 6, area_grid);
    set_area_map_colour(region_grid, 7, 6, area_grid);
    // Valid cells run from 0 to 63. Without a range check, 64 + 0 * 64 would fall on the first
    // cell of the next row.
    set_area_map_colour(region_grid, 64, 0, area_grid);  // outside the region: nothing
    const RegionInfo& region = *world.region_infos[0];
    // The colour arrays cover the whole region, one byte per cell and channel, though only two
    // cells were given a colour.
    ASSERT_EQ(region.map_red.size(), 64u * 64u);
    const size_t sea = 5 + 6 * 64, land = 7 + 6 * 64;
    EXPECT_EQ((std::array{region.map_red[sea], region.map_green[sea], region.map_blue[sea]}),
              (std::array<uint8_t, 3>{0, 0, 255}));
    EXPECT_EQ((std::array{region.map_red[land], region.map_green[land], region.map_blue[land]}),
              (std::array<uint8_t, 3>{40, 50, 60}));
    // A cell that was never set keeps 0.
    EXPECT_EQ(region.map_blue[0], 0);
}

// ---- Area map mesh -------------------------------------------------------------------------------

class AreaMapMesh : public FieldWorldTest {
protected:
    static constexpr int C = CELL_GRID_SIZE;
    // Builds one loaded area, flat at 10400 and covered in white. Its left neighbour is registered
    // in the world but gets no grid here, so it counts as not loaded until a test adds one.
    void SetUp() override {
        FieldWorldTest::SetUp();
        World& world = make_world(1, 1);
        RegionInfo& region = add_region(world, 2, 2);
        // The order matters: this area becomes entry 0 and the left one entry 1, the index that
        // the neighbour's grid is given later.
        add_area(region, 10, 10);
        add_area(region, 9, 10);  // the neighbour on the left
        const int colour = add_colour(0, 0, 0, 255, 255, 255);
        add_material({.colour = static_cast<int16_t>(colour), .lightness = 100});  // white
        add_material({.colour = static_cast<int16_t>(colour), .lightness = 0});    // black
        auto grid = std::make_unique<AreaGrid>();
        grid->heights = flat_heights(C, C, 10400);
        grid->covers.push_back(cover_of(0, 10000));
        // The raw pointer is taken before the move. The grid then belongs to the area's list and
        // stays at the same address, so own remains valid as long as the list holds it.
        own = grid.get();
        area.area_grids.push_back(std::move(grid));
    }
    // Vertex v (0 to 5) of local cell (x, y): x, y, height and colour.
    std::array<float, 6> vertex(int x, int y, int v) const {
        // Six vertices per cell with three floats each, cells in row order. Vertex 0 of cell (3,
        // 4) starts at (3 + 4 * 64) * 6 * 3 = 4662, and the same index serves both arrays.
        const size_t i = (static_cast<size_t>(x + y * C) * 6 + v) * 3;
        return {own->map_vertices[i], own->map_vertices[i + 1], own->map_vertices[i + 2],
                own->map_colours[i],  own->map_colours[i + 1],  own->map_colours[i + 2]};
    }
    ActiveArea area;
    AreaGrid* own = nullptr;
};

TEST_F(AreaMapMesh, TwoTrianglesPerCellWithCornersAveragedAndColoured) {
    own->heights[3 + 4 * C] = 10800;  // raises the four corners it shares by 100
    build_area_map_mesh(area, *own);
    // 18 is two triangles of three vertices with three floats each.
    ASSERT_EQ(own->map_vertices.size(), static_cast<size_t>(C * C * 18));
    ASSERT_EQ(own->map_colours.size(), own->map_vertices.size());
    // Cell (3, 4): top-left, bottom-left, top-right, top-right, bottom-left, bottom-right.
    const float xs[6] = {60, 60, 80, 80, 60, 80};
    // A cell is 20 units wide and y runs downwards: column 3 spans x 60 to 80, row 4 spans y -80
    // to -100.
    const float ys[6] = {-80, -100, -80, -80, -100, -100};
    for (int v = 0; v < 6; ++v) {
        const auto got = vertex(3, 4, v);
        EXPECT_EQ(got[0], xs[v]);
        EXPECT_EQ(got[1], ys[v]);
        EXPECT_FLOAT_EQ(got[2], 100.0f);  // (10800 + 3 x 10400) / 4 - the first cell's 10400
        for (int c = 3; c < 6; ++c) EXPECT_FLOAT_EQ(got[static_cast<size_t>(c)], 1.0f);
    }
    // The area's top-left corner: three of its cells lie in areas that are not loaded; they
    // lend this cell's height and no colour.
    const auto corner = vertex(0, 0, 0);
    // All four heights are then 10400, and the result is relative to the area's first cell, hence
    // 0.
    EXPECT_FLOAT_EQ(corner[2], 0.0f);
    // One white cell and three without colour, still divided by four: 1 / 4.
    for (int c = 3; c < 6; ++c) EXPECT_FLOAT_EQ(corner[static_cast<size_t>(c)], 0.25f);
}

TEST_F(AreaMapMesh, CornersBelowTheSeaLieAtSeaLevelAndNeighbouringAreasLendTheirCells) {
    // Lowers a whole column, so each corner along its side at row 10 has two low cells and two of
    // normal height.
    for (int y = 0; y < C; ++y) own->heights[static_cast<size_t>(5 + y * C)] = 9000;
    auto left = std::make_unique<AreaGrid>();
    left->area_info_index = 1;
    left->heights = flat_heights(C, C, 10000);
    left->covers.push_back(cover_of(1, 10000));  // black
    area.area_grids.push_back(std::move(left));
    build_area_map_mesh(area, *own);
    // Cells 5 and 6 share corners whose sum is 2 x 9000 + 2 x 10400 < 40000: sea level.
    EXPECT_FLOAT_EQ(vertex(5, 10, 5)[2], 10000.0f - 10400.0f);
    EXPECT_FLOAT_EQ(vertex(6, 10, 0)[2], 10000.0f - 10400.0f);
    // The left edge averages two cells of the left area: (2 x 10000 + 2 x 10400) / 4.
    const auto edge = vertex(0, 10, 0);
    EXPECT_FLOAT_EQ(edge[2], 10200.0f - 10400.0f);
    // Two white cells and two black ones. With the left area not loaded its cells would lend this
    // area's height, and the height above would be 0.
    for (int c = 3; c < 6; ++c) EXPECT_FLOAT_EQ(edge[static_cast<size_t>(c)], 0.5f);
}

// ---- Pinned choice ---------------------------------------------------------------------------

struct PinnedCovers {
    int32_t seed;
    std::vector<std::array<int32_t, 3>> covers;  // material, form, share
    // Catches a draw added or dropped even where the covers come out the same.
    int32_t state_after;
};

// Computed by a separate model of the candidate, count, rarity and form draws written from the
// rules alone, and matched here.
TEST_F(GroundCovers, PinnedChoicesGuardTheDrawOrder) {
    // Eight materials: rarities, durabilities, fissilities and shapes all different.
    for (int i = 0; i < 8; ++i) {
        // Both shape weights are always set apart: i and 9 - i can never be equal for a whole i.
        // Material 0 has durability 0 and so can only lie as dust.
        MaterialSpecForTest m;
        m.rarity = static_cast<int16_t>(30 + 97 * i);
        m.durability = static_cast<int16_t>(i);
        m.fissility = static_cast<int16_t>(i * 1400);
        m.occurs_as[static_cast<size_t>(i)] = static_cast<int16_t>(i + 1);
        m.occurs_as[static_cast<size_t>(9 - i)] = static_cast<int16_t>(2 * i + 1);
        add_material(m);
    }
    const PinnedCovers pinned[] = {
        {1, {{5, FORM_PEBBLES, 10000}}, 158875769},
        {155543,
         {{7, FORM_FLAKES, 10000},
          {3, FORM_COLUMNAR_CRYSTALS, 5000},
          {6, FORM_FLAKES, 2500},
          {5, FORM_NEEDLE_CRYSTALS, 1250},
          {1, FORM_SOLID, 625},
          {4, FORM_OCTAHEDRAL_CRYSTAL, 312}},
         1838931584},
        {178874,
         {{3, FORM_COLUMNAR_CRYSTALS, 10000},
          {5, FORM_OCTAHEDRAL_CRYSTAL, 5000},
          {6, FORM_COLUMNAR_CRYSTALS, 2500},
          {2, FORM_PEBBLES, 1250},
          {7, FORM_GLOBULES, 625}},
         603474977},
    };
    for (const PinnedCovers& p : pinned) {
        SCOPED_TRACE(p.seed);
        random_state = p.seed;
        RecordList<GroundCover> covers;
        choose_ground_materials(covers, 3150);
        std::vector<std::array<int32_t, 3>> got;
        for (const auto& c : covers) got.push_back({c->material.index, c->material.form, c->share});
        // Compares the order as well as the values. Shares are halved with rounding down, so the
        // sixth cover has 312 and not 312.5.
        EXPECT_EQ(got, p.covers);
        EXPECT_EQ(random_state, p.state_after);
    }
}

}  // namespace
