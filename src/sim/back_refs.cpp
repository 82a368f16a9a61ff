/*
 * Keeps the lists of dependents and unwinds them when their holder goes away. Entries are appended
 * at the back, taken out by matching all their words, or undone through a switch on the kind that
 * hands the work to the removal routine of the action, order, grasp or flight. Such a routine can
 * come back and edit the same list in the middle of a walk. For that reason a destroying flag
 * marks the entry in progress, and the walk searches the list afresh for each entry instead of
 * keeping an index.
 */
#include "sim/back_refs.h"

#include <algorithm>

#include "items/grasp.h"
#include "items/tie_record.h"
#include "sim/action_queues.h"
#include "sim/creature.h"
#include "sim/mind_targets.h"
#include "world/loose_objects.h"
#include "world/map_content.h"

void add_back_ref(BackRefList& list, int16_t kind, void* owner, void* second, void* record) {
    auto entry = std::make_unique<BackRef>();
    entry->owner = owner;
    entry->second = second;
    entry->record = record;
    entry->kind = kind;
    list.push_back(std::move(entry));
}

// The search runs from the back, so of several equal entries the newest goes and the others stay.
// An entry being undone is passed over because drop_entries still holds a pointer to it and erases
// it itself.
void remove_back_ref(BackRefList& list, int16_t kind, const void* owner, const void* second, const void* record) {
    for (size_t i = list.size(); i-- > 0;) {
        const BackRef& e = *list[i];
        if (e.kind == kind && e.owner == owner && e.second == second && e.record == record && !e.destroying) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

namespace {

// The index of the owned pointer p in v, or -1.
template <class T>
int32_t index_of(const std::vector<std::unique_ptr<T>>& v, const void* p) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == p) return static_cast<int32_t>(i);
    return -1;
}

// Deletes an element of a tie list and renumbers the others 1, 2, 3 ...
void erase_list_element(TieList& list, const void* element) {
    const int32_t index = index_of(list, element);
    if (index < 0) return;
    // With ordinals 1, 2, 3, erasing the second frees it and leaves 1 and 3, which the loop below
    // turns into 1 and 2.
    list.erase(list.begin() + index);
    int32_t ordinal = 1;
    for (auto& e : list) e->ordinal = ordinal++;
}

// Removes one entry found by identity wherever the undo left it.
void erase_entry(BackRefList& list, const BackRef* entry) {
    const int32_t index = index_of(list, entry);
    if (index >= 0) list.erase(list.begin() + index);
}

// The last entry of the kind (any kind for -1) not already being undone by an outer walk.
BackRef* last_live_entry(const BackRefList& list, int16_t kind) {
    for (size_t i = list.size(); i-- > 0;)
        if (!list[i]->destroying && (kind < 0 || list[i]->kind == kind)) return list[i].get();
    return nullptr;
}

// The flag is set before the undo, so a nested walk over the same list skips this entry and cannot
// undo it twice. Each pass flags one more entry, which is what ends the loop.
void drop_entries(BackRefList& list, int16_t kind) {
    while (BackRef* entry = last_live_entry(list, kind)) {
        entry->destroying = 1;
        undo_back_ref(*entry);
        erase_entry(list, entry);
    }
}

}  // namespace

void undo_back_ref(BackRef& back_ref) {
    switch (back_ref.kind) {
    case BACKREF_ACTION: {
        auto* handle = static_cast<CreatureHandle*>(back_ref.owner);
        if (!handle || !handle->creature) return;
        // The stored pointer is compared with the live actions and not dereferenced, so an entry
        // whose action is already gone does nothing.
        const int32_t index = index_of(handle->creature->active_actions, back_ref.second);
        if (index < 0) return;
        ActiveAction& action = *handle->creature->active_actions[static_cast<size_t>(index)];
        // A completing action stays; the thing going away may be one its completion frees, so its
        // other entries go now and its removal afterwards walks no freed thing.
        if (action.completing)
            release_action_back_refs(*handle, action);
        else
            remove_active_action(*handle, index);
        return;
    }
    case BACKREF_ORDER: {
        auto* handle = static_cast<CreatureHandle*>(back_ref.owner);
        auto* intent = static_cast<MindIntent*>(back_ref.second);
        if (!handle || !intent) return;
        const int32_t index = index_of(intent->prepared_actions, back_ref.record);
        if (index >= 0) remove_prepared_action(*handle, *intent, index);
        return;
    }
    case BACKREF_STRIKE: {
        auto* handle = static_cast<CreatureHandle*>(back_ref.owner);
        auto* intent = static_cast<MindIntent*>(back_ref.second);
        if (!handle || !intent) return;
        const int32_t index = index_of(intent->strike_options, back_ref.record);
        if (index >= 0) remove_strike_option(*handle, *intent, index);
        return;
    }
    case BACKREF_TARGET:
        // Unlike the orders and strikes above, nothing is looked up here: the intent and the
        // reference are dereferenced after the null checks, so both must still be alive.
        if (back_ref.owner && back_ref.second && back_ref.record)
            release_target_ref(*static_cast<CreatureHandle*>(back_ref.owner), *static_cast<MindIntent*>(back_ref.second),
                               *static_cast<ThingRef*>(back_ref.record));
        return;
    case BACKREF_GROUND:
        free_tile_object(static_cast<MapContent*>(back_ref.owner), true);
        return;
    case BACKREF_FLIGHT: {
        const int32_t index = index_of(loose_objects, back_ref.owner);
        if (index >= 0) remove_loose_object(index);
        return;
    }
    case BACKREF_GRASP: {
        auto* set = static_cast<GraspSet*>(back_ref.owner);
        if (!set) return;
        const int32_t index = index_of(set->grasps, back_ref.second);
        if (index < 0) return;
        // A grasp that still exists but no longer holds the recorded thing is left alone.
        if (index_of(set->grasps[static_cast<size_t>(index)]->held, back_ref.record) < 0) return;
        remove_grasp(*set, index, false, true);
        return;
    }
    case BACKREF_LIST_ELEMENT:
        if (back_ref.owner) erase_list_element(*static_cast<TieList*>(back_ref.owner), back_ref.second);
        return;
    default:
        return;
    }
}

void drop_all_back_refs(BackRefList& list) { drop_entries(list, -1); }

void drop_back_refs_of_kind(BackRefList& list, int16_t kind) { drop_entries(list, kind); }
