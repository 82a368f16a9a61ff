// The game's one pseudo-random generator. Every random choice goes through it: generators that
// must repeat (species, world cells, sky, fields, styles) set random_state from a stored seed.
#pragma once

#include <cstdint>

extern int32_t random_state;

// random_state = (random_state * 907725 + 99979777) mod 2^31; returns the new state.
int32_t step_random();
// trunc(new state * 2^-31 * n), so always below n; 0 for n 0 (the state still advances).
int32_t random_below(uint32_t n);
