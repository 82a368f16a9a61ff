// Generating a species' castes on first use. Everything that reads a generated species' castes
// calls this first; the generation itself is gen/species_generation.h.
#pragma once

#include <cstdint>

// When species `species_index` of species_table is generated from its clade (it stores no
// castes) and has no castes yet, makes them from its seed and enters its own materials in the
// material classes. Otherwise, and for an index outside the table, nothing happens.
void ensure_species_generated(int32_t species_index);
