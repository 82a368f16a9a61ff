/*
 * Works out which reference a designation uses and writes new ones into it. With spell_target_mode
 * at 1 that is the last candidate of the spell at active_spell, otherwise it lies in the player's
 * current mind. get_target_ref returns a pointer into that storage, so a caller can change the
 * designation in place. With no candidate or mind to write to, designating changes nothing.
 */
#include "ui/target_standins.h"

#include <string>

#include "magic/active_spells.h"
#include "platform/host.h"
#include "render/game_view_state.h"
#include "sim/creature.h"
#include "sim/mind_targets.h"
#include "sim/thing_ref.h"

namespace {

// The asking spell's last candidate, or null when the index or the list gives none.
ThingRef* spell_candidate(const GameViewState& view) {
    if (view.active_spell < 0 || static_cast<size_t>(view.active_spell) >= active_spells.size()) return nullptr;
    ActiveSpell* spell = active_spells[static_cast<size_t>(view.active_spell)].get();
    // The list is tested for emptiness first, since back() on an empty list is undefined.
    if (!spell || spell->candidates.empty()) return nullptr;
    return spell->candidates.back().get();
}

MindIntent* player_intent() {
    Creature* creature = find_player_creature();
    if (!creature || player_mind_index < 0 || static_cast<size_t>(player_mind_index) >= creature->intents.size())
        return nullptr;
    return creature->intents[static_cast<size_t>(player_mind_index)].get();
}

}  // namespace

ThingRef* get_target_ref(const GameViewState& view) {
    if (view.spell_target_mode == 1) return spell_candidate(view);
    MindIntent* intent = player_intent();
    return intent ? &intent->secondary_target : nullptr;
}

void designate_target(GameViewState& view, ThingRef& ref) {
    host_trace("designate_target " + std::to_string(ref.kind));
    if (view.spell_target_mode == 1) {
        if (ThingRef* slot = spell_candidate(view)) *slot = ref;
        return;
    }
    CreatureEntry* player = find_player_entry();
    // player_intent() is tested first, so set_mind_target is not called with an index that names
    // no intent.
    if (player && player_intent()) set_mind_target(*player, player_mind_index, ref, 2);
}

void commit_target(GameViewState& view) {
    host_trace("commit_target");
    if (view.spell_target_mode == 1) return;
    view.chooser_mode = CHOOSER_CLOSED;
    view.mouse_mode = MOUSE_ROTATE;
}

int32_t check_target_cursor_range(const GameViewState&) { return 0; }

void gather_cursor_targets() { host_trace("gather_cursor_targets"); }
