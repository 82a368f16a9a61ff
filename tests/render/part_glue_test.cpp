// Glueing single part models: directions of connection locations, the roll and scale, sockets,
// holes, glue bands and caps, the approximated band, morphs and bad indices in model files.
#include "render/part_glue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "caste_fixture.h"
#include "defs/species.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/random.h"
#include "render/model_template.h"
#include "sim/body_condition_fixture.h"
#include "stock/model_file.h"

using namespace caste_fixture;
using body_fixture::add_adjunct;
using body_fixture::add_part;

namespace {

namespace fs = std::filesystem;

// A plain box: bottom ring 0-3 at h 0, top ring 4-7 at h `height`.
ModelRecord box(int32_t height) {
    ModelRecord model;
    const BoxSize s{-4, 6, -3, 5, height};
    add_ring(model, s, 0);
    add_ring(model, s, height);
    add_box_triangles(model, {0, 1, 2, 3, 4, 5, 6, 7});
    set_glue(model, 0.05f);
    model.scale = 2.0f;
    return model;
}

class PartGlueTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_root = game_root();
        char pattern[] = "/tmp/vessmark-glue-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        set_game_root(root);
        ASSERT_TRUE(ensure_game_folder("stock"));
        old_seed = random_state;
        random_state = 4711;
    }
    void TearDown() override {
        free_model_template(def.model);
        set_game_root(old_root);
        random_state = old_seed;
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Numbers the models whose files load, as the template does, and adds each in build order.
    void build() {
        int16_t next = 0;
        auto number = [&](BodyComponent& c) {
            ModelRecord probe;
            if (c.model_file && load_model_file(*c.model_file, probe)) c.model_number = next++;
            else c.model_number = -1;
        };
        for (auto& p : def.parts) {
            number(p->component);
            for (auto& a : p->adjuncts) number(a->component);
        }
        scratch.model_count = next;
        scratch.sockets.assign(static_cast<size_t>(next), {0, 0, 0, 0});
        scratch.socket_found.assign(static_cast<size_t>(next), 0);
        scratch.leaf_flags.assign(static_cast<size_t>(next), 0);
        def.model.model_vertex_starts.push_back(0);
        for (size_t k = 0; k < def.parts.size(); ++k) {
            build_part_model(def, static_cast<int32_t>(k), -1, scratch);
            for (size_t l = 0; l < def.parts[k]->adjuncts.size(); ++l)
                build_part_model(def, static_cast<int32_t>(k), static_cast<int32_t>(l), scratch);
        }
    }

    // Triangles of a set (-1 full, 0 approximated) drawn for model m, of face kind `kind`.
    size_t count_faces(int set, int16_t m, int kind = -1) const {
        const auto& models = set < 0 ? def.model.face_models : def.model.reduced_models[static_cast<size_t>(set)];
        const auto& kinds = set < 0 ? def.model.face_kinds : def.model.reduced_kinds[static_cast<size_t>(set)];
        size_t n = 0;
        for (size_t i = 0; i < models.size(); ++i)
            if (models[i] == m && (kind < 0 || kinds[i] == kind)) ++n;
        return n;
    }

    BodyDefinition def;
    ModelBuildScratch scratch;
    std::string root, old_root;
    int32_t old_seed = 0;
};

TEST(ConnectionLocation, DirectionsOfEveryCode) {
    struct Case {
        int32_t code;
        ConnectionDirection d;
    };
    const Case cases[] = {
        {0, {0, 0, 0}},   {1, {3, 0, 0}},   {10, {-3, 0, 0}}, {19, {0, 0, 3}},   {28, {0, 0, -3}},
        {37, {0, 3, 0}},  {46, {0, -3, 0}}, {2, {2, 1, 0}},   {3, {2, 1, -1}},   {9, {2, 0, 1}},
        {16, {-2, -1, 1}}, {22, {1, -1, 2}}, {27, {0, -1, 2}}, {33, {-1, 1, -2}}, {36, {0, -1, -2}},
        {48, {1, -2, 1}}, {51, {0, -2, -1}}, {54, {-1, -2, -1}}, {55, {0, 0, 0}}, {-1, {0, 0, 0}},
        {1000, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const ConnectionDirection d = connection_direction(c.code);
        EXPECT_EQ(d.top, c.d.top) << c.code;
        EXPECT_EQ(d.front, c.d.front) << c.code;
        EXPECT_EQ(d.right, c.d.right) << c.code;
    }
    // The whole front ring points straight ahead.
    for (int32_t code = 38; code <= 45; ++code) {
        const ConnectionDirection d = connection_direction(code);
        EXPECT_TRUE(d.top == 0 && d.front == 2 && d.right == 0) << code;
    }
    // Every ring cell of the other faces is distinct within its face.
    for (int32_t face : {1, 10, 19, 28, 46}) {
        for (int32_t a = face + 1; a <= face + 8; ++a)
            for (int32_t b = a + 1; b <= face + 8; ++b) {
                const ConnectionDirection x = connection_direction(a), y = connection_direction(b);
                EXPECT_FALSE(x.top == y.top && x.front == y.front && x.right == y.right) << a << " " << b;
            }
    }
    EXPECT_STREQ(CONNECTION_LOCATION_NAMES[38], "Front, Top");
}

// Vertices are rolled with truncation toward zero, the file's second coordinate becomes x, and
// the scale follows volume and elongation.
TEST_F(PartGlueTest, RollSwapAndScale) {
    ModelRecord model;
    add_vertex(model, 10, 7, 3);
    add_vertex(model, -10, -7, -5);
    add_vertex(model, 1, 2, 3, 0);  // a frill vertex: dropped
    model.frills.push_back(std::make_unique<ModelFrill>());
    for (int32_t& g : model.glue_vertices) g = 0;  // the loader wants them to name vertices
    model.scale = 2.0f;
    ASSERT_TRUE(save_model_file("pair", model));

    struct Case {
        int16_t kind;
        int offset;  // where the elongation is written
        float e;
        bool elongated;
    };
    const Case cases[] = {
        {SHAPE_APPENDAGE, 0, 8.0f, true}, {SHAPE_SPIKE, 0, 8.0f, true},     {SHAPE_BRANCH, 12, 8.0f, true},
        {SHAPE_BRANCH, 0, 8.0f, false},   {SHAPE_BALL, 0, 8.0f, false},     {SHAPE_APPENDAGE, 0, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " offset " << c.offset);
        free_model_template(def.model);
        def.parts.clear();
        BodyPartDef& part = add_part(def, -1, 1000);
        part.component.model_file = "pair";
        part.component.shape_kind = c.kind;
        set_shape_field(part.component.shape, ShapeField<float>{static_cast<uint8_t>(c.offset)}, c.e);
        part.component.rotation_low = part.component.rotation_mid_point = part.component.rotation_high = 0.3f;
        build();

        const double s = std::pow(1000.0, 0.333) * 0.05;
        const double sa = c.elongated ? s / std::pow(8.0, 0.333) : s;
        const double sc = c.elongated ? s * 8.0 / std::pow(8.0, 0.333) : s;
        ASSERT_EQ(def.model.model_lengths.size(), 1u);
        EXPECT_FLOAT_EQ(def.model.model_lengths[0], static_cast<float>(sc));
        // (10, 7) turned by 0.3: p 11.62 -> 11, q 3.73 -> 3; the negated vertex truncates to -11, -3.
        ASSERT_EQ(def.model.vertices.size(), 6u);
        const float expected[6] = {static_cast<float>(3 * 2 * sa),  static_cast<float>(11 * 2 * sa),
                                   static_cast<float>(3 * 2 * sc),  static_cast<float>(-3 * 2 * sa),
                                   static_cast<float>(-11 * 2 * sa), static_cast<float>(-5 * 2 * sc)};
        for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(def.model.vertices[static_cast<size_t>(i)], expected[i]) << i;
        EXPECT_EQ(def.model.source_vertex_map, (std::vector<int32_t>{0, 1, 0}));
        EXPECT_EQ(def.model.model_vertex_starts, (std::vector<int32_t>{0, 6}));
        EXPECT_EQ(def.model.model_parents, (std::vector<int16_t>{-1}));
        EXPECT_EQ(scratch.leaf_flags[0], 1);
    }
}

// The roll draws 1 + averages numbers below 10001 and then one below 2, even when the range is
// all 0 and the model is not turned.
TEST_F(PartGlueTest, RollDrawsEvenWithoutARange) {
    ModelRecord model;
    add_vertex(model, 10, 7, 3);
    for (int32_t& g : model.glue_vertices) g = 0;
    ASSERT_TRUE(save_model_file("dot", model));
    std::vector<int32_t> ends;
    for (int16_t averages : {0, 3}) {
        free_model_template(def.model);
        def.parts.clear();
        BodyPartDef& part = add_part(def, -1, 50);
        part.component.model_file = "dot";
        part.component.shape_kind = SHAPE_BALL;
        part.component.rotation_averages = averages;
        random_state = 99;
        build();
        ends.push_back(random_state);
        const double s = std::pow(50.0, 0.333) * 0.05;
        ASSERT_EQ(def.model.vertices.size(), 3u);
        EXPECT_FLOAT_EQ(def.model.vertices[0], static_cast<float>(7 * s));
        EXPECT_FLOAT_EQ(def.model.vertices[1], static_cast<float>(10 * s));
    }
    // Everything else drew the same; three more averages are exactly three more draws.
    random_state = ends[0];
    for (int i = 0; i < 3; ++i) step_random();
    EXPECT_EQ(random_state, ends[1]);
}

// Children pick add-points by best score, the first wins a tie, children at one code share the
// socket, the front ring matches straight ahead; used quads are holed, triangles sharing only
// two corners stay; the band and caps carry the socket's corners.
TEST_F(PartGlueTest, SocketsHolesBandsAndCaps) {
    ModelRecord trunk = box(20);
    add_add_point(trunk, 2, {1, 2, 6, 5});   // "Top, Front": loses to the Front point below
    add_add_point(trunk, 37, {2, 3, 7, 6});  // "Front"
    add_add_point(trunk, 46, {0, 1, 5, 4});  // "Back": nothing attaches here
    add_add_point(trunk, 1, {4, 5, 6, 7});   // "Top"
    add_add_point(trunk, 1, {0, 1, 2, 3});   // a second "Top": the first one wins
    ASSERT_TRUE(save_model_file("trunk", trunk));
    ASSERT_TRUE(save_model_file("box", box(10)));

    BodyPartDef& t = add_part(def, -1, 1000);
    t.component.model_file = "trunk";
    t.component.shape_kind = SHAPE_BALL;
    BodyPartDef& head = add_part(def, 0, 64);  // model 2, at Top
    head.component.model_file = "box";
    head.component.shape_kind = SHAPE_BALL;
    head.component.connection_location = 1;
    BodyPartDef& arm = add_part(def, 0, 27);  // model 3, at "Front, Top"
    arm.component.model_file = "box";
    arm.component.shape_kind = SHAPE_BALL;
    arm.component.connection_location = 38;
    AdjunctDef& horn = add_adjunct(t, 8, false);  // model 1, also at Top
    horn.component.model_file = "box";
    horn.component.shape_kind = SHAPE_BALL;
    horn.component.connection_location = 1;
    build();

    const ModelTemplate& m = def.model;
    EXPECT_EQ(m.model_parts, (std::vector<int16_t>{0, 0, 1, 2}));
    EXPECT_EQ(m.model_adjuncts, (std::vector<int16_t>{-1, 0, -1, -1}));
    EXPECT_EQ(m.model_parents, (std::vector<int16_t>{-1, 0, 0, 0}));
    // Trunk vertex v is template vertex v, corner value 3v. Sockets are (P3, P2, P4, P1).
    const std::array<int32_t, 4> top{18, 15, 21, 12};
    const std::array<int32_t, 4> front{21, 9, 18, 6};
    EXPECT_EQ(scratch.sockets[1], top);
    EXPECT_EQ(scratch.sockets[2], top);
    EXPECT_EQ(scratch.sockets[3], front);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(scratch.socket_found[static_cast<size_t>(i)], 1) << i;

    // The trunk lost its top (triangles 2, 3) and front (8, 9) only: the back and "Top, Front"
    // quads were not chosen, the bottom quad of the second Top point was not used.
    EXPECT_EQ(count_faces(-1, 0), 8u);
    for (size_t i = 0; i < m.face_models.size(); ++i) {
        if (m.face_models[i] != 0) continue;
        int in_top = 0;
        for (int c = 0; c < 3; ++c)
            in_top += std::find(top.begin(), top.end(), m.face_corners[3 * i + static_cast<size_t>(c)]) != top.end();
        EXPECT_LT(in_top, 3) << i;  // side triangles keep two top corners and stay
    }
    // Each child: 12 box triangles less its glued bottom (2), 8 band triangles, 2 + 2 caps.
    for (int16_t child : {1, 2, 3}) {
        EXPECT_EQ(count_faces(-1, child, 0), 18u) << child;
        EXPECT_EQ(count_faces(-1, child, 1), 2u) << child;
        EXPECT_EQ(count_faces(-1, child, 2), 2u) << child;
    }

    // The head's band starts (S2 c0, G3 c1, S3 c2); its caps use the joint texture (4 models).
    const int32_t head_start = m.model_vertex_starts[2] / 3;
    size_t band = 0;
    while (band < m.face_models.size() && !(m.face_models[band] == 2 && m.face_kinds[band] == 0 &&
                                             m.face_corners[3 * band] == top[2]))
        ++band;
    ASSERT_LT(band, m.face_models.size());
    EXPECT_EQ(m.face_corners[3 * band + 1], 3 * (head_start + 3));
    EXPECT_EQ(m.face_corners[3 * band + 2], top[3]);
    EXPECT_FLOAT_EQ(m.face_uvs[6 * band], 0.05f);
    EXPECT_FLOAT_EQ(m.face_uvs[6 * band + 5], 0.05f + 5.0f / 96.0f);
    EXPECT_EQ(m.face_textures[band], 2);
    size_t cap = 0;
    while (cap < m.face_models.size() && !(m.face_models[cap] == 2 && m.face_kinds[cap] == 2)) ++cap;
    ASSERT_LT(cap, m.face_models.size());
    EXPECT_EQ(m.face_textures[cap], 4);
    EXPECT_EQ((std::vector<int32_t>(m.face_corners.begin() + static_cast<std::ptrdiff_t>(3 * cap),
                                    m.face_corners.begin() + static_cast<std::ptrdiff_t>(3 * cap + 12))),
              (std::vector<int32_t>{top[0], top[2], top[1], top[1], top[2], top[3], top[0], top[1], top[2], top[1],
                                    top[3], top[2]}));
    EXPECT_EQ((std::vector<float>(m.face_uvs.begin() + static_cast<std::ptrdiff_t>(6 * cap),
                                  m.face_uvs.begin() + static_cast<std::ptrdiff_t>(6 * cap + 24))),
              (std::vector<float>{0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(m.face_kinds[cap + 2], 1);

    // The head hangs from the centre of the trunk's top, one length below; it rests on top.
    const float f = 2.0f;
    const double sa = std::pow(1000.0, 0.333) * 0.05;
    EXPECT_NEAR(m.model_joints[6], (5 * f * sa + -3 * f * sa) / 2, 1e-4);  // x from the file's q
    EXPECT_NEAR(m.model_joints[8], 20 * f * sa, 1e-4);
    EXPECT_NEAR(m.model_origins[8], m.model_joints[8] - m.model_lengths[2], 1e-5);
    // The arm on the front face is shifted so its glue-in quad's smallest y (the file's p, -4)
    // sits on the joint: the quad's centre y (p 1) plus 4 of the arm's units; x is not shifted.
    const double arm_sa = std::pow(27.0, 0.333) * 0.05;
    EXPECT_NEAR(m.model_origins[10] - m.model_joints[10], 0, 1e-6);
    EXPECT_NEAR(m.model_joints[10], 1 * f * sa + 4 * f * arm_sa, 1e-4);
    EXPECT_NEAR(m.model_joints[9], 5 * f * sa, 1e-4);
}

// The approximated set: the root and the leaves; a leaf's band goes to its root child's socket
// with that child's number; adjuncts and inner parts are left out.
TEST_F(PartGlueTest, ApproximatedBandsReachTheRoot) {
    ModelRecord trunk = box(20);
    add_add_point(trunk, 1, {4, 5, 6, 7});
    ASSERT_TRUE(save_model_file("trunk", trunk));
    ModelRecord limb = box(10);
    add_add_point(limb, 1, {4, 5, 6, 7});
    ASSERT_TRUE(save_model_file("limb", limb));
    add_part(def, -1, 1000).component.model_file = "trunk";  // 0
    BodyPartDef& upper = add_part(def, 0, 64);                // 1: inner
    upper.component.model_file = "limb";
    upper.component.connection_location = 1;
    add_adjunct(upper, 8, false).component.model_file = "limb";  // 2: adjunct, never approximated
    BodyPartDef& lower = add_part(def, 1, 27);                   // 3: leaf, grandchild
    lower.component.model_file = "limb";
    lower.component.connection_location = 1;
    BodyPartDef& tip = add_part(def, 2, 8);  // 4: leaf, great-grandchild
    tip.component.model_file = "limb";
    tip.component.connection_location = 1;
    build();

    EXPECT_EQ(scratch.leaf_flags, (std::vector<uint8_t>{1, 0, 0, 0, 1}));
    const ModelTemplate& m = def.model;
    // Root: its 12 triangles (no holes in this set); the tip: 10 own triangles; two bands of 8
    // carry model 1 (the tip's root child); nothing else.
    EXPECT_EQ(count_faces(0, 0), 12u);
    EXPECT_EQ(count_faces(0, 1), 8u);
    EXPECT_EQ(count_faces(0, 2), 0u);
    EXPECT_EQ(count_faces(0, 3), 0u);
    EXPECT_EQ(count_faces(0, 4), 10u);
    EXPECT_EQ(m.reduced_kinds[0].size(), 30u);
    for (size_t i = 0; i < m.reduced_models[0].size(); ++i)
        if (m.reduced_models[0][i] == 1) {
            EXPECT_EQ(m.reduced_textures[0][i], 4);  // the tip's own texture
            EXPECT_EQ(m.reduced_corners[0][3 * i], scratch.sockets[1][2]);
            break;
        }
}

// A child of a model without add-points gets no socket: no band, no caps; bad numbers in the
// component or the file (frill vertices in base triangles, glue-in or add-points, a missing
// deformation, an empty model) are skipped.
TEST_F(PartGlueTest, MissingSocketsAndBadIndicesAreSkipped) {
    ModelRecord bare = box(20);  // no add-points
    ASSERT_TRUE(save_model_file("bare", bare));
    ModelRecord odd = box(10);
    add_vertex(odd, 1, 1, 1, 0);  // vertex 8, a frill vertex
    odd.frills.push_back(std::make_unique<ModelFrill>());
    odd.triangles.insert(odd.triangles.end(), {8, 1, 2});  // a base triangle through it: skipped
    odd.triangle_texture_coords.insert(odd.triangle_texture_coords.end(), 6, 0.5f);
    odd.triangle_frill.push_back(BASE_MESH);
    add_add_point(odd, 1, {4, 5, 6, 8});  // names the dropped vertex: never chosen
    add_add_point(odd, 10, {0, 1, 2, 3});
    auto deformation = std::make_unique<ModelDeformation>();
    deformation->vertex_indices = {8, 5};
    deformation->shifts = {1, 2, 3, 4, -5, 6};
    odd.deformations.push_back(std::move(deformation));
    ASSERT_TRUE(save_model_file("odd", odd));
    ASSERT_TRUE(save_model_file("empty", ModelRecord{}));

    add_part(def, -1, 1000).component.model_file = "bare";  // 0
    BodyPartDef& child = add_part(def, 0, 64);                // 1: no socket on a bare parent
    child.component.model_file = "odd";
    child.component.connection_location = 1;
    child.component.deformation_types = {0, 7, -2};
    BodyPartDef& hollow = add_part(def, 1, 8);  // 2: no vertices, glue-in names nothing
    hollow.component.model_file = "empty";
    hollow.component.connection_location = 1;
    BodyPartDef& lost = add_part(def, 1, 8);  // no file: no number, nothing written
    lost.component.model_file = "missing";
    lost.component.connection_location = 10;
    build();

    const ModelTemplate& m = def.model;
    EXPECT_EQ(m.model_parents, (std::vector<int16_t>{-1, 0, 1}));
    EXPECT_EQ(scratch.socket_found, (std::vector<uint8_t>{0, 0, 1}));
    // The bare parent keeps all 12 triangles; the child drops its glued bottom only and has no
    // band or caps; the frill triangle is gone.
    EXPECT_EQ(count_faces(-1, 0), 12u);
    EXPECT_EQ(count_faces(-1, 1), 10u);
    // "Top" on the odd model resolves to its "Bottom" point (score 4): the first names a dropped
    // vertex. The hollow model has nothing to glue: caps, no band.
    EXPECT_EQ(count_faces(-1, 2, 0), 0u);
    EXPECT_EQ(count_faces(-1, 2, 1) + count_faces(-1, 2, 2), 4u);
    const int32_t odd_start = m.model_vertex_starts[1] / 3;
    EXPECT_EQ(scratch.sockets[2], (std::array<int32_t, 4>{3 * (odd_start + 2), 3 * (odd_start + 1),
                                                           3 * (odd_start + 3), 3 * odd_start}));
    // Morphs: one per choice; the dropped vertex's point is left out, the bad choices are empty.
    ASSERT_EQ(m.morphs.size(), 3u);
    EXPECT_EQ(m.morphs[0]->morph_points, (std::vector<int32_t>{8 + 5}));  // the bare model's 8 vertices first
    ASSERT_EQ(m.morphs[0]->morph_deltas.size(), 3u);
    const double sa = std::pow(64.0, 0.333) * 0.05;
    EXPECT_FLOAT_EQ(m.morphs[0]->morph_deltas[0], static_cast<float>(-5 * 2 * sa));
    EXPECT_FLOAT_EQ(m.morphs[0]->morph_deltas[1], static_cast<float>(4 * 2 * sa));
    EXPECT_FLOAT_EQ(m.morphs[0]->morph_deltas[2], static_cast<float>(6 * 2 * sa));
    EXPECT_TRUE(m.morphs[1]->morph_points.empty());
    EXPECT_TRUE(m.morphs[2]->morph_points.empty());
    EXPECT_EQ(m.source_vertex_map[8 + 8], 0);
    EXPECT_EQ(m.source_vertex_map[8 + 5], odd_start + 5);
    EXPECT_EQ(m.model_vertex_starts.size(), 4u);
    EXPECT_EQ(m.part_textures.size(), 3u);
}

}  // namespace
