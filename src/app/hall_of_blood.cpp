#include "app/hall_of_blood.h"

#include <GL/gl.h>

#include <string>

#include "app/flat_drawing.h"
#include "app/main_loop.h"
#include "app/settings.h"
#include "app/title_screen.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "platform/text.h"

// Stand-in until the Hall of Blood lands: its heading on a black frame, no list yet.
void draw_hall_of_blood() {
    begin_flat_drawing();
    clear_flat_frame(0.0f, 0.0f, 0.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    glRasterPos2i(screen_width / 2 - 300, screen_height / 2 - 220);
    draw_text(FONT_L, "GORZA'S HALL OF BLOOD");
}

// Stand-in until the Hall of Blood lands: ENTER returns to the title (the world is not
// cleared yet); every call draws a frame.
void handle_hall_of_blood_key(uint32_t message, int32_t key) {
    host_trace("handle_hall_of_blood_key " + std::to_string(message) + " " + std::to_string(key));
    if (message == WM_KEYDOWN && key == VK_RETURN) {
        program_mode = MODE_TITLE;
        enter_title_screen();
    }
    draw_frame();
    swap_frame();
}
