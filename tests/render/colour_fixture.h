// Test helper: the colour templates and materials the painters read, made by hand. Tests that
// fill the lists empty them around every test so that indices start at 0.
#pragma once

#include <cstdint>
#include <memory>

#include "stock/color_template.h"
#include "stock/material.h"

inline void clear_colour_lists() {
    material_list.clear();
    color_template_list.clear();
}

// A colour template whose low colour is (r, g, b) and high colour white; its index. Entries with
// lightness 0 give the low colour.
inline int16_t add_colour(uint8_t r, uint8_t g, uint8_t b) {
    auto c = std::make_unique<ColorTemplate>();
    c->low_red = r;
    c->low_green = g;
    c->low_blue = b;
    c->high_red = c->high_green = c->high_blue = 255;
    color_template_list.push_back(std::move(c));
    return static_cast<int16_t>(color_template_list.size() - 1);
}
