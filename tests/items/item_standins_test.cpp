// Items made from their class, their weights and names, grasps moved between sets and held
// items placed: what creature creation and the body measures rely on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "items/grasp.h"
#include "items/grasp_fixture.h"
#include "items/item_class.h"
#include "items/item_ids.h"
#include "items/item_world.h"
#include "items/item_making.h"
#include "items/item_names.h"
#include "items/item_weight.h"
#include "sim/creature_body.h"
#include "stock/material.h"

namespace {

// Material 0 "mist" has only a gas state; material 1 "bronze" a liquid state, then a solid of
// density 8.5 that melts at 1300 K, so a made item has to pass over the first material and the
// first state, and finds no solid at all above the melting point.
class ItemStandinTest : public ::testing::Test {
protected:
    // Index order matters: every test counts on material 1 being bronze, class 0 the sword and
    // class 1 the empty class. That holds only if both global lists are empty on entry, which
    // TearDown leaves them.
    void SetUp() override {
        auto mist = std::make_unique<MaterialListEntry>();
        mist->material.name = std::string("mist");
        mist->material.states.push_back(std::make_unique<MaterialState>());
        mist->material.states.back()->kind = STATE_GAS;
        material_list.push_back(std::move(mist));
        auto bronze = std::make_unique<MaterialListEntry>();
        bronze->material.name = std::string("bronze");
        for (int16_t kind : {STATE_LIQUID, STATE_SOLID}) {
            auto state = std::make_unique<MaterialState>();
            state->kind = kind;
            // Runs before the densities are written below, so the values the weight test counts on
            // are the ones that stay.
            default_state_properties(*state);
            bronze->material.states.push_back(std::move(state));
        }
        bronze->material.states[0]->liquid.density = 7.25;
        bronze->material.states[1]->solid.density = 8.5;
        // The change names its states by their index in the list: below the point state 1, the
        // solid, holds, and above it state 0, the liquid.
        auto melting = std::make_unique<StateChange>();
        melting->point = 1300;
        melting->low_state = 1;
        melting->high_state = 0;
        bronze->material.changes.push_back(std::move(melting));
        material_list.push_back(std::move(bronze));
        auto sword = std::make_unique<ItemClass>();
        sword->name = std::string("Sword");
        sword->component_names.push_back(std::string("blade"));
        sword->component_names.push_back(std::string("hilt"));
        item_classes.push_back(std::move(sword));
        // A class with no component names, so an item made from it has no components and no
        // material to take a name or weight from.
        auto empty = std::make_unique<ItemClass>();
        empty->name = std::string("Nothing");
        item_classes.push_back(std::move(empty));
        // The two counters start apart, so an id stored where the serial belongs would show.
        item_next_id = 41;
        item_next_serial = 907;
    }
    // Items go first, while the classes and materials they index still exist. Grasp sets are
    // locals of the tests and point at items by raw pointer, so a test that attaches grasps clears
    // them before it ends.
    void TearDown() override {
        world_items.clear();
        item_classes.clear();
        clear_material_list();
    }
    // The temperature is in tenths of a kelvin: the default 3105 is 310.5 K, well below the
    // melting point of bronze. The returned pointer is only borrowed, since world_items owns the
    // item.
    ItemInstance* make(int32_t class_index, int32_t temperature = 3105) {
        ItemInstance* item = nullptr;
        make_item_from_class(item, *item_classes[static_cast<size_t>(class_index)], class_index, temperature,
                             nullptr, 2, 1, nullptr, nullptr);
        return item;
    }
};

TEST_F(ItemStandinTest, MadeItemIsRegisteredWithOneSolidSimpleComponentPerName) {
    ItemInstance* first = make(0);
    ItemInstance* second = make(1, 2900);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(world_items.size(), 2u);
    EXPECT_EQ(world_items[0].get(), first);
    EXPECT_EQ(first->id, 41);
    EXPECT_EQ(first->serial, 907);
    EXPECT_EQ(second->id, 42);
    EXPECT_EQ(second->serial, 908);
    EXPECT_EQ(item_next_id, 43);
    EXPECT_EQ(first->class_index, 0);
    EXPECT_EQ(second->class_index, 1);
    EXPECT_TRUE(second->components.empty());
    ASSERT_EQ(first->components.size(), 2u);
    for (int16_t e = 0; e < 2; ++e) {
        const ItemComponent& c = first->components[static_cast<size_t>(e)];
        EXPECT_EQ(c.kind, COMPONENT_SIMPLE);
        EXPECT_EQ(c.name_index, e);
        EXPECT_EQ(c.gone, 0);
        ASSERT_NE(c.as<SimpleData>(), nullptr);
        EXPECT_EQ(c.as<SimpleData>()->material.kind, REF_MATERIAL_LIST);
        EXPECT_EQ(c.as<SimpleData>()->material.index, 1);
        // State 1 is the solid's place in bronze's list, reached by passing over the liquid at 0.
        // Material 1 is reached the same way, past mist, which has no solid.
        EXPECT_EQ(c.as<SimpleData>()->material.state, 1);
        EXPECT_EQ(c.as<SimpleData>()->made.temperature, 3105);
        EXPECT_EQ(c.as<SimpleData>()->made.temperature_remainder, 0);
    }
    EXPECT_GT(item_weight(*first), 0.0);
}

TEST_F(ItemStandinTest, WithoutAMaterialSolidAtItsTemperatureTheItemWeighsNothing) {
    // 13010 is 1301 K, one degree above the melting point, so bronze counts as liquid and no
    // material is left to choose. The components are still made, but their material reference
    // stays at kind 0xFF.
    ItemInstance* molten = make(0, 13010);
    ASSERT_EQ(molten->components.size(), 2u);
    EXPECT_EQ(molten->components[0].as<SimpleData>()->material.kind, 0xFF);
    EXPECT_EQ(item_weight(*molten), 0.0);
    // Leaves only mist, which has no solid at any temperature. The molten item refers to no
    // material, so erasing bronze strands nothing.
    material_list.erase(material_list.begin() + 1);
    ItemInstance* item = make(0);
    ASSERT_EQ(item->components.size(), 2u);
    EXPECT_EQ(item_weight(*item), 0.0);
}

TEST_F(ItemStandinTest, ComponentWeightByShape) {
    struct Case {
        int16_t shape;
        float mass_factor;
        double expected;  // density 8.5, sizes 20, 30, 40
    };
    // Boxes, handles and chains multiply all three sizes: 8.5 * 20 * 30 * 40 * 0.001 = 204, halved
    // to 102 for the chain by its mass factor. Disks and cylinders square size1 and use size2,
    // ignoring size3: 320.28 for the disk. Shapes 1 and 14 use size1 alone, giving 272, and shape
    // 17 weighs nothing.
    const Case cases[] = {
        {SIMPLE_RECTANGLE, 1.0f, 8.5 * 20 * 30 * 40 * 0.001},
        {SIMPLE_HANDLE, 1.0f, 8.5 * 20 * 30 * 40 * 0.001},
        {SIMPLE_CHAIN, 0.5f, 8.5 * 20 * 30 * 40 * 0.001 * 0.5},
        {SIMPLE_DISK, 1.0f, 8.5 * 20 * 20 * 30 * 0.00314},
        {SIMPLE_CYLINDER, 0.25f, 8.5 * 20 * 20 * 30 * 0.00314 * 0.25},
        {1, 1.0f, 8.5 * 20 * 20 * 20 * 0.004},
        {14, 1.0f, 8.5 * 20 * 20 * 20 * 0.004},
        {17, 1.0f, 0.0},
    };
    for (const Case& c : cases) {
        ItemComponent component;
        // The data has to hold a SimpleData before as<SimpleData>() can reach its fields. The
        // component's kind is left at its default, which must weigh as a simple component.
        component.data = SimpleData{};
        component.as<SimpleData>()->shape = c.shape;
        component.as<SimpleData>()->size1 = 20;
        component.as<SimpleData>()->size2 = 30;
        component.as<SimpleData>()->size3 = 40;
        component.as<SimpleData>()->made.mass_factor = c.mass_factor;
        component.as<SimpleData>()->material.index = 1;
        component.as<SimpleData>()->material.state = 1;
        EXPECT_NEAR(get_component_weight(component.data, component.kind), c.expected, 1e-9) << "shape " << c.shape;
    }
    ItemComponent body_piece;
    body_piece.kind = COMPONENT_BODY;
    EXPECT_EQ(get_component_weight(body_piece.data, body_piece.kind), 0.0);
}

TEST_F(ItemStandinTest, HeldWeightCountsEveryHeldItemAndAnItemHeldTwiceTwice) {
    ItemInstance* a = make(0);
    ItemInstance* b = make(0);
    b->components[1].as<SimpleData>()->size1 = 100;  // so the two weigh differently
    GraspSet set;
    // Each call attaches one more grasp holding the given items, with a creature reference added
    // that must not change the sum. No body is passed, because weighing needs only the held
    // references.
    auto hold = [&](std::initializer_list<ItemInstance*> items) {
        auto grasp = std::make_unique<Grasp>();
        for (ItemInstance* item : items) {
            auto ref = std::make_unique<ThingRef>();
            ref->kind = THING_ITEM;
            ref->item = item;
            grasp->held.push_back(std::move(ref));
        }
        auto ignored = std::make_unique<ThingRef>();  // a held body part weighs nothing here
        ignored->kind = THING_CREATURE;
        grasp->held.push_back(std::move(ignored));
        attach_grasp(set, nullptr, std::move(grasp), false);
    };
    EXPECT_EQ(get_held_items_weight(set), 0.0);
    hold({a, b});
    hold({a});
    // Item a is in both grasps and b in one, so the sum is 2a + b. With equal weights, a sum of a
    // + 2b would pass as well.
    EXPECT_NEAR(get_held_items_weight(set), 2 * item_weight(*a) + item_weight(*b), 1e-9);
    clear_grasps(set, false, true);
}

TEST_F(ItemStandinTest, NamesByMaterialAndClassOrOwnName) {
    ItemInstance* sword = make(0);
    std::string name = "left over";
    // The old text must be replaced, not added to.
    name = get_item_name(*sword, false);
    EXPECT_EQ(name, "bronze Sword");
    name = get_item_name(*sword, true);
    EXPECT_EQ(name, "&cWbronze Sword");
    // One of the sword's two components is now gone, which is enough to add the Fragment ending.
    sword->components[1].gone = 1;
    name = get_item_name(*sword, true);
    EXPECT_EQ(name, "&cWbronze Sword&cO Fragment");
    ItemInstance* nothing = make(1);
    name = get_item_name(*nothing, false);
    EXPECT_EQ(name, "Nothing");
    // Neither class nor name is set, so the name falls back to "something".
    ItemInstance loose;
    name = get_item_name(loose, true);
    EXPECT_EQ(name, "&cWsomething");
    loose.name = std::string("Grandfather's Pipe");
    name = get_item_name(loose, false);
    EXPECT_EQ(name, "Grandfather's Pipe");
    // Only two classes exist, so index 7 has to be checked against the list before use, and the
    // item's own name is used instead.
    loose.class_index = 7;  // a class that does not exist names like no class
    name = get_item_name(loose, false);
    EXPECT_EQ(name, "Grandfather's Pipe");
}

// The grip serves as a label by which a test can tell grasps apart after a move.
std::unique_ptr<Grasp> grip_grasp(ItemInstance* item, int16_t grip) {
    auto grasp = grasp_of({item});
    grasp->grip = grip;
    return grasp;
}

TEST_F(ItemStandinTest, TransferMovesEveryGraspInOrderAndMovesTheBackReferences) {
    ItemInstance* items[3] = {make(0), make(0), make(0)};
    GraspSet from, to;
    for (int16_t g = 0; g < 3; ++g) attach_grasp(from, nullptr, grip_grasp(items[g], g), false);
    attach_grasp(to, nullptr, grip_grasp(make(1), 3), false);  // already there, stays first
    // The set that receives comes first. Its own grasp keeps index 0 and the three moved ones
    // follow at 1 to 3, which is why the loop below looks at g + 1.
    transfer_grasps(to, from, nullptr);
    EXPECT_TRUE(from.grasps.empty());
    ASSERT_EQ(to.grasps.size(), 4u);
    for (int16_t g = 0; g < 3; ++g) {
        const Grasp& moved = *to.grasps[static_cast<size_t>(g) + 1];
        EXPECT_EQ(moved.grip, g);
        ASSERT_EQ(moved.held.size(), 1u);
        EXPECT_EQ(moved.held[0]->item, items[g]);
        EXPECT_EQ(moved.held[0]->components[0], 1);
        // Exactly one grasp back-reference, naming the new set and grasp.
        ASSERT_EQ(items[g]->back_refs.size(), 1u);
        // Both fields have to change with the move: the owner names the set and the second the
        // grasp in it. An owner left at the old set would send a later removal to the wrong place.
        EXPECT_EQ(items[g]->back_refs[0]->owner, &to);
        EXPECT_EQ(items[g]->back_refs[0]->second, &moved);
    }
    EXPECT_EQ(world_items.size(), 4u);  // no item left the world
    // Removing an item now takes its grasp out of the new set.
    remove_item(items[1], true, -1);
    // The grasp held nothing but the removed item, so it goes as a whole and four grasps become
    // three.
    EXPECT_EQ(to.grasps.size(), 3u);
    clear_grasps(to, false, true);
}

TEST_F(ItemStandinTest, HeldItemsArePlacedPerSlotOnlyWithAModelAndAHoldingPart) {
    ItemInstance* modelled = make(0);
    modelled->model = std::make_unique<ItemModel>();
    modelled->model->model_vertices = {1.5f, -2.0f, 0.25f};
    ItemInstance* bare = make(0);
    CreatureBody body;
    body.parts.parts.push_back(std::make_unique<BodyPart>());
    body.parts.parts[0]->state.model_part = 4;
    body.size_factor = 2.0;
    // Model 4 sits at (1, 2, 3) + s in slot s; the placement adds it scaled by the size factor.
    for (int s = 0; s < MESH_SLOT_COUNT; ++s) {
        // Three floats per model: 15 cover models 0 to 4, and model 4 starts at 4 * 3 = 12.
        body.meshes[s].origins.assign(15, 0.0f);
        body.meshes[s].origins[12] = 1.0f + static_cast<float>(s);
        body.meshes[s].origins[13] = 2.0f + static_cast<float>(s);
        body.meshes[s].origins[14] = 3.0f + static_cast<float>(s);
    }
    GraspSet set;
    auto held = grip_grasp(modelled, 0);
    held->grasping.push_back(part_ref(0));
    auto other = grip_grasp(bare, 0);
    attach_grasp(set, nullptr, std::move(held), false);
    attach_grasp(set, nullptr, std::move(other), false);
    // Frames made by hand: the first names the holding model, the second none.
    set.grasps[0]->frames.push_back(std::make_unique<HeldItemFrame>());
    set.grasps[0]->frames[0]->item = modelled;
    set.grasps[0]->frames[0]->holding_model = 4;
    // The holding model keeps its default here and the item has no model, so this frame must never
    // lead to a placement.
    set.grasps[1]->frames.push_back(std::make_unique<HeldItemFrame>());
    set.grasps[1]->frames[0]->item = bare;

    // The last two arguments choose the slot and the grasp, with -1 meaning all. This call fills
    // slot 6 for both grasps.
    update_held_item_placements(body, set, 6, -1);
    for (int s = 0; s < ITEM_PLACEMENT_COUNT; ++s) EXPECT_EQ(modelled->placements[s] != nullptr, s == 6) << s;
    update_held_item_placements(body, set, -1, 1);  // the other grasp only
    EXPECT_EQ(modelled->placements[0], nullptr);
    update_held_item_placements(body, set, -1, -1);
    for (int s = 0; s < ITEM_PLACEMENT_COUNT; ++s) {
        ASSERT_NE(modelled->placements[s], nullptr);
        const float k = static_cast<float>(s);
        // In slot 6 the origin is (7, 8, 9), doubled to (14, 16, 18), so the vertex lands at
        // (15.5, 14, 18.25). These values are exact in a float, so comparing them for equality
        // works.
        EXPECT_EQ(modelled->placements[s]->placed_vertices,
                  (std::vector<float>{1.5f + 2 * (1 + k), -2.0f + 2 * (2 + k), 0.25f + 2 * (3 + k)}));
        EXPECT_EQ(bare->placements[s], nullptr);
    }
    clear_grasps(set, false, true);
}

TEST_F(ItemStandinTest, AttachingToABodyMakesFramesFromTheHoldingPart) {
    ItemInstance* item = make(0);
    item->model = std::make_unique<ItemModel>();
    CreatureBody body;
    body.parts.parts.push_back(std::make_unique<BodyPart>());
    body.parts.parts[0]->state.model_part = 2;
    // Nine floats cover models 0 to 2, just enough for the holding part's model.
    for (MeshSlot& slot : body.meshes) slot.origins.assign(9, 0.5f);  // every slot poses model 2
    GraspSet set;
    auto grasp = grip_grasp(item, 0);
    grasp->grasping.push_back(part_ref(0));
    // Given a body, attaching makes the frame and fills every placement slot itself, with no
    // separate call to update_held_item_placements.
    attach_grasp(set, &body, std::move(grasp), false);
    ASSERT_EQ(set.grasps[0]->frames.size(), 1u);
    EXPECT_EQ(set.grasps[0]->frames[0]->holding_model, 2);
    for (int s = 0; s < ITEM_PLACEMENT_COUNT; ++s) EXPECT_NE(item->placements[s], nullptr);
    // Moving it to another body makes its frame anew there, not a second one.
    CreatureBody other;
    other.parts.parts.push_back(std::make_unique<BodyPart>());
    other.parts.parts[0]->state.model_part = 5;
    GraspSet moved;
    transfer_grasps(moved, set, &other);
    // The old frame names model 2 of the first body, so keeping it beside the new one would tie
    // the item to a part that no longer holds it.
    ASSERT_EQ(moved.grasps[0]->frames.size(), 1u);
    EXPECT_EQ(moved.grasps[0]->frames[0]->holding_model, 5);
    // Only the new set needs clearing, as the transfer emptied the old one.
    clear_grasps(moved, false, true);
}

}  // namespace
