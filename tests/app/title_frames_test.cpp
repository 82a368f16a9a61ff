// The title and the Hall of Blood drawn offscreen with the generated fonts: where
// the picture lands, the colours of items and rows, and no GL error left behind.
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include <cstring>

#include "title_fixture.h"

#include "app/flat_drawing.h"
#include "app/hall_of_blood.h"
#include "app/high_scores.h"
#include "app/title_picture.h"
#include "app/window_proc.h"
#include "platform/text.h"
#include "support/gl_context.h"

using namespace test_spine;
using namespace test_title;

namespace {

// Renders the title and the Hall of Blood into a framebuffer object and judges them by the pixels
// read back. The fixture makes the framebuffer once per test; use_window then sets viewport,
// screen size, layout and fonts together, and has to run before anything is drawn at a new size.
// Colour checks take the brightest pixel near a text's baseline, while picture checks compare
// whole frames, one drawn from the texture and one by glDrawPixels. Both drawing paths read the
// global title_picture, and title_picture_changed tells the texture path that its copy is out of
// date.
struct Rgb {
    int red = 0, green = 0, blue = 0;
};

// Draws into a framebuffer object of the largest window size, in the shared test window: an
// offscreen window does not grow once made. Smaller sizes use its lower-left part.
class TitleFrameTest : public TitleTest {
protected:
    // A skip returns from here at once, but GoogleTest still calls TearDown, so the members must
    // hold usable values at every exit. The base class goes first because use_window saves and
    // restores the temporary game root it sets.
    void SetUp() override {
        TitleTest::SetUp();
        if (!open_test_gl_context(640, 480)) GTEST_SKIP() << "no offscreen GL context";
        gen_framebuffers_ =
            reinterpret_cast<PFNGLGENFRAMEBUFFERSEXTPROC>(SDL_GL_GetProcAddress("glGenFramebuffersEXT"));
        bind_framebuffer_ =
            reinterpret_cast<PFNGLBINDFRAMEBUFFEREXTPROC>(SDL_GL_GetProcAddress("glBindFramebufferEXT"));
        delete_framebuffers_ =
            reinterpret_cast<PFNGLDELETEFRAMEBUFFERSEXTPROC>(SDL_GL_GetProcAddress("glDeleteFramebuffersEXT"));
        gen_renderbuffers_ =
            reinterpret_cast<PFNGLGENRENDERBUFFERSEXTPROC>(SDL_GL_GetProcAddress("glGenRenderbuffersEXT"));
        bind_renderbuffer_ =
            reinterpret_cast<PFNGLBINDRENDERBUFFEREXTPROC>(SDL_GL_GetProcAddress("glBindRenderbufferEXT"));
        delete_renderbuffers_ =
            reinterpret_cast<PFNGLDELETERENDERBUFFERSEXTPROC>(SDL_GL_GetProcAddress("glDeleteRenderbuffersEXT"));
        storage_ = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEEXTPROC>(SDL_GL_GetProcAddress("glRenderbufferStorageEXT"));
        attach_ = reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC>(
            SDL_GL_GetProcAddress("glFramebufferRenderbufferEXT"));
        status_ =
            reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC>(SDL_GL_GetProcAddress("glCheckFramebufferStatusEXT"));
        // Checked before the first of these pointers is called, so on a skip framebuffer_ is still
        // 0 and TearDown leaves the framebuffer calls alone.
        if (!gen_framebuffers_ || !bind_framebuffer_ || !delete_framebuffers_ || !gen_renderbuffers_ ||
            !bind_renderbuffer_ || !delete_renderbuffers_ || !storage_ || !attach_ || !status_)
            GTEST_SKIP() << "no framebuffer objects";
        gen_framebuffers_(1, &framebuffer_);
        bind_framebuffer_(GL_FRAMEBUFFER_EXT, framebuffer_);
        gen_renderbuffers_(2, renderbuffers_);
        bind_renderbuffer_(GL_RENDERBUFFER_EXT, renderbuffers_[0]);
        // Storage goes to the renderbuffer bound at that moment, hence bind, storage, attach for
        // colour and then again for depth. 1024 x 768 is the largest size a test passes to
        // use_window; the EXT extension also wants both attachments equally large, or the status
        // check below fails.
        storage_(GL_RENDERBUFFER_EXT, GL_RGBA8, 1024, 768);
        attach_(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, renderbuffers_[0]);
        bind_renderbuffer_(GL_RENDERBUFFER_EXT, renderbuffers_[1]);
        storage_(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, 1024, 768);
        attach_(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, renderbuffers_[1]);
        ASSERT_EQ(status_(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
        glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
        glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
        use_window(640, 480);
        // Drops an error left over from the setup, so the tests' own checks speak for the drawing
        // alone.
        take_gl_error();
    }
    void TearDown() override {
        release_fonts();
        if (framebuffer_) {
            // The window's framebuffer has to be bound again before GL_BACK is selected below,
            // since a framebuffer object has no back buffer and the call would raise a GL error.
            // The viewport is put back too, as the window is shared with other tests.
            bind_framebuffer_(GL_FRAMEBUFFER_EXT, 0);
            delete_framebuffers_(1, &framebuffer_);
            delete_renderbuffers_(2, renderbuffers_);
            glReadBuffer(GL_BACK);
            glDrawBuffer(GL_BACK);
            glViewport(0, 0, 640, 480);
        }
        // The Hall of Blood test fills this global table, which would otherwise outlive it.
        clear_high_scores(high_scores);
        TitleTest::TearDown();
    }
    // Width and height must stay within the 1024 x 768 renderbuffers, as pixels beyond them are
    // never stored. Changing the size in the middle of a test is fine: the framebuffer stays and a
    // smaller viewport covers its lower-left part.
    void use_window(int width, int height) {
        glViewport(0, 0, width, height);
        screen_width = width;
        screen_height = height;
        layout_interface();
        // Fonts from the generated pictures; the rest of the game's files stay in the temporary root.
        const std::string root = game_root();
        set_game_root(VESSMARK_GAME_DIR);
        load_bitmap_fonts();
        // Back to the temporary root before the title is entered, so that it finds the files
        // put_file wrote there.
        set_game_root(root);
    }
    // What was drawn into the viewport, rows bottom-up.
    TestPixels read_frame() {
        TestPixels out;
        // The size comes from the viewport, so a frame always matches the last use_window.
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        out.width = viewport[2];
        out.height = viewport[3];
        out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
        glFinish();
        // Rows are packed without padding, which is what the buffer of width * height * 3 bytes
        // holds, 921600 for 640 x 480. With the default alignment of 4, a width whose rows are not
        // a multiple of 4 bytes would be written past its end.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, out.width, out.height, GL_RGB, GL_UNSIGNED_BYTE, out.rgb.data());
        return out;
    }
    // The picture as glDrawPixels put it on the window, before it was kept in a texture.
    TestPixels draw_picture_as_pixels() {
        // The reference for the texture path. It reads title_picture directly and neither needs
        // nor clears title_picture_changed.
        begin_flat_drawing();
        clear_flat_frame(0.0f, 0.0f, 0.0f);
        // A row is 640 * 4 = 2560 bytes, a multiple of 8, so this alignment skips no bytes between
        // rows.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        // The raster position passes through the current matrices, so it has to follow
        // begin_flat_drawing.
        glRasterPos2i(interface_layout.picture_raster_x, interface_layout.picture_raster_y);
        glDrawPixels(TITLE_PICTURE_WIDTH, TITLE_PICTURE_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, title_picture.data());
        return read_frame();
    }
    TestPixels draw_picture_from_texture() {
        begin_flat_drawing();
        clear_flat_frame(0.0f, 0.0f, 0.0f);
        draw_title_picture();
        EXPECT_EQ(take_gl_error(), 0u);
        return read_frame();
    }
    // 0 means that none was made, which TearDown relies on.
    GLuint framebuffer_ = 0;
    // Colour first, then depth.
    GLuint renderbuffers_[2] = {0, 0};
    PFNGLGENFRAMEBUFFERSEXTPROC gen_framebuffers_ = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC bind_framebuffer_ = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC delete_framebuffers_ = nullptr;
    PFNGLGENRENDERBUFFERSEXTPROC gen_renderbuffers_ = nullptr;
    PFNGLBINDRENDERBUFFEREXTPROC bind_renderbuffer_ = nullptr;
    PFNGLDELETERENDERBUFFERSEXTPROC delete_renderbuffers_ = nullptr;
    PFNGLRENDERBUFFERSTORAGEEXTPROC storage_ = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC attach_ = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC status_ = nullptr;

    // The brightest pixel in a band of rows around a text's baseline, between two columns.
    Rgb brightest(const TestPixels& p, int x0, int x1, int row_y, int above = 14, int below = 6) {
        Rgb best;
        // With the defaults this spans 21 rows, from 14 above the baseline to 6 below it, both
        // included, while x1 is excluded. Rows count from the window's top.
        for (int y = row_y - above; y <= row_y + below; ++y)
            for (int x = x0; x < x1; ++x) {
                if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
                const uint8_t* q = p.at_top_left(x, y);
                // Brightness is the plain sum of the channels, so pure red (255) beats the panel's
                // grey 50, 50, 50 (150) and softened glyph edges lose to the full colour. The
                // gradient's 209, 104, 0 sums to 313 and would beat red, so a band must stay on
                // the panel. On a tie the first pixel found stays; a black band gives 0, 0, 0.
                if (q[0] + q[1] + q[2] > best.red + best.green + best.blue) best = {q[0], q[1], q[2]};
            }
        return best;
    }
    void expect_colour(const Rgb& got, int red, int green, int blue, const std::string& what) {
        // A tolerance of 2 per channel absorbs rounding in the drawing: 209 accepts 207 to 211.
        EXPECT_NEAR(got.red, red, 2) << what;
        EXPECT_NEAR(got.green, green, 2) << what;
        EXPECT_NEAR(got.blue, blue, 2) << what;
    }
};

TEST_F(TitleFrameTest, ThePictureLandsOnTheWindowsCentre) {
    const struct { int width, height; } sizes[] = {{640, 480}, {800, 600}, {1024, 768}};
    for (const auto& s : sizes) {
        use_window(s.width, s.height);
        enter();
        draw_title_screen();
        EXPECT_EQ(take_gl_error(), 0u) << s.width;
        const TestPixels p = read_frame();
        // The margins are 0, 0 at 640x480, then 80, 60 at 800x600 and 192, 144 at 1024x768.
        const int x0 = s.width / 2 - 320, y0 = s.height / 2 - 240;
        // The picture's top row is row 479: (209, 104, 0) at its left end.
        expect_colour({p.at_top_left(x0, y0)[0], p.at_top_left(x0, y0)[1], p.at_top_left(x0, y0)[2]}, 209, 104, 0,
                      "top-left of the picture");
        // 479 rows below the top lies picture row 0, the dark end of the gradient.
        const uint8_t* bottom = p.at_top_left(x0 + 639, y0 + 479);
        expect_colour({bottom[0], bottom[1], bottom[2]}, 50, 25, 0, "bottom-right of the picture");
        // At 640x480 the picture fills the window and there is no column to its left to read.
        if (x0 > 0) {
            const uint8_t* outside = p.at_top_left(x0 - 1, y0);
            expect_colour({outside[0], outside[1], outside[2]}, 0, 0, 0, "left of the picture");
        }
    }
}

// The first pixel (from the window's top left) where two frames differ, or "none".
std::string first_difference(const TestPixels& a, const TestPixels& b) {
    // Without this check, a smaller second frame would be read out of bounds.
    if (a.width != b.width || a.height != b.height) return "the sizes";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (std::memcmp(a.at_top_left(x, y), b.at_top_left(x, y), 3) != 0)
                return std::to_string(x) + ", " + std::to_string(y);
    return "none";
}

TEST_F(TitleFrameTest, ThePictureShowsTheSamePixelsAsDrawnAsPixels) {
    // 800x600 and 1024x768 put the raster position between pixel rows.
    const struct { int width, height; } sizes[] = {{640, 480}, {800, 600}, {1024, 768}};
    for (const auto& s : sizes) {
        use_window(s.width, s.height);
        enter();
        // Neighbours differ in every channel, so a shift, a flip or a blend by one pixel shows.
        for (int row = 0; row < TITLE_PICTURE_HEIGHT; ++row)
            for (int column = 0; column < TITLE_PICTURE_WIDTH; ++column) {
                // Just the three colour bytes are overwritten; the fourth holds the pixel's state
                // and stays.
                uint8_t* p = &title_picture[title_pixel_index(column, row) * 4];
                p[0] = static_cast<uint8_t>(column * 7 + row * 13);
                p[1] = static_cast<uint8_t>(column * 29 + row * 3 + 40);
                // The products are taken before the exclusive or: column 1, row 1 gives 11 ^ 17 =
                // 26.
                p[2] = static_cast<uint8_t>(column * 11 ^ row * 17);
            }
        // The bytes were written directly, so the flag is set by hand; otherwise the texture could
        // still show the earlier picture.
        title_picture_changed = true;
        const TestPixels textured = draw_picture_from_texture();
        EXPECT_EQ(first_difference(textured, draw_picture_as_pixels()), "none") << s.width << "x" << s.height;
    }
}

// Every change of the picture reaches the next frame, though the texture is sent only after one.
TEST_F(TitleFrameTest, EachChangeOfThePictureShowsInTheNextFrame) {
    // The changes run in this order on one picture, each starting from what the previous one left.
    const struct {
        const char* what;
        void (*change)();
    } changes[] = {
        {"a new build", [] { build_title_fire(); }},
        {"a panel placed", [] { place_title_panel(PANEL_FULL, false); }},
        {"the background restored", [] { restore_title_background(LIST_PANEL_RECT); }},
        {"a fire step", [] {
             // A timer of 1 divides any tick, so the pixel acts in this step whatever
             // title_fire_tick holds. It must be burnable as well, since other pixels do nothing.
             title_burn_timers[title_pixel_index(200, 300)] = 1;
             title_picture[title_pixel_index(200, 300) * 4 + 3] = PIXEL_BURNABLE;
             update_title_fire();
         }},
        {"a cut", [] { paint_title_picture(100, 80, 160, 90); }},
    };
    use_window(800, 600);
    enter();
    for (const auto& c : changes) {
        // Colours no change paints, already sent; the pixels' states stay.
        for (size_t i = 0; i < TITLE_PICTURE_PIXELS; ++i) title_picture[i * 4 + 1] = 9;
        title_picture_changed = true;
        // The frame is thrown away; the call brings the texture level with the picture, so that a
        // change which forgets to set the flag shows up as a stale frame below.
        draw_picture_from_texture();
        const std::vector<uint8_t> before = title_picture;
        c.change();
        // A change that painted nothing would pass the comparison below without proving anything.
        ASSERT_NE(title_picture, before) << c.what << " changes nothing";
        // C++ does not fix which of the two arguments is drawn first. Either order works, because
        // each call clears the frame and returns its own copy of the pixels.
        EXPECT_EQ(first_difference(draw_picture_from_texture(), draw_picture_as_pixels()), "none") << c.what;
    }
}

TEST_F(TitleFrameTest, MainMenuItemsAreWhiteGreyOrPulsing) {
    set_clock(1750);  // the pulse is at its low: a hovered item is pure red
    put_file("highscore", {0, 0, 0, 0});
    enter();
    const InterfaceLayout& l = interface_layout;
    // The position is stored without sending a click, so the item is hovered while the title stays
    // in its main menu.
    title.title_mouse_x = static_cast<int16_t>(l.centre_x);
    title.title_mouse_y = static_cast<int16_t>(l.main_menu_y[0]);
    draw_title_screen();
    EXPECT_EQ(take_gl_error(), 0u);
    const TestPixels p = read_frame();
    const int x0 = l.centre_x - 120, x1 = l.centre_x + 120;
    expect_colour(brightest(p, x0, x1, l.heading_y), 255, 255, 255, "version line");
    expect_colour(brightest(p, x0, x1, l.main_menu_y[0]), 255, 0, 0, "hovered item");
    expect_colour(brightest(p, x0, x1, l.main_menu_y[1]), 128, 128, 128, "no saved life: grey");
    expect_colour(brightest(p, x0, x1, l.main_menu_y[2]), 255, 255, 255, "the Hall of Blood");
    expect_colour(brightest(p, x0, x1, l.main_menu_y[3]), 255, 255, 255, "editors");
    expect_colour(brightest(p, x0, x1, l.main_menu_y[4]), 255, 255, 255, "quit");
    // Between "Quit" and the credit line lies only the panel.
    expect_colour(brightest(p, x0, x1, l.main_menu_y[4] + 15, 0, 0), 50, 50, 50, "below quit");
}

TEST_F(TitleFrameTest, EveryStateDrawsCleanlyAtEverySize) {
    // A universe and a life in it, so the states that list saved files have something to draw.
    put_file("world.uni", make_universe_bytes("World"));
    put_file("world.sav", make_life_bytes("Urthak", "Kobold", "Male"));
    for (int width : {640, 800}) {
        use_window(width, width * 3 / 4);
        for (uint8_t alternate : {0, 1}) {
            alternate_title = alternate;
            enter();
            for (int16_t state = TITLE_MAIN_MENU; state <= TITLE_LOAD_GAME; ++state) {
                // Set directly instead of by clicks, so a state is drawn without the steps that
                // normally lead to it.
                title.title_state = state;
                title_sparks.push_back(std::make_unique<TitleSpark>(TitleSpark{300, 200, 0, 0, 50}));
                draw_title_screen();
                EXPECT_EQ(take_gl_error(), 0u) << "state " << state << " width " << width;
            }
        }
    }
    // A global, put back so that later tests do not inherit the alternate title.
    alternate_title = 0;
}

TEST_F(TitleFrameTest, HallOfBloodRowsHaveTheirColours) {
    for (int width : {640, 800}) {
        use_window(width, width * 3 / 4);
        HighScoreTable t;
        for (int i = 0; i < 8; ++i) {
            t.names[static_cast<size_t>(i)] = "Mmmmm";
            t.scores[static_cast<size_t>(i)] = 900 - i;
        }
        t.count = 8;
        high_scores = t;
        // Index 6 is the seventh row, which is why the colour checks below treat it apart from
        // rows 5 and 7.
        high_scores.new_entry = 6;
        random_state = 5;
        draw_hall_of_blood();
        EXPECT_EQ(take_gl_error(), 0u);
        const TestPixels p = read_frame();
        const InterfaceLayout& l = interface_layout;
        // Rows are 20 pixels apart and a band is 21 high, so neighbouring bands share one pixel
        // row.
        const auto row = [&](int i) { return l.hall_first_row_y + 20 * i; };
        expect_colour(brightest(p, l.hall_x, l.hall_x + 200, l.hall_heading_y), 255, 0, 0, "heading");
        expect_colour(brightest(p, l.hall_x - 40, l.hall_x, l.hall_heading_y), 0, 0, 0, "left of the heading");
        for (int i = 0; i < 5; ++i)
            expect_colour(brightest(p, l.hall_x, l.hall_x + 100, row(i)), 255, 0, 255, "bright row");
        expect_colour(brightest(p, l.hall_x, l.hall_x + 100, row(5)), 153, 0, 0, "middle row");
        expect_colour(brightest(p, l.hall_x, l.hall_x + 100, row(7)), 178, 76, 25, "last row");
        expect_colour(brightest(p, l.hall_score_x, l.hall_score_x + 60, row(0)), 255, 0, 255, "score of the first row");
        // Eight entries fill rows 0 to 7, so where a ninth would stand the frame must be black.
        expect_colour(brightest(p, l.hall_x, l.hall_score_x + 100, row(8)), 0, 0, 0, "below the list");
        // The new entry takes three random draws: blue, green, red.
        random_state = 5;
        // Declarators in one declaration are initialised from left to right, which fixes the order
        // of the draws. Written as arguments of expect_colour, they could run in any order. The
        // seed matches the one set before drawing, so the numbers agree as long as the hall makes
        // no other draw before these three.
        const int blue = random_below(256), green = random_below(256), red = random_below(256);
        expect_colour(brightest(p, l.hall_x, l.hall_x + 100, row(6)), red, green, blue, "new entry");
    }
}

}  // namespace
