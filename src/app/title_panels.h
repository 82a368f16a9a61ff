// The grey panels the title's menus stand on, painted into the title picture at transitions,
// and the repair of the background where a panel is taken away.
#pragma once

#include <cstdint>

enum TITLE_PANEL : int16_t {
    PANEL_MENU = 0,   // main menu and universe menu
    PANEL_SPLIT = 1,  // list screens, with a divider left of the list
    PANEL_PLAIN = 2,  // ready screen, past and name steps
    PANEL_FULL = 3,   // universe definition panel
};

// A rectangle of the title picture in picture coordinates with y downwards, both ends included.
struct PictureRect {
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y0 = 0;
    int32_t y1 = 0;
};

// Where the list screens' panel stands: the part of the picture restored before the menu panel
// comes back.
constexpr PictureRect LIST_PANEL_RECT{30, 609, 130, 419};
constexpr PictureRect FULL_PANEL_RECT{0, 639, 90, 479};

// Paints the panel: state 2 throughout, a 3-pixel border (and divider) in (70, 70, 70), the
// inside in (50, 50, 50). With sparks, its outermost ring throws a spark now and then.
void place_title_panel(int16_t panel, bool sparks);
// Repaints the rectangle as a darker, mottled background (state 1).
void restore_title_background(const PictureRect& rect);
