#include "render/jointed_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/random.h"
#include "render/body_posing.h"
#include "render/mesh_slot.h"
#include "render/small_posed_body.h"
#include "sim/creature_body.h"

namespace {

using small_posed_body::ModelRow;
using small_posed_body::SmallBody;
using small_posed_body::unit;

constexpr int32_t SEED = 271828;

class JointedMeshTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = random_state; }
    void TearDown() override { random_state = saved_; }
    int32_t saved_ = 0;
};

// A stem (0) with a branch (1) carrying a twig (2), a root (3), a part flagged both ways (4)
// and a plain leaf (5).
std::vector<ModelRow> plant() {
    ModelRow stem{-1, {0.0f, 0.0f, 6.0f}, 3.0f};
    ModelRow branch{0, {0.2f, 0.1f, 4.5f}, 2.0f};
    branch.flags = MOBILITY_SEEK_UP;
    ModelRow twig{1, {0.25f, 0.15f, 3.0f}, 1.25f};
    twig.flags = MOBILITY_SEEK_UP;
    ModelRow root{0, {-0.1f, 0.2f, 3.2f}, 2.5f};
    root.flags = MOBILITY_SEEK_DOWN | MOBILITY_BEND_FORWARD_ON_GROUND;
    ModelRow both{0, {0.1f, -0.3f, 3.4f}, 1.5f};
    both.flags = MOBILITY_SEEK_UP | MOBILITY_SEEK_DOWN;
    ModelRow leaf{0, {-0.2f, -0.1f, 4.0f}, 0.75f};
    return {stem, branch, twig, root, both, leaf};
}

// Each flagged model's origin is set from its parent's new origin by (x, y, +-500), x drawn
// before y from -600..600, then pulled back to its length from its joint: so in the finished
// slot its bone points from the joint toward that spot. The unflagged leaf keeps its rest bone.
TEST_F(JointedMeshTest, BranchesAndRootsSpreadFromTheirParentsNewOrigins) {
    const std::vector<ModelRow> rows = plant();
    SmallBody small(rows, MODEL_OWN_WITH_TRACTS, 1.25);
    random_state = SEED;
    const int32_t flagged[] = {1, 2, 3, 4};
    float offsets[6][3] = {};
    for (int32_t m : flagged) {
        offsets[m][0] = static_cast<float>(random_below(1201) - 600);
        offsets[m][1] = static_cast<float>(random_below(1201) - 600);
        offsets[m][2] = m == 3 ? -500.0f : 500.0f;  // the part flagged both ways counts as up
    }
    const int32_t after = random_state;
    random_state = SEED;
    rebuild_jointed_mesh(small.body, 3, {1, 0, 0, 0, 0, 0});
    EXPECT_EQ(random_state, after);

    // Placed origins in the recentred frame of the slot; model 0 never moves.
    float placed[6][3];
    for (int k = 0; k < 3; ++k) placed[0][k] = small.origin(3, 0)[k];
    for (int32_t m : flagged) {
        SCOPED_TRACE(m);
        const size_t p = static_cast<size_t>(rows[static_cast<size_t>(m)].parent);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(offsets[m][k], -600.0f);
            EXPECT_LE(offsets[m][k], 600.0f);
            placed[m][k] = placed[p][k] + offsets[m][k];
        }
        const float* o = small.origin(3, static_cast<size_t>(m));
        const float* j = small.joint(3, static_cast<size_t>(m));
        const std::vector<float> toward = unit(placed[m][0] - j[0], placed[m][1] - j[1], placed[m][2] - j[2]);
        const float length = rows[static_cast<size_t>(m)].length;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(o[k] - j[k], toward[static_cast<size_t>(k)] * length, 1e-3f);
    }
    for (size_t m : {size_t{0}, size_t{5}})
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(small.origin(3, m)[k] - small.joint(3, m)[k], k == 2 ? -rows[m].length : 0.0f, 1e-5f);
    // Placed over the body's position, standing on the resting stem.
    EXPECT_FLOAT_EQ(small.origin(3, 0)[0], 0.0f);
    EXPECT_FLOAT_EQ(small.origin(3, 0)[1], 0.0f);
}

// With no seek flags nothing is drawn and the pose is the own model's rest skeleton, set on the
// ground: every vertex at (origin + offset) x size, shifted so the resting model touches z 0.
TEST_F(JointedMeshTest, UnflaggedPlantKeepsItsRestSkeleton) {
    std::vector<ModelRow> rows = plant();
    for (ModelRow& row : rows) row.flags = 0;
    const double size = 1.5;
    SmallBody small(rows, MODEL_OWN_WITH_TRACTS, size);
    random_state = SEED;
    rebuild_jointed_mesh(small.body, 3, {0, 0, 0, 0, 0, 1});
    EXPECT_EQ(random_state, SEED);
    const CreatureModel& own = *small.body.own_model;
    const MeshSlot& slot = small.body.meshes[3];
    // The leaf's lowest vertex sets the floor.
    const size_t leaf_first = static_cast<size_t>(own.model_vertex_starts[5]);
    float floor = 1e9f;
    for (size_t v = leaf_first; v < own.vertices.size(); v += 3)
        floor = std::min(floor, static_cast<float>((own.model_origins[17] + own.vertices[v + 2]) * size));
    for (size_t m = 0; m < rows.size(); ++m)
        for (size_t v = static_cast<size_t>(own.model_vertex_starts[m]);
             v < static_cast<size_t>(own.model_vertex_starts[m + 1]); v += 3) {
            SCOPED_TRACE(v);
            EXPECT_NEAR(slot.vertices[v], (own.model_origins[3 * m] - own.model_origins[0] + own.vertices[v]) * size,
                        1e-4);
            EXPECT_NEAR(slot.vertices[v + 1],
                        (own.model_origins[3 * m + 1] - own.model_origins[1] + own.vertices[v + 1]) * size, 1e-4);
            EXPECT_NEAR(slot.vertices[v + 2], (own.model_origins[3 * m + 2] + own.vertices[v + 2]) * size - floor,
                        1e-4);
        }
}

// Roots are left out of the floor: with every model but the stem a root, the stem's lowest
// vertex stands on z 0 and the roots reach below it. With only roots resting, nothing counted
// rests and the lowest shown vertex of all is the floor.
TEST_F(JointedMeshTest, RootsStayOutOfTheFloor) {
    std::vector<ModelRow> rows = plant();
    for (size_t m = 1; m < rows.size(); ++m) {
        rows[m].flags = MOBILITY_SEEK_DOWN;
        rows[m].length = 4.0f;
    }
    std::vector<uint8_t> all(rows.size(), 1);
    std::vector<uint8_t> roots_only(rows.size(), 1);
    roots_only[0] = 0;
    for (const std::vector<uint8_t>* resting : {&all, &roots_only}) {
        SmallBody small(rows, MODEL_OWN_WITH_TRACTS);
        random_state = SEED;
        rebuild_jointed_mesh(small.body, 3, *resting);
        const MeshSlot& slot = small.body.meshes[3];
        const size_t stem_end = static_cast<size_t>(small.body.own_model->model_vertex_starts[1]);
        float stem_low = 1e9f, all_low = 1e9f;
        for (size_t v = 2; v < slot.vertices.size(); v += 3) {
            all_low = std::min(all_low, slot.vertices[v]);
            if (v < stem_end) stem_low = std::min(stem_low, slot.vertices[v]);
        }
        if (resting == &all) {
            EXPECT_NEAR(stem_low, 0.0f, 1e-3f);
            EXPECT_LT(all_low, -0.5f);
        } else {
            EXPECT_NEAR(all_low, 0.0f, 1e-3f);
        }
    }
}

// The jointed vertices use no morphs: a caste morph with a weight moves the kind-1 form but not
// these; k scales the offsets from each origin.
TEST_F(JointedMeshTest, PoseIgnoresMorphsAndScalesOffsetsByK) {
    const std::vector<ModelRow> rows = plant();
    const double size = 0.8;
    SmallBody small(rows, MODEL_OWN_WITH_TRACTS, size);
    auto morph = std::make_unique<MorphRecord>();
    morph->morph_deltas = {5.0f, 6.0f, 7.0f};
    morph->morph_points = {0};
    small.def.model.morphs.push_back(std::move(morph));
    small.body.own_model->source_vertex_map = {1};
    small.body.deformation_degrees = {1.0f};
    MeshSlot& slot = small.body.meshes[2];
    const float k = 1.5f;
    MeshSlot morphed;
    copy_mesh_slot(morphed, slot);
    apply_morphs_and_bones(morphed, pose_source(small.body), small.body, k);
    pose_jointed_mesh(slot, small.body, k);
    EXPECT_NE(morphed.vertices, slot.vertices);
    const CreatureModel& own = *small.body.own_model;
    for (size_t m = 0; m < rows.size(); ++m)
        for (size_t v = static_cast<size_t>(own.model_vertex_starts[m]);
             v < static_cast<size_t>(own.model_vertex_starts[m + 1]); ++v)
            EXPECT_NEAR(slot.vertices[v], (own.model_origins[3 * m + v % 3] + k * own.vertices[v]) * size, 1e-5)
                << v;
}

}  // namespace
