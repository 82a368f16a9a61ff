// Stand-ins for the interface services still to come (creature parts as target rows, the held
// missile weapons and their ammunition, picking up a chosen thing, quick casting, looking at a
// thing), under their final names. Each leaves a trace line; the list builders fill the target
// list only from what a test puts in their hook.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/thing_ref.h"

struct CreatureEntry;
struct CreatureHandle;
struct GameViewState;
struct GraspSet;

// Refills the world view's target list with one row per body part and adjunct of the creature
// and resets the chooser scroll and its limit. Stand-in: the creature itself, as one row.
void list_creature_parts(CreatureEntry& creature);
// Refills the target list with the distinct held items (mode 0) that can fire. Stand-in: the
// rows of firing_weapons_for_tests.
void list_firing_weapons(GameViewState& view, GraspSet& grasps);
// Refills the target list with the distinct held items the weapon can fire. Stand-in: the rows
// of ammunition_for_tests.
void list_ammunition(GameViewState& view, GraspSet& grasps, const ThingRef& weapon);
// Queues a pick-up order (kind 0) for the thing on the creature's intent of that mind. Stand-in:
// a trace line only.
void queue_pick_up(CreatureHandle& creature, const ThingRef& thing, int32_t mind_index);
// Queues a begin-casting order for the quick-cast slot, nothing for an empty slot. Stand-in: a
// trace line only.
void queue_quick_cast(GameViewState& view, int32_t slot);
// Opens the look screen of the thing. Stand-in: a trace line only.
void look_at_thing(const ThingRef& thing);

// What the stand-in list builders hand out until the real ones know weapons and ammunition.
extern std::vector<ThingRef> firing_weapons_for_tests;
extern std::vector<ThingRef> ammunition_for_tests;
