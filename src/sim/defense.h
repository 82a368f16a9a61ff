// The defence against one blow: the defender blocks or dodges, or the struck part is drawn by
// size and the blow resolved.
#pragma once

#include <cstdint>

struct CreatureEntry;

// Resolves the attack at action_index of the attacker's actions against the creature its target
// names. False when the blow found nothing to strike; true otherwise, a block or dodge included.
bool resolve_defense(CreatureEntry& attacker, int32_t action_index);
