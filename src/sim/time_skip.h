// The bulk advance of the clock while the player is unconscious or resting, and what that time
// does to every creature.
#pragma once

#include <cstdint>

// At most this many ticks pass in one skip (an hour of game time).
constexpr int32_t MAX_SKIP_TICKS = 36000;

// Moves the clock by the player's unconscious time (100 ticks a point) or the rest left of the
// player's first long wait, at most MAX_SKIP_TICKS; nothing otherwise.
void skip_player_time();
// skip_creature_time(ticks), then the time of day moves by ticks, whole days carried into the
// day count.
void advance_clock_by(int32_t ticks);
// Ticks passing for every creature: long waits count down and end at 0 or below, every other
// action goes (orders stay queued); living bodies run the health span; the low seven bits of
// every body's flags clear.
void skip_creature_time(int32_t ticks);
