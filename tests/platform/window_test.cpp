/*
 * Tests window creation, picture loading and 2D drawing against real GL contexts and recorded
 * message boxes. A fixture writes a game folder of tiny generated pictures, whose colours follow
 * from a running seed, and points the game root at it. The tests then load that folder and compare
 * the pixel records, the textures read back from GL and the drawn screen with the colours computed
 * again from the same seed. The box tests need no GL: they queue an answer first, make the call
 * and then inspect what was recorded. Game root, screen size and fullscreen flag are globals, so
 * they are set up or restored around the tests.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "platform/picture_names.h"
#include "platform/text.h"
#include "support/gl_context.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

// ---- The boxes of window creation -----------------------------------------------------------

struct ResultCase {
    // A null text marks the result that must show no box; the caption is then not looked at.
    HostWindowResult result;
    WindowOpenStep step;
    const char* text;
    const char* caption;
};

TEST(WindowCreation, EachFailureOfTheHostShowsItsBox) {
    const ResultCase cases[] = {
        {HostWindowResult::ok, WindowOpenStep::opened, nullptr, nullptr},
        {HostWindowResult::window_failed, WindowOpenStep::give_up, "Unable to create window", "Error"},
        {HostWindowResult::context_failed, WindowOpenStep::give_up, "Unable to create OpenGL rendering context",
         "Error"},
        {HostWindowResult::activate_failed, WindowOpenStep::give_up, "Unable to activate OpenGL rendering context",
         "ERROR"},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "ok");
        // Boxes pile up in a shared record, so it is emptied before each case to make the count of
        // one meaningful.
        clear_recorded_boxes();
        EXPECT_EQ(answer_window_result(c.result), c.step);
        if (!c.text) {
            EXPECT_TRUE(recorded_boxes().empty());
            continue;
        }
        ASSERT_EQ(recorded_boxes().size(), 1u);
        EXPECT_EQ(recorded_boxes()[0].text, c.text);
        EXPECT_EQ(recorded_boxes()[0].caption, c.caption);
        EXPECT_EQ(recorded_boxes()[0].style, MB_OK | MB_ICONWARNING);
    }
}

// Yes must clear display_fullscreen and ask for a windowed retry; No must leave the flag at 1 and
// give up.
TEST(WindowCreation, MissingFullscreenModeAsksForWindowedMode) {
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        clear_recorded_boxes();
        // Set again on each pass, because the Yes pass ends with the flag at 0.
        display_fullscreen = 1;
        // The answer has to be waiting before the call, which asks its question at once.
        queue_box_answer(answer);
        EXPECT_EQ(answer_window_result(HostWindowResult::no_fullscreen_mode),
                  answer == IDYES ? WindowOpenStep::retry_windowed : WindowOpenStep::give_up);
        ASSERT_EQ(recorded_boxes().size(), 1u);
        EXPECT_EQ(recorded_boxes()[0].text,
                  "Cannot run in the fullscreen mode at the selected resolution\non your video card. "
                  "Try windowed mode instead?");
        EXPECT_EQ(recorded_boxes()[0].caption, "Gorza");
        EXPECT_EQ(recorded_boxes()[0].style, MB_YESNO | MB_ICONWARNING);
        EXPECT_EQ(display_fullscreen, answer == IDYES ? 0 : 1);
    }
    // The No pass leaves the flag at 1; this puts it back for the tests that follow.
    display_fullscreen = 0;
}

// ---- A game folder of small pictures --------------------------------------------------------

// Pixel (x, y), y from the bottom, of picture `seed`: never black, different everywhere.
void pixel_of(int seed, int x, int y, uint8_t* rgb) {
    // Red identifies the picture: seed 0 gives 20, seed 1 gives 57, and values repeat only after
    // 200 seeds. Green identifies the column (40, 100, 160) and blue the row (30, 120), so a
    // swapped axis or channel shows up as a wrong colour.
    rgb[0] = static_cast<uint8_t>(20 + (seed * 37) % 200);
    rgb[1] = static_cast<uint8_t>(40 + x * 60);
    rgb[2] = static_cast<uint8_t>(30 + y * 90);
}

constexpr int PICTURE_W = 3;  // odd, so unpacking with the default alignment would skew rows
constexpr int PICTURE_H = 2;

// Builds tight RGB rows, bottom row first. The top-left pixel is therefore x 0 of row 1, at byte
// (1 * 3 + 0) * 3 = 9.
std::vector<uint8_t> picture_rgb(int seed, bool black_corner) {
    std::vector<uint8_t> rgb(PICTURE_W * PICTURE_H * 3);
    for (int y = 0; y < PICTURE_H; ++y)
        for (int x = 0; x < PICTURE_W; ++x) pixel_of(seed, x, y, &rgb[(y * PICTURE_W + x) * 3]);
    // The top-left pixel of RGBA pictures is pure black: transparent.
    if (black_corner) std::fill_n(&rgb[((PICTURE_H - 1) * PICTURE_W) * 3], 3, 0);
    return rgb;
}

// Gives each test its own game folder and loads nothing itself; a test opens a context or window
// first and then loads. The folder is written before the game root is pointed at it, and the root
// is moved back before the folder is deleted.
class PictureFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes running side by side out of each other's
        // folders.
        root_ = std::filesystem::temp_directory_path() /
                ("vessmark_pictures_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_ / "art");
        // Runs on through all four lists without a reset, so a picture's seed is its position in
        // the combined order.
        int seed = 0;
        // A failed ASSERT leaves only this lambda, so the later lists are still written, but the
        // fatal failure keeps the test body from running. The files hold plain RGB even for RGBA
        // pictures; their transparency comes from the black corner when they are loaded.
        auto write_list = [&](const PictureName* names, int count) {
            for (int i = 0; i < count; ++i, ++seed)
                ASSERT_TRUE(write_bmp_rgb((root_ / "art" / (std::string(names[i].name) + ".bmp")).string(),
                                          picture_rgb(seed, names[i].kind == PictureKind::rgba), PICTURE_W,
                                          PICTURE_H));
        };
        // The order of these four calls fixes the seeds; the seed functions below must change
        // along with it.
        write_list(world_texture_names, WORLD_TEXTURE_COUNT);
        write_list(spell_icon_names, SPELL_ICON_COUNT);
        write_list(model_decal_names, MODEL_DECAL_COUNT);
        write_list(interface_image_names, INTERFACE_IMAGE_COUNT);
        // Font pictures are copied from the real game folder instead of generated, and they use no
        // seed.
        for (const char* font : font_picture_names) {
            const std::string name = std::string(font) + ".bmp";
            std::filesystem::copy_file(std::filesystem::path(VESSMARK_GAME_DIR) / "art" / name, root_ / "art" / name);
        }
        set_game_root(root_.string());
        screen_width = WIDTH;
        screen_height = HEIGHT;
        old_text = 0;
        clear_recorded_boxes();
    }
    void TearDown() override {
        // Also runs after tests that have already released their resources, so a second release
        // has to be harmless.
        release_gl_resources();
        set_game_root(VESSMARK_GAME_DIR);
        std::filesystem::remove_all(root_);
    }

    std::filesystem::path root_;
};

// Seeds follow the lists in load order.
int seed_of_spell_icon(int i) { return WORLD_TEXTURE_COUNT + i; }
// Skips the decals as well, since they are written between the icons and the interface images.
int seed_of_interface_image(int i) { return WORLD_TEXTURE_COUNT + SPELL_ICON_COUNT + MODEL_DECAL_COUNT + i; }

struct TextureParameters {
    GLint internal_format = 0, min_filter = 0, mag_filter = 0, wrap_s = 0, wrap_t = 0;
};
// Reads the state through the 2D binding and leaves texture 0 bound, so a caller's own binding is
// lost.
TextureParameters parameters_of(uint32_t texture) {
    TextureParameters p;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &p.internal_format);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &p.min_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &p.mag_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &p.wrap_s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &p.wrap_t);
    glBindTexture(GL_TEXTURE_2D, 0);
    return p;
}

// Checks format, filter and wrap, then reads the texels back. The wanted format also selects the
// layout for the read, which must match the layout of image.pixels.
void expect_texture(const TextureImage& image, GLint format, GLint filter, GLint wrap) {
    ASSERT_NE(image.texture, 0u);
    const TextureParameters p = parameters_of(image.texture);
    EXPECT_EQ(p.internal_format, format);
    EXPECT_EQ(p.min_filter, filter);
    EXPECT_EQ(p.mag_filter, filter);
    EXPECT_EQ(p.wrap_s, wrap);
    EXPECT_EQ(p.wrap_t, wrap);
    // The uploaded texels are the picture's, row for row.
    const bool rgba = format == GL_RGBA8;
    std::vector<uint8_t> texels(image.pixels.size());
    glBindTexture(GL_TEXTURE_2D, image.texture);
    // A 3-pixel RGB row is 9 bytes. With the default alignment of 4 the second row would start at
    // byte 12 and the read would need 21 bytes, past the 18 in texels.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, rgba ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(texels, image.pixels);
}

// Checks size, channel order and alpha through sample pixels. Pixel (1, 0) should have green 100
// and blue 30, which tells a bottom-up picture from a flipped one and RGB from BGR.
void expect_pixels(const TextureImage& image, int seed, bool rgba) {
    ASSERT_EQ(image.info.width, PICTURE_W);
    ASSERT_EQ(image.info.height, PICTURE_H);
    const size_t bpp = rgba ? 4 : 3;
    ASSERT_EQ(image.pixels.size(), PICTURE_W * PICTURE_H * bpp);
    uint8_t want[3];
    pixel_of(seed, 1, 0, want);
    EXPECT_EQ(image.pixels[1 * bpp + 0], want[0]);
    EXPECT_EQ(image.pixels[1 * bpp + 1], want[1]);
    EXPECT_EQ(image.pixels[1 * bpp + 2], want[2]);
    if (rgba) {
        EXPECT_EQ(image.pixels[1 * bpp + 3], 255);
        // The corner's alpha is byte 1 * 3 * 4 + 3 = 15. It must be 0, because pure black becomes
        // transparent on loading.
        EXPECT_EQ(image.pixels[(PICTURE_H - 1) * PICTURE_W * bpp + 3], 0) << "the black corner";
    }
}

TEST_F(PictureFolder, ListsLoadInIndexOrderWithTheirTextures) {
    ASSERT_TRUE(open_test_gl_context(WIDTH, HEIGHT));
    // Takes any error left from opening the context, so that the later checks concern the loading
    // alone.
    take_gl_error();
    ASSERT_EQ(init_gl_resources(), 1);
    ASSERT_EQ(world_textures.size(), static_cast<size_t>(WORLD_TEXTURE_COUNT));
    ASSERT_EQ(spell_icons.size(), static_cast<size_t>(SPELL_ICON_COUNT));
    ASSERT_EQ(model_decals.size(), static_cast<size_t>(MODEL_DECAL_COUNT));
    ASSERT_EQ(interface_images.size(), static_cast<size_t>(INTERFACE_IMAGE_COUNT));
    EXPECT_EQ(take_gl_error(), 0u);

    // The first two world textures are RGB and repeat; the others are RGBA and clamp. All of them
    // are filtered linearly.
    for (int i = 0; i < WORLD_TEXTURE_COUNT; ++i) {
        SCOPED_TRACE(world_texture_names[i].name);
        const bool rgba = i >= 2;
        expect_pixels(*world_textures[i], i, rgba);
        expect_texture(*world_textures[i], rgba ? GL_RGBA8 : GL_RGB8, GL_LINEAR, i < 2 ? GL_REPEAT : GL_CLAMP);
    }
    for (int i = 0; i < SPELL_ICON_COUNT; ++i) {
        SCOPED_TRACE(spell_icon_names[i].name);
        expect_pixels(*spell_icons[i], seed_of_spell_icon(i), true);
        expect_texture(*spell_icons[i], GL_RGBA8, GL_NEAREST, GL_CLAMP);
    }
    // Decals are loaded as pixel records only, so their texture name must stay 0.
    for (int i = 0; i < MODEL_DECAL_COUNT; ++i) {
        expect_pixels(*model_decals[i], WORLD_TEXTURE_COUNT + SPELL_ICON_COUNT + i, false);
        EXPECT_EQ(model_decals[i]->texture, 0u);
    }
    for (int i = 0; i < INTERFACE_IMAGE_COUNT; ++i) {
        SCOPED_TRACE(interface_image_names[i].name);
        // The places of the RGBA pictures are spelled out here instead of read from the kind
        // field, so an entry that moves in the name list makes the test fail.
        const bool rgba = (i >= 10 && i <= 14) || (i >= 17 && i <= 29) || (i >= 55 && i <= 58);
        expect_pixels(*interface_images[i], seed_of_interface_image(i), rgba);
        // Only these four interface images get a texture; the rest keep just their pixels.
        if (i == 84 || i == 99 || i == 100 || i == 101)
            expect_texture(*interface_images[i], GL_RGB8, GL_NEAREST, GL_CLAMP);
        else
            EXPECT_EQ(interface_images[i]->texture, 0u);
    }
    EXPECT_EQ(take_gl_error(), 0u);

    // The name is copied first, because the release empties the lists and the record is gone
    // afterwards.
    const uint32_t grass = world_textures[0]->texture;
    ASSERT_EQ(release_gl_resources(), 1);
    EXPECT_TRUE(world_textures.empty() && spell_icons.empty() && model_decals.empty() && interface_images.empty());
    EXPECT_FALSE(glIsTexture(grass));
    EXPECT_EQ(take_gl_error(), 0u);
}

// One file is removed and another overwritten with text. Loading must still succeed as a whole,
// keep both entries in their places and leave them with zero size, no pixels and no texture.
TEST_F(PictureFolder, MissingOrBadPictureIsAnEmptyRecordWithoutTexture) {
    std::filesystem::remove(root_ / "art" / "grass.bmp");
    {
        FILE* f = std::fopen((root_ / "art" / "mainborder.bmp").string().c_str(), "wb");
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    ASSERT_TRUE(open_test_gl_context(WIDTH, HEIGHT));
    ASSERT_EQ(init_gl_resources(), 1);
    for (const TextureImage* image : {world_textures[0].get(), interface_images[99].get()}) {
        EXPECT_EQ(image->info.width, 0);
        EXPECT_TRUE(image->pixels.empty());
        EXPECT_EQ(image->texture, 0u);
    }
    // Drawing them draws nothing and raises no error.
    set_screen_projection(WIDTH, HEIGHT);
    // Gives the black background that every pixel is compared with at the end.
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    draw_interface_quad(99, 10, 10, 100, 100, 0);
    glDisable(GL_TEXTURE_2D);
    // The next calls try the indices just outside the list on both sides, and then a picture of
    // the wrong layout.
    draw_interface_pixels(-1, 10, 10);
    draw_interface_pixels(INTERFACE_IMAGE_COUNT, 10, 10);
    draw_interface_pixels_rgba(2, 10, 10);  // an RGB picture has no fourth byte to draw
    draw_spell_icon(SPELL_ICON_COUNT, 10, 10);
    const TestPixels shot = read_test_pixels();
    // ASSERT stops at the first wrong byte instead of reporting every byte of a spoiled screen.
    for (size_t i = 0; i < shot.rgb.size(); ++i) ASSERT_EQ(shot.rgb[i], 0) << i;
    EXPECT_EQ(take_gl_error(), 0u);
}

// ---- 2D drawing -------------------------------------------------------------------------------

void expect_screen_pixel(const TestPixels& shot, int x, int y, const uint8_t* want) {
    // Coordinates count from the top left, as in the drawing calls, and the comparison is exact,
    // so blending or filtering between texels would fail.
    const uint8_t* got = shot.at_top_left(x, y);
    EXPECT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
        << "at " << x << "," << y << ": " << int(got[0]) << " " << int(got[1]) << " " << int(got[2]) << " want "
        << int(want[0]) << " " << int(want[1]) << " " << int(want[2]);
}

// Draws everything once, reads the screen back once and compares chosen points. The calls go to
// separate places, so no drawing covers another.
TEST_F(PictureFolder, InterfaceImagesAndIconsDrawWhereAndAsTheyShould) {
    ASSERT_TRUE(open_test_gl_context(WIDTH, HEIGHT));
    ASSERT_EQ(init_gl_resources(), 1);
    set_screen_projection(WIDTH, HEIGHT);
    // 0.5 * 255 = 127.5 is stored as 128. No picture has a green of 128, so untouched and
    // transparent places can be told from drawn ones.
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const uint8_t grey[3] = {128, 128, 128};

    // Pixels: the raster position is the picture's lower-left corner.
    draw_interface_pixels(2, 100.0f, 200.0f);
    // Without blending, the alpha of 0 would have no effect and the corner would be drawn black.
    glEnable(GL_BLEND);
    draw_interface_pixels_rgba(10, 200.0f, 200.0f);
    glDisable(GL_BLEND);
    // A 32 x 32 icon, and quads of a 3 x 2 picture stretched to 60 x 40, upright and transposed.
    // The icon takes the current colour, as the callers tint it.
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_spell_icon(0, 300.0f, 100.0f);
    // A tint without green: red and blue pass unchanged and green must come out as 0.
    glColor3f(1.0f, 0.0f, 1.0f);
    draw_spell_icon(0, 300.0f, 140.0f);
    glEnable(GL_TEXTURE_2D);
    draw_interface_quad(99, 400.0f, 100.0f, 60.0f, 40.0f, 0);
    draw_interface_quad(100, 500.0f, 100.0f, 60.0f, 40.0f, 1);
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(take_gl_error(), 0u);
    const TestPixels shot = read_test_pixels();

    uint8_t want[3];
    // Picture rows count upwards and screen rows downwards, hence 200 - y: picture pixel (0, 1)
    // lands at (100, 199).
    for (int y = 0; y < PICTURE_H; ++y) {
        for (int x = 0; x < PICTURE_W; ++x) {
            pixel_of(seed_of_interface_image(2), x, y, want);
            expect_screen_pixel(shot, 100 + x, 200 - y, want);
            pixel_of(seed_of_interface_image(10), x, y, want);
            const bool black_corner = x == 0 && y == PICTURE_H - 1;
            expect_screen_pixel(shot, 200 + x, 200 - y, black_corner ? grey : want);
        }
    }
    // The first column to the right of the picture must still be background, so the picture is
    // drawn exactly 3 pixels wide.
    expect_screen_pixel(shot, 100 + PICTURE_W, 200, grey);

    // The icon: the picture's top row at the top, its black corner transparent.
    pixel_of(seed_of_spell_icon(0), 2, 0, want);
    // In a 32-pixel icon, 28 * 3 / 32 = 2.6 falls in picture column 2, and row 28 lies in the
    // lower half, which is picture row 0.
    expect_screen_pixel(shot, 300 + 28, 100 + 28, want);
    // Point (4, 4) falls in column 0 of the top row, the transparent corner, so the background
    // shows through.
    expect_screen_pixel(shot, 300 + 4, 100 + 4, grey);
    expect_screen_pixel(shot, 300 + 33, 100 + 4, grey);
    want[1] = 0;
    expect_screen_pixel(shot, 300 + 28, 140 + 28, want);

    // Upright: screen column u, row v (from the top) show picture pixel (u * 3, (1 - v) * 2).
    // Transposed: s = 1 - v, t = u.
    for (int u = 0; u < 6; ++u) {
        for (int v = 0; v < 4; ++v) {
            // Samples the middle of each 10 x 10 cell, away from texel edges where rounding could
            // pick a neighbour. For u = 5, v = 0 the fractions are 0.917 and 0.125: the upright
            // quad shows pixel (2.75, 1.75), cut to (2, 1), and the transposed one (2.6, 1.8),
            // also cut to (2, 1).
            const float fu = (u + 0.5f) / 6.0f, fv = (v + 0.5f) / 4.0f;
            const int sx = static_cast<int>(fu * 60), sy = static_cast<int>(fv * 40);
            pixel_of(seed_of_interface_image(99), static_cast<int>(fu * PICTURE_W),
                     static_cast<int>((1.0f - fv) * PICTURE_H), want);
            expect_screen_pixel(shot, 400 + sx, 100 + sy, want);
            pixel_of(seed_of_interface_image(100), static_cast<int>((1.0f - fv) * PICTURE_W),
                     static_cast<int>(fu * PICTURE_H), want);
            expect_screen_pixel(shot, 500 + sx, 100 + sy, want);
        }
    }
    // The icon drawer leaves texturing and blending off.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint alignment = 0;
    // Rows 9 bytes long need an alignment of 1 while drawing, and code that relies on the default
    // would read skewed rows if it stayed.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the unpack alignment is restored";
}

// ---- The whole window through the host --------------------------------------------------------

TEST_F(PictureFolder, CreatesTheWindowWithFontsAndPictures) {
    // Closes the test context first, so that the window and the context used from here on are the
    // host's own.
    close_test_gl_context();
    ASSERT_EQ(create_gl_window("Vessmark", WIDTH, HEIGHT, 32, 0, 1), 1);
    EXPECT_TRUE(recorded_boxes().empty());
    EXPECT_TRUE(host_window_open());
    EXPECT_EQ(window_width, WIDTH);
    EXPECT_EQ(window_height, HEIGHT);
    GLint viewport[4];
    // Entries 2 and 3 of the viewport are its width and height.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], WIDTH);
    EXPECT_EQ(viewport[3], HEIGHT);
    EXPECT_NE(font_atlases[FONT_XL].texture, 0u);
    EXPECT_EQ(glyph_widths[FONT_FIXED][10], 10);
    // Nothing here calls init_gl_resources directly, so filled lists prove that creating the
    // window loads the pictures too.
    EXPECT_EQ(interface_images.size(), static_cast<size_t>(INTERFACE_IMAGE_COUNT));
    EXPECT_NE(interface_images[84]->texture, 0u);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    swap_frame();
    EXPECT_EQ(take_gl_error(), 0u);
    // Textures go before the window, since deleting GL names needs the context that goes away with
    // it.
    release_gl_resources();
    destroy_gl_window();
    EXPECT_FALSE(host_window_open());
    // Clears host input state so that events from this window do not reach a later test.
    reset_host_input();
}

// No display mode of 123 x 77 is expected, so the fullscreen request leads to the question. No
// must end without a window and Yes must open a windowed one of the same size.
TEST_F(PictureFolder, FullscreenAtAnImpossibleSizeFallsBackOnlyWhenAllowed) {
    close_test_gl_context();
    queue_box_answer(IDNO);
    EXPECT_EQ(create_gl_window("Vessmark", 123, 77, 32, 1, 1), 0);
    ASSERT_EQ(recorded_boxes().size(), 1u) << "declining shows no further box";
    EXPECT_EQ(recorded_boxes()[0].caption, "Gorza");
    EXPECT_FALSE(host_window_open());

    // Empties the record, so the count below covers the second attempt alone.
    clear_recorded_boxes();
    queue_box_answer(IDYES);
    EXPECT_EQ(create_gl_window("Vessmark", 123, 77, 32, 1, 1), 1);
    EXPECT_EQ(recorded_boxes().size(), 1u);
    // The call asked for fullscreen, yet the accepted fallback must leave the global flag at
    // windowed.
    EXPECT_EQ(display_fullscreen, 0);
    EXPECT_TRUE(host_window_open());
    EXPECT_EQ(window_width, 123);
    release_gl_resources();
    destroy_gl_window();
    reset_host_input();
}

}  // namespace
