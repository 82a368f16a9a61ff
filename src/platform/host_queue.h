// The one input queue between SDL (and the input script) and the game, with the key state that
// follows the messages the game has removed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host.h"

// A queued message and what removing it does to the key state.
struct QueuedMessage {
    HostMessage message;
    bool from_real_input = false;  // an SDL event (only these merge)
    bool key_repeat = false;  // a WM_KEYDOWN of a key that is already down
    int8_t caps_after = -1;   // the Caps Lock toggle once this message is removed; -1 unchanged
};

// The input as queued so far, ahead of what the game has removed: the place of the last queued
// mouse message, the buttons, the Caps Lock toggle and whether the window is minimised.
struct QueuedInputState {
    int mouse_x = -1;
    int mouse_y = -1;
    bool left_down = false;
    bool right_down = false;
    bool caps_on = false;
    bool minimised = false;
};

QueuedInputState& queued_input_state();
// MK_LBUTTON and MK_RBUTTON of the queued button state.
uint32_t queued_button_flags();

// Appends a message; a real mouse move right behind another real one with the same buttons
// replaces it, so the game sees only the latest place.
void queue_message(const QueuedMessage& entry);
size_t queued_message_count();
void queue_mouse_move(int x, int y, bool from_script);
// A button message at (x, y), after a move there when the last queued place differs.
void queue_mouse_button(uint32_t message, int x, int y, bool from_script);
// WM_KEYDOWN or WM_KEYUP with the lParam flags of a key message (repeat count 1, previous state,
// transition).
void queue_key(uint32_t message, int vk, bool repeat, int8_t caps_after, bool from_script);
