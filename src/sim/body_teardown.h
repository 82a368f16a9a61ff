// Taking a body, a mind and a whole creature apart. Each level has a free (its contents go, its
// lists stay usable and empty) and, where it has lists of its own, a destroy (the lists' storage
// goes too, always after the free). Removing a creature's contents leaves the creature record
// with empty lists; deleting the creature itself is creation's counterpart.
#pragma once

#include <cstdint>

#include "sim/creature.h"

void free_creature_body(CreatureBody& body);
void destroy_creature_body(CreatureBody& body);

void free_body_part_tree(BodyPartTree& tree);
void destroy_body_part_tree(BodyPartTree& tree);
void free_body_part(BodyPart& part);
void destroy_body_part(BodyPart& part);
void free_body_adjunct(BodyAdjunct& adjunct);
void destroy_body_adjunct(BodyAdjunct& adjunct);
// Attachments, each layer's growths and owned records, the function caches, an owned texture
// name.
void free_component_state(ComponentState& state);
void clear_growth_states(LayerState& layer);
// The layer's attachment records with their buffers, then the storage of both its lists.
void free_layer_state(LayerState& layer);

// Tears the handle's creature down to an empty record: the handle's back-reference records are
// deleted without undoing their dependants (callers that take a creature out of the world drop
// them first), then the actions in progress, the grasps (drop: the held items leave the world),
// the body, and the minds with their intents from the last to the first. Nothing without a
// creature.
void remove_creature_contents(CreatureHandle& handle, int16_t drop);
// Removes every prepared action, then every strike option, of one intent, last first.
void release_intent_orders(MindIntent& intent, CreatureHandle& handle);
// The name, every skill record, every ability record (with its own Ability).
void free_mind_contents(CreatureMind& mind);
void destroy_mind_lists(CreatureMind& mind);
