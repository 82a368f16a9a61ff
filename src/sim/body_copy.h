// Deep copies of a living body, for the corpse and severed-part items that carry one and for
// copying such an item. What a copy shares with its source: the definitions it names and the
// abilities that live in the global or caste lists; everything else is its own. Poses are not
// copied (the copy starts still), nor textures (built again when needed), nor own tracts.
#pragma once

#include "sim/creature_body.h"

// dst is a freshly constructed body (empty lists, constructed part tree and mesh slots).
void copy_creature_body(CreatureBody& dst, const CreatureBody& src);
// Parts (same definition and parent, state and adjuncts copied) and the two copied 4-byte lists
// cell by cell into dst, whose lists are empty. Own tracts, the uses-own-tracts word, the body
// flags, the ambient temperature and the last word stay as dst has them.
void copy_body_part_tree(BodyPartTree& dst, const BodyPartTree& src);
