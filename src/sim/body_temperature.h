// The temperature of a body's tissue as the creature is set into the map.
#pragma once

struct CreatureEntry;

// Gives every layer and growth of every part and adjunct of the entry's body the temperature
// sampled at the entry's block, with an empty heat store; a body that regulates its temperature,
// and an entry without a body, are left as they are.
void set_tissue_temperatures(CreatureEntry& entry);
