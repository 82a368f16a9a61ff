/*
 * Each function records its call with host_trace. The list builders also replace the world view's
 * targets: list_creature_parts writes one row for the creature it is given, while the other two
 * copy in the global vectors defined here. view_verbs.cpp reads the refilled list right after the
 * call and branches on how many rows it holds.
 */
#include "ui/view_standins.h"

#include <string>

#include "platform/host.h"
#include "items/item_instance.h"
#include "render/game_view_state.h"
#include "sim/creature.h"
#include "ui/screen_stack.h"

std::vector<ThingRef> firing_weapons_for_tests;
std::vector<ThingRef> ammunition_for_tests;

void list_creature_parts(CreatureEntry& creature) {
    host_trace("list_creature_parts");
    GameViewState* view = find_world_view();
    if (!view) return;
    ThingRef row;
    row.kind = THING_CREATURE;
    row.creature = &creature;
    // The old rows are dropped and the scroll is zeroed with them, so no offset from a longer list
    // survives.
    view->targets.assign(1, row);
    view->chooser_scroll = 0;
    view->chooser_scroll_limit = 0;
}

void list_firing_weapons(GameViewState& view, GraspSet& grasps) {
    (void)grasps;
    host_trace("list_firing_weapons");
    view.targets = firing_weapons_for_tests;
}

void list_ammunition(GameViewState& view, GraspSet& grasps, const ThingRef& weapon) {
    (void)grasps;
    (void)weapon;
    host_trace("list_ammunition");
    view.targets = ammunition_for_tests;
}

void queue_pick_up(CreatureHandle& creature, const ThingRef& thing, int32_t mind_index) {
    (void)creature;
    const std::string item = thing.item ? std::to_string(thing.item->id) : "none";
    host_trace("queue_pick_up item " + item + " component " + std::to_string(thing.components[0]) + " mind " +
               std::to_string(mind_index));
}

void queue_quick_cast(GameViewState& view, int32_t slot) {
    // An out-of-range or empty slot returns before the trace line, so a trace means the slot held
    // something.
    if (slot < 0 || slot >= QUICK_CAST_SLOT_COUNT) return;
    const QuickCastSlot& cast = view.quick_cast[slot];
    if (cast.empty) return;
    host_trace("queue_quick_cast " + std::to_string(slot));
}

void look_at_thing(const ThingRef& thing) { host_trace("look_at_thing " + std::to_string(thing.kind)); }
