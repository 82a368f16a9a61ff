// A caste's template around the models: numbering only models whose file loads, the empty
// template, the texture uploads and the joint texture, branch textures, the trashy set's
// choice among equal extremes, and freeing.
#include "render/model_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "defs/species.h"
#include "platform/random.h"
#include "platform/texture_sink.h"
#include "sim/body_condition_fixture.h"
#include "stock/color_template.h"
#include "stock/model_file.h"
#include "stock/stock_folder.h"

using namespace body_fixture;

namespace {

// A box of eight vertices with its twelve triangles; many vertices tie for every extreme.
ModelRecord box_model() {
    ModelRecord model;
    const int32_t ring[4][2] = {{-4, -6}, {4, -6}, {4, 6}, {-4, 6}};
    for (int32_t h : {-3, 10})
        for (const auto& c : ring) {
            model.vertices.insert(model.vertices.end(), {c[0], c[1], h});
            model.vertex_frill.push_back(BASE_MESH);
        }
    const int32_t faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                  {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    for (const auto& f : faces) {
        model.triangles.insert(model.triangles.end(), {f[0], f[1], f[2]});
        for (int i = 0; i < 6; ++i) model.triangle_texture_coords.push_back(0.125f * static_cast<float>(i));
        model.triangle_frill.push_back(BASE_MESH);
    }
    for (int i = 0; i < 4; ++i) model.glue_vertices[i] = i;
    model.scale = 2.0f;
    return model;
}

class ModelTemplateTest : public StockFolderTest {
protected:
    void SetUp() override {
        StockFolderTest::SetUp();
        add_fixture_materials();
        set_texture_sink(&sink_);
        ASSERT_TRUE(save_model_file("box", box_model()));
    }
    void TearDown() override {
        free_model_template(def_.model);
        set_texture_sink(nullptr);
        clear_material_list();
        clear_color_template_list();
        StockFolderTest::TearDown();
    }
    // Gives the state of a fixture material one colour: entry 0 at lightness 0 of a new template.
    void colour_material(int32_t material, uint8_t red, uint8_t green, uint8_t blue) {
        auto t = std::make_unique<ColorTemplate>();
        t->low_red = red;
        t->low_green = green;
        t->low_blue = blue;
        ColourEntry entry;
        entry.colour = static_cast<int16_t>(color_template_list.size());
        color_template_list.push_back(std::move(t));
        ColourPattern& pattern = material_list[material]->material.states[0]->colour;
        pattern.entries = {entry};
        pattern.count = 1;
    }

    RecordingTextureSink sink_;
    BodyDefinition def_;
};

TEST_F(ModelTemplateTest, OnlyModelsWhoseFileLoadsAreNumberedAndListsStayAligned) {
    BodyPartDef& trunk = add_part(def_, -1, 1000);
    trunk.component.model_file = "box";                               // model 0
    add_adjunct(trunk, 30, false).component.model_file = "missing";  // not loadable: no number
    add_adjunct(trunk, 20, false).component.model_file = "box";      // model 1
    BodyPartDef& neck = add_part(def_, 0, 300);
    neck.component.model_file = "gone";                              // not loadable
    neck.component.model_number = 7;
    BodyPartDef& head = add_part(def_, 1, 200);
    head.component.model_file = "box";                               // model 2, its parent has none
    head.designation = DESIGNATION_SENSE_CENTER;
    add_part(def_, 0, 100).component.model_number = 9;               // names no model: untouched

    build_body_model_template(def_);
    const ModelTemplate& t = def_.model;
    EXPECT_EQ(trunk.component.model_number, 0);
    EXPECT_EQ(trunk.adjuncts[0]->component.model_number, -1);
    EXPECT_EQ(trunk.adjuncts[1]->component.model_number, 1);
    EXPECT_EQ(neck.component.model_number, -1);
    EXPECT_EQ(head.component.model_number, 2);
    EXPECT_EQ(def_.parts[3]->component.model_number, 9);
    EXPECT_EQ(t.model_parts, (std::vector<int16_t>{0, 0, 2}));
    EXPECT_EQ(t.model_adjuncts, (std::vector<int16_t>{-1, 1, -1}));
    EXPECT_EQ(t.model_parents, (std::vector<int16_t>{-1, 0, -1}));  // the head is a root
    EXPECT_EQ(def_.sense_centre_model, 2);
    ASSERT_EQ(t.model_vertex_starts.size(), 4u);
    EXPECT_EQ(t.model_vertex_starts.back(), static_cast<int32_t>(t.vertices.size()));
    EXPECT_EQ(t.model_origins.size(), 9u);
    EXPECT_EQ(t.model_lengths.size(), 3u);
    EXPECT_EQ(t.source_vertex_map.size(), 24u);
    EXPECT_EQ(recorded_boxes().size(), 2u);  // one box per file that does not load, not two

    // One texture per model and the joint texture, every one uploaded once.
    ASSERT_EQ(t.part_textures.size(), 4u);
    ASSERT_EQ(sink_.uploads.size(), 4u);
    for (size_t i = 0; i < t.part_textures.size(); ++i) {
        EXPECT_EQ(t.part_textures[i]->texture, sink_.uploads[i].name);
        EXPECT_FALSE(sink_.uploads[i].rgba);
    }
    EXPECT_EQ(sink_.uploads[3].width, 32);
    EXPECT_EQ(sink_.uploads[3].height, 32);
}

TEST_F(ModelTemplateTest, WithoutModelsTheTemplateStaysEmpty) {
    BodyPartDef& trunk = add_part(def_, -1, 1000);
    trunk.component.model_file = "missing";
    add_adjunct(trunk, 10, false).component.shape_kind = SHAPE_BRANCH;
    def_.sense_centre_model = 5;
    def_.model_extents = {1.0f, 2.0f, 3.0f};
    random_state = 77;
    const int32_t before = random_below(1u << 30);
    random_state = 77;

    build_body_model_template(def_);
    EXPECT_TRUE(def_.model.model_parts.empty());
    EXPECT_TRUE(def_.model.model_vertex_starts.empty());
    EXPECT_TRUE(def_.model.part_textures.empty());
    EXPECT_TRUE(def_.model.overlay_textures.empty());  // no branch texture either
    EXPECT_TRUE(sink_.uploads.empty());
    EXPECT_EQ(def_.sense_centre_model, 0);
    EXPECT_EQ(def_.model_extents, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(random_below(1u << 30), before);  // nothing drawn
}

TEST_F(ModelTemplateTest, JointTextureTakesTheBloodColourAndFreeingReleasesEveryName) {
    colour_material(BLOOD, 140, 12, 31);
    add_part(def_, -1, 1000).component.model_file = "box";
    def_.circulatory_material = std::make_unique<MaterialRef>();
    set_ref(*def_.circulatory_material, BLOOD);
    AdjunctDef& twig = add_adjunct(*def_.parts[0], 10, false);
    twig.component.shape_kind = SHAPE_BRANCH;

    build_body_model_template(def_);
    ASSERT_EQ(def_.model.part_textures.size(), 2u);
    const TextureImage& joint = *def_.model.part_textures[1];
    EXPECT_EQ(joint.info.bit_count, 24);
    ASSERT_EQ(joint.pixels.size(), 32u * 32u * 3u);
    for (size_t i = 0; i < joint.pixels.size(); i += 3) {
        ASSERT_EQ(joint.pixels[i], 140);
        ASSERT_EQ(joint.pixels[i + 1], 12);
        ASSERT_EQ(joint.pixels[i + 2], 31);
    }
    ASSERT_EQ(def_.model.overlay_textures.size(), 1u);
    std::vector<uint32_t> names;
    for (const auto& u : sink_.uploads) names.push_back(u.name);

    free_model_template(def_.model);
    std::vector<uint32_t> released = sink_.released;
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, names);
    EXPECT_TRUE(def_.model.part_textures.empty());
    EXPECT_TRUE(def_.model.overlay_textures.empty());
    EXPECT_TRUE(def_.model.vertices.empty());
}

// Branch adjuncts without a model get a see-through texture: walks from the corner that only
// go right or down, dots of each growth's colour, black wherever nothing was drawn.
TEST_F(ModelTemplateTest, BranchTexturesAreWalksAndDotsOnlyForModelLessBranches) {
    colour_material(FLESH, 90, 160, 20);
    colour_material(BONE, 250, 240, 230);
    BodyPartDef& trunk = add_part(def_, -1, 1000);
    trunk.component.model_file = "box";
    add_adjunct(trunk, 10, false).component.shape_kind = SHAPE_BALL;  // not a branch
    AdjunctDef& with_model = add_adjunct(trunk, 10, false);
    with_model.component.shape_kind = SHAPE_BRANCH;
    with_model.component.model_file = "box";                          // has a model: none
    AdjunctDef& twig = add_adjunct(trunk, 10, false);
    twig.component.shape_kind = SHAPE_BRANCH;
    add_growth(add_layer(twig.component, 5, FLESH), 1, 1, BONE);
    BodyPartDef& limb = add_part(def_, 0, 100);
    add_adjunct(limb, 10, false).component.shape_kind = SHAPE_BRANCH;  // no layer: black

    random_state = 4242;
    build_body_model_template(def_);
    const ModelTemplate& t = def_.model;
    ASSERT_EQ(t.overlay_textures.size(), 2u);
    EXPECT_EQ(t.overlay_parts, (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(t.overlay_adjuncts, (std::vector<int16_t>{2, 0}));
    EXPECT_EQ(t.overlay_layers, (std::vector<int16_t>{-1, -1}));
    EXPECT_EQ(t.overlay_growths, (std::vector<int16_t>{-1, -1}));
    ASSERT_TRUE(sink_.uploads.back().rgba);

    const std::vector<uint8_t>& px = t.overlay_textures[0]->pixels;
    ASSERT_EQ(px.size(), 32u * 32u * 4u);
    auto texel = [&](int row, int column) { return &px[(static_cast<size_t>(row) * 32 + column) * 4]; };
    EXPECT_EQ(texel(0, 0)[3], 255);
    int walked = 0, dots = 0;
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 32; ++column) {
            const uint8_t* p = texel(row, column);
            if (p[3] == 0) {
                ASSERT_EQ(p[0] + p[1] + p[2], 0) << row << "," << column;
                continue;
            }
            ASSERT_EQ(p[3], 255);
            if (p[0] == 250) {
                ++dots;
                continue;
            }
            ASSERT_EQ(p[0], 90);
            ASSERT_EQ(p[1], 160);
            ++walked;
            // A walk texel other than the corner is reached from the left or from above.
            if (row + column > 0) {
                const bool from_left = column > 0 && texel(row, column - 1)[3] == 255;
                const bool from_above = row > 0 && texel(row - 1, column)[3] == 255;
                EXPECT_TRUE(from_left || from_above) << row << "," << column;
            }
        }
    EXPECT_GE(walked + dots, 21);  // one walk alone takes at least 20 steps
    EXPECT_GT(dots, 50);           // 100 draws on 1024 texels rarely hit the same one twice
    EXPECT_LE(dots, 100);
    for (size_t i = 0; i < t.overlay_textures[1]->pixels.size(); i += 4)
        ASSERT_EQ(t.overlay_textures[1]->pixels[i] + t.overlay_textures[1]->pixels[i + 1], 0);

    // The same seed paints the same texture.
    const std::vector<uint8_t> first = px;
    random_state = 4242;
    build_body_model_template(def_);
    EXPECT_EQ(def_.model.overlay_textures[0]->pixels, first);
}

// Every extreme of a box ties among several vertices; the trashy set takes the first of them,
// and the ground shift puts the lowest vertex of the rest pose at z 0.
TEST_F(ModelTemplateTest, TrashySetTakesTheFirstOfEqualExtremes) {
    add_part(def_, -1, 1000).component.model_file = "box";
    build_body_model_template(def_);
    const ModelTemplate& t = def_.model;
    const std::vector<float>& v = t.vertices;
    ASSERT_EQ(v.size(), 24u);
    auto first_best = [&](auto score) {
        int32_t best = 0;
        for (int32_t i = 1; i < 8; ++i)
            if (score(i) > score(best)) best = i;
        return best * 3;
    };
    const int32_t top = first_best([&](int32_t i) { return v[i * 3 + 2]; });
    const int32_t xp = first_best([&](int32_t i) { return v[i * 3] - v[i * 3 + 2]; });
    const int32_t xm = first_best([&](int32_t i) { return v[i * 3 + 2] - v[i * 3]; });
    const int32_t yp = first_best([&](int32_t i) { return v[i * 3 + 1] - v[i * 3 + 2]; });
    EXPECT_EQ(t.reduced_corners[1],
              (std::vector<int32_t>{top, xp, xm, top, yp, xp, top, xm, yp, xp, yp, xm}));
    EXPECT_EQ(t.reduced_uvs[1], (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0,
                                                    1, 1, 0, 1}));
    EXPECT_EQ(t.reduced_textures[1], (std::vector<int32_t>(4, 0)));
    EXPECT_EQ(t.reduced_kinds[1], (std::vector<uint8_t>(4, 0)));
    EXPECT_EQ(t.reduced_models[1], (std::vector<int16_t>(4, 0)));

    float lowest = v[2], high[3] = {v[0], v[1], v[2]}, low[3] = {v[0], v[1], v[2]};
    for (size_t i = 0; i < v.size(); i += 3)
        for (int a = 0; a < 3; ++a) {
            high[a] = std::max(high[a], v[i + a]);
            low[a] = std::min(low[a], v[i + a]);
            lowest = std::min(lowest, v[i + 2]);
        }
    EXPECT_EQ(t.model_origins, (std::vector<float>{0.0f, 0.0f, -lowest}));
    EXPECT_EQ(t.model_joints, (std::vector<float>{0.0f, 0.0f, -lowest}));
    EXPECT_EQ(def_.model_extents, (std::array<float, 3>{high[0] - low[0], high[1] - low[1], high[2] - low[2]}));
    // The box differs along each axis, so swapped extents would show.
    EXPECT_NE(def_.model_extents[0], def_.model_extents[1]);
}

}  // namespace
