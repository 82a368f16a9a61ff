// The bulk advance of the clock while the player is unconscious or resting.
#pragma once

#include <cstdint>

// At most this many ticks pass in one skip (an hour of game time).
constexpr int32_t MAX_SKIP_TICKS = 36000;

// Moves the clock by the player's unconscious time (100 ticks a point) or the rest left of the
// player's long wait, at most MAX_SKIP_TICKS, and counts every creature's long waits down.
void skip_player_time();
