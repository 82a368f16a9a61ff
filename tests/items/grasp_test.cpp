// Grasps: frames made when a body takes hold (grip anchors, holding parts), letting go with and
// without undoing the items' back-references, held items that leave the world together, and
// held items and carried bodies placed on the holder's posed slots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "defs/species.h"
#include "items/grasp.h"
#include "items/grasp_fixture.h"
#include "items/item_model.h"
#include "items/item_world.h"
#include "sim/creature_body.h"

namespace {

class GraspTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_items.clear();
        grasp_sets.clear();
    }
    void TearDown() override {
        world_items.clear();
        grasp_sets.clear();
    }

    ItemInstance* make_item(int32_t id, size_t components = 2) {
        auto item = std::make_unique<ItemInstance>();
        item->id = id;
        item->components.resize(components);
        return add_item_to_world(std::move(item));
    }

    // A corpse: one body component with a body of `parts` parts and a heap grasp set. Every part
    // has a model of its own, so the corpse is drawn as its body, not from an item model.
    ItemInstance* make_corpse(int32_t id, size_t parts) {
        ItemInstance* corpse = make_item(id, 1);
        ItemComponent& component = corpse->components[0];
        component.kind = COMPONENT_BODY;
        component.data = ItemBodyData{};
        ItemBodyData& data = *component.as<ItemBodyData>();
        data.body = std::make_unique<CreatureBody>();
        corpse_definitions.push_back(std::make_unique<BodyDefinition>());
        data.body->part_definition_source = corpse_definitions.back().get();
        for (size_t p = 0; p < parts; ++p) {
            data.body->parts.parts.push_back(std::make_unique<BodyPart>());
            data.body->parts.parts.back()->state.model_part = static_cast<int16_t>(p);
            data.body->parts.parts.back()->definition = static_cast<int16_t>(p);
            corpse_definitions.back()->parts.push_back(std::make_unique<BodyPartDef>());
        }
        data.grasps = new_grasp_set();
        return corpse;
    }
    std::vector<std::unique_ptr<BodyDefinition>> corpse_definitions;  // outlive the corpses

    static size_t grasp_refs(const ItemInstance& item) {
        size_t n = 0;
        for (const auto& ref : item.back_refs) n += ref->kind == BACKREF_GRASP;
        return n;
    }
};

// A body whose part p carries model 3 + p.
CreatureBody body_with_parts(size_t parts) {
    CreatureBody body;
    for (size_t p = 0; p < parts; ++p) {
        body.parts.parts.push_back(std::make_unique<BodyPart>());
        body.parts.parts.back()->state.model_part = static_cast<int16_t>(3 + p);
    }
    return body;
}

TEST(GripWords, EveryGripHasItsInventoryWordAndOthersNone) {
    const struct {
        int32_t grip;
        const char* word;
    } cases[] = {{GRIP_BALANCING, "Balancing "},
                 {GRIP_LOOSE, "Loosely Holding "},
                 {GRIP_TIGHT, "Tightly Holding "},
                 {GRIP_CRUSHING, "Crushing "},
                 {4, ""},
                 {-1, ""}};
    for (const auto& c : cases) EXPECT_STREQ(grip_kind_word(c.grip), c.word) << c.grip;
}

TEST_F(GraspTest, AGraspOfACreaturePartAndAnItemGetsOneFrameForTheItem) {
    CreatureBody body = body_with_parts(2);
    ItemInstance* stone = make_item(7);
    GraspSet set;
    auto grasp = grasp_of({}, 1);
    grasp->held.push_back(part_ref(0));  // holding a part of its own body
    grasp->held.push_back(item_ref(stone, 1));
    Grasp* made = attach_grasp(set, &body, std::move(grasp), false);
    ASSERT_EQ(made->frames.size(), 1u);
    EXPECT_EQ(made->frames[0]->item, stone);
    EXPECT_EQ(made->frames[0]->holding_model, 4);
    EXPECT_EQ(set.flags & GRASPS_CHANGED, GRASPS_CHANGED);
    EXPECT_EQ(grasp_refs(*stone), 1u);
    clear_grasps(set, false, true);
}

// The grip anchor of component 1: origin u, first point u + a, second u + b. The frame turns -b
// to x, n = a x b to y and -a to z, and its offset is u. Without a usable anchor for the held
// component the frame stays as made.
TEST_F(GraspTest, TheGripAnchorSetsTheHeldFrameAndAMissingOrFlatAnchorKeepsTheIdentity) {
    const float u[3] = {1.0f, -2.0f, 3.5f};
    const float a[3] = {0.0f, 0.6f, 0.8f};
    const float b[3] = {1.0f, 0.0f, 0.0f};
    const float n[3] = {0.0f, 0.8f, -0.6f};
    const struct {
        const char* name;
        int16_t anchor_component;
        bool flat;  // the second point on the origin
        bool expect_turn;
    } cases[] = {{"anchor of the held component", 1, false, true},
                 {"anchor of another component", 0, false, false},
                 {"flat anchor", 1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CreatureBody body = body_with_parts(1);
        ItemInstance* sword = make_item(11);
        sword->model = std::make_unique<ItemModel>();
        ItemModel& model = *sword->model;
        // Vertex 0 is a decoy; the anchor names vertices 1, 2, 3 (the two points scaled).
        model.model_vertices = {9, 9, 9, u[0], u[1], u[2], u[0] + 2 * a[0], u[1] + 2 * a[1], u[2] + 2 * a[2],
                                u[0] + 3 * b[0], u[1] + 3 * b[1], u[2] + 3 * b[2]};
        if (c.flat) model.model_vertices.resize(9), model.model_vertices.insert(model.model_vertices.end(), u, u + 3);
        model.anchor_vertices = {1, 2, 3};
        model.anchor_components = {c.anchor_component};
        GraspSet set;
        Grasp* grasp = attach_grasp(set, &body, grasp_of({sword}, 0), false);
        ASSERT_EQ(grasp->frames.size(), 1u);
        const HeldItemFrame& frame = *grasp->frames[0];
        EXPECT_EQ(frame.holding_model, 3);
        if (!c.expect_turn) {
            const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            for (int k = 0; k < 9; ++k) EXPECT_EQ(frame.matrix[k], identity[k]) << k;
            for (int k = 0; k < 3; ++k) EXPECT_EQ(frame.offset[k], 0.0f) << k;
        } else {
            for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(frame.offset[k], u[k]) << k;
            // Applied by rows to column vectors.
            auto apply = [&](const float v[3], int r) {
                return frame.matrix[3 * r] * v[0] + frame.matrix[3 * r + 1] * v[1] + frame.matrix[3 * r + 2] * v[2];
            };
            const float minus_b[3] = {-b[0], -b[1], -b[2]}, minus_a[3] = {-a[0], -a[1], -a[2]};
            const float* columns[3] = {minus_b, n, minus_a};
            for (int col = 0; col < 3; ++col)
                for (int r = 0; r < 3; ++r) EXPECT_NEAR(apply(columns[col], r), r == col ? 1.0f : 0.0f, 1e-6f) << col << r;
        }
        clear_grasps(set, false, true);
        world_items.clear();
    }
}

TEST_F(GraspTest, ReleaseFalseLeavesUsersAndReleaseTrueDropsOnlyThatGraspsReference) {
    ItemInstance* shield = make_item(3);
    GraspSet set;
    attach_grasp(set, nullptr, grasp_of({shield}), false);
    Grasp* second = attach_grasp(set, nullptr, grasp_of({shield}), false);
    ASSERT_EQ(grasp_refs(*shield), 2u);

    remove_grasp(set, 0, false, true);
    ASSERT_EQ(set.grasps.size(), 1u);
    ASSERT_EQ(shield->back_refs.size(), 1u);
    EXPECT_EQ(shield->back_refs[0]->second, second);

    // As the world teardown does: the user stays although the grasp is gone.
    remove_grasp(set, 0, false, false);
    EXPECT_TRUE(set.grasps.empty());
    EXPECT_EQ(shield->back_refs.size(), 1u);
    EXPECT_EQ(world_items.size(), 1u);
    shield->back_refs.clear();
    remove_grasp(set, 0, true, true);  // an empty set: nothing happens
}

// A hand holds a corpse and a dagger the corpse's own body also holds. Letting go with the held
// items leaving the world removes the corpse, which takes the dagger along; the dagger is not
// removed a second time.
TEST_F(GraspTest, HeldItemsThatLeaveTogetherAreRemovedOnce) {
    ItemInstance* keep = make_item(1);
    ItemInstance* corpse = make_corpse(2, 1);
    ItemInstance* dagger = make_item(3);
    GraspSet* corpse_set = corpse->components[0].as<ItemBodyData>()->grasps;
    attach_grasp(*corpse_set, nullptr, grasp_of({dagger}), false);
    GraspSet hand;
    attach_grasp(hand, nullptr, grasp_of({corpse, dagger, corpse}), false);
    ASSERT_EQ(world_items.size(), 3u);

    remove_grasp(hand, 0, true, false);
    EXPECT_TRUE(hand.grasps.empty());
    ASSERT_EQ(world_items.size(), 1u);
    EXPECT_EQ(world_items[0].get(), keep);
    EXPECT_TRUE(grasp_sets.empty());
}

// Copying a grasp copies references and values but not the ties: the copy makes its own.
TEST_F(GraspTest, CopyGraspIsDeepAndLeavesTheTiesBehind) {
    CreatureBody body = body_with_parts(1);
    ItemInstance* cloak = make_item(9);
    GraspSet set;
    auto tied = grasp_of({cloak}, 0, GRASP_TIED);
    tied->grip = GRIP_TIGHT;
    tied->defending = 1;
    tied->supporting = 0;
    Grasp* source = attach_grasp(set, &body, std::move(tied), false);
    ASSERT_EQ(source->back_refs.size(), 1u);
    Grasp copy;
    init_grasp(copy);
    copy_grasp(copy, *source);
    EXPECT_EQ(copy.mode, GRASP_TIED);
    EXPECT_EQ(copy.grip, GRIP_TIGHT);
    EXPECT_EQ(copy.defending, 1);
    EXPECT_TRUE(copy.back_refs.empty());
    ASSERT_EQ(copy.held.size(), 1u);
    EXPECT_NE(copy.held[0].get(), source->held[0].get());
    EXPECT_TRUE(thing_refs_equal(*copy.held[0], *source->held[0]));
    ASSERT_EQ(copy.frames.size(), 1u);
    EXPECT_NE(copy.frames[0].get(), source->frames[0].get());
    EXPECT_EQ(copy.frames[0]->holding_model, 3);
    clear_grasps(set, false, true);
    EXPECT_TRUE(body.parts.parts[0]->state.attachments.empty());
    EXPECT_EQ(copy.held[0]->item, cloak);  // the copy does not depend on the source
    destroy_grasp(copy);
}

// A carried corpse without an item model is posed at the holding part (origins moved by the
// part's origin, joints with them, vertices by it times the holder's size factor) and faces 0; what it holds is
// placed in turn on its own slot, turned along the corpse's hand. A tied item is placed per body
// model range, slot by slot.
TEST_F(GraspTest, ACarriedBodyIsPosedAtTheHandAndCarriesWhatItHolds) {
    CreatureBody holder = body_with_parts(1);
    holder.size_factor = 1.5;
    for (int s = 0; s < MESH_SLOT_COUNT; ++s) holder.meshes[s].origins = {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 4, static_cast<float>(s)};
    ItemInstance* corpse = make_corpse(20, 1);
    ItemBodyData& data = *corpse->components[0].as<ItemBodyData>();
    data.body->facing = 2.5f;
    data.body->target_facing = 1.0f;
    for (int s = 0; s < MESH_SLOT_COUNT; ++s) {
        data.body->meshes[s].origins = {1, 1, 1};
        // The hand points along +y (origin minus joint), which lays a point (x, y, z) at (x, z, -y).
        data.body->meshes[s].joints = {1, -2, 1};
        data.body->meshes[s].vertices = {1, 2, 3, -1, -2, -3};
    }
    // The corpse's hand (its part 0, model 0) holds a modelled ring.
    ItemInstance* ring = make_item(21);
    ring->model = std::make_unique<ItemModel>();
    ring->model->model_vertices = {0.5f, 0.25f, 0.125f};
    attach_grasp(*data.grasps, data.body.get(), grasp_of({ring}, 0), false);

    GraspSet set;
    attach_grasp(set, &holder, grasp_of({corpse}, 0), false);
    const MeshSlot& posed = data.body->meshes[7];
    EXPECT_EQ(posed.origins, (std::vector<float>{3, 5, 8}));
    EXPECT_EQ(posed.joints, (std::vector<float>{3, 2, 8}));
    EXPECT_EQ(posed.vertices, (std::vector<float>{4, 8, 13.5f, 2, 4, 7.5f}));
    EXPECT_EQ(data.body->facing, 0.0f);
    EXPECT_EQ(data.body->target_facing, 0.0f);
    EXPECT_EQ(corpse->placements[7], nullptr);
    // The ring follows the corpse's moved origin of model 0 in the same slot and its hand's direction.
    ASSERT_NE(ring->placements[7], nullptr);
    EXPECT_EQ(ring->placements[7]->placed_vertices, (std::vector<float>{3.5f, 5.125f, 7.75f}));
    clear_grasps(set, false, true);

    // A corpse whose body holds the corpse itself is placed without following itself forever.
    attach_grasp(*data.grasps, data.body.get(), grasp_of({corpse}, 0), false);
    attach_grasp(set, &holder, grasp_of({corpse}, 0), false);
    EXPECT_EQ(set.grasps.size(), 1u);
    clear_grasps(set, false, true);
}

TEST_F(GraspTest, ATiedItemIsPlacedPerBodyModelRange) {
    // An own-model body of three models; the cloak covers models 0 and 2 (model 1's range empty).
    CreatureBody body = body_with_parts(1);
    body.model_kind = MODEL_OWN;
    body.own_model = std::make_unique<CreatureModel>();
    body.own_model->model_parents = {-1, 0, 1};
    body.size_factor = 2.0;
    for (int s = 0; s < MESH_SLOT_COUNT; ++s)
        body.meshes[s].origins = {1, 2, 3, 50, 50, 50, static_cast<float>(s), 0, -1};
    ItemInstance* cloak = make_item(30);
    cloak->model = std::make_unique<ItemModel>();
    cloak->model->model_vertices = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    cloak->model->model_vertex_starts = {0, 6, 6, 9};
    for (int s = 0; s < MESH_SLOT_COUNT; ++s) place_tied_item(*cloak, s, body);
    for (int s : {0, 4, 10}) {
        ASSERT_NE(cloak->placements[s], nullptr);
        const float k = static_cast<float>(s);
        EXPECT_EQ(cloak->placements[s]->placed_vertices, (std::vector<float>{3, 5, 7, 4, 6, 8, 3 + 2 * k, 3, 1})) << s;
    }
    place_tied_item(*cloak, MESH_SLOT_COUNT, body);  // no such slot: nothing
    // Tied on, an item that represents no creature gets no model: nothing placed.
    ItemInstance* bare = make_item(31);
    GraspSet ties;
    attach_grasp(ties, nullptr, grasp_of({bare}, -1, GRASP_TIED), false);
    place_tied_item(*bare, 0, body);
    EXPECT_EQ(bare->model, nullptr);
    EXPECT_EQ(bare->placements[0], nullptr);
    clear_grasps(ties, false, true);
}

}  // namespace
