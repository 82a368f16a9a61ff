/*
 * Opens the game's window through the host layer, sets up OpenGL, loads the picture lists and
 * draws 2D images from them. create_gl_window turns the host's result into boxes or one windowed
 * retry, then sizes the viewport and calls init_gl_resources, which fills the global lists in the
 * order of their name tables, so a list index is also a table index. Drawing looks a picture up by
 * index and uses either its pixels or its texture. Closing the window does not free the lists;
 * release_gl_resources is a separate call.
 */
#include "platform/gl_window.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <string>

#include "platform/game_files.h"
#include "platform/message_log.h"
#include "platform/picture_names.h"
#include "platform/text.h"
#include "platform/texture_sink.h"

std::vector<std::unique_ptr<TextureImage>> world_textures;
std::vector<std::unique_ptr<TextureImage>> spell_icons;
std::vector<std::unique_ptr<TextureImage>> model_decals;
std::vector<std::unique_ptr<TextureImage>> interface_images;
// Holds the mode in use rather than the one asked for: an accepted windowed retry clears it.
int32_t display_fullscreen = 0;
int32_t window_width = 0;
int32_t window_height = 0;

namespace {

// How a picture becomes a texture; internal format and source format follow the picture's kind.
struct TextureRule {
    // When false only the pixels are kept and the texture name stays 0, so the functions that draw
    // textured quads skip the picture.
    bool make = false;
    GLint filter = GL_NEAREST;
    GLint wrap = GL_CLAMP;
};

void show_error_box(const char* text, const char* caption = "Error") {
    MessageBoxA(text, caption, MB_OK | MB_ICONWARNING);
}

void upload_texture(TextureImage& image, PictureKind kind, const TextureRule& rule) {
    upload_picture_texture(image, kind == PictureKind::rgba, rule.filter, rule.wrap);
}

// The loader's outcome is not checked here; an unread picture stays in its slot as an empty
// record.
void load_picture(TextureImage& image, const PictureName& name) {
    const std::string path = game_path("art", std::string(name.name) + ".bmp");
    if (name.kind == PictureKind::rgba)
        load_bmp_rgba(path, image.info, image.pixels);
    else
        load_bmp_rgb(path, image.info, image.pixels);
}

void release_picture_list(std::vector<std::unique_ptr<TextureImage>>& list) {
    for (auto& image : list)
        if (image) destroy_texture(*image);
    list.clear();
}

// Rebuilds a list from its name table, calling rule_of with each index to decide on a texture.
// Every slot gets a record even when its picture cannot be read, so later indices do not shift.
template <typename RuleOf>
void load_picture_list(std::vector<std::unique_ptr<TextureImage>>& list, const PictureName* names, int count,
                       RuleOf rule_of) {
    // Textures of an earlier load are released first; dropping the records alone would leave their
    // GL names allocated.
    release_picture_list(list);
    list.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        list[i] = std::make_unique<TextureImage>();
        load_picture(*list[i], names[i]);
        const TextureRule rule = rule_of(i);
        if (rule.make) upload_texture(*list[i], names[i].kind, rule);
    }
}

// The list keeps ownership, so the pointer is good only until that list is released or loaded
// again.
const TextureImage* picture_at(const std::vector<std::unique_ptr<TextureImage>>& list, int16_t index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size() || !list[index]) return nullptr;
    return list[index].get();
}

// The picture's pixels when it was read and holds bytes_per_pixel bytes for each of them.
const uint8_t* drawable_pixels(const TextureImage* image, size_t bytes_per_pixel) {
    if (!image || image->info.width <= 0 || image->info.height <= 0) return nullptr;
    const size_t need = static_cast<size_t>(image->info.width) * static_cast<size_t>(image->info.height) *
                        bytes_per_pixel;
    // A shorter buffer would make glDrawPixels read past its end. A 10x10 RGB picture holds 300
    // bytes, so a request for it as RGBA, which needs 400, draws nothing.
    if (image->pixels.size() < need) return nullptr;
    return image->pixels.data();
}

void draw_pixels(int16_t index, float x, float y, bool rgba) {
    const TextureImage* image = picture_at(interface_images, index);
    const uint8_t* pixels = drawable_pixels(image, rgba ? 4 : 3);
    if (!pixels) return;
    // The raster position goes through the current matrices; if it is clipped, GL discards the
    // whole image, not just the part outside.
    glRasterPos2f(x, y);
    // Saves the caller's unpack settings, which the pop below restores. Alignment 1 matters for
    // packed RGB: a row 5 pixels wide is 15 bytes, but alignment 4 would step 16.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glDrawPixels(image->info.width, image->info.height, rgba ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glPopClientAttrib();
}

}  // namespace

// Besides mapping the result, this may show a box and change display_fullscreen, so call it once
// for each attempt to open the window.
WindowOpenStep answer_window_result(HostWindowResult result) {
    switch (result) {
    case HostWindowResult::ok:
        return WindowOpenStep::opened;
    case HostWindowResult::no_fullscreen_mode:
        if (MessageBoxA("Cannot run in the fullscreen mode at the selected resolution\non your video card. "
                        "Try windowed mode instead?",
                        "Gorza", MB_YESNO | MB_ICONWARNING) != IDYES)
            return WindowOpenStep::give_up;
        display_fullscreen = 0;
        return WindowOpenStep::retry_windowed;
    case HostWindowResult::window_failed:
        show_error_box("Unable to create window");
        return WindowOpenStep::give_up;
    case HostWindowResult::context_failed:
        show_error_box("Unable to create OpenGL rendering context");
        return WindowOpenStep::give_up;
    case HostWindowResult::activate_failed:
        show_error_box("Unable to activate OpenGL rendering context", "ERROR");
        return WindowOpenStep::give_up;
    }
    show_error_box("Unable to create window");
    return WindowOpenStep::give_up;
}

int32_t create_gl_window(const char* title, int width, int height, int colour_bits, uint8_t fullscreen, uint8_t) {
    display_fullscreen = fullscreen;
    // At most two attempts are made. A refused fullscreen mode leads to the windowed one only
    // after a yes; every other failure has already shown its box by the time 0 is returned.
    WindowOpenStep step = answer_window_result(
        host_open_window(title ? title : "", width, height, colour_bits, display_fullscreen != 0));
    if (step == WindowOpenStep::retry_windowed) {
        HostWindowResult windowed = host_open_window(title ? title : "", width, height, colour_bits, false);
        // A windowed try cannot lack a display mode; never ask the question twice.
        if (windowed == HostWindowResult::no_fullscreen_mode) windowed = HostWindowResult::window_failed;
        step = answer_window_result(windowed);
    }
    if (step != WindowOpenStep::opened) return 0;

    // Must come before resize_viewport, which rebuilds the fonts; no base from an earlier window
    // may still be there by then.
    for (int32_t& base : font_list_bases) base = 0;
    resize_viewport(width, height);
    if (!init_gl_resources()) {
        show_error_box("Initialization failed");
        return 0;
    }
    return 1;
}

void destroy_gl_window() { host_close_window(); }

void resize_viewport(int width, int height) {
    // Avoids dividing by zero in the aspect ratio; window_height then also records 1.
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(54.0, static_cast<double>(width) / static_cast<double>(height), 5.0, 10000.0);
    // Leaves the modelview matrix selected, so later matrix calls do not alter the projection by
    // accident.
    glMatrixMode(GL_MODELVIEW);
    window_width = width;
    window_height = height;
    rebuild_fonts();
}

void swap_frame() {
    glFlush();
    host_swap_window();
}

// Needs a current GL context. The blend function set here is the one draw_spell_icon relies on,
// since that only switches blending on.
int32_t init_gl_resources() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glShadeModel(GL_FLAT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Grass and wood tile the ground; the other world pictures are drawn once and clamped.
    load_picture_list(world_textures, world_texture_names, WORLD_TEXTURE_COUNT,
                      [](int i) { return TextureRule{true, GL_LINEAR, i < 2 ? GL_REPEAT : GL_CLAMP}; });
    load_picture_list(spell_icons, spell_icon_names, SPELL_ICON_COUNT,
                      [](int) { return TextureRule{true, GL_NEAREST, GL_CLAMP}; });
    load_picture_list(model_decals, model_decal_names, MODEL_DECAL_COUNT, [](int) { return TextureRule{}; });
    // Pictures without a texture are still loaded, because draw_interface_pixels works straight
    // from their pixels.
    load_picture_list(interface_images, interface_image_names, INTERFACE_IMAGE_COUNT, [](int i) {
        return TextureRule{interface_image_has_texture(i), GL_NEAREST, GL_CLAMP};
    });
    return 1;
}

int32_t release_gl_resources() {
    release_picture_list(world_textures);
    release_picture_list(interface_images);
    release_picture_list(spell_icons);
    release_picture_list(model_decals);
    clear_message_log();
    release_fonts();
    return 1;
}

void draw_interface_pixels(int16_t image, float x, float y) { draw_pixels(image, x, y, false); }
void draw_interface_pixels_rgba(int16_t image, float x, float y) { draw_pixels(image, x, y, true); }

// Rows are stored bottom-up, so t = 1 is the picture's top row. It lies on the edge at y and the
// bottom row at y + 32, which is upright where y grows downwards. Blending and texturing are both
// off afterwards, whatever they were before.
void draw_spell_icon(int16_t icon, float x, float y) {
    const TextureImage* image = picture_at(spell_icons, icon);
    // Without a texture the quad would come out as a solid block.
    if (!image || !image->texture) return;
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, image->texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x, y);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x + 32.0f, y);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x + 32.0f, y + 32.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x, y + 32.0f);
    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

// Unlike draw_spell_icon, this does not switch texturing on, so the caller must. The colour stays
// white and the texture stays bound afterwards.
void draw_interface_quad(int16_t image, float x, float y, float width, float height, uint8_t transpose) {
    const TextureImage* picture = picture_at(interface_images, image);
    if (!picture || !picture->texture) return;
    glColor3f(1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, picture->texture);
    glBegin(GL_QUADS);
    // Transposed, the first and third corners swap their coordinates: a vertical strip drawn
    // across.
    if (transpose)
        glTexCoord2f(1.0f, 0.0f);
    else
        glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x, y);
    // This corner is the same both ways. Transposed, s stays 1 along the edge at y while t runs
    // from 0 to 1, so the picture's height is spread over the quad's width.
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x + width, y);
    if (transpose)
        glTexCoord2f(0.0f, 1.0f);
    else
        glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x + width, y + height);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x, y + height);
    glEnd();
}

uint32_t make_gl_texture(const uint8_t* pixels, int width, int height, bool rgba, int filter, int wrap) {
    if (!pixels || width <= 0 || height <= 0) return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Our rows are packed; the default alignment of 4 would skew pictures of odd widths.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_RGB8, width, height, 0, rgba ? GL_RGBA : GL_RGB,
                 GL_UNSIGNED_BYTE, pixels);
    glPopClientAttrib();
    // Only level 0 is uploaded, and GL's default minification filter expects mipmaps; without this
    // the texture would be incomplete and not sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

void delete_gl_texture(uint32_t name) {
    if (name == 0) return;
    const GLuint gl_name = name;
    glDeleteTextures(1, &gl_name);
}

// All checks come before the old texture is deleted, so a picture with unusable pixels keeps the
// texture it had.
void upload_picture_texture(TextureImage& image, bool rgba, int filter, int wrap) {
    if (image.pixels.empty() || image.info.width <= 0 || image.info.height <= 0) return;
    const size_t need =
        static_cast<size_t>(image.info.width) * static_cast<size_t>(image.info.height) * (rgba ? 4 : 3);
    if (image.pixels.size() < need) return;
    delete_gl_texture(image.texture);
    image.texture = make_gl_texture(image.pixels.data(), image.info.width, image.info.height, rgba, filter, wrap);
}

void destroy_texture(TextureImage& image) {
    // Through the sink, so painted textures are freed the same way with or without a window.
    texture_sink().release(image.texture);
    image.texture = 0;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(image.pixels);
    image.info = BmpInfoHeader{};
}
