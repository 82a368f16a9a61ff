/*
 * Mixes a colour template's low and high channels by an entry's lightness, the same way for red,
 * green and blue, once the entry's index is known to name an existing template.
 */
#include "render/color_entry.h"

#include <cmath>

#include "stock/color_template.h"

namespace {

uint8_t blend_channel(uint8_t low, uint8_t high, int lightness) {
    // Low 10, high 200 and lightness 25 give 5750 x 0.01 = 57.5, cut to 57.
    const double value = std::trunc((low * (100.0 - lightness) + high * static_cast<double>(lightness)) * 0.01);
    // A lightness outside 0 to 100 would leave the byte range.
    if (value <= 0.0) return 0;
    if (value >= 255.0) return 255;
    return static_cast<uint8_t>(value);
}

}  // namespace

void blend_color_entry(const ColourEntry& entry, uint8_t& red, uint8_t& green, uint8_t& blue) {
    if (entry.colour < 0 || static_cast<size_t>(entry.colour) >= color_template_list.size() ||
        !color_template_list[entry.colour]) {
        red = green = blue = 0;
        return;
    }
    const ColorTemplate& t = *color_template_list[entry.colour];
    red = blend_channel(t.low_red, t.high_red, entry.lightness);
    green = blend_channel(t.low_green, t.high_green, entry.lightness);
    blue = blend_channel(t.low_blue, t.high_blue, entry.lightness);
}
