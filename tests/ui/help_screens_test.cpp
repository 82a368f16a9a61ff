// The help and text-lines screens drawn offscreen with the generated fonts: every line where its
// layout puts it and in its colour, the second help column in the middle of wider screens, and
// the border strips along the edges.
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/settings.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "platform/text.h"
#include "render/game_view_state.h"
#include "render/screen_layout.h"
#include "support/gl_context.h"
#include "ui/help_screens.h"

namespace {

// Channels are ints, so their sums and differences cannot wrap as uint8_t values would. A pixel
// counts as dark when all three channels are below 8, the same limit ink_rows and ink_left use to
// tell ink from background.
struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool dark() const { return red < 8 && green < 8 && blue < 8; }
};

// The border picture: its left texel and right texel differ, so the strips show which way the
// picture runs across them.
constexpr Rgb BORDER_LEFT{200, 40, 90};
constexpr Rgb BORDER_RIGHT{30, 160, 220};
// Index of the border picture in interface_images. SetUp grows the list to BORDER_IMAGE + 1
// entries so that this slot exists.
constexpr int BORDER_IMAGE = 99;

// An offscreen window does not grow once made: frames are drawn into a framebuffer object of
// the largest screen, smaller sizes using its lower-left part.
class HelpScreenTest : public ::testing::Test {
protected:
    // Makes the context, loads the entry points, builds the framebuffer, then loads fonts and the
    // border picture, each step needing the ones before it. GTEST_SKIP returns from here but
    // TearDown still runs, so framebuffer_ stays 0 until every entry point is known to be there.
    void SetUp() override {
        if (!open_test_gl_context(640, 480)) GTEST_SKIP() << "no offscreen GL context";
// Pastes an underscore onto the name for the member and "EXT" onto its text for the lookup:
// LOAD(glGenFramebuffers, ...) sets glGenFramebuffers_ from "glGenFramebuffersEXT".
#define LOAD(name, type) name##_ = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name "EXT"))
        LOAD(glGenFramebuffers, PFNGLGENFRAMEBUFFERSEXTPROC);
        LOAD(glBindFramebuffer, PFNGLBINDFRAMEBUFFEREXTPROC);
        LOAD(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSEXTPROC);
        LOAD(glGenRenderbuffers, PFNGLGENRENDERBUFFERSEXTPROC);
        LOAD(glBindRenderbuffer, PFNGLBINDRENDERBUFFEREXTPROC);
        LOAD(glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSEXTPROC);
        LOAD(glRenderbufferStorage, PFNGLRENDERBUFFERSTORAGEEXTPROC);
        LOAD(glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC);
#undef LOAD
        if (!glGenFramebuffers_ || !glBindFramebuffer_ || !glDeleteFramebuffers_ || !glGenRenderbuffers_ ||
            !glBindRenderbuffer_ || !glDeleteRenderbuffers_ || !glRenderbufferStorage_ || !glFramebufferRenderbuffer_)
            GTEST_SKIP() << "no framebuffer objects";
        glGenFramebuffers_(1, &framebuffer_);
        glBindFramebuffer_(GL_FRAMEBUFFER_EXT, framebuffer_);
        glGenRenderbuffers_(2, renderbuffers_);
        glBindRenderbuffer_(GL_RENDERBUFFER_EXT, renderbuffers_[0]);
        // The storage has the size of the largest screen the tests draw. A bigger entry in a size
        // table needs bigger storage here too, because pixels read from outside the buffer are
        // undefined.
        glRenderbufferStorage_(GL_RENDERBUFFER_EXT, GL_RGBA8, 1024, 768);
        glFramebufferRenderbuffer_(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, renderbuffers_[0]);
        glBindRenderbuffer_(GL_RENDERBUFFER_EXT, renderbuffers_[1]);
        // A framebuffer object has no depth buffer until one is attached, and without one the
        // depth test has no effect. Its size matches the colour buffer because the EXT extension
        // calls attachments of unequal size incomplete.
        glRenderbufferStorage_(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, 1024, 768);
        glFramebufferRenderbuffer_(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, renderbuffers_[1]);
        // Drawing and reading both go to the colour renderbuffer, so read_frame gets what the
        // screen drew and not the window's back buffer.
        glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
        glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);

        saved_width_ = screen_width;
        saved_height_ = screen_height;
        // The game root is switched just while the fonts load and then put back, so later code
        // sees the root it had before.
        const std::string root = game_root();
        set_game_root(VESSMARK_GAME_DIR);
        load_bitmap_fonts();
        set_game_root(root);

        interface_images.resize(BORDER_IMAGE + 1);
        auto border = std::make_unique<TextureImage>();
        // Two RGB texels in one row, left then right, three bytes each.
        border->info.width = 2;
        border->info.height = 1;
        border->pixels = {static_cast<uint8_t>(BORDER_LEFT.red),  static_cast<uint8_t>(BORDER_LEFT.green),
                          static_cast<uint8_t>(BORDER_LEFT.blue), static_cast<uint8_t>(BORDER_RIGHT.red),
                          static_cast<uint8_t>(BORDER_RIGHT.green), static_cast<uint8_t>(BORDER_RIGHT.blue)};
        // GL_NEAREST keeps the two texels from blending, so an 8 pixel strip splits into two flat
        // halves of 4 that expect_border can probe for exact colours. The upload comes before the
        // move, which empties the local pointer.
        upload_picture_texture(*border, false, GL_NEAREST, GL_CLAMP);
        interface_images[BORDER_IMAGE] = std::move(border);
        // Takes any error left over from the setup, so that the checks after drawing report what
        // the drawing raised.
        take_gl_error();
    }
    void TearDown() override {
        // Slots without a picture are null after the resize, hence the test. The textures go
        // before the list is cleared, while there is still an image to hand to destroy_texture.
        for (auto& image : interface_images)
            if (image) destroy_texture(*image);
        interface_images.clear();
        release_fonts();
        // Non-zero means SetUp got past its checks, so the entry points used here are not null.
        // The window's own framebuffer must be bound again before GL_BACK is chosen, as a
        // framebuffer object has no back buffer.
        if (framebuffer_) {
            glBindFramebuffer_(GL_FRAMEBUFFER_EXT, 0);
            glDeleteFramebuffers_(1, &framebuffer_);
            glDeleteRenderbuffers_(2, renderbuffers_);
            glReadBuffer(GL_BACK);
            glDrawBuffer(GL_BACK);
        }
        reset_test_gl_state(640, 480);
        screen_width = saved_width_;
        screen_height = saved_height_;
    }

    // The cleared frame and the pixel projection the screen stack gives every screen.
    void begin_screen(int width, int height) {
        // The global size is set before the layout is computed. The black clear is what dark,
        // ink_rows and ink_left take as background, and the viewport in force after this call
        // decides how much read_frame reads.
        screen_width = width;
        screen_height = height;
        compute_screen_layout(GameViewState{});
        reset_test_gl_state(width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        set_screen_projection(width, height);
    }
    TestPixels read_frame() {
        // The frame size comes from the viewport and not from the 1024 x 768 storage, so a smaller
        // screen gives a smaller picture.
        TestPixels out;
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        out.width = viewport[2];
        out.height = viewport[3];
        out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
        glFinish();
        // Rows must be packed without padding to match the buffer of width * height * 3 bytes.
        // With the default alignment of 4, a width of 642 would pad its 1926 byte rows to 1928 and
        // overrun the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, out.width, out.height, GL_RGB, GL_UNSIGNED_BYTE, out.rgb.data());
        return out;
    }
    static Rgb pixel(const TestPixels& p, int x, int y) {
        // Does no clipping, so x and y must lie inside the frame; brightest skips outside
        // coordinates before it calls this.
        const uint8_t* q = p.at_top_left(x, y);
        return {q[0], q[1], q[2]};
    }
    // The brightest pixel of a box, x0 <= x < x1 and y0 <= y < y1.
    static Rgb brightest(const TestPixels& p, int x0, int x1, int y0, int y1) {
        // Starts from black, so a box that is empty, blank or wholly off the frame gives {0, 0,
        // 0}. Brightness is the plain sum of the channels: white at 765 beats pure blue at 255.
        Rgb best;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
                const Rgb q = pixel(p, x, y);
                if (q.red + q.green + q.blue > best.red + best.green + best.blue) best = q;
            }
        return best;
    }
    static void expect_colour(const Rgb& got, const Rgb& want, const std::string& what) {
        // A tolerance of 3 a channel allows for rounding on the way through the renderer.
        EXPECT_NEAR(got.red, want.red, 3) << what;
        EXPECT_NEAR(got.green, want.green, 3) << what;
        EXPECT_NEAR(got.blue, want.blue, 3) << what;
    }
    // The strips run the picture across their width: the top and bottom ones mirrored.
    void expect_border(const TestPixels& p, const std::string& what) {
        // Each strip is probed once in each half of 4 pixels. At 640 x 480 the bottom strip covers
        // rows 472 to 479, so row 473 lies in its inner half and row 478 in its outer half.
        const int w = p.width, h = p.height;
        expect_colour(pixel(p, w / 2, 1), BORDER_RIGHT, what + " top strip, outer half");
        expect_colour(pixel(p, w / 2, 6), BORDER_LEFT, what + " top strip, inner half");
        expect_colour(pixel(p, w / 2, h - 7), BORDER_RIGHT, what + " bottom strip, inner half");
        expect_colour(pixel(p, w / 2, h - 2), BORDER_LEFT, what + " bottom strip, outer half");
        expect_colour(pixel(p, 1, h / 2), BORDER_LEFT, what + " left strip, outer half");
        expect_colour(pixel(p, 6, h / 2), BORDER_RIGHT, what + " left strip, inner half");
        expect_colour(pixel(p, w - 7, h / 2), BORDER_LEFT, what + " right strip, inner half");
        expect_colour(pixel(p, w - 2, h / 2), BORDER_RIGHT, what + " right strip, outer half");
        // The first pixel past each strip must be background, which pins the width at 8: at 640 x
        // 480 these are rows 8 and 471 and columns 8 and 631.
        for (const auto& [x, y] : {std::pair{w / 2, 8}, {w / 2, h - 9}, {8, h / 2}, {w - 9, h / 2}})
            EXPECT_TRUE(pixel(p, x, y).dark()) << what << ": strips are 8 wide, at " << x << ", " << y;
    }

    GLuint framebuffer_ = 0;
    // Colour storage first, depth storage second.
    GLuint renderbuffers_[2] = {0, 0};
    PFNGLGENFRAMEBUFFERSEXTPROC glGenFramebuffers_ = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC glBindFramebuffer_ = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC glDeleteFramebuffers_ = nullptr;
    PFNGLGENRENDERBUFFERSEXTPROC glGenRenderbuffers_ = nullptr;
    PFNGLBINDRENDERBUFFEREXTPROC glBindRenderbuffer_ = nullptr;
    PFNGLDELETERENDERBUFFERSEXTPROC glDeleteRenderbuffers_ = nullptr;
    PFNGLRENDERBUFFERSTORAGEEXTPROC glRenderbufferStorage_ = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC glFramebufferRenderbuffer_ = nullptr;
    int32_t saved_width_ = 0, saved_height_ = 0;
};

// Rows of a box that hold ink, first and last; {-1, -1} for none.
std::pair<int, int> ink_rows(const TestPixels& p, int x0, int x1, int y0, int y1) {
    // Clamping lets callers pass boxes that hang over the frame edge; a box left empty by it gives
    // {-1, -1}.
    x0 = std::max(x0, 0), x1 = std::min(x1, p.width), y0 = std::max(y0, 0), y1 = std::min(y1, p.height);
    std::pair<int, int> rows{-1, -1};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* q = p.at_top_left(x, y);
            if (q[0] < 8 && q[1] < 8 && q[2] < 8) continue;
            // The first inked row is recorded once, while the last one moves down with each
            // further inked row. One inked pixel settles a row, so the scan leaves it at once.
            if (rows.first < 0) rows.first = y;
            rows.second = y;
            break;
        }
    return rows;
}

// The leftmost column of a box that holds ink, -1 for none.
int ink_left(const TestPixels& p, int x0, int x1, int y0, int y1) {
    // Columns form the outer loop, so the first ink met is already the leftmost.
    x0 = std::max(x0, 0), x1 = std::min(x1, p.width), y0 = std::max(y0, 0), y1 = std::min(y1, p.height);
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            const uint8_t* q = p.at_top_left(x, y);
            if (q[0] >= 8 || q[1] >= 8 || q[2] >= 8) return x;
        }
    return -1;
}

struct HelpLine {
    // Raster position in pixels from the top left, the start of the line's text.
    int x, y;
    bool second_column;
};
// Where every line of the help screen lies on 640 x 480; the second column moves to the middle.
constexpr HelpLine HELP_PLACES[] = {
    {20, 30, false},  {20, 60, false},  {20, 80, false},  {20, 100, false}, {20, 120, false}, {20, 140, false},
    {20, 160, false}, {20, 180, false}, {20, 200, false}, {20, 220, false}, {20, 240, false}, {20, 260, false},
    {320, 140, true}, {320, 160, true}, {320, 180, true}, {320, 200, true}, {320, 220, true}, {320, 240, true},
    {320, 260, true}, {20, 280, false}, {20, 310, false}, {20, 330, false}, {20, 350, false}, {20, 370, false},
    {20, 390, false}, {20, 420, false}, {20, 450, false}, {200, 450, false},
};

TEST_F(HelpScreenTest, EveryLineInWhiteWhereTheLayoutPutsIt) {
    // The second column starts at half the width, while the first column and all rows stay where
    // they are at 640 x 480.
    const struct {
        int width, height, second_x;
    } sizes[] = {{640, 480, 320}, {800, 600, 400}, {1024, 768, 512}};
    for (const auto& size : sizes) {
        begin_screen(size.width, size.height);
        draw_help_screen();
        EXPECT_EQ(take_gl_error(), 0u) << size.width;
        // Drawing the screen must leave depth testing and face culling enabled for whatever is
        // drawn next.
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << size.width;
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << size.width;
        const TestPixels p = read_frame();
        for (const HelpLine& line : HELP_PLACES) {
            const int x = line.second_column ? size.second_x : line.x;
            const std::string what = std::to_string(size.width) + ": line at " + std::to_string(x) + ", " +
                                     std::to_string(line.y);
            // Glyphs stand from 8 above the raster row to 7 below; lines are 20 or more apart.
            const auto rows = ink_rows(p, x, x + 80, line.y - 12, line.y + 8);
            // A missing line fails here too, since ink_rows gives -1 and the smallest row in the
            // table is 30. The box starts just below the previous line: for y 80 it begins at row
            // 68, and the line at 60 reaches row 67 at most.
            EXPECT_GE(rows.first, line.y - 8) << what;
            EXPECT_LE(rows.first, line.y) << what;
            EXPECT_LE(rows.second, line.y + 7) << what;
            expect_colour(brightest(p, x, x + 80, line.y - 8, line.y + 6), {255, 255, 255}, what);
            // Where the first column's long lines stay clear of the second, each starts at its x
            // (glyphs keep a pixel or two of bearing).
            if (size.width == 1024 && line.y != 330) {
                // The box starts 12 to the left of the line so that ink too far left is found. For
                // x 20 that is column 8, the first one past the left border strip.
                const int left = ink_left(p, x - 12, x + 40, line.y - 8, line.y + 6);
                EXPECT_TRUE(left >= x && left <= x + 3) << what << ": ink from " << left;
            }
        }
        if (size.width > 640) {
            // Nothing is left at the narrow screen's second column.
            EXPECT_EQ(ink_left(p, 300, 360, 130, 230), -1) << size.width;
        }
        expect_border(p, "help at " + std::to_string(size.width));
    }
}

TEST_F(HelpScreenTest, TextLinesInTheirColoursTenPixelsApart) {
    // "&c" and a letter set the colour of the text after them. The empty string draws nothing but
    // still takes its 10 pixel row, so the green line lies at 60.
    const TextLinesScreen lines = {"&cRRed line", "&cBBl&cW and white", "", "&cGGreen after a gap"};
    // One colour a line, for its first letters. The black entry only keeps the indices in step, as
    // the empty line is skipped before the comparison.
    const Rgb colours[] = {{255, 0, 0}, {0, 0, 255}, {0, 0, 0}, {0, 255, 0}};
    for (const auto& [width, height] : {std::pair{640, 480}, {800, 600}}) {
        begin_screen(width, height);
        draw_text_lines_screen(lines);
        EXPECT_EQ(take_gl_error(), 0u);
        const TestPixels p = read_frame();
        for (int i = 0; i < 4; ++i) {
            const int y = 30 + 10 * i;
            const std::string what = std::to_string(width) + ": line " + std::to_string(i);
            // The box starts 6 above the row, where the line before may still reach: at y 40 it
            // begins at row 34, and glyphs at y 30 may go down to 35. Only the last text has
            // letters with tails, so keep it that way when changing the texts.
            const auto rows = ink_rows(p, 20, 200, y - 6, y + 6);
            if (lines[i].empty()) {
                EXPECT_EQ(rows.first, -1) << what;
                continue;
            }
            // The small font: glyphs from 4 above the raster row to 5 below.
            EXPECT_GE(rows.first, y - 4) << what;
            EXPECT_LE(rows.second, y + 5) << what;
            const int left = ink_left(p, 10, 60, y - 4, y + 6);
            EXPECT_TRUE(left >= 20 && left <= 23) << what << ": ink from " << left;
            expect_colour(brightest(p, 20, 32, y - 4, y + 6), colours[i], what);
        }
        // A colour code inside a line changes the colour from there on.
        expect_colour(brightest(p, 20, 200, 36, 46), {255, 255, 255}, "the white part of line 1");
        expect_border(p, "text lines at " + std::to_string(width));
    }
}

TEST_F(HelpScreenTest, AnEmptyTextListDrawsOnlyTheFrame) {
    begin_screen(800, 600);
    draw_text_lines_screen(TextLinesScreen{});
    EXPECT_EQ(take_gl_error(), 0u);
    const TestPixels p = read_frame();
    expect_border(p, "empty list");
    // The box leaves out the strips, which would count as ink: at 800 x 600 it covers columns 8 to
    // 790 and rows 8 to 590.
    EXPECT_EQ(ink_rows(p, 8, p.width - 9, 8, p.height - 9).first, -1);
}

}  // namespace
