// The title screen: its state record, entering it, its input and its frame; the sparks that
// fly from the scratched menu panel.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

enum TITLE_STATE : int16_t {
    TITLE_MAIN_MENU = 0,
    TITLE_UNIVERSE_MENU = 1,
    TITLE_NEW_UNIVERSE = 2,
    TITLE_OLD_UNIVERSE = 3,
    TITLE_DEFINITION_PANEL = 4,
    TITLE_UNIVERSE_READY = 5,
    TITLE_CHARACTER_CREATION = 6,
    TITLE_LOAD_GAME = 7,
};

// The one record of the title screen, as far as the window procedure uses it.
struct TitleState {
    int16_t title_state = TITLE_MAIN_MENU;
    // GetTickCount of the last painting sounds (0 = never), which play at most every 700 ms.
    int32_t last_scratch_sound = 0;
    int32_t last_cut_sound = 0;
    uint8_t title_left_held = 0;
    uint8_t title_right_held = 0;
    int16_t title_mouse_x = -1;  // window pixels; -1, -1 = no position yet
    int16_t title_mouse_y = -1;
};

extern TitleState title;

// A spark from the scratched panel: window pixels (y downwards), pixels per step, steps left.
struct TitleSpark {
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    float life = 0.0f;
};

extern std::vector<std::unique_ptr<TitleSpark>> title_sparks;

// Enters the title's main menu and draws its first two frames (program_mode is MODE_TITLE).
void enter_title_screen();
// The title's input: key presses, button presses and, in the definition panel, moves and releases.
int32_t handle_title_input(uint32_t message, uint32_t wparam, int32_t lparam);
// Draws one title frame.
void draw_title_screen();
