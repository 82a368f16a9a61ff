/*
 * Drives update_ground_objects over pools and items laid by hand in one streamed block, and checks
 * how they fade, change state, merge, melt or vanish. Each test makes its own materials around the
 * sampled air temperature, places things with place_pool and place_item, sets the global
 * tick_counter and calls the update. Results are read back from the global ground and item lists
 * and from the tile's own contents. Temperatures are in tenths of a kelvin while melting points
 * are in whole kelvin, so the tests multiply a point by ten before comparing.
 */
#include "sim/environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "items/item_ids.h"
#include "items/item_instance.h"
#include "items/item_world.h"
#include "sim/world_clock.h"
#include "stock/material.h"
#include "support/world_fixture.h"
#include "world/active_area.h"
#include "world/field_layers.h"
#include "world/ground_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"
#include "world/tile_queries.h"

namespace {

// Things lying in two tiles of one streamed block (so both have the same air), with materials
// made for each test around that air's temperature.
class GroundUpkeepTest : public StockWorldTest {
protected:
    // The base set-up may skip or fail, and the early return then keeps the code below from
    // indexing blocks that were not loaded. A fatal assertion here also stops gtest from running
    // the test body, so block_ is set whenever a test runs.
    void SetUp() override {
        StockWorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        TilePosition at;
        ASSERT_TRUE(find_block_at(at, spot.x, spot.y, spot.z));
        block_ = loaded_blocks[static_cast<size_t>(at.block)];
        air_ = sample_temperature_in_block(*block_);
        ASSERT_GT(air_, 1000);  // the tests place melting and freezing points 5 to 20 kelvin around it
    }

    // A material of two states, solid below `point` (kelvin) and liquid above, or a single energy
    // state; every heat capacity 1 so a step moves a quarter of the way at once.
    int32_t add_material(int32_t point, bool energy = false) {
        // States are stored solid first and liquid second, so low_state 0 and high_state 1 are
        // indexes into that list, and the state numbers 0 and 1 in the tests mean the same. The
        // heat capacities are written after the defaults, so the defaults cannot replace them, and
        // on every state, so a step is equally fast before and after a change. An energy material
        // has no change and ignores `point`.
        auto entry = std::make_unique<MaterialListEntry>();
        for (int16_t kind : energy ? std::vector<int16_t>{STATE_ENERGY} : std::vector<int16_t>{STATE_SOLID, STATE_LIQUID}) {
            auto state = std::make_unique<MaterialState>();
            state->kind = kind;
            default_state_properties(*state);
            state->solid.heat_capacity = 1;
            state->liquid.heat_capacity = 1;
            entry->material.states.push_back(std::move(state));
        }
        if (!energy) {
            auto change = std::make_unique<StateChange>();
            change->type = CHANGE_TEMPERATURE;
            change->point = point;
            change->low_state = 0;
            change->high_state = 1;
            entry->material.changes.push_back(std::move(change));
        }
        material_list.push_back(std::move(entry));
        return static_cast<int32_t>(material_list.size()) - 1;
    }

    // A pool put into tile (x, y, z) of the test block; it must lie there on its own.
    MaterialPool* place_pool(int32_t material, int16_t state, int16_t amount, int32_t temperature, int32_t x,
                             int32_t y = 3, int32_t z = 1) {
        auto* content = new MapContent;
        content->kind = CONTENT_MATERIAL_POOL;
        content->pool = std::make_unique<MaterialPool>();
        content->pool->material.index = material;
        content->pool->material.state = state;
        content->pool->material.form = state == 1 ? int16_t{FORM_LIQUID} : int16_t{FORM_SOLID};
        content->pool->amount = amount;
        content->pool->temperature = temperature;
        // With no heat carried in from earlier, the temperature after the first step follows from
        // the starting temperature alone.
        content->pool->heat_remainder = 0;
        EXPECT_TRUE(place_in_block_tile(content, block_, x, y, z));
        // A borrowed pointer: after an update it may be compared, but not read through once the
        // pool has been removed.
        return content->pool.get();
    }

    // An item of simple components (parents as given, -1 a root) lying in tile (x, 3, 1).
    ItemInstance* place_item(const std::vector<int32_t>& materials, const std::vector<int16_t>& parents,
                             int32_t temperature, int32_t x) {
        auto item = std::make_unique<ItemInstance>();
        item->id = item_next_id++;
        // An entry of `parents` is the index of an earlier component, so {-1, 0, 0} is a root with
        // two children. All components start solid.
        for (size_t c = 0; c < materials.size(); ++c) {
            ItemComponent component;
            component.kind = COMPONENT_SIMPLE;
            component.parent = parents[c];
            SimpleData data;
            data.material.index = materials[c];
            data.material.state = 0;
            data.made.temperature = temperature;
            component.data = std::move(data);
            item->components.push_back(std::move(component));
        }
        ItemInstance* placed = add_item_to_world(std::move(item));
        auto* content = new MapContent;
        content->kind = CONTENT_ITEM_PLACEMENT;
        content->placement = std::make_unique<GroundItemPlacement>();
        content->placement->item = placed;
        // The melting test expects these two offsets on the piece that remains, so both places
        // must change together.
        content->placement->offset_x = 6.5f;
        content->placement->offset_y = 13.25f;
        EXPECT_TRUE(place_in_block_tile(content, block_, x, 3, 1));
        return placed;
    }

    // The contents of tile (x, 3, 1) of the test block.
    const std::vector<MapContent*>& tile_contents(int32_t x) {
        // Without TILE_OWN_KIND the tile's kind_index does not refer to own_kinds, so a shared
        // empty list is returned instead. Otherwise the reference is to the live list, which the
        // next update may change.
        static const std::vector<MapContent*> none;
        const MapTile& tile = block_->tiles[static_cast<size_t>(block_tile_index(x, 3, 1))];
        if (!(tile.flags & TILE_OWN_KIND)) return none;
        return block_->own_kinds[static_cast<size_t>(tile.kind_index)]->contents;
    }
    // Compares addresses only, so it can be asked about a pool that no longer exists. Null entries
    // in the list are passed over.
    static bool listed(const MaterialPool* pool) {
        return std::any_of(ground_objects.begin(), ground_objects.end(),
                           [pool](const MapContent* c) { return c && c->pool.get() == pool; });
    }
    static bool in_world(const ItemInstance* item) {
        return std::any_of(world_items.begin(), world_items.end(),
                           [item](const std::unique_ptr<ItemInstance>& i) { return i.get() == item; });
    }

    MapBlock* block_ = nullptr;
    int32_t air_ = 0;
};

// The amount is halved with the remainder dropped: 3 goes to 1 and then 0, so the small pool is
// gone after two halvings. 30000 needs fifteen: 15000, 7500, 3750, 1875, 937, 468, 234, 117, 58,
// 29, 14, 7, 3, 1 and 0, which is why the large pool is looked at closely after the fourteenth.
TEST_F(GroundUpkeepTest, AnEnergyPoolHalvesOnEveryTenthTickUntilItIsGone) {
    const int32_t energy = add_material(0, true);
    MaterialPool* small = place_pool(energy, 0, 3, air_ + 400, 1);
    MaterialPool* large = place_pool(energy, 0, 30000, air_ + 900, 2);
    int16_t expected = 30000;
    int halvings = 0;
    for (int32_t tick = 0; halvings < 15; ++tick) {
        // The counter wraps at 100, so the eleventh halving falls at tick 100 with the counter
        // back at 0.
        tick_counter = tick % 100;
        update_ground_objects();
        if (tick_counter % 10 == 0) {
            ++halvings;
            expected = static_cast<int16_t>(expected >> 1);
        }
        EXPECT_EQ(listed(small), halvings < 2) << "3, 1, then gone; tick " << tick;
        if (halvings == 14) {
            ASSERT_TRUE(listed(large));
            EXPECT_EQ(large->amount, 1);
            EXPECT_EQ(large->temperature, air_ + 900);  // energy keeps its temperature
        }
    }
    EXPECT_EQ(expected, 0);
    EXPECT_FALSE(listed(large));
    EXPECT_TRUE(tile_contents(1).empty());
    EXPECT_TRUE(tile_contents(2).empty());
}

// A liquid pool in air below its freezing point turns solid at the first step and joins the first
// equal solid pool of its own tile; an equal one listed earlier in another tile takes nothing.
struct FreezeCase {
    int16_t water;
    int16_t ice;
    int16_t joined;
};

// gtest finds this function through the namespace of its argument, so it has to stay in the same
// namespace as FreezeCase to be used in failure texts.
void PrintTo(const FreezeCase& c, std::ostream* os) {
    *os << "water " << c.water << " into ice " << c.ice << " makes " << c.joined;
}

class FreezingPoolTest : public GroundUpkeepTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FreezingPoolTest, FreezesOnceAndJoinsTheFirstEqualSolidPoolOfItsTile) {
    const FreezeCase& c = GetParam();
    const int32_t point = air_ / 10 + 10;  // kelvin; the air is some 10 kelvin colder
    const int32_t water_like = add_material(point);
    MaterialPool* far_ice = place_pool(water_like, 0, 2222, air_, 5);
    MaterialPool* water = place_pool(water_like, 1, c.water, point * 10 + 4, 1);
    MaterialPool* ice = place_pool(water_like, 0, c.ice, air_, 1);  // at the air: no step of its own
    tick_counter = 0;
    update_ground_objects();
    // With air at 2900 the point is 300 kelvin and the water starts at 3004. The gap is 104, the
    // step 104 / 4 + 1 = 27, and the water ends at 2977, under 3000. Whatever the last digit of
    // the air, the step is between 24 and 27, so one step is enough to cross the point.
    const int32_t d = point * 10 + 4 - air_;
    const int32_t frozen = point * 10 + 4 - (d / 4 + 1);
    ASSERT_LT(frozen, point * 10);
    EXPECT_FALSE(listed(water));
    EXPECT_EQ(ice->amount, c.joined);
    // The mean is weighted by the amounts before the limit: 20000 and 20000 count as 40000
    // although only 30000 is kept.
    EXPECT_EQ(ice->temperature, (int64_t{c.ice} * air_ + int64_t{c.water} * frozen) / (c.ice + c.water));
    EXPECT_EQ(far_ice->amount, 2222);
    EXPECT_EQ(tile_contents(1).size(), 1u);
}

// The sums are 800, 40000 and 30006. The last two stop at 30000, and 40000 would not fit the
// int16_t amount at all.
INSTANTIATE_TEST_SUITE_P(Amounts, FreezingPoolTest,
                         ::testing::Values(FreezeCase{300, 500, 800}, FreezeCase{20000, 20000, 30000},
                                           FreezeCase{29999, 7, 30000}));

// Updates fall due at 0, 10, 20 and 30. The first already takes the pool below its point, and with
// no partner in the tile it stays the same object with its full amount. After the fourth it must
// still be warmer than the air.
TEST_F(GroundUpkeepTest, APoolChangesStateOnceAndStaysWhenNoEqualPoolLiesWithIt) {
    const int32_t point = air_ / 10 + 10;
    const int32_t water_like = add_material(point);
    MaterialPool* water = place_pool(water_like, 1, 640, point * 10 + 4, 1);
    for (int32_t tick = 0; tick <= 30; tick += 10) {
        tick_counter = tick;
        update_ground_objects();
        ASSERT_TRUE(listed(water));
        EXPECT_EQ(water->material.state, 0);
        EXPECT_EQ(water->amount, 640);
    }
    EXPECT_GT(water->temperature, air_);
    EXPECT_LT(water->temperature, point * 10);
}

// The cold item is 2 kelvin below the air and would melt about 10 above it; the water is 30 above
// the air and about 20 above its freezing point. Neither is near a change of state, so the checks
// see plain warming and cooling.
TEST_F(GroundUpkeepTest, OffTheTenthTicksOnlyFlaggedItemsGo) {
    const int32_t energy = add_material(0, true);
    const int32_t water_like = add_material(air_ / 10 + 10);
    MaterialPool* flame = place_pool(energy, 0, 777, air_ + 10, 1);
    MaterialPool* water = place_pool(water_like, 1, 4321, air_ + 300, 2);
    ItemInstance* cold = place_item({water_like}, {-1}, air_ - 20, 3);
    ItemInstance* flagged = place_item({water_like, water_like}, {-1, 0}, air_ - 30, 4);
    for (ItemComponent& component : flagged->components) component.gone = 1;
    // The flag is set together with the mark on each component. Such an item must be gone after
    // tick 1 already, without waiting for a tenth tick.
    flagged->flags |= ITEM_ALL_GONE;
    for (int32_t tick = 1; tick <= 9; ++tick) {
        tick_counter = tick;
        update_ground_objects();
        EXPECT_EQ(flame->amount, 777);
        EXPECT_EQ(water->temperature, air_ + 300);
        EXPECT_EQ(water->material.state, 1);
        EXPECT_EQ(cold->components[0].as<SimpleData>()->made.temperature, air_ - 20);
        EXPECT_FALSE(in_world(flagged)) << "tick " << tick;
        EXPECT_TRUE(tile_contents(4).empty());
    }
    EXPECT_TRUE(in_world(cold));
    // The tenth tick after them does the work.
    tick_counter = 10;
    update_ground_objects();
    EXPECT_LT(flame->amount, 777);
    EXPECT_LT(water->temperature, air_ + 300);
    EXPECT_GT(cold->components[0].as<SimpleData>()->made.temperature, air_ - 20);
}

TEST_F(GroundUpkeepTest, AMeltingItemLeavesAPoolAndWhatHungOnItAndIsRemoved) {
    const int32_t molten = add_material(air_ / 10 - 5);  // melts some 5 kelvin below the air
    const int32_t stone = add_material(air_ / 10 + 500);
    ItemInstance* item = place_item({molten, stone, molten}, {-1, 0, 0}, air_ / 10 * 10 - 60, 2);
    // Copied before the update, because afterwards the item may no longer exist and only its
    // address can be compared.
    const int32_t id = item->id;
    tick_counter = 0;
    update_ground_objects();
    EXPECT_FALSE(in_world(item));
    int pools = 0, pieces = 0;
    for (const MapContent* content : tile_contents(2)) {
        if (content->kind == CONTENT_MATERIAL_POOL) {
            ++pools;
            EXPECT_EQ(content->pool->material.index, molten);
            EXPECT_EQ(content->pool->material.state, 1);
            EXPECT_EQ(content->pool->amount, 2000) << "two melted components, one pool";
        } else {
            ++pieces;
            ASSERT_TRUE(content->placement && content->placement->item);
            const ItemInstance& piece = *content->placement->item;
            EXPECT_NE(piece.id, id);
            EXPECT_TRUE(in_world(&piece));
            EXPECT_EQ(content->placement->offset_x, 6.5f);
            EXPECT_EQ(content->placement->offset_y, 13.25f);
            int left = 0;
            // A piece may still carry components marked gone, so only the remaining ones are
            // counted: of the three, just the stone child.
            for (const ItemComponent& component : piece.components)
                if (!component.gone) {
                    ++left;
                    EXPECT_EQ(component.as<SimpleData>()->material.index, stone);
                }
            EXPECT_EQ(left, 1);
        }
    }
    EXPECT_EQ(pools, 1);
    EXPECT_EQ(pieces, 1);
}

}  // namespace
