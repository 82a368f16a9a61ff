#include "render/body_pose.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sim/body_lookup.h"
#include "sim/creature_body.h"

namespace {

// Connection locations: 1 to 9 on the parent's top, 10 to 18 on its bottom, the rest on a side,
// whose second word may again say top or bottom.
enum class Side { top, bottom, middle, upper, lower };

Side side_of(int16_t location) {
    if (location >= 1 && location <= 9) return Side::top;
    if (location >= 10 && location <= 18) return Side::bottom;
    // Each side face has nine codes: the face alone, then four with a top or bottom word.
    if (location >= 19 && location < 55) {
        const int within = (location - 19) % 9;
        const int face = (location - 19) / 9;
        // Right and Left: Top, Top/x, Top/y, Bottom, Bottom/x, Bottom/y; Front and Back: Top and
        // its two, then Right, Left, Bottom and its two.
        if (face < 2) return within >= 1 && within <= 3 ? Side::upper : within >= 4 && within <= 6 ? Side::lower : Side::middle;
        return within >= 1 && within <= 3 ? Side::upper : within >= 6 ? Side::lower : Side::middle;
    }
    return Side::middle;
}

// Half the height of a component: a cube of its volume.
float half_height(double size) { return size > 0 ? static_cast<float>(0.5 * std::pow(size, 0.333)) : 0.0f; }

}  // namespace

const PoseNode* find_pose_node(const CreatureBody& body, int32_t part, int32_t adjunct) {
    for (const PoseNode& node : body.meshes[MESH_SLOT_DRAWN].pose_nodes)
        if (node.part == part && node.adjunct == adjunct) return &node;
    return nullptr;
}

// Each part is a block as tall as a cube of its volume, its centre taken as its joint: stacked on
// its parent's top or hung from its bottom by its connection; on a side it sits level with the
// parent (raised or lowered by half when the side names top or bottom). A part without a
// connection hangs below when the body stands on it, else sits level. Adjuncts sit at their
// part's centre with their own height. Then the whole is lifted so its lowest point is at 0.
void lay_out_plan_pose(const CreatureBody& body, MeshSlot& slot) {
    slot.pose_nodes.clear();
    if (!body.part_definition_source) return;
    const auto& parts = body.parts.parts;
    std::vector<float> centre(parts.size(), 0.0f);
    for (size_t k = 0; k < parts.size(); ++k) {
        const BodyPart& part = *parts[k];
        const BodyComponent* component = component_definition(body, static_cast<int32_t>(k), -1);
        const float half = half_height(part.state.size);
        const int32_t up = part.parent;
        if (up >= 0 && static_cast<size_t>(up) < k) {
            const float parent_centre = centre[static_cast<size_t>(up)];
            const float parent_half = half_height(parts[static_cast<size_t>(up)]->state.size);
            Side side = component ? side_of(component->connection_location) : Side::middle;
            if (component && component->connection_location == CONNECTION_NONE && component->stance_part)
                side = Side::bottom;
            switch (side) {
                case Side::top: centre[k] = parent_centre + parent_half + half; break;
                case Side::bottom: centre[k] = parent_centre - parent_half - half; break;
                case Side::upper: centre[k] = parent_centre + parent_half * 0.5f; break;
                case Side::lower: centre[k] = parent_centre - parent_half * 0.5f; break;
                case Side::middle: centre[k] = parent_centre; break;
            }
        }
        slot.pose_nodes.push_back(PoseNode{static_cast<int16_t>(k), -1, centre[k], half});
        for (size_t a = 0; a < part.adjuncts.size(); ++a)
            slot.pose_nodes.push_back(
                PoseNode{static_cast<int16_t>(k), static_cast<int16_t>(a), centre[k], half_height(part.adjuncts[a]->state.size)});
    }
    float lowest = 0;
    bool any = false;
    for (const PoseNode& node : slot.pose_nodes)
        if (node.adjunct < 0 && (!any || node.joint_height - node.half_extent < lowest)) {
            lowest = node.joint_height - node.half_extent;
            any = true;
        }
    for (PoseNode& node : slot.pose_nodes) node.joint_height -= lowest;
}

void body_model_points(const CreatureBody& body, std::vector<ModelPoint>& points) {
    points.clear();
    for (const PoseNode& node : body.meshes[MESH_SLOT_DRAWN].pose_nodes) {
        ModelPoint point;
        point.first[2] = node.joint_height;
        point.second[2] = node.joint_height - node.half_extent;
        point.radius = node.half_extent;
        point.part = node.part;
        point.adjunct = node.adjunct;
        points.push_back(point);
    }
}

void body_model_half_extents(const CreatureBody& body, float half_extents[3]) {
    float widest = 0;
    float top = 0;
    for (const PoseNode& node : body.meshes[MESH_SLOT_DRAWN].pose_nodes) {
        widest = std::max(widest, node.half_extent);
        top = std::max(top, node.joint_height + node.half_extent);
    }
    half_extents[0] = widest;
    half_extents[1] = widest;
    half_extents[2] = 0.5f * top;
}

bool find_model_point(const CreatureBody& body, int32_t part, int32_t adjunct, ModelPoint& point) {
    const PoseNode* node = find_pose_node(body, part, adjunct);
    if (!node) return false;
    point = ModelPoint{};
    point.first[2] = node->joint_height;
    point.second[2] = node->joint_height - node->half_extent;
    point.radius = node->half_extent;
    point.part = node->part;
    point.adjunct = node->adjunct;
    return true;
}

bool find_model_point_of_model(const CreatureBody& body, int32_t model, ModelPoint& point) {
    if (model < 0) return false;
    const auto& parts = body.parts.parts;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (!parts[k]) continue;
        if (parts[k]->state.model_part == model) return find_model_point(body, static_cast<int32_t>(k), -1, point);
        for (size_t a = 0; a < parts[k]->adjuncts.size(); ++a)
            if (parts[k]->adjuncts[a] && parts[k]->adjuncts[a]->state.model_part == model)
                return find_model_point(body, static_cast<int32_t>(k), static_cast<int32_t>(a), point);
    }
    return false;
}
