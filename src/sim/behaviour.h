// The per-tick decisions of non-player creatures and whether a creature is free to act.
#pragma once

#include <cstdint>

#include "sim/creature.h"

// One tick of decisions for the creature at creature_list[index] with its current mind.
void update_creature_behaviour(int32_t index, int32_t mind_index);
// True when no action in progress occupies the creature: apply pressure, a block recovery
// whose payload byte is set, and moves when allow_moving is non-zero do not.
bool is_creature_idle(const CreatureHandle& handle, uint8_t allow_moving);
