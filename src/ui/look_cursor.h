// The world view's mouse and polled keys in mouse modes 2 (look) and 3 (target): picking the
// creature under the mouse while the cursor is off, and while it is on steering the cursor,
// following the ground and placing the points of a spell's area with Space.
#pragma once

#include <cstdint>

struct GameViewState;

// Part of the view's command interpreter, run for modes 2 and 3 while the world view is in
// front. True when the call ends there; nothing here ends it, so it returns false.
bool handle_cursor_mouse(GameViewState& view, uint32_t message, int32_t key, int32_t lparam, uint8_t shift);
