// Moving whole poses between a body's mesh slots, with everything the body holds: the held
// items' placements and bodies held as items (a carried corpse, a severed part), recursively.
// Animation keeps the pose it starts from in slot 0, the pose it goes to in slot 2 and draws 1.
#pragma once

#include <cstdint>

struct CreatureBody;
struct GraspSet;

// Slot dst becomes a copy of slot src, held items included (their missing placements made).
void copy_pose(CreatureBody& body, GraspSet& grasps, int32_t dst, int32_t src);
// Slot 1 becomes slot 0 + t * (slot 2 - slot 0), held items included; t from 0 to 1.
void blend_pose(CreatureBody& body, GraspSet& grasps, float t);
