// The drawable template every caste body embeds. A stand-in until the caste model templates are
// built: it only numbers the body's components that carry a part model, which is all the
// creature definitions need of it; the real template keeps these names and that numbering.
#pragma once

#include <cstdint>
#include <vector>

struct BodyDefinition;

struct ModelTemplate {
    std::vector<int16_t> model_numbers;  // one per part or adjunct with a model, in numbering order
};

// Every list empty.
void init_model_template(ModelTemplate& model);
// Walks the body parts in order, each followed by its adjuncts; every component with a model
// file gets the next model number from 0, and the template lists them.
void build_body_model_template(BodyDefinition& body);
// Frees what the template holds; the template stays, empty.
void free_model_template(ModelTemplate& model);
