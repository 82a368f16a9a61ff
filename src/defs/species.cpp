/*
 * Holds the global species list and resolves a species and caste index to a body, giving null when
 * either fails.
 */
#include "defs/species.h"

#include "defs/species_generation.h"

RecordList<Species> species_table;

BodyDefinition* find_caste_body(int32_t species, int32_t caste) {
    if (species < 0 || static_cast<size_t>(species) >= species_table.size()) return nullptr;
    // Must follow the range check and precede the reading of `castes`, which stays null until
    // generated.
    ensure_species_generated(species);
    const Species* s = species_table[static_cast<size_t>(species)].get();
    if (!s || !s->castes) return nullptr;
    const auto& castes = s->castes->castes;
    if (caste < 0 || static_cast<size_t>(caste) >= castes.size() || !castes[static_cast<size_t>(caste)]) return nullptr;
    return castes[static_cast<size_t>(caste)]->body.get();
}
