// Whether a grasp is still strong enough for what it holds, and what happens when it is not:
// the held items fall (or are jolted) from the hand and the grasp lets go.
#pragma once

#include <cstdint>

struct Creature;
struct CreatureEntry;
struct Grasp;

// The summed force of the grasp's holding body parts, tenths truncated, is at least `need`.
bool grasp_is_strong_enough(Creature& creature, const Grasp& grasp, int32_t need);

// False when grasp `grasp_index` of the entry's creature still holds (nothing happens). Otherwise
// every held item is launched from the hand, the fall is told to the log when `visible` or the
// creature is the player's (jolted: "is jolted from" instead of "falls from"), the grasp is
// removed, and the result is true. False for an entry without creature or an index outside its
// grasps.
bool check_grasp_hold(CreatureEntry& entry, int32_t grasp_index, int32_t need, bool visible, bool jolted);
