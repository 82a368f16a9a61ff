// Throwing and firing: aiming a thrown item or a shot at a creature under the world's gravity,
// and sending the item (or the ammunition) from the hand into flight.
#pragma once

#include <cstdint>

struct CreatureEntry;
struct ThingRef;

// Complete the throw (action kind 22) and fire (kind 23) actions at action_index of
// creature_list[creature_index]. Always true: the action is finished, thrown or not.
bool complete_throw(int32_t creature_index, int32_t action_index);
bool complete_fire(int32_t creature_index, int32_t action_index);

// The launch angle (radians, the lower trajectory) and speed (world units a tick, at most 10)
// that carry `thing` from the thrower to the target. True when the target cannot be reached:
// too heavy or too far for the thrower's strength, or a target that is not a creature.
bool plan_throw(const ThingRef& thing, const CreatureEntry& thrower, float& out_angle, float& out_speed,
                const ThingRef& target);
// As plan_throw with the speed of a shot: from the weapon's weight and the ammunition's length.
bool plan_shot(const ThingRef& ammunition, const ThingRef& weapon, const CreatureEntry& shooter, float& out_angle,
               float& out_speed, const ThingRef& target);

// Sends the held item that `thing` names toward the target creature at the angle and speed and
// lets go of it. Nothing when the thrower does not hold it or the target is not a creature.
void launch_thrown_item(const ThingRef& thing, CreatureEntry& thrower, float angle, float speed,
                        const ThingRef& target);
// The same with the ammunition; the weapon stays held.
void launch_shot(const ThingRef& ammunition, const ThingRef& weapon, CreatureEntry& shooter, float angle,
                 float speed, const ThingRef& target);
