// Test helper: a hand-made body of a few two-vertex models for the posing routines. Each model
// hangs straight down from its joint (origin one length below it) so rest bone frames are the
// identity, carries two vertices of its own, and names a part whose component holds the
// mobility group, "Held Rigid?" and posture flags the row gives. The body is drawn from its
// caste template (kind 0) or from an own model with the same lists (kind 1 or 2).
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "render/creature_model.h"
#include "render/mesh_slot.h"
#include "render/model_template.h"
#include "sim/creature_body.h"

namespace small_posed_body {

struct ModelRow {
    int16_t parent;
    float joint[3];
    float length;
    int16_t group = MOBILITY_NONE;
    uint8_t rigid = 0;
    uint8_t flags = 0;  // MOBILITY_* bits
};

// The rows' lists, filled into a template or an own model alike.
template <class Model>
void fill_model_lists(Model& model, const std::vector<ModelRow>& rows) {
    int32_t start = 0;
    model.model_vertex_starts.push_back(0);
    for (size_t m = 0; m < rows.size(); ++m) {
        const ModelRow& row = rows[m];
        for (int k = 0; k < 3; ++k) model.model_joints.push_back(row.joint[k]);
        model.model_origins.push_back(row.joint[0]);
        model.model_origins.push_back(row.joint[1]);
        model.model_origins.push_back(row.joint[2] - row.length);
        model.model_parts.push_back(static_cast<int16_t>(m));
        model.model_adjuncts.push_back(-1);
        model.model_parents.push_back(row.parent);
        model.model_lengths.push_back(row.length);
        // Two vertices about the origin, different on every axis so a swapped axis shows.
        const float f = 0.1f * static_cast<float>(m + 1);
        const float v[6] = {0.3f + f, -0.2f, -0.4f * row.length, -0.1f, 0.25f + f, 0.35f * row.length};
        for (float c : v) model.vertices.push_back(c);
        start += 6;
        model.model_vertex_starts.push_back(start);
    }
}

// A definition whose parts mirror the rows, and a body of it with every slot sized and every
// model shown. size_factor as given; no morph weights, no posture directions.
struct SmallBody {
    BodyDefinition def;
    CreatureBody body;

    SmallBody(const std::vector<ModelRow>& rows, uint8_t kind = MODEL_FROM_TEMPLATE, double size_factor = 1.0) {
        for (size_t m = 0; m < rows.size(); ++m) {
            auto part = std::make_unique<BodyPartDef>();
            part->parent = rows[m].parent;
            part->component.mobility_group = rows[m].group;
            part->component.held_rigid = rows[m].rigid;
            part->component.mobility_flags = rows[m].flags;
            def.parts.push_back(std::move(part));
            auto living = std::make_unique<BodyPart>();
            living->definition = static_cast<int16_t>(m);
            living->parent = rows[m].parent;
            body.parts.parts.push_back(std::move(living));
        }
        fill_model_lists(def.model, rows);
        body.body_definition = &def;
        body.part_definition_source = &def;
        body.size_factor = size_factor;
        body.model_kind = kind;
        if (kind != MODEL_FROM_TEMPLATE) {
            body.own_model = std::make_unique<CreatureModel>();
            fill_model_lists(*body.own_model, rows);
        }
        body.part_directions.assign(3 * rows.size(), 0.0f);
        for (MeshSlot& slot : body.meshes) {
            slot.origins = def.model.model_origins;
            slot.joints = def.model.model_joints;
            slot.vertices.assign(def.model.vertices.size(), 0.0f);
            slot.part_shown.assign(rows.size(), 1);
        }
    }

    const float* origin(int slot, size_t m) const { return &body.meshes[slot].origins[3 * m]; }
    const float* joint(int slot, size_t m) const { return &body.meshes[slot].joints[3 * m]; }
};

// Unit vector of a, zero stays zero.
inline std::vector<float> unit(float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) return {0, 0, 0};
    return {x / length, y / length, z / length};
}

}  // namespace small_posed_body
