// The head-up display's share of the world view's mouse input: panel handles, buttons, the paged
// icon panel and the chooser rows. Only a pass-through for now; the world view asks it first.
#pragma once

#include <cstdint>

struct GameViewState;

// True when the click or move was taken and the command call ends there; false lets the camera,
// cursor and key parts see it.
bool handle_hud_mouse(GameViewState& view, uint32_t message, int32_t key, int32_t lparam);
