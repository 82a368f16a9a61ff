// Ground textures: the palette, the filling by halving steps with its noise, the ground
// patterns painted over the seeds, the upload through the recording fake and through GL, and
// pinned textures that guard the draw order.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdlib>

#include "field_fixture.h"
#include "support/gl_context.h"

namespace {

using GroundTextures = FieldWorldTest;

// Appends a template and returns its index, which stays right as long as the list only grows. The
// low channels are the colour at lightness 0 and the high ones at 100: a channel running from 0 to
// 200 gives 100 at lightness 50.
int add_colour(uint8_t r0, uint8_t g0, uint8_t b0, uint8_t r1, uint8_t g1, uint8_t b1) {
    auto c = std::make_unique<ColorTemplate>();
    c->low_red = r0;
    c->low_green = g0;
    c->low_blue = b0;
    c->high_red = r1;
    c->high_green = g1;
    c->high_blue = b1;
    color_template_list.push_back(std::move(c));
    return static_cast<int>(color_template_list.size()) - 1;
}

// A solid material whose first colour entry is template `colour` at `lightness` (none: -1).
int add_material(int colour, int16_t lightness) {
    auto entry = std::make_unique<MaterialListEntry>();
    auto state = std::make_unique<MaterialState>();
    // With -1 the material still gets its state, but that state has no colour entries, which is
    // how the tests reach the default colour.
    if (colour >= 0) {
        ColourEntry e;
        e.colour = static_cast<int16_t>(colour);
        e.lightness = lightness;
        state->colour.entries.push_back(e);
        state->colour.count = 1;
    }
    entry->material.states.push_back(std::move(state));
    material_list.push_back(std::move(entry));
    return static_cast<int>(material_list.size()) - 1;
}

// The cover names its material by index into material_list, so the material has to be added first.
void add_cover(LocalGrid& grid, int material, int16_t share) {
    auto cover = std::make_unique<GroundCover>();
    cover->material.index = material;
    cover->share = share;
    grid.covers.push_back(std::move(cover));
}

// A species whose first caste's first body material shows template `colour` at full lightness.
int add_coloured_species(int colour) {
    // Built from the inside out, because each unique_ptr is moved into its parent and is null
    // afterwards. At lightness 100 the colour shown is the template's high colour, so tests can
    // compare with it directly.
    auto material = std::make_unique<MaterialSpec>();
    auto state = std::make_unique<MaterialState>();
    ColourEntry e;
    e.colour = static_cast<int16_t>(colour);
    e.lightness = 100;
    state->colour.entries.push_back(e);
    state->colour.count = 1;
    material->material.states.push_back(std::move(state));
    auto caste = std::make_unique<Caste>();
    caste->body = std::make_unique<BodyDefinition>();
    caste->body->material_specs.push_back(std::move(material));
    auto species = std::make_unique<Species>();
    species->castes = std::make_unique<CasteSet>();
    species->castes->castes.push_back(std::move(caste));
    species_table.push_back(std::move(species));
    return static_cast<int>(species_table.size()) - 1;
}

// Texels lie row by row, three bytes each, without padding: in a texture 3 wide, (1, 2) is texel 7
// and starts at byte 21. Nothing checks the range, so x must stay below width and y below the
// height.
std::array<uint8_t, 3> texel_at(const std::vector<uint8_t>& texels, int width, int x, int y) {
    const size_t i = (static_cast<size_t>(x) + static_cast<size_t>(y) * width) * 3;
    return {texels[i], texels[i + 1], texels[i + 2]};
}

// Within the noise of a texel that was set before the filling.
void expect_near_colour(const std::array<uint8_t, 3>& got, const std::array<uint8_t, 3>& want, int noise) {
    for (int c = 0; c < 3; ++c)
        EXPECT_LE(std::abs(got[static_cast<size_t>(c)] - want[static_cast<size_t>(c)]), noise) << c;
}

// The cases stand on both sides of each switch: the palette is light grey at 8000 but brown at
// 7500, and dark grey at 2000 but brown at 2500. Where exactly it switches in between is not
// pinned.
TEST_F(GroundTextures, PaletteWithoutCoversFollowsTheLightDarkFlavour) {
    struct Case {
        int32_t flavour;
        int lowest, highest;  // of the red channel
        bool grey;
    };
    for (const Case c : {Case{8000, 240, 249, true}, Case{2000, 0, 9, true}, Case{7500, 100, 109, false},
                         Case{2500, 100, 109, false}}) {
        SCOPED_TRACE(c.flavour);
        // Left uninitialised on purpose of the checks below, which read every entry and so need
        // the call to write them all.
        uint8_t palette[GROUND_PALETTE_SIZE][3];
        make_ground_palette({}, c.flavour, palette);
        for (int i = 0; i < GROUND_PALETTE_SIZE; ++i) {
            EXPECT_GE(palette[i][0], c.lowest);
            EXPECT_LE(palette[i][0], c.highest);
            if (c.grey) {
                EXPECT_EQ(palette[i][1], palette[i][0]);
                EXPECT_EQ(palette[i][2], palette[i][0]);
            } else {
                // Whole-number division makes each channel a slow ramp of its own: entry 0 is
                // (100, 70, 10) and entry 39 is (109, 76, 14).
                EXPECT_EQ(palette[i][0], i / 4 + 100);
                EXPECT_EQ(palette[i][1], i / 6 + 70);
                EXPECT_EQ(palette[i][2], i / 8 + 10);
            }
        }
        // The last entry reaches the top of the red range, so a ramp that stopped early would fail
        // here although it kept within the bounds.
        EXPECT_EQ(palette[39][0], c.highest);
    }
}

// Entry i takes its colour from cover i % 3. The shares differ by up to four to one and still each
// cover gets every third entry, so the share has no weight in the palette.
TEST_F(GroundTextures, PaletteCyclesThroughTheCoversColours) {
    LocalGrid grid;
    const int colour = add_colour(0, 0, 0, 100, 200, 250);
    add_cover(grid, add_material(colour, 50), 10000);  // (50, 100, 125)
    add_cover(grid, add_material(-1, 0), 5000);        // no colours: the default colour
    add_cover(grid, add_material(colour, 10), 2500);   // (10, 20, 25)
    uint8_t palette[GROUND_PALETTE_SIZE][3];
    make_ground_palette(grid.covers, 5000, palette);
    for (int i = 0; i < GROUND_PALETTE_SIZE; ++i) {
        std::array<uint8_t, 3> want{};
        switch (i % 3) {
            case 0: want = {50, 100, 125}; break;
            case 1:
                // The default colour depends on the entry's place in the whole palette, not on how
                // often this cover has had its turn: entry 4 is (101, 70, 10), entry 31 is (107,
                // 75, 13).
                want = {static_cast<uint8_t>(i / 4 + 100), static_cast<uint8_t>(i / 6 + 70),
                        static_cast<uint8_t>(i / 8 + 10)};
                break;
            default: want = {10, 20, 25};
        }
        EXPECT_EQ((std::array{palette[i][0], palette[i][1], palette[i][2]}), want) << i;
    }
}

TEST(GroundFill, AveragingFillsEveryTexelWithoutDrawing) {
    // 3 x 3: the corners are set; the edges average their ends and the centre the four edges.
    std::vector<uint8_t> texels(9 * 3, 0);
    const uint8_t corners[4][3] = {{10, 20, 30}, {50, 60, 70}, {90, 100, 110}, {130, 140, 150}};
    // Texel indices x + y * 3 of the corners, in the order top left, top right, bottom left,
    // bottom right when y counts downwards.
    const int at[4] = {0, 2, 6, 8};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) texels[static_cast<size_t>(at[k] * 3 + c)] = corners[k][c];
    random_state = 12345;
    fill_ground_texture(texels.data(), 3, 3, 100, 0);
    // With noise 0 and a grid this small the filling must not touch the shared random sequence;
    // one stray draw would shift everything drawn after it.
    EXPECT_EQ(random_state, 12345);
    // Red as an example: the edges are (10 + 50) / 2 = 30, (10 + 90) / 2 = 50, (50 + 130) / 2 = 90
    // and (90 + 130) / 2 = 110, and the centre is (30 + 50 + 90 + 110) >> 2 = 70. The edges must
    // be ready before the centre is averaged.
    EXPECT_EQ(texel_at(texels, 3, 1, 0), (std::array<uint8_t, 3>{30, 40, 50}));
    EXPECT_EQ(texel_at(texels, 3, 0, 1), (std::array<uint8_t, 3>{50, 60, 70}));
    EXPECT_EQ(texel_at(texels, 3, 2, 1), (std::array<uint8_t, 3>{90, 100, 110}));
    EXPECT_EQ(texel_at(texels, 3, 1, 2), (std::array<uint8_t, 3>{110, 120, 130}));
    // (above + left + below + right) >> 2
    EXPECT_EQ(texel_at(texels, 3, 1, 1), (std::array<uint8_t, 3>{70, 80, 90}));
}

TEST(GroundFill, SetTexelsAreOnlyShiftedByTheNoise) {
    // 33 is 32 + 1, so halving the span again and again, 32, 16, 8 and so on down to 1, lands on
    // whole texels.
    constexpr int S = 33;
    std::vector<uint8_t> texels(S * S * 3, 0);
    // The four corners and three texels inside, one of them at odd coordinates. All other texels
    // start as zero and are the ones to be filled. A single zero channel, as in (128, 255, 0),
    // does not make a texel unset.
    std::vector<std::pair<int, int>> set = {{0, 0}, {32, 0}, {0, 32}, {32, 32}, {4, 8}, {20, 12}, {9, 31}};
    const uint8_t colours[][3] = {{200, 1, 127}, {128, 255, 0},   {60, 70, 80}, {250, 240, 5},
                                  {3, 200, 130}, {127, 128, 129}, {90, 10, 220}};
    for (size_t k = 0; k < set.size(); ++k)
        for (int c = 0; c < 3; ++c) texels[(set[k].first + set[k].second * S) * 3 + c] = colours[k][c];
    std::vector<uint8_t> quiet = texels;
    // Both runs start from the same seed and the same texels and differ only in the last argument,
    // the noise. The quiet run shows that the filling itself leaves set texels alone.
    random_state = 5;
    fill_ground_texture(quiet.data(), S, S, 2, 0);
    std::vector<uint8_t> noisy = texels;
    random_state = 5;
    fill_ground_texture(noisy.data(), S, S, 2, 15);
    for (size_t k = 0; k < set.size(); ++k) {
        const auto [x, y] = set[k];
        const auto q = texel_at(quiet, S, x, y);
        const auto n = texel_at(noisy, S, x, y);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(q[static_cast<size_t>(c)], colours[k][c]);
            // Bright channels only darken, dark ones only brighten, by at most 15.
            const int d = n[static_cast<size_t>(c)] - colours[k][c];
            // The direction turns at 128, which keeps a shifted channel inside a byte without
            // clamping: 128 can fall to 113 at the lowest and 127 can rise to 142 at the highest.
            // The colours include 0, 127, 128 and 255 to try the turn and both ends.
            if (colours[k][c] >= 128) {
                EXPECT_LE(d, 0);
                EXPECT_GE(d, -15);
            } else {
                EXPECT_GE(d, 0);
                EXPECT_LE(d, 15);
            }
        }
    }
    // A texel the filling did not reach would still be black from the start. The quiet run is used
    // because noise could brighten such a texel and hide it.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
            EXPECT_NE(texel_at(quiet, S, x, y), (std::array<uint8_t, 3>{0, 0, 0})) << x << "," << y;
}

TEST_F(GroundTextures, PatternsPaintTheirTilesAndForgetTheCellsTheyMiss) {
    const int colour = add_colour(0, 0, 0, 200, 10, 240);
    const int species = add_coloured_species(colour);
    const std::array<uint8_t, 3> paint{200, 10, 240};
    struct Case {
        uint8_t mode;
        uint8_t density;
        int x, y;
    };
    // One single tile, then patches whose cells all miss (0), all hit (100) or are left to chance
    // (45).
    for (const Case c : {Case{PATTERN_SINGLE_TILE, 0, 50, 7}, Case{PATTERN_PATCH, 0, 10, 20},
                         Case{PATTERN_PATCH, 100, 30, 40}, Case{PATTERN_PATCH, 45, 3, 3}}) {
        SCOPED_TRACE(::testing::Message() << int(c.mode) << " " << int(c.density));
        LocalGrid grid;
        auto pattern = std::make_unique<GroundPattern>();
        pattern->species = species;
        pattern->density = c.density;
        pattern->mode = c.mode;
        pattern->x = static_cast<int16_t>(c.x);
        pattern->y = static_cast<int16_t>(c.y);
        if (c.mode == PATTERN_PATCH) {
            pattern->mask.assign(64, c.density);
            pattern->mask_width = 8;
            pattern->mask_height = 8;
        }
        // The reference is taken before the move and stays valid after it, since moving a
        // unique_ptr does not move the pattern. It lets the test read the mask as the painting
        // left it.
        GroundPattern& p = *pattern;
        grid.patterns.push_back(std::move(pattern));
        random_state = 2718;
        const std::vector<uint8_t> texels = paint_ground_texels(grid, 5000);
        const int centre = c.mode == PATTERN_PATCH ? 4 : 0;
        // The mask's centre is always painted.
        expect_near_colour(texel_at(texels, GROUND_TEXELS, 8 * (c.x + centre) + 4, 8 * (c.y + centre) + 4), paint, 15);
        if (c.mode != PATTERN_PATCH) continue;
        int kept = 0;
        for (int r = 0; r < 8; ++r)
            for (int j = 0; j < 8; ++j) {
                const uint8_t cell = p.mask[static_cast<size_t>(j + r * 8)];
                // Painting writes back into the mask: a cell that misses becomes 0 and one that
                // hits keeps its density, so the mask then tells which cells were painted.
                EXPECT_TRUE(cell == 0 || cell == c.density);
                if (cell == 0) continue;
                ++kept;
                expect_near_colour(texel_at(texels, GROUND_TEXELS, 8 * (c.x + j) + 4, 8 * (c.y + r) + 4), paint, 15);
                // A painted cell beside a painted cell joins them halfway.
                if (j > 0 && p.mask[static_cast<size_t>(j - 1 + r * 8)] != 0)
                    expect_near_colour(texel_at(texels, GROUND_TEXELS, 8 * (c.x + j), 8 * (c.y + r) + 4), paint, 15);
            }
        if (c.density == 100) {
            EXPECT_EQ(kept, 64);
        } else if (c.density == 0) {
            // The centre is painted even at density 0, but its cell keeps the 0 it began with and
            // is not counted.
            EXPECT_EQ(kept, 0);
        } else {
            // The exact count hangs on the seed, so this only asks for a fair number of both hits
            // and misses: 11 to 53 of 64.
            EXPECT_GT(kept, 10);
            EXPECT_LT(kept, 54);
        }
    }
}

TEST_F(GroundTextures, TheLocalTextureGoesThroughTheSinkAndReplacesTheLastOne) {
    LocalGrid grid;
    const int colour = add_colour(30, 60, 90, 130, 160, 190);
    add_cover(grid, add_material(colour, 25), 10000);
    // The expected texels are painted first; the same seed is then set again so that the real call
    // repeats the same draws and can be compared texel by texel.
    random_state = 99;
    const std::vector<uint8_t> texels = paint_ground_texels(grid, 5000);
    const int32_t after = random_state;
    random_state = 99;
    make_local_ground_texture(grid, 5000);
    EXPECT_EQ(random_state, after);  // the cell's sequence goes on
    ASSERT_EQ(textures.uploads.size(), 1u);
    const auto& up = textures.uploads[0];
    EXPECT_EQ(up.width, 512);
    EXPECT_EQ(up.height, 512);
    EXPECT_EQ(grid.ground_texture, up.name);
    ASSERT_EQ(up.rgb.size(), 512u * 512u * 3u);
    for (int y : {0, 255, 511})
        for (int x : {0, 100, 511}) {
            // The upload has rows of 512 texels while the painted rows are GROUND_TEXELS long,
            // which is more than 512, so the two need different strides and the painted texels
            // from 512 on are not uploaded.
            const size_t i = (static_cast<size_t>(x) + static_cast<size_t>(y) * 512) * 3;
            EXPECT_EQ((std::array{up.rgb[i], up.rgb[i + 1], up.rgb[i + 2]}), texel_at(texels, GROUND_TEXELS, x, y));
        }
    const uint32_t first = grid.ground_texture;
    // Making a texture for a grid that already has one must release the old name, or each reload
    // of the cell would leak a texture.
    make_local_ground_texture(grid, 5000);
    EXPECT_EQ(textures.released, std::vector<uint32_t>{first});
    EXPECT_NE(grid.ground_texture, first);
    release_ground_texture(grid);
    EXPECT_EQ(grid.ground_texture, 0u);
    EXPECT_EQ(textures.released.size(), 2u);
    // The first release set the name to 0, which marks the grid as having no texture, so a second
    // call must not reach the sink.
    release_ground_texture(grid);  // nothing left to release
    EXPECT_EQ(textures.released.size(), 2u);
}

TEST(GroundTexturesGl, UploadMakesALinearRgbTextureAndLeavesNoError) {
    if (!open_test_gl_context(64, 64)) GTEST_SKIP() << "no GL context";
    // Clears any error left by earlier GL work, so that the check at the end speaks for this test
    // alone.
    take_gl_error();
    GLuint before = 0;
    glGenTextures(1, &before);
    // A texture of the test's own is bound so that the upload can be seen to put the caller's
    // binding back.
    glBindTexture(GL_TEXTURE_2D, before);
    std::vector<uint8_t> rgb(512u * 512u * 3u);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
    const uint32_t name = gl_ground_textures().upload(rgb.data(), 512, 512);
    EXPECT_NE(name, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), before);
    glBindTexture(GL_TEXTURE_2D, name);
    GLint width = 0, height = 0, mag = 0, min = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 512);
    EXPECT_EQ(mag, GL_LINEAR);
    EXPECT_EQ(min, GL_LINEAR);
    std::vector<uint8_t> back(rgb.size());
    // Rows are packed without padding, so the bytes read back have the same layout as rgb and can
    // be compared whole.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back.data());
    EXPECT_EQ(back, rgb);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl_ground_textures().release(name);
    EXPECT_FALSE(glIsTexture(name));
    glDeleteTextures(1, &before);
    EXPECT_EQ(take_gl_error(), 0u);
}

// ---- Pinned textures -------------------------------------------------------------------------

struct PinnedTexture {
    // The checksum covers every texel, the corner gives a readable value when it fails, and
    // state_after catches a draw too many or too few even where the texels agree.
    int32_t seed;
    int32_t light_flavour;
    bool covers;
    uint32_t checksum;
    std::array<uint8_t, 3> corner;  // texel (512, 512)
    int32_t state_after;
};

// Computed by a separate model of the palette, the seed texels, the filling and the noise
// written from the rules alone, and matched here.
TEST_F(GroundTextures, PinnedTexturesGuardTheDrawOrder) {
    const int colour = add_colour(20, 40, 60, 220, 200, 180);
    const int bright = add_material(colour, 80);
    const int none = add_material(-1, 0);
    const int dim = add_material(colour, 5);
    // The corners can be checked by hand. (109, 77, 15) fits the default colour (107, 75, 13)
    // brightened by 2, and (122, 90, 28) the same colour brightened by 15. The grey 234 lies 6 to
    // 15 below the light palette's 240 to 249.
    const PinnedTexture pinned[] = {
        {1, 5000, false, 3515881759u, {109, 77, 15}, 393718576},
        {-77, 8000, false, 2101597369u, {234, 234, 234}, 2070985414},
        {424242, 5000, true, 527183610u, {122, 90, 28}, 2042392660},
    };
    for (const PinnedTexture& p : pinned) {
        SCOPED_TRACE(p.seed);
        LocalGrid grid;
        if (p.covers) {
            add_cover(grid, bright, 10000);
            add_cover(grid, none, 5000);
            add_cover(grid, dim, 2500);
        }
        // Seeded right before the painting, so nothing done while building the grid can shift the
        // sequence.
        random_state = p.seed;
        const std::vector<uint8_t> texels = paint_ground_texels(grid, p.light_flavour);
        EXPECT_EQ(values_checksum(texels), p.checksum);
        EXPECT_EQ(texel_at(texels, GROUND_TEXELS, 512, 512), p.corner);
        EXPECT_EQ(random_state, p.state_after);
    }
}

}  // namespace
