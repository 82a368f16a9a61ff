/*
 * Builds the rest pose of a jointed body by giving its seeking models random directions from their
 * parents, then restoring bone lengths, placing vertices and setting the result on the ground. The
 * steps run in that order because each works on what the one before left in the slot. Posing and
 * recentring can also be called separately on a slot that is already filled, and the rest slot can
 * be copied into the movement slots once it is built.
 */
#include "render/jointed_mesh.h"

#include <cstddef>

#include "platform/random.h"
#include "render/body_posing.h"
#include "render/mesh_slot.h"
#include "sim/creature_body.h"

namespace {

// With 500 of rise and at most 600 along each of x and y, a branch points at least about 30
// degrees above the horizontal.
constexpr float SEEK_RISE = 500.0f;
constexpr uint32_t SEEK_SPREAD = 1201;  // offsets -600 .. 600 across
constexpr int32_t SEEK_HALF_SPREAD = 600;

// The seek flags of each model's part or adjunct (0 for one the body's tree does not have).
std::vector<uint8_t> seek_flags(const CreatureBody& body, const PoseSource& source, size_t models) {
    std::vector<uint8_t> flags(models, 0);
    for (size_t m = 0; m < models; ++m) {
        if (const BodyComponent* component = model_component(body, source, static_cast<int32_t>(m)))
            flags[m] = component->mobility_flags & (MOBILITY_SEEK_UP | MOBILITY_SEEK_DOWN);
    }
    return flags;
}

size_t model_count(const PoseSource& source) { return source.model_parents ? source.model_parents->size() : 0; }

}  // namespace

void rebuild_jointed_mesh(CreatureBody& body, int32_t slot_index, const std::vector<uint8_t>& resting) {
    if (slot_index < 0 || slot_index >= MESH_SLOT_COUNT) return;
    MeshSlot& slot = body.meshes[slot_index];
    const PoseSource source = pose_source(body);
    const size_t models = model_count(source);
    // The slot's lists must already have the right size; on any mismatch the function returns
    // before changing the slot.
    if (models == 0 || !source.model_origins || !source.model_joints ||
        source.model_origins->size() != 3 * models || source.model_joints->size() != 3 * models ||
        slot.origins.size() != 3 * models || slot.joints.size() != 3 * models)
        return;

    slot.root_axis[0] = 0.0f;
    slot.root_axis[1] = 0.0f;
    slot.root_axis[2] = 1.0f;
    const std::vector<uint8_t> flags = seek_flags(body, source, models);
    // Starting from the model's skeleton each time keeps random offsets from piling up over
    // repeated rebuilds.
    slot.origins = *source.model_origins;
    slot.joints = *source.model_joints;
    // Parents come first, so a branch on a branch is placed from its parent's new origin. A model
    // with no parent before it (model 0, any other root) has nothing to be placed from and stays.
    for (size_t k = 1; k < models; ++k) {
        const int32_t p = (*source.model_parents)[k];
        if (p < 0 || static_cast<size_t>(p) >= k || !flags[k]) continue;
        // A model with both flags is treated as a branch, since the up flag is tested first.
        const float rise = flags[k] & MOBILITY_SEEK_UP ? SEEK_RISE : -SEEK_RISE;
        // A draw of 0 gives -600 and a draw of 1200 gives 600. Two numbers are drawn per placed
        // model, x before y, so reordering them changes what the generator yields for the rest.
        const int32_t x = random_below(SEEK_SPREAD) - SEEK_HALF_SPREAD;
        const int32_t y = random_below(SEEK_SPREAD) - SEEK_HALF_SPREAD;
        const float* parent = &slot.origins[static_cast<size_t>(p) * 3];
        float* origin = &slot.origins[k * 3];
        origin[0] = parent[0] + static_cast<float>(x);
        origin[1] = parent[1] + static_cast<float>(y);
        origin[2] = parent[2] + rise;
    }
    restore_bone_lengths(slot, source);
    pose_jointed_mesh(slot, body, 1.0f);
    recentre_jointed_mesh(body, slot, resting);
}

void pose_jointed_mesh(MeshSlot& slot, const CreatureBody& body, float k) {
    PoseSource source = pose_source(body);
    // Clears the pointer in the local copy only, so the body's morphs are untouched.
    source.morphs = nullptr;
    apply_morphs_and_bones(slot, source, body, k);
}

void recentre_jointed_mesh(const CreatureBody& body, MeshSlot& slot, const std::vector<uint8_t>& resting) {
    const PoseSource source = pose_source(body);
    const size_t models = model_count(source);
    const std::vector<uint8_t> flags = seek_flags(body, source, models);
    std::vector<uint8_t> counted(models, 0);
    // Models beyond the end of `resting` stay uncounted.
    for (size_t m = 0; m < models && m < resting.size(); ++m)
        counted[m] = resting[m] && !(flags[m] & MOBILITY_SEEK_DOWN) ? 1 : 0;
    recentre_mesh_on_ground(body, slot, source, counted);
}

void copy_rest_into_movement_slots(CreatureBody& body) {
    for (int32_t s = 4; s <= 7; ++s) copy_mesh_slot(body.meshes[s], body.meshes[MESH_SLOT_REST]);
}
