/*
 * Fills in a floating combat word from its place, colour and text.
 */
#include "sim/floating_text.h"

#include <cstring>

FloatingText make_floating_text(const char* words, int32_t world_tile_x, int32_t world_tile_y, int32_t world_tile_z,
                                float offset_x, float offset_y, float offset_z, float red, float green, float blue) {
    FloatingText text;
    text.offset_x = offset_x;
    text.offset_y = offset_y;
    text.offset_z = offset_z;
    text.world_tile_x = world_tile_x;
    text.world_tile_y = world_tile_y;
    text.world_tile_z = world_tile_z;
    text.red = red;
    text.green = green;
    text.blue = blue;
    // Copies at most 39 characters; the zeroed array supplies the terminator. Null words leave the
    // text empty.
    if (words) std::strncpy(text.text, words, FLOATING_TEXT_LENGTH - 1);
    return text;
}
