// Field layers: the layer list of a world, the built-in fields, field grids of the world, region
// and area levels with their dependences, reading them back at a local cell, flavour values, and
// pinned grids that guard the draw order.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "field_fixture.h"

namespace {

using FieldLayers = FieldWorldTest;

// Row strides of the grids. Grids are stored row by row, so the point (x, y) is at x + y * W in a
// world grid and at x + y * C in a region or area grid.
constexpr int W = WORLD_GRID_SIZE;
constexpr int C = CELL_GRID_SIZE;

// Takes a null descriptor and a descriptor without a name alike and gives "(none)" for both, so a
// lookup that finds nothing can be compared as a plain string instead of crashing the test.
std::string name_of(const FieldDescriptor* field) { return field && field->name ? *field->name : "(none)"; }

// The order matters as much as the count. Ops 0 to 6 sit at the index equal to their op, the six
// flavour channels at 7 to 12, and user field i at 13 + i. The other tests index the grid lists by
// these positions.
TEST_F(FieldLayers, LayerListHasThirteenBuiltinLayersThenOnePerUserField) {
    struct Case {
        int user_fields;
        size_t layers;
    };
    for (const Case c : {Case{0, 13}, Case{3, 16}}) {
        SCOPED_TRACE(c.user_fields);
        // SetUp runs once for the whole test, so each case repeats its reset here. User fields
        // left over from an earlier case would add to the layer count.
        clear_layers_for_test();
        init_builtin_fields();
        for (int i = 0; i < c.user_fields; ++i) add_user_field(1, 0, 5, 0, 9, 1, 1, 1);
        World& world = make_world(77, 5);
        ASSERT_EQ(world.field_layers.size(), c.layers);
        for (int op = 0; op <= 6; ++op) EXPECT_EQ(world.field_layers[op]->op, op);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(world.field_layers[7 + i]->op, LAYER_FLAVOR);
            EXPECT_EQ(world.field_layers[7 + i]->index, i);
        }
        for (int i = 0; i < c.user_fields; ++i) {
            EXPECT_EQ(world.field_layers[13 + i]->op, LAYER_USER_FIELD);
            EXPECT_EQ(world.field_layers[13 + i]->index, i);
        }
    }
}

TEST_F(FieldLayers, EachLayerReadsTheDescriptorOfItsOp) {
    // The descriptor is owned through a pointer in user_fields, so the returned reference stays
    // good and the name can be replaced after the field was appended.
    add_user_field(0, 0, 1, 0, 2, 0, 0, 0).name = "Mana";
    World& world = make_world(1, 2);
    // A layer of an op outside the table reads Flavor; a user field that is gone reads nothing.
    auto odd = std::make_unique<FieldLayer>();
    odd->op = 9;
    world.field_layers.push_back(std::move(odd));
    // Only one user field exists, at index 0, so index 1 points past the end of user_fields.
    auto missing = std::make_unique<FieldLayer>();
    missing->op = LAYER_USER_FIELD;
    missing->index = 1;
    world.field_layers.push_back(std::move(missing));
    // In list order: three light channels, three wind channels, temperature, six flavour channels,
    // the user field at 13, then the two layers added by hand at 14 and 15.
    const char* want[] = {"Light",  "Light",  "Light",  "Wind",   "Wind",   "Wind", "Temperature", "Flavor",
                          "Flavor", "Flavor", "Flavor", "Flavor", "Flavor", "Mana", "Flavor",      "(none)"};
    ASSERT_EQ(world.field_layers.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i)
        EXPECT_EQ(name_of(field_descriptor_of_layer(world, static_cast<int>(i))), want[i]) << i;
    // The list holds 16 layers, so 16 is the first index past the end and -1 the first before the
    // start. Both must give null rather than read outside the list.
    EXPECT_EQ(field_descriptor_of_layer(world, 16), nullptr);
    EXPECT_EQ(field_descriptor_of_layer(world, -1), nullptr);
}

TEST_F(FieldLayers, BuiltinFieldsHaveTheirRangesVariancesAndFlags) {
    struct Want {
        const char* name;
        int32_t average, minimum, maximum;
        std::array<int32_t, 3> variances;
        uint8_t update, flags;
    };
    // Rows follow the index order of builtin_fields, and the variances run world, region, area.
    // Light has its minimum, average and maximum all at 255, which leaves it a single possible
    // value.
    const Want want[] = {{"Light", 255, 255, 255, {0, 0, 0}, 0, 0},
                         {"Temperature", 3150, 3000, 3300, {100, 50, 1}, 0, 15},
                         {"Wind", 0, -100, 100, {10, 5, 1}, 0, 15},
                         {"Flavor", 5000, 0, 10000, {5000, 1000, 50}, 1, 16}};
    init_builtin_fields();  // a second call leaves the same fields
    for (int i = 0; i < BUILTIN_FIELD_COUNT; ++i) {
        const FieldDescriptor& f = builtin_fields[i];
        const Want& w = want[i];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(name_of(&f), w.name);
        EXPECT_EQ(f.average, w.average);
        EXPECT_EQ(f.minimum, w.minimum);
        EXPECT_EQ(f.maximum, w.maximum);
        EXPECT_EQ(std::to_array(f.variances), w.variances);
        EXPECT_EQ(f.resolution, FIELD_RESOLUTION_AREA);
        EXPECT_EQ(f.flow_resolution, FIELD_RESOLUTION_LOCAL);
        EXPECT_EQ(f.flow_speed, 1);
        EXPECT_EQ(f.update_frequency, w.update);
        // One expected number serves both update settings, because the two are equal in each
        // built-in field.
        EXPECT_EQ(f.second_update, w.update);
        EXPECT_EQ(f.flags, w.flags);
        EXPECT_EQ(f.dependences.size(), i == BUILTIN_TEMPERATURE ? 1u : 0u);
    }
    // The modifier of -1 makes high ground colder. Height counts from 10000 and is halved, so
    // 10400 gives (400 >> 1) x -1 = -200.
    const FieldDependence& d = *builtin_fields[BUILTIN_TEMPERATURE].dependences[0];
    EXPECT_EQ(d.type, DEPENDS_ON_ALTITUDE);
    EXPECT_EQ(d.modifier, -1);
}

// ---- Displacement -------------------------------------------------------------------------------

TEST(FieldDisplacement, EqualCornersWithAmplitudeOneStayFlatEvenAtZero) {
    // Zero is a field value like any other: only -100000 is unset.
    for (int32_t value : {0, 255, -7}) {
        // Each point starts unset, so the check below also proves that the whole grid was filled:
        // a point that was skipped would still hold the unset marker.
        std::vector<int32_t> grid(9 * 9, FIELD_UNSET);
        // The four corners of a 9 x 9 grid: 72 is 8 x 9, the start of the last row, and 80 is its
        // end. They have to be set beforehand because the points between are derived from them.
        for (int i : {0, 8, 72, 80}) grid[static_cast<size_t>(i)] = value;
        random_state = 4242;
        // The last two arguments are the upper bound and then the lower one, the reverse of the
        // order in add_user_field. Swapping them would break the clamping.
        midpoint_displace_field_2d(grid.data(), 9, 9, 0, 1000, -1000);
        for (int32_t v : grid) EXPECT_EQ(v, value);
        // Only the centres of pass 3 drew: 1 + 4 + 16 of them, one to three draws each.
        EXPECT_NE(random_state, 4242);
    }
}

TEST(FieldDisplacement, NeighboursTwoApartMeetInTheMiddleAfterOneDraw) {
    // The only whole number strictly between 100 and 102 is 101, so the result can be checked
    // without knowing what was drawn.
    int32_t row[3] = {100, FIELD_UNSET, 102};
    random_state = 99;
    midpoint_displace_field_1d(row, 3, 1, 1000, 0);
    EXPECT_EQ(row[1], 101);
    // Starts from the same state and steps the generator once by hand, which gives the state that
    // a fill of one point must leave behind.
    random_state = 99;
    step_random();
    const int32_t after_one = random_state;
    random_state = 99;
    // The row was filled by the first call. A point that is already set must cost no draw, or the
    // points that follow would be built from shifted random numbers.
    midpoint_displace_field_1d(row, 3, 1, 1000, 0);  // set: no draw
    EXPECT_EQ(random_state, 99);
    // A fresh row with its middle unset again, so this call really fills one point and its draws
    // can be counted against after_one.
    int32_t again[3] = {100, FIELD_UNSET, 102};
    midpoint_displace_field_1d(again, 3, 1, 1000, 0);
    EXPECT_EQ(random_state, after_one);
}

TEST(FieldDisplacement, PointsAreClampedToTheFieldRange) {
    std::vector<int32_t> grid(17 * 17, FIELD_UNSET);
    for (int i : {0, 16, 272, 288}) grid[static_cast<size_t>(i)] = 50;
    random_state = 7;
    // The 100000 is huge beside the allowed span of 40 to 60, so points would leave the range if
    // they were not clamped. The corners start at 50, inside it.
    midpoint_displace_field_2d(grid.data(), 17, 17, 100000, 60, 40);
    for (int32_t v : grid) {
        EXPECT_GE(v, 40);
        EXPECT_LE(v, 60);
    }
}

// ---- Grids of the three levels ----------------------------------------------------------------

// One world with a region at (3, 4) and an area at (1, 2) in it, their grids made level by
// level from flat heights, with the area held by an active area under one key.
class FieldGrids : public FieldWorldTest {
protected:
    // The levels must be made in this order: the region generator reads the finished world grid,
    // and the area generator the finished region grid. User fields have to be added before the
    // call, since make_world builds the layers here. Heights are 10000 throughout except for the
    // area point (5, 7).
    void make_grids(int32_t field_seed, int32_t area_height_at_5_7) {
        World& world = make_world(123, field_seed);
        RegionInfo& region = add_region(world, 3, 4);
        add_area(region, 1, 2);
        world_grid.world_index = 0;
        world_grid.heights = flat_heights(W, W, 10000);
        generate_world_field_grids(world_grid, W, W);
        region_grid.world_index = 0;
        region_grid.region_info_index = 0;
        region_grid.heights = flat_heights(C, C, 10000);
        generate_region_field_grids(region_grid, world_grid, C, C);
        auto grid = std::make_unique<AreaGrid>();
        grid->heights = flat_heights(C, C, 10000);
        grid->heights[5 + 7 * C] = area_height_at_5_7;
        // A plain pointer taken before ownership moves into the active area. Moving the unique_ptr
        // does not move the grid, so the pointer holds until area is reset or drops the grid.
        area_grid = grid.get();
        area.area_grids.push_back(std::move(grid));
        // Samplers find the grid through this key. Its region cell 1 and area cell 2 must agree
        // with the indices given by place(), or each sample counts as not loaded.
        auto key = std::make_unique<AreaKey>();
        key->area_cell_index = 2;
        key->region_cell_index = 1;
        area.area_keys.push_back(std::move(key));
        generate_area_field_grids(area, *area_grid, region_grid, C, C);
    }
    // World 0, region cell 1, area cell 2, then the local cell: the indices under which make_grids
    // files its one area.
    FieldSamplePlace place(int x, int y) const { return {0, 1, 2, x, y}; }
    // Reads the raw grid without a bounds check. The slot must be filled: layers leave some lists
    // empty, and indexing into an empty one is undefined.
    int32_t area_value(int list, int layer, int x, int y) const {
        return area_grid
            ->field_grids[static_cast<size_t>(list)][static_cast<size_t>(layer)][static_cast<size_t>(x + y * C)];
    }

    WorldGrid world_grid;
    RegionGrid region_grid;
    ActiveArea area;
    // Not owned: it points into area.area_grids and is set by make_grids, so it is null before
    // that call.
    AreaGrid* area_grid = nullptr;
};

TEST_F(FieldGrids, TemperatureAtAnAreaHeightOf10400IsTimeGridAMinus200) {
    make_grids(31337, 10400);
    // The time grid holds the field alone, without the effect of height, which is kept in the
    // dependence grids and added when sampling.
    const int32_t time_a = area_value(FIELD_GRID_TIME_A, LAYER_TEMPERATURE, 5, 7);
    EXPECT_EQ(area_value(FIELD_GRID_DEPENDENCY, LAYER_TEMPERATURE, 5, 7), -200);
    EXPECT_EQ(area_value(FIELD_GRID_DEPENDENCY_TIME, LAYER_TEMPERATURE, 5, 7), -200);
    EXPECT_EQ(area_value(FIELD_GRID_EXTRA_DEPENDENCY, LAYER_TEMPERATURE, 5, 7), 0);
    // The sum is expected as it is, not clamped to the range of the field: a time value of 3100
    // reads as 2900 here, below the minimum of 3000.
    EXPECT_EQ(sample_temperature_at(area, place(5, 7)), time_a - 200);
    // Sea-level ground adds nothing.
    EXPECT_EQ(sample_temperature_at(area, place(6, 7)), area_value(FIELD_GRID_TIME_A, LAYER_TEMPERATURE, 6, 7));
    // Both time grids share one seed.
    EXPECT_EQ(area_grid->field_grids[FIELD_GRID_TIME_A][LAYER_TEMPERATURE],
              area_grid->field_grids[FIELD_GRID_TIME_B][LAYER_TEMPERATURE]);
    // The range of 3000 to 3300 binds the stored time grid itself, before any dependence is added.
    for (int32_t v : area_grid->field_grids[FIELD_GRID_TIME_A][LAYER_TEMPERATURE]) {
        EXPECT_GE(v, 3000);
        EXPECT_LE(v, 3300);
    }
}

TEST_F(FieldGrids, EveryLightSampleIsWhite) {
    make_grids(5, 10000);
    for (int32_t v : world_grid.field_grids[FIELD_GRID_BASE][LAYER_LIGHT_RED]) ASSERT_EQ(v, 255);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 63}, std::pair{17, 40}}) {
        // Three different wrong values, so a channel that the sampler failed to write would show
        // up.
        int32_t light[3] = {-1, -2, -3};
        sample_light_at(area, place(x, y), light);
        EXPECT_EQ(light[0], 255);
        EXPECT_EQ(light[1], 255);
        EXPECT_EQ(light[2], 255);
    }
}

TEST_F(FieldGrids, SlotsFollowTheFlagsAndEveryListHasOneSlotPerLayer) {
    make_grids(8, 10000);
    for (const FieldGridLists* lists : {&world_grid.field_grids, &region_grid.field_grids, &area_grid->field_grids})
        for (const auto& list : *lists) EXPECT_EQ(list.size(), 13u);
    const FieldGridLists& g = area_grid->field_grids;
    // Light (flags 0): the base grid only. Temperature (15): all but the two unused lists.
    // Flavor (16): the base grid only.
    const struct {
        // Each position in present is a list number, and true means that the layer has a grid in
        // that list. Position 6 is the base list, the one filled in all four rows.
        int layer;
        std::array<bool, FIELD_GRID_LIST_COUNT> present;
    } want[] = {{LAYER_LIGHT_RED, {false, false, false, false, false, false, true, false}},
                {LAYER_TEMPERATURE, {true, true, true, true, false, false, true, true}},
                {LAYER_WIND_Z, {true, true, true, true, false, false, true, true}},
                {LAYER_FLAVOR + 2, {false, false, false, false, false, false, true, false}}};
    for (const auto& w : want)
        for (int list = 0; list < FIELD_GRID_LIST_COUNT; ++list)
            EXPECT_EQ(!g[static_cast<size_t>(list)][static_cast<size_t>(w.layer)].empty(),
                      w.present[static_cast<size_t>(list)])
                << "layer " << w.layer << " list " << list;
    EXPECT_EQ(g[FIELD_GRID_BASE][LAYER_TEMPERATURE].size(), static_cast<size_t>(C * C));
    EXPECT_EQ(world_grid.field_grids[FIELD_GRID_BASE][LAYER_TEMPERATURE].size(), static_cast<size_t>(W * W));
}

TEST_F(FieldGrids, CoarseUserFieldsHaveNoFinerGridsAndReadZero) {
    // Resolution 0 to 3: region grids from 1 on, area grids from 2 on.
    for (int16_t resolution = 0; resolution <= 3; ++resolution) add_user_field(resolution, 0, 40, 0, 90, 30, 20, 10);
    // The fields are added first, in order of resolution, so the field of resolution r becomes
    // user field r and layer 13 + r.
    make_grids(99, 10000);
    for (int16_t resolution = 0; resolution <= 3; ++resolution) {
        SCOPED_TRACE(resolution);
        const size_t layer = 13 + static_cast<size_t>(resolution);
        EXPECT_FALSE(world_grid.field_grids[FIELD_GRID_BASE][layer].empty());
        EXPECT_EQ(region_grid.field_grids[FIELD_GRID_BASE][layer].empty(), resolution < 1);
        EXPECT_EQ(area_grid->field_grids[FIELD_GRID_BASE][layer].empty(), resolution < 2);
        // The test on resolution comes first for a reason: below 2 the area slot is empty and
        // area_value must not index it. The expected 0 also shows that the sampler does not fall
        // back to the coarser world or region grid.
        const int32_t want = resolution < 2 ? 0 : area_value(FIELD_GRID_BASE, static_cast<int>(layer), 9, 3);
        EXPECT_EQ(sample_user_field_at(area, place(9, 3), resolution), want);
    }
}

TEST_F(FieldGrids, SamplingAnAreaThatIsNotLoadedLeavesTheOutputs) {
    make_grids(3, 10000);
    // Four ways to miss: an area cell without a key, another world, a local x below 0, and a local
    // x of 64, one past the last valid cell 63.
    const FieldSamplePlace elsewhere[] = {{0, 1, 3, 5, 5}, {1, 1, 2, 5, 5}, {0, 1, 2, -1, 5}, {0, 1, 2, 64, 0}};
    for (const FieldSamplePlace& p : elsewhere) {
        // The two samplers report a miss differently. Wind leaves the caller's array untouched, so
        // callers must fill it beforehand, while temperature returns 0.
        int32_t wind[3] = {7, 8, 9};
        sample_wind_at(area, p, wind);
        EXPECT_EQ(wind[0], 7);
        EXPECT_EQ(wind[1], 8);
        EXPECT_EQ(wind[2], 9);
        EXPECT_EQ(sample_temperature_at(area, p), 0);
    }
    // The counterpart on the loaded area: here the same starting values must be overwritten, by
    // time grid A plus the dependence grid.
    int32_t wind[3] = {7, 8, 9};
    sample_wind_at(area, place(2, 2), wind);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(wind[c], area_value(FIELD_GRID_TIME_A, LAYER_WIND_X + c, 2, 2) +
                               area_value(FIELD_GRID_DEPENDENCY, LAYER_WIND_X + c, 2, 2));
}

TEST_F(FieldGrids, GridsRepeatFromTheirSeedsAndLeaveTheGeneratorAsItWas) {
    make_grids(2024, 10000);
    // An arbitrary state that must still be there after generation. The generators seed for
    // themselves, and a change left behind would shift the random numbers of whatever runs next.
    random_state = 555;
    RegionGrid again;
    again.world_index = 0;
    again.region_info_index = 0;
    again.heights = flat_heights(C, C, 10000);
    generate_region_field_grids(again, world_grid, C, C);
    EXPECT_EQ(random_state, 555);
    EXPECT_EQ(again.field_grids, region_grid.field_grids);
    // Another clock changes the time grids, not the base grids.
    universe_state.time_of_day = 1000;
    // Generates into a grid that is already filled. The old contents must be replaced, not
    // displaced a second time, for the base grids to match again.
    generate_region_field_grids(again, world_grid, C, C);
    EXPECT_EQ(again.field_grids[FIELD_GRID_BASE], region_grid.field_grids[FIELD_GRID_BASE]);
    EXPECT_NE(again.field_grids[FIELD_GRID_TIME_A][LAYER_TEMPERATURE],
              region_grid.field_grids[FIELD_GRID_TIME_A][LAYER_TEMPERATURE]);
    // Each layer has its own seed.
    EXPECT_NE(world_grid.field_grids[FIELD_GRID_BASE][LAYER_FLAVOR],
              world_grid.field_grids[FIELD_GRID_BASE][LAYER_FLAVOR + 1]);
}

TEST_F(FieldLayers, AWorldGridOfVarianceZeroIsItsAverageEverywhere) {
    FieldDescriptor field;
    field.average = 40;
    field.minimum = 0;
    field.maximum = 100;
    std::vector<int32_t> grid;
    universe_state.field_seed = 3;
    random_state = 1;
    // The descriptor is passed in directly, so neither a world nor a layer list is needed. The
    // variances are left at their defaults.
    generate_field_grid(grid, field, 0, 0, W, W, 0, 0, FIELD_KIND_BASE);
    EXPECT_EQ(random_state, 1);
    ASSERT_EQ(grid.size(), static_cast<size_t>(W * W));
    for (int32_t v : grid) ASSERT_EQ(v, 40);
}

// A negative variance counts as none instead of asking for a huge range.
TEST_F(FieldLayers, ANegativeWorldVarianceKeepsTheCornersAtTheAverage) {
    // The very wide range keeps clamping from pulling a corner that had moved back to 40 and so
    // hiding the error.
    FieldDescriptor field;
    field.average = 40;
    field.minimum = -1000000;
    field.maximum = 1000000;
    field.variances[0] = -50;
    std::vector<int32_t> grid;
    generate_field_grid(grid, field, 0, 0, W, W, 2, 0, FIELD_KIND_BASE);
    for (int i : {0, W - 1, W * (W - 1), W * W - 1}) EXPECT_EQ(grid[static_cast<size_t>(i)], 40);
}

// ---- Dependences ---------------------------------------------------------------------------------

TEST_F(FieldLayers, AltitudeAndLatitudeAddToTheDependenceGridsAtEachLevel) {
    // Average and variances are all 0, so no random part enters. The range is wide enough that the
    // dependence sums are not cut off.
    FieldDescriptor& field = add_user_field(2, FIELD_DEPENDS_ON_SOMETHING, 0, -100000, 100000, 0, 0, 0);
    auto altitude = std::make_unique<FieldDependence>();
    altitude->type = DEPENDS_ON_ALTITUDE;
    altitude->modifier = 3;
    auto latitude = std::make_unique<FieldDependence>();
    latitude->type = DEPENDS_ON_LATITUDE;
    latitude->modifier = 2;
    // A type that these grids do not add. With a modifier of 1000 any contribution would swamp the
    // small sums expected below.
    auto ignored = std::make_unique<FieldDependence>();
    ignored->type = DEPENDS_ON_TIME_OF_DAY;
    ignored->modifier = 1000;
    field.dependences.push_back(std::move(altitude));
    field.dependences.push_back(std::move(latitude));
    field.dependences.push_back(std::move(ignored));
    World& world = make_world(1, 1);
    // Latitude depends on rows only, so the 50 of the region and the 40 of the area enter the
    // expected values, while the 10 and the 3 do not.
    RegionInfo& region = add_region(world, 10, 50);
    add_area(region, 3, 40);
    const size_t layer = 13;

    WorldGrid world_grid;
    // At 9999 the ground is just below the base height of 10000. Altitude must then add 0, not a
    // negative amount, which leaves latitude alone everywhere but at the one raised point.
    world_grid.heights = flat_heights(W, W, 9999);
    world_grid.heights[4 + 20 * W] = 10401;  // (401 >> 1) x 3 = 600 on top of the latitude
    generate_world_field_grids(world_grid, W, W);
    const auto& wdep = world_grid.field_grids[FIELD_GRID_DEPENDENCY][layer];
    EXPECT_EQ(wdep[0], 32 * 2);             // row 0: |0 - 32| x 2
    EXPECT_EQ(wdep[32 * W], 0);             // the middle row
    EXPECT_EQ(wdep[4 + 20 * W], 600 + 24);  // row 20: 12 x 2
    EXPECT_TRUE(world_grid.field_grids[FIELD_GRID_DEPENDENCY_TIME][layer].empty());

    RegionGrid region_grid;
    region_grid.heights = flat_heights(C, C, 10000);
    generate_region_field_grids(region_grid, world_grid, C, C);
    const auto& rdep = region_grid.field_grids[FIELD_GRID_DEPENDENCY][layer];
    // trunc(|(64 x 50 + r) / 65 - 32| x 2) for rows 0 and 63.
    EXPECT_EQ(rdep[0], static_cast<int32_t>(std::trunc(std::fabs(3200.0 / 65 - 32) * 2)));
    // Row 0 gives 3200 / 65 = 49.23, so 17.23 x 2 = 34.46 and 34. Row 63 gives 3263 / 65 = 50.2,
    // so 18.2 x 2 = 36.4 and 36.
    EXPECT_EQ(rdep[63 * C], static_cast<int32_t>(std::trunc(std::fabs(3263.0 / 65 - 32) * 2)));

    AreaGrid area_grid;
    area_grid.heights = flat_heights(C, C, 10000);
    ActiveArea area;
    generate_area_field_grids(area, area_grid, region_grid, C, C);
    // Row 7 of the area works out as (64 x 3240 + 7) / 65 / 64 = 49.85, so 17.85 x 2 = 35.7, cut
    // down to 35. Rounding to the nearest would give 36.
    const auto& adep = area_grid.field_grids[FIELD_GRID_DEPENDENCY][layer];
    // The global area row is 64 x 50 + 40 = 3240.
    EXPECT_EQ(adep[7 * C], static_cast<int32_t>(std::trunc(std::fabs((64.0 * 3240 + 7) / 65 / 64 - 32) * 2)));
}

// ---- Flavour values ------------------------------------------------------------------------------

TEST_F(FieldGrids, FlavourChannelsAreTheFlavorLayersUnlessAFieldModifiesThem) {
    // Minimum, average and maximum are all 6 and the variances 0, so the field reads exactly 6 at
    // every cell and its effect can be worked out by hand.
    FieldDescriptor& sweet = add_user_field(1, FIELD_MODIFIES_FLAVORS, 6, 6, 6, 0, 0, 0);
    sweet.flavor_modifiers[FLAVOR_CHEERFUL] = 1000;  // 6 x 1000 on top of the Flavor layer
    sweet.flavor_modifiers[FLAVOR_COZY] = -100000;   // clamps to 0
    // Has a modifier but not the flag that puts it to use. If it were applied, FLAVOR_OLD would be
    // off by 9 x 500 = 4500, or end at the upper limit.
    FieldDescriptor& quiet = add_user_field(2, FIELD_DEPENDS_ON_SOMETHING, 9, 9, 9, 0, 0, 0);
    quiet.flavor_modifiers[FLAVOR_OLD] = 500;  // does not modify flavours: no effect
    make_grids(4711, 10000);
    // Region (3, 4), area (1, 2) and local cell (20, 33). Unlike FieldSamplePlace, this gives the
    // coordinates set in make_grids, not cell indices.
    const LocalCellPlace at{3, 4, 1, 2, 20, 33};
    int32_t flavours[FLAVOR_COUNT];
    local_flavour_values(*universe_state.world_list[0], &world_grid, &region_grid, area_grid, at, flavours);
    for (int c = 0; c < FLAVOR_COUNT; ++c) {
        const int32_t layer_value = area_value(FIELD_GRID_BASE, LAYER_FLAVOR + c, 20, 33);
        int32_t want = layer_value;
        // The sum is capped at the flavour maximum: a layer value of 3000 gives 9000, but 5000
        // gives 10000 rather than 11000.
        if (c == FLAVOR_CHEERFUL) want = std::min(10000, layer_value + 6000);
        if (c == FLAVOR_COZY) want = 0;
        EXPECT_EQ(flavours[c], want) << c;
    }
    // Without grids there is nothing to read.
    local_flavour_values(*universe_state.world_list[0], nullptr, nullptr, nullptr, at, flavours);
    // The call before left at least 6000 in the cheerful channel, so zeros here prove that the
    // outputs are cleared when there are no grids, not merely left alone.
    for (int32_t f : flavours) EXPECT_EQ(f, 0);
}

// ---- Pinned grids ------------------------------------------------------------------------------

struct PinnedFields {
    int32_t field_seed;
    // Checksums over whole grids, one from the world level, two from the region level and one from
    // the area level.
    uint32_t world_temperature, region_flavour, area_temperature, region_wind;
    // Single grid points beside the checksums. When a pin fails they show whether the seeding at a
    // corner already differs or only the points derived later.
    int32_t world_corner, region_corner, area_corner;
};

// Region (3, 4), area (1, 2), day 2 at tick 36000; the area's time grid A is seeded with the
// clock. Computed by a separate model of the seeds, corners, edges and displacement written from
// the rules alone, and matched here; any change to the order of draws changes them.
const PinnedFields PINNED[] = {
    {1, 3813055727u, 2500825595u, 2325661522u, 1406714497u, 3146, 1006, 3087},
    {-99, 2113779478u, 1840686551u, 1014657872u, 2285768742u, 3244, 1596, 3129},
    {123456789, 3053048428u, 3400288106u, 2281501332u, 2136506959u, 3060, 4841, 3130},
};

TEST_F(FieldGrids, PinnedGridsGuardTheDrawOrder) {
    for (const PinnedFields& p : PINNED) {
        SCOPED_TRACE(p.field_seed);
        clear_layers_for_test();
        init_builtin_fields();
        // make_grids appends to the active area. Without this reset the grid and key of the
        // previous seed would stay in front under the same key.
        area = ActiveArea{};
        // The clock has to be set after the reset and before make_grids, because the time grids
        // take their seed from it. The base grids do not depend on it.
        universe_state.day_count = 2;
        universe_state.time_of_day = 36000;
        make_grids(p.field_seed, 10400);
        const auto& wt = world_grid.field_grids[FIELD_GRID_BASE][LAYER_TEMPERATURE];
        const auto& rf = region_grid.field_grids[FIELD_GRID_BASE][LAYER_FLAVOR + 3];
        const auto& at = area_grid->field_grids[FIELD_GRID_TIME_A][LAYER_TEMPERATURE];
        const auto& rw = region_grid.field_grids[FIELD_GRID_BASE][LAYER_WIND_Y];
        EXPECT_EQ(values_checksum(wt), p.world_temperature);
        EXPECT_EQ(values_checksum(rf), p.region_flavour);
        EXPECT_EQ(values_checksum(at), p.area_temperature);
        EXPECT_EQ(values_checksum(rw), p.region_wind);
        // The last point of the first row, while the region and area pins below take the first
        // point of their grids.
        EXPECT_EQ(wt[W - 1], p.world_corner);
        EXPECT_EQ(rf[0], p.region_corner);
        EXPECT_EQ(at[0], p.area_corner);
    }
}

}  // namespace
