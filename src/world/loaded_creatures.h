// Taking creatures out of the loaded world, and releasing the castes of generated species that
// no loaded creature uses.
#pragma once

#include <cstdint>

// Removes creature_list[index]: its back-references are dropped, its handle leaves
// creature_handles, the creature is deleted (mode goes to delete_creature) and the entry freed.
// Block markers of later entries and player_index are lowered so they keep naming the same
// creatures; the removed creature's markers go. Stance orders and actions naming a body by its
// list index are renumbered the same way; one naming the removed creature gets -1. Nothing for an
// index outside the list.
void remove_creature_entry(int32_t index, int16_t mode);
// Releases the castes of every generated species that no creature of creature_list uses (body
// or mind), skipping entries whose handle flag is set.
void release_unused_species();
