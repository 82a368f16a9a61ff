/*
 * Loads the font pictures, measures their glyphs and draws text into an offscreen GL window, then
 * checks the pixels, the widths and the GL state left behind. The FontDrawing fixture opens the
 * context and calls resize_viewport, which builds the fonts and fills the global atlases and glyph
 * widths that the helpers here read. Its tests set a raster position or pass one in, draw, and
 * read the window back. The FontWidths test builds its own atlas in memory and needs no window.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <string>

#include "app/settings.h"
#include "platform/bmp.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/picture_names.h"
#include "platform/text.h"
#include "support/gl_context.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

// The expected advance of a text is the plain sum of its glyph widths. Looping with unsigned char
// keeps a byte above 127 from turning into a negative character code.
int32_t width_of(int font, const std::string& text) {
    int32_t sum = 0;
    for (unsigned char c : text) sum += glyph_width(glyph_widths[font], c);
    return sum;
}

int32_t width_of(int font, char c) { return glyph_width(glyph_widths[font], static_cast<unsigned char>(c)); }

// Pixels in the rectangle [x0, x1) x [y0, y1) (y from the top) that pass the test.
int count_pixels(const TestPixels& shot, int x0, int x1, int y0, int y1,
                 const std::function<bool(const uint8_t*)>& test) {
    int n = 0;
    // The rectangle is clipped to the picture, so callers may pass edges that lie outside the
    // window without reading beyond the pixels.
    for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x)
            if (test(shot.at_top_left(x, y))) ++n;
    return n;
}
// Whether cell k of a loaded font picture holds any texel that draw_text would draw.
bool cell_has_ink(int font, int k) {
    const FontAtlas& atlas = font_atlases[font];
    const FontCell cell = FONT_CELLS[font];
    const int side = atlas.info.width;
    for (int y = 0; y < cell.height; ++y) {
        for (int x = 0; x < cell.width; ++x) {
            const int column = (k % FONT_CELLS_PER_ROW) * cell.width + x;
            const int row_from_top = (k / FONT_CELLS_PER_ROW) * cell.height + y;
            // Rows are stored from the bottom up, hence the flip: in a picture of side 256, row 0
            // from the top is stored row 255. The fourth byte of a texel is its alpha, which holds
            // the ink.
            if (atlas.pixels[(static_cast<size_t>(side - 1 - row_from_top) * side + column) * 4 + 3]) return true;
        }
    }
    return false;
}

// Demands one strong channel and two nearly dark ones, so white text counts as neither red nor
// green and neighbouring runs can be told apart.
bool is_red(const uint8_t* p) { return p[0] > 150 && p[1] < 40 && p[2] < 40; }
bool is_green(const uint8_t* p) { return p[1] > 150 && p[0] < 40 && p[2] < 40; }
bool is_lit(const uint8_t* p) { return p[0] || p[1] || p[2]; }

// The generated font pictures in the game folder, drawn into an offscreen window.
class FontDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(open_test_gl_context(WIDTH, HEIGHT));
        set_game_root(VESSMARK_GAME_DIR);
        screen_width = WIDTH;
        screen_height = HEIGHT;
        // old_text chooses between the picture fonts and the system font lists, so it has to be
        // set before resize_viewport builds them.
        old_text = 0;
        resize_viewport(WIDTH, HEIGHT);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        set_screen_projection(WIDTH, HEIGHT);
        // Takes any error left by the setup, so that the check in TearDown does not blame the test
        // for it.
        take_gl_error();
    }
    void TearDown() override {
        old_text = 0;
        // The fonts go before the error check, so a GL error raised while releasing them fails the
        // test as well.
        release_fonts();
        EXPECT_EQ(take_gl_error(), 0u);
    }
};

TEST_F(FontDrawing, PicturesAreSquareGridsOfWhiteGlyphs) {
    for (int font = 0; font < FONT_COUNT; ++font) {
        SCOPED_TRACE(font_picture_names[font]);
        BmpInfoHeader info;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(load_bmp_rgb(game_path("art", std::string(font_picture_names[font]) + ".bmp"), info, rgb));
        const FontCell cell = FONT_CELLS[font];
        EXPECT_EQ(info.width, info.height);
        // A power of two shares no bit with the number below it: 256 & 255 is 0, while 240 & 239
        // is 224.
        EXPECT_EQ(info.width & (info.width - 1), 0) << "not a power of two";
        // The picture may be larger than its grid: font 0 has 12 cells of 20 pixels in a row,
        // which take 240 of 256 columns.
        EXPECT_GE(info.width, FONT_CELLS_PER_ROW * cell.width);
        EXPECT_GE(info.height, (FONT_PICTURE_GLYPHS / FONT_CELLS_PER_ROW) * cell.height);
        int coloured = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            if (rgb[i] != rgb[i + 1] || rgb[i] != rgb[i + 2]) ++coloured;
        EXPECT_EQ(coloured, 0) << "glyphs are white or grey on black";
        // The atlas that load_bitmap_fonts made keeps the same pixels, with ink as alpha.
        EXPECT_EQ(font_atlases[font].info.width, info.width);
        EXPECT_NE(font_atlases[font].texture, 0u);
    }
}

TEST_F(FontDrawing, MeasuredWidthsFromTheGeneratedPictures) {
    for (int k = 0; k < GLYPH_WIDTH_COUNT; ++k) EXPECT_EQ(glyph_widths[FONT_FIXED][k], FIXED_FONT_ADVANCE);
    // The fixed font is left out because its widths are one constant and are not measured from the
    // ink.
    for (int font = 0; font < FONT_FIXED; ++font) {
        SCOPED_TRACE(font);
        EXPECT_EQ(width_of(font, ' '), DEFAULT_GLYPH_WIDTH);
        EXPECT_EQ(glyph_widths[font][GLYPH_LAST - GLYPH_FIRST], DEFAULT_GLYPH_WIDTH);
        EXPECT_EQ(glyph_widths[font][127 - GLYPH_FIRST], 2) << "the empty cell of character 127";
        for (int c = 33; c < 127; ++c) {
            EXPECT_TRUE(cell_has_ink(font, c - GLYPH_FIRST)) << static_cast<char>(c);
            // A width is last inked column - first + 2, so a glyph that fills a cell of 20 columns
            // measures 19 - 0 + 2 = 21, one more than the cell.
            EXPECT_LE(width_of(font, static_cast<char>(c)), FONT_CELLS[font].width + 1) << static_cast<char>(c);
        }
        EXPECT_FALSE(cell_has_ink(font, 0));
        EXPECT_FALSE(cell_has_ink(font, 127 - GLYPH_FIRST));
        EXPECT_GT(width_of(font, 'W'), width_of(font, 'i'));
        EXPECT_GT(width_of(font, 'm'), width_of(font, 'n'));
        EXPECT_GT(width_of(font, 'n'), width_of(font, 'l'));
        EXPECT_GT(width_of(font, 'M'), width_of(font, 'I'));
        EXPECT_LT(width_of(font, '.'), width_of(font, 'o'));
        // The fonts before the fixed one run from large to small. A single letter may round to the
        // same width in two sizes, so only the whole word has to be strictly narrower.
        if (font > 0) {
            EXPECT_LT(width_of(font, "Vessmark"), width_of(font - 1, "Vessmark"));
            EXPECT_LE(width_of(font, 'o'), width_of(font - 1, 'o'));
        }
    }
}

TEST(FontWidths, MeasuredFromTheCellsMiddleColumn) {
    // Font 0: cells of 20 x 30 in a 256 picture; the middle column of a cell is its column 10.
    FontAtlas atlas;
    atlas.info.width = atlas.info.height = 256;
    atlas.pixels.assign(256 * 256 * 4, 0);
    // Marks one texel of cell k by its alpha alone. Cell 13 is the second cell of the second row,
    // so its row 29 lies 30 + 29 = 59 from the top and is stored as row 196.
    auto ink = [&](int k, int column, int row_in_cell) {
        const int x = (k % 12) * 20 + column;
        const int y_from_top = (k / 12) * 30 + row_in_cell;
        atlas.pixels[(static_cast<size_t>(255 - y_from_top) * 256 + x) * 4 + 3] = 255;
    };
    for (int column = 3; column <= 5; ++column) ink(1, column, 15);  // left of the middle
    for (int column = 12; column <= 15; ++column) ink(2, column, 0);  // right of it, top row
    for (int column = 8; column <= 12; ++column) ink(13, column, 29);  // across it, bottom row
    ink(20, 0, 10);  // the first and last columns of a cell
    ink(20, 19, 10);
    int32_t widths[GLYPH_WIDTH_COUNT];
    measure_glyph_widths(atlas, FONT_XL, widths);
    // Entries 0 and 96 get the default width of 6. Cell 0 is as empty as cell 3, which measures 2,
    // so the value cannot come from the ink.
    EXPECT_EQ(widths[0], 6);
    // The measured span includes the middle column even where that has no ink: columns 3 to 5
    // count as 3 to 10 and give 9, and columns 12 to 15 count as 10 to 15 and give 7.
    EXPECT_EQ(widths[1], 10 - 3 + 2);
    EXPECT_EQ(widths[2], 15 - 10 + 2);
    EXPECT_EQ(widths[13], 12 - 8 + 2);
    EXPECT_EQ(widths[20], 19 - 0 + 2);
    EXPECT_EQ(widths[3], 2) << "an empty cell";
    EXPECT_EQ(widths[96], 6);

    // The same array is used again, so each call must overwrite every entry: the fixed font
    // ignores the ink and gives 10, and an atlas without pixels falls back to 6.
    measure_glyph_widths(atlas, FONT_FIXED, widths);
    for (int32_t w : widths) EXPECT_EQ(w, 10);
    FontAtlas unread;
    measure_glyph_widths(unread, FONT_M, widths);
    for (int32_t w : widths) EXPECT_EQ(w, 6);
}

TEST_F(FontDrawing, MarkedLineDrawsEachRunInItsColourWhereItBelongs) {
    const int x = 20, y = 100;
    draw_marked_text("&cRred&cGgreen", x, y, FONT_XL);
    const TestPixels shot = read_test_pixels();
    // The colour codes take no room on the line, so the second run begins right after the letters
    // of "red".
    const int red_end = x + width_of(FONT_XL, "red");
    const int green_end = red_end + width_of(FONT_XL, "green");
    // The band reaches 30 pixels above y and 20 below it, enough for the glyphs of this line; rows
    // outside it must stay black.
    const int top = y - 30, bottom = y + 20;
    EXPECT_GT(count_pixels(shot, x, red_end, top, bottom, is_red), 40);
    EXPECT_EQ(count_pixels(shot, x, red_end, top, bottom, is_green), 0);
    EXPECT_GT(count_pixels(shot, red_end, green_end, top, bottom, is_green), 80);
    EXPECT_EQ(count_pixels(shot, red_end, green_end, top, bottom, is_red), 0);
    // Nothing outside the line.
    EXPECT_EQ(count_pixels(shot, 0, WIDTH, 0, top, is_lit), 0);
    EXPECT_EQ(count_pixels(shot, 0, WIDTH, bottom, HEIGHT, is_lit), 0);
    // Two pixels of slack on either side allow for ink at the very edge of the first and last
    // glyph.
    EXPECT_EQ(count_pixels(shot, green_end + 2, WIDTH, 0, HEIGHT, is_lit), 0);
    EXPECT_EQ(count_pixels(shot, 0, x - 2, 0, HEIGHT, is_lit), 0);
    // The enables that were off are off again.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

// What draw_marked_text leaves behind: the picture and the GL state that later drawing sees.
struct DrawnState {
    TestPixels shot;
    GLfloat raster[4] = {0, 0, 0, 0};
    GLboolean raster_valid = GL_FALSE;
    GLfloat colour[4] = {0, 0, 0, 0};
    GLfloat raster_colour[4] = {0, 0, 0, 0};
};
DrawnState read_drawn_state() {
    DrawnState s;
    s.shot = read_test_pixels();
    glGetFloatv(GL_CURRENT_RASTER_POSITION, s.raster);
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &s.raster_valid);
    glGetFloatv(GL_CURRENT_COLOR, s.colour);
    glGetFloatv(GL_CURRENT_RASTER_COLOR, s.raster_colour);
    return s;
}

// The plain way serves as the reference: one raster position and one draw_text for each run from
// split_marked_text. draw_marked_text has to leave the same pixels and the same GL state.
TEST_F(FontDrawing, MarkedTextMatchesDrawingEachRunByItself) {
    struct Case {
        const char* what;
        const char* text;
        int x, y, font;
        bool title_projection;  // y from 0 at the top instead of -1
        float shift_x;          // a model view translation
    };
    // GL drops what is drawn from a raster position outside the window, so the runs that start
    // beyond the left or right edge check that such a run is lost in both ways of drawing.
    const Case cases[] = {
        {"three runs", "&cRred&cGgreen&cBblue", 20, 100, FONT_XL, false, 0},
        {"a colour code after the last text", "&cYyellow &cMmagenta&cC", 30, 200, FONT_L, false, 0},
        {"first run left of the window", "&cWwhite&cRred", -70, 150, FONT_M, false, 0},
        {"last run right of the window", "&cGgreen&cRred", 590, 150, FONT_XL, false, 0},
        {"a line that runs out of the window", "&cGgreen&cRred", 560, 150, FONT_XL, false, 0},
        {"only codes", "&cR&cG", 10, 10, FONT_S, false, 0},
        {"title projection, moved model view", "&c+rdark&cX000200255 blue", 15, 300, FONT_FIXED, true, 7.5f},
        {"a run with an unknown code", "&cOorange&cZstill orange", 40, 400, FONT_S, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both passes must begin from identical state. The unusual colour and the raster position
        // at (1, 1) make it visible when a line such as "only codes" moves or recolours something
        // it should leave alone.
        auto prepare = [&]() {
            glClear(GL_COLOR_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // With -1 at the top, the 480 rows span 480 units, one for each pixel. With 0 at the
            // top they span only 479, so positions no longer fall on whole pixels.
            glOrtho(0.0, WIDTH, HEIGHT - 1.0, c.title_projection ? 0.0 : -1.0, -1.0, 1.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glTranslatef(c.shift_x, 0.0f, 0.0f);
            glColor3f(0.3f, 0.6f, 0.9f);
            glRasterPos2i(1, 1);
        };
        prepare();
        draw_marked_text(c.text, c.x, c.y, c.font);
        const DrawnState batched = read_drawn_state();

        prepare();
        std::vector<MarkedRun> runs;
        split_marked_text(c.text, c.x, glyph_widths[c.font], runs);
        for (const MarkedRun& run : runs) {
            // The colour has to come before glRasterPos2i, because GL copies the current colour
            // into the raster colour at that call.
            if (run.sets_colour) glColor3f(run.colour.red, run.colour.green, run.colour.blue);
            // A run without text changes the current colour but not the raster position, so a code
            // at the end of a line leaves the raster colour of the last drawn run in place.
            if (run.text.empty()) continue;
            glRasterPos2i(run.x, c.y);
            draw_text(c.font, run.text.c_str());
        }
        const DrawnState one_by_one = read_drawn_state();

        EXPECT_TRUE(batched.shot.rgb == one_by_one.shot.rgb);
        EXPECT_EQ(batched.raster_valid, one_by_one.raster_valid);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(batched.colour[i], one_by_one.colour[i]) << i;
            // An invalid raster position has no defined place or colour.
            if (!one_by_one.raster_valid) continue;
            EXPECT_NEAR(batched.raster[i], one_by_one.raster[i], 1e-3) << i;
            EXPECT_FLOAT_EQ(batched.raster_colour[i], one_by_one.raster_colour[i]) << i;
        }
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    }
}

TEST_F(FontDrawing, DrawTextContinuesWhereItEnded) {
    glRasterPos2i(20, 100);
    draw_text(FONT_XL, "red");
    GLfloat raster[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    EXPECT_FLOAT_EQ(raster[0], 20.0f + static_cast<float>(width_of(FONT_XL, "red")));
    // GL counts window rows from the bottom, so y = 100 from the top reads back as 480 - 1 - 100 =
    // 379.
    EXPECT_FLOAT_EQ(raster[1], static_cast<float>(HEIGHT - 1 - 100));

    glEnable(GL_TEXTURE_2D);
    glRasterPos2i(50, 200);
    // Three glyphs of 10 move the position from 50 to 80, and the byte 1 has no glyph.
    draw_text(FONT_FIXED, "abc\x01");
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    EXPECT_FLOAT_EQ(raster[0], 80.0f) << "10 a character; bytes without a glyph advance nothing";
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "an enable that was on stays on";
    glDisable(GL_TEXTURE_2D);
}

TEST_F(FontDrawing, NothingIsDrawnFromAnInvalidRasterPosition) {
    glColor3f(1, 1, 1);
    // A start left of the window makes the raster position invalid, and GL then ignores the whole
    // text, even letters that would have reached into the window.
    glRasterPos2i(-50, 100);
    draw_text(FONT_XL, "WWWW");
    // An odd font number and a null text must simply return.
    draw_text(7, "W");
    draw_text(FONT_XL, nullptr);
    // This call sets a valid position of its own. Nothing appears because "&cW" is a colour code
    // with no text after it, not a letter W.
    draw_marked_text("&cW", 20, 100, FONT_XL);
    EXPECT_EQ(count_pixels(read_test_pixels(), 0, WIDTH, 0, HEIGHT, is_lit), 0);
}

TEST_F(FontDrawing, MinimisedWindowGetsAOnePixelViewportAndItsFonts) {
    const int32_t w_before = width_of(FONT_L, 'W');
    // A height of 0 is raised to 1 for both the viewport and window_height, and the fonts must
    // come through the call with the same widths and a live texture.
    resize_viewport(WIDTH, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[3], 1);
    EXPECT_EQ(window_height, 1);
    EXPECT_EQ(width_of(FONT_L, 'W'), w_before);
    EXPECT_NE(font_atlases[FONT_L].texture, 0u);
    resize_viewport(WIDTH, HEIGHT);
    EXPECT_EQ(window_height, HEIGHT);
}

TEST_F(FontDrawing, SystemFontListsDrawAndMeasure) {
    old_text = 1;
    // The fixture has already built the picture fonts, so a second resize_viewport is needed for
    // the new old_text to take effect.
    resize_viewport(WIDTH, HEIGHT);
    for (int font = 0; font < FONT_COUNT; ++font) {
        SCOPED_TRACE(font);
        // glGenLists returns 0 when it fails, so a base other than 0 means the font has its
        // display lists.
        EXPECT_NE(font_list_bases[font], 0);
        EXPECT_GT(width_of(font, ' '), 0);
        EXPECT_GT(width_of(font, 'W'), width_of(font, 'i'));
    }
    EXPECT_GT(width_of(FONT_XL, 'W'), width_of(FONT_S, 'W')) << "sizes 32 and 16";
    // The projection is set again after the resize, as in the fixture, so that x and y below are
    // window pixels counted from the top left.
    set_screen_projection(WIDTH, HEIGHT);
    draw_marked_text("&cRWW&cGWW", 20, 100, FONT_XL);
    const TestPixels shot = read_test_pixels();
    const int red_end = 20 + width_of(FONT_XL, "WW");
    EXPECT_GT(count_pixels(shot, 20, red_end, 70, 110, is_red), 20);
    EXPECT_GT(count_pixels(shot, red_end, red_end + width_of(FONT_XL, "WW"), 70, 110, is_green), 20);
    // TearDown releases the fonts once more, so release_fonts has to cope with bases that are
    // already 0.
    release_fonts();
    for (int32_t base : font_list_bases) EXPECT_EQ(base, 0);
}

}  // namespace
