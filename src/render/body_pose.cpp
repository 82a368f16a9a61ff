#include "render/body_pose.h"

#include "sim/creature_body.h"

const PoseNode* find_pose_node(const CreatureBody& body, int32_t part, int32_t adjunct) {
    for (const PoseNode& node : body.meshes[MESH_SLOT_DRAWN].pose_nodes)
        if (node.part == part && node.adjunct == adjunct) return &node;
    return nullptr;
}

void lay_out_plan_pose(const CreatureBody&, MeshSlot& slot) { slot.pose_nodes.clear(); }
