// Where held items sit on their holder's posed meshes, slot by slot.
#include <vector>

#include "defs/species.h"
#include "items/grasp.h"
#include "items/item_model.h"
#include "items/item_world.h"
#include "render/body_posing.h"
#include "sim/creature_body.h"

namespace {

// The model's origin in the slot, or null when the slot has none for it.
const float* slot_origin(const MeshSlot& slot, int32_t model) {
    if (model < 0 || 3 * static_cast<size_t>(model) + 2 >= slot.origins.size()) return nullptr;
    return &slot.origins[3 * static_cast<size_t>(model)];
}

void add_to_points(std::vector<float>& points, const float offset[3], double scale) {
    for (size_t i = 0; i + 2 < points.size(); i += 3)
        for (int c = 0; c < 3; ++c) points[i + static_cast<size_t>(c)] += static_cast<float>(offset[c] * scale);
}

bool valid_slot(int32_t slot) { return slot >= 0 && slot < MESH_SLOT_COUNT; }

// Poses a carried body that has no item model of its own at the holding part, then what it holds.
void place_held_body(ItemInstance& item, int32_t slot, CreatureBody& holder, const float origin[3]) {
    ItemBodyData* data = item.components[0].as<ItemBodyData>();
    if (!data || !data->body) return;
    CreatureBody& held = *data->body;
    MeshSlot& posed = held.meshes[slot];
    // The rest pose marks only the first model whose part shows in this slot.
    rebuild_body_slot(held, slot, first_shown_model(held, slot));
    add_to_points(posed.origins, origin, 1.0);
    // The joints move with the origins, or a bone frame or model point read later would span
    // from the hand back to where the body was posed.
    add_to_points(posed.joints, origin, 1.0);
    add_to_points(posed.vertices, origin, holder.size_factor);
    held.facing = 0;
    held.target_facing = 0;
    // Nothing stops a body from holding the item it lies in, or two corpses each other; the
    // chain of carried bodies is followed only so deep.
    static int depth = 0;
    constexpr int deepest_carried_body = 16;
    if (!data->grasps || depth >= deepest_carried_body) return;
    ++depth;
    update_held_item_placements(held, *data->grasps, slot, -1);
    --depth;
}

}  // namespace

void place_held_item(HeldItemFrame& frame, int32_t slot, CreatureBody& body) {
    if (frame.holding_model < 0 || !frame.item || !valid_slot(slot)) return;
    ItemInstance& item = *frame.item;
    const MeshSlot& holder_slot = body.meshes[slot];
    const float* origin = slot_origin(holder_slot, frame.holding_model);
    if (!origin) return;  // the holder is not posed in this slot
    const bool is_body = !item.components.empty() && item.components[0].kind == COMPONENT_BODY;
    if (!is_body || item.model) {
        float direction[3] = {0, 0, 1};
        const size_t m = 3 * static_cast<size_t>(frame.holding_model);
        if (m + 2 < holder_slot.joints.size())
            for (int c = 0; c < 3; ++c) direction[c] = origin[c] - holder_slot.joints[m + static_cast<size_t>(c)];
        build_item_model(item);
        if (!item.model) return;
        auto& placement = item.placements[slot];
        if (!placement) placement = std::make_unique<ItemPlacement>();
        place_item_model(item, *placement, direction, 0.0f, false, &frame);
        add_to_points(placement->placed_positions, origin, body.size_factor);
        add_to_points(placement->placed_vertices, origin, body.size_factor);
        return;
    }
    place_held_body(item, slot, body, origin);
}

void place_tied_item(ItemInstance& item, int32_t slot, CreatureBody& body) {
    if (!valid_slot(slot)) return;
    build_item_model(item);
    if (!item.model) return;
    auto& placement = item.placements[slot];
    if (!placement) placement = std::make_unique<ItemPlacement>();
    size_placement_to_model(item, *placement);
    const ItemModel& model = *item.model;
    const MeshSlot& posed = body.meshes[slot];
    const size_t models = body_model_count(body);
    for (size_t m = 0; m < models && m + 1 < model.model_vertex_starts.size(); ++m) {
        const int32_t first = model.model_vertex_starts[m], end = model.model_vertex_starts[m + 1];
        if (first < 0 || end <= first) continue;
        const float* origin = slot_origin(posed, static_cast<int32_t>(m));
        if (!origin) continue;
        float frame[9];
        if (body.model_kind != MODEL_FROM_TEMPLATE && body.own_model)
            build_bone_frame(*body.own_model, posed, static_cast<int32_t>(m), frame);
        else if (body.body_definition)
            build_bone_frame(body.body_definition->model, posed, static_cast<int32_t>(m), frame);
        else
            continue;
        const size_t stop = static_cast<size_t>(end);
        for (size_t i = static_cast<size_t>(first);
             i + 3 <= stop && i + 3 <= model.model_vertices.size() && i + 3 <= placement->placed_vertices.size(); i += 3) {
            const float* v = &model.model_vertices[i];
            for (int r = 0; r < 3; ++r)
                placement->placed_vertices[i + static_cast<size_t>(r)] =
                    frame[3 * r] * v[0] + frame[3 * r + 1] * v[1] + frame[3 * r + 2] * v[2] +
                    static_cast<float>(origin[r] * body.size_factor);
        }
    }
}

void update_held_item_placements(CreatureBody& body, GraspSet& set, int32_t slot, int32_t grasp_index) {
    if (slot >= MESH_SLOT_COUNT || slot < -1) return;
    std::vector<ItemInstance*> tied;
    for (size_t g = 0; g < set.grasps.size(); ++g) {
        if (grasp_index >= 0 && static_cast<size_t>(grasp_index) != g) continue;
        Grasp& grasp = *set.grasps[g];
        for (auto& frame : grasp.frames) {
            if (grasp.mode == GRASP_TIED) {
                bool seen = false;
                for (ItemInstance* item : tied) seen = seen || item == frame->item;
                if (!seen && frame->item) tied.push_back(frame->item);
            } else if (slot >= 0) {
                place_held_item(*frame, slot, body);
            } else {
                for (int32_t s = 0; s < MESH_SLOT_COUNT; ++s) place_held_item(*frame, s, body);
            }
        }
    }
    for (ItemInstance* item : tied) {
        if (slot >= 0)
            place_tied_item(*item, slot, body);
        else
            for (int32_t s = 0; s < MESH_SLOT_COUNT; ++s) place_tied_item(*item, s, body);
    }
}
