#include "sim/creature.h"

std::vector<std::unique_ptr<CreatureEntry>> creature_list;
int32_t player_index = 0;
int32_t player_mind_index = 0;
int32_t player_creature_id = 0;

int32_t next_creature_id = 0;
int32_t next_mind_id = 0;
int32_t next_body_serial = 0;

CreatureEntry* find_player_entry() {
    if (player_index < 0 || static_cast<size_t>(player_index) >= creature_list.size()) return nullptr;
    return creature_list[static_cast<size_t>(player_index)].get();
}

Creature* find_player_creature() {
    CreatureEntry* entry = find_player_entry();
    return entry ? entry->handle.creature.get() : nullptr;
}
