#include "app/title_screen.h"

#include <GL/gl.h>

#include <string>

#include "app/flat_drawing.h"
#include "app/main_loop.h"
#include "app/settings.h"
#include "app/title_fire.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "platform/text.h"

TitleState title;
std::vector<std::unique_ptr<TitleSpark>> title_sparks;

namespace {
int32_t measure_text(int font, const char* text) {
    int32_t width = 0;
    for (const char* c = text; *c; ++c) {
        unsigned char ch = static_cast<unsigned char>(*c);
        if (ch >= 32 && ch <= 128) width += glyph_widths[font][ch - 32];
    }
    return width;
}
}  // namespace

// Stand-in until the title screen lands: the main menu state with a fresh picture and the
// first two frames.
void enter_title_screen() {
    host_trace("enter_title_screen");
    title.last_scratch_sound = 0;
    title.last_cut_sound = 0;
    title.title_left_held = 0;
    title.title_right_held = 0;
    title.title_mouse_x = -1;
    title.title_mouse_y = -1;
    title.title_state = TITLE_MAIN_MENU;
    if (!alternate_title) build_title_fire();
    begin_flat_drawing();
    for (int i = 0; i < 2; ++i) {
        clear_flat_frame(0.0f, 0.0f, 0.0f);
        draw_frame();
        swap_frame();
    }
}

// Stand-in until the title menus land: records the input and acts on none of it.
int32_t handle_title_input(uint32_t message, uint32_t wparam, int32_t lparam) {
    host_trace("handle_title_input " + std::to_string(message) + " " + std::to_string(wparam) + " " +
               std::to_string(lparam));
    return 0;
}

// Stand-in until the title screen lands: the game's name on a dark frame.
void draw_title_screen() {
    begin_flat_drawing();
    clear_flat_frame(0.12f, 0.03f, 0.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    const char* name = "Vessmark";
    glRasterPos2i(screen_width / 2 - measure_text(FONT_XL, name) / 2, screen_height / 2);
    draw_text(FONT_XL, name);
}
