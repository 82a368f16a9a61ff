// Test helper: a hand-made pose for bodies whose caste names no model files (the strength
// fixture's): box models written straight into the caste template, and a body's drawn slot posed
// as the template rests. Every coordinate differs so swapped axes show.
//
// The strength body's models: 0 trunk (root), 1 leg, 2 foot, 3 the foot's claw, 4 arm; the
// foot's bone adjunct has none.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "render/creature_model.h"
#include "render/mesh_slot.h"
#include "render/model_template.h"
#include "sim/creature_body.h"
#include "strength_fixture.h"

namespace stick_pose {

// A box model: its rest joint and origin, and its box corners relative to the origin.
struct BoxModel {
    int16_t part, adjunct, parent;
    float joint[3], origin[3], low[3], high[3];
};

inline std::vector<BoxModel> strength_models() {
    using namespace strength_fixture;
    return {
        {TRUNK, -1, -1, {0.5f, -0.25f, 6.0f}, {0.5f, -0.25f, 6.0f}, {-2.0f, -1.5f, -2.5f}, {2.5f, 1.0f, 3.0f}},
        {LEG, -1, 0, {1.0f, 0.2f, 3.5f}, {1.0f, 0.2f, 1.5f}, {-0.5f, -0.75f, -0.25f}, {0.75f, 0.5f, 2.0f}},
        {FOOT, -1, 1, {1.25f, 0.3f, 1.5f}, {1.1f, 0.9f, 0.5f}, {-0.4f, -0.3f, -0.5f}, {0.6f, 1.2f, 0.3f}},
        {FOOT, CLAW, 2, {1.2f, 2.0f, 0.4f}, {1.2f, 2.0f, 0.4f}, {-0.1f, -0.2f, -0.15f}, {0.2f, 0.35f, 0.1f}},
        {ARM, -1, 0, {-2.0f, 0.1f, 7.5f}, {-2.5f, 0.3f, 5.0f}, {-0.6f, -0.45f, -1.5f}, {0.35f, 0.55f, 2.25f}},
    };
}

// Replaces the model lists of a caste template or an own model with the boxes (eight corners
// each, bottom ring first).
template <class Model>
void give_template(Model& t, const std::vector<BoxModel>& models) {
    t = Model{};
    t.model_vertex_starts.push_back(0);
    for (const BoxModel& m : models) {
        t.model_parts.push_back(m.part);
        t.model_adjuncts.push_back(m.adjunct);
        t.model_parents.push_back(m.parent);
        float length = 0;
        for (int i = 0; i < 3; ++i) {
            t.model_joints.push_back(m.joint[i]);
            t.model_origins.push_back(m.origin[i]);
            length += (m.joint[i] - m.origin[i]) * (m.joint[i] - m.origin[i]);
        }
        t.model_lengths.push_back(std::sqrt(length));
        for (int z = 0; z < 2; ++z)
            for (int corner = 0; corner < 4; ++corner) {
                const bool high_x = corner == 1 || corner == 2, high_y = corner >= 2;
                t.vertices.push_back(high_x ? m.high[0] : m.low[0]);
                t.vertices.push_back(high_y ? m.high[1] : m.low[1]);
                t.vertices.push_back(z ? m.high[2] : m.low[2]);
            }
        t.model_vertex_starts.push_back(static_cast<int32_t>(t.vertices.size()));
    }
}

// The body's drawn slot posed as the model rests (vertices placed and sized, every model
// shown), and each modelled component's model number set.
template <class Model>
void pose_drawn_slot(CreatureBody& body, const Model& t) {
    MeshSlot& slot = body.meshes[MESH_SLOT_DRAWN];
    slot.origins = t.model_origins;
    slot.joints = t.model_joints;
    slot.vertices.clear();
    for (size_t m = 0; m < t.model_parts.size(); ++m) {
        for (int32_t i = t.model_vertex_starts[m]; i < t.model_vertex_starts[m + 1]; ++i)
            slot.vertices.push_back(
                static_cast<float>((t.model_origins[3 * m + i % 3] + t.vertices[static_cast<size_t>(i)]) * body.size_factor));
        BodyPart& part = *body.parts.parts[static_cast<size_t>(t.model_parts[m])];
        ComponentState& state =
            t.model_adjuncts[m] < 0 ? part.state : part.adjuncts[static_cast<size_t>(t.model_adjuncts[m])]->state;
        state.model_part = static_cast<int16_t>(m);
    }
    slot.part_shown.assign(t.model_parts.size(), 1);
}

inline void pose_drawn_slot(CreatureBody& body) { pose_drawn_slot(body, body.body_definition->model); }

// The strength caste's template made of its boxes, and the body's drawn slot posed on it.
inline void pose_strength_body(CreatureBody& body) {
    give_template(body.body_definition->model, strength_models());
    pose_drawn_slot(body);
}

// Model m of the drawn slot put at a joint and an origin.
inline void place_model(CreatureBody& body, int32_t m, const float joint[3], const float origin[3]) {
    MeshSlot& slot = body.meshes[MESH_SLOT_DRAWN];
    for (size_t i = 0; i < 3; ++i) {
        slot.joints[3 * static_cast<size_t>(m) + i] = joint[i];
        slot.origins[3 * static_cast<size_t>(m) + i] = origin[i];
    }
}

// Model m of the drawn slot moved up by dz (joint and origin).
inline void lift_model(CreatureBody& body, int32_t m, float dz) {
    MeshSlot& slot = body.meshes[MESH_SLOT_DRAWN];
    slot.joints[3 * static_cast<size_t>(m) + 2] += dz;
    slot.origins[3 * static_cast<size_t>(m) + 2] += dz;
}

}  // namespace stick_pose
