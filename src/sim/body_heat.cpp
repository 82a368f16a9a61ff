#include "sim/body_heat.h"

#include <string>

#include "platform/host.h"
#include "sim/creature.h"

// Stand-in until body heat lands: records the call (by the entry's place in creature_list).
void update_body_temperature(CreatureEntry& entry) {
    int32_t index = -1;
    for (size_t i = 0; i < creature_list.size(); ++i)
        if (creature_list[i].get() == &entry) index = static_cast<int32_t>(i);
    host_trace("update_body_temperature " + std::to_string(index));
}
