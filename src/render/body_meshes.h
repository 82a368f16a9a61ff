// A body's eleven mesh slots as a whole: sizing them to the body's source model and posing the
// rest and movement poses, which faces and models of the slots are shown, and which models rest
// on the ground.
#pragma once

#include <cstdint>
#include <vector>

struct CreatureBody;

// Resizes all eleven slots to the body's source model (the caste template for model kind 0, its
// own model otherwise; added elements 0), reruns the visibility, then poses slot 3 and the
// movement slots 4 to 7 by model kind. resting holds one byte per model, non-zero for a model
// that carries the body's weight. Slots 0 to 2 and 8 to 10 are left to the callers. Clears both
// mesh-stale bytes.
void rebuild_body_meshes(CreatureBody& body, const std::vector<uint8_t>& resting);
// The resting bytes for rebuild_body_meshes: the models of the body's primary-stance parts and
// adjuncts. A carried body rests on its first shown model instead (first_shown_model).
std::vector<uint8_t> resting_models(const CreatureBody& body);
// Which models and faces of the body are shown, from the parts and adjuncts it still has (all:
// every model), worked out on slot 0 and copied into the other ten. A model covered whole by an
// item with a simple creature representation hides its ordinary faces but counts as present
// for the caps of its neighbours.
void update_mesh_visibility(CreatureBody& body, bool all);
