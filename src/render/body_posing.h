// Posing a body's mesh slots: the view of the lists a body is posed from, the bone frames, the
// bone-length and morph steps every pose ends with, the recentring on the ground, and the rest
// pose (standing, lying, hanging) built in one slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct BodyComponent;
struct CreatureBody;
struct CreatureModel;
struct MeshSlot;
struct ModelTemplate;
struct MorphRecord;

// The lists a body is posed from: its caste template's, or its own model's with the caste
// template's morphs (whose points the own model's source_vertex_map resolves). Pointers into the
// records; valid while those live and are not rebuilt. A missing record gives null lists, which
// every routine treats as empty.
struct PoseSource {
    const std::vector<float>* model_origins = nullptr;
    const std::vector<float>* model_joints = nullptr;
    const std::vector<float>* model_lengths = nullptr;
    const std::vector<float>* vertices = nullptr;
    const std::vector<int16_t>* model_parents = nullptr;
    const std::vector<int16_t>* model_parts = nullptr;
    const std::vector<int16_t>* model_adjuncts = nullptr;
    const std::vector<int32_t>* model_vertex_starts = nullptr;
    const std::vector<int32_t>* source_vertex_map = nullptr;
    const std::vector<std::unique_ptr<MorphRecord>>* morphs = nullptr;  // always the caste template's
};

// By the body's model kind: the caste template, or the own model with the caste's morphs.
PoseSource pose_source(const CreatureBody& body);
PoseSource pose_source(const ModelTemplate& model);
PoseSource pose_source(const CreatureModel& model, const ModelTemplate& caste);

// The part's or adjunct's component of model m (its mobility group, "Held Rigid?" and flags);
// null for a model outside the lists or a part or adjunct outside the body's tree.
const BodyComponent* model_component(const CreatureBody& body, const PoseSource& source, int32_t m);

// A frame (by rows) whose third column is the axis and whose first is perpendicular to both axis
// and reference; the plain axes (right-handed) when they are parallel. Both directions are
// normalised in place ((0, 0, 1) for a zero one).
void orthonormalize_frame(float axis[3], float reference[3], float frame[9]);

// The frame (by rows; its third column the bone's axis) of model m in the slot: a root turns by
// the slot's root axis, any other model by its joint-to-origin direction against the rest one.
// The identity for a zero axis or a model outside the lists.
void build_bone_frame(const PoseSource& source, const MeshSlot& slot, int32_t m, float frame[9]);
void build_bone_frame(const ModelTemplate& model, const MeshSlot& slot, int32_t m, float frame[9]);
void build_bone_frame(const CreatureModel& model, const MeshSlot& slot, int32_t m, float frame[9]);

// Moves model m's origin by d, and the joints and origins of all its descendants with it.
void displace_joint_subtree(int32_t m, MeshSlot& slot, const PoseSource& source, const float d[3]);
// Puts every non-root origin its bone length from its joint and re-attaches the children's
// joints at their rest places in the parent's turned frame.
void restore_bone_lengths(MeshSlot& slot, const PoseSource& source);
// The slot's vertices from its origins and joints: the rest vertices with the body's morph
// weights added, turned by each bone frame, offsets scaled by k, all scaled by the size factor.
void apply_morphs_and_bones(MeshSlot& slot, const PoseSource& source, const CreatureBody& body, float k);
// Moves the pose so its origin 0 is over the body's position and its resting shown models touch
// z = 0 (the lowest shown vertex when none of them rests; nothing moves up or down when nothing
// is shown).
void recentre_mesh_on_ground(const CreatureBody& body, MeshSlot& slot, const PoseSource& source,
                             const std::vector<uint8_t>& resting);
// Bone lengths, vertices at k = 1, recentring: how every pose ends.
void finish_pose(CreatureBody& body, MeshSlot& slot, const PoseSource& source, const std::vector<uint8_t>& resting);

// A complete rest pose in one slot for the given resting flags (one byte per model): standing,
// lying on resting models, hanging from the rest, turned by the posture directions.
void rebuild_damaged_mesh(CreatureBody& body, int32_t slot, const std::vector<uint8_t>& resting);
// How many models the body is posed from: its own model's or its caste template's.
size_t body_model_count(const CreatureBody& body);
// Poses one slot with the routine of the body's model kind (jointed own models or the others).
void rebuild_body_slot(CreatureBody& body, int32_t slot, const std::vector<uint8_t>& resting);
// Resting flags (one byte per model) marking only the first model shown in the slot, the way
// a body lies that has fallen or is carried whole.
std::vector<uint8_t> first_shown_model(const CreatureBody& body, int32_t slot);

