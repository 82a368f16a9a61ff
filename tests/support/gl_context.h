// An offscreen window with a compatibility OpenGL context for tests that draw, made directly
// with SDL (the offscreen video driver needs no X server), and reading back what was drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Opens (or reuses, resizing it) a hidden window of width x height with a current context.
// False when the video driver or the context cannot be had.
bool open_test_gl_context(int width, int height);
void close_test_gl_context();

// The colour buffer being drawn into, as RGB bytes with rows bottom-up (glReadPixels order).
struct TestPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    // Pixel at window x, y counted from the top, as the game's 2D screens count.
    const uint8_t* at_top_left(int x, int y) const {
        return rgb.data() + (static_cast<size_t>(height - 1 - y) * width + x) * 3;
    }
};
TestPixels read_test_pixels();
// The pixels with rows top-down, as picture files store them.
std::vector<uint8_t> top_down_rows(const TestPixels& pixels);

// Viewport over width x height, and the fixed-function state earlier tests in the program may
// have left set back to plain: no scissor, lighting, blending, alpha test, culling, fog or
// texturing, depth writes with the less test, every colour channel written, white colour, the
// texture matrix the identity.
void reset_test_gl_state(int width, int height);

// Every GL error raised since the last call (0 when none).
uint32_t take_gl_error();

// The 2D projection of the in-game screens: x from 0 to width, y from height - 1 at the bottom
// to -1 at the top; identity model view.
void set_screen_projection(int width, int height);
