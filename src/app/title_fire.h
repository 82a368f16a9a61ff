// The burning title picture: 640x480 RGBA pixels whose fourth byte is the pixel's state, the
// per-pixel burn timers, the artwork they start from, and the animation counter that paces the
// fire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bmp.h"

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

// The artwork's top row lies on this picture row; fire on lower rows may light the panel edge
// only up to FIRE_PANEL_ROW_LIMIT.
constexpr int ARTWORK_TOP_ROW = 459;
constexpr int FIRE_PANEL_ROW_LIMIT = 420;
// An artwork pixel darker than this in all three channels leaves the background showing.
constexpr uint8_t ARTWORK_MIN_CHANNEL = 30;
constexpr int16_t FIRE_TICK_PERIOD = 30000;

// Rows from the bottom (row 0) to the top, each 640 pixels left to right; empty until built.
extern std::vector<uint8_t> title_picture;
// Per pixel the burn period in ticks; 0 = the pixel spreads no fire.
extern std::vector<int16_t> title_burn_timers;
// 0 to 29999; a burning pixel acts when the counter is a multiple of its burn timer.
extern int16_t title_fire_tick;
// Set by every change of the picture's pixels; the title's drawing clears it once it has sent
// the picture to its texture.
extern bool title_picture_changed;

// The pixels of art/title.bmp (RGB, rows from the bottom) and its header, read by the first
// build that finds the file and kept from then on.
extern std::vector<uint8_t> title_bitmap;
extern BmpInfoHeader title_bitmap_info;
extern bool title_bitmap_read;

// Index of picture pixel (column, row from the bottom); the caller keeps both inside the picture.
inline size_t title_pixel_index(int column, int row) {
    return static_cast<size_t>(row) * TITLE_PICTURE_WIDTH + static_cast<size_t>(column);
}
// Both buffers exist.
bool title_picture_ready();

// Paints the background, the artwork and the menu panel anew (on entering the title); the
// fire starts again.
void build_title_fire();
// Lets the fire trickle down one step.
void update_title_fire();
// Forgets the cached artwork (at exit, and in tests that bring their own).
void forget_title_artwork();
