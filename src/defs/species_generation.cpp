#include "defs/species_generation.h"

#include <memory>

#include "defs/species.h"
#include "gen/species_generation.h"

void ensure_species_generated(int32_t species_index) {
    if (species_index < 0 || static_cast<size_t>(species_index) >= species_table.size()) return;
    Species* species = species_table[static_cast<size_t>(species_index)].get();
    if (!species || species->type != SPECIES_GENERATED || species->castes) return;
    // The set is attached first: a lookup of this species while it is being made finds it and
    // does not start over.
    species->castes = std::make_unique<CasteSet>();
    generate_species_castes(*species->castes, species_index, *species);
    register_species_material_classes(species_index);
}
