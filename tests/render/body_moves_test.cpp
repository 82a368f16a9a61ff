#include "render/body_moves.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/mesh_slot.h"
#include "render/small_posed_body.h"
#include "sim/creature_body.h"

namespace {

using small_posed_body::ModelRow;
using small_posed_body::SmallBody;
using small_posed_body::unit;

constexpr float L0 = 2.0f;

// Model m's bone (origin minus joint) in the slot is the given direction at the model's length.
void expect_bone(const SmallBody& small, int slot, size_t m, const std::vector<float>& direction, float length) {
    const float* o = small.origin(slot, m);
    const float* j = small.joint(slot, m);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(o[k] - j[k], direction[static_cast<size_t>(k)] * length, 1e-4f)
            << "slot " << slot << " model " << m << " axis " << k;
}

// The bone of a limb hanging from an unmoved parent after its origin was displaced by
// (0, dy, dz) x L0: the hang direction turned toward the displacement, length kept.
std::vector<float> swung(float length, float dy, float dz) { return unit(0.0f, dy * L0, -length + dz * L0); }

// One limb under the trunk, posed in each movement slot. The displacement per slot (4 to 7) is
// in units of L0 along y and z before the bone lengths are restored.
TEST(MovementPoses, OneLimbSwingsByItsGroupRestingAndBend) {
    struct Case {
        const char* name;
        int16_t group;
        uint8_t resting;
        uint8_t bends;
        uint8_t trunk_rigid;
        float moves[4][2];
    };
    const Case cases[] = {
        {"group 1 foot", MOBILITY_ONE, 1, 0, 0, {{10, -10}, {0, 0}, {-500, -500}, {-2, 1}}},
        {"group 1 foot bending forward", MOBILITY_ONE, 1, 1, 0, {{10, 5}, {0, 0}, {-500, -500}, {-2, 1}}},
        {"group 2 foot", MOBILITY_TWO, 1, 0, 0, {{-500, -500}, {-2, 1}, {10, -10}, {0, 0}}},
        {"group 2 foot bending forward", MOBILITY_TWO, 1, 1, 0, {{-500, -500}, {-2, 1}, {10, 5}, {0, 0}}},
        // Loose below a rigid trunk: it swings, but only resting parts bend or lift.
        {"group 1 hand under a rigid trunk", MOBILITY_ONE, 0, 1, 1, {{10, -10}, {0, 0}, {-500, -500}, {0, 0}}},
        {"group 1 hand under a loose trunk", MOBILITY_ONE, 0, 0, 0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {"group 0 foot", MOBILITY_NONE, 1, 1, 1, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {"group 3 foot", 3, 1, 1, 1, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float length = 3.0f;
        ModelRow trunk{-1, {0.0f, 0.0f, 10.0f}, L0};
        trunk.rigid = c.trunk_rigid;
        ModelRow limb{0, {0.5f, 0.7f, 8.3f}, length, c.group, 0,
                      static_cast<uint8_t>(c.bends ? MOBILITY_BEND_FORWARD_ON_GROUND : 0)};
        SmallBody small({trunk, limb});
        const std::vector<uint8_t> resting{0, c.resting};
        build_movement_poses(small.body, resting);
        for (int slot = 4; slot <= 7; ++slot) {
            const float* move = c.moves[slot - 4];
            expect_bone(small, slot, 1, swung(length, move[0], move[1]), length);
            expect_bone(small, slot, 0, {0.0f, 0.0f, -1.0f}, L0);
        }
    }
}

// Model m's bone points from its posed joint toward its rest origin displaced by (0, dy, dz) x
// L0 (in the slot's recentred frame, read off the unmoved root): what restoring the bone length
// after the displacement leaves.
void expect_bone_toward(const SmallBody& small, int slot, size_t m, float dy, float dz) {
    const std::vector<float>& rest = small.def.model.model_origins;
    const float* j = small.joint(slot, m);
    float target[3];
    for (int k = 0; k < 3; ++k) target[k] = rest[3 * m + k] + small.origin(slot, 0)[k] - rest[k];
    target[1] += dy * L0;
    target[2] += dz * L0;
    const float length = small.def.model.model_lengths[m];
    expect_bone(small, slot, m, unit(target[0] - j[0], target[1] - j[1], target[2] - j[2]), length);
}

// Walking up the tree: a stride carries the resting foot's ancestors of its group along (not the
// trunk of group 0); a lift raises the foot and bends the leg above it by halving steps, the
// topmost of the group (whose parent is of another group) leaning the other way.
TEST(MovementPoses, AncestorsOfTheSameGroupFollow) {
    const ModelRow trunk{-1, {0.0f, 0.0f, 12.0f}, L0, MOBILITY_NONE};
    struct Move {
        size_t model;
        float stride[2], back[2], lift[2];
    };
    const Move moves[] = {
        {1, {10, -10}, {-500, -500}, {0.5f, 0}},  // hip
        {2, {10, -10}, {-500, -500}, {-1, 0.5f}},  // thigh
        {3, {10, -10}, {-500, -500}, {-2, 1}},  // foot
    };
    for (int16_t group : {MOBILITY_ONE, MOBILITY_TWO}) {
        SCOPED_TRACE(group);
        SmallBody small({trunk,
                         {0, {0.4f, 0.1f, 10.2f}, 1.5f, group},
                         {1, {0.4f, 0.15f, 8.7f}, 2.5f, group},
                         {2, {0.45f, 0.2f, 6.2f}, 0.75f, group}});
        build_movement_poses(small.body, {0, 0, 0, 1});
        const int stride = group == MOBILITY_ONE ? 4 : 6;
        const int lift = group == MOBILITY_ONE ? 7 : 5;
        for (const Move& move : moves) {
            SCOPED_TRACE(move.model);
            expect_bone_toward(small, stride, move.model, move.stride[0], move.stride[1]);
            expect_bone_toward(small, 10 - stride, move.model, move.back[0], move.back[1]);
            expect_bone_toward(small, lift, move.model, move.lift[0], move.lift[1]);
            expect_bone(small, 12 - lift, move.model, {0.0f, 0.0f, -1.0f}, small.def.model.model_lengths[move.model]);
        }
        for (int slot = 4; slot <= 7; ++slot) expect_bone(small, slot, 0, {0.0f, 0.0f, -1.0f}, L0);
    }
}

// A body whose slot 3 was never sized gets plain copies and no crash.
TEST(MovementPoses, AnUnsizedRestPoseIsOnlyCopied) {
    SmallBody small({{-1, {0.0f, 0.0f, 4.0f}, L0}, {0, {0.0f, 0.0f, 2.0f}, 1.0f, MOBILITY_ONE}});
    clear_mesh_slot(small.body.meshes[3]);
    small.body.meshes[3].origins = {1.5f, 2.5f};
    build_movement_poses(small.body, {1, 1});
    for (int slot = 4; slot <= 7; ++slot) EXPECT_EQ(small.body.meshes[slot].origins, (std::vector<float>{1.5f, 2.5f}));
}

// Trunk 0 with a shoulder (1) carrying an arm (2) with its hand (3) and a second arm (4), and a
// leg (5) straight under the trunk.
std::vector<ModelRow> striking_body() {
    return {{-1, {0.0f, 0.0f, 10.0f}, L0},        {0, {0.6f, 0.1f, 8.5f}, 1.0f},
            {1, {0.7f, 0.15f, 7.5f}, 2.0f},       {2, {0.75f, 0.2f, 5.5f}, 0.5f},
            {1, {-0.7f, 0.12f, 7.5f}, 1.75f},     {0, {0.3f, -0.2f, 8.0f}, 4.0f}};
}

// The chain ends in the striking model and climbs while a model has no other child, below the
// root; the striking model is listed twice unless it has children of its own. Checked on the
// chain's topmost model, whose parent stays, and on models the strike leaves alone.
TEST(ActionPoses, TheChainEndingInTheStrikingModelMovesAlongY) {
    struct Case {
        int32_t model;
        size_t top;    // topmost model of the chain
        float times;   // how many steps the top moves
        std::vector<size_t> still;  // models outside the chain and not below it
    };
    const Case cases[] = {
        {3, 2, 1, {0, 1, 4, 5}},  // hand twice, arm once; the shoulder has a second arm
        {2, 2, 1, {0, 1, 4, 5}},  // an arm with a hand moves once, alone
        {5, 5, 2, {0, 1, 2, 3, 4}},  // a leg under the root: twice, and the chain ends there
        {4, 4, 2, {0, 1, 2, 3, 5}},
    };
    const float step = 10.0f * L0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const std::vector<ModelRow> rows = striking_body();
        SmallBody small(rows);
        copy_body_mesh_slot(small.body, 3, c.model, {0, 0, 0, 0, 0, 1});
        const float length = rows[c.top].length;
        const float sign[3] = {-1, 1, -1};
        for (int k = 0; k < 3; ++k) {
            const int slot = 8 + k;
            expect_bone(small, slot, c.top, unit(0.0f, sign[k] * c.times * step, -length), length);
            for (size_t m : c.still) expect_bone(small, slot, m, {0.0f, 0.0f, -1.0f}, rows[m].length);
        }
        const MeshSlot& eight = small.body.meshes[8];
        const MeshSlot& ten = small.body.meshes[10];
        EXPECT_EQ(ten.origins, eight.origins);
        EXPECT_EQ(ten.joints, eight.joints);
        EXPECT_EQ(ten.vertices, eight.vertices);
        EXPECT_NE(small.body.meshes[9].origins, eight.origins);
    }
}

// Without a striking model, or with one outside the body, the three slots are plain copies; a
// source outside the body changes nothing, and a strike slot as its own source keeps itself.
TEST(ActionPoses, PlainCopiesWithoutAStrikingModel) {
    SmallBody small(striking_body());
    for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot) {
        MeshSlot& m = small.body.meshes[slot];
        m.vertices.assign(m.vertices.size(), 0.5f * static_cast<float>(slot));
        m.root_axis[1] = static_cast<float>(slot);
    }
    for (int32_t model : {-1, 6, -2}) {
        SCOPED_TRACE(model);
        copy_body_mesh_slot(small.body, 3, model, {});
        for (int slot = 8; slot <= 10; ++slot) {
            EXPECT_EQ(small.body.meshes[slot].vertices, small.body.meshes[3].vertices) << slot;
            EXPECT_EQ(small.body.meshes[slot].origins, small.body.meshes[3].origins) << slot;
            EXPECT_EQ(small.body.meshes[slot].root_axis[1], 3.0f) << slot;
        }
    }
    small.body.meshes[9].vertices.assign(small.body.meshes[9].vertices.size(), 7.0f);
    copy_body_mesh_slot(small.body, 11, -1, {});
    copy_body_mesh_slot(small.body, -1, -1, {});
    EXPECT_EQ(small.body.meshes[9].vertices.front(), 7.0f);
    copy_body_mesh_slot(small.body, 9, -1, {});
    for (int slot = 8; slot <= 10; ++slot) EXPECT_EQ(small.body.meshes[slot].vertices.front(), 7.0f) << slot;
    EXPECT_EQ(small.body.meshes[3].vertices.front(), 1.5f);
}

}  // namespace
