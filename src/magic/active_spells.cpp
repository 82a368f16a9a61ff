#include "magic/active_spells.h"

#include "platform/host.h"

// Stand-in until the spells land: records the call.
void tick_active_spells() { host_trace("tick_active_spells"); }
