// The world item list and grasps: finding by id across removals, removal by slot, and taking an
// item over from another grasp.
#include <gtest/gtest.h>

#include <memory>

#include "items/grasp.h"
#include "items/item_world.h"
#include "items/tie_record.h"
#include "sim/creature_body.h"

namespace {

class WorldItems : public ::testing::Test {
protected:
    // The world list is a global, so it is emptied before and after each test to keep items from
    // leaking into the next one.
    void SetUp() override { world_items.clear(); }
    void TearDown() override { world_items.clear(); }

    // Adds an item with components, a model and a placement. The world list owns it; the returned
    // pointer is only good until the item is removed.
    ItemInstance* make_item(int32_t id) {
        auto item = std::make_unique<ItemInstance>();
        item->id = id;
        item->name = "item " + std::to_string(id);
        item->components.resize(2);
        item->model = std::make_unique<ItemModel>();
        item->placements[10] = std::make_unique<ItemPlacement>();
        return add_item_to_world(std::move(item));
    }
};

TEST_F(WorldItems, FindByIdSurvivesRemovalsAndRemovalErasesExactlyItsSlot) {
    for (int32_t id : {10, 20, 30, 40}) make_item(id);
    ItemInstance* thirty = world_items[2].get();
    // The last argument is the slot where the caller believes the item is. Here it is right:
    // erasing slot 1 moves item 30 from slot 2 to slot 1.
    remove_item(world_items[1].get(), true, 1);
    // A value that no search here can return, so the checks show that the index was written.
    size_t index = 99;
    EXPECT_EQ(find_item_by_id(30, &index), thirty);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(find_item_by_id(20, &index), nullptr);
    // A failed search sets the index to the list's size, here 3, and not to a valid slot.
    EXPECT_EQ(index, world_items.size());

    // A slot that holds another item is never erased: the item is searched for instead.
    ItemInstance* forty = find_item_by_id(40);
    // Slot 0 holds item 10, while item 40 stands in slot 2.
    remove_item(forty, true, 0);
    ASSERT_EQ(world_items.size(), 2u);
    EXPECT_EQ(world_items[0]->id, 10);
    EXPECT_EQ(world_items[1]->id, 30);
}

TEST_F(WorldItems, AnItemOutsideTheListIsUndoneAndEmptiedButStaysItsOwners) {
    // One item that is in the world, to show that removing the outside item erases nothing from
    // the list.
    make_item(1);
    // Lives on the stack, so removal may empty it but must not delete it.
    ItemInstance outside;
    outside.id = 2;
    outside.name = "loose";
    outside.components.resize(3);
    outside.model = std::make_unique<ItemModel>();
    outside.placements[0] = std::make_unique<ItemPlacement>();
    GraspSet set;
    auto grasp = std::make_unique<Grasp>();
    auto held = std::make_unique<ThingRef>();
    held->kind = THING_ITEM;
    held->item = &outside;
    grasp->held.push_back(std::move(held));
    attach_grasp(set, nullptr, std::move(grasp), false);
    // Attaching records the grasp in the held item. These back references must lead the removal to
    // the grasp, which it erases from the set.
    ASSERT_EQ(outside.back_refs.size(), 1u);

    remove_item(&outside, true, -1);
    EXPECT_TRUE(set.grasps.empty());
    EXPECT_TRUE(outside.back_refs.empty());
    EXPECT_TRUE(outside.components.empty());
    EXPECT_FALSE(outside.name.has_value());
    EXPECT_EQ(outside.model, nullptr);
    EXPECT_EQ(outside.placements[0], nullptr);
    EXPECT_EQ(world_items.size(), 1u);
}

TEST_F(WorldItems, TakingOverATiedItemErasesTheOldTieBeforeTheNewOne) {
    CreatureBody body;
    // The model part numbers differ from the part indices 0 and 1, so the frame check below can
    // tell which of the two was stored.
    for (int16_t model : {3, 8}) {
        auto part = std::make_unique<BodyPart>();
        part->state.model_part = model;
        body.parts.parts.push_back(std::move(part));
    }
    ItemInstance* cloak = make_item(5);
    ItemInstance* belt = make_item(6);
    GraspSet set;
    // Ties component 1 of an item to a body part. With take_over set, grasps that already hold the
    // item are to be undone first.
    auto tie = [&](ItemInstance* item, int16_t part, bool take_over) {
        auto g = std::make_unique<Grasp>();
        g->mode = GRASP_TIED;
        auto holder = std::make_unique<ThingRef>();
        holder->kind = THING_CREATURE;
        holder->part = part;
        g->grasping.push_back(std::move(holder));
        auto held = std::make_unique<ThingRef>();
        held->kind = THING_ITEM;
        held->item = item;
        held->components[0] = 1;
        held->item_sub_index = 4;
        g->held.push_back(std::move(held));
        return attach_grasp(set, &body, std::move(g), take_over);
    };
    tie(belt, 0, false);
    tie(cloak, 0, false);
    TieList& first = body.parts.parts[0]->state.attachments;
    TieList& second = body.parts.parts[1]->state.attachments;
    ASSERT_EQ(first.size(), 2u);

    // The set holds two grasps and not three afterwards: the cloak's old one is erased and the new
    // one goes behind the belt's.
    Grasp* moved = tie(cloak, 1, true);
    ASSERT_EQ(set.grasps.size(), 2u);
    EXPECT_EQ(set.grasps[1].get(), moved);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->item_id, 6);
    // The ordinal is not the position in the list: the belt's tie is at index 0 with ordinal 1.
    EXPECT_EQ(first[0]->ordinal, 1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->item_id, 5);
    EXPECT_EQ(second[0]->component, 1);
    EXPECT_EQ(second[0]->sub_index, 4);
    EXPECT_EQ(second[0]->ordinal, 0);
    ASSERT_EQ(moved->frames.size(), 1u);
    // The model part number of body part 1, not its index.
    EXPECT_EQ(moved->frames[0]->holding_model, 8);
    // Only the new grasp may be referenced; a reference left to the old one would point at an
    // erased object.
    ASSERT_EQ(cloak->back_refs.size(), 1u);
    EXPECT_EQ(cloak->back_refs[0]->second, moved);

    clear_grasps(set, false, true);
    EXPECT_TRUE(set.grasps.empty());
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
    EXPECT_TRUE(cloak->back_refs.empty());
    EXPECT_TRUE(belt->back_refs.empty());
    // Clearing the grasps undoes ties and back references but leaves both items in the world.
    EXPECT_EQ(world_items.size(), 2u);
}

}  // namespace
