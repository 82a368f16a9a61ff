#include "defs/species_generation.h"

// Stand-in: species generation is not built yet, so a species keeps the castes it was read with.
void ensure_species_generated(int32_t) {}
