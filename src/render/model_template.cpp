// Building a caste's template: numbering, adding each model, the extents and ground shift, the
// trashy set and the textures.
#include "render/model_template.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <vector>

#include "defs/species.h"
#include "platform/random.h"
#include "platform/texture_sink.h"
#include "render/body_textures.h"
#include "render/color_entry.h"
#include "render/part_glue.h"
#include "stock/material.h"
#include "stock/model_file.h"

namespace {

constexpr int BRANCH_TEXTURE_SIDE = 32;
constexpr int JOINT_TEXTURE_SIDE = 32;

// Only models whose file loads get a number, so every per-model list stays aligned with the
// numbers; a component whose file does not load counts as one without a model (number -1).
int32_t number_models(BodyDefinition& body) {
    int32_t next = 0;
    ModelRecord record;
    auto number = [&](BodyComponent& component) {
        if (!component.model_file) return;
        if (next < INT16_MAX && load_model_file(*component.model_file, record)) {
            component.model_number = static_cast<int16_t>(next++);
        } else {
            component.model_number = -1;
        }
    };
    for (auto& part : body.parts) {
        if (!part) continue;
        number(part->component);
        for (auto& adjunct : part->adjuncts)
            if (adjunct) number(adjunct->component);
    }
    return next;
}

void new_texture(TextureImage& texture, int side, int bits) {
    texture.info.header_size = 40;
    texture.info.width = side;
    texture.info.height = side;
    texture.info.planes = 1;
    texture.info.bit_count = static_cast<uint16_t>(bits);
    texture.info.image_size = static_cast<uint32_t>(side * side * (bits / 8));
    texture.pixels.assign(static_cast<size_t>(side) * static_cast<size_t>(side) * static_cast<size_t>(bits / 8), 0);
}

// The colour of entry 0 of the named state's pattern of the reference's material; black when
// the material, the state or the entry is missing.
void state_colour(const MaterialRef& ref, uint8_t rgb[3]) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    Material material;
    copy_resolved_material(material, ref);
    if (ref.state >= 0 && static_cast<size_t>(ref.state) < material.states.size() && material.states[ref.state] &&
        !material.states[ref.state]->colour.entries.empty())
        blend_color_entry(material.states[ref.state]->colour.entries[0], rgb[0], rgb[1], rgb[2]);
    empty_material(material);
}

// A 32 x 32 see-through texture for a Branch adjunct drawn without a model: three random walks
// from the corner in the layer's colour, then 100 dots of each growth's colour.
void add_branch_texture(ModelTemplate& model, const BodyComponent& component, size_t part, size_t adjunct) {
    auto texture = std::make_unique<TextureImage>();
    new_texture(*texture, BRANCH_TEXTURE_SIDE, 32);
    std::vector<uint8_t>& px = texture->pixels;
    const TissueLayer* layer = component.tissue_layers.empty() ? nullptr : component.tissue_layers[0].get();
    uint8_t rgb[3] = {0, 0, 0};
    if (layer) state_colour(layer->material, rgb);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = rgb[0];
        px[i + 1] = rgb[1];
        px[i + 2] = rgb[2];
        px[i + 3] = 0;
    }
    auto at = [&](int row, int column) { return (static_cast<size_t>(row) * BRANCH_TEXTURE_SIDE + column) * 4; };
    px[at(0, 0) + 3] = 255;
    for (int walk = 0; walk < 3; ++walk) {
        int row = 0, column = 0, steps = 0;
        int32_t r = random_below(10);
        do {
            if (random_below(2) == 0) {
                if (column < BRANCH_TEXTURE_SIDE - 1) ++column;
            } else if (row < BRANCH_TEXTURE_SIDE - 1) {
                ++row;
            }
            px[at(row, column) + 3] = 255;
            ++steps;
            r = random_below(10);
        } while (steps < r + 20);
    }
    if (layer) {
        for (const auto& growth : layer->growths) {
            if (!growth) continue;
            uint8_t g[3];
            state_colour(growth->material, g);
            for (int dot = 0; dot < 100; ++dot) {
                const int row = random_below(BRANCH_TEXTURE_SIDE);
                const int column = random_below(BRANCH_TEXTURE_SIDE);
                const size_t i = at(row, column);
                px[i] = g[0];
                px[i + 1] = g[1];
                px[i + 2] = g[2];
                px[i + 3] = 255;
            }
        }
    }
    for (size_t i = 0; i < px.size(); i += 4)
        if (px[i + 3] == 0) px[i] = px[i + 1] = px[i + 2] = 0;
    upload_texture_image(*texture);
    model.overlay_textures.push_back(std::move(texture));
    model.overlay_parts.push_back(static_cast<int16_t>(part));
    model.overlay_adjuncts.push_back(static_cast<int16_t>(adjunct));
    model.overlay_layers.push_back(-1);
    model.overlay_growths.push_back(-1);
}

void push_trashy(ModelTemplate& model, int32_t a, float au, float av, int32_t b, float bu, float bv, int32_t c,
                 float cu, float cv) {
    model.reduced_corners[1].insert(model.reduced_corners[1].end(), {a * 3, b * 3, c * 3});
    model.reduced_uvs[1].insert(model.reduced_uvs[1].end(), {au, av, bu, bv, cu, cv});
    model.reduced_textures[1].push_back(0);
    model.reduced_kinds[1].push_back(0);
    model.reduced_models[1].push_back(0);
}

}  // namespace

void init_model_template(ModelTemplate& model) { model = ModelTemplate{}; }

void free_model_template(ModelTemplate& model) {
    for (auto& texture : model.part_textures)
        if (texture) destroy_texture(*texture);
    for (auto& texture : model.overlay_textures)
        if (texture) destroy_texture(*texture);
    model = ModelTemplate{};
}

void build_body_model_template(BodyDefinition& body) {
    free_model_template(body.model);
    ModelTemplate& model = body.model;
    // The camera reads it; model 0 unless a "Sense Center" part has a model.
    body.sense_centre_model = 0;
    body.model_extents = {0.0f, 0.0f, 0.0f};

    const int32_t models = number_models(body);
    if (models == 0) return;

    ModelBuildScratch scratch;
    scratch.model_count = models;
    scratch.sockets.assign(static_cast<size_t>(models), {0, 0, 0, 0});
    scratch.socket_found.assign(static_cast<size_t>(models), 0);
    scratch.leaf_flags.assign(static_cast<size_t>(models), 0);
    model.model_vertex_starts.push_back(0);
    for (size_t k = 0; k < body.parts.size(); ++k) {
        if (!body.parts[k]) continue;
        build_part_model(body, static_cast<int32_t>(k), -1, scratch);
        for (size_t l = 0; l < body.parts[k]->adjuncts.size(); ++l)
            if (body.parts[k]->adjuncts[l]) build_part_model(body, static_cast<int32_t>(k), static_cast<int32_t>(l), scratch);
    }
    scratch = ModelBuildScratch{};

    // The extreme vertices; strict comparisons keep the first of equals.
    float lowest = FLT_MAX, highest = -FLT_MAX, best_xp = -FLT_MAX, best_xm = FLT_MAX, best_yp = -FLT_MAX;
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    int32_t top = 0, xp = 0, xm = 0, yp = 0;
    bool any = false;
    const size_t built = model.model_parts.size();
    for (size_t m = 0; m < built && m + 1 < model.model_vertex_starts.size() && m * 3 + 2 < model.model_origins.size();
         ++m) {
        const float* o = &model.model_origins[m * 3];
        const size_t end = std::min(static_cast<size_t>(model.model_vertex_starts[m + 1]), model.vertices.size());
        for (size_t i = static_cast<size_t>(model.model_vertex_starts[m]); i + 3 <= end; i += 3) {
            const float p[3] = {o[0] + model.vertices[i], o[1] + model.vertices[i + 1], o[2] + model.vertices[i + 2]};
            const int32_t v = static_cast<int32_t>(i / 3);
            any = true;
            if (p[2] < lowest) lowest = p[2];
            if (p[2] > highest) highest = p[2], top = v;
            if (p[0] - p[2] > best_xp) best_xp = p[0] - p[2], xp = v;
            if (p[0] - p[2] < best_xm) best_xm = p[0] - p[2], xm = v;
            if (p[1] - p[2] > best_yp) best_yp = p[1] - p[2], yp = v;
            for (int a = 0; a < 3; ++a) {
                if (p[a] < low[a]) low[a] = p[a];
                if (p[a] > high[a]) high[a] = p[a];
            }
        }
    }
    if (any) {
        body.model_extents = {high[0] - low[0], high[1] - low[1], high[2] - low[2]};
        for (size_t i = 2; i < model.model_origins.size(); i += 3) model.model_origins[i] -= lowest;
        for (size_t i = 2; i < model.model_joints.size(); i += 3) model.model_joints[i] -= lowest;
        push_trashy(model, top, 0, 0, xp, 1, 0, xm, 0, 1);
        push_trashy(model, top, 0, 0, yp, 1, 1, xp, 1, 0);
        push_trashy(model, top, 0, 0, xm, 0, 1, yp, 1, 1);
        push_trashy(model, xp, 1, 0, yp, 1, 1, xm, 0, 1);
    }

    for (auto& texture : model.part_textures)
        if (texture) upload_texture_image(*texture);

    auto joint = std::make_unique<TextureImage>();
    new_texture(*joint, JOINT_TEXTURE_SIDE, 24);
    paint_joint_texture(*joint, body, nullptr);
    upload_texture_image(*joint);
    model.part_textures.push_back(std::move(joint));

    for (size_t k = 0; k < body.parts.size(); ++k) {
        if (!body.parts[k]) continue;
        for (size_t l = 0; l < body.parts[k]->adjuncts.size(); ++l) {
            const auto& adjunct = body.parts[k]->adjuncts[l];
            if (adjunct && !adjunct->component.model_file && adjunct->component.shape_kind == SHAPE_BRANCH)
                add_branch_texture(model, adjunct->component, k, l);
        }
    }
}
