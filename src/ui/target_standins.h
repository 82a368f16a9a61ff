// Stand-ins for the targeting helpers still to be built, under their final names: the current
// designation (get, set, finish), the range check of the look/target cursor and the list of
// things near the cursor. Designating, committing and gathering leave a trace line so callers
// can be checked; the two questions the frame asks every frame leave none.
#pragma once

#include <cstdint>

struct GameViewState;
struct ThingRef;

// The reference the current designation works on: in spell-target mode the last candidate of the
// asking spell, else the player's secondary target; null when there is none.
ThingRef* get_target_ref(const GameViewState& view);
// Makes the reference the current designation (the player's secondary target, or in
// spell-target mode a copy over the asking spell's last candidate).
void designate_target(GameViewState& view, ThingRef& ref);
// Finishes a designation. Stand-in: outside spell-target mode closes the chooser and returns to
// mouse mode 0; a waiting spell's count of targets is left to the spells.
void commit_target(GameViewState& view);
// 0 when the cursor may take the next point of the target shape. Stand-in: always 0.
int32_t check_target_cursor_range(const GameViewState& view);
// Rebuilds the world view's target list from the things near the cursor. Stand-in: traces only.
void gather_cursor_targets();
