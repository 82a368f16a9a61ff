// Body heat: the temperature step, a body in the air, regulation, thermal injury of tissue and
// heat damage of items.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "heat_fixture.h"
#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_world.h"
#include "sim/body_heat.h"
#include "sim/creature.h"
#include "world/field_layers.h"
#include "world/ground_objects.h"
#include "world/loaded_fields_fixture.h"
#include "world/loose_objects.h"
#include "world/map_content.h"

namespace {

using namespace heat_fixture;

// ---- The step ---------------------------------------------------------------------------------

TEST(StepTemperature, MovesByAQuarterOfTheGapInHeatUnitsAndNeverPassesTheTarget) {
    struct Case {
        int16_t kind;
        int16_t capacity;
        int32_t temperature, heat_store, target;
        int32_t want_temperature, want_store;
        bool changed;
    };
    const Case cases[] = {
        // -(400 / 4 + 1) = -101 heat: 14 units of 7 down, 3 kept (with its sign).
        {STATE_SOLID, 7, 3000, 0, 2600, 2986, -3, true},
        {STATE_LIQUID, 5, 2600, 4, 3000, 2621, 0, true},  // 101 + 4 = 105 = 21 units
        {STATE_SOLID, 10, 2998, 15, 3000, 2999, 6, true},
        {STATE_SOLID, 10, 2999, 25, 3000, 3000, 0, true},  // 26 heat would pass the target
        {STATE_GAS, 10, 2998, 25, 3000, 3000, 0, true},    // at the target with heat to spare
        {STATE_SOLID, 0, 3000, 0, 2600, 2899, 0, true},    // a capacity below 1 counts as 1
        {STATE_SOLID, 9, 2605, 0, 2600, 2605, -2, false},  // heat stored, no whole unit yet
        {STATE_ENERGY, 7, 3000, 0, 2600, 3000, 0, false},  // energy keeps its temperature
        {STATE_SOLID, 7, 2600, 5, 2600, 2600, 5, false},   // at the target: nothing happens
    };
    for (const Case& c : cases) {
        Material material;
        init_material(material);
        material.states.push_back(state_of(c.kind, c.capacity));
        int32_t temperature = c.temperature, store = c.heat_store;
        EXPECT_EQ(step_temperature(temperature, store, material, 0, c.target), c.changed) << c.temperature;
        EXPECT_EQ(temperature, c.want_temperature) << c.temperature << " toward " << c.target;
        EXPECT_EQ(store, c.want_store) << c.temperature << " toward " << c.target;
    }
}

// ---- A body in the air ------------------------------------------------------------------------

class BodyInAir : public LoadedFieldsTest {
protected:
    void SetUp() override {
        LoadedFieldsTest::SetUp();
        grid_ = &add_area_grid(2, 3, 0, 0);
        entry_.block_index = add_chunk_block(2, 3, 4, 10, 20);
        entry_.handle = std::make_unique<CreatureHandle>();
        entry_.handle->creature = std::make_unique<Creature>();
        entry_.handle->creature->body = std::make_unique<CreatureBody>();
        definition_ = make_definition();
    }
    void TearDown() override {
        entry_.handle.reset();
        LoadedFieldsTest::TearDown();
    }
    // The air of the creature's tile.
    void set_air(int32_t temperature) {
        for (int list = 0; list < FIELD_GRID_LIST_COUNT; ++list)
            for (int32_t& value : grid_->field_grids[static_cast<size_t>(list)][LAYER_TEMPERATURE])
                value = list == FIELD_GRID_TIME_A ? temperature : 0;
        ASSERT_EQ(sample_temperature(0, 0, 0, entry_.block_index), temperature);
    }
    CreatureBody& body() { return *entry_.handle->creature->body; }
    int32_t layer_temperature(int32_t part, int32_t layer) {
        return body().parts.parts[static_cast<size_t>(part)]->state.layers[static_cast<size_t>(layer)]->temperature;
    }
    int32_t claw_temperature() {
        return body().parts.parts[ARM]->adjuncts[CLAW]->state.layers[0]->temperature;
    }
    int64_t work() const { return heat_work.steps + heat_work.regulation_passes + heat_work.injury_checks; }

    AreaGrid* grid_ = nullptr;
    CreatureEntry entry_;
    std::unique_ptr<BodyDefinition> definition_;
};

TEST_F(BodyInAir, AWarmBloodedBodyCoolsAtItsSurfaceAndRegulationPullsEachLayerBackOneUnit) {
    make_body(body(), *definition_, true);
    set_air(2600);
    update_body_temperature(entry_);
    // Skin: -(500 / 4 + 1) = -126 heat = 18 units of 7 down, then 1 back; the muscle beneath is
    // not exposed and stays. The arm (its factor from the trunk) holds 20 lower: -121 heat is 17
    // units, then 1 back. The claw (its factor from the arm) holds the trunk's temperature.
    EXPECT_EQ(layer_temperature(TRUNK, 0), 3083);
    EXPECT_EQ(layer_temperature(TRUNK, 1), 3100);
    EXPECT_EQ(layer_temperature(ARM, 0), 3064);
    EXPECT_EQ(claw_temperature(), 3083);
    EXPECT_EQ(body().parts.parts[ARM]->state.layers[0]->heat_store, 0);  // regulation empties it
    EXPECT_FALSE(body().parts.body_flags & BODY_TEMPERATURE_SETTLED);
    EXPECT_TRUE(body().parts.body_flags & BODY_REGULATES_TEMPERATURE);

    // Regulation leaves work for the next update: the skin is exposed again and pulled again.
    update_body_temperature(entry_);
    EXPECT_EQ(layer_temperature(TRUNK, 0), 3083 - (483 / 4 + 1) / 7 + 1);

    // Back in air at the body's temperature the layers climb one unit per update after the
    // exposure and the body settles once every one is home.
    set_air(BODY_TEMPERATURE);
    for (int i = 0; i < 400 && !(body().parts.body_flags & BODY_TEMPERATURE_SETTLED); ++i)
        update_body_temperature(entry_);
    EXPECT_TRUE(body().parts.body_flags & BODY_TEMPERATURE_SETTLED);
    EXPECT_EQ(layer_temperature(TRUNK, 0), BODY_TEMPERATURE);
    EXPECT_EQ(layer_temperature(ARM, 0), BODY_TEMPERATURE + ARM_MOD);
}

TEST_F(BodyInAir, ABodyInSteadyAirSettlesAndThenCostsOnlyFlagTestsUntilTheAirChanges) {
    make_body(body(), *definition_, false);
    set_air(2900);
    int updates = 0;
    int64_t before = -1;
    while (work() != before && updates < 200) {
        before = work();
        update_body_temperature(entry_);
        ++updates;
    }
    ASSERT_LT(updates, 200) << "the body never settled";
    EXPECT_EQ(layer_temperature(TRUNK, 0), 2900);
    EXPECT_EQ(layer_temperature(TRUNK, 1), BODY_TEMPERATURE);  // covered: never exposed
    EXPECT_EQ(layer_temperature(HAND, 0), 2900);
    for (int i = 0; i < 5; ++i) update_body_temperature(entry_);
    EXPECT_EQ(work(), before);

    set_air(2700);
    update_body_temperature(entry_);
    EXPECT_GT(work(), before);
    EXPECT_EQ(layer_temperature(TRUNK, 0), 2900 - (200 / 4 + 1) / 7);
}

// The factor spreads from the part with the entry up to its parents, down to its children and
// to their adjuncts; with no entry anywhere nothing is regulated and the body counts as settled.
TEST_F(BodyInAir, RegulationFactorsSpreadFromTheirEntryAndWithoutOneNothingIsPulled) {
    definition_->parts[TRUNK]->component.functions.clear();
    auto regulate = std::make_unique<PartFunction>();
    regulate->type = FUNCTION_REGULATE_TEMPERATURE;
    regulate->tissue_layer = -1;
    definition_->parts[HAND]->component.functions.push_back(std::move(regulate));
    make_body(body(), *definition_, true);
    update_regulation_factors(body());
    for (int32_t part : {TRUNK, ARM, HAND})
        EXPECT_EQ(body().parts.parts[static_cast<size_t>(part)]->state.third_cache, 1.0) << part;
    EXPECT_EQ(body().parts.parts[ARM]->adjuncts[CLAW]->state.third_cache, 1.0);

    body() = CreatureBody();
    definition_->parts[HAND]->component.functions.clear();
    make_body(body(), *definition_, true);
    body().parts.parts[ARM]->state.layers[0]->temperature = 2000;
    regulate_body_temperature(body());
    EXPECT_EQ(body().parts.parts[ARM]->state.third_cache, -1.0);
    EXPECT_EQ(layer_temperature(ARM, 0), 2000);
    EXPECT_TRUE(body().parts.body_flags & BODY_TEMPERATURE_SETTLED);
}

// ---- Thermal injury ---------------------------------------------------------------------------

class ThermalInjury : public ::testing::Test {
protected:
    void SetUp() override {
        definition_ = make_definition();
        make_body(body_, *definition_, false);
    }
    void TearDown() override {
        output_.clear();
        while (!world_items.empty())
            remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size()) - 1);
    }
    LayerState& layer(int32_t part, int32_t index) {
        return *body_.parts.parts[static_cast<size_t>(part)]->state.layers[static_cast<size_t>(index)];
    }
    // thermal_injury of a body carried inside an item (no creature in the map).
    bool injure(int32_t part, int32_t adjunct = -1) {
        return thermal_injury(body_, part, adjunct, grasps_, output_, nullptr, nullptr);
    }

    std::unique_ptr<BodyDefinition> definition_;
    CreatureBody body_;
    GraspSet grasps_;
    HeatOutputList output_;
};

TEST_F(ThermalInjury, BurnsAccumulateInOneWoundBySeverity) {
    // |10 x (T - 3300)| / 100: 10 at 3400, 12 at 3420, and never past 15.
    struct Step {
        int32_t temperature;
        bool acts;
        int severity, bleeding, pain, nerves;
    };
    const Step steps[] = {
        {3400, true, 10, 20, 30, 10},  // skin: Circulation 30, Pain 45, Nerves 1
        {3400, false, 10, 20, 30, 10},
        {3350, false, 10, 20, 30, 10},  // milder heat does not heal it
        {3420, true, 12, 24, 36, 12},
        {3499, true, 15, 30, 45, 15},
    };
    for (const Step& s : steps) {
        layer(TRUNK, 0).temperature = s.temperature;
        body_.condition_stale = 0;
        EXPECT_EQ(injure(TRUNK), s.acts) << s.temperature;
        ASSERT_EQ(body_.wounds.size(), 1u) << s.temperature;
        const WoundRecord& w = *body_.wounds[0];
        EXPECT_EQ(w.severity, s.severity) << s.temperature;
        EXPECT_EQ(w.bleeding, s.bleeding) << s.temperature;
        EXPECT_EQ(w.pain, s.pain) << s.temperature;
        EXPECT_EQ(w.nerve_damage, s.nerves) << s.temperature;
        EXPECT_EQ(body_.condition_stale, s.acts ? 1 : 0) << s.temperature;
        EXPECT_EQ(w.damage_type, DAMAGE_BURN);
        EXPECT_EQ(w.layer, 0);
        EXPECT_EQ(w.growth, -1);
        EXPECT_EQ(w.accumulating, 1);
        EXPECT_EQ(w.first_extent, 15);
        EXPECT_EQ(w.second_extent, 15);
    }
    EXPECT_FALSE(layer(TRUNK, 0).gone);
    EXPECT_TRUE(output_.empty());
}

// The record's own point is placed among the states in tenths of a kelvin like every other
// point: a liquid tissue chilled between its freezing point and the record's point is harmed.
TEST_F(ThermalInjury, AThermalRecordIsPlacedAtItsPointTimesTen) {
    TissueLayer& def = *definition_->parts[TRUNK]->component.tissue_layers[0];
    Material& m = *def.material.embedded;
    m.changes.clear();
    m.changes.push_back(change(CHANGE_TEMPERATURE, 250, 0, 1));  // liquid above 250 K
    m.changes.push_back(change(CHANGE_DAMAGE_BELOW_TEMP, 260, DAMAGE_FREEZE, 20));
    def.material.state = 1;
    layer(TRUNK, 0).temperature = 2550;
    EXPECT_TRUE(injure(TRUNK));
    ASSERT_EQ(body_.wounds.size(), 1u);
    EXPECT_EQ(body_.wounds[0]->damage_type, DAMAGE_FREEZE);
    EXPECT_EQ(body_.wounds[0]->severity, 10);  // |20 x (2550 - 2600)| / 100
}

TEST_F(ThermalInjury, AnOuterLayerThatMeltsLeavesAPoolAWoundAndTheLayerGone) {
    layer(TRUNK, 0).temperature = 3600;
    layer(TRUNK, 0).heat_store = 4;
    EXPECT_TRUE(injure(TRUNK));
    ASSERT_EQ(output_.size(), 1u);
    const MaterialPool& pool = *output_[0]->pool;
    EXPECT_EQ(output_[0]->kind, CONTENT_MATERIAL_POOL);
    EXPECT_EQ(pool.amount, 1000);
    EXPECT_EQ(pool.material.state, 1);
    EXPECT_EQ(pool.temperature, 3600);
    EXPECT_EQ(pool.heat_remainder, 4);
    ASSERT_GE(pool.material.overrides.size(), 2u);  // the body's colour for the liquid
    ASSERT_TRUE(pool.material.overrides[1]);
    EXPECT_EQ(pool.material.overrides[1]->entries[0].colour, 17);
    EXPECT_FALSE(pool.material.overrides[0]);

    ASSERT_EQ(body_.wounds.size(), 1u);
    const WoundRecord& w = *body_.wounds[0];
    EXPECT_EQ(w.damage_type, DAMAGE_MELT);
    EXPECT_EQ(w.severity, 15);
    EXPECT_EQ(w.layer, 0);
    EXPECT_EQ(w.sever_mark, WOUND_ORDINARY);
    EXPECT_EQ(w.bleeding, 30);
    EXPECT_EQ(w.pain, 45);
    EXPECT_EQ(w.nerve_damage, 0);
    EXPECT_TRUE(layer(TRUNK, 0).gone);
    EXPECT_FALSE(body_.parts.parts[TRUNK]->state.gone);
    EXPECT_TRUE(world_items.empty());
}

TEST_F(ThermalInjury, StateChangesNameTheirDamageByTheNewState) {
    struct Case {
        int32_t temperature;
        int16_t defined_state;
        uint8_t damage;
        bool pool;
    };
    const Case cases[] = {{3400, 1, DAMAGE_SOLIDIFY, false}, {3600, 0, DAMAGE_MELT, true}, {5100, 1, DAMAGE_EXPLODE, true}};
    for (const Case& c : cases) {
        body_ = CreatureBody();
        SetUp();
        definition_->parts[TRUNK]->component.tissue_layers[0]->material.state = c.defined_state;
        layer(TRUNK, 0).temperature = c.temperature;
        output_.clear();
        EXPECT_TRUE(injure(TRUNK));
        ASSERT_FALSE(body_.wounds.empty());
        EXPECT_EQ(body_.wounds.back()->damage_type, c.damage) << c.temperature;
        EXPECT_EQ(output_.size(), c.pool ? 1u : 0u) << c.temperature;
    }
}

TEST_F(ThermalInjury, ThePartsLastLayerTakesThePartAndWhatHungOnIt) {
    layer(ARM, 0).temperature = 3600;
    EXPECT_TRUE(injure(ARM));
    EXPECT_TRUE(body_.parts.parts[ARM]->state.gone);
    EXPECT_TRUE(body_.parts.parts[HAND]->state.gone);
    EXPECT_TRUE(body_.parts.parts[ARM]->adjuncts[CLAW]->state.gone);
    EXPECT_FALSE(body_.parts.parts[TRUNK]->state.gone);
    // The arm's own wound became its stump.
    const WoundRecord* stump = nullptr;
    for (const auto& w : body_.wounds)
        if (w->part == ARM && w->adjunct == -1) stump = w.get();
    ASSERT_NE(stump, nullptr);
    EXPECT_EQ(stump->sever_mark, WOUND_STUMP);
    EXPECT_EQ(stump->layer, -1);
    EXPECT_EQ(stump->damage_type, DAMAGE_MELT);
    EXPECT_EQ(stump->severity, 15);
    // A pool, then the hand and both claws as pieces lying about (the body is inside an item).
    ASSERT_EQ(output_.size(), 4u);
    EXPECT_EQ(output_[0]->kind, CONTENT_MATERIAL_POOL);
    for (size_t i = 1; i < 4; ++i) {
        ASSERT_EQ(output_[i]->kind, CONTENT_ITEM_PLACEMENT);
        ASSERT_NE(output_[i]->placement->item, nullptr);
        const float x = output_[i]->placement->direction_x, y = output_[i]->placement->direction_y;
        EXPECT_NEAR(x * x + y * y, 1.0f, 1e-4f);
    }
    EXPECT_EQ(world_items.size(), 3u);
}

// ---- Items ------------------------------------------------------------------------------------

class ItemHeat : public ::testing::Test {
protected:
    void TearDown() override {
        output_.clear();
        while (!world_items.empty())
            remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size()) - 1);
    }
    // A simple component of flesh (solid), or of a material with no state change, on `parent`.
    static ItemComponent component(int16_t parent, bool melts, int32_t temperature) {
        ItemComponent c;
        c.kind = COMPONENT_SIMPLE;
        c.data = make_component_data(COMPONENT_SIMPLE);
        c.parent = parent;
        SimpleData& data = *c.as<SimpleData>();
        if (melts) {
            data.material = flesh();
        } else {
            init_material_ref(data.material);
            data.material.embedded = std::make_unique<Material>();
            init_material(*data.material.embedded);
            data.material.embedded->states.push_back(state_of(STATE_SOLID, 11));
        }
        data.made.temperature = temperature;
        return c;
    }
    ItemInstance& add_item(std::vector<ItemComponent> components) {
        auto item = std::make_unique<ItemInstance>();
        item->id = 900 + static_cast<int32_t>(world_items.size());
        item->components = std::move(components);
        return *add_item_to_world(std::move(item));
    }
    HeatOutputList output_;
};

TEST_F(ItemHeat, AComponentThatMeltsLeavesAPoolAndWhatHungOnItFallsAsItsOwnItem) {
    std::vector<ItemComponent> parts;
    parts.push_back(component(-1, false, 3600));  // handle
    parts.push_back(component(0, true, 3600));    // head, melts
    parts.push_back(component(1, false, 3600));   // spike on the head
    ItemInstance& item = add_item(std::move(parts));
    update_item_state(item, output_);
    EXPECT_FALSE(item.components[0].gone);
    EXPECT_TRUE(item.components[1].gone);
    EXPECT_TRUE(item.components[2].gone);  // it went with the piece
    EXPECT_FALSE(item.flags & ITEM_ALL_GONE);
    ASSERT_EQ(output_.size(), 2u);
    ASSERT_EQ(output_[0]->kind, CONTENT_MATERIAL_POOL);
    EXPECT_EQ(output_[0]->pool->amount, 1000);
    EXPECT_EQ(output_[0]->pool->material.state, 1);
    EXPECT_EQ(output_[0]->pool->temperature, 3600);
    ASSERT_EQ(output_[1]->kind, CONTENT_ITEM_PLACEMENT);
    ItemInstance* piece = output_[1]->placement->item;
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(world_items.size(), 2u);
    EXPECT_EQ(piece->components.size(), 3u);
    EXPECT_TRUE(piece->components[0].gone);
    EXPECT_FALSE(piece->components[2].gone);
}

TEST_F(ItemHeat, AnItemWithNothingLeftIsFlaggedAndGoesAtTheRemovalPass) {
    std::vector<ItemComponent> parts;
    parts.push_back(component(-1, true, 5100));  // boils
    ItemInstance& item = add_item(std::move(parts));
    update_item_state(item, output_);
    EXPECT_TRUE(item.flags & ITEM_ALL_GONE);
    ASSERT_EQ(output_.size(), 1u);
    EXPECT_EQ(output_[0]->pool->material.state, 2);
    remove_flagged_items();
    EXPECT_TRUE(world_items.empty());
}

TEST_F(ItemHeat, HeatBelowTheChangeRaisesTheComponentsHeatDamage) {
    std::vector<ItemComponent> parts;
    parts.push_back(component(-1, true, 3400));
    ItemInstance& item = add_item(std::move(parts));
    DamageList& damage = item.components[0].as<SimpleData>()->damage;
    struct Step {
        int32_t temperature;
        int16_t amount;
    };
    // |10 x (T - 3300)| / 15 in 1..100: 66 at 3400, kept at 3310, 100 at 3490.
    for (const Step& s : {Step{3400, 66}, Step{3310, 66}, Step{3490, 100}}) {
        item.components[0].as<SimpleData>()->made.temperature = s.temperature;
        update_item_state(item, output_);
        ASSERT_EQ(damage.size(), 1u) << s.temperature;
        EXPECT_EQ(damage[0]->kind, DAMAGE_BURN);
        EXPECT_EQ(damage[0]->form, DAMAGE_FORM_STATE_CHANGE);
        EXPECT_EQ(damage[0]->amount, s.amount) << s.temperature;
    }
    EXPECT_FALSE(item.components[0].gone);
    EXPECT_TRUE(output_.empty());
}

TEST_F(ItemHeat, ItemComponentsStepTowardTheAirAndAMaterialNamingATissueIsLeftAlone) {
    std::vector<ItemComponent> parts;
    parts.push_back(component(-1, true, 3000));
    parts.push_back(component(0, true, 3000));
    parts[1].as<SimpleData>()->material.kind = REF_BODY_TISSUE;
    ItemInstance& item = add_item(std::move(parts));
    heat_item(item, 2600);
    EXPECT_EQ(item.components[0].as<SimpleData>()->made.temperature, 2986);
    EXPECT_EQ(item.components[0].as<SimpleData>()->made.temperature_remainder, -3);
    EXPECT_EQ(item.components[1].as<SimpleData>()->made.temperature, 3000);
}

// In the map the lost part's pieces fly from the creature and the pool lies in its tile.
TEST_F(BodyInAir, APartLostToHeatInTheMapLeavesItsPoolInTheTileAndItsPiecesFly) {
    make_body(body(), *definition_, false);
    entry_.block_tile_x = 3;
    entry_.block_tile_y = 5;
    entry_.block_tile_z = 1;
    entry_.offset_x = 7.5f;
    entry_.offset_y = 12.25f;
    MapBlock& block = *loaded_blocks[static_cast<size_t>(entry_.block_index)];
    block.shared_kinds.push_back(std::make_unique<TileKind>(init_tile_kind(0, &block)));
    block.tiles[static_cast<size_t>(block_tile_index(3, 5, 1))].kind_index = 0;
    set_air(3600);
    body().parts.parts[ARM]->state.layers[0]->temperature = 3600;
    body().parts.parts[ARM]->adjuncts[CLAW]->state.layers[0]->temperature = 3600;
    body().parts.parts[HAND]->state.layers[0]->temperature = 3600;
    update_body_temperature(entry_);
    EXPECT_TRUE(body().parts.parts[ARM]->state.gone);
    EXPECT_FALSE(body().parts.parts[TRUNK]->state.gone);
    // The pieces (hand, two claws) fly off; only the pool lies in the tile.
    size_t pools = 0, pieces = 0;
    for (MapContent* content : ground_objects) {
        if (content->kind == CONTENT_MATERIAL_POOL) {
            ++pools;
            EXPECT_FLOAT_EQ(content->pool->offset_x, 7.5f);
            EXPECT_FLOAT_EQ(content->pool->offset_y, 12.25f);
        } else {
            ++pieces;
        }
    }
    EXPECT_EQ(pools, 1u);  // the arm's: the hand and claws left before their own tissue was looked at
    EXPECT_EQ(pieces, 0u);
    EXPECT_EQ(loose_objects.size(), 3u);
    while (!loose_objects.empty()) remove_loose_object(static_cast<int32_t>(loose_objects.size()) - 1);
    while (!ground_objects.empty()) free_tile_object(ground_objects.back(), true);
    while (!world_items.empty())
        remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size()) - 1);
}

// What a hand holds warms with it, and a held item whose held component melts away is let go.
TEST_F(ItemHeat, HeldItemsWarmAndOneWhoseHeldComponentIsGoneIsReleased) {
    std::vector<ItemComponent> first;
    first.push_back(component(-1, true, 3000));
    ItemInstance& kept = add_item(std::move(first));
    std::vector<ItemComponent> second;
    second.push_back(component(-1, false, 3600));
    second.push_back(component(0, true, 3600));  // melts
    ItemInstance& melting = add_item(std::move(second));

    GraspSet grasps;
    init_grasp_set(grasps);
    auto hold = [&](ItemInstance& item, int16_t component_index) {
        auto grasp = std::make_unique<Grasp>();
        init_grasp(*grasp);
        auto ref = std::make_unique<ThingRef>();
        ref->kind = THING_ITEM;
        ref->item = &item;
        ref->components[0] = component_index;
        grasp->held.push_back(std::move(ref));
        attach_grasp(grasps, nullptr, std::move(grasp), false);
    };
    hold(kept, 0);
    hold(melting, 1);

    heat_held_items(grasps, nullptr, 2600);
    EXPECT_EQ(kept.components[0].as<SimpleData>()->made.temperature, 2986);

    update_held_items_state(grasps, output_);
    EXPECT_TRUE(melting.components[1].gone);
    EXPECT_FALSE(melting.flags & ITEM_ALL_GONE);
    ASSERT_EQ(grasps.grasps.size(), 1u);  // only the melted one's grasp let go
    EXPECT_EQ(grasps.grasps[0]->held[0]->item, &kept);
    EXPECT_EQ(output_.size(), 1u);
    clear_grasps(grasps, false, true);
}

}  // namespace
