// How the log names a creature ("Name the species") and whether the player sees where it stands;
// shared by every pass that tells of what creatures do.
#pragma once

#include <cstdint>
#include <string>

struct Creature;
struct CreatureEntry;

// The species' name, or "" for an index outside the species table.
std::string species_name(int32_t species);
// "Name the species", as another creature is named in the log.
std::string creature_title(const Creature& creature);
// True when the creature's tile in the loaded map has its seen bit set.
bool creature_is_seen(const CreatureEntry& entry);
