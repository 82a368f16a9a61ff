#include "render/body_textures.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "defs/species.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/random.h"
#include "platform/texture_sink.h"
#include "render/colour_fixture.h"
#include "render/model_template.h"
#include "sim/body_condition_fixture.h"
#include "sim/creature.h"
#include "stock/color_template.h"
#include "stock/material.h"
#include "stock/model_file.h"

namespace {

// The palette and material list the colour rules read, emptied around every test.
class BodyTextures : public ::testing::Test {
protected:
    void SetUp() override {
        clear_colour_lists();
        old_root = game_root();
        char pattern[] = "/tmp/vessmark-bodytex-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        set_game_root(root);
        ASSERT_TRUE(ensure_game_folder("stock"));
        ASSERT_TRUE(ensure_game_folder("art"));
        ASSERT_TRUE(ensure_game_folder("art/texture"));
        set_texture_sink(&sink);
        old_seed = random_state;
        random_state = 2029;
    }
    void TearDown() override {
        set_texture_sink(nullptr);
        set_game_root(old_root);
        random_state = old_seed;
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        clear_colour_lists();
    }
    std::string old_root, root;
    int32_t old_seed = 0;
    RecordingTextureSink sink;
    static std::unique_ptr<ColourPattern> pattern_of(int16_t colour) {
        auto p = std::make_unique<ColourPattern>();
        p->entries.push_back(ColourEntry{colour, 0, 0, 0});
        p->count = 1;
        return p;
    }
    // A material of two states, each coloured by its own template.
    static int32_t add_material(int16_t colour0, int16_t colour1) {
        auto entry = std::make_unique<MaterialListEntry>();
        for (int16_t colour : {colour0, colour1}) {
            auto state = std::make_unique<MaterialState>();
            state->colour = *pattern_of(colour);
            entry->material.states.push_back(std::move(state));
        }
        material_list.push_back(std::move(entry));
        return static_cast<int32_t>(material_list.size() - 1);
    }
    static TextureImage texture(int32_t w, int32_t h) {
        TextureImage t;
        t.info.width = w;
        t.info.height = h;
        t.info.bit_count = 24;
        t.pixels.assign(static_cast<size_t>(w * h * 3), 7);
        return t;
    }
    // A 4 x 4 picture in art/texture of one colour.
    static void write_picture(const std::string& name, uint8_t r, uint8_t g, uint8_t b, int side = 4) {
        std::vector<uint8_t> rgb;
        for (int i = 0; i < side * side; ++i) rgb.insert(rgb.end(), {r, g, b});
        ASSERT_TRUE(write_bmp_rgb(game_path("art/texture", name + ".bmp"), rgb, side, side));
    }
    // One triangle over four vertices (the glue-in quad); frills named by their texture names (""
    // for a frill without one).
    static void save_model(const std::string& name, const std::string& texture, std::vector<std::string> frills) {
        ModelRecord model;
        model.vertices = {0, 0, 0, 5, 0, 0, 0, 5, 0, 5, 5, 0};
        model.vertex_frill = {BASE_MESH, BASE_MESH, BASE_MESH, BASE_MESH};
        model.triangles = {0, 1, 2};
        model.triangle_texture_coords = {0, 0, 1, 0, 0, 1};
        model.triangle_frill = {BASE_MESH};
        if (!texture.empty()) model.texture_name = texture;
        for (const auto& f : frills) {
            auto frill = std::make_unique<ModelFrill>();
            frill->name = "frill " + f;
            if (!f.empty()) frill->texture_name = f;
            model.frills.push_back(std::move(frill));
        }
        ASSERT_TRUE(save_model_file(name, model));
    }
    static bool all_texels(const TextureImage& t, uint8_t r, uint8_t g, uint8_t b) {
        for (size_t i = 0; i + 2 < t.pixels.size(); i += 3)
            if (t.pixels[i] != r || t.pixels[i + 1] != g || t.pixels[i + 2] != b) return false;
        return true;
    }
};

TEST_F(BodyTextures, LocationRectanglesAreThirtySecondsOfTheTexture) {
    struct Case {
        int32_t code, w, h;
        bool found;
        TextureRect rect;
    };
    const Case cases[] = {
        {19, 32, 32, true, {12, 20, 10, 14}},   // "Right"
        {20, 64, 32, true, {8, 24, 10, 14}},    // "Right, Top": columns scale by the width
        {33, 32, 64, true, {22, 30, 58, 64}},   // "Left, Bottom/Front" ends at the last row
        {40, 32, 32, true, {4, 12, 0, 3}},      // "Front, Top/Left" starts at row 0
        {46, 100, 50, true, {37, 62, 28, 34}},  // "Back": w x n / 32 truncated
        {54, 32, 32, true, {22, 30, 21, 24}},   // the last code
        {0, 32, 32, false, {}},
        {18, 32, 32, false, {}},
        {55, 32, 32, false, {}},
        {-3, 32, 32, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TextureRect rect{-1, -2, -3, -4};
        ASSERT_EQ(location_texture_rect(c.code, c.w, c.h, rect), c.found);
        const TextureRect want = c.found ? c.rect : TextureRect{-1, -2, -3, -4};
        EXPECT_EQ(rect.x0, want.x0);
        EXPECT_EQ(rect.x1, want.x1);
        EXPECT_EQ(rect.y0, want.y0);
        EXPECT_EQ(rect.y1, want.y1);
    }
}

TEST_F(BodyTextures, JointTextureTakesTheBloodColour) {
    const int16_t red = add_colour(200, 10, 30);
    const int16_t brown = add_colour(90, 60, 20);
    const int16_t own = add_colour(15, 140, 250);
    BodyDefinition def;
    def.circulatory_material = std::make_unique<MaterialRef>();
    def.circulatory_material->index = add_material(brown, red);
    def.circulatory_material->state = 1;

    // The template: the material's state pattern, every texel, no jitter.
    TextureImage t = texture(32, 32);
    paint_joint_texture(t, def, nullptr);
    EXPECT_TRUE(all_texels(t, 200, 10, 30));

    // A body whose definition names a slot for that state takes its own colour ...
    Creature creature;
    creature.body = std::make_unique<CreatureBody>();
    creature.body->colour_patterns.push_back(pattern_of(brown));
    creature.body->colour_patterns.push_back(pattern_of(own));
    def.circulatory_variations = {0, 1};
    paint_joint_texture(t, def, &creature);
    EXPECT_TRUE(all_texels(t, 15, 140, 250));
    // ... a slot of -1 keeps the material's, and a slot the body lacks paints black.
    def.circulatory_variations = {0, -1};
    paint_joint_texture(t, def, &creature);
    EXPECT_TRUE(all_texels(t, 200, 10, 30));
    def.circulatory_variations = {0, 5};
    paint_joint_texture(t, def, &creature);
    EXPECT_TRUE(all_texels(t, 0, 0, 0));

    // No blood, or a state the material lacks: black.
    def.circulatory_variations.clear();
    def.circulatory_material->state = 2;
    t = texture(32, 32);
    paint_joint_texture(t, def, nullptr);
    EXPECT_TRUE(all_texels(t, 0, 0, 0));
    def.circulatory_material.reset();
    t = texture(32, 32);
    paint_joint_texture(t, def, nullptr);
    EXPECT_TRUE(all_texels(t, 0, 0, 0));
}

TEST_F(BodyTextures, JointTextureWritesOnlyTheTexelsItsBufferHolds) {
    BodyDefinition def;
    TextureImage t = texture(32, 32);
    t.pixels.resize(10);  // shorter than the header says: three whole texels
    paint_joint_texture(t, def, nullptr);
    EXPECT_EQ(t.pixels, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 7}));
}

TEST_F(BodyTextures, DestroyedModelRecordHoldsNothing) {
    ModelRecord record;
    record.triangles = {0, 1, 2};
    record.triangle_texture_coords = {0, 0, 1, 0, 1, 1};
    record.vertices = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    record.deformations.push_back(std::make_unique<ModelDeformation>());
    record.add_points.push_back(std::make_unique<ModelAddPoint>());
    record.frills.push_back(std::make_unique<ModelFrill>());
    record.vertex_frill = {-1, -1, 0};
    record.triangle_frill = {0};
    destroy_model_record(record);
    EXPECT_TRUE(record.triangles.empty());
    EXPECT_TRUE(record.triangle_texture_coords.empty());
    EXPECT_TRUE(record.vertices.empty());
    EXPECT_TRUE(record.deformations.empty());
    EXPECT_TRUE(record.add_points.empty());
    EXPECT_TRUE(record.frills.empty());
    EXPECT_TRUE(record.vertex_frill.empty());
    EXPECT_TRUE(record.triangle_frill.empty());
}

TEST_F(BodyTextures, FrillTexturesAreTintedWithTheGrowthColourAndListedWithTheirPlace) {
    const int16_t green = add_colour(20, 128, 64);
    const int32_t moss = add_material(green, green);
    const int32_t plain = add_material(-1, -1);  // its pattern names no colour template
    material_list[plain]->material.states[0]->colour.entries.clear();
    save_model("crested", "", {"", "crest", "bare"});
    write_picture("crest", 200, 100, 255);

    BodyDefinition def;
    BodyPartDef& part = body_fixture::add_part(def, -1, 100);
    part.component.model_file = "crested";
    body_fixture::add_layer(part.component, 10, moss);
    TissueLayer& layer = body_fixture::add_layer(part.component, 10, moss);
    struct Growth_ {
        int32_t material;
        int16_t frill;
    };
    const Growth_ growths[] = {
        {moss, 1},   // tinted green
        {moss, -1},  // no frill
        {moss, 0},   // a frill without a texture name: dropped
        {plain, 1},  // no colour: grey
        {moss, 7},   // the model has no frill 7: dropped
        {moss, 2},   // a texture that is not there: an empty picture keeps the numbering
    };
    for (const auto& g : growths) body_fixture::add_growth(layer, 1, 10, g.material).model_frill = g.frill;

    ModelRecord record;
    ASSERT_TRUE(load_model_file("crested", record));
    load_frill_textures(def, part.component, 0, -1, record, nullptr, 0, -1);

    std::vector<int16_t> frills;
    for (const auto& g : layer.growths) frills.push_back(g->model_frill);
    EXPECT_EQ(frills, (std::vector<int16_t>{1, -1, -1, 1, -1, 2}));
    ModelTemplate& model = def.model;
    ASSERT_EQ(model.overlay_textures.size(), 3u);
    EXPECT_EQ(model.overlay_parts, (std::vector<int16_t>{0, 0, 0}));
    EXPECT_EQ(model.overlay_adjuncts, (std::vector<int16_t>{-1, -1, -1}));
    EXPECT_EQ(model.overlay_layers, (std::vector<int16_t>{1, 1, 1}));
    EXPECT_EQ(model.overlay_growths, (std::vector<int16_t>{0, 3, 5}));
    // (channel x tint) >> 8
    EXPECT_TRUE(all_texels(*model.overlay_textures[0], 200 * 20 >> 8, 100 * 128 >> 8, 255 * 64 >> 8));
    EXPECT_TRUE(all_texels(*model.overlay_textures[1], 200 * 40 >> 8, 100 * 40 >> 8, 255 * 40 >> 8));
    EXPECT_EQ(model.overlay_textures[0]->info.width, 4);
    EXPECT_TRUE(model.overlay_textures[2]->pixels.empty());
    // The two read pictures were uploaded, the empty one not.
    ASSERT_EQ(sink.uploads.size(), 2u);
    EXPECT_EQ(model.overlay_textures[0]->texture, sink.uploads[0].name);
    EXPECT_EQ(sink.uploads[1].pixels, model.overlay_textures[1]->pixels);

    // For a body they go to its own overlay list and the template's stays as it was.
    Creature creature;
    creature.body = std::make_unique<CreatureBody>();
    body_fixture::make_living_body(*creature.body, def);
    for (auto& g : layer.growths) g->model_frill = 1;
    load_frill_textures(def, part.component, 0, -1, record, &creature, 0, -1);
    EXPECT_EQ(creature.body->textures_second.size(), 6u);
    EXPECT_EQ(model.overlay_textures.size(), 3u);
    free_model_template(def.model);
}

TEST_F(BodyTextures, BodyTexturesFollowTheTemplateSizesAndAreRebuiltFromScratch) {
    const int16_t red = add_colour(190, 20, 40);
    const int32_t blood = add_material(red, red);
    save_model("box", "skin", {"crest"});
    write_picture("crest", 255, 255, 255);
    BodyDefinition def;
    BodyPartDef& trunk = body_fixture::add_part(def, -1, 100);
    trunk.component.model_file = "box";
    trunk.component.model_number = 0;
    body_fixture::add_growth(body_fixture::add_layer(trunk.component, 10, blood), 1, 10, blood).model_frill = 0;
    BodyPartDef& lost = body_fixture::add_part(def, 0, 50);
    lost.component.model_file = "lost";  // no such file: its texture stays unpainted
    lost.component.model_number = 1;
    body_fixture::add_layer(lost.component, 10, blood);
    def.circulatory_material = std::make_unique<MaterialRef>();
    def.circulatory_material->index = blood;
    // The template's textures give the sizes: 16 x 8 and 8 x 16 for the models, 32 x 32 joint.
    for (auto [w, h] : {std::pair{16, 8}, {8, 16}, {32, 32}}) {
        def.model.part_textures.push_back(std::make_unique<TextureImage>(texture(w, h)));
        def.model.model_parts.push_back(0);
    }
    def.model.model_parts.pop_back();

    Creature creature;
    creature.body = std::make_unique<CreatureBody>();
    body_fixture::make_living_body(*creature.body, def);
    CreatureBody& body = *creature.body;
    // Whatever was there before is freed and its GL names given back.
    body.textures.push_back(std::make_unique<TextureImage>(texture(2, 2)));
    body.textures.back()->texture = 91;
    body.textures_second.push_back(std::make_unique<TextureImage>(texture(2, 2)));
    body.textures_second.back()->texture = 92;

    build_body_textures(creature);
    EXPECT_EQ(sink.released, (std::vector<uint32_t>{91, 92}));
    ASSERT_EQ(body.textures.size(), 3u);
    const int32_t sizes[3][2] = {{16, 8}, {8, 16}, {32, 32}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(body.textures[i]->info.width, sizes[i][0]);
        EXPECT_EQ(body.textures[i]->info.height, sizes[i][1]);
        EXPECT_EQ(body.textures[i]->pixels.size(), static_cast<size_t>(sizes[i][0] * sizes[i][1] * 3));
    }
    EXPECT_TRUE(all_texels(*body.textures[1], 0, 0, 0));
    EXPECT_TRUE(all_texels(*body.textures[2], 190, 20, 40));
    ASSERT_EQ(body.textures_second.size(), 1u);
    EXPECT_TRUE(all_texels(*body.textures_second[0], 190 * 255 >> 8, 20 * 255 >> 8, 40 * 255 >> 8));
    // The frill, then every part texture in order, each under its own name.
    ASSERT_EQ(sink.uploads.size(), 4u);
    EXPECT_EQ(sink.uploads[1].width, 16);
    EXPECT_EQ(sink.uploads[2].height, 16);
    EXPECT_EQ(body.textures[2]->texture, sink.uploads[3].name);
    EXPECT_TRUE(def.model.overlay_textures.empty());

    // An own-model body makes its textures: the bitmap's size when one was read, else 32 x 32.
    write_picture("skin", 100, 100, 100, 8);
    body.model_kind = MODEL_OWN_WITH_TRACTS;
    build_body_textures(creature);
    ASSERT_EQ(body.textures.size(), 3u);
    const int32_t own_sizes[3] = {8, 32, 32};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(body.textures[i]->info.width, own_sizes[i]);
        EXPECT_EQ(body.textures[i]->info.height, own_sizes[i]);
    }
    EXPECT_TRUE(all_texels(*body.textures[1], 0, 0, 0));
    EXPECT_TRUE(all_texels(*body.textures[2], 190, 20, 40));
    EXPECT_EQ(body.textures_second.size(), 1u);
    free_model_template(def.model);
}

}  // namespace
