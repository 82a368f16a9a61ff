#include "sim/environment.h"

#include "platform/host.h"

// Stand-in until the ground heat lands: records the call.
void update_ground_objects() { host_trace("update_ground_objects"); }

// Stand-in until the environment points land: records the call.
void update_environment_points() { host_trace("update_environment_points"); }
