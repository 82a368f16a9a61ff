// A body's own model built by the template's steps: the same geometry as the caste template for
// the same draws, the scale from the body's own sizes, numbering past files that do not load,
// the seed and the generator, branch quads, and frill faces following the growths.
#include "render/creature_model_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "caste_fixture.h"
#include "creature_model_compare.h"
#include "defs/species.h"
#include "platform/random.h"
#include "platform/texture_sink.h"
#include "render/creature_model.h"
#include "render/model_template.h"
#include "sim/body_condition_fixture.h"
#include "sim/body_instantiation.h"
#include "sim/creature_body.h"
#include "stock/color_template.h"
#include "stock/model_file.h"
#include "stock/stock_folder.h"

using namespace body_fixture;
using caste_fixture::add_add_point;
using caste_fixture::add_box_triangles;
using caste_fixture::add_ring;
using caste_fixture::BoxSize;
using caste_fixture::set_glue;

namespace {

// A box with a Top and a Right add-point, glued at its bottom ring; fine units, so a roll moves
// its corners by more than the truncation of the rolled coordinates.
ModelRecord slab_model() {
    ModelRecord model;
    const BoxSize s{-700, 900, -400, 500, 1600};
    add_ring(model, s, 0);
    add_ring(model, s, s.h);
    add_box_triangles(model, {0, 1, 2, 3, 4, 5, 6, 7});
    add_add_point(model, 1, {4, 5, 6, 7});
    add_add_point(model, 19, {5, 6, 2, 1});
    set_glue(model, 0.04f);
    model.scale = 0.0125f;
    return model;
}

// The fixture's head: vertex 4 and triangle 12 form frill 0, which replaces triangle 2; here
// the frill names a texture, so the caste displays it.
ModelRecord crest_model() {
    ModelRecord model = caste_fixture::head_model();
    model.frills[0]->texture_name = "crest";
    return model;
}

constexpr int16_t FRILL_TRIANGLE = 12;
constexpr int16_t REPLACED_TRIANGLE = 2;

class CreatureModelBuildTest : public StockFolderTest {
protected:
    void SetUp() override {
        StockFolderTest::SetUp();
        add_fixture_materials();
        set_texture_sink(&sink_);
        ASSERT_TRUE(save_model_file("slab", slab_model()));
        ASSERT_TRUE(save_model_file("crest", crest_model()));
        saved_random_ = random_state;
    }
    void TearDown() override {
        for (BodyDefinition* d : {&def_, &other_})
            free_model_template(d->model);
        set_texture_sink(nullptr);
        clear_material_list();
        clear_color_template_list();
        random_state = saved_random_;
        StockFolderTest::TearDown();
    }

    static BodyComponent& slab(BodyComponent& c, int16_t location) {
        c.model_file = "slab";
        c.shape_kind = SHAPE_BALL;
        c.connection_location = location;
        add_layer(c, 10, FLESH);
        return c;
    }
    // Trunk with a spine adjunct on top, an arm on its right and a hand on the arm's top.
    static void three_slabs(BodyDefinition& def, double scale) {
        BodyPartDef& trunk = add_part(def, -1, 1000 * scale);
        slab(trunk.component, 0);
        slab(add_adjunct(trunk, 64 * scale, false).component, 1);
        slab(add_part(def, 0, 216 * scale).component, 19);
        slab(add_part(def, 1, 27 * scale).component, 1);
    }

    // A body of `def`'s tree with its own (empty) model under `seed`.
    static void make_body(CreatureBody& body, BodyDefinition& def, int32_t seed, double relative_size = 1) {
        instantiate_part_tree(body.parts, def);
        body.body_definition = &def;
        body.part_definition_source = &def;
        body.relative_size = relative_size;
        body.model_kind = MODEL_OWN;
        body.own_model = std::make_unique<CreatureModel>();
        body.own_model->model_seed = seed;
    }

    // The full-set faces of model m whose file triangle is `source`.
    static std::vector<size_t> faces_of(const CreatureModel& model, int16_t m, int32_t source) {
        std::vector<size_t> found;
        for (size_t i = 0; i < model.face_sources.size(); ++i)
            if (model.face_models[i] == m && model.face_sources[i] == source) found.push_back(i);
        return found;
    }

    RecordingTextureSink sink_;
    BodyDefinition def_;
    BodyDefinition other_;
    int32_t saved_random_ = 0;
};

// The own model is the template's twin: with the same sizes it has the template's geometry and
// its face textures (each part its caste texture, caps the joint texture); with a larger body or
// a part whose own volume changed, the template of a caste with those volumes.
TEST_F(CreatureModelBuildTest, SameGeometryAsTheTemplateOfTheSameSizes) {
    struct Case {
        double relative_size;
        double arm_volume;  // the arm's own volume in the body, before the relative size
    };
    const Case cases[] = {{1.0, 216}, {8.0, 216}, {1.0, 343}, {0.125, 512}};
    three_slabs(def_, 1);
    random_state = 4242;
    build_body_model_template(def_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative_size);
        SCOPED_TRACE(c.arm_volume);
        BodyDefinition sized;
        three_slabs(sized, c.relative_size);
        sized.parts[1]->component.size = c.arm_volume * c.relative_size;
        random_state = 4242;
        build_body_model_template(sized);

        CreatureBody body;
        make_body(body, def_, 4242, c.relative_size);
        body.parts.parts[1]->state.size = c.arm_volume;
        assemble_creature_model(body, def_);
        expect_same_geometry(*body.own_model, sized.model);
        // Its trashy set (compared above) is made of built faces.
        EXPECT_EQ(body.own_model->reduced_sources[1], std::vector<int32_t>(4, -1));
        free_model_template(sized.model);
    }
}

// File triangles keep their number in the file, built ones (bands, caps) -1; the model's part
// indices are the tree's, so a piece appended to the tree gets its own model.
TEST_F(CreatureModelBuildTest, SourcesAndTreeIndices) {
    three_slabs(def_, 1);
    build_body_model_template(def_);
    CreatureBody body;
    make_body(body, def_, 17);
    // A split-off copy of the arm on the trunk, appended after the definition's parts.
    auto piece = std::make_unique<BodyPart>();
    instantiate_body_part(*piece, *def_.parts[1]);
    piece->definition = 1;
    piece->parent = 0;
    piece->state.size = 100;
    body.parts.parts.push_back(std::move(piece));
    assemble_creature_model(body, def_);
    const CreatureModel& m = *body.own_model;

    EXPECT_EQ(m.model_parts, (std::vector<int16_t>{0, 0, 1, 2, 3}));
    EXPECT_EQ(m.model_adjuncts, (std::vector<int16_t>{-1, 0, -1, -1, -1}));
    EXPECT_EQ(m.model_parents, (std::vector<int16_t>{-1, 0, 0, 2, 0}));
    EXPECT_EQ(body.parts.parts[3]->state.model_part, 4);
    ASSERT_EQ(m.face_sources.size(), m.face_kinds.size());
    // Per model: twelve file triangles less the holes, and for each glued model 8 band faces
    // and 4 caps of source -1.
    for (int16_t model = 0; model < 5; ++model) {
        size_t built = 0, filed = 0;
        for (size_t i = 0; i < m.face_sources.size(); ++i) {
            if (m.face_models[i] != model) continue;
            (m.face_sources[i] < 0 ? built : filed) += 1;
            if (m.face_sources[i] >= 0) {
                EXPECT_LT(m.face_sources[i], 12);
            }
        }
        EXPECT_EQ(built, model == 0 ? 0u : 12u) << model;
        EXPECT_GT(filed, 0u) << model;
    }
}

// Only models whose file loads are numbered: a part with a missing file keeps -1, its child
// becomes a root, and the lists stay one entry per model. A model-less adjunct shares its
// part's model, marked in its state.
TEST_F(CreatureModelBuildTest, PartsWhoseFileFailsAreSkippedAndTheirChildrenAreRoots) {
    BodyPartDef& trunk = add_part(def_, -1, 1000);
    slab(trunk.component, 0);
    add_adjunct(trunk, 8, true);
    BodyPartDef& lost = add_part(def_, 0, 216);
    lost.component.model_file = "missing";
    slab(add_part(def_, 1, 27).component, 1).rotation_averages = 0;
    def_.parts[2]->designation = DESIGNATION_SENSE_CENTER;
    build_body_model_template(def_);

    CreatureBody body;
    make_body(body, def_, 99);
    assemble_creature_model(body, def_);
    const CreatureModel& m = *body.own_model;
    EXPECT_EQ(body.parts.parts[0]->state.model_part, 0);
    EXPECT_EQ(body.parts.parts[0]->adjuncts[0]->state.model_part, 0);
    EXPECT_EQ(body.parts.parts[0]->adjuncts[0]->state.model_flag, 1);
    EXPECT_EQ(body.parts.parts[1]->state.model_part, -1);
    EXPECT_EQ(body.parts.parts[2]->state.model_part, 1);
    EXPECT_EQ(m.model_parents, (std::vector<int16_t>{-1, -1}));
    EXPECT_EQ(m.model_parts, (std::vector<int16_t>{0, 2}));
    EXPECT_EQ(m.model_origins.size(), 6u);
    EXPECT_EQ(m.model_lengths.size(), 2u);
    EXPECT_EQ(m.model_vertex_starts, (std::vector<int32_t>{0, 24, 48}));
    EXPECT_EQ(m.sense_centre_model, 1);
}

// The model's draws come from its seed alone: the same seed rebuilds the same model, another
// seed rolls the parts and turns the branch quad differently, and the game's generator is left
// as it was, with models or without.
TEST_F(CreatureModelBuildTest, SeedDecidesTheDrawsAndTheGeneratorIsRestored) {
    BodyPartDef& trunk = add_part(def_, -1, 1000);
    slab(trunk.component, 0);
    trunk.component.rotation_low = -0.6f;
    trunk.component.rotation_mid_point = 0.2f;
    trunk.component.rotation_high = 0.9f;
    trunk.component.rotation_averages = 0;
    AdjunctDef& twig = add_adjunct(trunk, 30, false);
    twig.component.shape_kind = SHAPE_BRANCH;
    add_layer(twig.component, 5, BONE);
    build_body_model_template(def_);
    ASSERT_EQ(def_.model.overlay_textures.size(), 1u);

    auto build = [&](int32_t seed) {
        auto body = std::make_unique<CreatureBody>();
        make_body(*body, def_, seed);
        random_state = 31337;
        assemble_creature_model(*body, def_);
        EXPECT_EQ(random_state, 31337);
        return body;
    };
    const auto first = build(5150);
    const auto again = build(5150);
    const auto other = build(8086);
    expect_same_model(*first->own_model, *again->own_model);
    EXPECT_EQ(first->own_model->model_seed, 5150);

    // The slab's eight vertices then the quad's four.
    const std::vector<float>& a = first->own_model->vertices;
    const std::vector<float>& b = other->own_model->vertices;
    ASSERT_EQ(a.size(), 12u * 3);
    ASSERT_EQ(b.size(), a.size());
    EXPECT_NE(std::vector<float>(a.begin(), a.begin() + 24), std::vector<float>(b.begin(), b.begin() + 24));
    EXPECT_NE(std::vector<float>(a.begin() + 24, a.end()), std::vector<float>(b.begin() + 24, b.end()));

    // No model at all: nothing built, nothing drawn.
    BodyDefinition& bare = other_;
    add_part(bare, -1, 50);
    CreatureBody empty;
    make_body(empty, bare, 5150);
    random_state = 2718;
    assemble_creature_model(empty, bare);
    EXPECT_EQ(random_state, 2718);
    EXPECT_TRUE(empty.own_model->model_parts.empty());
    EXPECT_TRUE(empty.own_model->model_vertex_starts.empty());
}

// A Branch adjunct the caste gave a branch texture gets a quad in its part's model: four
// unscaled vertices (K at the origin, H across at the drawn height, I and J halfway up) and the
// quad from both sides. The template itself has no such faces. A Branch adjunct with a model file
// has no branch texture: no quad, and no draws for it.
TEST_F(CreatureModelBuildTest, BranchQuadsOnlyForTexturedBranchesOfCreatureModels) {
    auto branchy = [&](BodyDefinition& def, int16_t second_shape) {
        BodyPartDef& trunk = add_part(def, -1, 1000);
        slab(trunk.component, 0);
        AdjunctDef& twig = add_adjunct(trunk, 30, false);
        twig.component.shape_kind = SHAPE_BRANCH;
        add_layer(twig.component, 5, BONE);
        BodyComponent& bough = slab(add_adjunct(trunk, 40, false).component, 1);
        bough.shape_kind = second_shape;
        bough.rotation_low = -0.4f;
        bough.rotation_high = 0.8f;
        random_state = 606;
        build_body_model_template(def);
    };
    branchy(def_, SHAPE_BRANCH);
    branchy(other_, SHAPE_APPENDAGE);
    const ModelTemplate& t = def_.model;
    const auto quad_texture = static_cast<int32_t>(t.part_textures.size());
    ASSERT_EQ(t.overlay_textures.size(), 1u);
    EXPECT_EQ(std::count_if(t.face_textures.begin(), t.face_textures.end(),
                            [&](int32_t x) { return x >= quad_texture; }),
              0);

    CreatureBody body;
    make_body(body, def_, 1234);
    assemble_creature_model(body, def_);
    const CreatureModel& m = *body.own_model;
    ASSERT_EQ(m.model_vertex_starts.size(), 3u);
    EXPECT_EQ(m.model_vertex_starts[1], (8 + 4) * 3);
    const float* k = &m.vertices[8 * 3];
    const float* i = k + 3;
    const float* h = k + 6;
    const float* j = k + 9;
    EXPECT_EQ(std::vector<float>(k, k + 3), (std::vector<float>{0, 0, 0}));
    EXPECT_NEAR(std::hypot(i[0], j[1]), 20.0, 1e-3);
    EXPECT_EQ(i[1], 0);
    EXPECT_EQ(j[0], 0);
    EXPECT_EQ(h[0], i[0]);
    EXPECT_EQ(h[1], j[1]);
    EXPECT_GE(h[2], -10);
    EXPECT_LE(h[2], 10);
    EXPECT_EQ(h[2], std::trunc(h[2]));
    EXPECT_EQ(i[2], h[2] / 2);
    EXPECT_EQ(j[2], h[2] / 2);

    std::vector<int32_t> quad_corners;
    for (size_t f = 0; f < m.face_textures.size(); ++f) {
        if (m.face_textures[f] != quad_texture) continue;
        EXPECT_EQ(m.face_models[f], 0);
        EXPECT_EQ(m.face_kinds[f], FACE_KIND_ORDINARY);
        EXPECT_EQ(m.face_sources[f], -1);
        quad_corners.insert(quad_corners.end(), m.face_corners.begin() + static_cast<std::ptrdiff_t>(3 * f),
                            m.face_corners.begin() + static_cast<std::ptrdiff_t>(3 * f + 3));
    }
    const int32_t K = 24, I = 27, H = 30, J = 33;
    EXPECT_EQ(quad_corners, (std::vector<int32_t>{K, I, J, K, J, I, H, I, J, H, J, I}));

    // The same body with the second Branch made an Appendage (same scale) comes out the same.
    CreatureBody plain;
    make_body(plain, other_, 1234);
    assemble_creature_model(plain, other_);
    expect_same_model(m, *plain.own_model);
}

// A frill some caste growth displays keeps its vertex; its faces show only while this body
// carries the growth, and then the triangle it replaces is hidden. Refreshing follows the
// amounts both ways, and a body built with the growth shows the same as one refreshed to it.
TEST_F(CreatureModelBuildTest, FrillFacesFollowTheGrowthAmounts) {
    BodyPartDef& trunk = add_part(def_, -1, 1000);
    slab(trunk.component, 0);
    BodyPartDef& head = add_part(def_, 0, 216);
    head.component.model_file = "crest";
    head.component.shape_kind = SHAPE_BALL;
    head.component.connection_location = 1;
    TissueLayer& skin = add_layer(head.component, 10, FLESH);
    add_growth(skin, 1, 0, BONE);                       // no frill
    add_growth(skin, 1, 0, BONE).model_frill = 0;       // shows the crest
    build_body_model_template(def_);
    ASSERT_EQ(def_.model.overlay_textures.size(), 1u);
    const auto crest_texture = static_cast<int32_t>(def_.model.part_textures.size());

    CreatureBody body;
    make_body(body, def_, 777);
    GrowthState& amount = *body.parts.parts[1]->state.layers[0]->growths[1];
    amount.amount = 0;
    assemble_creature_model(body, def_);
    CreatureModel& m = *body.own_model;
    // The head keeps all nine vertices, the crest's among them.
    EXPECT_EQ(m.model_vertex_starts[2] - m.model_vertex_starts[1], 9 * 3);

    auto kinds = [&](int32_t source) {
        std::vector<int> k;
        for (size_t f : faces_of(m, 1, source)) k.push_back(m.face_kinds[f]);
        return k;
    };
    auto approximated_crest_kind = [&]() {
        for (size_t f = 0; f < m.reduced_sources[0].size(); ++f)
            if (m.reduced_models[0][f] == 1 && m.reduced_sources[0][f] == FRILL_TRIANGLE) return int(m.reduced_kinds[0][f]);
        return -1;
    };
    const std::vector<int> hidden{FACE_KIND_NEVER}, shown{FACE_KIND_ORDINARY};
    ASSERT_EQ(faces_of(m, 1, FRILL_TRIANGLE).size(), 1u);
    EXPECT_EQ(m.face_textures[faces_of(m, 1, FRILL_TRIANGLE)[0]], crest_texture);
    EXPECT_EQ(kinds(FRILL_TRIANGLE), hidden);
    EXPECT_EQ(kinds(REPLACED_TRIANGLE), shown);
    EXPECT_EQ(approximated_crest_kind(), FACE_KIND_NEVER);
    const std::vector<uint8_t> absent_kinds = m.face_kinds;

    amount.amount = 3;
    refresh_body_frills(body);
    EXPECT_EQ(kinds(FRILL_TRIANGLE), shown);
    EXPECT_EQ(kinds(REPLACED_TRIANGLE), hidden);
    EXPECT_EQ(approximated_crest_kind(), FACE_KIND_ORDINARY);
    const std::vector<uint8_t> present_kinds = m.face_kinds;

    CreatureBody grown;
    make_body(grown, def_, 777);
    grown.parts.parts[1]->state.layers[0]->growths[1]->amount = 3;
    assemble_creature_model(grown, def_);
    EXPECT_EQ(grown.own_model->face_kinds, present_kinds);
    EXPECT_EQ(grown.own_model->reduced_kinds, m.reduced_kinds);

    amount.amount = 0;
    refresh_body_frills(body);
    EXPECT_EQ(m.face_kinds, absent_kinds);
}

// A frill no caste growth displays (its texture has no name, so the caste made no overlay for
// it) is dropped like in the template: no vertex, no face.
TEST_F(CreatureModelBuildTest, FrillWithoutCasteTextureIsDropped) {
    ModelRecord plain = crest_model();
    plain.frills[0]->texture_name = OwnedText{};
    ASSERT_TRUE(save_model_file("crest", plain));
    BodyPartDef& head = add_part(def_, -1, 216);
    head.component.model_file = "crest";
    add_growth(add_layer(head.component, 10, FLESH), 1, 4, BONE).model_frill = 0;
    build_body_model_template(def_);
    EXPECT_TRUE(def_.model.overlay_textures.empty());

    CreatureBody body;
    make_body(body, def_, 3);
    assemble_creature_model(body, def_);
    refresh_body_frills(body);
    EXPECT_EQ(body.own_model->vertices.size(), 8u * 3);
    EXPECT_TRUE(faces_of(*body.own_model, 0, FRILL_TRIANGLE).empty());
    EXPECT_EQ(std::count(body.own_model->face_kinds.begin(), body.own_model->face_kinds.end(), FACE_KIND_NEVER), 0);
}

}  // namespace
