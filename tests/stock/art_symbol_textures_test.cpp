// Magic-art symbol textures: the palette from the pattern's entries, the pixel colours and rows,
// which appearances get a texture and in what order, and the upload.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "magic/magic_art.h"
#include "stock/art_symbol_textures.h"
#include "stock/color_template.h"
#include "stock/symbol_template.h"
#include "support/gl_context.h"

namespace {

// A colour template whose blend at lightness 0 is (low) and at 100 is (high).
void add_color(uint8_t lr, uint8_t lg, uint8_t lb, uint8_t hr, uint8_t hg, uint8_t hb) {
    auto c = std::make_unique<ColorTemplate>();
    c->low_red = lr;
    c->low_green = lg;
    c->low_blue = lb;
    c->high_red = hr;
    c->high_green = hg;
    c->high_blue = hb;
    color_template_list.push_back(std::move(c));
}

// A symbol of width x height whose pixel bytes are given row by row from the top.
void add_symbol(int16_t width, int16_t height, std::vector<uint8_t> rows) {
    auto s = std::make_unique<SymbolTemplate>();
    s->width = width;
    s->height = height;
    s->pixels.resize(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s->pixels[static_cast<size_t>(x * height + y)] = rows[static_cast<size_t>(y * width + x)];
    symbol_template_list.push_back(std::move(s));
}

Appearance symbol_appearance(int16_t kind, int16_t symbol, std::vector<ColourEntry> entries) {
    Appearance a;
    a.kind = kind;
    a.pattern.entries = std::move(entries);
    a.pattern.count = static_cast<int16_t>(a.pattern.entries.size());
    a.pattern.symbol = symbol;
    return a;
}

using Rgba = std::array<int, 4>;

// The texel at template position (x, y), y counted from the template's top row.
Rgba texel(const TextureImage& image, int x, int y) {
    const int w = image.info.width, h = image.info.height;
    const size_t at = (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

class SymbolTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        color_template_list.clear();
        symbol_template_list.clear();
        add_color(0, 0, 0, 200, 100, 50);     // colour 0
        add_color(10, 20, 30, 10, 20, 30);    // colour 1: the same at every lightness
        add_color(255, 0, 0, 0, 0, 255);      // colour 2
    }
    void TearDown() override {
        color_template_list.clear();
        symbol_template_list.clear();
    }
};

TEST_F(SymbolTextureTest, OneEntryPaintsEveryColourNumber) {
    // Two rows of three: colour numbers 1, 2, 15 on top; 0, 4, 9 below.
    add_symbol(3, 2, {0x01, 0x02, 0x0F, 0x00, 0x04, 0x09});
    const Appearance a = symbol_appearance(APPEARANCE_GROUND_SYMBOL, 0, {ColourEntry{0, 0, 50, 0x1F40}});
    TextureImage image;
    ASSERT_TRUE(paint_appearance_symbol(a, image));
    ASSERT_EQ(image.info.width, 3);
    ASSERT_EQ(image.info.height, 2);
    ASSERT_EQ(image.pixels.size(), 24u);
    // Lightness 50 of colour 0; alpha 255 minus the low byte 0x40 of the transparency.
    const Rgba colour{100, 50, 25, 255 - 0x40};
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 1}}) EXPECT_EQ(texel(image, x, y), colour) << x << "," << y;
    EXPECT_EQ(texel(image, 0, 1), (Rgba{0, 0, 0, 0}));
    // Rows bottom-up: the template's bottom row comes first in the buffer.
    EXPECT_EQ(image.pixels[3], 0);
}

TEST_F(SymbolTextureTest, TwoEntriesAlternateAndShadeDarkens) {
    add_symbol(4, 1, {0x01, 0x02, 0x03, 0xF3});
    const Appearance a = symbol_appearance(APPEARANCE_FLOATING_SYMBOL, 0,
                                           {ColourEntry{2, 9, 0, 0}, ColourEntry{1, 9, 0, 55}});
    TextureImage image;
    ASSERT_TRUE(paint_appearance_symbol(a, image));
    const Rgba first{255, 0, 0, 255};
    EXPECT_EQ(texel(image, 0, 0), first);                   // slot 1: entry 0
    EXPECT_EQ(texel(image, 1, 0), (Rgba{10, 20, 30, 200})); // slot 2: entry 1
    EXPECT_EQ(texel(image, 2, 0), first);                   // slot 3: entry 0 again
    // 0xF3: shade 15 of colour 3 keeps a sixteenth of its colour and all of its alpha.
    EXPECT_EQ(texel(image, 3, 0), (Rgba{255 / 16, 0, 0, 255}));
}

TEST_F(SymbolTextureTest, OutOfRangeSymbolsAndEmptyPatterns) {
    add_symbol(1, 1, {0x05});
    add_symbol(2, 1, {0x01, 0x01});
    TextureImage image;
    // A symbol past the list falls back to template 0; a pattern without entries is clear.
    ASSERT_TRUE(paint_appearance_symbol(symbol_appearance(APPEARANCE_GROUND_SYMBOL, 7, {}), image));
    EXPECT_EQ(image.info.width, 1);
    EXPECT_EQ(texel(image, 0, 0), (Rgba{0, 0, 0, 0}));
    // An entry naming no colour template is black, its alpha still its own.
    ASSERT_TRUE(paint_appearance_symbol(symbol_appearance(APPEARANCE_GROUND_SYMBOL, 1, {ColourEntry{9, 0, 0, 0}}), image));
    EXPECT_EQ(texel(image, 1, 0), (Rgba{0, 0, 0, 255}));

    symbol_template_list.clear();
    TextureImage none;
    EXPECT_FALSE(paint_appearance_symbol(symbol_appearance(APPEARANCE_GROUND_SYMBOL, 0, {}), none));
    EXPECT_TRUE(none.pixels.empty());
}

TEST_F(SymbolTextureTest, OnlySymbolAppearancesGetTexturesInTheArtsOrder) {
    ASSERT_TRUE(open_test_gl_context(64, 64));
    take_gl_error();
    add_symbol(2, 2, {0x01, 0x00, 0x00, 0x01});
    MagicArt art;
    auto appearance = [](int16_t kind) {
        auto a = std::make_unique<Appearance>();
        *a = symbol_appearance(kind, 0, {ColourEntry{0, 0, 100, 0}});
        return a;
    };
    art.caster_appearances.push_back(appearance(APPEARANCE_GROUND_SYMBOL));
    art.spell_skills.push_back(std::make_unique<SpellSkill>());
    art.spell_skills[0]->appearances.push_back(std::make_unique<StepAppearance>());
    art.spell_skills[0]->appearances[0]->appearance = *appearance(APPEARANCE_FLOATING_SYMBOL);
    art.spells.push_back(std::make_unique<ArtSpell>());
    art.spells[0]->appearances.push_back(std::make_unique<StepAppearance>());
    art.spells[0]->appearances[0]->appearance = *appearance(APPEARANCE_GROUND_SYMBOL);
    art.effect_skills.push_back(std::make_unique<EffectSkill>());
    art.effect_skills[0]->appearances.push_back(appearance(APPEARANCE_FLOATING_SYMBOL));
    art.effects.push_back(std::make_unique<ArtEffect>());
    art.effects[0]->appearances.push_back(appearance(APPEARANCE_GLOW));
    art.effects[0]->appearances.push_back(appearance(APPEARANCE_GROUND_SYMBOL));
    art.effects[0]->appearances.push_back(appearance(APPEARANCE_NONE));

    // A Glow gets nothing and changes neither list.
    make_appearance_symbol_texture(art, *art.effects[0]->appearances[0]);
    EXPECT_TRUE(art.symbol_textures.empty());
    EXPECT_TRUE(art.symbol_texture_owners.empty());

    build_magic_art_symbol_textures(art);
    const std::vector<const Appearance*> order{art.effects[0]->appearances[1].get(),
                                               art.effect_skills[0]->appearances[0].get(),
                                               &art.spells[0]->appearances[0]->appearance,
                                               &art.spell_skills[0]->appearances[0]->appearance,
                                               art.caster_appearances[0].get()};
    EXPECT_EQ(art.symbol_texture_owners, order);
    ASSERT_EQ(art.symbol_textures.size(), order.size());
    const TextureImage& t = *art.symbol_textures[0];
    ASSERT_NE(t.texture, 0u);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    GLint width = 0, format = 0, wrap_s = 0, wrap_t = 0, min_filter = 0, mag_filter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap_s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap_t);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ((std::vector<int>{width, format, wrap_s, wrap_t, min_filter, mag_filter}),
              (std::vector<int>{2, GL_RGBA8, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR}));
    EXPECT_EQ(texel(t, 0, 0), (Rgba{200, 100, 50, 255}));

    // Freeing the art deletes the textures.
    const GLuint name = t.texture;
    destroy_magic_art(art);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(take_gl_error(), 0u);
}

}  // namespace
