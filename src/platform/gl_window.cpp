// Stand-ins until the window and picture code lands.
#include "platform/gl_window.h"

std::vector<std::unique_ptr<TextureImage>> world_textures;
std::vector<std::unique_ptr<TextureImage>> spell_icons;
std::vector<std::unique_ptr<TextureImage>> model_decals;
std::vector<std::unique_ptr<TextureImage>> interface_images;
int32_t display_fullscreen = 0;
int32_t window_width = 0;
int32_t window_height = 0;

int32_t create_gl_window(const char*, int, int, int, uint8_t, uint8_t) { return 0; }
void destroy_gl_window() {}
void resize_viewport(int, int) {}
void swap_frame() {}
int32_t init_gl_resources() { return 1; }
int32_t release_gl_resources() { return 1; }
void draw_interface_pixels(int16_t, float, float) {}
void draw_interface_pixels_rgba(int16_t, float, float) {}
void draw_spell_icon(int16_t, float, float) {}
void draw_interface_quad(int16_t, float, float, float, float, uint8_t) {}
void destroy_texture(TextureImage& image) { image.pixels.clear(); }
