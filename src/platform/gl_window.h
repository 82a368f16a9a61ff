// The program's one window and its OpenGL context, the picture lists and 2D image drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bmp.h"
#include "platform/host.h"

// One picture: its texture name (0 = none), its info header and its owned pixels (RGB or RGBA,
// rows bottom-up). A picture that could not be read is 0x0 and draws nothing.
struct TextureImage {
    uint32_t texture = 0;
    BmpInfoHeader info;
    std::vector<uint8_t> pixels;
};

extern std::vector<std::unique_ptr<TextureImage>> world_textures;
extern std::vector<std::unique_ptr<TextureImage>> spell_icons;
extern std::vector<std::unique_ptr<TextureImage>> model_decals;
extern std::vector<std::unique_ptr<TextureImage>> interface_images;

extern int32_t display_fullscreen;
extern int32_t window_width;
extern int32_t window_height;

// 1 on success; 0 after its error box (the caller ends the program). The window class has no
// counterpart here: register_class is accepted and ignored.
int32_t create_gl_window(const char* title, int width, int height, int colour_bits, uint8_t fullscreen,
                         uint8_t register_class);
void destroy_gl_window();
// Viewport, perspective projection, window_width/window_height, and the fonts rebuilt.
void resize_viewport(int width, int height);
void swap_frame();
// Initial GL state and the four picture lists with their textures; 1.
int32_t init_gl_resources();
// Frees the picture lists, the message log and the fonts; 1.
int32_t release_gl_resources();

// What create_gl_window makes of one answer of the host: the error or question box is shown
// here. A declined question gives up without a further box; an accepted one clears
// display_fullscreen and asks for a windowed try.
enum class WindowOpenStep { opened, retry_windowed, give_up };
WindowOpenStep answer_window_result(HostWindowResult result);

// 2D drawing; the caller has set an orthographic pixel projection. Indices outside the list and
// pictures that were not read draw nothing.
void draw_interface_pixels(int16_t image, float x, float y);
void draw_interface_pixels_rgba(int16_t image, float x, float y);
void draw_spell_icon(int16_t icon, float x, float y);
void draw_interface_quad(int16_t image, float x, float y, float width, float height, uint8_t transpose);
// A new texture of width x height packed texels (RGB8 or RGBA8), one filter for minification and
// magnification and one wrap mode for s and t (GL enums); nothing is left bound. 0 for no pixels.
uint32_t make_gl_texture(const uint8_t* pixels, int width, int height, bool rgba, int filter, int wrap);
// Deletes one texture name; 0 is ignored.
void delete_gl_texture(uint32_t name);
// Makes the picture's texture from its pixels (RGB8 or RGBA8) with one filter for minification
// and magnification and one wrap mode for s and t (GL enums); nothing for a picture not read.
void upload_picture_texture(TextureImage& image, bool rgba, int filter, int wrap);
// Frees the picture's pixels and deletes its texture; the caller deletes the record.
void destroy_texture(TextureImage& image);
