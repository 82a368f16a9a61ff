#include "sim/defense.h"

#include <string>

#include "platform/host.h"

// Stand-in until blows and wounds land: records the call; every blow finds nothing.
bool resolve_defense(CreatureEntry&, int32_t action_index) {
    host_trace("resolve_defense " + std::to_string(action_index));
    return false;
}
