// A body's own display model and the textures built for a body. The model's lists mean what the
// caste template's lists of the same name mean; it holds geometry only (its faces index the caste
// template's textures, posing applies the caste template's morphs through its own
// source_vertex_map). Built by render/creature_model_build.h.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gl_window.h"
#include "render/texture_buckets.h"

// A body's own model (bodies not drawn from their caste's model template). The two-element fields
// hold the reduced detail levels 1 (approximated) and 2 (trashy).
struct CreatureModel {
    std::vector<int32_t> face_corners;  // three per triangle, three times a vertex number
    std::vector<float> face_uvs;        // six per triangle
    // Below the caste template's part_textures count a part texture, from there on an overlay.
    std::vector<int32_t> face_textures;
    std::vector<uint8_t> face_kinds;    // FACE_KIND; 3 for absent frills and what a shown frill removes
    std::vector<int16_t> face_models;
    std::vector<int32_t> face_sources;  // the triangle's number in its model file, -1 for built ones
    std::array<std::vector<int32_t>, 2> reduced_corners;
    std::array<std::vector<float>, 2> reduced_uvs;
    std::array<std::vector<int32_t>, 2> reduced_textures;
    std::array<std::vector<uint8_t>, 2> reduced_kinds;
    std::array<std::vector<int16_t>, 2> reduced_models;
    std::array<std::vector<int32_t>, 2> reduced_sources;
    std::vector<float> model_origins;  // x, y, z per model
    std::vector<float> model_joints;   // x, y, z per model
    std::vector<int16_t> model_parts;  // index in the body's own part tree, per model
    std::vector<int16_t> model_adjuncts;  // -1 the part itself
    std::vector<int16_t> model_parents;   // -1 a root
    std::vector<float> model_lengths;
    // 0, then the float count of `vertices` after each model; int32 like the template's.
    std::vector<int32_t> model_vertex_starts;
    std::vector<float> vertices;  // x, y, z per vertex, from its model's origin
    std::vector<int32_t> source_vertex_map;
    uint8_t sense_centre_model = 0;
    int32_t model_seed = 0;  // the generator state the model's draws start from
    TextureBuckets texture_buckets;  // made by the first draw, reset when the model is rebuilt
};

// Every list element by element, the sense-centre byte and the seed, replacing what dst held.
void copy_creature_model(CreatureModel& dst, const CreatureModel& src);

// A texture built for one body: the same record as the caste template's textures (GL name, size
// in the info header, RGB pixels), so one painter fills both.
using BodyTexture = TextureImage;
