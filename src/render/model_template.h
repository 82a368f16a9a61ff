// The drawable template every caste body embeds: its part models glued together with three
// triangle sets of decreasing detail, one painted texture per model plus the joint texture,
// the rest-pose skeleton and the morphs. Built once per body definition, never stored.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "defs/body_component.h"
#include "platform/gl_window.h"
#include "render/texture_buckets.h"

struct BodyDefinition;

// The triangle set a body is drawn with: the full set, the approximated set (root, leaves and
// a band per leaf), the trashy set (four triangles).
enum MESH_DETAIL : int32_t { MESH_DETAIL_FULL = 0, MESH_DETAIL_APPROXIMATED = 1, MESH_DETAIL_TRASHY = 2 };

// One deformation a model's component chose: shifts per point (scaled and swapped like the
// vertices, not rolled) and the source vertex of each point (an index into source_vertex_map).
struct MorphRecord {
    std::vector<float> morph_deltas;   // x, y, z per point
    std::vector<int32_t> morph_points;  // one per point
};

// Triangle corners are three times a vertex number (the index of its x in `vertices`); a face
// texture below part_textures.size() is a part texture, from there on an overlay texture.
struct ModelTemplate {
    std::vector<int32_t> face_corners;  // three per triangle of the full set
    std::vector<float> face_uvs;        // six per triangle
    std::vector<int32_t> face_textures;  // one per triangle
    std::vector<uint8_t> face_kinds;     // FACE_KIND: 0 ordinary, 1 cap on the parent side, 2 on the part's
    std::vector<int16_t> face_models;    // the model whose presence shows the triangle
    // Element 0 the approximated set, element 1 the trashy set; lists as the full set's.
    std::array<std::vector<int32_t>, 2> reduced_corners;
    std::array<std::vector<float>, 2> reduced_uvs;
    std::array<std::vector<int32_t>, 2> reduced_textures;
    std::array<std::vector<uint8_t>, 2> reduced_kinds;
    std::array<std::vector<int16_t>, 2> reduced_models;
    // Per model, in model order.
    std::vector<float> model_origins;    // x, y, z: rest-pose origin, body coordinates, z up
    std::vector<float> model_joints;     // x, y, z: where the model meets its parent
    std::vector<int16_t> model_parts;    // body part index
    std::vector<int16_t> model_adjuncts;  // adjunct index, -1 the part itself
    std::vector<int16_t> model_parents;  // parent model, -1 a root
    std::vector<float> model_lengths;    // length scale, the bone length when posing
    // 0, then the float count of `vertices` after each model; int32 so large templates do not wrap.
    std::vector<int32_t> model_vertex_starts;
    std::vector<float> vertices;  // x, y, z per vertex, relative to its model's origin
    // Per vertex of every model file in build order: the template vertex it became, 0 if dropped.
    std::vector<int32_t> source_vertex_map;
    // One per model in model order, then the joint texture (index = number of models).
    std::vector<std::unique_ptr<TextureImage>> part_textures;
    // Drawn after the part textures with alpha testing: growth frills and branch textures.
    std::vector<std::unique_ptr<TextureImage>> overlay_textures;
    std::vector<int16_t> overlay_parts;     // body part per overlay texture
    std::vector<int16_t> overlay_adjuncts;  // -1 the part itself
    std::vector<int16_t> overlay_layers;    // tissue layer, -1 a branch texture
    std::vector<int16_t> overlay_growths;   // growth, -1 a branch texture
    std::vector<std::unique_ptr<MorphRecord>> morphs;  // in build order
    TextureBuckets texture_buckets;  // made by the first draw, dropped with the record
};

// What one template build keeps while its models are added, one entry per model number.
struct ModelBuildScratch {
    // Four template corner values where the model attaches on its parent (S0..S3).
    std::vector<std::array<int32_t, 4>> sockets;
    // 1 once the model's parent gave it a socket; a model without one gets no band and no caps.
    std::vector<uint8_t> socket_found;
    // Appended per model as it is added: x, y, z relative to the model's origin per location code
    // (0..54).
    std::vector<std::array<float, CONNECTION_LOCATION_COUNT * 3>> add_point_centres;
    std::vector<uint8_t> leaf_flags;
    int32_t model_count = 0;
};

// Every list empty.
void init_model_template(ModelTemplate& model);
// Numbers the body's models (only those whose file loads), adds each through build_part_model,
// finds the extents, shifts the rest pose onto the ground, makes the trashy set, uploads the
// part textures, adds the joint texture and the branch textures. Frees any earlier template.
void build_body_model_template(BodyDefinition& body);
// Destroys every texture and morph record and empties the lists; the template stays.
void free_model_template(ModelTemplate& model);
