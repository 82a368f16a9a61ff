// Moving a creature by one step of its move action through the loaded map: across tile and
// block borders, climbing onto higher ground, dropping to the floor, against other creatures,
// paying energy per step. It keeps the blocks' creature markers current.
#pragma once

#include <cstdint>

// Moves creature_list[creature] by (dx, dy) world units for its move action (an index into its
// active actions), whose remaining displacement shrinks by the step; pace is the move's pace.
// Returns true when the step was refused: the creature is then exactly where it was (marker
// included) and its current intent's behaviour mode is 1. False when it moved.
bool move_creature_step(int32_t creature, int32_t action, float dx, float dy, float pace);
