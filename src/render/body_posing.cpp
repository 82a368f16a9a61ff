#include "render/body_posing.h"

#include "render/mesh_slot.h"
#include "sim/creature_body.h"

namespace {

void set_identity(float frame[9]) {
    for (int k = 0; k < 9; ++k) frame[k] = (k % 4 == 0) ? 1.0f : 0.0f;
}

}  // namespace

void build_bone_frame(const ModelTemplate& /*model*/, const MeshSlot& /*slot*/, int32_t /*m*/, float frame[9]) {
    set_identity(frame);
}

void build_bone_frame(const CreatureModel& /*model*/, const MeshSlot& /*slot*/, int32_t /*m*/, float frame[9]) {
    set_identity(frame);
}

void rebuild_damaged_mesh(CreatureBody& /*body*/, int32_t /*slot*/, const std::vector<uint8_t>& /*resting*/) {}

void rebuild_jointed_mesh(CreatureBody& /*body*/, int32_t /*slot*/, const std::vector<uint8_t>& /*resting*/) {}

void copy_body_mesh_slot(CreatureBody& body, int32_t source, int32_t /*model*/,
                         const std::vector<uint8_t>& /*resting*/) {
    if (source < 0 || source >= MESH_SLOT_COUNT) return;
    for (int32_t slot = 8; slot <= 10; ++slot)
        if (slot != source) copy_mesh_slot(body.meshes[slot], body.meshes[source]);
}
