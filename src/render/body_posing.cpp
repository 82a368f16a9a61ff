#include "render/body_posing.h"

#include <cmath>

#include "defs/species.h"
#include "render/creature_model.h"
#include "render/mesh_slot.h"
#include "sim/creature_body.h"

namespace {

void set_identity(float frame[9]) {
    for (int k = 0; k < 9; ++k) frame[k] = (k % 4 == 0) ? 1.0f : 0.0f;
}

// a / |a|, or (0, 0, 1) for a zero vector.
void normalise_or_up(float a[3]) {
    const float length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    if (length == 0.0f) {
        a[0] = 0.0f;
        a[1] = 0.0f;
        a[2] = 1.0f;
        return;
    }
    for (int k = 0; k < 3; ++k) a[k] /= length;
}

void set_column(float frame[9], int column, const float v[3]) {
    for (int row = 0; row < 3; ++row) frame[row * 3 + column] = v[row];
}

void cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

void orthonormalize_frame(float axis[3], float reference[3], float frame[9]) {
    normalise_or_up(axis);
    normalise_or_up(reference);
    set_column(frame, 2, axis);
    const float d = axis[0] * reference[0] + axis[1] * reference[1] + axis[2] * reference[2];
    float first[3] = {1, 0, 0};
    float second[3] = {0, 1, 0};
    if (d != 1.0f && d != -1.0f) {
        cross(axis, reference, first);
        const float length = std::sqrt(first[0] * first[0] + first[1] * first[1] + first[2] * first[2]);
        // Rounding can leave |d| just below 1 with a cross product of nothing; keep the plain axes then.
        if (length > 0.0f) {
            for (float& c : first) c /= length;
            cross(first, axis, second);
        } else {
            first[0] = 1, first[1] = 0, first[2] = 0;
        }
    }
    set_column(frame, 0, first);
    set_column(frame, 1, second);
    const float det = frame[0] * (frame[4] * frame[8] - frame[5] * frame[7]) -
                      frame[1] * (frame[3] * frame[8] - frame[5] * frame[6]) +
                      frame[2] * (frame[3] * frame[7] - frame[4] * frame[6]);
    if (det < 0.0f) {
        const int column = frame[0] > 0.0f ? 1 : 0;
        for (int row = 0; row < 3; ++row) frame[row * 3 + column] = -frame[row * 3 + column];
    }
}

void build_bone_frame(const ModelTemplate& /*model*/, const MeshSlot& /*slot*/, int32_t /*m*/, float frame[9]) {
    set_identity(frame);
}

void build_bone_frame(const CreatureModel& /*model*/, const MeshSlot& /*slot*/, int32_t /*m*/, float frame[9]) {
    set_identity(frame);
}

void rebuild_damaged_mesh(CreatureBody& /*body*/, int32_t /*slot*/, const std::vector<uint8_t>& /*resting*/) {}

void rebuild_jointed_mesh(CreatureBody& /*body*/, int32_t /*slot*/, const std::vector<uint8_t>& /*resting*/) {}

void copy_body_mesh_slot(CreatureBody& body, int32_t source, int32_t /*model*/,
                         const std::vector<uint8_t>& /*resting*/) {
    if (source < 0 || source >= MESH_SLOT_COUNT) return;
    for (int32_t slot = 8; slot <= 10; ++slot)
        if (slot != source) copy_mesh_slot(body.meshes[slot], body.meshes[source]);
}

size_t body_model_count(const CreatureBody& body) {
    if (body.model_kind != MODEL_FROM_TEMPLATE) return body.own_model ? body.own_model->model_parents.size() : 0;
    return body.body_definition ? body.body_definition->model.model_parts.size() : 0;
}

void rebuild_body_slot(CreatureBody& body, int32_t slot, const std::vector<uint8_t>& resting) {
    if (body.model_kind == MODEL_OWN_WITH_TRACTS)
        rebuild_jointed_mesh(body, slot, resting);
    else
        rebuild_damaged_mesh(body, slot, resting);
}

std::vector<uint8_t> first_shown_model(const CreatureBody& body, int32_t slot) {
    std::vector<uint8_t> resting(body_model_count(body), 0);
    if (slot < 0 || slot >= MESH_SLOT_COUNT) return resting;
    const MeshSlot& shown = body.meshes[static_cast<size_t>(slot)];
    for (size_t m = 0; m < resting.size() && m < shown.part_shown.size(); ++m)
        if (shown.part_shown[m]) {
            resting[m] = 1;
            break;
        }
    return resting;
}
