// The editors' shell: entering the editor suite, its input and its frame.
#pragma once

#include <cstdint>

// The editors' input in MODE_EDITORS (keys, mouse moves, button presses and releases).
void handle_editor_input(uint32_t message, uint32_t wparam, int32_t lparam);
// Draws one frame of the editors.
void draw_editor_frame();
// Enters the editor suite (program_mode is already MODE_EDITORS).
void enter_editors();
