// A body set into the map takes its tile's temperature in every layer and growth, unless it
// regulates its own.
#include <gtest/gtest.h>

#include <memory>

#include "sim/body_temperature.h"
#include "sim/creature.h"
#include "world/loaded_fields_fixture.h"

namespace {

// Growths start one above these values, so a failed check shows whether a layer or a growth was
// involved.
constexpr int32_t OLD_TEMPERATURE = 3011;
constexpr int32_t OLD_HEAT = 47;

// Returns a layer that already holds the old values in itself and in `growths` growths; with 0 it
// has none, which covers the layer without growths.
std::unique_ptr<LayerState> warm_layer(int growths) {
    auto layer = std::make_unique<LayerState>();
    layer->temperature = OLD_TEMPERATURE;
    layer->heat_store = OLD_HEAT;
    for (int g = 0; g < growths; ++g) {
        auto growth = std::make_unique<GrowthState>();
        growth->temperature = OLD_TEMPERATURE + 1;
        growth->heat_store = OLD_HEAT + 1;
        layer->growths.push_back(std::move(growth));
    }
    return layer;
}

// Puts a creature on a known tile and gives it a body with tissue at every depth. Each test sets
// the body flags, calls set_tissue_temperatures on `entry` and then walks the result with
// each_tissue.
class BodyTemperature : public LoadedFieldsTest {
protected:
    void SetUp() override {
        // The base set-up runs first, because the calls below add to the fields it prepares.
        LoadedFieldsTest::SetUp();
        add_area_grid(2, 3, 0, 0);
        // The 10 and 20 given here are the cell coordinates from which the first test works out
        // its grid index.
        entry.block_index = add_chunk_block(2, 3, 4, 10, 20);
        entry.handle = std::make_unique<CreatureHandle>();
        entry.handle->creature = std::make_unique<Creature>();
        entry.handle->creature->body = std::make_unique<CreatureBody>();
        // Two parts, the second with two adjuncts; layers with and without growths.
        for (int p = 0; p < 2; ++p) {
            auto part = std::make_unique<BodyPart>();
            part->state.layers.push_back(warm_layer(2));
            part->state.layers.push_back(warm_layer(0));
            // p * 2 gives part 0 no adjuncts and part 1 two, whose single layers carry 1 and 2
            // growths.
            for (int a = 0; a < p * 2; ++a) {
                auto adjunct = std::make_unique<BodyAdjunct>();
                adjunct->state.layers.push_back(warm_layer(1 + a));
                part->adjuncts.push_back(std::move(adjunct));
            }
            body().parts.parts.push_back(std::move(part));
        }
    }
    // Valid only once SetUp has built the handle, creature and body, since nothing here checks for
    // null.
    CreatureBody& body() { return *entry.handle->creature->body; }

    // Calls `check` with every layer's and growth's temperature and heat store, and whether it is
    // a growth.
    template <class Check>
    void each_tissue(Check check) {
        // Counts the visits, so that a walk that skipped tissue, or found none, fails instead of
        // passing without a check.
        size_t seen = 0;
        auto component = [&](const ComponentState& state) {
            for (const auto& layer : state.layers) {
                check(layer->temperature, layer->heat_store, false);
                ++seen;
                for (const auto& growth : layer->growths) {
                    check(growth->temperature, growth->heat_store, true);
                    ++seen;
                }
            }
        };
        for (const auto& part : body().parts.parts) {
            component(part->state);
            for (const auto& adjunct : part->adjuncts) component(adjunct->state);
        }
        EXPECT_EQ(seen, 13u);  // 2 x (2 layers + 2 growths) + 2 adjunct layers + 3 growths
    }

    CreatureEntry entry;
};

TEST_F(BodyTemperature, EveryLayerAndGrowthTakesTheTilesTemperature) {
    const int point = 10 + 20 * CELL_GRID_SIZE;
    // The expected temperature is the sum of both grids' values at the tile's cell, so using one
    // grid alone would not do.
    const int32_t tile = grid_value(FIELD_GRID_TIME_A, LAYER_TEMPERATURE, point) +
                         grid_value(FIELD_GRID_DEPENDENCY, LAYER_TEMPERATURE, point);
    body().parts.body_flags = BODY_STATE_FLAGS;  // every bit but regulation
    set_tissue_temperatures(entry);
    each_tissue([&](int32_t temperature, int32_t heat, bool) {
        EXPECT_EQ(temperature, tile);
        EXPECT_EQ(heat, 0);
    });
}

TEST_F(BodyTemperature, ABodyThatRegulatesItsTemperatureIsLeftAlone) {
    // A second flag is set beside the regulating one, so the body must be skipped even when that
    // bit is not alone.
    body().parts.body_flags = BODY_REGULATES_TEMPERATURE | BODY_REACTION_SETTLED;
    set_tissue_temperatures(entry);
    each_tissue([](int32_t temperature, int32_t heat, bool growth) {
        EXPECT_EQ(temperature, OLD_TEMPERATURE + (growth ? 1 : 0));
        EXPECT_EQ(heat, OLD_HEAT + (growth ? 1 : 0));
    });
}

}  // namespace
