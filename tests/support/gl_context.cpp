/*
 * Keeps one hidden SDL window and its OpenGL context for the whole test program, held in the
 * variables below. Opening makes the pair or reuses it at a new size, a test then resets state,
 * draws and reads the back buffer, and closing releases what was made.
 */
#include "support/gl_context.h"

#include <GL/gl.h>
#include <algorithm>
#include <SDL2/SDL.h>

namespace {
// Window and context are set together or both null between calls; a half-finished opening is
// undone.
SDL_Window* test_window = nullptr;
SDL_GLContext test_context = nullptr;
// Set only when the video subsystem was started here, so closing leaves a subsystem alone that
// someone else started.
bool video_started_here = false;
}  // namespace

bool open_test_gl_context(int width, int height) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        video_started_here = true;
    }
    if (test_window) {
        SDL_SetWindowSize(test_window, width, height);
        SDL_GL_MakeCurrent(test_window, test_context);
        glViewport(0, 0, width, height);
        return true;
    }
    // SDL picks the pixel format while creating the window, so these attributes have to be set
    // before it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    test_window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!test_window) return false;
    test_context = SDL_GL_CreateContext(test_window);
    if (!test_context) {
        SDL_DestroyWindow(test_window);
        test_window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(test_window, test_context);
    glViewport(0, 0, width, height);
    return true;
}

void close_test_gl_context() {
    if (test_context) SDL_GL_DeleteContext(test_context);
    if (test_window) SDL_DestroyWindow(test_window);
    test_context = nullptr;
    test_window = nullptr;
    if (video_started_here) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_started_here = false;
}

// The size comes from the current viewport, but reading starts at window corner 0, 0. Call it
// before any buffer swap, which leaves the back buffer undefined.
TestPixels read_test_pixels() {
    TestPixels out;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    out.width = viewport[2];
    out.height = viewport[3];
    out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
    glFinish();
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Rows are packed without padding: a width of 5 gives 15 bytes, which the default alignment of
    // 4 would stretch to 16 and so write past the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, out.width, out.height, GL_RGB, GL_UNSIGNED_BYTE, out.rgb.data());
    glPopClientAttrib();
    return out;
}

std::vector<uint8_t> top_down_rows(const TestPixels& pixels) {
    std::vector<uint8_t> out(pixels.rgb.size());
    const size_t row = static_cast<size_t>(pixels.width) * 3;
    for (int y = 0; y < pixels.height; ++y)
        std::copy_n(pixels.rgb.begin() + static_cast<ptrdiff_t>(y * row), row,
                    out.begin() + static_cast<ptrdiff_t>((pixels.height - 1 - y) * row));
    return out;
}

void reset_test_gl_state(int width, int height) {
    glViewport(0, 0, width, height);
    for (GLenum cap : {GL_SCISSOR_TEST, GL_LIGHTING, GL_BLEND, GL_ALPHA_TEST, GL_CULL_FACE, GL_FOG, GL_TEXTURE_2D})
        glDisable(cap);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

// Each glGetError call clears one flag, so the loop drains them all and keeps the first.
uint32_t take_gl_error() {
    uint32_t first = 0;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        if (!first) first = e;
    return first;
}

void set_screen_projection(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The range spans exactly height units: with height 480, y runs from 479 to -1, one unit per
    // pixel.
    glOrtho(0.0, width, height - 1.0, -1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
