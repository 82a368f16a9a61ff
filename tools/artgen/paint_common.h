// Pieces the interface painters share: stone and ember plates, bevels and words.
#pragma once

#include <string>

#include "image.h"
#include "sources.h"

// The fonts of the lettering, inside the font folder.
extern const char* const LABEL_FONT;    // narrow bold sans: small words on buttons and lights
extern const char* const CAPTION_FONT;  // bold serif: the title and large words

// A fixed seed for the picture's noise, from its file name: each picture has its own grain and
// paints the same every time.
uint32_t picture_seed(const PictureSpec& pic);

struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
};

// Fills the rectangle with `base` roughened by noise (`roughness` 0..1 of brightness), lighter
// toward the top by `fall`.
void paint_stone(Image& image, Rect r, Colour base, float roughness, float fall, uint32_t seed);

// A glowing ember plate: `core` at the centre fading to `rim` at the edges, with noise.
void paint_ember(Image& image, Rect r, Colour core, Colour rim, uint32_t seed);

// Raised (light top-left) or pressed (light bottom-right) edges `width` pixels wide.
void paint_bevel(Image& image, Rect r, Colour light, Colour dark, int width, bool pressed);

// A one-pixel frame in `colour` round the rectangle's inside edge.
void paint_frame(Image& image, Rect r, Colour colour);

// Words split at '|' on separate lines, centred as a block in the box, in one pixel size (made
// smaller when the lines do not fit the height; a line too wide is condensed to fit).
void paint_lines(Image& image, const std::string& text, Rect box, Colour colour, Colour shadow, int size,
                 const char* font = nullptr);
