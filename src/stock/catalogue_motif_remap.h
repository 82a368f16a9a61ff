// The catalogue's rewrites of the two kinds whose files hold one record with a body plan in it:
// a motif's templates and a fully specified species' caste bodies.
#pragma once

#include <cstdint>

#include "stock/catalogue_remap.h"

struct Motif;
struct Species;

enum class MotifRemapKind { colours, symbols, materials, fields, material_classes, forms };
void remap_motif(Motif& motif, MotifRemapKind kind, const Remap& remap);

enum class SpeciesRemapKind { colours, symbols, materials, fields, material_classes, forms, motifs };
// Only a species whose castes its file stores; `species_index` is its place in species_table,
// which references to the species' own materials take.
void remap_species_bodies(Species& species, int32_t species_index, SpeciesRemapKind kind, const Remap& remap);
