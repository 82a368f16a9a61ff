/*
 * Holds the world clock's three counters, which start at zero.
 */
#include "sim/world_clock.h"

int32_t time_of_day = 0;
int32_t day_count = 0;
int32_t tick_counter = 0;
