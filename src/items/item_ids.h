// The unique ids of item instances.
#pragma once

#include <cstdint>

// The id the next new item gets; the second settings pass sets it to 0.
extern int32_t item_next_id;
// The serial the next new item gets; kept with the universe.
extern int32_t item_next_serial;
