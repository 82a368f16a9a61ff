// The burning title picture: 640x480 RGBA pixels whose fourth byte is the pixel's state, the
// per-pixel burn timers, and the animation counter that paces the fire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int TITLE_PICTURE_WIDTH = 640;
constexpr int TITLE_PICTURE_HEIGHT = 480;
constexpr size_t TITLE_PICTURE_PIXELS = static_cast<size_t>(TITLE_PICTURE_WIDTH) * TITLE_PICTURE_HEIGHT;
constexpr size_t TITLE_PICTURE_BYTES = TITLE_PICTURE_PIXELS * 4;

// The state kept in the fourth byte of a title picture pixel.
enum TITLE_PIXEL_STATE : uint8_t {
    PIXEL_BACKGROUND = 0,
    PIXEL_REPAINTED = 1,  // background repainted by the title
    PIXEL_PANEL = 2,      // a menu panel: scratched by the mouse, never burnt
    PIXEL_BURNABLE = 3,   // artwork or fire
};

// Rows from the bottom (row 0) to the top, each 640 pixels left to right; empty until built.
extern std::vector<uint8_t> title_picture;
// Per pixel the burn period in ticks; 0 = the pixel spreads no fire.
extern std::vector<int16_t> title_burn_timers;
// 0 to 29999; a burning pixel acts when the counter is a multiple of its burn timer.
extern int16_t title_fire_tick;

// Paints the background, the artwork and the menu panel anew (on entering the title).
void build_title_fire();
// Lets the fire trickle down one step.
void update_title_fire();
