// Posing a body's mesh slots: the bone frame of one model in a slot, and the rest pose built in
// one slot, and the strike poses. Stand-ins until the body meshes are posed: every bone frame is the identity and a
// rebuild leaves the slot as it is, but the grasps already call them where and with what the
// real ones take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CreatureBody;
struct CreatureModel;
struct MeshSlot;
struct ModelTemplate;

// A frame (by rows) whose third column is the axis and whose first is perpendicular to both axis
// and reference; a right-handed frame of the axes when they are parallel. Both directions are
// normalised in place ((0, 0, 1) for a zero one).
void orthonormalize_frame(float axis[3], float reference[3], float frame[9]);

// The frame (by rows; its third column the bone's axis) of model m in the slot, from the caste's
// template or a body's own model. Stand-in: the identity.
void build_bone_frame(const ModelTemplate& model, const MeshSlot& slot, int32_t m, float frame[9]);
void build_bone_frame(const CreatureModel& model, const MeshSlot& slot, int32_t m, float frame[9]);

// A complete pose in one slot for the given resting flags (one byte per model). Stand-ins: the
// slot keeps its lists.
void rebuild_damaged_mesh(CreatureBody& body, int32_t slot, const std::vector<uint8_t>& resting);
// The same for a body of jointed own model (branches and roots).
void rebuild_jointed_mesh(CreatureBody& body, int32_t slot, const std::vector<uint8_t>& resting);
// How many models the body is posed from: its own model's or its caste template's.
size_t body_model_count(const CreatureBody& body);
// Poses one slot with the routine of the body's model kind (jointed own models or the others).
void rebuild_body_slot(CreatureBody& body, int32_t slot, const std::vector<uint8_t>& resting);
// Resting flags (one byte per model) marking only the first model shown in the slot, the way
// a body lies that has fallen or is carried whole.
std::vector<uint8_t> first_shown_model(const CreatureBody& body, int32_t slot);

// The three strike poses: copies the source slot into slots 8, 9 and 10 and, when model is not
// -1, swings the limb chain that ends in that model (resting: one byte per model). Stand-in: the
// plain copies only, so the strike plays the source pose.
void copy_body_mesh_slot(CreatureBody& body, int32_t source, int32_t model, const std::vector<uint8_t>& resting);
