#include "sim/body_heat.h"

#include <string>

#include "platform/host.h"
#include "sim/creature.h"
#include "world/map_content.h"

HeatWorkCounter heat_work;

bool step_temperature(int32_t&, int32_t&, const Material&, int16_t, int32_t) { return false; }
bool expose_component(CreatureBody&, int32_t, int32_t, int32_t) { return false; }
bool expose_body(CreatureBody&, int32_t) { return false; }
void update_regulation_factors(CreatureBody&) {}
void regulate_body_temperature(CreatureBody&) {}
bool thermal_injury(CreatureBody&, int32_t, int32_t, GraspSet&, HeatOutputList&, CreatureEntry*, ItemInstance*) {
    return false;
}
bool check_thermal_injury(CreatureBody&, GraspSet&, HeatOutputList&, CreatureEntry*, ItemInstance*) { return false; }
void heat_held_items(GraspSet&, CreatureBody*, int32_t) {}
void heat_item(ItemInstance&, int32_t) {}
bool update_component_state(int32_t, const MaterialRef&, DamageList&, HeatOutputList&) { return false; }
void update_item_state(ItemInstance&, HeatOutputList&) {}
void update_held_items_state(GraspSet&, HeatOutputList&) {}
void place_heat_output(HeatOutputList& output, MapBlock*, int32_t, int32_t, int32_t, float, float, float) {
    output.clear();
}

// Stand-in until body heat lands: records the call (by the entry's place in creature_list).
void update_body_temperature(CreatureEntry& entry) {
    int32_t index = -1;
    for (size_t i = 0; i < creature_list.size(); ++i)
        if (creature_list[i].get() == &entry) index = static_cast<int32_t>(i);
    host_trace("update_body_temperature " + std::to_string(index));
}
