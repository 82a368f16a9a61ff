#include "sim/pose_blending.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_model.h"
#include "render/mesh_slot.h"
#include "sim/creature_body.h"

namespace {

// Nothing stops a corpse from holding the item it lies in, or two corpses each other; the chain
// of held bodies is followed only so deep (as the held-item placement does).
constexpr int DEEPEST_HELD_BODY = 16;

bool valid_slot(int32_t slot) { return slot >= 0 && slot < MESH_SLOT_COUNT; }

// The body an item without a model of its own carries, or null.
ItemBodyData* held_body(ItemInstance& item) {
    if (item.model || item.components.empty() || item.components[0].kind != COMPONENT_BODY) return nullptr;
    ItemBodyData* data = item.components[0].as<ItemBodyData>();
    return data && data->body ? data : nullptr;
}

// to[k] = from[k] + t * (toward[k] - from[k]) over to's length (and no further than the others').
void blend_list(std::vector<float>& to, const std::vector<float>& from, const std::vector<float>& toward, float t) {
    const size_t n = std::min({to.size(), from.size(), toward.size()});
    for (size_t k = 0; k < n; ++k) to[k] = from[k] + t * (toward[k] - from[k]);
}

void copy_pose_at(CreatureBody& body, GraspSet* grasps, int32_t dst, int32_t src, int depth) {
    copy_mesh_slot(body.meshes[dst], body.meshes[src]);
    if (!grasps) return;
    for (auto& grasp : grasps->grasps)
        for (auto& frame : grasp->frames) {
            ItemInstance* item = frame->item;
            if (!item) continue;
            if (item->model) {
                if (!item->placements[src]) place_held_item(*frame, src, body);
                // The holder is not posed where the item would sit: nothing to copy from.
                if (!item->placements[src]) continue;
                if (!item->placements[dst]) item->placements[dst] = std::make_unique<ItemPlacement>();
                copy_item_placement(*item->placements[dst], *item->placements[src]);
            } else if (ItemBodyData* data = held_body(*item)) {
                if (depth < DEEPEST_HELD_BODY) copy_pose_at(*data->body, data->grasps, dst, src, depth + 1);
            }
        }
}

void blend_pose_at(CreatureBody& body, GraspSet* grasps, float t, int depth) {
    const MeshSlot& from = body.meshes[0];
    const MeshSlot& toward = body.meshes[2];
    MeshSlot& drawn = body.meshes[MESH_SLOT_DRAWN];
    blend_list(drawn.origins, from.origins, toward.origins, t);
    blend_list(drawn.joints, from.joints, toward.joints, t);
    blend_list(drawn.vertices, from.vertices, toward.vertices, t);
    if (!grasps) return;
    for (auto& grasp : grasps->grasps)
        for (auto& frame : grasp->frames) {
            ItemInstance* item = frame->item;
            if (!item) continue;
            if (item->model) {
                if (!item->placements[0]) place_held_item(*frame, 0, body);
                if (!item->placements[2]) place_held_item(*frame, 2, body);
                if (!item->placements[0] || !item->placements[2]) continue;  // the holder is not posed there
                auto& placement = item->placements[MESH_SLOT_DRAWN];
                if (!placement) {
                    placement = std::make_unique<ItemPlacement>();
                    size_placement_to_model(*item, *placement);
                }
                const ItemPlacement& p0 = *item->placements[0];
                const ItemPlacement& p2 = *item->placements[2];
                blend_list(placement->placed_positions, p0.placed_positions, p2.placed_positions, t);
                blend_list(placement->placed_vertices, p0.placed_vertices, p2.placed_vertices, t);
            } else if (ItemBodyData* data = held_body(*item)) {
                if (depth < DEEPEST_HELD_BODY) blend_pose_at(*data->body, data->grasps, t, depth + 1);
            }
        }
}

}  // namespace

void copy_pose(CreatureBody& body, GraspSet& grasps, int32_t dst, int32_t src) {
    if (!valid_slot(dst) || !valid_slot(src) || dst == src) return;
    copy_pose_at(body, &grasps, dst, src, 0);
}

void blend_pose(CreatureBody& body, GraspSet& grasps, float t) { blend_pose_at(body, &grasps, t, 0); }
