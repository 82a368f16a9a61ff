// The program's one window and its OpenGL context, the picture lists and 2D image drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bmp.h"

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

// 1 on success; 0 after its error box (the caller ends the program).
int32_t create_gl_window(const char* title, int width, int height, int colour_bits, uint8_t fullscreen,
                         uint8_t register_class);
void destroy_gl_window();
void resize_viewport(int width, int height);
void swap_frame();
int32_t init_gl_resources();
int32_t release_gl_resources();

void draw_interface_pixels(int16_t image, float x, float y);
void draw_interface_pixels_rgba(int16_t image, float x, float y);
void draw_spell_icon(int16_t icon, float x, float y);
void draw_interface_quad(int16_t image, float x, float y, float width, float height, uint8_t transpose);
// Frees the picture's pixels and deletes its texture; the caller deletes the record.
void destroy_texture(TextureImage& image);
