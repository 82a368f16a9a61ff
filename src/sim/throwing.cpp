#include "sim/throwing.h"

#include "sim/thing_ref.h"

bool complete_throw(int32_t, int32_t) { return true; }
bool complete_fire(int32_t, int32_t) { return true; }

bool plan_throw(const ThingRef&, const CreatureEntry&, float& out_angle, float& out_speed, const ThingRef&) {
    out_angle = 0.0f;
    out_speed = 0.0f;
    return true;
}

bool plan_shot(const ThingRef&, const ThingRef&, const CreatureEntry&, float& out_angle, float& out_speed,
               const ThingRef&) {
    out_angle = 0.0f;
    out_speed = 0.0f;
    return true;
}

void launch_thrown_item(const ThingRef&, CreatureEntry&, float, float, const ThingRef&) {}
void launch_shot(const ThingRef&, const ThingRef&, CreatureEntry&, float, float, const ThingRef&) {}
