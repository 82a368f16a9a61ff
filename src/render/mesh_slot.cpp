/*
 * Resets, copies, empties and frees a mesh slot's lists; clearing keeps the vectors' capacity for
 * the next filling, while destroying gives the memory back.
 */
#include "render/mesh_slot.h"

void init_mesh_slot(MeshSlot& slot) {
    destroy_mesh_slot(slot);
    // Clearing and destroying leave the axis alone, so it is put back to z here.
    for (int k = 0; k < 3; ++k) slot.root_axis[k] = k == 2 ? 1.0f : 0.0f;
}

void copy_mesh_slot(MeshSlot& dst, const MeshSlot& src) {
    if (&dst == &src) return;
    dst.origins = src.origins;
    dst.joints = src.joints;
    dst.vertices = src.vertices;
    for (int level = 0; level < 3; ++level) dst.face_shown[level] = src.face_shown[level];
    dst.part_shown = src.part_shown;
    for (int k = 0; k < 3; ++k) dst.root_axis[k] = src.root_axis[k];
}

void clear_mesh_slot(MeshSlot& slot) {
    slot.origins.clear();
    slot.joints.clear();
    slot.vertices.clear();
    for (auto& shown : slot.face_shown) shown.clear();
    slot.part_shown.clear();
}

void destroy_mesh_slot(MeshSlot& slot) {
    // The temporary takes over the old buffer and frees it.
    std::vector<float>().swap(slot.origins);
    std::vector<float>().swap(slot.joints);
    std::vector<float>().swap(slot.vertices);
    for (auto& shown : slot.face_shown) std::vector<uint8_t>().swap(shown);
    std::vector<uint8_t>().swap(slot.part_shown);
}
