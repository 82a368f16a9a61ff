// One step of play: input routing, the choice between waiting, skipping time and advancing the
// world one tick, the clock with its daylight, and frame skipping.
#pragma once

#include <cstdint>

#include "sim/world_clock.h"       // time_of_day, day_count, tick_counter
#include "world/universe_state.h"  // TICKS_PER_DAY: a tick is a tenth of a second

extern int16_t frame_skip_count;  // frames still to skip before the tick draws again
extern int16_t frames_skipped;    // the count chosen at the last drawn frame

// 0 at night, rising from 05:00 to 06:00, 1 by day, falling from 18:00 to 19:00.
float daylight_at(int32_t time);
// The daylight level as the creatures' lighting sees it: trunc(255 x daylight).
int32_t daylight_level(int32_t time);

// The world's part of a tick: the screens above the world view close, every creature decides,
// loose and ground objects, environment points, creature actions and spells run, the player's
// unconsciousness is asked about, and the clock advances. Needs no screen (tests and benchmarks
// run it headless).
void advance_world();

// One tick of MODE_GAME with the stored input; draws by itself.
void run_game_tick(uint32_t message, int32_t wparam, int32_t lparam);
