// Opening the base world view: its GameViewState as a life starts with it, appended as the last
// screen, and the screen layout made from it. A new life and a loaded life share it.
#pragma once

struct CreatureEntry;
struct GameViewState;

// Builds the view for the player (null: no player yet, level 0 and no baselines), appends it at
// the end of screen_stack and lays the screen out; returns the view, owned by the stack.
GameViewState* open_world_view(const CreatureEntry* player);
