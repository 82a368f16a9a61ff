// The rest pose of one slot on small hand-made bodies: standing on resting feet, lying on a
// resting trunk by its lie direction, parts hanging or held rigid, posture directions turning a
// model and carrying its subtree, and own models read in place of the template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/body_posing.h"
#include "small_posed_body.h"

namespace {

using small_posed_body::ModelRow;
using small_posed_body::SmallBody;

constexpr int SLOT = 3;

// Trunk, leg, foot, arm, hand; the arm's and foot's flags per case.
std::vector<ModelRow> standing_rows(uint8_t arm_rigid, uint8_t foot_flags, uint8_t arm_flags = 0) {
    return {
        {-1, {0.5f, -1.0f, 10.0f}, 4.0f},
        {0, {1.5f, -0.5f, 6.0f}, 3.0f},
        {1, {1.5f, -0.5f, 3.0f}, 2.0f, MOBILITY_NONE, 0, foot_flags},
        {0, {-2.0f, 0.25f, 9.0f}, 2.5f, MOBILITY_NONE, arm_rigid, arm_flags},
        {3, {-2.0f, 0.25f, 6.5f}, 1.0f},
    };
}
const std::vector<uint8_t> ON_THE_FOOT = {0, 0, 1, 0, 0};

struct Vec {
    float x, y, z;
};
Vec point(const std::vector<float>& list, size_t m) { return {list[3 * m], list[3 * m + 1], list[3 * m + 2]}; }
Vec minus(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float norm(Vec a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
Vec turn(const float f[9], Vec v) {
    return {f[0] * v.x + f[1] * v.y + f[2] * v.z, f[3] * v.x + f[4] * v.y + f[5] * v.z,
            f[6] * v.x + f[7] * v.y + f[8] * v.z};
}
void expect_near(Vec got, Vec want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

float lowest_vertex(const SmallBody& b, size_t m) {
    const MeshSlot& slot = b.body.meshes[SLOT];
    const std::vector<int32_t>& starts = b.def.model.model_vertex_starts;
    float low = 1e9f;
    for (int32_t v = starts[m]; v < starts[m + 1]; v += 3) low = std::min(low, slot.vertices[v + 2]);
    return low;
}

TEST(RestPose, StandsOnItsRestingFeetWithTheRestHangingOrHeld) {
    struct Case {
        const char* what;
        uint8_t arm_rigid;
    };
    const Case cases[] = {
        {"plain", 0},
        {"rigid arm", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ModelRow> rows = standing_rows(c.arm_rigid, 0);
        SmallBody b(rows, MODEL_FROM_TEMPLATE, 1.5);
        rebuild_damaged_mesh(b.body, SLOT, ON_THE_FOOT);
        const MeshSlot& slot = b.body.meshes[SLOT];

        // Over the body's position, upright, on the ground by the resting foot.
        EXPECT_FLOAT_EQ(slot.origins[0], 0.0f);
        EXPECT_FLOAT_EQ(slot.origins[1], 0.0f);
        EXPECT_EQ(std::vector<float>(slot.root_axis, slot.root_axis + 3), (std::vector<float>{0, 0, 1}));
        EXPECT_NEAR(lowest_vertex(b, 2), 0.0f, 1e-5f);
        for (size_t m = 1; m < rows.size(); ++m)
            EXPECT_NEAR(norm(minus(point(slot.origins, m), point(slot.joints, m))), rows[m].length, 1e-4f) << m;

        // The foot lies level.
        EXPECT_NEAR(slot.origins[8], slot.joints[8], 1e-5f);

        // The arm hangs straight down, or holds the line from the trunk's origin to its joint.
        const Vec arm = minus(point(slot.origins, 3), point(slot.joints, 3));
        if (c.arm_rigid) {
            const Vec line = minus(point(slot.joints, 3), point(slot.origins, 0));
            const float scale = rows[3].length / norm(line);
            expect_near(arm, {line.x * scale, line.y * scale, line.z * scale}, "rigid arm");
        } else {
            expect_near(arm, {0, 0, -rows[3].length}, "hanging arm");
        }
        // The hand hangs from the arm's origin, where it sat at rest.
        expect_near(point(slot.joints, 4), point(slot.origins, 3), "hand joint");
        expect_near(minus(point(slot.origins, 4), point(slot.joints, 4)), {0, 0, -1.0f}, "hand");
        // A hanging bone keeps its rest frame: its vertices are (O + v) x s.
        const std::vector<float>& rest = b.def.model.vertices;
        for (int32_t v = b.def.model.model_vertex_starts[4]; v < b.def.model.model_vertex_starts[5]; ++v)
            EXPECT_NEAR(slot.vertices[v], (slot.origins[12 + v % 3] + rest[v]) * 1.5f, 1e-4f) << v;
    }
}

// A resting limb lies level along -y when it hangs from below the root's origin, along +y when it
// bends forward or is attached above; the root turns by where its resting subtrees attach.
TEST(RestPose, RestingLimbsLieByTheirLieDirection) {
    struct Case {
        const char* what;
        uint8_t foot_flags;
        uint8_t arm_flags;
        std::vector<uint8_t> resting;
        size_t limb;
        float side;  // sign of the limb's origin y from its joint
        float root_axis[3];
    };
    const uint8_t bends = MOBILITY_BEND_FORWARD_ON_GROUND;
    const Case cases[] = {
        {"hanging foot", 0, 0, {0, 0, 1, 0, 0}, 2, -1.0f, {0, 0, 1}},
        {"foot bends forward", bends, 0, {0, 0, 1, 0, 0}, 2, 1.0f, {0, 0, 1}},
        {"arm attached above, foot too", 0, 0, {0, 0, 1, 1, 0}, 3, 1.0f, {0, 1, 0}},
        {"arm above bending forward", 0, bends, {0, 0, 1, 1, 0}, 3, 1.0f, {0, 1, 0}},
        {"only the arm above", 0, 0, {0, 0, 0, 1, 0}, 3, 1.0f, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallBody b(standing_rows(0, c.foot_flags, c.arm_flags));
        rebuild_damaged_mesh(b.body, SLOT, c.resting);
        const MeshSlot& slot = b.body.meshes[SLOT];
        const Vec limb = minus(point(slot.origins, c.limb), point(slot.joints, c.limb));
        EXPECT_NEAR(limb.z, 0.0f, 1e-5f);
        EXPECT_GT(limb.y * c.side, 0.0f);
        expect_near({slot.root_axis[0], slot.root_axis[1], slot.root_axis[2]},
                    {c.root_axis[0], c.root_axis[1], c.root_axis[2]}, "root axis");
        // The lowest of the resting models touches the ground.
        float low = 1e9f;
        for (size_t m = 0; m < c.resting.size(); ++m)
            if (c.resting[m]) low = std::min(low, lowest_vertex(b, m));
        EXPECT_NEAR(low, 0.0f, 1e-5f);
    }
}

TEST(RestPose, ALyingTrunkLiesAlongYByItsLieDirection) {
    struct Case {
        const char* what;
        uint8_t trunk_flags;
        float e;  // the trunk's lie direction
    };
    const Case cases[] = {
        {"hanging root", 0, 1.0f},
        {"bends forward on the ground", MOBILITY_BEND_FORWARD_ON_GROUND, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ModelRow> rows = {{-1, {0.5f, -1.0f, 10.0f}, 4.0f, MOBILITY_NONE, 0, c.trunk_flags},
                                            {0, {1.0f, -1.0f, 10.0f}, 2.0f}};
        SmallBody b(rows, MODEL_FROM_TEMPLATE, 1.5);
        rebuild_damaged_mesh(b.body, SLOT, {1, 0});
        const MeshSlot& slot = b.body.meshes[SLOT];

        EXPECT_EQ(std::vector<float>(slot.root_axis, slot.root_axis + 3), (std::vector<float>{0, c.e, 0}));
        // The head's rest offset (0.5, 0, 4) from the trunk's origin turned to lie along e y.
        const Vec head_joint = minus(point(slot.joints, 1), point(slot.origins, 0));
        expect_near(head_joint, {0.5f, 4.0f * c.e, 0.0f}, "head joint");
        // The head continues the trunk's line (its ancestor rests), its length from its joint.
        const float scale = 2.0f / norm(head_joint);
        expect_near(minus(point(slot.origins, 1), point(slot.joints, 1)),
                    {head_joint.x * scale, head_joint.y * scale, head_joint.z * scale}, "head");
        EXPECT_NEAR(lowest_vertex(b, 0), 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(slot.origins[0], 0.0f);
        EXPECT_FLOAT_EQ(slot.origins[1], 0.0f);
        // The trunk's vertices turned by the lying frame: (x, y, z) to (x, e z, -e y).
        const std::vector<float>& rest = b.def.model.vertices;
        const Vec o = point(slot.origins, 0);
        for (size_t v = 0; v < 2; ++v) {
            const Vec r = point(rest, v);
            expect_near(point(slot.vertices, v), {(o.x + r.x) * 1.5f, (o.y + c.e * r.z) * 1.5f, (o.z - c.e * r.y) * 1.5f},
                        "trunk vertex");
        }
    }
}

TEST(RestPose, PostureDirectionsTurnAModelAndCarryItsSubtree) {
    const std::vector<ModelRow> rows = standing_rows(0, 0);
    SmallBody plain(rows);
    rebuild_damaged_mesh(plain.body, SLOT, ON_THE_FOOT);
    const MeshSlot& a = plain.body.meshes[SLOT];

    // The arm turned by q = +x: the frame takes (x, y, z) to (z, x, y).
    SmallBody arm(rows);
    arm.body.part_directions[3 * 3] = 2.0f;
    rebuild_damaged_mesh(arm.body, SLOT, ON_THE_FOOT);
    const MeshSlot& b = arm.body.meshes[SLOT];
    const float to_x[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
    expect_near(minus(point(b.joints, 3), point(b.origins, 0)), minus(point(a.joints, 3), point(a.origins, 0)),
                "arm joint stays on the trunk");
    expect_near(minus(point(b.origins, 3), point(b.joints, 3)), turn(to_x, minus(point(a.origins, 3), point(a.joints, 3))),
                "arm turned about its joint");
    expect_near(minus(point(b.joints, 4), point(b.origins, 3)), turn(to_x, minus(point(a.joints, 4), point(a.origins, 3))),
                "hand joint turned with the arm");
    expect_near(minus(point(b.origins, 4), point(b.joints, 4)), minus(point(a.origins, 4), point(a.joints, 4)),
                "hand carried along unturned");

    // The root turns its axis, and its children's joints with the subtrees under them.
    SmallBody root(rows);
    root.body.part_directions[0] = 0.0f;
    root.body.part_directions[1] = 3.0f;
    root.body.part_directions[2] = 4.0f;
    rebuild_damaged_mesh(root.body, SLOT, ON_THE_FOOT);
    const MeshSlot& c = root.body.meshes[SLOT];
    expect_near({c.root_axis[0], c.root_axis[1], c.root_axis[2]}, {0, 0.6f, 0.8f}, "root axis");
    float frame[9];
    float q[3] = {0, 3, 4};
    float up[3] = {0, 0, 1};
    orthonormalize_frame(q, up, frame);
    for (size_t u : {size_t{1}, size_t{3}})
        expect_near(minus(point(c.joints, u), point(c.origins, 0)), turn(frame, minus(point(a.joints, u), point(a.origins, 0))),
                    "child joint turned about the root");
    expect_near(minus(point(c.origins, 2), point(c.joints, 1)), minus(point(a.origins, 2), point(a.joints, 1)),
                "foot carried with the leg");
}

TEST(RestPose, OwnModelsArePosedFromTheirOwnLists) {
    for (uint8_t kind : {MODEL_OWN, MODEL_OWN_WITH_TRACTS}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SmallBody b(standing_rows(0, 0), kind);
        b.body.own_model->model_lengths[3] = 1.25f;  // the template's arm is 2.5
        rebuild_damaged_mesh(b.body, SLOT, ON_THE_FOOT);
        const MeshSlot& slot = b.body.meshes[SLOT];
        expect_near(minus(point(slot.origins, 3), point(slot.joints, 3)), {0, 0, -1.25f}, "own arm length");
        EXPECT_EQ(body_model_count(b.body), 5u);
    }
}

}  // namespace
