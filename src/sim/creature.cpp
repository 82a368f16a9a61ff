/*
 * Defines the program-wide creature lists and id counters, and the lookups that go from
 * player_index through entry and handle to the creature, giving null at the first missing link.
 */
#include "sim/creature.h"

std::vector<std::unique_ptr<CreatureEntry>> creature_list;
int32_t player_index = 0;
int32_t player_mind_index = 0;
int32_t player_creature_id = 0;
std::vector<CreatureHandle*> creature_handles;

int32_t next_creature_id = 0;
int32_t next_mind_id = 0;
int32_t next_body_serial = 0;

const char* physical_attribute_name(int32_t attribute) {
    if (attribute < 0 || attribute >= static_cast<int32_t>(std::size(PHYSICAL_ATTRIBUTE_NAMES))) return "";
    return PHYSICAL_ATTRIBUTE_NAMES[attribute];
}

const char* mental_attribute_name(int32_t attribute) {
    if (attribute < 0 || attribute >= static_cast<int32_t>(std::size(MENTAL_ATTRIBUTE_NAMES))) return "";
    return MENTAL_ATTRIBUTE_NAMES[attribute];
}

CreatureEntry* find_player_entry() {
    // While creature_list is empty, even the starting index 0 fails here, so callers must expect
    // null.
    if (player_index < 0 || static_cast<size_t>(player_index) >= creature_list.size()) return nullptr;
    return creature_list[static_cast<size_t>(player_index)].get();
}

Creature* creature_of_entry(const CreatureEntry* entry) {
    return entry && entry->handle ? entry->handle->creature.get() : nullptr;
}

// A null entry needs no check here, since creature_of_entry passes it on as null.
Creature* find_player_creature() { return creature_of_entry(find_player_entry()); }
