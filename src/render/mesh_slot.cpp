#include "render/mesh_slot.h"

void copy_mesh_slot(MeshSlot& dst, const MeshSlot& src) {
    if (&dst == &src) return;
    dst.model_vertices = src.model_vertices;
    dst.model_vertices_second = src.model_vertices_second;
    dst.sized_vertices = src.sized_vertices;
    dst.node_positions = src.node_positions;
    dst.origins = src.origins;
    dst.joints = src.joints;
    dst.part_shown = src.part_shown;
    for (int k = 0; k < 3; ++k) dst.root_axis[k] = src.root_axis[k];
    dst.pose_nodes = src.pose_nodes;
}

void clear_mesh_slot(MeshSlot& slot) {
    slot.model_vertices.clear();
    slot.model_vertices_second.clear();
    slot.sized_vertices.clear();
    slot.node_positions.clear();
    slot.origins.clear();
    slot.joints.clear();
    slot.part_shown.clear();
    slot.pose_nodes.clear();
}

void destroy_mesh_slot(MeshSlot& slot) {
    std::vector<float>().swap(slot.model_vertices);
    std::vector<float>().swap(slot.model_vertices_second);
    std::vector<float>().swap(slot.sized_vertices);
    std::vector<float>().swap(slot.node_positions);
    std::vector<float>().swap(slot.origins);
    std::vector<float>().swap(slot.joints);
    std::vector<uint8_t>().swap(slot.part_shown);
    std::vector<PoseNode>().swap(slot.pose_nodes);
}
