// One posed copy of a body's mesh: the vertex coordinates (two lists in the model's own scale,
// one scaled by the body's size factor) and where the model's nodes are. A body keeps eleven;
// slot 1 is the one drawn. The meshes themselves are built by the body mesh code; until it
// exists the slots only carry their lists.
#pragma once

#include <cstdint>
#include <vector>

constexpr int MESH_SLOT_COUNT = 11;
constexpr int MESH_SLOT_DRAWN = 1;

// Where one part or adjunct sits up and down in the slot's pose (render/body_pose.h), in model
// scale with the body's lowest point at rest at height 0.
struct PoseNode {
    int16_t part = 0;
    int16_t adjunct = -1;  // -1 the part itself
    float joint_height = 0;
    float half_extent = 0;  // vertical, from the joint up and down
};

struct MeshSlot {
    std::vector<float> model_vertices;   // x, y, z per vertex, model scale
    std::vector<float> model_vertices_second;  // as above
    std::vector<float> sized_vertices;   // scaled by the body's size factor
    std::vector<float> node_positions;   // x, y, z per model node
    std::vector<float> origins;  // x, y, z per model: the point its vertices are placed from (model scale)
    std::vector<float> joints;   // x, y, z per model: where it meets its parent (model scale)
    std::vector<uint8_t> part_shown;  // per model: 1 its part is present and drawn
    float root_axis[3] = {0, 0, 1};   // the root model's axis for its bone frame
    std::vector<PoseNode> pose_nodes;  // one per part and adjunct
};

// Every list of src into dst, replacing what dst held.
void copy_mesh_slot(MeshSlot& dst, const MeshSlot& src);
// Empties every list; the slot stays usable.
void clear_mesh_slot(MeshSlot& slot);
// Releases every list's storage.
void destroy_mesh_slot(MeshSlot& slot);
