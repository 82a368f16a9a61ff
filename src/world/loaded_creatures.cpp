#include "world/loaded_creatures.h"

void remove_creature_entry(int32_t, int16_t) {}
void release_unused_species() {}
