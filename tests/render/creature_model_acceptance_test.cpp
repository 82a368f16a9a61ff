// Own models of bodies of a fixture caste variant (render/body_mesh_fixture.h): the head's frill
// has a texture name and a growth that shows it, and the trunk has a Branch adjunct without a
// model file, so the caste template carries a frill and a branch overlay texture. Seeds and
// rebuilds, frill faces as the growth comes and goes, branch quads, and the jointed posing of a
// body whose branches seek up and roots seek down.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/body_mesh_fixture.h"
#include "render/creature_model_compare.h"
#include "render/creature_model_build.h"
#include "render/jointed_mesh.h"
#include "sim/body_copy.h"

using namespace body_mesh_fixture;

namespace {

constexpr int32_t HEAD_FRILL_TRIANGLE = 12;   // the head file's frill triangle
constexpr int32_t FRILL_REMOVED_TRIANGLE = 2;  // the head file's triangle the frill removes

class CreatureModelAcceptanceTest : public BodyMeshTest {
protected:
    void vary_caste() override {
        ModelRecord head = head_model();
        head.frills[0]->texture_name = "crest";  // no such picture: an empty texture keeps its number
        ASSERT_TRUE(save_model_file("head", head));
        Growth& crest = body_fixture::add_growth(*def_.parts[1]->component.tissue_layers[0], 3, 1, body_fixture::BONE);
        crest.model_frill = 0;
        AdjunctDef& branch = body_fixture::add_adjunct(*def_.parts[0], 30, false);
        branch.component.shape_kind = SHAPE_BRANCH;
        give_layer(branch.component, body_fixture::BONE);
    }
    void SetUp() override {
        BodyMeshTest::SetUp();
        ASSERT_EQ(def_.model.overlay_textures.size(), 2u);
    }

    // A body of the variant with its own model assembled from the seed; random_state is left as
    // it was.
    void make_own_body(CreatureBody& body, int32_t seed, uint8_t kind = MODEL_OWN) {
        make_fixture_living_body(body, def_);
        body.model_kind = kind;
        body.own_model = std::make_unique<CreatureModel>();
        body.own_model->model_seed = seed;
        const int32_t before = random_state;
        assemble_creature_model(body, def_);
        EXPECT_EQ(random_state, before) << "seed " << seed;
    }
    // The overlay index (counted after the part textures) of the caste's entry with these fields.
    int32_t overlay_texture(int16_t part, int16_t adjunct, int16_t layer, int16_t growth) const {
        const ModelTemplate& m = def_.model;
        for (size_t i = 0; i < m.overlay_parts.size(); ++i)
            if (m.overlay_parts[i] == part && m.overlay_adjuncts[i] == adjunct && m.overlay_layers[i] == layer &&
                m.overlay_growths[i] == growth)
                return static_cast<int32_t>(m.part_textures.size() + i);
        return -1;
    }
    int32_t branch_texture() const { return overlay_texture(0, 1, -1, -1); }
    static GrowthState& crest_amount(CreatureBody& body) { return *body.parts.parts[1]->state.layers[0]->growths[0]; }

    // Kinds of the head's faces from one file triangle, in every set.
    static std::vector<uint8_t> kinds_of_source(const CreatureModel& m, int32_t source) {
        std::vector<uint8_t> kinds;
        for (size_t f = 0; f < m.face_sources.size(); ++f)
            if (m.face_models[f] == HEAD && m.face_sources[f] == source) kinds.push_back(m.face_kinds[f]);
        for (int s = 0; s < 2; ++s)
            for (size_t f = 0; f < m.reduced_sources[s].size(); ++f)
                if (m.reduced_models[s][f] == HEAD && m.reduced_sources[s][f] == source)
                    kinds.push_back(m.reduced_kinds[s][f]);
        return kinds;
    }

};

// The four branch quad vertices closing the trunk's model: K at the origin, I, H and J on a
// circle of radius 20 at heights z/2, z, z/2 with z a whole number from -10 to 10.
std::array<float, 3> branch_direction(const CreatureModel& m) {
    const size_t end = static_cast<size_t>(m.model_vertex_starts[1]);
    EXPECT_GE(end, 12u);
    const float* k = &m.vertices[end - 12];
    const float *i = k + 3, *h = k + 6, *j = k + 9;
    for (int a = 0; a < 3; ++a) EXPECT_EQ(k[a], 0.0f);
    const float x = i[0], y = j[1], z = h[2];
    EXPECT_NEAR(x * x + y * y, 400.0f, 1e-2f);
    EXPECT_EQ(z, std::round(z));
    EXPECT_LE(std::fabs(z), 10.0f);
    EXPECT_FLOAT_EQ(i[1], 0.0f);
    EXPECT_FLOAT_EQ(i[2], z / 2);
    EXPECT_FLOAT_EQ(h[0], x);
    EXPECT_FLOAT_EQ(h[1], y);
    EXPECT_FLOAT_EQ(j[0], 0.0f);
    EXPECT_FLOAT_EQ(j[2], z / 2);
    return {x, y, z};
}

TEST_F(CreatureModelAcceptanceTest, SeedsGiveTheirOwnRollsAndBranchQuadsAndRebuildTheSame) {
    random_state = 777;
    CreatureBody first, second, again;
    make_own_body(first, 1234);
    make_own_body(second, 98765);
    make_own_body(again, 1234);
    const CreatureModel &a = *first.own_model, &b = *second.own_model;
    ASSERT_EQ(a.model_parts.size(), static_cast<size_t>(MODEL_COUNT));
    expect_same_model(a, *again.own_model);

    // The head's roll turns its vertices; the quad points its own way.
    std::vector<float> head_a(a.vertices.begin() + a.model_vertex_starts[HEAD], a.vertices.begin() + a.model_vertex_starts[HEAD + 1]);
    std::vector<float> head_b(b.vertices.begin() + b.model_vertex_starts[HEAD], b.vertices.begin() + b.model_vertex_starts[HEAD + 1]);
    EXPECT_NE(head_a, head_b);
    EXPECT_NE(branch_direction(a), branch_direction(b));

    // Four two-sided triangles of the trunk with the branch texture; the caste template draws
    // no quad.
    const int32_t b_tex = branch_texture();
    ASSERT_GE(b_tex, 0);
    size_t quads = 0;
    for (size_t f = 0; f < a.face_textures.size(); ++f) {
        if (a.face_textures[f] != b_tex) continue;
        ++quads;
        EXPECT_EQ(a.face_models[f], TRUNK);
        EXPECT_EQ(a.face_kinds[f], FACE_KIND_ORDINARY);
        EXPECT_EQ(a.face_sources[f], -1);
    }
    EXPECT_EQ(quads, 4u);
    for (int32_t t : def_.model.face_textures) EXPECT_NE(t, b_tex);
}

// A corpse or piece copy of an own-model body carries its own copy of the model and of every
// slot (the sanitizer run catches a shared or leaked list when either is freed first).
TEST_F(CreatureModelAcceptanceTest, AnOwnModelBodyCopyCarriesTheModelAndEverySlot) {
    auto body = std::make_unique<CreatureBody>();
    make_own_body(*body, 606);
    rebuild_body_meshes(*body, resting_models(*body));
    copy_body_mesh_slot(*body, MESH_SLOT_REST, HAND, resting_models(*body));
    CreatureBody copy;
    copy_creature_body(copy, *body);
    ASSERT_NE(copy.own_model, nullptr);
    EXPECT_NE(copy.own_model.get(), body->own_model.get());
    expect_same_model(*copy.own_model, *body->own_model);
    for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot) {
        EXPECT_EQ(copy.meshes[slot].vertices, body->meshes[slot].vertices) << slot;
        EXPECT_EQ(copy.meshes[slot].face_shown[0], body->meshes[slot].face_shown[0]) << slot;
    }
    EXPECT_FALSE(copy.meshes[8].vertices.empty());
    body.reset();
    rebuild_body_meshes(copy, resting_models(copy));
    EXPECT_FALSE(copy.meshes[3].vertices.empty());
}

// The crest's faces are never drawn while the head carries none of the growth; after the frills
// are refreshed with the growth present they are, and the triangle the crest replaces is not;
// when the growth goes again, the refresh turns both back.
TEST_F(CreatureModelAcceptanceTest, FrillFacesFollowTheGrowthAfterARefresh) {
    CreatureBody body;
    make_fixture_living_body(body, def_);
    crest_amount(body).amount = 0;
    body.model_kind = MODEL_OWN;
    body.own_model = std::make_unique<CreatureModel>();
    body.own_model->model_seed = 4711;
    assemble_creature_model(body, def_);
    const CreatureModel& m = *body.own_model;
    const int32_t crest_texture = overlay_texture(1, -1, 0, 0);
    ASSERT_GE(crest_texture, 0);
    for (size_t f = 0; f < m.face_sources.size(); ++f) {
        if (m.face_models[f] == HEAD && m.face_sources[f] == HEAD_FRILL_TRIANGLE) {
            EXPECT_EQ(m.face_textures[f], crest_texture);
        }
    }
    ASSERT_FALSE(kinds_of_source(m, HEAD_FRILL_TRIANGLE).empty());
    for (uint8_t k : kinds_of_source(m, HEAD_FRILL_TRIANGLE)) EXPECT_EQ(k, FACE_KIND_NEVER);

    struct Step {
        int16_t amount;
        uint8_t frill, removed;
    };
    for (const Step& step : {Step{2, FACE_KIND_ORDINARY, FACE_KIND_NEVER}, Step{0, FACE_KIND_NEVER, FACE_KIND_ORDINARY}}) {
        SCOPED_TRACE(step.amount);
        crest_amount(body).amount = step.amount;
        refresh_body_frills(body);
        for (uint8_t k : kinds_of_source(m, HEAD_FRILL_TRIANGLE)) EXPECT_EQ(k, step.frill);
        // The removed triangle is taken out of the full set only.
        size_t full = 0;
        for (size_t f = 0; f < m.face_sources.size(); ++f)
            if (m.face_models[f] == HEAD && m.face_sources[f] == FRILL_REMOVED_TRIANGLE) {
                ++full;
                EXPECT_EQ(m.face_kinds[f], step.removed);
            }
        EXPECT_EQ(full, 1u);
        // What is drawn follows.
        rebuild_body_meshes(body, resting_models(body));
        for (size_t f = 0; f < m.face_sources.size(); ++f) {
            if (m.face_models[f] == HEAD && m.face_sources[f] == HEAD_FRILL_TRIANGLE) {
                EXPECT_EQ(body.meshes[1].face_shown[0][f], step.frill == FACE_KIND_ORDINARY);
            }
        }
    }
}

// Branches (seek up; a part flagged both ways counts as up) and roots (seek down) of a jointed
// body are set at x, y offsets of -600..600, drawn x then y per flagged model, and 500 above or
// below their parent's new origin, before their bone lengths pull them back to their joints.
// Its movement slots hold the rest pose.
TEST_F(CreatureModelAcceptanceTest, JointedBranchesAndRootsSpreadFromTheirParents) {
    def_.parts[0]->adjuncts[0]->component.mobility_flags = MOBILITY_SEEK_UP;                   // spine
    def_.parts[1]->component.mobility_flags = MOBILITY_SEEK_UP | MOBILITY_SEEK_DOWN;           // head
    def_.parts[2]->component.mobility_flags = MOBILITY_SEEK_DOWN;                              // arm
    const float seek[MODEL_COUNT] = {0, 500, 500, -500, 0};
    CreatureBody body;
    make_own_body(body, 2024, MODEL_OWN_WITH_TRACTS);
    const CreatureModel& m = *body.own_model;
    for (int32_t seed : {55, 9000001}) {
        SCOPED_TRACE(seed);
        random_state = seed;
        rebuild_body_meshes(body, resting_models(body));
        const int32_t after = random_state;

        // The same draws again, placing the origins as the spread does before lengths are restored.
        random_state = seed;
        std::vector<float> spread(m.model_origins);
        for (int32_t k = 1; k < MODEL_COUNT; ++k) {
            if (seek[k] == 0) continue;
            const float x = static_cast<float>(random_below(1201) - 600);
            const float y = static_cast<float>(random_below(1201) - 600);
            const int16_t p = m.model_parents[static_cast<size_t>(k)];
            spread[3 * k] = spread[3 * p] + x;
            spread[3 * k + 1] = spread[3 * p + 1] + y;
            spread[3 * k + 2] = spread[3 * p + 2] + seek[k];
        }
        EXPECT_EQ(random_state, after);

        // Each moved bone points from its joint toward its spread origin (the recentring moves
        // joints and origins alike, as it moves model 0's origin).
        const MeshSlot& rest = body.meshes[MESH_SLOT_REST];
        float shift[3];
        for (int a = 0; a < 3; ++a) shift[a] = rest.origins[a] - m.model_origins[a];
        for (int32_t k = 1; k < MODEL_COUNT; ++k) {
            if (seek[k] == 0) continue;
            float bone[3], toward[3], bone_len = 0, toward_len = 0;
            for (int a = 0; a < 3; ++a) {
                bone[a] = rest.origins[3 * k + a] - rest.joints[3 * k + a];
                toward[a] = spread[3 * k + a] + shift[a] - rest.joints[3 * k + a];
                bone_len += bone[a] * bone[a];
                toward_len += toward[a] * toward[a];
            }
            bone_len = std::sqrt(bone_len);
            toward_len = std::sqrt(toward_len);
            EXPECT_NEAR(bone_len, m.model_lengths[static_cast<size_t>(k)], 1e-3f) << k;
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(bone[a] / bone_len, toward[a] / toward_len, 1e-4f) << k << " axis " << a;
        }
        for (int slot = 4; slot <= 7; ++slot) {
            EXPECT_EQ(body.meshes[slot].origins, rest.origins) << slot;
            EXPECT_EQ(body.meshes[slot].vertices, rest.vertices) << slot;
        }
    }
}

// With every model but model 0 a root, the floor comes from model 0 alone even when all rest.
// The fixture's boxes stand up from their origins, so only a model placed upward (both flags:
// up wins the placement, yet it is a root) turns round and reaches below the trunk.
TEST_F(CreatureModelAcceptanceTest, RootsAreLeftOutOfAJointedBodysFloor) {
    const uint8_t both = MOBILITY_SEEK_UP | MOBILITY_SEEK_DOWN;
    def_.parts[0]->adjuncts[0]->component.mobility_flags = both;
    for (int part = 1; part < 4; ++part) def_.parts[static_cast<size_t>(part)]->component.mobility_flags = both;
    CreatureBody body;
    make_own_body(body, 31337, MODEL_OWN_WITH_TRACTS);
    const CreatureModel& m = *body.own_model;
    random_state = 8080;
    rebuild_body_meshes(body, std::vector<uint8_t>(MODEL_COUNT, 1));
    const MeshSlot& rest = body.meshes[MESH_SLOT_REST];
    auto lowest = [&](int32_t model) {
        float low = 1e30f;
        for (int32_t i = m.model_vertex_starts[static_cast<size_t>(model)]; i < m.model_vertex_starts[static_cast<size_t>(model) + 1]; i += 3)
            low = std::min(low, rest.vertices[static_cast<size_t>(i) + 2]);
        return low;
    };
    EXPECT_NEAR(lowest(TRUNK), 0.0f, 1e-3f);
    float roots_lowest = 1e30f;
    for (int32_t k = 1; k < MODEL_COUNT; ++k) roots_lowest = std::min(roots_lowest, lowest(k));
    EXPECT_LT(roots_lowest, -1e-2f) << "the roots reach below model 0, else the floor would not tell";
}

}  // namespace
