#include "sim/movement.h"

bool move_creature_step(int32_t, int32_t, float, float, float) { return true; }
