// The colour of one entry of a colour pattern: its colour template's low colour blended toward
// the high one by the entry's lightness.
#pragma once

#include <cstdint>

#include "stock/material.h"

// Each channel trunc((low x (100 - lightness) + high x lightness) x 0.01); black for an entry
// whose template index names no colour template.
void blend_color_entry(const ColourEntry& entry, uint8_t& red, uint8_t& green, uint8_t& blue);
