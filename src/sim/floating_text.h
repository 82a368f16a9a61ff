// FloatingText: a short combat word that rises over a place in the world view and fades. Combat
// appends them to the world view's list; the view draws and ages them.
#pragma once

#include <cstdint>

constexpr int FLOATING_TEXT_LENGTH = 40;  // with the terminating zero
constexpr float FLOATING_TEXT_LIFE = 100.0f;  // frames

struct FloatingText {
    float offset_x = 0;  // inside the tile, world units; z rises each frame
    float offset_y = 0;
    float offset_z = 0;
    int32_t world_tile_x = 0;
    int32_t world_tile_y = 0;
    int32_t world_tile_z = 0;
    float life = FLOATING_TEXT_LIFE;  // frames left
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    char text[FLOATING_TEXT_LENGTH] = {};
};

// A text at a place (world tile and offsets, as given), full life; the words are cut to fit.
FloatingText make_floating_text(const char* words, int32_t world_tile_x, int32_t world_tile_y, int32_t world_tile_z,
                                float offset_x, float offset_y, float offset_z, float red, float green, float blue);
