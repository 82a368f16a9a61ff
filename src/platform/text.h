// Text in five fonts: glyph quads cut from the font pictures, or display lists of a system font
// with old_text; marked-up text with inline colour codes.
#pragma once

#include <cstdint>

#include "platform/gl_window.h"

constexpr int FONT_XL = 0;
constexpr int FONT_L = 1;
constexpr int FONT_M = 2;
constexpr int FONT_S = 3;
constexpr int FONT_FIXED = 4;

// Advance widths of characters 32 to 128, per font.
extern int32_t glyph_widths[5][97];
// The font pictures with their textures; pixels stay for measuring.
using FontAtlas = TextureImage;
extern FontAtlas font_atlases[5];
extern int32_t font_list_bases[5];

// Draws at the current raster position and moves it to the end of the text.
void draw_text(int font, const char* text);
// Draws marked-up text from (x, y), changing colour at each code.
void draw_marked_text(const char* text, int32_t x, int32_t y, int font);
int32_t build_font_lists(const char* face, int size);
void delete_font_lists(int32_t base);
void load_bitmap_fonts();
