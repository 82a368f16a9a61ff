// Text in five fonts: glyph quads cut from the font pictures, or display lists of a system font
// with old_text; marked-up text with inline colour codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl_window.h"

constexpr int FONT_XL = 0;
constexpr int FONT_L = 1;
constexpr int FONT_M = 2;
constexpr int FONT_S = 3;
constexpr int FONT_FIXED = 4;

// Advance widths cover characters 32 to 128.
constexpr int GLYPH_FIRST = 32;
constexpr int GLYPH_LAST = 128;
constexpr int GLYPH_WIDTH_COUNT = GLYPH_LAST - GLYPH_FIRST + 1;
// Font pictures hold glyphs of characters 32 to 127, 12 cells to a row from the top-left.
constexpr int FONT_PICTURE_GLYPHS = 96;
constexpr int FONT_CELLS_PER_ROW = 12;

struct FontCell {
    int width;
    int height;
};
// Glyph cell of each font in its picture, in pixels.
constexpr FontCell FONT_CELLS[5] = {{20, 30}, {15, 23}, {10, 15}, {8, 11}, {10, 15}};
constexpr int FIXED_FONT_ADVANCE = 10;
constexpr int DEFAULT_GLYPH_WIDTH = 6;

// Advance widths of characters 32 to 128, per font.
extern int32_t glyph_widths[5][GLYPH_WIDTH_COUNT];
// The font pictures with their textures; pixels stay for measuring.
using FontAtlas = TextureImage;
extern FontAtlas font_atlases[5];
extern int32_t font_list_bases[5];

// Draws at the current raster position and moves it to the end of the text. Bytes outside 32 to
// 128 draw nothing and do not advance.
void draw_text(int font, const char* text);
// Draws marked-up text from (x, y), changing colour at each code.
void draw_marked_text(const char* text, int32_t x, int32_t y, int font);

// The width of a character in a font's table; 0 outside 32 to 128.
int32_t glyph_width(const int32_t* widths, unsigned char c);

// ---- Marked-up text (TEXT_MARKUP) -----------------------------------------------------------

struct TextColour {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
};

// One piece of marked-up text drawn by one draw_text call. A run's colour code may change no
// colour (an unknown letter); the run then draws in whatever colour is current.
struct MarkedRun {
    int32_t x = 0;
    bool sets_colour = false;
    TextColour colour;
    std::string text;
};

// Splits marked-up text into its runs as draw_marked_text draws them, starting at x and
// advancing by `widths` (97 entries, characters 32 to 128). A run ends at the end of the text or
// before its second colour code; runs that only set a colour are kept, since the colour they set
// stays current after the text.
void split_marked_text(const char* text, int32_t x, const int32_t* widths, std::vector<MarkedRun>& runs);

// ---- Fonts ----------------------------------------------------------------------------------

// Rebuilds the five fonts for the current window size: display lists with old_text, else the
// font pictures. Run by resize_viewport.
void rebuild_fonts();
// (Re)loads the five font pictures into font_atlases with their textures and measures widths.
void load_bitmap_fonts();
// Widths of one font from its picture: 6 for characters 32 and 128 and everything of an unread
// picture, 10 everywhere for the fixed font, otherwise the ink of each cell measured from its
// middle column (right - left + 2).
void measure_glyph_widths(const FontAtlas& atlas, int font, int32_t* widths);
// Deletes the font display lists and frees the font pictures.
void release_fonts();

// Base of 96 new display lists for characters 32 to 127 drawn in a bold face of
// size x window_height / 600 pixels (face null: the default face); 0 when the font cannot be
// made. `widths`, when given, receives the 97 advances of characters 32 to 128.
int32_t build_font_lists(const char* face, int size, int32_t* widths = nullptr);
void delete_font_lists(int32_t base);
