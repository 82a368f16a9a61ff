// The fixture caste's template (render/caste_fixture.h): numbering, sockets, holes, glue bands
// and caps, the approximated and trashy sets, the ground shift and extents, morphs, a one-part
// body, and its lists pinned under two seeds (VESSMARK_WRITE_TEMPLATE_DUMP=1 writes the pinned
// file anew after a deliberate change).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/random.h"
#include "platform/texture_sink.h"
#include "render/caste_fixture.h"
#include "render/model_template.h"
#include "stock/stock_folder.h"
#include "support/pinned_text.h"

using namespace caste_fixture;

namespace {

const char* const DUMP_FILE = VESSMARK_SOURCE_DIR "/tests/render/data/caste_template_dump.txt";

class CasteTemplateTest : public StockFolderTest {
protected:
    void SetUp() override {
        StockFolderTest::SetUp();
        body_fixture::add_fixture_materials();
        add_fixture_colours();
        set_texture_sink(&sink_);
        ASSERT_TRUE(save_fixture_models());
    }
    void TearDown() override {
        free_model_template(def_.model);
        set_texture_sink(nullptr);
        clear_material_list();
        clear_fixture_colours();
        StockFolderTest::TearDown();
    }
    void build(int32_t seed) {
        random_state = seed;
        build_body_model_template(def_);
    }

    // The triangles of model m in a set, in order, as their corner values.
    struct Tri {
        int32_t c[3];
        float uv[6];
        int32_t texture;
        uint8_t kind;
        int16_t model;
    };
    static std::vector<Tri> triangles(const std::vector<int32_t>& corners, const std::vector<float>& uvs,
                                      const std::vector<int32_t>& textures, const std::vector<uint8_t>& kinds,
                                      const std::vector<int16_t>& models) {
        std::vector<Tri> out;
        const size_t n = textures.size();
        EXPECT_EQ(corners.size(), n * 3);
        EXPECT_EQ(uvs.size(), n * 6);
        EXPECT_EQ(kinds.size(), n);
        EXPECT_EQ(models.size(), n);
        if (corners.size() != n * 3 || uvs.size() != n * 6 || kinds.size() != n || models.size() != n) return out;
        for (size_t t = 0; t < n; ++t) {
            Tri tri{};
            for (int c = 0; c < 3; ++c) tri.c[c] = corners[t * 3 + c];
            for (int u = 0; u < 6; ++u) tri.uv[u] = uvs[t * 6 + u];
            tri.texture = textures[t];
            tri.kind = kinds[t];
            tri.model = models[t];
            out.push_back(tri);
        }
        return out;
    }
    std::vector<Tri> full() const {
        const ModelTemplate& m = def_.model;
        return triangles(m.face_corners, m.face_uvs, m.face_textures, m.face_kinds, m.face_models);
    }
    std::vector<Tri> reduced(int set) const {
        const ModelTemplate& m = def_.model;
        return triangles(m.reduced_corners[set], m.reduced_uvs[set], m.reduced_textures[set], m.reduced_kinds[set],
                         m.reduced_models[set]);
    }
    static std::vector<Tri> of_model(const std::vector<Tri>& set, int16_t model) {
        std::vector<Tri> out;
        for (const Tri& t : set)
            if (t.model == model) out.push_back(t);
        return out;
    }
    // Template vertex of model m's first vertex.
    int32_t first_vertex(int m) const { return def_.model.model_vertex_starts[m] / 3; }
    // Body position of a template vertex: its model's origin plus the local position.
    std::array<float, 3> position(int32_t vertex) const {
        const ModelTemplate& m = def_.model;
        int model = 0;
        while (model + 1 < static_cast<int>(m.model_vertex_starts.size()) - 1 &&
               m.model_vertex_starts[model + 1] <= vertex * 3)
            ++model;
        std::array<float, 3> p{};
        for (int a = 0; a < 3; ++a) p[a] = m.model_origins[model * 3 + a] + m.vertices[vertex * 3 + a];
        return p;
    }

    RecordingTextureSink sink_;
    BodyDefinition def_;
};

// s = volume^0.333 x 0.05; elongated shapes split it into across and length scales.
float scale_of(double volume) { return static_cast<float>(std::pow(volume, 0.333) * 0.05); }

TEST_F(CasteTemplateTest, NumbersModelsPartThenAdjunctsAndMapsSourceVertices) {
    make_fixture_body(def_);
    build(4242);
    const ModelTemplate& m = def_.model;
    EXPECT_EQ(def_.parts[0]->component.model_number, TRUNK);
    EXPECT_EQ(def_.parts[0]->adjuncts[0]->component.model_number, SPINE);
    EXPECT_EQ(def_.parts[1]->component.model_number, HEAD);
    EXPECT_EQ(def_.parts[1]->adjuncts[0]->component.model_number, HEAD);  // drawn within the head
    EXPECT_EQ(def_.parts[1]->adjuncts[0]->component.shares_part_model, 1);
    EXPECT_EQ(def_.parts[0]->adjuncts[0]->component.shares_part_model, 0);
    EXPECT_EQ(def_.parts[2]->component.model_number, ARM);
    EXPECT_EQ(def_.parts[3]->component.model_number, HAND);
    EXPECT_EQ(m.model_parts, (std::vector<int16_t>{0, 0, 1, 2, 3}));
    EXPECT_EQ(m.model_adjuncts, (std::vector<int16_t>{-1, 0, -1, -1, -1}));
    EXPECT_EQ(m.model_parents, (std::vector<int16_t>{-1, 0, 0, 0, 3}));
    EXPECT_EQ(def_.sense_centre_model, HEAD);
    // The head's frill vertex (its fifth) is dropped: 8 kept of 9.
    EXPECT_EQ(m.model_vertex_starts, (std::vector<int32_t>{0, 24, 48, 72, 96, 120}));
    ASSERT_EQ(m.source_vertex_map.size(), 41u);
    for (int v = 0; v < 16; ++v) EXPECT_EQ(m.source_vertex_map[v], v);
    EXPECT_EQ(m.source_vertex_map[16 + 3], 19);
    EXPECT_EQ(m.source_vertex_map[16 + 4], 0);
    EXPECT_EQ(m.source_vertex_map[16 + 5], 20);
    EXPECT_EQ(m.source_vertex_map[40], 39);
    EXPECT_EQ(m.part_textures.size(), MODEL_COUNT + 1u);  // one per model, then the joint texture
    EXPECT_TRUE(boxes().empty());
}

// A model whose file does not load gets no number, so the lists stay aligned; a part whose
// parent carries no model is a root. Without a Sense Center the camera looks at model 0.
TEST_F(CasteTemplateTest, UnloadableModelTakesNoNumberAndItsChildIsARoot) {
    using namespace body_fixture;
    add_part(def_, -1, 1000).component.model_file = "trunk";
    add_part(def_, 0, 100).component.model_file = "missing";
    BodyPartDef& orphan = add_part(def_, 1, 27);
    orphan.component.model_file = "limb";
    orphan.component.connection_location = 19;
    def_.sense_centre_model = 7;
    build(99);
    const ModelTemplate& m = def_.model;
    EXPECT_EQ(def_.parts[2]->component.model_number, 1);
    EXPECT_EQ(m.model_parts, (std::vector<int16_t>{0, 2}));
    EXPECT_EQ(m.model_parents, (std::vector<int16_t>{-1, -1}));
    EXPECT_EQ(m.model_vertex_starts, (std::vector<int32_t>{0, 24, 48}));
    EXPECT_EQ(m.model_origins.size(), 6u);
    EXPECT_EQ(m.part_textures.size(), 3u);
    EXPECT_EQ(def_.sense_centre_model, 0);
    // A root has no band and no caps: each model keeps its twelve triangles.
    EXPECT_EQ(of_model(full(), 1).size(), 12u);
    EXPECT_EQ(boxes().size(), 1u);  // the loader's box for "missing"
}

// Sockets are (P3, P2, P4, P1) of the add-point with the best score; the head and the trunk's
// adjunct share the Top one; code 38 points (0, 2, 0) and so takes Front over Top/Front.
TEST_F(CasteTemplateTest, HolesBandsAndCapsFollowTheChosenSockets) {
    make_fixture_body(def_);
    build(4242);
    const std::vector<Tri> set = full();
    const ModelTemplate& m = def_.model;
    const int32_t joint_texture = MODEL_COUNT;

    // Trunk: the Front and Top add-points are holed, the unused Top/Front one is not; a side
    // triangle sharing two corners with a holed quad stays.
    const std::vector<Tri> trunk = of_model(set, TRUNK);
    const int32_t kept[8] = {0, 1, 4, 5, 6, 7, 10, 11};
    const std::array<int32_t, 36> box = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                         1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    ASSERT_EQ(trunk.size(), 8u);
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(trunk[i].c[c], box[kept[i] * 3 + c] * 3) << i;

    struct Joint {
        int16_t model;
        size_t own_triangles;             // the model's triangles left after its holes
        std::array<int32_t, 4> socket;    // template vertices S0..S3
        int32_t first_vertex;             // of the model: G0..G3 are its vertices 0..3
        float first_glue_coord;
    };
    const Joint joints[] = {
        {SPINE, 10, {6, 5, 7, 4}, 8, 0.03f},
        {HEAD, 10, {6, 5, 7, 4}, 16, 0.02f},
        {ARM, 8, {7, 3, 6, 2}, 24, 0.03f},
        {HAND, 10, {24 + 2, 24 + 6, 24 + 1, 24 + 5}, 32, 0.03f},
    };
    for (const Joint& j : joints) {
        SCOPED_TRACE(j.model);
        const std::vector<Tri> tris = of_model(set, j.model);
        ASSERT_EQ(tris.size(), j.own_triangles + 8 + 4);
        const int32_t S[4] = {j.socket[0] * 3, j.socket[1] * 3, j.socket[2] * 3, j.socket[3] * 3};
        const int32_t G[4] = {j.first_vertex * 3, (j.first_vertex + 1) * 3, (j.first_vertex + 2) * 3,
                              (j.first_vertex + 3) * 3};
        const int32_t band[8][3] = {{S[2], G[3], S[3]}, {S[3], G[3], G[0]}, {S[3], G[1], S[1]}, {S[3], G[0], G[1]},
                                    {S[1], G[2], S[0]}, {S[1], G[1], G[2]}, {S[0], G[3], S[2]}, {S[0], G[2], G[3]}};
        for (int b = 0; b < 8; ++b) {
            const Tri& t = tris[j.own_triangles + b];
            for (int c = 0; c < 3; ++c) EXPECT_EQ(t.c[c], band[b][c]) << "band " << b;
            for (int u = 0; u < 6; ++u) EXPECT_FLOAT_EQ(t.uv[u], j.first_glue_coord + (b * 6 + u) / 96.0f);
            EXPECT_EQ(t.texture, j.model);
            EXPECT_EQ(t.kind, 0);
        }
        const int32_t caps[4][3] = {{S[0], S[2], S[1]}, {S[1], S[2], S[3]}, {S[0], S[1], S[2]}, {S[1], S[3], S[2]}};
        const float cap_uvs[4][6] = {{0, 0, 0, 1, 1, 0}, {1, 0, 0, 1, 1, 1}, {0, 0, 1, 0, 0, 1}, {1, 0, 1, 1, 0, 1}};
        const uint8_t cap_kinds[4] = {2, 2, 1, 1};
        for (int k = 0; k < 4; ++k) {
            const Tri& t = tris[j.own_triangles + 8 + k];
            for (int c = 0; c < 3; ++c) EXPECT_EQ(t.c[c], caps[k][c]) << "cap " << k;
            for (int u = 0; u < 6; ++u) EXPECT_FLOAT_EQ(t.uv[u], cap_uvs[k][u]);
            EXPECT_EQ(t.texture, joint_texture);
            EXPECT_EQ(t.kind, cap_kinds[k]);
        }
        // Its own triangles: texture t, kind 0, none within the glue-in quad.
        for (size_t i = 0; i < j.own_triangles; ++i) {
            EXPECT_EQ(tris[i].texture, j.model);
            EXPECT_EQ(tris[i].kind, 0);
            int inside = 0;
            for (int c = 0; c < 3; ++c)
                inside += tris[i].c[c] == G[0] || tris[i].c[c] == G[1] || tris[i].c[c] == G[2] || tris[i].c[c] == G[3];
            EXPECT_LT(inside, 3);
        }
    }
    EXPECT_EQ(set.size(), 8u + 22 + 22 + 20 + 22);
    EXPECT_EQ(m.part_textures.size(), MODEL_COUNT + 1u);
}

// The approximated set keeps model 0 whole and the leaves (head and hand), each with a band to
// the socket where its branch leaves the root, carrying the ancestor's number; no caps.
TEST_F(CasteTemplateTest, ApproximatedSetKeepsRootAndLeavesWithBandsToTheAncestor) {
    make_fixture_body(def_);
    build(4242);
    const std::vector<Tri> set = reduced(0);
    EXPECT_EQ(of_model(set, TRUNK).size(), 12u);  // no holes at add-points here
    EXPECT_EQ(of_model(set, SPINE).size(), 0u);   // an adjunct is no leaf
    const std::vector<Tri> head = of_model(set, HEAD);
    ASSERT_EQ(head.size(), 10u + 8);
    EXPECT_EQ(head[10].c[0], 7 * 3);  // S2 of the trunk's Top socket (6, 5, 7, 4)
    // The hand's band carries the arm's number and reaches the arm's socket on the trunk.
    const std::vector<Tri> arm = of_model(set, ARM);
    ASSERT_EQ(arm.size(), 8u);
    EXPECT_EQ(arm[0].c[0], 6 * 3);       // S2 of (7, 3, 6, 2)
    EXPECT_EQ(arm[0].c[1], (32 + 3) * 3);  // the hand's G3
    EXPECT_EQ(arm[0].texture, HAND);
    EXPECT_EQ(of_model(set, HAND).size(), 10u);
    for (const Tri& t : set) EXPECT_EQ(t.kind, 0);
    EXPECT_EQ(set.size(), 12u + 18 + 18);
}

// Extremes scanned with strict comparisons over body positions; the rest pose stands on z 0.
TEST_F(CasteTemplateTest, TrashySetGroundShiftAndExtents) {
    make_fixture_body(def_);
    build(4242);
    const ModelTemplate& m = def_.model;
    const int32_t vertex_count = static_cast<int32_t>(m.vertices.size() / 3);
    ASSERT_EQ(vertex_count, 40);
    int32_t top = 0, xp = 0, xm = 0, yp = 0;
    float low[3], high[3], best_top = 0, best_xp = 0, best_xm = 0, best_yp = 0;
    for (int32_t v = 0; v < vertex_count; ++v) {
        const auto p = position(v);
        if (v == 0) {
            for (int a = 0; a < 3; ++a) low[a] = high[a] = p[a];
            best_top = p[2], best_xp = best_xm = p[0] - p[2], best_yp = p[1] - p[2];
            continue;
        }
        for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
        if (p[2] > best_top) best_top = p[2], top = v;
        if (p[0] - p[2] > best_xp) best_xp = p[0] - p[2], xp = v;
        if (p[0] - p[2] < best_xm) best_xm = p[0] - p[2], xm = v;
        if (p[1] - p[2] > best_yp) best_yp = p[1] - p[2], yp = v;
    }
    EXPECT_NEAR(low[2], 0.0f, 1e-5f);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(def_.model_extents[a], high[a] - low[a], 1e-4f) << a;
    const std::vector<Tri> trashy = reduced(1);
    ASSERT_EQ(trashy.size(), 4u);
    const int32_t corners[4][3] = {{top, xp, xm}, {top, yp, xp}, {top, xm, yp}, {xp, yp, xm}};
    const float uvs[4][6] = {{0, 0, 1, 0, 0, 1}, {0, 0, 1, 1, 1, 0}, {0, 0, 0, 1, 1, 1}, {1, 0, 1, 1, 0, 1}};
    for (int t = 0; t < 4; ++t) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(trashy[t].c[c], corners[t][c] * 3) << t;
        for (int u = 0; u < 6; ++u) EXPECT_FLOAT_EQ(trashy[t].uv[u], uvs[t][u]);
        EXPECT_EQ(trashy[t].texture, 0);
        EXPECT_EQ(trashy[t].kind, 0);
        EXPECT_EQ(trashy[t].model, 0);
    }
}

// Scales, origins and joints: the trunk is not turned (rotation all 0), so its vertices are the
// file's swapped and scaled; the head hangs from the average of the Top socket, one length
// below; the arm is shifted off the front face, the hand off the right face.
TEST_F(CasteTemplateTest, ScalesOriginsJointsAndConnectionShifts) {
    make_fixture_body(def_);
    build(4242);
    const ModelTemplate& m = def_.model;
    const float s0 = scale_of(1000), s2 = scale_of(216), s3 = scale_of(125);
    const float e = 4.0f;
    const float arm_across = s3 / std::pow(e, 0.333f), arm_length = s3 * e / std::pow(e, 0.333f);
    ASSERT_EQ(m.model_lengths.size(), 5u);
    EXPECT_NEAR(m.model_lengths[TRUNK], s0, 1e-5f);
    EXPECT_NEAR(m.model_lengths[HEAD], s2, 1e-5f);
    EXPECT_NEAR(m.model_lengths[ARM], arm_length, 1e-5f);
    // Trunk vertex 1 is (11, -7, 0) in the file, scale factor 1.25.
    EXPECT_NEAR(m.vertices[3], -7 * 1.25f * s0, 1e-5f);
    EXPECT_NEAR(m.vertices[4], 11 * 1.25f * s0, 1e-5f);
    EXPECT_NEAR(m.vertices[5], 0.0f, 1e-5f);
    EXPECT_NEAR(m.vertices[6 * 3 + 2], 20 * 1.25f * s0, 1e-5f);
    // The trunk stands on its bottom: lowest z of the rest pose is the lowest of all vertices.
    const float ground = m.model_origins[2];
    EXPECT_EQ(m.model_origins[0], 0.0f);
    EXPECT_EQ(m.model_origins[1], 0.0f);
    EXPECT_EQ(m.model_joints[2], ground);
    // Head: joint = trunk origin + centre of the trunk's top ring; origin one length below.
    float centre[3] = {0, 0, 0};
    for (int v = 4; v < 8; ++v)
        for (int a = 0; a < 3; ++a) centre[a] += m.vertices[v * 3 + a] / 4;
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(m.model_joints[HEAD * 3 + a], m.model_origins[a] + centre[a], 1e-5f);
    EXPECT_NEAR(m.model_origins[HEAD * 3 + 2], m.model_joints[HEAD * 3 + 2] - s2, 1e-5f);
    // The adjunct shares the socket and sits at its joint.
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(m.model_joints[SPINE * 3 + a], m.model_joints[HEAD * 3 + a], 1e-5f);
        EXPECT_EQ(m.model_origins[SPINE * 3 + a], m.model_joints[SPINE * 3 + a]);
    }
    // Arm at 38 (front face): shifted by minus the smallest local y of its glue-in ring.
    float arm_centre[3] = {0, 0, 0};
    for (int v : {2, 3, 7, 6})
        for (int a = 0; a < 3; ++a) arm_centre[a] += m.vertices[v * 3 + a] / 4;
    float smallest_y = m.vertices[(24) * 3 + 1];
    for (int v = 24; v < 28; ++v) smallest_y = std::min(smallest_y, m.vertices[v * 3 + 1]);
    EXPECT_NEAR(m.model_joints[ARM * 3 + 0], arm_centre[0], 1e-5f);
    EXPECT_NEAR(m.model_joints[ARM * 3 + 1], arm_centre[1] - smallest_y, 1e-5f);
    EXPECT_NEAR(m.model_origins[ARM * 3 + 2], m.model_joints[ARM * 3 + 2] - arm_length, 1e-5f);
    // The arm is not turned either: across scale on x and y, length scale on z.
    EXPECT_NEAR(m.vertices[24 * 3 + 0], -4 * 1.5f * arm_across, 1e-5f);
    EXPECT_NEAR(m.vertices[24 * 3 + 1], -3 * 1.5f * arm_across, 1e-5f);
    EXPECT_NEAR(m.vertices[28 * 3 + 2], 30 * 1.5f * arm_length, 1e-5f);
    // Hand at Right on the arm: shifted by minus the smallest local x of its glue-in ring.
    float hand_centre[3] = {0, 0, 0};
    for (int v : {26, 30, 25, 29})
        for (int a = 0; a < 3; ++a) hand_centre[a] += m.vertices[v * 3 + a] / 4;
    float smallest_x = m.vertices[32 * 3];
    for (int v = 32; v < 36; ++v) smallest_x = std::min(smallest_x, m.vertices[v * 3]);
    EXPECT_NEAR(m.model_joints[HAND * 3 + 0], m.model_origins[ARM * 3 + 0] + hand_centre[0] - smallest_x, 1e-5f);
    EXPECT_NEAR(m.model_joints[HAND * 3 + 1], m.model_origins[ARM * 3 + 1] + hand_centre[1], 1e-5f);
}

// The head's deformation becomes a morph: shifts swapped and scaled (not rolled), points
// addressing the source vertices, which the map takes past the dropped frill vertex.
TEST_F(CasteTemplateTest, MorphPointsAddressSourceVertices) {
    make_fixture_body(def_);
    build(4242);
    const ModelTemplate& m = def_.model;
    ASSERT_EQ(m.morphs.size(), 1u);
    const MorphRecord& morph = *m.morphs[0];
    EXPECT_EQ(morph.morph_points, (std::vector<int32_t>{16 + 6, 16 + 8}));
    EXPECT_EQ(m.source_vertex_map[morph.morph_points[0]], 21);
    EXPECT_EQ(m.source_vertex_map[morph.morph_points[1]], 23);
    const float f = 0.75f * scale_of(216);
    const std::vector<float> deltas = {-5 * f, 3 * f, 7 * f, 13 * f, -11 * f, 17 * f};
    ASSERT_EQ(morph.morph_deltas.size(), deltas.size());
    for (size_t i = 0; i < deltas.size(); ++i) EXPECT_NEAR(morph.morph_deltas[i], deltas[i], 1e-5f) << i;
}

// One part: model 0, root at (0, 0, 0) (the box stands on z 0), no band or caps, the
// approximated set its full triangles, joint texture last; freeing gives every texture back.
TEST_F(CasteTemplateTest, OnePartBody) {
    body_fixture::add_part(def_, -1, 1000).component.model_file = "trunk";
    build(7);
    const ModelTemplate& m = def_.model;
    EXPECT_EQ(m.model_parents, (std::vector<int16_t>{-1}));
    EXPECT_EQ(m.model_origins, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(m.model_joints, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(m.face_corners.size(), 36u);
    EXPECT_EQ(m.reduced_corners[0], m.face_corners);
    EXPECT_EQ(m.reduced_uvs[0], m.face_uvs);
    EXPECT_EQ(m.reduced_corners[1].size(), 12u);
    EXPECT_EQ(m.face_kinds, std::vector<uint8_t>(12, 0));
    ASSERT_EQ(m.part_textures.size(), 2u);
    EXPECT_EQ(m.part_textures[1]->info.width, 32);
    EXPECT_EQ(sink_.uploads.size(), 2u);
    free_model_template(def_.model);
    EXPECT_EQ(sink_.released.size(), 2u);
    EXPECT_TRUE(def_.model.part_textures.empty());
    EXPECT_TRUE(def_.model.vertices.empty());
}

// ---- Pinned dump ----------------------------------------------------------------------------

void dump_floats(std::ostream& out, const char* name, const std::vector<float>& values) {
    out << name << ' ' << values.size() << ':';
    char text[32];
    for (float v : values) {
        std::snprintf(text, sizeof text, " %.5g", static_cast<double>(v));
        out << text;
    }
    out << '\n';
}
template <typename T>
void dump_numbers(std::ostream& out, const char* name, const std::vector<T>& values) {
    out << name << ' ' << values.size() << ':';
    for (T v : values) out << ' ' << static_cast<int64_t>(v);
    out << '\n';
}
// FNV-1a of the texels, so painted textures show in the dump without their bytes.
uint32_t texel_hash(const std::vector<uint8_t>& bytes) {
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

std::string dump_template(const BodyDefinition& def) {
    const ModelTemplate& m = def.model;
    std::ostringstream out;
    dump_numbers(out, "face_corners", m.face_corners);
    dump_floats(out, "face_uvs", m.face_uvs);
    dump_numbers(out, "face_textures", m.face_textures);
    dump_numbers(out, "face_kinds", m.face_kinds);
    dump_numbers(out, "face_models", m.face_models);
    for (int s = 0; s < 2; ++s) {
        out << "reduced " << s << '\n';
        dump_numbers(out, "corners", m.reduced_corners[s]);
        dump_floats(out, "uvs", m.reduced_uvs[s]);
        dump_numbers(out, "textures", m.reduced_textures[s]);
        dump_numbers(out, "kinds", m.reduced_kinds[s]);
        dump_numbers(out, "models", m.reduced_models[s]);
    }
    dump_floats(out, "model_origins", m.model_origins);
    dump_floats(out, "model_joints", m.model_joints);
    dump_numbers(out, "model_parts", m.model_parts);
    dump_numbers(out, "model_adjuncts", m.model_adjuncts);
    dump_numbers(out, "model_parents", m.model_parents);
    dump_floats(out, "model_lengths", m.model_lengths);
    dump_numbers(out, "model_vertex_starts", m.model_vertex_starts);
    dump_floats(out, "vertices", m.vertices);
    dump_numbers(out, "source_vertex_map", m.source_vertex_map);
    for (const auto& t : m.part_textures)
        out << "part_texture " << t->info.width << 'x' << t->info.height << ' ' << t->info.bit_count << ' '
            << texel_hash(t->pixels) << '\n';
    for (size_t i = 0; i < m.overlay_textures.size(); ++i)
        out << "overlay_texture " << m.overlay_parts[i] << ' ' << m.overlay_adjuncts[i] << ' ' << m.overlay_layers[i]
            << ' ' << m.overlay_growths[i] << ' ' << texel_hash(m.overlay_textures[i]->pixels) << '\n';
    for (const auto& morph : m.morphs) {
        dump_floats(out, "morph_deltas", morph->morph_deltas);
        dump_numbers(out, "morph_points", morph->morph_points);
    }
    dump_floats(out, "model_extents", {def.model_extents.begin(), def.model_extents.end()});
    out << "sense_centre_model " << def.sense_centre_model << '\n';
    return out.str();
}

TEST_F(CasteTemplateTest, ListsUnderTwoSeedsMatchThePinnedDump) {
    make_fixture_body(def_);
    std::string text;
    for (int32_t seed : {4242, 1234567}) {
        build(seed);
        const std::string first = dump_template(def_);
        const int32_t after = random_state;
        BodyDefinition again;
        make_fixture_body(again);
        random_state = seed;
        build_body_model_template(again);
        EXPECT_EQ(dump_template(again), first) << "seed " << seed << " built twice";
        EXPECT_EQ(random_state, after);
        free_model_template(again.model);
        text += "seed " + std::to_string(seed) + " ends at " + std::to_string(after) + "\n" + first;
        free_model_template(def_.model);
    }
    expect_pinned_text(text, DUMP_FILE, "VESSMARK_WRITE_TEMPLATE_DUMP");
}

}  // namespace
