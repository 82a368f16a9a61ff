// Whole poses moved between mesh slots with what the body holds: slot copies, the blend of the
// drawn slot between the start and end poses, placements made on first use, and bodies held as
// items followed down to what they hold.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_model.h"
#include "sim/creature_body.h"
#include "sim/pose_blending.h"

namespace {

// Slot s of a body gets lists whose values all differ by list and slot; model 0's origin is
// (s, 2s, 3s) + base, so what it holds is placed differently in every slot.
void pose_slots(CreatureBody& body, float base) {
    for (int s = 0; s < MESH_SLOT_COUNT; ++s) {
        MeshSlot& slot = body.meshes[s];
        const float v = base + static_cast<float>(s);
        slot.origins = {v, 2 * v, 3 * v};
        slot.joints = {2 * v, 2 * v + 1, v + 0.25f};
        slot.vertices = {3 * v, 3 * v - 7, 11, -v};
        slot.part_shown = {static_cast<uint8_t>(100 + v)};
    }
}

// Points model 0 of a slot along `direction` (its origin minus its joint), the way a held item is
// turned. Axis directions give frames of whole numbers: along +x a point (x, y, z) is laid at
// (z, x, y), along +y at (x, z, -y), along -z at (x, -y, -z), along +z it stays.
void aim_model0(MeshSlot& slot, float dx, float dy, float dz) {
    slot.joints[0] = slot.origins[0] - dx;
    slot.joints[1] = slot.origins[1] - dy;
    slot.joints[2] = slot.origins[2] - dz;
}

std::unique_ptr<ItemInstance> modelled_item() {
    auto item = std::make_unique<ItemInstance>();
    item->components.resize(1);
    item->model = std::make_unique<ItemModel>();
    item->model->model_vertices = {1, 2, 4, -8, 16, 32};
    item->model->component_positions = {0.5f, 0.25f, 0.125f};
    return item;
}

// A corpse: an item without a model whose first component carries a body and its grasps.
std::unique_ptr<ItemInstance> corpse_item(GraspSet* grasps) {
    auto item = std::make_unique<ItemInstance>();
    item->components.resize(1);
    item->components[0].kind = COMPONENT_BODY;
    item->components[0].data = ItemBodyData{};
    ItemBodyData& data = *item->components[0].as<ItemBodyData>();
    data.body = std::make_unique<CreatureBody>();
    data.grasps = grasps;
    return item;
}

// One grasp holding the items at model 0, frames made by hand so no placement exists yet.
void hold(GraspSet& set, std::vector<ItemInstance*> items) {
    auto grasp = std::make_unique<Grasp>();
    for (ItemInstance* item : items) {
        auto frame = std::make_unique<HeldItemFrame>();
        frame->item = item;
        frame->holding_model = 0;
        grasp->frames.push_back(std::move(frame));
    }
    set.grasps.push_back(std::move(grasp));
}

std::vector<float> blended(const std::vector<float>& a, const std::vector<float>& b, float t) {
    std::vector<float> out(a.size());
    for (size_t k = 0; k < a.size(); ++k) out[k] = a[k] + t * (b[k] - a[k]);
    return out;
}

TEST(BlendPose, TheDrawnSlotLiesBetweenTheStartAndEndPoses) {
    for (float t : {0.0f, 1.0f, 0.375f}) {
        SCOPED_TRACE(t);
        CreatureBody body;
        pose_slots(body, 5);
        GraspSet none;
        blend_pose(body, none, t);
        const MeshSlot &s0 = body.meshes[0], &s1 = body.meshes[1], &s2 = body.meshes[2];
        if (t == 0.0f) {
            EXPECT_EQ(s1.origins, s0.origins);
            EXPECT_EQ(s1.vertices, s0.vertices);
        }
        if (t == 1.0f) {
            EXPECT_EQ(s1.origins, s2.origins);
            EXPECT_EQ(s1.joints, s2.joints);
        }
        EXPECT_EQ(s1.origins, blended(s0.origins, s2.origins, t));
        EXPECT_EQ(s1.joints, blended(s0.joints, s2.joints, t));
        EXPECT_EQ(s1.vertices, blended(s0.vertices, s2.vertices, t));
        // Only the three point lists are blended.
        EXPECT_EQ(s1.part_shown, std::vector<uint8_t>{106});
    }
}

TEST(BlendPose, HeldItemsGetTheirPlacementsOnFirstUseAndBlendToo) {
    CreatureBody body;
    pose_slots(body, 5);
    aim_model0(body.meshes[0], 3, 0, 0);
    aim_model0(body.meshes[2], 0, 0.5f, 0);
    auto sword = modelled_item();
    auto stone = std::make_unique<ItemInstance>();  // no model and not a body: passed over
    stone->components.resize(1);
    GraspSet set;
    hold(set, {sword.get(), stone.get()});

    blend_pose(body, set, 0.25f);
    for (int s : {0, 1, 2}) ASSERT_NE(sword->placements[s], nullptr) << s;
    for (int s = 3; s < MESH_SLOT_COUNT; ++s) EXPECT_EQ(sword->placements[s], nullptr) << s;
    for (const auto& placement : stone->placements) EXPECT_EQ(placement, nullptr);
    // Slots 0 and 2 place the model at model 0's origin of that slot, turned along model 0 there
    // (+x in slot 0, +y in slot 2), so the drawn placement blends two different turns.
    EXPECT_EQ(sword->placements[0]->placed_vertices, (std::vector<float>{9, 11, 17, 37, 2, 31}));
    EXPECT_EQ(sword->placements[0]->placed_positions, (std::vector<float>{5.125f, 10.5f, 15.25f}));
    EXPECT_EQ(sword->placements[2]->placed_vertices, (std::vector<float>{8, 18, 19, -1, 46, 5}));
    EXPECT_EQ(sword->placements[1]->placed_vertices,
              blended(sword->placements[0]->placed_vertices, sword->placements[2]->placed_vertices, 0.25f));
    EXPECT_EQ(sword->placements[1]->placed_positions,
              blended(sword->placements[0]->placed_positions, sword->placements[2]->placed_positions, 0.25f));

    // Made once and kept: a later blend reuses the same records.
    const ItemPlacement* drawn = sword->placements[1].get();
    blend_pose(body, set, 1.0f);
    EXPECT_EQ(sword->placements[1].get(), drawn);
    EXPECT_EQ(sword->placements[1]->placed_vertices, sword->placements[2]->placed_vertices);
}

TEST(CopyPose, TheDestinationSlotAndHeldPlacementsBecomeCopiesOfTheSource) {
    CreatureBody body;
    pose_slots(body, 5);
    aim_model0(body.meshes[8], 0, 0, -2);
    auto sword = modelled_item();
    GraspSet set;
    hold(set, {sword.get()});

    copy_pose(body, set, 3, 8);
    const MeshSlot &dst = body.meshes[3], &src = body.meshes[8];
    EXPECT_EQ(dst.origins, src.origins);
    EXPECT_EQ(dst.joints, src.joints);
    EXPECT_EQ(dst.vertices, src.vertices);
    EXPECT_EQ(dst.part_shown, src.part_shown);
    ASSERT_NE(sword->placements[8], nullptr);
    ASSERT_NE(sword->placements[3], nullptr);
    EXPECT_EQ(sword->placements[8]->placed_vertices, (std::vector<float>{14, 24, 35, 5, 10, 7}));
    EXPECT_EQ(sword->placements[3]->placed_vertices, sword->placements[8]->placed_vertices);
    EXPECT_EQ(sword->placements[3]->placed_positions, sword->placements[8]->placed_positions);
    EXPECT_EQ(body.meshes[4].origins, (std::vector<float>{9, 18, 27}));  // other slots stay

    // A held item the holder cannot place (no holding part) is left without placements.
    auto loose = modelled_item();
    GraspSet unheld;
    hold(unheld, {loose.get()});
    unheld.grasps[0]->frames[0]->holding_model = -1;
    copy_pose(body, unheld, 1, 0);
    blend_pose(body, unheld, 0.5f);
    for (const auto& placement : loose->placements) EXPECT_EQ(placement, nullptr);
}

// A creature holding a corpse that holds a ring: the creature's slots, the corpse's slots and
// the ring's placements all move.
TEST(PoseBlending, ACarriedCorpseAndWhatItHoldsMoveWithTheHolder) {
    CreatureBody holder;
    pose_slots(holder, 5);
    GraspSet corpse_grasps;
    auto corpse = corpse_item(&corpse_grasps);
    CreatureBody& corpse_body = *corpse->components[0].as<ItemBodyData>()->body;
    pose_slots(corpse_body, 40);
    aim_model0(corpse_body.meshes[0], 0, 0, 1.5f);
    aim_model0(corpse_body.meshes[2], 2, 0, 0);
    auto ring = modelled_item();
    hold(corpse_grasps, {ring.get()});
    GraspSet holder_grasps;
    hold(holder_grasps, {corpse.get()});

    blend_pose(holder, holder_grasps, 0.5f);
    EXPECT_EQ(holder.meshes[1].vertices, blended(holder.meshes[0].vertices, holder.meshes[2].vertices, 0.5f));
    EXPECT_EQ(corpse_body.meshes[1].joints,
              blended(corpse_body.meshes[0].joints, corpse_body.meshes[2].joints, 0.5f));
    ASSERT_NE(ring->placements[1], nullptr);
    // The ring sits on the corpse's own origins (40 + slot) and turns along the corpse's model 0
    // (+z in slot 0, +x in slot 2), not the holder's.
    EXPECT_EQ(ring->placements[0]->placed_vertices, (std::vector<float>{41, 82, 124, 32, 96, 152}));
    EXPECT_EQ(ring->placements[2]->placed_vertices, (std::vector<float>{46, 85, 128, 74, 76, 142}));
    EXPECT_EQ(ring->placements[1]->placed_vertices,
              blended(ring->placements[0]->placed_vertices, ring->placements[2]->placed_vertices, 0.5f));
    for (const auto& placement : corpse->placements) EXPECT_EQ(placement, nullptr);

    copy_pose(holder, holder_grasps, 9, 6);
    EXPECT_EQ(holder.meshes[9].joints, holder.meshes[6].joints);
    EXPECT_EQ(corpse_body.meshes[9].joints, corpse_body.meshes[6].joints);
    ASSERT_NE(ring->placements[9], nullptr);
    EXPECT_EQ(ring->placements[9]->placed_vertices, ring->placements[6]->placed_vertices);

    // A corpse that holds itself is followed only so deep: both still return.
    hold(corpse_grasps, {corpse.get()});
    copy_pose(holder, holder_grasps, 4, 5);
    blend_pose(holder, holder_grasps, 0.75f);
    EXPECT_EQ(corpse_body.meshes[4].vertices, corpse_body.meshes[5].vertices);
}

}  // namespace
