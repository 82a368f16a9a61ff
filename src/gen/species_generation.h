// Species generation: the castes of a generated species made from its seed and its place in the
// cladogram (motif, form, sentience, caste system, caste 0's body step by step, its size, the
// other castes as altered copies), the entry of its own materials in the material classes, and
// its release. The same seed and tables always give the same castes.
#pragma once

#include <cstdint>

#include "defs/motif.h"
#include "defs/species.h"

// The caste names of each caste system, in caste order.
struct CasteName {
    const char* name;  // also the adjective
    const char* plural;
    uint8_t sex;  // PRONOUN
};
int caste_count_of_system(uint8_t caste_system);  // 1, 2 or 4; an unknown system counts as casteless
const CasteName& caste_name(uint8_t caste_system, int caste);

// Fills an empty set from the species' seed and leaves random_state as it found it. A species
// whose cladogram node, motif or form does not exist (or whose motif allows no form, or whose
// form has no nodes) gets its castes, named, without bodies.
void generate_species_castes(CasteSet& set, int32_t species_index, const Species& species);

// Every species material of every caste body joins each material class it lists, unless an
// equal member (kind, index, species, caste) is there already. A species without castes, or an
// index outside species_table, is left alone.
void register_species_material_classes(int32_t species_index);
// Removes every class member naming a species material of the species' castes (with the degree
// at the member's position, so that later degrees stay with their members).
void unregister_species_material_classes(int32_t species_index);
// A generated species goes back to having no castes (its materials leave the classes first); the
// next ensure_species_generated makes the same castes again. A species that stores its castes,
// or has none, is left alone.
void release_generated_species(int32_t species_index);

// One physical attribute spec from a motif's template: the modifier as base plus or minus the
// smallest of (averages + 1) draws up to the variability, then each triple between its bounds.
void roll_physical_attribute_spec(AttributeSpec& out, const AttributeTemplate& source);
