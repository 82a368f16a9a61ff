#include "sim/action_driver.h"

#include "platform/host.h"

// Stand-in until the action driver lands: records the call.
void run_creature_actions() { host_trace("run_creature_actions"); }
