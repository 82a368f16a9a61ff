// Completing actions: what an action in progress does when it has one tick left, and the small
// completions (drop, stance, casting, pressure, making an item) with the manipulation hook.
#pragma once

#include <cstdint>

struct BodyDefinition;
struct Creature;
struct CreatureBody;
struct CreatureEntry;
struct GraspSet;
struct ItemInstance;

// Carries out the action at action_index of creature_list[creature_index]. True when the action
// is finished and the driver removes it; attacks, moves and pressure stay (false).
bool complete_action(int32_t creature_index, int32_t action_index);

// Lets the item fall out of the first grasp of the creature that holds it (last grasp first)
// with a small random spin and tumble, tells the player when the holder is the player's, and
// takes it out of every grasp. False (and nothing done) when no grasp holds it.
bool drop_held_item(CreatureEntry& holder, Creature& creature, ItemInstance* item);

// The hook of pull it free, grasp it and twist it: does nothing and returns 0.
int32_t manipulate_body_part(const BodyDefinition* part_definitions, CreatureBody* body, GraspSet* grasps,
                             int32_t part);
