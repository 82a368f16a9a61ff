#include "editors/editor_shell.h"

#include <GL/gl.h>

#include <string>

#include "app/flat_drawing.h"
#include "app/main_loop.h"
#include "app/title_screen.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "platform/text.h"

// Stand-in until the editors land: a key press or a click leaves for the title.
void handle_editor_input(uint32_t message, uint32_t wparam, int32_t lparam) {
    if (message != WM_KEYDOWN && message != WM_LBUTTONDOWN) return;
    host_trace("handle_editor_input " + std::to_string(message) + " " + std::to_string(wparam) + " " +
               std::to_string(lparam));
    program_mode = MODE_TITLE;
    enter_title_screen();
}

// Stand-in until the editors land: a plain frame.
void draw_editor_frame() {
    begin_flat_drawing();
    clear_flat_frame(0.0f, 0.0f, 0.1f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glRasterPos2i(20, 40);
    draw_text(FONT_L, "Editors");
}

// Stand-in until the editors land: one frame drawn.
void enter_editors() {
    host_trace("enter_editors");
    draw_frame();
    swap_frame();
}
