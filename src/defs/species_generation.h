// Generating a species' castes on first use. Stand-in until species generation is built: the
// generator replaces the body of ensure_species_generated; its callers stay as they are.
#pragma once

#include <cstdint>

// When species `species_index` of species_table stores no castes and has none yet, makes them.
// The stand-in makes nothing, so a generated species has no castes (and its references
// resolve to nothing). The caller checks the index.
void ensure_species_generated(int32_t species_index);
