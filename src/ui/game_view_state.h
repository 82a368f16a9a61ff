// GameViewState: the world view's screen data (camera, mouse, redraw countdowns, choosers),
// shared by the game tick, the window procedure, the world drawing and the view commands.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/floating_text.h"

// What the bottom panel's chooser list shows.
enum CHOOSER_MODE : int16_t {
    CHOOSER_CLOSED = 0,
    CHOOSER_PICK_UP = 1,
    CHOOSER_LOOK = 2,
    CHOOSER_TARGETS = 3,
    CHOOSER_SPELL_DETAILS = 4,  // closed by the next log message
    CHOOSER_THROW = 5,
    CHOOSER_WEAPON = 6,
    CHOOSER_AMMUNITION = 7,
    CHOOSER_STRIKE_OPTION = 8,
};

// What a click in the world view does.
enum MOUSE_MODE : int16_t {
    MOUSE_ROTATE = 0,
    MOUSE_COMBAT = 1,
    MOUSE_LOOK = 2,
    MOUSE_TARGET = 3,
    MOUSE_TALK = 4,
};

struct GameViewState {
    uint8_t wait_armed = 0;      // 1 after a normal world tick, 0 after a bulk time skip
    uint8_t real_time_mode = 0;  // the world runs without waiting for the player
    int32_t view_level = 0;      // the world tile z of the map level shown
    int16_t mouse_x = 0;
    int16_t mouse_y = 0;
    int16_t prev_mouse_x = 0;
    int16_t prev_mouse_y = 0;
    int16_t left_held = 0;
    int16_t right_held = 0;
    int16_t mouse_mode = MOUSE_ROTATE;  // 0 when the player dies
    uint32_t last_input_tick = 0;  // GetTickCount of the last mouse move or screen close
    std::vector<std::unique_ptr<FloatingText>> floating_texts;  // drawn and aged by the view
    int16_t chooser_mode = CHOOSER_CLOSED;  // 0 when the player dies
    // Frames still to redraw the static interface and the log panel; 2 covers both buffers.
    uint8_t interface_redraw = 0;
    uint8_t log_redraw = 0;
    int16_t log_scroll = -1;  // -1 follows the newest log line
};
