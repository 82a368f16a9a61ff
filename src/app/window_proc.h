// The window procedure: activity, moving, resizing and closing the window, input routing by
// program mode, and burning and scratching the title picture with the mouse.
#pragma once

#include <cstdint>

// Handles one window message; 0 for every message (none needs the default handling's answer).
int32_t handle_window_message(uint32_t message, uint32_t wparam, int32_t lparam);

// Ends the program at once without saving: shut-down, then the process exits with code 0.
void end_program();

// The mouse drew a line over the title picture from the previous position to (x, y).
void paint_title_picture(int16_t from_x, int16_t from_y, int16_t to_x, int16_t to_y);
