// Stand-in for the caste model templates: numbers the components that carry a part model.
#include "render/model_template.h"

#include <cstdint>

#include "defs/species.h"

void init_model_template(ModelTemplate& model) { model.model_numbers.clear(); }

void free_model_template(ModelTemplate& model) {
    model.model_numbers.clear();
    model.model_numbers.shrink_to_fit();
}

void build_body_model_template(BodyDefinition& body) {
    free_model_template(body.model);
    int16_t next = 0;
    auto number = [&](BodyComponent& component) {
        if (!component.model_file || next == INT16_MAX) return;
        component.model_number = next;
        body.model.model_numbers.push_back(next);
        ++next;
    };
    for (auto& part : body.parts) {
        if (!part) continue;
        number(part->component);
        for (auto& adjunct : part->adjuncts)
            if (adjunct) number(adjunct->component);
    }
}
