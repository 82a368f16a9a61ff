// Stand-in for the caste model templates: numbers the components that carry a part model.
#include "render/model_template.h"

#include <cstdint>
#include <vector>

#include "defs/species.h"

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
    int16_t next = 0;
    // A part hangs from the model of its nearest ancestor that has one; without any it is a root.
    // Parents come before their children, so a walk that does not go down always ends.
    auto parent_model = [&](size_t part) -> int16_t {
        int32_t up = body.parts[part]->parent;
        while (up >= 0 && static_cast<size_t>(up) < part && body.parts[static_cast<size_t>(up)]) {
            const BodyPartDef& parent = *body.parts[static_cast<size_t>(up)];
            if (parent.component.model_file) return parent.component.model_number;
            part = static_cast<size_t>(up);
            up = parent.parent;
        }
        return -1;
    };
    auto number = [&](BodyComponent& component, size_t part, int16_t adjunct, int16_t parent) {
        if (!component.model_file || next == INT16_MAX) return;
        component.model_number = next;
        body.model.model_parts.push_back(static_cast<int16_t>(part));
        body.model.model_adjuncts.push_back(adjunct);
        body.model.model_parents.push_back(parent);
        ++next;
    };
    for (size_t k = 0; k < body.parts.size() && k < INT16_MAX; ++k) {
        auto& part = body.parts[k];
        if (!part) continue;
        number(part->component, k, -1, parent_model(k));
        const int16_t own = part->component.model_file ? part->component.model_number : parent_model(k);
        for (size_t a = 0; a < part->adjuncts.size() && a < INT16_MAX; ++a)
            if (part->adjuncts[a]) number(part->adjuncts[a]->component, k, static_cast<int16_t>(a), own);
    }
}
