// Building a body's own model and posing its eleven mesh slots. Stand-ins until the body mesh
// code exists: the model and the slots' mesh lists stay empty (so a model height measures 0) and
// the slots hold only the pose laid out from the body plan (render/body_pose.h), but every
// caller already calls them where and with what the real ones take.
#pragma once

#include <cstdint>
#include <vector>

struct BodyDefinition;
struct CreatureBody;

// Fills the body's own model (which must be empty) from its parts' model files, drawing from
// the model's seed and restoring random_state afterwards.
void assemble_creature_model(CreatureBody& body, const BodyDefinition& definition);

// Resizes and rebuilds the body's mesh slots; resting holds one byte per model, non-zero for a
// model that carries the body's weight. Clears both mesh-stale bytes.
void rebuild_body_meshes(CreatureBody& body, const std::vector<uint8_t>& resting);
// The resting bytes for rebuild_body_meshes: the models of the body's primary-stance parts and
// adjuncts.
std::vector<uint8_t> resting_models(const CreatureBody& body);
// Which models of the body are shown, from the parts and adjuncts it still has (all: every model),
// in all eleven slots. Stand-in until the body meshes exist: only the shown flags of each slot's
// models are kept, from the body's own model or, for a template body, the component states.
void update_mesh_visibility(CreatureBody& body, bool all);
