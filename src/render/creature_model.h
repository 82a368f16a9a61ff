// A body's own display model and the textures built for a body. The body mesh code fills the
// model; until it exists the lists stay as creation leaves them, but every list a real model
// has is here so that copies and teardown already treat them right.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gl_window.h"

// A body's own model (bodies not drawn from their caste's model template). The lists mean what
// the model template's lists of the same name mean; the two-list fields hold the reduced
// detail levels 1 and 2.
struct CreatureModel {
    std::vector<int32_t> face_corners;  // three per triangle, three times a vertex number
    std::vector<float> face_uvs;        // six per triangle
    std::vector<int32_t> face_textures;
    std::vector<uint8_t> face_kinds;
    std::vector<int16_t> face_models;
    std::vector<int32_t> face_sources;  // -1 for triangles the builder makes
    std::vector<int32_t> reduced_corners[2];
    std::vector<float> reduced_uvs[2];
    std::vector<int32_t> reduced_textures[2];
    std::vector<uint8_t> reduced_kinds[2];
    std::vector<int16_t> reduced_models[2];
    std::vector<int32_t> reduced_sources[2];
    std::vector<float> model_origins;  // x, y, z per model
    std::vector<float> model_joints;   // x, y, z per model
    std::vector<int16_t> model_parts;  // index in the body's own part tree, per model
    std::vector<int16_t> model_adjuncts;  // -1 the part itself
    std::vector<int16_t> model_parents;   // -1 a root
    std::vector<float> model_lengths;
    std::vector<int16_t> model_vertex_starts;
    std::vector<float> vertices;  // x, y, z per vertex, from its model's origin
    std::vector<int32_t> source_vertex_map;
    uint8_t sense_centre_model = 0;
    int32_t model_seed = 0;  // the generator state the model's draws start from
};

// Every list element by element, the sense-centre byte and the seed, replacing what dst held.
void copy_creature_model(CreatureModel& dst, const CreatureModel& src);

// A texture built for one body: the same record as the caste template's textures (GL name, size
// in the info header, RGB pixels), so one painter fills both.
using BodyTexture = TextureImage;
