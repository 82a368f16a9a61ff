/*
 * Fits a body's mesh slots to its source model and fills the rest and movement poses. The sizes
 * come from the template or the body's own model, and visibility is updated once the arrays have
 * their new lengths. The rest slot is posed next, since the movement slots start from it. The
 * resting marks come from the caller; resting_models gathers them from parts and adjuncts.
 */
#include "render/body_meshes.h"

#include "render/body_moves.h"
#include "render/body_pose.h"
#include "render/body_posing.h"
#include "render/jointed_mesh.h"
#include "render/mesh_slot.h"
#include "sim/creature_body.h"

namespace {

// The lengths the slots take from the body's source model; all 0 when the body has none.
struct SlotSizes {
    // Three floats a model, so 4 models give 12; build_movement_poses leaves its slots as plain
    // copies of the rest slot when the lengths differ.
    size_t points = 0;    // floats of origins and joints
    size_t vertices = 0;  // floats of vertices
    size_t faces[3] = {0, 0, 0};
    size_t models = 0;
};

template <class Model>
SlotSizes sizes_of(const Model& model) {
    SlotSizes sizes;
    sizes.points = model.model_origins.size();
    sizes.vertices = model.vertices.size();
    sizes.faces[0] = model.face_kinds.size();
    sizes.faces[1] = model.reduced_kinds[0].size();
    sizes.faces[2] = model.reduced_kinds[1].size();
    sizes.models = model.model_parts.size();
    return sizes;
}

SlotSizes slot_sizes(const CreatureBody& body) {
    // Without a source model the sizes are all 0, and the resize then empties the slots.
    if (body.model_kind != MODEL_FROM_TEMPLATE) return body.own_model ? sizes_of(*body.own_model) : SlotSizes{};
    return body.body_definition ? sizes_of(body.body_definition->model) : SlotSizes{};
}

}  // namespace

void rebuild_body_meshes(CreatureBody& body, const std::vector<uint8_t>& resting) {
    const SlotSizes sizes = slot_sizes(body);
    for (MeshSlot& slot : body.meshes) {
        // Only added elements get the fill value; surviving ones keep their old contents until a
        // pose overwrites them.
        slot.origins.resize(sizes.points, 0.0f);
        slot.joints.resize(sizes.points, 0.0f);
        slot.vertices.resize(sizes.vertices, 0.0f);
        for (int level = 0; level < 3; ++level) slot.face_shown[level].resize(sizes.faces[level], 0);
        slot.part_shown.resize(sizes.models, 0);
    }
    update_mesh_visibility(body, false);
    if (body.model_kind == MODEL_OWN_WITH_TRACTS) {
        rebuild_jointed_mesh(body, MESH_SLOT_REST, resting);
        // No movement poses: the walk plays the rest pose rather than the zeros of the resize.
        copy_rest_into_movement_slots(body);
    } else {
        rebuild_damaged_mesh(body, MESH_SLOT_REST, resting);
        build_movement_poses(body, resting);
    }
    measure_body_models(body);
    body.mesh_stale = 0;
    body.mesh_stale_second = 0;
}

std::vector<uint8_t> resting_models(const CreatureBody& body) {
    std::vector<uint8_t> resting(body_model_count(body), 0);
    auto mark = [&](const ComponentState& state) {
        // A state may name no model or one past the end, so the index is checked before the write.
        if (state.primary_stance && state.model_part >= 0 && static_cast<size_t>(state.model_part) < resting.size())
            resting[static_cast<size_t>(state.model_part)] = 1;
    };
    for (const auto& part : body.parts.parts) {
        mark(part->state);
        for (const auto& adjunct : part->adjuncts) mark(adjunct->state);
    }
    return resting;
}
