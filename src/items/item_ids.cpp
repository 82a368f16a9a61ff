/*
 * Defines the counters new items draw their ids and serials from.
 */
#include "items/item_ids.h"

int32_t item_next_id = 0;
int32_t item_next_serial = 0;
