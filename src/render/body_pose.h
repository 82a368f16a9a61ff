// What other subsystems read of a body's drawn pose: each model's point (its posed joint and
// origin) with the reach of its vertices, the vertical band a part fills for blows, and the half
// extents of the body's model for the creature-hit box. Models are those of the body's pose
// source (render/body_posing.h): its caste template, or its own model for model kinds 1 and 2.
#pragma once

#include <cstdint>
#include <vector>

struct CreatureBody;
struct PoseSource;

// Two floats per model of the source: how far its rest vertices reach from its joint, and half
// the z span of its rest vertices (model scale). Posing turns a model about its joint without
// stretching it, so neither changes with the pose.
void measure_models(const PoseSource& source, std::vector<float>& measures);
// Fills body.model_measures for the body's current model. The readers below measure afresh
// while it does not match the model count, so this only saves the walk over the vertices.
void measure_body_models(CreatureBody& body);

// The model of (part, adjunct) in the body's pose source; -1 when it has none.
int32_t model_of_component(const CreatureBody& body, int32_t part, int32_t adjunct);

// A point of the body's model that things in flight strike and leave from: two positions (its
// posed joint and origin, model scale, x right, y front, z up), the reach of the model's vertices
// from the first, and the part it belongs to.
struct ModelPoint {
    float first[3] = {0, 0, 0};
    float second[3] = {0, 0, 0};
    float radius = 0;
    int16_t part = 0;
    int16_t adjunct = -1;  // -1 the part itself
};

// The body's model points, one per model posed in its drawn slot, in model order.
void body_model_points(const CreatureBody& body, std::vector<ModelPoint>& points);
// The half extents of the body's model along x, y, z (model scale): the caste template's
// extents; zero without a definition.
void body_model_half_extents(const CreatureBody& body, float half_extents[3]);
// The model point of (part, adjunct), or of model `model`; false when the body has none posed.
bool find_model_point(const CreatureBody& body, int32_t part, int32_t adjunct, ModelPoint& point);
bool find_model_point_of_model(const CreatureBody& body, int32_t model, ModelPoint& point);

// The vertical band of a part in the drawn pose (model scale, up from the body's base): its
// joint height less and plus its model's half height. A part without a model of its own is drawn
// within its nearest ancestor that has one and takes that band; false when there is none or the
// drawn slot is not posed.
bool part_band_in_pose(const CreatureBody& body, int32_t part, float& low, float& high);
