/*
 * Shared building blocks for the title's menus: mouse zones, text and item drawing, panel changes
 * with their sounds, and the exit on a fatal error. The item drawing takes its hover colour from
 * the same zone functions that callers can use for clicks, so what lights up matches what reacts.
 * Zones are tested against the mouse position kept in title.
 */
#include "app/title_items.h"

#include <GL/gl.h>

#include "app/app_hooks.h"
#include "app/interface_layout.h"
#include "app/main_loop.h"
#include "app/settings.h"
#include "app/title_screen.h"
#include "platform/host.h"
#include "platform/sound.h"
#include "platform/text.h"

// Green and blue share of a hovered item's colour: 0 shows pure red, 1 white.
float hover_pulse = 0.0f;

namespace {
constexpr float DISABLED_GREY = 0.5f;
}

TitleZone make_centred_item_zone(int32_t row_y) {
    const ClickArea& a = interface_layout.centred_item_click;
    // The layout stores the vertical edges relative to the row. With dy0 = -2 and dy1 = 10, row
    // 100 covers y from 98 up to, but not including, 110.
    return {a.x0, a.x1, row_y + a.dy0, row_y + a.dy1};
}

TitleZone make_left_item_zone(int32_t row_y) {
    const ClickArea& a = interface_layout.left_button_click;
    return {a.x0, a.x1, row_y + a.dy0, row_y + a.dy1};
}

TitleZone make_right_list_zone(int32_t row_y) {
    const ClickArea& a = interface_layout.right_list_click;
    return {a.x0, a.x1, row_y + a.dy0, row_y + a.dy1};
}

TitleZone make_image_zone(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Here y is the image's last row: y = 100 and height 20 cover rows 81 to 100.
    return {x, x + width, y - height + 1, y + 1};
}

bool is_mouse_in(const TitleZone& zone) {
    const int32_t x = title.title_mouse_x;
    const int32_t y = title.title_mouse_y;
    // The far edges are excluded, so two zones that share an edge never both contain the mouse.
    return x >= zone.x0 && x < zone.x1 && y >= zone.y0 && y < zone.y1;
}

int32_t measure_title_text(int font, const char* text) {
    int32_t width = 0;
    for (const char* c = text; *c; ++c) width += glyph_width(glyph_widths[font], static_cast<unsigned char>(*c));
    return width;
}

void draw_title_text(int font, const char* text, int32_t x, int32_t y) {
    // OpenGL stores the current colour together with the raster position, so the colour must be
    // set before this call; a later glColor would not affect the text.
    glRasterPos2i(x, y);
    draw_text(font, text);
}

void set_item_colour(const TitleZone& zone, bool enabled) {
    // Tested first, so a disabled item stays grey under the mouse.
    if (!enabled)
        glColor3f(DISABLED_GREY, DISABLED_GREY, DISABLED_GREY);
    else if (is_mouse_in(zone))
        glColor3f(1.0f, hover_pulse, hover_pulse);
    else
        glColor3f(1.0f, 1.0f, 1.0f);
}

void draw_centred_item(const char* text, int32_t row_y, bool enabled) {
    set_item_colour(make_centred_item_zone(row_y), enabled);
    // A text 101 wide round centre 320 starts at 270.
    draw_title_text(FONT_M, text, interface_layout.centre_x - measure_title_text(FONT_M, text) / 2, row_y);
}

void draw_left_item(const char* text, int32_t row_y) {
    set_item_colour(make_left_item_zone(row_y));
    draw_title_text(FONT_L, text, interface_layout.left_x, row_y);
}

void draw_left_text(const char* text, int32_t row_y) {
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_title_text(FONT_L, text, interface_layout.left_x, row_y);
}

void draw_list_entry(const char* text, int32_t row_y, bool chosen) {
    // The chosen entry stays plain white even under the mouse. Grey here marks an entry that is
    // not chosen, not one that is disabled.
    if (chosen)
        glColor3f(1.0f, 1.0f, 1.0f);
    else if (is_mouse_in(make_right_list_zone(row_y)))
        glColor3f(1.0f, hover_pulse, hover_pulse);
    else
        glColor3f(DISABLED_GREY, DISABLED_GREY, DISABLED_GREY);
    draw_title_text(FONT_S, text, interface_layout.right_list_x, row_y);
}

void play_title_sound(int32_t sound) { play_sound(sound); }

void show_title_panel(int16_t panel, bool sparks, int32_t sound) {
    // The alternate title changes no panel, so the requested sound gives way to the plain button
    // sound.
    if (alternate_title) {
        play_sound(SOUND_BUTTON);
        return;
    }
    place_title_panel(panel, sparks);
    play_sound(sound);
}

void return_to_menu_panel() {
    if (alternate_title) {
        play_sound(SOUND_BUTTON);
        return;
    }
    // The background comes back first; done after the menu panel, it would paint over it wherever
    // the two overlap.
    restore_title_background(LIST_PANEL_RECT);
    place_title_panel(PANEL_MENU, false);
    play_sound(SOUND_TITLE_REMOVE);
}

void fail_title(const char* text) {
    // The message is shown before the shut-down releases the window, and the process then ends
    // with exit code 1.
    MessageBoxA(text, "Error", MB_OK | MB_ICONWARNING);
    shut_down_program();
    host_trace("exit 1");
    app_hooks.exit_process(1);
}
