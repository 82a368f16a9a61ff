/*
 * Checks how body textures get their colours: small textures are painted under a fixed random seed
 * and their texels compared with exact values, jitter ranges or pinned hashes. The fixture empties
 * the global palette, material and decal lists before a test and restores the decals and the game
 * folder after it. Helpers build a material reference, wrap it in a tissue layer or growth, hang
 * that on a one-part body and call paint_body_texture, which writes into the template's texture,
 * or into the creature's when one is passed. A derived fixture adds a plain reference painting, so
 * that the effect of a decal shows as a difference from it.
 */
#include "render/body_paint.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "defs/body_component.h"
#include "defs/species.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/random.h"
#include "sim/creature.h"
#include "sim/creature_body.h"
#include "stock/color_template.h"
#include "stock/material.h"
#include "render/colour_fixture.h"
#include "support/gl_context.h"

namespace {

namespace fs = std::filesystem;

// The pinned hashes and the reference paintings belong to this seed; another value moves the
// shapes and the jitter.
constexpr int32_t PAINT_SEED = 424242;

// Folds each byte in by xor and then a multiplication that wraps modulo 2^64, so the order of the
// bytes counts as well as their values. Changing either constant, or swapping the two steps, would
// change the pinned hashes below.
uint64_t fnv_hash(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Channels are held as int, so range checks such as value - 4 can go below zero without wrapping.
struct Rgb {
    int r, g, b;
};

// The palette, materials and decals the painter reads, emptied around every test, and a game
// folder of its own for custom decal images.
class BodyPaint : public ::testing::Test {
protected:
    // The lists must be empty before a test adds to them, because colours and materials are
    // addressed by their index. Swapping the decals with the still empty saved_decals both empties
    // the global list and keeps its contents for TearDown.
    void SetUp() override {
        clear_colour_lists();
        saved_decals.swap(model_decals);
        previous_root = game_root();
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and holds the real folder name afterwards.
        char pattern[] = "/tmp/vessmark-paint-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "art" / "texture");
        set_game_root(root.string());
        random_state = PAINT_SEED;
    }
    // Puts the globals back before the folder is deleted, so the game root does not point at a
    // removed directory. The error code overload keeps a failed removal from throwing out of
    // TearDown.
    void TearDown() override {
        clear_colour_lists();
        model_decals.swap(saved_decals);
        set_game_root(previous_root);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Each entry gets lightness 0, which selects the low end of its colour template's range, and
    // transparency 0, which is opaque. count is kept apart from the entries and has to equal their
    // number.
    static std::unique_ptr<ColourPattern> pattern_of(int16_t kind, std::vector<int16_t> colours) {
        auto p = std::make_unique<ColourPattern>();
        for (int16_t c : colours) p->entries.push_back(ColourEntry{c, 0, 0, 0});
        p->count = static_cast<int16_t>(colours.size());
        p->kind = kind;
        return p;
    }
    // A one-state material of the given pattern; a reference to it.
    static MaterialRef add_material(int16_t kind, std::vector<int16_t> colours) {
        // The returned reference is only an index into material_list, so it goes stale once the
        // lists are cleared. Materials have to be added again after that, as the loops below do.
        auto entry = std::make_unique<MaterialListEntry>();
        auto state = std::make_unique<MaterialState>();
        state->colour = *pattern_of(kind, std::move(colours));
        entry->material.states.push_back(std::move(state));
        material_list.push_back(std::move(entry));
        MaterialRef ref;
        ref.kind = REF_MATERIAL_LIST;
        ref.index = static_cast<int32_t>(material_list.size() - 1);
        ref.state = 0;
        return ref;
    }
    // Pixels are three bytes per texel with no row padding, and each byte starts at 7. The size is
    // multiplied as size_t, so the product is not formed in 32-bit int on a 64-bit build.
    static std::unique_ptr<TextureImage> texture(int32_t w, int32_t h) {
        auto t = std::make_unique<TextureImage>();
        t->info.width = w;
        t->info.height = h;
        t->info.bit_count = 24;
        t->pixels.assign(static_cast<size_t>(w) * h * 3, 7);
        return t;
    }
    // The layer gets a deep copy of the reference, so one reference can serve several layers and
    // growths.
    static std::unique_ptr<TissueLayer> layer_of(const MaterialRef& ref) {
        auto layer = std::make_unique<TissueLayer>();
        deep_copy_material_ref(layer->material, ref);
        return layer;
    }
    // number and location decide whether a growth counts at all. In the tests below 2500 at
    // location 0 covers the tissue and gives the base colour, 101 and 500 at location 0 draw their
    // pattern, while 100, or a location of 3, draws nothing.
    static std::unique_ptr<Growth> growth_of(const MaterialRef& ref, int16_t number, int16_t location, int16_t type) {
        auto g = std::make_unique<Growth>();
        deep_copy_material_ref(g->material, ref);
        g->number = number;
        g->location = location;
        g->pattern_type = type;
        return g;
    }
    // One part whose model is the template's texture 0 of w x h, its outer layer of `ref`.
    static void one_part_body(BodyDefinition& body, const MaterialRef& ref, int32_t w = 32, int32_t h = 32) {
        // Model number 0 has to match the index of the texture pushed below, so the body passed in
        // must not have textures yet.
        auto part = std::make_unique<BodyPartDef>();
        part->component.model_number = 0;
        part->component.tissue_layers.push_back(layer_of(ref));
        body.parts.push_back(std::move(part));
        body.model.part_textures.push_back(texture(w, h));
    }
    // This is the live buffer, which the next painting overwrites; a caller that wants to compare
    // two paintings has to copy it.
    static std::vector<uint8_t>& pixels(BodyDefinition& body) { return body.model.part_textures[0]->pixels; }
    static Rgb at(const BodyDefinition& body, int32_t x, int32_t y) {
        const TextureImage& t = *body.model.part_textures[0];
        // Row by row, three bytes a texel: in a 32 wide texture, texel (12, 10) starts at byte (10
        // * 32 + 12) * 3 = 996.
        const uint8_t* p = t.pixels.data() + (static_cast<size_t>(y) * t.info.width + x) * 3;
        return {p[0], p[1], p[2]};
    }
    static std::vector<uint8_t> paint(BodyDefinition& body, int32_t seed = PAINT_SEED,
                                      const std::vector<uint8_t>* bitmap = nullptr) {
        // Reseeding on each call makes two paintings of the same body comparable byte for byte.
        // The -1 after the part number selects the part itself rather than one of its adjuncts,
        // and the null creature selects the template's texture. The result is a copy, so it
        // outlives later paintings.
        random_state = seed;
        paint_body_texture(body, 0, -1, nullptr, bitmap, -1, -1);
        return pixels(body);
    }
    // An adjunct of part 0 drawn as a decal at `location`.
    static BodyComponent& add_decal_adjunct(BodyDefinition& body, int16_t shape, int16_t location, const MaterialRef& ref) {
        // The adjunct is held by pointer, so the returned reference survives further adjuncts
        // being added, but not a clear() of the list.
        auto adjunct = std::make_unique<AdjunctDef>();
        adjunct->component.shape_kind = shape;
        adjunct->component.connection_location = location;
        adjunct->component.tissue_layers.push_back(layer_of(ref));
        body.parts[0]->adjuncts.push_back(std::move(adjunct));
        return body.parts[0]->adjuncts.back()->component;
    }
    // A decal picture: column 0 shaded by its row (all channels non-zero), column 1 red only,
    // 2 green only, 3 blue only, the rest black.
    static std::unique_ptr<TextureImage> decal_image(int32_t w, int32_t h) {
        auto d = std::make_unique<TextureImage>();
        d->info.width = w;
        d->info.height = h;
        d->pixels.assign(static_cast<size_t>(w) * h * 3, 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < std::min(w, 4); ++x) {
                uint8_t* p = d->pixels.data() + (static_cast<size_t>(y) * w + x) * 3;
                // Row 0 gets 16 and row 7 gets 128. The shade stays non-zero up to row 14; at row
                // 15 the value 256 would wrap to 0 and the texel would read as black.
                if (x == 0) p[0] = p[1] = p[2] = static_cast<uint8_t>(16 * (y + 1));
                // Column x sets channel x - 1 alone, and the value 9 matters only in being
                // non-zero: the expected colours come from the eye's patterns, not from the 9.
                if (x > 0) p[x - 1] = 9;
            }
        return d;
    }
    // Both entries hold the same picture, so expected texels do not depend on which of the two the
    // painter takes for a shape.
    static void install_decals(int32_t w, int32_t h) {
        model_decals.clear();
        model_decals.push_back(decal_image(w, h));
        model_decals.push_back(decal_image(w, h));
    }

    // Holds the decals that were loaded before the test, from SetUp until TearDown swaps them
    // back.
    std::vector<std::unique_ptr<TextureImage>> saved_decals;
    std::string previous_root;
    fs::path root;
};

// Reads the colour back from GL state, hence the need for a context; without one the test is
// skipped rather than failed.
TEST_F(BodyPaint, ColourEntryBlendsAndSetsAlpha) {
    if (!open_test_gl_context(64, 64)) GTEST_SKIP() << "no offscreen GL context";
    auto c = std::make_unique<ColorTemplate>();
    c->low_red = 10, c->low_green = 21, c->low_blue = 33;
    c->high_red = 251, c->high_green = 100, c->high_blue = 0;
    color_template_list.push_back(std::move(c));
    struct Case {
        int16_t lightness, transparency;
        Rgb rgb;
        int alpha;
        bool translucent;
    };
    // Lightness is a percentage between the low and the high colour, cut down to a whole number:
    // at 50, red is 10 + 241 / 2 = 130.5, giving 130, and falling blue is 33 - 16.5, giving 16.
    // Alpha is 255 minus the low byte of the transparency: 200 gives 55, and 0x1F0 keeps 0xF0 =
    // 240 and gives 15.
    const Case cases[] = {
        {0, 0, {10, 21, 33}, 255, false},    {100, 0, {251, 100, 0}, 255, false},
        {50, 200, {130, 60, 16}, 55, true},  {50, 0x1F0, {130, 60, 16}, 15, true},
    };
    for (const Case& k : cases) {
        const ColourEntry entry{0, 3, k.lightness, k.transparency};
        EXPECT_EQ(apply_color_entry(entry), k.translucent) << k.lightness << "/" << k.transparency;
        GLfloat current[4];
        glGetFloatv(GL_CURRENT_COLOR, current);
        EXPECT_EQ(std::lround(current[0] * 255), k.rgb.r);
        EXPECT_EQ(std::lround(current[1] * 255), k.rgb.g);
        EXPECT_EQ(std::lround(current[2] * 255), k.rgb.b);
        EXPECT_EQ(std::lround(current[3] * 255), k.alpha) << k.transparency;
    }
}

// Pins the order of precedence for a layer's colour: a severe enough wound's reaction product
// first, then the body's own pattern slot, then the tissue's material. Without a creature the
// first two are not consulted.
TEST_F(BodyPaint, ColourRulesWoundThenOwnSlotThenMaterial) {
    const MaterialRef tissue = add_material(PATTERN_MONOTONE, {add_colour(11, 12, 13)});
    const MaterialRef replaced = add_material(PATTERN_MONOTONE, {add_colour(71, 72, 73)});
    auto layer = layer_of(tissue);
    layer->material_variations = {1};
    // Gives the layer a growth number 0, which the wound of the sixth case sits on.
    layer->growths.push_back(growth_of(tissue, 5, 0, 0));
    BodyDefinition body;

    struct Case {
        const char* what;
        uint8_t severity;
        int16_t wound_growth;  // -2 no wound
        int32_t slot;
        bool creature;
        Rgb expected;
    };
    // Severity 15 is the lowest that replaces the colour, shown by the neighbouring case with 14.
    // Slot -1 means no slot and falls back to the material, whereas slot 9, past the body's two
    // patterns, gives black and does not fall back.
    const Case cases[] = {
        {"template ignores the body", 15, -1, 1, false, {11, 12, 13}},
        {"own slot", 0, -2, 1, true, {41, 42, 43}},
        {"no slot: material", 0, -2, -1, true, {11, 12, 13}},
        {"severity 15 wound replaces", 15, -1, 1, true, {71, 72, 73}},
        {"severity 14 does not", 14, -1, 1, true, {41, 42, 43}},
        {"a wound on a growth is not the layer's", 15, 0, 1, true, {41, 42, 43}},
        {"slot beyond the body's list", 0, -2, 9, true, {0, 0, 0}},
    };
    const int16_t own = add_colour(41, 42, 43);
    for (const Case& k : cases) {
        layer->material_variations = {k.slot};
        Creature creature;
        creature.body = std::make_unique<CreatureBody>();
        // Slot 0 is filler with palette colour 0, the tissue's own, so reading the wrong slot
        // would show up as (11, 12, 13) instead of (41, 42, 43).
        creature.body->colour_patterns.push_back(pattern_of(PATTERN_MONOTONE, {0}));
        creature.body->colour_patterns.push_back(pattern_of(PATTERN_MONOTONE, {own}));
        auto ref = std::make_unique<MaterialRef>();
        deep_copy_material_ref(*ref, replaced);
        creature.body->material_references.push_back(std::move(ref));
        if (k.wound_growth != -2) {
            auto wound = std::make_unique<WoundRecord>();
            // Part 2, adjunct 1 and layer 0 have to agree with the last three arguments of
            // tissue_colour below, or the wound would not belong to the layer being coloured. A
            // growth of -1 marks a wound on the layer itself.
            wound->part = 2, wound->adjunct = 1, wound->layer = 0, wound->growth = k.wound_growth;
            wound->severity = k.severity;
            // Index into the body's material_references, whose one entry is the replacing
            // material.
            wound->reaction_product = 0;
            creature.body->wounds.push_back(std::move(wound));
        }
        const PaintColour c = tissue_colour(body, *layer, -1, k.creature ? &creature : nullptr, 2, 1, 0);
        EXPECT_EQ(c.red, k.expected.r) << k.what;
        EXPECT_EQ(c.green, k.expected.g) << k.what;
        EXPECT_EQ(c.blue, k.expected.b) << k.what;
    }
    // A reference to nothing has no entry: black.
    MaterialRef nothing;
    nothing.index = 99;
    auto bare = layer_of(nothing);
    // Preset to 5 so that the check below can tell an entry left untouched from one that was
    // filled in with zeros.
    ColourEntry entry{5, 5, 5, 5};
    EXPECT_FALSE(tissue_colour_entry(body, *bare, -1, nullptr, 0, -1, 0, entry));
    EXPECT_EQ(entry.colour, 5);
}

// Pattern kind, the growth pattern type that names the same shape, and the pinned hash of a
// 32 x 32 texture painted under PAINT_SEED.
struct ShapeCase {
    // Pattern kinds and growth pattern types are numbered separately, so each row pairs the two by
    // hand.
    int16_t kind;
    int16_t growth_type;
    uint64_t hash;
};

TEST_F(BodyPaint, EachShapeIsPinnedAndGrowthTypesDrawTheSameShapes) {
    // The hashes depend on the number and order of random draws as well as on the shapes. A change
    // to the painter that only reorders its draws still breaks them.
    const ShapeCase cases[] = {
        {PATTERN_MONOTONE, GROWTH_PATTERN_MONOTONE, 0xae013928fb5e4a39ull},
        {PATTERN_STRIPED, GROWTH_PATTERN_STRIPES, 0x79d47bfecaf1ce8ull},
        {PATTERN_FADES, GROWTH_PATTERN_FADE, 0x726431fada1146c8ull},
        {PATTERN_CHECKERED, GROWTH_PATTERN_CHECKERED, 0xa161777ffda998a8ull},
        {PATTERN_MOTTLED, GROWTH_PATTERN_MOTTLED, 0x7d944e0ac8dce537ull},
        {PATTERN_SPOTS, GROWTH_PATTERN_SPOTS, 0x9e100f3c81ca4425ull},
        {PATTERN_DIAMONDS, GROWTH_PATTERN_DIAMONDS, 0x9c1c90f5d2aa29c5ull},
        {PATTERN_SYMBOL, GROWTH_PATTERN_SYMBOL, 0x3e5fdd51199cc789ull},
    };
    // These indices stay valid inside the loop although it clears the lists: the same two colours
    // are added again first and in the same order, so they are 0 and 1 in each round.
    const int16_t base = add_colour(30, 140, 90);
    const int16_t drawn = add_colour(220, 35, 170);
    std::vector<uint64_t> seen;
    for (const ShapeCase& k : cases) {
        clear_colour_lists();
        add_colour(30, 140, 90);
        add_colour(220, 35, 170);
        BodyDefinition by_kind;
        one_part_body(by_kind, add_material(k.kind, {base, drawn}));
        const uint64_t hash = fnv_hash(paint(by_kind));
        EXPECT_EQ(hash, k.hash) << "kind " << k.kind;
        // No two shapes may give the same picture, so a kind that fell through to another one's
        // drawing would be caught even if its hash were pinned that way.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), hash), 0) << "kind " << k.kind;
        seen.push_back(hash);

        // The same colours as a covering growth with one patterned growth on it.
        BodyDefinition by_growth;
        // The striped tissue colours must not show: the covering growth of 2500 takes over the
        // base, and the second growth draws the shape. Equal hashes then also mean that both
        // routes make the same draws under the seed.
        one_part_body(by_growth, add_material(PATTERN_STRIPED, {add_colour(1, 2, 3), add_colour(4, 5, 6)}));
        TissueLayer& layer = *by_growth.parts[0]->component.tissue_layers[0];
        layer.growths.push_back(growth_of(add_material(PATTERN_MONOTONE, {base}), 2500, GROWTH_GLOBAL, 0));
        layer.growths.push_back(growth_of(add_material(PATTERN_MONOTONE, {drawn}), 101, GROWTH_GLOBAL, k.growth_type));
        EXPECT_EQ(fnv_hash(paint(by_growth)), hash) << "growth type " << k.growth_type;
    }
}

// One growth covers, one draws stripes, and two must be passed over: the yellow for its number of
// 100 and the magenta for its location of 3.
TEST_F(BodyPaint, CoveringGrowthGivesTheBaseAndOnlyPatternGrowthsPaint) {
    const int16_t tissue_colour_index = add_colour(10, 10, 200);
    const int16_t never = add_colour(250, 0, 0);
    BodyDefinition body;
    one_part_body(body, add_material(PATTERN_STRIPED, {tissue_colour_index, never}));
    TissueLayer& layer = *body.parts[0]->component.tissue_layers[0];
    layer.growths.push_back(growth_of(add_material(PATTERN_MONOTONE, {add_colour(20, 220, 20)}), 2500, 0, 0));
    layer.growths.push_back(growth_of(add_material(PATTERN_MONOTONE, {add_colour(0, 0, 255)}), 500, 0, 2));
    layer.growths.push_back(growth_of(add_material(PATTERN_MONOTONE, {add_colour(255, 255, 0)}), 100, 0, 7));
    layer.growths.push_back(growth_of(add_material(PATTERN_MONOTONE, {add_colour(255, 0, 255)}), 500, 3, 7));
    const std::vector<uint8_t> bytes = paint(body);
    int stripes = 0;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const Rgb p{bytes[i], bytes[i + 1], bytes[i + 2]};
        // Stripe texels carry the exact colour without jitter, so they can be told from the base
        // by equality.
        if (p.r == 0 && p.g == 0 && p.b == 255) {
            ++stripes;
            continue;
        }
        // Everything else is the growth's colour with its jitter; never the tissue's pattern.
        EXPECT_TRUE(p.r >= 20 && p.r <= 24 && p.g >= 216 && p.g <= 220 && p.b >= 20 && p.b <= 24)
            << "texel " << i / 3 << ": " << p.r << "," << p.g << "," << p.b;
    }
    EXPECT_GE(stripes, 32);  // at least one whole column
}

// The texture is 48 wide, so columns 32 to 47 exist and could be reached. The black base stays at
// 4 or less with its jitter, so a red of 255 can only be a stripe.
TEST_F(BodyPaint, StripesNeverReachBeyondColumn31) {
    BodyDefinition body;
    one_part_body(body, add_material(PATTERN_STRIPED, {add_colour(0, 0, 0), add_colour(255, 255, 255)}), 48, 6);
    for (int32_t seed = 1; seed <= 40; ++seed) {
        paint(body, seed);
        int painted = 0;
        for (int32_t x = 0; x < 48; ++x) {
            const bool white = at(body, x, 0).r == 255;
            if (white) ++painted;
            EXPECT_FALSE(white && x >= 32) << "seed " << seed << " column " << x;
        }
        EXPECT_GT(painted, 0);
    }
}

TEST_F(BodyPaint, FadeFromBlackToWhiteSteps8FromColumn1) {
    BodyDefinition body;
    one_part_body(body, add_material(PATTERN_FADES, {add_colour(0, 0, 0), add_colour(255, 255, 255)}));
    bool found = false;
    // The starting column is random, so seeds are tried until one starts at column 1. A value of 8
    // at column 2 cannot be jitter, which ends at 4, and 240 at column 31 fits thirty steps of 8.
    for (int32_t seed = 1; seed < 5000 && !found; ++seed) {
        paint(body, seed);
        found = at(body, 1, 0).r == 0 && at(body, 2, 0).r == 8 && at(body, 31, 0).r == 240;
    }
    ASSERT_TRUE(found) << "no seed starts the fade at column 1";
    for (int32_t y = 0; y < 32; ++y) {
        EXPECT_LE(at(body, 0, y).r, 4);  // the jittered base before the fade
        for (int32_t x = 1; x < 32; ++x) {
            const Rgb p = at(body, x, y);
            EXPECT_EQ(p.r, 8 * (x - 1)) << x << "," << y;
            EXPECT_EQ(p.g, 8 * (x - 1));
            EXPECT_EQ(p.b, 8 * (x - 1));
        }
    }
}

// A part coloured K = (200, 100, 50) with one decal adjunct at "Right" (columns 12..19, rows
// 10..13 of 32 x 32); the eye's tissue, iris and pupil each their own colour.
class DecalPaint : public BodyPaint {
protected:
    void SetUp() override {
        // The base SetUp has to come first, since it empties the decal list and the palette that
        // the next lines fill.
        BodyPaint::SetUp();
        install_decals(8, 8);
        one_part_body(body, add_material(PATTERN_MONOTONE, {add_colour(200, 100, 50)}));
        // Painted before there is an adjunct, so it shows the jittered base alone; paintings under
        // the same seed can be compared with it texel by texel.
        reference = paint(body);
    }
    BodyComponent& add_eye(int16_t shape = SHAPE_EYE) {
        // Location 19 is the rectangle the fixture's comment describes.
        BodyComponent& eye = add_decal_adjunct(body, shape, 19, add_material(PATTERN_MONOTONE, {add_colour(61, 62, 63)}));
        set_shape_field(eye.shape, EYE_SHAPE.has_iris, uint8_t{1});
        set_shape_field(eye.shape, EYE_SHAPE.has_pupil, uint8_t{1});
        // -1 names no slot of a body's own patterns, so iris and pupil are coloured from the two
        // patterns set below.
        set_shape_field(eye.shape, EYE_SHAPE.iris_pattern_variation, -1);
        set_shape_field(eye.shape, EYE_SHAPE.pupil_pattern_variation, -1);
        eye.shape.iris_pattern = pattern_of(PATTERN_MONOTONE, {add_colour(81, 82, 83)});
        eye.shape.pupil_pattern = pattern_of(PATTERN_MONOTONE, {add_colour(91, 92, 93)});
        return eye;
    }
    // Only texels inside the decal's columns 0 to `columns` - 1 of the rectangle changed.
    void expect_unchanged_outside(int32_t columns) {
        const std::vector<uint8_t>& now = pixels(body);
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x) {
                // Skips the texels the decal may change. Calling with 4 still covers columns 16 to
                // 19 of the rectangle, where the decal is black and must leave the base alone.
                if (y >= 10 && y < 14 && x >= 12 && x < 12 + columns) continue;
                const size_t i = (static_cast<size_t>(y) * 32 + x) * 3;
                EXPECT_TRUE(std::equal(now.begin() + i, now.begin() + i + 3, reference.begin() + i)) << x << "," << y;
            }
    }
    static void expect_rgb(Rgb p, Rgb e, const char* what) {
        EXPECT_EQ(p.r, e.r) << what;
        EXPECT_EQ(p.g, e.g) << what;
        EXPECT_EQ(p.b, e.b) << what;
    }

    BodyDefinition body;
    std::vector<uint8_t> reference;
};

// Checks the four kinds of decal texel: grey scales the part's colour, red takes the iris, green
// the pupil and blue the eye's tissue.
TEST_F(DecalPaint, EyeStampsShadedIrisPupilAndTissueTexels) {
    add_eye();
    paint(body);
    // Texture rows 10 to 13 read decal rows 1, 3, 4, 6 (one more on even rows, two on odd).
    const int decal_rows[] = {1, 3, 4, 6};
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t y = 10 + i;
        // The grey scales each channel as grey * K / 256, and jitter follows. For decal row 1 the
        // grey is 32, giving red 32 * 200 >> 8 = 25, so 21 to 25, and green 32 * 100 >> 8 = 12, so
        // 12 to 16.
        const int r = 16 * (decal_rows[i] + 1);
        const Rgb shaded = at(body, 12, y);
        EXPECT_LE(shaded.r, (r * 200) >> 8) << y;  // K red >= 128: lowered
        EXPECT_GE(shaded.r, ((r * 200) >> 8) - 4) << y;
        EXPECT_GE(shaded.g, (r * 100) >> 8) << y;  // below 128: raised
        EXPECT_LE(shaded.g, ((r * 100) >> 8) + 4) << y;
        EXPECT_GE(shaded.b, (r * 50) >> 8) << y;
        EXPECT_LE(shaded.b, ((r * 50) >> 8) + 4) << y;
        expect_rgb(at(body, 13, y), {81, 82, 83}, "iris");
        expect_rgb(at(body, 14, y), {91, 92, 93}, "pupil");
        expect_rgb(at(body, 15, y), {61, 62, 63}, "tissue");
    }
    expect_unchanged_outside(4);
}

// The iris and pupil patterns stay set here; clearing the flags alone has to send their texels to
// the tissue colour.
TEST_F(DecalPaint, EyeWithoutIrisOrPupilFallsBackToTissue) {
    BodyComponent& eye = add_eye();
    set_shape_field(eye.shape, EYE_SHAPE.has_iris, uint8_t{0});
    set_shape_field(eye.shape, EYE_SHAPE.has_pupil, uint8_t{0});
    paint(body);
    for (int32_t x = 13; x <= 15; ++x) expect_rgb(at(body, x, 11), {61, 62, 63}, "tissue everywhere");
}

TEST_F(DecalPaint, GoneEyeTakesHalfTheCurrentColour) {
    add_eye();
    Creature creature;
    creature.body = std::make_unique<CreatureBody>();
    creature.body->textures.push_back(texture(32, 32));
    auto part = std::make_unique<BodyPart>();
    // The body's adjunct 0 has to line up with the definition's adjunct 0, the eye, for its gone
    // flag to apply.
    part->adjuncts.push_back(std::make_unique<BodyAdjunct>());
    part->adjuncts[0]->state.gone = 1;
    creature.body->parts.parts.push_back(std::move(part));
    random_state = PAINT_SEED;
    paint_body_texture(body, 0, -1, &creature, nullptr, 0, -1);
    const TextureImage& t = *creature.body->textures[0];
    for (int32_t x = 13; x <= 15; ++x) {
        const uint8_t* p = t.pixels.data() + (11 * 32 + x) * 3;
        // Half of K = (200, 100, 50), with no jitter; the eye's own three colours are not used.
        EXPECT_EQ(p[0], 100);
        EXPECT_EQ(p[1], 50);
        EXPECT_EQ(p[2], 25);
    }
    // The template's texture is not the body's.
    EXPECT_EQ(pixels(body), reference);
}

// An aperture takes the grey column and ignores the coloured ones, so columns 13 to 15 must keep
// the base.
TEST_F(DecalPaint, ApertureChangesOnlyShadedTexels) {
    add_eye(SHAPE_APERTURE);
    paint(body);
    expect_unchanged_outside(1);
    EXPECT_NE(pixels(body), reference);
}

TEST_F(DecalPaint, DecalsThatDoNotApplyPaintNothing) {
    struct Case {
        const char* what;
        int16_t shape;
        int16_t location;
        uint8_t depth;
        bool model;
    };
    // Each case departs in one respect from the eye at location 19 and depth 0, which is known to
    // paint from the tests above.
    const Case cases[] = {
        {"location without a rectangle", SHAPE_EYE, 18, 0, false},
        {"beyond the table", SHAPE_EYE, 55, 0, false},
        {"below the surface", SHAPE_EYE, 19, 1, false},
        {"has its own model", SHAPE_EYE, 19, 0, true},
        {"neither eye nor aperture", SHAPE_NOSE, 19, 0, false},
    };
    for (const Case& k : cases) {
        // Clearing first keeps the new eye the last adjunct, so that back() and c mean the same
        // one; references from the previous round are dead from here on.
        body.parts[0]->adjuncts.clear();
        BodyComponent& c = add_eye(k.shape);
        c.connection_location = k.location;
        body.parts[0]->adjuncts.back()->depth = k.depth;
        if (k.model) c.model_file = "eye.mdl";
        EXPECT_EQ(paint(body), reference) << k.what;
    }
    // A stock decal over 256 texels a side is not used.
    body.parts[0]->adjuncts.clear();
    add_eye();
    install_decals(300, 1);
    EXPECT_EQ(paint(body), reference) << "oversized decal";
    // Back to a usable size: with the oversized decal still installed the eye would paint nothing
    // anywhere, and the next check would hold for the wrong reason.
    install_decals(8, 8);

    // The part's eyes are not stamped into the texture of one of its adjuncts.
    body.parts[0]->adjuncts.clear();
    BodyComponent& own = add_decal_adjunct(body, SHAPE_NOSE, 18, add_material(PATTERN_MONOTONE, {add_colour(9, 8, 7)}));
    own.model_file = "nose.mdl";
    random_state = PAINT_SEED;
    // Called directly because paint() passes -1 for the adjunct. The nose is added first and stays
    // number 0 when the eye is appended behind it, so both calls paint the same adjunct.
    paint_body_texture(body, 0, 0, nullptr, nullptr, -1, -1);
    const std::vector<uint8_t> alone = pixels(body);
    add_eye();
    random_state = PAINT_SEED;
    paint_body_texture(body, 0, 0, nullptr, nullptr, -1, -1);
    EXPECT_EQ(pixels(body), alone);
}

TEST_F(DecalPaint, CustomDecalImageReplacesTheDecalUnlessOversized) {
    // 4 x 2 custom image: every texel shaded, so all four decal columns shade.
    std::vector<uint8_t> rgb(4 * 2 * 3, 255);
    ASSERT_TRUE(write_bmp_rgb(game_path("art/texture", "spotty.bmp"), rgb, 4, 2));
    std::vector<uint8_t> huge(300 * 1 * 3, 255);
    ASSERT_TRUE(write_bmp_rgb(game_path("art/texture", "huge.bmp"), huge, 300, 1));
    BodyComponent& eye = add_eye();
    auto custom = std::make_unique<CustomTexture>();
    custom->file_name = "spotty";
    eye.custom_textures.push_back(std::move(custom));
    paint(body);
    for (int32_t x = 12; x < 16; ++x) {
        const Rgb p = at(body, x, 12);
        // 255 * 200 >> 8 = 199, less up to 4 of jitter. The stock decal would leave the iris red
        // of 81 at column 13, well outside this range.
        EXPECT_GE(p.r, ((255 * 200) >> 8) - 4) << x;
        EXPECT_LE(p.r, (255 * 200) >> 8) << x;
    }
    expect_unchanged_outside(4);

    // Over 256 texels wide: the stock decal is used instead.
    eye.custom_textures[0]->file_name = "huge";
    paint(body);
    expect_rgb(at(body, 13, 11), {81, 82, 83}, "stock decal's iris");
    // A name that is not a plain file name is never read.
    eye.custom_textures[0]->file_name = "../spotty";
    paint(body);
    expect_rgb(at(body, 13, 11), {81, 82, 83}, "stock decal's iris");
}

// The bitmap is a ceiling, not a factor: each byte is scaled by the brightest value of its channel
// in the plain painting, and the darker of the two is kept.
TEST_F(BodyPaint, ShadingBitmapDarkensToTheScaledBitmap) {
    BodyDefinition body;
    one_part_body(body, add_material(PATTERN_SPOTS, {add_colour(100, 150, 200), add_colour(250, 10, 60)}));
    const std::vector<uint8_t> plain = paint(body);
    uint8_t most[3] = {0, 0, 0};
    for (size_t i = 0; i < plain.size(); ++i) most[i % 3] = std::max(most[i % 3], plain[i]);
    std::vector<uint8_t> bitmap(plain.size());
    // 37 is odd, so the values run through all 256 bytes before repeating.
    for (size_t i = 0; i < bitmap.size(); ++i) bitmap[i] = static_cast<uint8_t>((i * 37) % 256);
    const std::vector<uint8_t> shaded = paint(body, PAINT_SEED, &bitmap);
    for (size_t i = 0; i < shaded.size(); ++i) {
        // With a channel maximum of 250, a bitmap byte of 111 gives 108.8, cut to 108: a texel of
        // 250 drops to 108 while one of 100 stays. The constant lies just above 1 / 255, so a byte
        // of 255 yields the full maximum after truncation and not one less.
        const auto b = static_cast<uint8_t>(std::trunc(bitmap[i] * static_cast<double>(most[i % 3]) * 0.003921569));
        ASSERT_EQ(shaded[i], std::min(plain[i], b)) << i;
    }
    // A bitmap that does not hold the whole texture is not used.
    bitmap.resize(bitmap.size() - 1);
    EXPECT_EQ(paint(body, PAINT_SEED, &bitmap), plain);
}

// Every shape, a decal and a shading bitmap on textures narrower or smaller than the shapes
// assume, with decals narrower and shorter than their rectangles: nothing is written outside.
TEST_F(BodyPaint, NarrowTexturesAndSmallDecalsStayInBounds) {
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {2, 3}, {3, 40}, {8, 8}, {20, 5}, {300, 2}, {64, 64}};
    const std::pair<int32_t, int32_t> decals[] = {{1, 1}, {2, 5}, {40, 1}};
    for (int16_t kind = PATTERN_MONOTONE; kind <= PATTERN_SYMBOL; ++kind)
        for (auto [w, h] : sizes)
            for (auto [dw, dh] : decals) {
                // Resets the lists in each round, so indices start from 0 again and earlier
                // materials do not pile up.
                clear_colour_lists();
                model_decals.clear();
                model_decals.push_back(decal_image(dw, dh));
                model_decals.push_back(decal_image(dw, dh));
                BodyDefinition body;
                one_part_body(body, add_material(kind, {add_colour(5, 6, 7), add_colour(200, 201, 202)}), w, h);
                add_decal_adjunct(body, SHAPE_EYE, 37, add_material(PATTERN_MONOTONE, {add_colour(1, 2, 3)}));
                add_decal_adjunct(body, SHAPE_APERTURE, 54, add_material(PATTERN_MONOTONE, {add_colour(1, 2, 3)}));
                // Sized exactly to the texture; a shorter bitmap would be ignored and the shading
                // step would not run.
                std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h * 3, 128);
                paint(body, PAINT_SEED, &bitmap);
                EXPECT_EQ(pixels(body).size(), static_cast<size_t>(w) * h * 3);
            }
    // A texture whose pixels do not cover its size is left alone.
    BodyDefinition body;
    one_part_body(body, add_material(PATTERN_DIAMONDS, {add_colour(5, 6, 7), add_colour(200, 201, 202)}));
    // One row short: 2976 bytes where 32 x 32 needs 3072.
    pixels(body).resize(32 * 31 * 3);
    const std::vector<uint8_t> before = pixels(body);
    EXPECT_EQ(paint(body), before);
}

}  // namespace
