// The help and text-lines screens: fixed text over the cleared frame, inside the border strips.
#include "ui/help_screens.h"

#include <GL/gl.h>

#include <iterator>

#include "app/settings.h"
#include "platform/gl_window.h"
#include "platform/text.h"
#include "render/screen_layout.h"

namespace {

constexpr int16_t BORDER_IMAGE = 99;
// Thickness of all four strips: the height of the top and bottom ones, the width of the side ones.
constexpr float BORDER_STRIP = 8.0f;

// The help lines below the title, in the order of their positions in help_layout.
constexpr const char* HELP_LINES[] = {
    "Arrows - Move (Can Also use Left Mouse Button)",
    "Period - Wait for one second",
    "Comma - Rest for ten minutes",
    "z - Sleep for eight hours",
    "a - Use Ability",
    "c - Combat Options",
    "g - Pick Up / Manipulate",
    "h - This Help Screen",
    "i - Inventory",
    "k - Attack A Target, K - Perform Action",
    "m - Magic",
    "o - Options",
    "p - Quick Pick Up",
    "q - Quests",
    "s - Social Options",
    "T - Throw, F - Fire",
    "v - Movement Options, t - Travel",
    "ESC - Status",
    "TAB - Toggle Creature and Item Highlighting",
    "1 - ROTATE MODE (Hold Right Mouse Button and Move Mouse)",
    "    Note: You can also use +/- on the number pad to zoom.",
    "2 - COMBAT MODE (Click Right Mouse Button on a Target to Attack)",
    "3 - LOOK MODE",
    "4 - TARGET MODE",
    "ENTER - Leave this and other screens",
    "Shift + Q - Quit",
    "Shift + X - Save and Quit",
};
// Each line needs an x and a y in help_layout, so 27 lines take 54 entries. Adding a line without
// its position stops the build.
static_assert(2 * std::size(HELP_LINES) == HELP_LAYOUT_COUNT);

// The frame of interface image 99 along the edges of the screen's pixel projection.
void draw_border_strips() {
    const float width = static_cast<float>(screen_width);
    const float height = static_cast<float>(screen_height);
    glEnable(GL_TEXTURE_2D);
    // With depth test and culling off, the strips cover what is already drawn, whichever way the
    // quads face.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    draw_interface_quad(BORDER_IMAGE, 0.0f, -1.0f, width, BORDER_STRIP, 1);
    // Both horizontal strips sit one pixel low: this one spans 591 to 599 on a 600-pixel-high
    // screen, the other -1 to 7.
    draw_interface_quad(BORDER_IMAGE, 0.0f, height - 9.0f, width, BORDER_STRIP, 1);
    draw_interface_quad(BORDER_IMAGE, width - BORDER_STRIP, -1.0f, BORDER_STRIP, height + 1.0f, 0);
    draw_interface_quad(BORDER_IMAGE, 0.0f, -1.0f, BORDER_STRIP, height + 1.0f, 0);
    // Fixed values, not the caller's saved ones: after this call texturing is off, depth test and
    // culling are on.
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

}  // namespace

void draw_help_screen() {
    const ScreenLayout& l = screen_layout;
    glColor3f(1.0f, 1.0f, 1.0f);
    glRasterPos2i(l.screen_frame[0], l.screen_frame[1]);
    draw_text(FONT_L, "HELP FOR VESSMARK");
    for (size_t i = 0; i < std::size(HELP_LINES); ++i) {
        // The colour has to be set before glRasterPos2i, which captures the current colour for the
        // text; a later glColor3f would not affect this line.
        glColor3f(1.0f, 1.0f, 1.0f);
        // Positions are x, y pairs: the line at index 3 reads entries 6 and 7.
        glRasterPos2i(l.help_layout[2 * i], l.help_layout[2 * i + 1]);
        draw_text(FONT_L, HELP_LINES[i]);
    }
    draw_border_strips();
}

void draw_text_lines_screen(const TextLinesScreen& lines) {
    const ScreenLayout& l = screen_layout;
    const int32_t x = l.page_layout[0];
    // page_layout gives the left edge, the first line's y and the step between lines. There is no
    // paging, so lines past the bottom simply run off the screen.
    int32_t y = l.page_layout[1];
    for (const std::string& line : lines) {
        draw_marked_text(line.c_str(), x, y, FONT_S);
        y += l.page_layout[2];
    }
    // Drawn last so that the frame lies over text reaching the edges.
    draw_border_strips();
}
