// The clock of the world as the simulation reads it: the time of day, the day count and the
// tick counter that spaces the work done every 10th and 100th tick. The game tick advances them.
#pragma once

#include <cstdint>

extern int32_t time_of_day;   // 0 to 863999
extern int32_t day_count;
extern int32_t tick_counter;  // 0 to 99, for work done every 10th or 100th tick
