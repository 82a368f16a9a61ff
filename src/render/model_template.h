// The drawable template every caste body embeds. A stand-in until the caste model templates are
// built: it only numbers the body's components that carry a part model and maps the numbers to
// their parts, which is all the creature definitions and actions need of it; the real template
// keeps these names and that numbering.
#pragma once

#include <cstdint>
#include <vector>

struct BodyDefinition;

struct ModelTemplate {
    std::vector<int16_t> model_numbers;  // one per part or adjunct with a model, in numbering order
    // The node map, per model: its body part, its adjunct (-1 the part itself) and its parent
    // model (-1 a root; an adjunct's parent is its part's model).
    std::vector<int16_t> model_parts;
    std::vector<int16_t> model_adjuncts;
    std::vector<int16_t> model_parents;
};

// Every list empty.
void init_model_template(ModelTemplate& model);
// Walks the body parts in order, each followed by its adjuncts; every component with a model
// file gets the next model number from 0, and the template lists them with their node map.
void build_body_model_template(BodyDefinition& body);
// Frees what the template holds; the template stays, empty.
void free_model_template(ModelTemplate& model);
