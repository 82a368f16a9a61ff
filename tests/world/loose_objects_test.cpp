// Loose objects: removing one keeps its item and drops the flight back-reference; parking one
// that left the loaded map files its item in the local cell of its global tile (floor division,
// so negative tiles fall below zero), or takes the item out of the world where no region cell is.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "items/item_world.h"
#include "world/loose_objects.h"
#include "world/universe_state.h"
#include "world/world_records.h"

namespace {

size_t flight_refs(const ItemInstance& item) {
    size_t n = 0;
    for (const auto& ref : item.back_refs)
        if (ref->kind == BACKREF_FLIGHT) ++n;
    return n;
}

bool in_world(const ItemInstance* item) {
    for (const auto& held : world_items)
        if (held.get() == item) return true;
    return false;
}

class LooseObjects : public ::testing::Test {
protected:
    void SetUp() override {
        loose_objects.clear();
        world_items.clear();
        init_universe_state();
    }
    void TearDown() override {
        loose_objects.clear();
        world_items.clear();
        init_universe_state();
    }

    // A world whose region (0, 0, 0) holds area cell (1, 2, 0) with local cell (3, 4, 0), which
    // keeps one stored thing already; region (-1, -1, 0) is empty.
    static World& make_world() {
        universe_state.world_list.push_back(std::make_unique<World>());
        add_region_cell(0, 0, 0, 0);
        add_area_cell(0, 0, 1, 2, 0);
        add_local_cell(0, 0, 0, 3, 4, 0)->stored.push_back(std::make_unique<StoredObject>());
        add_region_cell(0, -1, -1, 0);
        return *universe_state.world_list[0];
    }

    static ItemInstance* make_item(int32_t id) {
        auto item = std::make_unique<ItemInstance>();
        item->id = id;
        return add_item_to_world(std::move(item));
    }

    // Launches an object for the item at a global tile; the other fields all differ.
    static LooseObject* launch(ItemInstance* item, int32_t x, int32_t y, int32_t z) {
        auto object = std::make_unique<LooseObject>();
        object->item = item;
        object->global_tile_x = x;
        object->global_tile_y = y;
        object->global_tile_z = z;
        object->tile_x = 3;
        object->tile_y = 5;
        object->tile_z = 1;
        object->block = 17;
        object->offset_x = 4.5f;
        object->velocity_z = -2.25f;
        object->already_hit = {41, 43};
        object->placement = std::make_unique<ItemPlacement>();
        return add_loose_object(std::move(object));
    }
};

TEST_F(LooseObjects, RemovingAnObjectKeepsItsItemAndTheOthers) {
    ItemInstance* first = make_item(101);
    ItemInstance* second = make_item(102);
    ItemInstance* third = make_item(103);
    LooseObject* a = launch(first, 1, 2, 3);
    launch(second, 4, 5, 6);
    LooseObject* c = launch(third, 7, 8, 9);
    EXPECT_EQ(flight_refs(*second), 1u);

    remove_loose_object(1);
    ASSERT_EQ(loose_objects.size(), 2u);
    EXPECT_EQ(loose_objects[0].get(), a);
    EXPECT_EQ(loose_objects[1].get(), c);
    EXPECT_TRUE(in_world(second));
    EXPECT_TRUE(second->back_refs.empty());
    EXPECT_EQ(flight_refs(*first), 1u);
    EXPECT_EQ(flight_refs(*third), 1u);

    remove_loose_object(2);
    remove_loose_object(-1);
    EXPECT_EQ(loose_objects.size(), 2u);

    destroy_loose_object(*a);
    EXPECT_EQ(a->placement, nullptr);
    EXPECT_TRUE(a->already_hit.empty());
    EXPECT_EQ(a->item, first);  // the item is not the record's to free
}

// Cells are 64 x 64 x 16 tiles, areas 64 of them per axis, regions 64 areas.
TEST_F(LooseObjects, AParkedItemIsStoredWithoutATileInTheCellOfItsGlobalTile) {
    struct Case {
        const char* what;
        std::array<int32_t, 3> tile;
        int region;                    // index of the region cell
        std::array<int16_t, 3> area;   // area cell in the region
        std::array<int16_t, 3> local;  // local cell in the area
        size_t area_cells;             // the region's area cells afterwards
        size_t local_cells;            // the area's local cells afterwards
        size_t stored;                 // the local cell's stored things afterwards
    };
    const Case cases[] = {
        {"an existing cell", {4096 + 3 * 64 + 5, 2 * 4096 + 4 * 64 + 63, 15}, 0, {1, 2, 0}, {3, 4, 0}, 1, 1, 2},
        {"a new local cell", {4096 + 5 * 64, 2 * 4096, 17}, 0, {1, 2, 0}, {5, 0, 1}, 1, 2, 1},
        {"a new area cell", {262143, 0, 65535}, 0, {63, 0, 63}, {63, 0, 63}, 2, 1, 1},
        {"negative tiles", {-1, -4097, 5}, 1, {63, 62, 0}, {63, 63, 0}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loose_objects.clear();
        world_items.clear();
        init_universe_state();
        World& world = make_world();
        ItemInstance* before = make_item(201);
        ItemInstance* parked = make_item(202);
        ItemInstance* after = make_item(203);
        launch(before, 0, 0, 0);
        launch(parked, c.tile[0], c.tile[1], c.tile[2]);
        launch(after, 0, 0, 0);

        park_loose_object(1);
        ASSERT_EQ(loose_objects.size(), 2u);
        EXPECT_EQ(loose_objects[0]->item, before);
        EXPECT_EQ(loose_objects[1]->item, after);
        EXPECT_EQ(flight_refs(*before), 1u);
        EXPECT_EQ(flight_refs(*after), 1u);
        EXPECT_TRUE(parked->back_refs.empty());
        EXPECT_TRUE(in_world(parked));

        ASSERT_EQ(world.region_cells.size(), 2u);  // regions are never made here
        const RegionCell& region = *world.region_cells[static_cast<size_t>(c.region)];
        ASSERT_EQ(region.area_cells.size(), c.area_cells);
        const AreaCell& area = *region.area_cells.back();
        EXPECT_EQ((std::array<int16_t, 3>{area.x, area.y, area.z}), c.area);
        ASSERT_EQ(area.local_cells.size(), c.local_cells);
        const LocalCell& local = *area.local_cells.back();
        EXPECT_EQ((std::array<int16_t, 3>{local.x, local.y, local.z}), c.local);
        ASSERT_EQ(local.stored.size(), c.stored);
        const StoredObject& stored = *local.stored.back();
        EXPECT_EQ(stored.kind, STORED_ITEM);
        EXPECT_EQ(stored.pool, nullptr);
        ASSERT_NE(stored.item, nullptr);
        EXPECT_EQ(stored.item->item, parked);
        EXPECT_EQ(stored.item->x, -1);
    }
}

// Where nothing can keep the item it leaves the world; a record without an item only goes.
TEST_F(LooseObjects, AnItemWithNoRegionCellToGoToLeavesTheWorld) {
    struct Case {
        const char* what;
        bool world;
        std::array<int32_t, 3> tile;
    };
    for (const Case& c : {Case{"unvisited region", true, {5 * 262144 + 7, 3, 2}},
                          Case{"region below zero", true, {-262145, 0, 0}}, Case{"no world", false, {1, 1, 1}}}) {
        SCOPED_TRACE(c.what);
        loose_objects.clear();
        world_items.clear();
        init_universe_state();
        if (c.world) make_world();
        ItemInstance* stays = make_item(301);
        ItemInstance* lost = make_item(302);
        launch(stays, 0, 0, 0);
        launch(lost, c.tile[0], c.tile[1], c.tile[2]);

        park_loose_object(1);
        ASSERT_EQ(loose_objects.size(), 1u);
        EXPECT_EQ(loose_objects[0]->item, stays);
        ASSERT_EQ(world_items.size(), 1u);
        EXPECT_EQ(world_items[0].get(), stays);
        if (!c.world) continue;
        const World& world = *universe_state.world_list[0];
        ASSERT_EQ(world.region_cells.size(), 2u);
        EXPECT_EQ(world.region_cells[0]->area_cells.size(), 1u);
        EXPECT_TRUE(world.region_cells[1]->area_cells.empty());
    }
}

TEST_F(LooseObjects, ARecordWithoutAnItemIsOnlyRemoved) {
    World& world = make_world();
    ItemInstance* kept = make_item(401);
    auto empty = std::make_unique<LooseObject>();
    empty->no_item = 1;
    empty->item = kept;  // never registered, so never touched
    empty->global_tile_x = 4096 + 3 * 64;
    empty->global_tile_y = 2 * 4096 + 4 * 64;
    add_loose_object(std::move(empty));
    EXPECT_TRUE(kept->back_refs.empty());

    park_loose_object(0);
    park_loose_object(0);  // past the end now: nothing
    EXPECT_TRUE(loose_objects.empty());
    EXPECT_TRUE(in_world(kept));
    EXPECT_EQ(world.region_cells[0]->area_cells[0]->local_cells[0]->stored.size(), 1u);
}

}  // namespace
