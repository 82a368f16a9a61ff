// The window on SDL's offscreen driver: the context, reading the back buffer, screenshots at the
// swap, and the exact-size rule for fullscreen.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/host.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, so callers check the size before they index
// into it.
std::vector<uint8_t> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a little-endian value, the byte order of BMP headers. Each byte is widened before the
// shift because it would otherwise be promoted to int, where a high byte of 128 or more reaches
// the sign bit. The caller must make sure that four bytes are there.
uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
}

// The host has one window for the whole process, so every case must end with it closed, even when
// an assertion stops it halfway. The folder name holds the process id to keep test processes
// running side by side apart.
class HostWindow : public ::testing::Test {
protected:
    void SetUp() override {
        reset_host_input();
        clear_traced_lines();
        dir = fs::temp_directory_path() / ("vessmark_host_window_" + std::to_string(getpid()));
        // A crashed run with the same process id may have left files that would make the existence
        // checks lie.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        host_close_window();
        set_screenshot_folder("");
        reset_host_input();
        fs::remove_all(dir);
    }
    static void clear_to(float r, float g, float b) {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    fs::path dir;
};

TEST_F(HostWindow, OpensWithAContextAndPostsActivation) {
    ASSERT_EQ(host_open_window("Vessmark", 160, 120, 32, false), HostWindowResult::ok);
    EXPECT_TRUE(host_window_open());
    HostMessage m;
    // Opening the window posts the activation itself, so it is already the first message without
    // any event from the display.
    ASSERT_TRUE(PeekMessageA(m));
    EXPECT_EQ(m.message, WM_ACTIVATE);
    EXPECT_EQ(m.wparam, WA_ACTIVE);
    GLint depth = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_GE(depth, 16);
    // SDL 2 may start text input together with video, so it has to be off once the window is open.
    EXPECT_FALSE(SDL_IsTextInputActive());
    // The old fixed-function calls work: it is a compatibility context.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // A second window is refused; the first stays.
    EXPECT_EQ(host_open_window("Vessmark", 160, 120, 32, false), HostWindowResult::window_failed);
    EXPECT_TRUE(host_window_open());
    host_close_window();
    EXPECT_FALSE(host_window_open());
}

TEST_F(HostWindow, ReadsTheBackBufferBottomUp) {
    ASSERT_EQ(host_open_window("Vessmark", 64, 48, 32, false), HostWindowResult::ok);
    clear_to(0.0f, 0.0f, 1.0f);
    // The bottom row red: it must come first.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 64, 1);
    clear_to(1.0f, 0.0f, 0.0f);
    glDisable(GL_SCISSOR_TEST);
    // 8 is not the OpenGL default of 4, so a reader that put back the default and not the caller's
    // value would be caught below.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(read_back_buffer(rgb, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    ASSERT_EQ(rgb.size(), 64u * 48u * 3u);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[2], 0);
    // Row 47 is the last of 48 and therefore the top one. Pixel 10 in it starts at byte (47 * 64 +
    // 10) * 3 = 9054 and must show the blue of the first clear.
    size_t top = (47u * 64u + 10u) * 3u;
    EXPECT_EQ(rgb[top], 0);
    EXPECT_EQ(rgb[top + 2], 255);
    // The caller's pixel-store state is left as it was.
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HostWindow, ScreenshotIsTakenAtTheNextSwap) {
    set_screenshot_folder((dir / "shots").string());
    ASSERT_EQ(host_open_window("Vessmark", 30, 20, 32, false), HostWindowResult::ok);
    // The request comes before the clear, yet the file must show green: the pixels are taken at
    // the swap, not when the shot is asked for.
    request_screenshot("first");
    clear_to(0.0f, 1.0f, 0.0f);
    host_swap_window();
    fs::path shot = dir / "shots" / "first.bmp";
    ASSERT_TRUE(fs::exists(shot));
    std::vector<uint8_t> bmp = read_file(shot);
    // 30 pixels of 3 bytes need 2 bytes of padding a row.
    ASSERT_EQ(bmp.size(), 54u + 92u * 20u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // BMP header fields by offset: file size at 2 (54 + 1840 = 1894 here), start of the pixels at
    // 10, width at 18, height at 22 and bits per pixel at 28. A positive height means that the
    // bottom row comes first, as in the back buffer.
    EXPECT_EQ(u32_at(bmp, 2), bmp.size());
    EXPECT_EQ(u32_at(bmp, 10), 54u);
    EXPECT_EQ(u32_at(bmp, 18), 30u);
    EXPECT_EQ(u32_at(bmp, 22), 20u);
    EXPECT_EQ(bmp[28], 24);
    // Blue, green, red on disk.
    EXPECT_EQ(bmp[54], 0);
    EXPECT_EQ(bmp[55], 255);
    EXPECT_EQ(bmp[56], 0);
    // Only one shot per request.
    fs::remove(shot);
    // With the first file removed, one that exists after this swap could only be a second shot.
    host_swap_window();
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HostWindow, ScreenshotNamesMustBePlain) {
    set_screenshot_folder((dir / "shots").string());
    ASSERT_EQ(host_open_window("Vessmark", 16, 16, 32, false), HostWindowResult::ok);
    // Joined to the folder, this name would land in dir, right beside "shots", so both places are
    // checked.
    request_screenshot("../outside");
    host_swap_window();
    EXPECT_FALSE(fs::exists(dir / "outside.bmp"));
    EXPECT_TRUE(fs::is_empty(dir / "shots"));
}

TEST_F(HostWindow, FullscreenNeedsAnExactDisplayMode) {
    // The offscreen display offers no 640x480 mode.
    EXPECT_EQ(host_open_window("Vessmark", 640, 480, 32, true), HostWindowResult::no_fullscreen_mode);
    EXPECT_FALSE(host_window_open());
    HostMessage m;
    // A refused window must not leave an activation message behind.
    EXPECT_FALSE(PeekMessageA(m));
    // Windowed at the same size then works, in 16-bit colour too.
    EXPECT_EQ(host_open_window("Vessmark", 640, 480, 16, false), HostWindowResult::ok);
}

TEST(HostBmp, WritesPaddedRowsAndRefusesBadSizes) {
    fs::path p = fs::temp_directory_path() / ("vessmark_bmp_" + std::to_string(getpid()) + ".bmp");
    std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 2 x 2 pixels
    ASSERT_TRUE(write_bmp_rgb(p.string(), rgb, 2, 2));
    std::vector<uint8_t> bmp = read_file(p);
    ASSERT_EQ(bmp.size(), 54u + 8u * 2u);
    // Each pixel is turned from red, green, blue to blue, green, red, and two zero bytes fill the
    // 6-byte row up to 8. The rows keep the order in which they were given.
    const uint8_t rows[] = {3, 2, 1, 6, 5, 4, 0, 0, 9, 8, 7, 12, 11, 10, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(rows), std::end(rows), bmp.begin() + 54));
    // 3 x 2 pixels need 18 bytes but the buffer has 12. In the last call -2 * -2 * 3 is 12 again,
    // so comparing the product with the buffer size is not enough; the signs must be checked too.
    EXPECT_FALSE(write_bmp_rgb(p.string(), rgb, 3, 2));
    EXPECT_FALSE(write_bmp_rgb(p.string(), rgb, 0, 0));
    EXPECT_FALSE(write_bmp_rgb(p.string(), rgb, -2, -2));
    // The earlier good file is still there after the refusals.
    EXPECT_EQ(read_file(p).size(), 70u);
    fs::remove(p);
}

// Runs without the fixture and relies on the other cases having closed their window. The outputs
// start with non-zero values to show that a failed read clears them and leaves no old data.
TEST(HostWindowClosed, CallsWithoutAWindowAreHarmless) {
    EXPECT_FALSE(host_window_open());
    host_swap_window();
    std::vector<uint8_t> rgb{1, 2, 3};
    int w = 5, h = 5;
    EXPECT_FALSE(read_back_buffer(rgb, w, h));
    EXPECT_TRUE(rgb.empty());
    EXPECT_EQ(w, 0);
    host_close_window();
}

}  // namespace
