#include "render/creature_model.h"

void copy_creature_model(CreatureModel& dst, const CreatureModel& src) {
    if (&dst == &src) return;
    dst = src;  // every member is a list of plain values or a plain value
}
