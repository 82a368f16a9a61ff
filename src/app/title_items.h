// What every title state shares: the zones of its items, the highlight rule, drawing texts and
// list entries, the panel transitions with their sounds, and the failures that end the program.
#pragma once

#include <cstdint>

#include "app/title_panels.h"

// A zone in window pixels: x0 <= x < x1, y0 <= y < y1.
struct TitleZone {
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y0 = 0;
    int32_t y1 = 0;
};

// (sin of the millisecond count over one second + 1) / 2, for this frame.
extern float hover_pulse;

TitleZone make_centred_item_zone(int32_t row_y);
TitleZone make_left_item_zone(int32_t row_y);
TitleZone make_right_list_zone(int32_t row_y);
// An interface image's click area, up and to the right of its lower-left corner.
TitleZone make_image_zone(int32_t x, int32_t y, int32_t width, int32_t height);
bool is_mouse_in(const TitleZone& zone);

// The sum of the glyph widths.
int32_t measure_title_text(int font, const char* text);
void draw_title_text(int font, const char* text, int32_t x, int32_t y);
// Pulsing while the mouse is in the zone, else white; grey when disabled.
void set_item_colour(const TitleZone& zone, bool enabled = true);
// A menu item in font 2 centred on the layout's centre.
void draw_centred_item(const char* text, int32_t row_y, bool enabled = true);
// A left-column item in font 1.
void draw_left_item(const char* text, int32_t row_y);
// A left-column text in white that is not an item.
void draw_left_text(const char* text, int32_t row_y);
// A file list entry in font 3: white when chosen, pulsing under the mouse, else grey.
void draw_list_entry(const char* text, int32_t row_y, bool chosen);

// A transition's picture and sound: with alternate_title the picture stays and every
// transition plays the button sound.
void show_title_panel(int16_t panel, bool sparks, int32_t sound);
// Back to the menu panel: the list screens' rectangle restored, PANEL_MENU, the remove sound.
void return_to_menu_panel();
void play_title_sound(int32_t sound);

// "Error" box with the text, then the program ends with exit code 1.
void fail_title(const char* text);
