// The steps every pose ends with, on small hand-made bodies: bone frames, bone lengths, the
// morphs and bone frames that place the vertices, and the recentring on the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "render/body_posing.h"
#include "small_posed_body.h"

namespace {

using small_posed_body::ModelRow;
using small_posed_body::SmallBody;

// A trunk with two children side by side and a grandchild under the first.
const std::vector<ModelRow> TREE = {
    {-1, {0.5f, -1.0f, 10.0f}, 4.0f},
    {0, {1.5f, -0.5f, 7.0f}, 3.0f},
    {1, {1.5f, -0.5f, 4.0f}, 2.0f},
    {0, {-2.0f, 0.25f, 8.0f}, 2.5f},
};

void set3(std::vector<float>& list, size_t m, float x, float y, float z) {
    list[3 * m] = x;
    list[3 * m + 1] = y;
    list[3 * m + 2] = z;
}

float distance(const float* a, const float* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void expect_frame(const float got[9], const float want[9], const char* what) {
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(got[k], want[k], 1e-6f) << what << " element " << k;
}

TEST(BoneFrame, RootsTurnByTheRootAxisOthersByTheirBone) {
    SmallBody b(TREE);
    MeshSlot& slot = b.body.meshes[3];
    const PoseSource source = pose_source(b.body);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float frame[9];

    // At rest every bone points along its rest direction: the identity.
    for (int32_t m = 0; m < 4; ++m) {
        build_bone_frame(source, slot, m, frame);
        expect_frame(frame, identity, "rest");
    }
    // A root lying along +y: z turns to +y, y to -z.
    slot.root_axis[0] = 0, slot.root_axis[1] = 2, slot.root_axis[2] = 0;
    const float lying[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    build_bone_frame(source, slot, 0, frame);
    expect_frame(frame, lying, "root");
    // A child whose origin swung out along -x (bone axis +x): its own bone decides, not the root.
    set3(slot.origins, 3, -4.5f, 0.25f, 8.0f);
    build_bone_frame(source, slot, 3, frame);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(frame[3 * k + 2], k == 0 ? 1.0f : 0.0f, 1e-6f) << k;
    EXPECT_NEAR(frame[0] * frame[2] + frame[3] * frame[5] + frame[6] * frame[8], 0.0f, 1e-6f);
    // Joint on origin, and a model outside the lists: the identity.
    set3(slot.origins, 2, 1.5f, -0.5f, 4.0f);
    build_bone_frame(source, slot, 2, frame);
    expect_frame(frame, identity, "zero axis");
    build_bone_frame(source, slot, 4, frame);
    expect_frame(frame, identity, "past the end");
    build_bone_frame(source, slot, -1, frame);
    expect_frame(frame, identity, "negative");
    // The template overload the grasps call reads the same lists.
    build_bone_frame(b.def.model, slot, 0, frame);
    expect_frame(frame, lying, "template form");
}

TEST(BoneLengths, OriginsComeBackToTheirLengthAndChildrenFollow) {
    SmallBody b(TREE);
    MeshSlot& slot = b.body.meshes[3];
    const PoseSource source = pose_source(b.body);
    set3(slot.origins, 0, 7.0f, 8.0f, 9.0f);         // a root stays where it is put
    set3(slot.origins, 1, 1.5f + 6.0f, -0.5f, 7.0f);  // stretched along +x to twice its length
    set3(slot.origins, 3, -2.0f, 0.25f, 8.0f);        // on its joint
    restore_bone_lengths(slot, source);

    EXPECT_EQ(std::vector<float>(slot.origins.begin(), slot.origins.begin() + 3), (std::vector<float>{7, 8, 9}));
    // Stretched: pulled back along its own direction.
    EXPECT_NEAR(slot.origins[3], 4.5f, 1e-5f);
    EXPECT_NEAR(slot.origins[4], -0.5f, 1e-5f);
    EXPECT_NEAR(slot.origins[5], 7.0f, 1e-5f);
    // On its joint: straight above it.
    EXPECT_NEAR(slot.origins[9], -2.0f, 1e-6f);
    EXPECT_NEAR(slot.origins[10], 0.25f, 1e-6f);
    EXPECT_NEAR(slot.origins[11], 8.0f + 2.5f, 1e-6f);
    // The grandchild's joint sits where it sat on its parent at rest (on the origin), and its
    // origin is its length from there.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(slot.joints[6 + k], slot.origins[3 + k], 1e-5f) << k;
    EXPECT_NEAR(distance(&slot.origins[6], &slot.joints[6]), 2.0f, 1e-5f);
    for (size_t m = 1; m < 4; ++m) EXPECT_NEAR(distance(&slot.origins[3 * m], &slot.joints[3 * m]), TREE[m].length, 1e-5f) << m;
}

TEST(BoneLengths, AJointOffItsParentsOriginTurnsWithTheParent) {
    // The child's rest joint is 1 along +x and 1 up from the parent's origin; when the parent's
    // bone turns to lie along +y the offset turns with it.
    const std::vector<ModelRow> rows = {{-1, {0, 0, 10}, 4.0f}, {0, {0, 0, 6}, 2.0f}, {1, {1.0f, 0, 5.0f}, 1.5f}};
    SmallBody b(rows);
    MeshSlot& slot = b.body.meshes[3];
    set3(slot.origins, 1, 0, -2.0f, 6.0f);  // bone axis J - O = +y
    restore_bone_lengths(slot, pose_source(b.body));
    // The frame of a bone along +y against its rest +z takes (x, y, z) to (x, z, -y).
    float frame[9];
    build_bone_frame(pose_source(b.body), slot, 1, frame);
    const float offset[3] = {1.0f, 0.0f, 1.0f};
    for (int k = 0; k < 3; ++k) {
        const float turned = frame[3 * k] * offset[0] + frame[3 * k + 1] * offset[1] + frame[3 * k + 2] * offset[2];
        EXPECT_NEAR(slot.joints[6 + k], slot.origins[3 + k] + turned, 1e-5f) << k;
    }
    EXPECT_NEAR(slot.joints[6], 1.0f, 1e-5f);
    EXPECT_NEAR(slot.joints[8], 6.0f, 1e-5f);  // the offset's 1 up now lies along the bone
}

// Morphs with one point each on distinct vertices, weights all different.
void add_morph(ModelTemplate& model, std::vector<float> deltas, std::vector<int32_t> points) {
    auto morph = std::make_unique<MorphRecord>();
    morph->morph_deltas = std::move(deltas);
    morph->morph_points = std::move(points);
    model.morphs.push_back(std::move(morph));
}

TEST(MorphsAndBones, VerticesAreMorphedTurnedScaledAndSized) {
    const std::vector<ModelRow> rows = {{-1, {0.5f, -1.0f, 10.0f}, 4.0f}, {0, {1.5f, -0.5f, 7.0f}, 3.0f}};
    SmallBody b(rows, MODEL_FROM_TEMPLATE, 1.5);
    ModelTemplate& t = b.def.model;
    // Source vertex 0 -> template vertex 2, source 1 -> vertex 1; source 2 is past the map and
    // a point past the deltas is ignored, as is a vertex number past the vertices.
    t.source_vertex_map = {2, 1, 99};
    add_morph(t, {1.0f, 2.0f, 3.0f, 50.0f, 50.0f, 50.0f}, {0, 2});
    add_morph(t, {-4.0f, 0.5f, 0.25f}, {1, 0});
    b.body.deformation_degrees = {0.5f, 2.0f};
    MeshSlot& slot = b.body.meshes[3];
    slot.root_axis[0] = 0, slot.root_axis[1] = 1, slot.root_axis[2] = 0;  // trunk lying along +y
    apply_morphs_and_bones(slot, pose_source(b.body), b.body, 2.0f);

    auto rest = [&](size_t v, int c) { return t.vertices[3 * v + c]; };
    // Model 0 turned by (x, y, z) -> (x, z, -y); model 1 at rest (the identity).
    struct Want {
        size_t vertex;
        float morph[3];
        bool lying;
    };
    const Want wants[] = {
        {0, {0, 0, 0}, true},
        {1, {-4.0f * 2.0f, 0.5f * 2.0f, 0.25f * 2.0f}, true},
        {2, {1.0f * 0.5f, 2.0f * 0.5f, 3.0f * 0.5f}, false},
        {3, {0, 0, 0}, false},
    };
    for (const Want& w : wants) {
        const size_t m = w.vertex / 2;
        const float v[3] = {rest(w.vertex, 0) + w.morph[0], rest(w.vertex, 1) + w.morph[1], rest(w.vertex, 2) + w.morph[2]};
        const float turned[3] = {v[0], w.lying ? v[2] : v[1], w.lying ? -v[1] : v[2]};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(slot.vertices[3 * w.vertex + c], (slot.origins[3 * m + c] + 2.0f * turned[c]) * 1.5f, 1e-5f)
                << "vertex " << w.vertex << " axis " << c;
    }
    // No morph list: the rest vertices only.
    PoseSource plain = pose_source(b.body);
    plain.morphs = nullptr;
    apply_morphs_and_bones(slot, plain, b.body, 1.0f);
    EXPECT_NEAR(slot.vertices[3 * 2], (slot.origins[3] + rest(2, 0)) * 1.5f, 1e-5f);
}

TEST(MorphsAndBones, AnOwnModelTakesTheCastesMorphsThroughItsOwnMap) {
    const std::vector<ModelRow> rows = {{-1, {0.5f, -1.0f, 10.0f}, 4.0f}, {0, {1.5f, -0.5f, 7.0f}, 3.0f}};
    SmallBody b(rows, MODEL_OWN, 1.0);
    b.def.model.source_vertex_map = {0};
    b.body.own_model->source_vertex_map = {3};
    b.body.own_model->vertices[9] += 0.75f;  // the own model's vertices, not the template's
    add_morph(b.def.model, {0.5f, -0.25f, 1.0f}, {0});
    b.body.deformation_degrees = {3.0f};
    MeshSlot& slot = b.body.meshes[3];
    apply_morphs_and_bones(slot, pose_source(b.body), b.body, 1.0f);
    const std::vector<float>& own = b.body.own_model->vertices;
    const float want[3] = {own[9] + 1.5f, own[10] - 0.75f, own[11] + 3.0f};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(slot.vertices[9 + c], slot.origins[3 + c] + want[c], 1e-5f) << c;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(slot.vertices[c], slot.origins[c] + own[c], 1e-5f) << c;
}

// Vertices whose z are known: model m's two vertices at the z given, the rest of the slot set
// so only the floor and the centring are under test.
struct Recentring {
    const char* what;
    std::vector<uint8_t> resting;
    std::vector<uint8_t> shown;
    float floor;  // expected lowest z taken
};

TEST(Recentring, StandsThePoseOnItsFloorOverOriginZero) {
    // Lowest vertices per model: 5, -3, 2, 7 (model 1 lowest overall).
    const float low[4] = {5.0f, -3.0f, 2.0f, 7.0f};
    const Recentring cases[] = {
        {"resting model sets the floor", {0, 0, 1, 1}, {1, 1, 1, 1}, 2.0f},
        {"a hidden resting model does not count", {0, 0, 1, 1}, {1, 1, 0, 1}, 7.0f},
        {"nothing rests: the lowest shown vertex", {0, 0, 0, 0}, {1, 0, 1, 1}, 2.0f},
        {"what rests is hidden: the lowest shown vertex", {0, 1, 0, 0}, {1, 0, 1, 1}, 2.0f},
        {"nothing shown: no shift up or down", {1, 1, 1, 1}, {0, 0, 0, 0}, 0.0f},
        {"short resting list", {0, 1}, {1, 1, 1, 1}, -3.0f},
    };
    for (const Recentring& c : cases) {
        SCOPED_TRACE(c.what);
        SmallBody b(TREE, MODEL_FROM_TEMPLATE, 2.0);
        MeshSlot& slot = b.body.meshes[3];
        slot.part_shown = c.shown;
        for (size_t m = 0; m < 4; ++m) {
            const float v[6] = {1.0f + m, 2.0f, low[m], -1.0f, 3.0f + m, low[m] + 1.0f};
            for (int k = 0; k < 6; ++k) slot.vertices[6 * m + k] = v[k];
        }
        const std::vector<float> origins = slot.origins;
        const std::vector<float> joints = slot.joints;
        const std::vector<float> vertices = slot.vertices;
        recentre_mesh_on_ground(b.body, slot, pose_source(b.body), c.resting);
        const float x0 = origins[0], y0 = origins[1];
        for (size_t i = 0; i < origins.size(); i += 3) {
            EXPECT_FLOAT_EQ(slot.origins[i], origins[i] - x0);
            EXPECT_FLOAT_EQ(slot.origins[i + 1], origins[i + 1] - y0);
            EXPECT_FLOAT_EQ(slot.origins[i + 2], origins[i + 2] - c.floor / 2.0f);
            EXPECT_FLOAT_EQ(slot.joints[i + 2], joints[i + 2] - c.floor / 2.0f);
            EXPECT_FLOAT_EQ(slot.joints[i + 1], joints[i + 1] - y0);
        }
        for (size_t i = 0; i < vertices.size(); i += 3) {
            EXPECT_FLOAT_EQ(slot.vertices[i], vertices[i] - x0 * 2.0f);
            EXPECT_FLOAT_EQ(slot.vertices[i + 1], vertices[i + 1] - y0 * 2.0f);
            EXPECT_FLOAT_EQ(slot.vertices[i + 2], vertices[i + 2] - c.floor);
        }
    }
}

TEST(Recentring, EmptyOrShortListsAreLeftAlone) {
    CreatureBody body;
    MeshSlot slot;
    slot.vertices = {1, 2, 3};
    recentre_mesh_on_ground(body, slot, pose_source(body), {1});
    apply_morphs_and_bones(slot, pose_source(body), body, 1.0f);
    restore_bone_lengths(slot, pose_source(body));
    EXPECT_TRUE(slot.vertices.empty());
    rebuild_damaged_mesh(body, 3, {1});
    rebuild_damaged_mesh(body, 11, {1});
    // An own-model body without its model poses nothing and reads nothing.
    body.model_kind = MODEL_OWN;
    EXPECT_EQ(pose_source(body).model_parents, nullptr);
    EXPECT_EQ(body_model_count(body), 0u);
}

}  // namespace
