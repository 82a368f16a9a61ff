#include "world/loose_objects.h"

#include "platform/host.h"

// Stand-in until the loose objects land: records the call.
void update_loose_objects() { host_trace("update_loose_objects"); }
