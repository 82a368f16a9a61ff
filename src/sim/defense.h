// The defence against one blow: the defender blocks or dodges, or the struck part is drawn by
// size among those within the attacker's reach and the blow resolved; a held weapon may then
// break or be jolted from the hand, and everyone involved gains experience.
#pragma once

#include <cstdint>
#include <vector>

struct CreatureEntry;

// Resolves the attack at action_index of the attacker's actions against the creature its target
// names. False when the blow found nothing to strike; true otherwise, a block or dodge included.
bool resolve_defense(CreatureEntry& attacker, int32_t action_index);

// The hit-location weights before the halving rounds: two slots per part of the defender (the
// part itself, then its adjuncts together), 0 for a part that is gone or whose vertical band in
// its drawn pose lies outside the attacker's reach band; an aimed part (-1 none) and adjunct
// (-1 the part itself) divide the other slots. Empty when either creature has no body.
std::vector<int64_t> hit_location_weights(const CreatureEntry& attacker, const CreatureEntry& defender, int32_t aimed_part,
                                          int32_t aimed_adjunct);
