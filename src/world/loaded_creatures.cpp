/*
 * Takes creatures out of the loaded world and releases generated species that have fallen out of
 * use. Other records name a creature by its position in creature_list, so removal is mostly
 * repair: what points at the entry or its handle is cut first, the creature is deleted, the slot
 * is erased, and positions above it are then lowered in markers, player index and stance payloads.
 * The species sweep is separate and only reads the list.
 */
#include "world/loaded_creatures.h"

#include <algorithm>

#include "defs/species.h"
#include "gen/creature_creation.h"
#include "gen/species_generation.h"
#include "sim/action_payloads.h"
#include "sim/actions.h"
#include "sim/back_refs.h"
#include "sim/creature.h"
#include "sim/reactions.h"
#include "world/active_area.h"
#include "world/map_chunk.h"

namespace {

// A stance payload names its body by list position: later ones move down with the list, and one
// naming the removed creature is pointed outside the list, where completing it changes nothing.
void renumber_stance(ActionPayload& payload, int32_t removed) {
    auto* stance = std::get_if<StancePayload>(&payload);
    if (!stance) return;
    // With entry 3 removed, a payload naming 3 becomes -1, 5 becomes 4 and 2 stays; one already at
    // -1 matches neither test.
    if (stance->creature == removed) stance->creature = -1;
    else if (stance->creature > removed) --stance->creature;
}

// Called after the erase, so it walks the creatures that remain, covering both orders still
// prepared in intents and actions under way.
void renumber_stance_payloads(int32_t removed) {
    for (auto& entry : creature_list) {
        Creature* creature = creature_of_entry(entry.get());
        if (!creature) continue;
        for (auto& intent : creature->intents)
            if (intent)
                for (auto& order : intent->prepared_actions)
                    if (order) renumber_stance(order->payload, removed);
        for (auto& action : creature->active_actions)
            if (action) renumber_stance(action->payload, removed);
    }
}

}  // namespace

void remove_creature_entry(int32_t index, int16_t mode) {
    if (index < 0 || static_cast<size_t>(index) >= creature_list.size()) return;
    CreatureEntry& entry = *creature_list[static_cast<size_t>(index)];
    // Pending reactions name the entry itself; none may outlive it.
    drop_reactions_of_creature(&entry);
    // The handle is found by its address, so this has to come before delete_creature is given the
    // handle.
    if (entry.handle) {
        drop_all_back_refs(entry.handle->back_refs);
        auto found = std::find(creature_handles.begin(), creature_handles.end(), entry.handle.get());
        if (found != creature_handles.end()) creature_handles.erase(found);
    }
    delete_creature(entry.handle, mode);
    creature_list.erase(creature_list.begin() + index);
    // Markers and the player's index name list positions, which moved down by one above index.
    for (MapBlock* block : loaded_blocks) {
        if (!block) continue;
        auto& markers = block->creature_markers;
        markers.erase(std::remove_if(markers.begin(), markers.end(),
                                     [&](const CreatureMarker& m) { return m.creature_index == index; }),
                      markers.end());
        // The removed creature's markers are already out: with index 2, markers 1, 2 and 4 end as
        // 1 and 3.
        for (CreatureMarker& marker : markers)
            if (marker.creature_index > index) --marker.creature_index;
    }
    // The else matters: with player 4 and index 3 the player becomes 3, which must not then be
    // taken for the removed creature.
    if (player_index > index) --player_index;
    else if (player_index == index) player_index = -1;
    renumber_stance_payloads(index);
}

namespace {

bool creature_uses_species(const Creature& creature, int32_t species) {
    if (creature.body && creature.body->species == species) return true;
    for (const auto& mind : creature.minds)
        if (mind && mind->species == species) return true;
    return false;
}

}  // namespace

void release_unused_species() {
    for (size_t s = 0; s < species_table.size(); ++s) {
        const Species& species = *species_table[s];
        if (species.type != SPECIES_GENERATED || !species.castes) continue;
        bool used = false;
        for (const auto& entry : creature_list) {
            // A creature behind a flagged handle does not count, so a species used by such
            // creatures alone is released.
            if (!entry || !entry->handle || entry->handle->flag) continue;
            const Creature* creature = entry->handle->creature.get();
            if (creature && creature_uses_species(*creature, static_cast<int32_t>(s))) {
                used = true;
                break;
            }
        }
        if (!used) release_generated_species(static_cast<int32_t>(s));
    }
}
