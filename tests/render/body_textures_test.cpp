#include "render/body_textures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "defs/species.h"
#include "sim/creature.h"
#include "stock/color_template.h"
#include "stock/material.h"
#include "stock/model_file.h"

namespace {

// The palette and material list the colour rules read, emptied around every test.
class BodyTextures : public ::testing::Test {
protected:
    void SetUp() override { clear_lists(); }
    void TearDown() override { clear_lists(); }
    static void clear_lists() {
        material_list.clear();
        color_template_list.clear();
    }

    // A colour template whose low colour is (r, g, b); entries with lightness 0 give it.
    static int16_t add_colour(uint8_t r, uint8_t g, uint8_t b) {
        auto c = std::make_unique<ColorTemplate>();
        c->low_red = r;
        c->low_green = g;
        c->low_blue = b;
        c->high_red = 255;
        c->high_green = 255;
        c->high_blue = 255;
        color_template_list.push_back(std::move(c));
        return static_cast<int16_t>(color_template_list.size() - 1);
    }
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

}  // namespace
