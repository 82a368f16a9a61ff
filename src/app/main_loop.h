// The program's spine: start-up, the main loop with its program modes, frame drawing by mode
// and shut-down.
#pragma once

#include <cstdint>

enum PROGRAM_MODE : int16_t {
    MODE_GAME = 0,
    MODE_TITLE = 1,
    MODE_HALL_OF_BLOOD = 2,
    MODE_EDITORS = 3,
};

extern int16_t program_mode;
// 0 while the window is minimised (and before it was first activated): the loop runs no step.
extern int32_t window_active;
// The last game input the window procedure stored for the next tick (message 0 = none).
extern uint32_t pending_message;
extern int32_t pending_key;
extern int32_t pending_lparam;

// Start-up, main loop and shut-down; returns the exit code.
int run_program(int argc, char** argv);

// One pass of the main loop: at most one message, then one step of the current mode. False
// once a WM_QUIT was removed (the pass still ran); quit_code then holds its wParam.
bool run_main_loop_pass(uint32_t& last_step);
extern uint32_t quit_code;

// Draws one frame for the current program mode.
void draw_frame();
// Moves the title sparks one step and removes those that fell out of the window or burnt out.
void move_title_sparks();
// Stops the sound and releases the pictures and the window, in that order.
void shut_down_program();
