// Where each part and adjunct of a body sits up and down in a pose: its model node, the height
// of the node's joint and the node's vertical half-extent, which is all the reach of a blow
// needs of a posed body. Stand-in until the body meshes are posed: the nodes are laid out from
// the body plan (parts stacked on their parents, sized by their volume) and kept in each mesh
// slot's pose_nodes; the posed meshes will fill the same records from the model's joints and
// extents.
#pragma once

#include <cstdint>
#include <vector>

#include "render/mesh_slot.h"

struct CreatureBody;

// The node of (part, adjunct) in the body's drawn slot; null when the slot has none for it.
const PoseNode* find_pose_node(const CreatureBody& body, int32_t part, int32_t adjunct);

// A point of the body's model that things in flight strike and leave from: two positions (its
// joint and its far end, model scale, x forward, z up), its radius and the part it belongs to.
struct ModelPoint {
    float first[3] = {0, 0, 0};
    float second[3] = {0, 0, 0};
    float radius = 0;
    int16_t part = 0;
    int16_t adjunct = -1;  // -1 the part itself
};

// The body's model points, and the half extents of its model along x, y, z (model scale).
// Stand-ins until the body meshes are posed: one point per node of the drawn slot's pose, on the
// vertical axis from the node's joint down by its half extent, its radius the half extent; the
// model's half extents are the widest node's and half the pose's height.
void body_model_points(const CreatureBody& body, std::vector<ModelPoint>& points);
void body_model_half_extents(const CreatureBody& body, float half_extents[3]);
// The model point of (part, adjunct), or of the part that model `model` of the template stands
// for; false when the body has none.
bool find_model_point(const CreatureBody& body, int32_t part, int32_t adjunct, ModelPoint& point);
bool find_model_point_of_model(const CreatureBody& body, int32_t model, ModelPoint& point);

// Stand-in pose: one node per part and adjunct of the body, in part order, each part followed
// by its adjuncts, laid out from the body plan; replaces the slot's nodes. A body without a
// definition gets none.
void lay_out_plan_pose(const CreatureBody& body, MeshSlot& slot);
