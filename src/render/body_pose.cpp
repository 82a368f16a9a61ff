/*
 * Answers where the models of a creature's body stand in its drawn pose and how large they are.
 * Positions come from the joints and origins of the drawn mesh slot, sizes from the rest vertices,
 * as a reach and a half height per model. Sizes kept on the body are used when their count fits;
 * otherwise a query measures again. Lookups by part and adjunct are first turned into a model
 * number, and a model without a pose makes the lookup fail.
 */
#include "render/body_pose.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/body_posing.h"
#include "sim/creature_body.h"

namespace {

size_t list_size(const std::vector<int16_t>* list) { return list ? list->size() : 0; }

size_t model_count(const PoseSource& source) {
    return std::min(list_size(source.model_parts), list_size(source.model_adjuncts));
}

// Model m's rest vertex range [begin, end) in floats; empty for starts that run backwards or
// past the vertices (a corrupt model draws nothing and measures nothing).
void vertex_range(const PoseSource& source, size_t m, size_t& begin, size_t& end) {
    // Cleared first so that each early return leaves an empty range. A model needs its own start
    // and the next one, and starts count floats, not vertices.
    begin = end = 0;
    if (!source.model_vertex_starts || !source.vertices || m + 1 >= source.model_vertex_starts->size()) return;
    const int32_t first = (*source.model_vertex_starts)[m];
    const int32_t last = (*source.model_vertex_starts)[m + 1];
    if (first < 0 || last < first || static_cast<size_t>(last) > source.vertices->size()) return;
    begin = static_cast<size_t>(first);
    end = static_cast<size_t>(last);
}

// x, y, z of model m in a per-model list; zeros when the list is short.
void model_triple(const std::vector<float>* list, size_t m, float out[3]) {
    for (size_t i = 0; i < 3; ++i) out[i] = list && 3 * m + i < list->size() ? (*list)[3 * m + i] : 0.0f;
}

// Origin plus vertex minus joint is the vertex's offset from the joint: origin (0, 0, 5), joint
// (0, 0, 4) and vertex (3, 4, -1) give (3, 4, 0), a reach of 5. Without vertices both results are
// 0.
void measure_model(const PoseSource& source, size_t m, float& reach, float& half_height) {
    float origin[3], joint[3];
    model_triple(source.model_origins, m, origin);
    model_triple(source.model_joints, m, joint);
    size_t begin = 0, end = 0;
    vertex_range(source, m, begin, end);
    float farthest = 0, low = 0, high = 0;
    for (size_t i = begin; i + 3 <= end; i += 3) {
        const std::vector<float>& v = *source.vertices;
        const float d[3] = {origin[0] + v[i] - joint[0], origin[1] + v[i + 1] - joint[1], origin[2] + v[i + 2] - joint[2]};
        farthest = std::max(farthest, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // The first vertex sets both ends, so a model with z from 2 to 6 gives a half height of 2,
        // not 3 as if measured from zero.
        if (i == begin || v[i + 2] < low) low = v[i + 2];
        if (i == begin || v[i + 2] > high) high = v[i + 2];
    }
    reach = std::sqrt(farthest);
    half_height = 0.5f * (high - low);
}

// The two measures of model m: the body's kept ones when they fit its model, else measured now.
void measures_of(const CreatureBody& body, const PoseSource& source, size_t m, float& reach, float& half_height) {
    // The count is the only test: whoever changes vertices, origins or joints but not the number
    // of models must call measure_body_models again.
    if (body.model_measures.size() == 2 * model_count(source)) {
        reach = body.model_measures[2 * m];
        half_height = body.model_measures[2 * m + 1];
        return;
    }
    measure_model(source, m, reach, half_height);
}

const MeshSlot& drawn_slot(const CreatureBody& body) { return body.meshes[MESH_SLOT_DRAWN]; }

bool posed(const MeshSlot& slot, size_t m) { return 3 * m + 2 < slot.joints.size() && 3 * m + 2 < slot.origins.size(); }

// Callers must have checked m against model_count and posed, as nothing is tested here.
void fill_point(const CreatureBody& body, const PoseSource& source, size_t m, ModelPoint& point) {
    const MeshSlot& slot = drawn_slot(body);
    point = ModelPoint{};
    for (size_t i = 0; i < 3; ++i) {
        point.first[i] = slot.joints[3 * m + i];
        point.second[i] = slot.origins[3 * m + i];
    }
    float half_height = 0;
    measures_of(body, source, m, point.radius, half_height);
    point.part = (*source.model_parts)[m];
    point.adjunct = (*source.model_adjuncts)[m];
}

}  // namespace

void measure_models(const PoseSource& source, std::vector<float>& measures) {
    const size_t count = model_count(source);
    measures.assign(2 * count, 0.0f);
    for (size_t m = 0; m < count; ++m) measure_model(source, m, measures[2 * m], measures[2 * m + 1]);
}

void measure_body_models(CreatureBody& body) { measure_models(pose_source(body), body.model_measures); }

int32_t model_of_component(const CreatureBody& body, int32_t part, int32_t adjunct) {
    const PoseSource source = pose_source(body);
    const size_t count = model_count(source);
    const int32_t wanted_adjunct = adjunct < 0 ? -1 : adjunct;
    for (size_t m = 0; m < count; ++m)
        if ((*source.model_parts)[m] == part && (*source.model_adjuncts)[m] == wanted_adjunct)
            return static_cast<int32_t>(m);
    return -1;
}

void body_model_points(const CreatureBody& body, std::vector<ModelPoint>& points) {
    points.clear();
    const PoseSource source = pose_source(body);
    const size_t count = model_count(source);
    // Stops at the first model without a pose, so points[i] always belongs to model i.
    for (size_t m = 0; m < count && posed(drawn_slot(body), m); ++m) {
        points.emplace_back();
        fill_point(body, source, m, points.back());
    }
}

void body_model_half_extents(const CreatureBody& body, float half_extents[3]) {
    for (size_t i = 0; i < 3; ++i) half_extents[i] = body.body_definition ? body.body_definition->model_extents[i] : 0.0f;
}

bool find_model_point_of_model(const CreatureBody& body, int32_t model, ModelPoint& point) {
    const PoseSource source = pose_source(body);
    // On failure point keeps its old content.
    if (model < 0 || static_cast<size_t>(model) >= model_count(source) || !posed(drawn_slot(body), static_cast<size_t>(model)))
        return false;
    fill_point(body, source, static_cast<size_t>(model), point);
    return true;
}

bool find_model_point(const CreatureBody& body, int32_t part, int32_t adjunct, ModelPoint& point) {
    // A component without a model gives -1, which the callee rejects.
    return find_model_point_of_model(body, model_of_component(body, part, adjunct), point);
}

bool part_band_in_pose(const CreatureBody& body, int32_t part, float& low, float& high) {
    const PoseSource source = pose_source(body);
    const auto& parts = body.parts.parts;
    // Up the tree to the first part with a model; parents come before their children, so the
    // walk ends even in a corrupt tree.
    int32_t model = -1;
    for (int32_t k = part; k >= 0 && static_cast<size_t>(k) < parts.size() && parts[static_cast<size_t>(k)];) {
        model = model_of_component(body, k, -1);
        if (model >= 0) break;
        const int32_t up = parts[static_cast<size_t>(k)]->parent;
        if (up >= k) break;
        k = up;
    }
    // Also the exit for a climb that found no model; low and high then stay untouched.
    if (model < 0 || !posed(drawn_slot(body), static_cast<size_t>(model))) return false;
    float reach = 0, half_height = 0;
    measures_of(body, source, static_cast<size_t>(model), reach, half_height);
    // A joint at z = 30 and a half height of 4 give a band of 26 to 34. When the part itself has
    // no model, this is the band of the nearest ancestor that has one.
    const float joint = drawn_slot(body).joints[3 * static_cast<size_t>(model) + 2];
    low = joint - half_height;
    high = joint + half_height;
    return true;
}
