#include "render/body_moves.h"

#include <cstddef>

#include "render/body_posing.h"
#include "render/mesh_slot.h"
#include "sim/creature_body.h"

namespace {

constexpr int32_t ACTION_SLOTS[3] = {8, 9, 10};

// What the key poses read of each model: its parent (a parent not numbered before the model is
// taken as none, so every walk up the tree ends), its part's mobility group and posture flags,
// and whether it rests.
struct MoveModels {
    size_t count = 0;
    float l0 = 0;  // model 0's length: the scale of every displacement
    std::vector<int32_t> parent;
    std::vector<int16_t> group;
    std::vector<uint8_t> rigid;
    std::vector<uint8_t> bends;  // "Bend Forward on Ground?"
    std::vector<uint8_t> resting;
};

// False when the source and the slot do not hold the same models (a slot never sized, a body
// whose model is missing): such a slot is left as it was copied.
bool fits(const PoseSource& source, const MeshSlot& slot, size_t models) {
    if (models == 0 || !source.model_origins || !source.model_joints || !source.model_lengths) return false;
    return source.model_origins->size() >= 3 * models && source.model_joints->size() >= 3 * models &&
           source.model_lengths->size() >= models && slot.origins.size() == 3 * models &&
           slot.joints.size() == 3 * models;
}

MoveModels move_models(const CreatureBody& body, const PoseSource& source, const std::vector<uint8_t>& resting) {
    MoveModels models;
    models.count = source.model_parents ? source.model_parents->size() : 0;
    const size_t n = models.count;
    models.parent.assign(n, -1);
    models.group.assign(n, MOBILITY_NONE);
    models.rigid.assign(n, 0);
    models.bends.assign(n, 0);
    models.resting.assign(n, 0);
    if (source.model_lengths && !source.model_lengths->empty()) models.l0 = (*source.model_lengths)[0];
    for (size_t m = 0; m < n; ++m) {
        const int32_t p = (*source.model_parents)[m];
        if (p >= 0 && static_cast<size_t>(p) < m) models.parent[m] = p;
        models.resting[m] = m < resting.size() && resting[m] ? 1 : 0;
        if (const BodyComponent* component = model_component(body, source, static_cast<int32_t>(m))) {
            models.group[m] = component->mobility_group;
            models.rigid[m] = component->held_rigid ? 1 : 0;
            models.bends[m] = component->mobility_flags & MOBILITY_BEND_FORWARD_ON_GROUND ? 1 : 0;
        }
    }
    return models;
}

void move_origin(MeshSlot& slot, int32_t m, float dy, float dz) {
    slot.origins[static_cast<size_t>(m) * 3 + 1] += dy;
    slot.origins[static_cast<size_t>(m) * 3 + 2] += dz;
}

// Swing marks: the free parts hanging below a rigid one (a held limb's loose end), away from
// the ground.
std::vector<uint8_t> swing_marks(const MoveModels& models) {
    std::vector<uint8_t> marks(models.count, 0);
    for (size_t m = 0; m < models.count; ++m) {
        if (models.rigid[m] || models.resting[m]) continue;
        bool rigid_above = false;
        bool resting_above = false;
        for (int32_t a = models.parent[m]; a != -1; a = models.parent[static_cast<size_t>(a)]) {
            rigid_above = rigid_above || models.rigid[static_cast<size_t>(a)];
            resting_above = resting_above || models.resting[static_cast<size_t>(a)];
        }
        marks[m] = rigid_above && !resting_above ? 1 : 0;
    }
    return marks;
}

// One stride: the forward group steps ahead by a short reach, the back group sweeps far behind
// (bone lengths keep only its direction), each moving its ancestors of the same group along.
void swing_groups(MeshSlot& slot, const MoveModels& models, const std::vector<uint8_t>& marks, int16_t forward,
                  int16_t back) {
    for (size_t j = 0; j < models.count; ++j) {
        if (!models.resting[j] && !marks[j]) continue;
        const int16_t group = models.group[j];
        if (group != forward && group != back) continue;
        const bool ahead = group == forward;
        const float d = (ahead ? 10.0f : 500.0f) * models.l0;
        const bool bends = models.resting[j] && models.bends[j];
        move_origin(slot, static_cast<int32_t>(j), ahead ? d : -d, ahead && bends ? d / 2.0f : -d);
        for (int32_t a = models.parent[j]; a != -1 && models.group[static_cast<size_t>(a)] == group;
             a = models.parent[static_cast<size_t>(a)])
            move_origin(slot, a, ahead ? d : -d, -d);
    }
}

// The resting parts of one group lift off the ground, drawn back; their ancestors of the group
// follow by halving steps, and the first one whose parent is of another group leans the other way.
void lift_group(MeshSlot& slot, const MoveModels& models, int16_t group) {
    for (size_t k = 0; k < models.count; ++k) {
        if (!models.resting[k] || models.group[k] != group) continue;
        float d = -2.0f * models.l0;
        float e = models.l0;
        move_origin(slot, static_cast<int32_t>(k), d, e);
        int32_t g = models.parent[k];
        if (g == -1) continue;
        int32_t p = models.parent[static_cast<size_t>(g)];
        if (p == -1) continue;
        while (models.group[static_cast<size_t>(g)] == group) {
            d /= 2.0f;
            if (models.group[static_cast<size_t>(p)] != group) {
                move_origin(slot, g, -d, 0.0f);
                break;
            }
            e /= 2.0f;
            move_origin(slot, g, d, e);
            g = p;
            p = models.parent[static_cast<size_t>(g)];
            if (p == -1) break;
        }
    }
}

// The limb chain that ends in model m: m twice (its end moves furthest), then up through
// ancestors that have no other child, stopping below the root.
std::vector<int32_t> action_chain(const MoveModels& models, int32_t m) {
    std::vector<int32_t> chain{m};
    std::vector<uint8_t> marked(models.count, 0);
    marked[static_cast<size_t>(m)] = 1;
    int32_t u = m;
    for (;;) {
        if (models.parent[static_cast<size_t>(u)] == -1) break;
        bool other_child = false;
        for (size_t c = static_cast<size_t>(u) + 1; c < models.count && !other_child; ++c)
            other_child = models.parent[c] == u && !marked[c];
        if (other_child) break;
        chain.push_back(u);
        marked[static_cast<size_t>(u)] = 1;
        u = models.parent[static_cast<size_t>(u)];
        if (models.parent[static_cast<size_t>(u)] == -1) break;
    }
    return chain;
}

}  // namespace

void build_movement_poses(CreatureBody& body, const std::vector<uint8_t>& resting) {
    for (int32_t s = 4; s <= 7; ++s) copy_mesh_slot(body.meshes[s], body.meshes[MESH_SLOT_REST]);
    const PoseSource source = pose_source(body);
    const MoveModels models = move_models(body, source, resting);
    if (!fits(source, body.meshes[MESH_SLOT_REST], models.count)) return;
    const std::vector<uint8_t> marks = swing_marks(models);

    swing_groups(body.meshes[4], models, marks, MOBILITY_ONE, MOBILITY_TWO);
    finish_pose(body, body.meshes[4], source, models.resting);
    lift_group(body.meshes[5], models, MOBILITY_TWO);
    finish_pose(body, body.meshes[5], source, models.resting);
    swing_groups(body.meshes[6], models, marks, MOBILITY_TWO, MOBILITY_ONE);
    finish_pose(body, body.meshes[6], source, models.resting);
    lift_group(body.meshes[7], models, MOBILITY_ONE);
    finish_pose(body, body.meshes[7], source, models.resting);
}

void copy_body_mesh_slot(CreatureBody& body, int32_t source_slot, int32_t model, const std::vector<uint8_t>& resting) {
    if (source_slot < 0 || source_slot >= MESH_SLOT_COUNT) return;
    for (int32_t s : ACTION_SLOTS) copy_mesh_slot(body.meshes[s], body.meshes[source_slot]);
    if (model == -1) return;
    const PoseSource source = pose_source(body);
    const MoveModels models = move_models(body, source, resting);
    if (model < 0 || static_cast<size_t>(model) >= models.count) return;
    if (!fits(source, body.meshes[ACTION_SLOTS[0]], models.count)) return;
    const std::vector<int32_t> chain = action_chain(models, model);

    const float step = 10.0f * models.l0;
    const float directions[3] = {-1.0f, 1.0f, -1.0f};  // drawn back, pushed forward, drawn back
    for (int k = 0; k < 3; ++k) {
        MeshSlot& slot = body.meshes[ACTION_SLOTS[k]];
        for (int32_t u : chain) move_origin(slot, u, directions[k] * step, 0.0f);
        finish_pose(body, slot, source, models.resting);
    }
}
