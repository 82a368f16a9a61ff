// The window with its OpenGL context, the frame swap, and screenshots of the back buffer.
#include <SDL.h>
#include <SDL_opengl.h>

#include <filesystem>

#include "platform/binary_io.h"
#include "platform/game_files.h"
#include "platform/host.h"

namespace {

// Both pointers are set by host_open_window and cleared by host_close_window; null stands for
// closed.
SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
// Set while one extra load of the GL library is held, so that destroying a window does not drop
// the last one.
bool gl_library_held = false;

std::string shot_folder;
// At most one shot waits here, by name without folder or extension; empty means none is wanted.
std::string pending_shot;

// Only a mode of exactly this size will do: SDL's nearest-mode search can return a larger one.
bool find_exact_display_mode(int width, int height, SDL_DisplayMode& found) {
    // Only display 0 is searched. A negative count, SDL's error result, skips the loop and reads
    // as no match.
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height) {
            found = mode;
            return true;
        }
    }
    return false;
}

// Must run before SDL_CreateWindow, because the pixel format is chosen with the window. A
// colour_bits of 16 asks for 5-6-5; any other value asks for 8-8-8.
void set_context_attributes(int colour_bits) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    bool low = colour_bits == 16;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, low ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, low ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, low ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

void take_pending_screenshot() {
    // The request is taken out before anything can fail, so a failed shot is traced once and not
    // tried again at the next swap.
    std::string name = std::move(pending_shot);
    pending_shot.clear();
    if (shot_folder.empty()) {
        host_trace("shot " + name + " skipped: no screenshot folder");
        return;
    }
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    std::string path = shot_folder + "/" + name + ".bmp";
    bool ok = read_back_buffer(rgb, w, h) && write_bmp_rgb(path, rgb, w, h);
    host_trace("shot " + name + (ok ? "" : " failed"));
}

}  // namespace

// Opens in the order video subsystem, GL library, attributes, window, context; later steps need
// the earlier ones. While a window is still set the call returns window_failed, so
// host_close_window comes before a second open.
HostWindowResult host_open_window(const char* title, int width, int height, int colour_bits, bool fullscreen) {
    if (window) return HostWindowResult::window_failed;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            host_trace(std::string("video could not start: ") + SDL_GetError());
            return HostWindowResult::window_failed;
        }
        // Video was not running, so a library load held under an earlier SDL session is gone and
        // must be made again.
        gl_library_held = false;
    }
    // The GL library stays loaded from the first window to the end of the run: unloading it
    // with each window would drop the driver's own bookkeeping (and reload it for the next).
    if (!gl_library_held && SDL_GL_LoadLibrary(nullptr) == 0) gl_library_held = true;
    SDL_DisplayMode mode{};
    // Checked before the window exists, so a missing mode leaves nothing to undo.
    if (fullscreen && !find_exact_display_mode(width, height, mode)) return HostWindowResult::no_fullscreen_mode;
    set_context_attributes(colour_bits);
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    if (!window) {
        host_trace(std::string("window failed: ") + SDL_GetError());
        return HostWindowResult::window_failed;
    }
    // The display mode goes first, since real fullscreen switches to the mode stored on the
    // window.
    if (fullscreen && (SDL_SetWindowDisplayMode(window, &mode) != 0 || SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)) {
        host_trace(std::string("fullscreen failed: ") + SDL_GetError());
        host_close_window();
        return HostWindowResult::no_fullscreen_mode;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        host_trace(std::string("context failed: ") + SDL_GetError());
        return HostWindowResult::context_failed;
    }
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        host_trace(std::string("context not current: ") + SDL_GetError());
        return HostWindowResult::activate_failed;
    }
    // Zero makes swaps return without waiting for the display's refresh. The setting belongs to
    // the current context, so it follows SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(0);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    // The game reads keys, not text.
    SDL_StopTextInput();
    // Some drivers never send a focus event; the loop waits for this one.
    post_message(WM_ACTIVATE, WA_ACTIVE, 0);
    return HostWindowResult::ok;
}

// The context is released and deleted while its window still exists. Nulling both pointers lets
// this run on a half-opened window or twice in a row; host_stop calls it before SDL_Quit.
void host_close_window() {
    if (context) {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
}

bool host_window_open() { return window != nullptr && context != nullptr; }

void host_swap_window() {
    if (!host_window_open()) {
        // A shot asked for without an open window is dropped, so it cannot fire later in a new
        // one.
        pending_shot.clear();
        return;
    }
    // Taken before the swap, because the back buffer's contents are undefined after it.
    if (!pending_shot.empty()) take_pending_screenshot();
    SDL_GL_SwapWindow(window);
}

// Fills rgb with tightly packed rows, bottom row first as OpenGL delivers them, which is the order
// write_bmp_rgb expects.
bool read_back_buffer(std::vector<uint8_t>& rgb, int& width, int& height) {
    rgb.clear();
    width = height = 0;
    if (!host_window_open()) return false;
    // The drawable size is in pixels and can differ from the window size on high-density displays.
    SDL_GL_GetDrawableSize(window, &width, &height);
    if (width <= 0 || height <= 0) return false;
    // The read buffer and pack settings are saved here and put back below, so the game's own GL
    // state survives a screenshot.
    GLint read_buffer = GL_BACK, pack_alignment = 4, pack_row_length = 0, pack_skip_rows = 0, pack_skip_pixels = 0;
    glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack_alignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &pack_row_length);
    glGetIntegerv(GL_PACK_SKIP_ROWS, &pack_skip_rows);
    glGetIntegerv(GL_PACK_SKIP_PIXELS, &pack_skip_pixels);
    glReadBuffer(GL_BACK);
    // With an alignment of 4, a width of 5 would put rows 16 bytes apart and run past a buffer
    // sized for 15.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3u);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glReadBuffer(static_cast<GLenum>(read_buffer));
    glPixelStorei(GL_PACK_ALIGNMENT, pack_alignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, pack_row_length);
    glPixelStorei(GL_PACK_SKIP_ROWS, pack_skip_rows);
    glPixelStorei(GL_PACK_SKIP_PIXELS, pack_skip_pixels);
    // Tested after the settings are restored, so a failed read puts them back too. The pixels are
    // emptied, but width and height keep the drawable size.
    if (glGetError() != GL_NO_ERROR) {
        rgb.clear();
        return false;
    }
    return true;
}

bool write_bmp_rgb(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height) {
    // The limit keeps the sizes within 32 bits: 32768 by 32768 pixels take 3221225472 bytes, and
    // the headers still fit on top.
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768) return false;
    size_t row = static_cast<size_t>(width) * 3u;
    if (rgb.size() != row * static_cast<size_t>(height)) return false;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, padded to 16,
    // while a width of 4 stays at 12.
    size_t padded = (row + 3u) & ~size_t{3};
    uint32_t image_size = static_cast<uint32_t>(padded * static_cast<size_t>(height));
    ByteWriter out;
    out.write_u8('B');
    out.write_u8('M');
    // File header, info header and pixels: a 2 by 2 image has 16 bytes of padded rows, so the file
    // is 70 bytes long.
    out.write_u32(14u + 40u + image_size);
    out.write_u32(0);
    out.write_u32(14u + 40u);
    out.write_u32(40u);
    out.write_i32(width);
    // A positive height declares the bottom row first, so the rows are written without flipping.
    out.write_i32(height);
    out.write_u16(1);
    out.write_u16(24);
    out.write_u32(0);
    out.write_u32(image_size);
    out.write_i32(2835);  // 72 dots per inch
    out.write_i32(2835);
    out.write_u32(0);
    out.write_u32(0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = rgb.data() + static_cast<size_t>(y) * row;
        for (int x = 0; x < width; ++x, p += 3) {
            // BMP stores blue, green, red, the reverse of the buffer's order.
            out.write_u8(p[2]);
            out.write_u8(p[1]);
            out.write_u8(p[0]);
        }
        out.write_zeros(padded - row);
    }
    return save_file_safely(path, out.bytes());
}

// The name becomes part of a path, so it must pass the plain name test. The shot itself waits for
// the next host_swap_window, and a second request before then replaces the first.
void request_screenshot(const std::string& name) {
    if (!is_plain_file_name(name)) {
        host_trace("shot skipped: not a plain name: " + name);
        return;
    }
    pending_shot = name;
}

void set_screenshot_folder(const std::string& folder) {
    shot_folder = folder;
    while (shot_folder.size() > 1 && shot_folder.back() == '/') shot_folder.pop_back();
    // An empty folder turns screenshots off: later requests are traced as skipped.
    if (shot_folder.empty()) return;
    std::error_code ec;
    // The error code form does not throw; if the folder cannot be made, the shot fails when its
    // file is written.
    std::filesystem::create_directories(shot_folder, ec);
}
