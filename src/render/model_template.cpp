// Building a caste's template: numbering, adding each model, the extents and ground shift, the
// trashy set and the textures.
#include "render/model_template.h"

#include <algorithm>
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
    prepare_build_scratch(scratch, models);
    model.model_vertex_starts.push_back(0);
    for (size_t k = 0; k < body.parts.size(); ++k) {
        if (!body.parts[k]) continue;
        build_part_model(body, static_cast<int32_t>(k), -1, scratch);
        for (size_t l = 0; l < body.parts[k]->adjuncts.size(); ++l)
            if (body.parts[k]->adjuncts[l]) build_part_model(body, static_cast<int32_t>(k), static_cast<int32_t>(l), scratch);
    }
    scratch = ModelBuildScratch{};

    // The ground shift and the trashy set.
    GlueTarget target = glue_target(model);
    settle_model(target, &body.model_extents);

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
