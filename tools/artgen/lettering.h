// Words on pictures: text rendered with SDL_ttf into coverage masks, and painting them.
#pragma once

#include <string>
#include <vector>

#include "image.h"

struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<float> coverage;  // rows from the top
    // Bounds of the inked pixels (x0, y0 inclusive, x1, y1 exclusive); empty when nothing inked.
    int ink_x0 = 0, ink_y0 = 0, ink_x1 = 0, ink_y1 = 0;
};

// Opens SDL_ttf; fonts are looked up in `font_folder`. False with a message when it fails.
bool start_lettering(const std::string& font_folder);
void stop_lettering();

// Renders `text` in the font file (a name inside the font folder) at a pixel size. An empty mask
// when the font cannot be opened (stop_lettering's caller checks lettering_failed()).
TextMask render_text(const std::string& font_file, int pixel_size, const std::string& text);
bool lettering_failed();

// The largest pixel size from `largest` down whose inked width fits `max_width` and inked height
// fits `max_height`.
int fit_text_size(const std::string& font_file, const std::string& text, int largest, int max_width, int max_height);

// The mask narrowed (or widened) horizontally by `factor`, each new column the average of the
// old columns it covers: condenses a word that is a little too wide for its box.
TextMask squeeze_mask(const TextMask& mask, float factor);

// Takes out the faintest columns (each holding at most `faint` of a pixel's ink in all) while the
// inked width is above `max_width`: the slivers between letters and the fringes of smoothing, so
// a word loses a column or two without blurring. Stops when every column holds more.
void drop_faint_columns(TextMask& mask, int max_width, float faint);

// Paints the mask's ink over the image in one colour with its top-left corner at (x, y).
void paint_mask(Image& image, const TextMask& mask, int x, int y, Colour colour, float strength = 1);
