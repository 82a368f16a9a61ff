// Where each part and adjunct of a body sits up and down in a pose: its model node, the height
// of the node's joint and the node's vertical half-extent, which is all the reach of a blow
// needs of a posed body. Stand-in until the body meshes are posed: the nodes are laid out from
// the body plan (parts stacked on their parents, sized by their volume) and kept in each mesh
// slot's pose_nodes; the posed meshes will fill the same records from the model's joints and
// extents.
#pragma once

#include <cstdint>

#include "render/mesh_slot.h"

struct CreatureBody;

// The node of (part, adjunct) in the body's drawn slot; null when the slot has none for it.
const PoseNode* find_pose_node(const CreatureBody& body, int32_t part, int32_t adjunct);

// Stand-in pose: one node per part and adjunct of the body, in part order, each part followed
// by its adjuncts, laid out from the body plan; replaces the slot's nodes. A body without a
// definition gets none.
void lay_out_plan_pose(const CreatureBody& body, MeshSlot& slot);
