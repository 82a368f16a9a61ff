/*
 * Sets and forgets the targets of a creature's minds and keeps the back-references on targeted
 * creatures in step. A back-reference carries the address of the target inside the intent, so an
 * old target must be released before it is overwritten and a new one registered after it is copied
 * in.
 */
#include "sim/mind_targets.h"

#include "platform/sound.h"
#include "sim/back_refs.h"
#include "sim/creature.h"

namespace {

constexpr int32_t COMBAT_SONG_HOLD_MS = 15000;

// Null for an entry without a creature or an index outside its intents; setting and clearing then
// do nothing.
MindIntent* intent_of(CreatureEntry& entry, int32_t mind_index) {
    if (!entry.handle || !entry.handle->creature) return nullptr;
    auto& intents = entry.handle->creature->intents;
    if (mind_index < 0 || static_cast<size_t>(mind_index) >= intents.size()) return nullptr;
    return intents[static_cast<size_t>(mind_index)].get();
}

ThingRef& chosen_target(MindIntent& intent, int16_t which) {
    return which == PRIMARY_TARGET ? intent.primary_target : intent.secondary_target;
}

}  // namespace

void release_target_ref(CreatureHandle& handle, MindIntent& intent, ThingRef& target) {
    if (target.kind == THING_CREATURE && target.creature && target.creature->handle)
        remove_back_ref(target.creature->handle->back_refs, BACKREF_TARGET, &handle, &intent, &target);
    // Only the kind is reset and the other fields keep old values, so read them only after
    // checking the kind.
    target.kind = THING_NONE;
}

void clear_mind_target(CreatureEntry& entry, int32_t mind_index, int16_t which) {
    if (MindIntent* intent = intent_of(entry, mind_index))
        release_target_ref(*entry.handle, *intent, chosen_target(*intent, which));
}

void register_target_back_ref(CreatureHandle& handle, MindIntent& intent, ThingRef& target) {
    if (target.kind == THING_CREATURE && target.creature && target.creature->handle)
        add_back_ref(target.creature->handle->back_refs, BACKREF_TARGET, &handle, &intent, &target);
}

void set_mind_target(CreatureEntry& entry, int32_t mind_index, const ThingRef& source, int16_t which) {
    MindIntent* intent = intent_of(entry, mind_index);
    if (!intent) return;
    clear_mind_target(entry, mind_index, which);
    ThingRef& target = chosen_target(*intent, which);
    target = source;
    play_song_for(SONG_COMBAT, COMBAT_SONG_HOLD_MS);
    register_target_back_ref(*entry.handle, *intent, target);
}
