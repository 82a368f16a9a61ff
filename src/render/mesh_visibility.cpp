#include "render/body_meshes.h"

#include "render/mesh_slot.h"
#include "sim/body_lookup.h"
#include "sim/creature_body.h"

void update_mesh_visibility(CreatureBody& body, bool all) {
    const std::vector<int16_t>* parts = nullptr;
    const std::vector<int16_t>* adjuncts = nullptr;
    if (body.model_kind != MODEL_FROM_TEMPLATE) {
        if (body.own_model) parts = &body.own_model->model_parts, adjuncts = &body.own_model->model_adjuncts;
    } else if (body.body_definition) {
        parts = &body.body_definition->model.model_parts;
        adjuncts = &body.body_definition->model.model_adjuncts;
    }
    // Worked out on slot 0, each list by its own length, and copied to the other slots.
    std::vector<uint8_t>& shown = body.meshes[0].part_shown;
    for (size_t m = 0; m < shown.size(); ++m) {
        if (all) {
            shown[m] = 1;
            continue;
        }
        const ComponentState* state = nullptr;
        if (parts && m < parts->size()) {
            const int32_t adjunct = m < adjuncts->size() ? (*adjuncts)[m] : -1;
            state = component_state(body, (*parts)[m], adjunct);
        }
        shown[m] = state && !state->gone ? 1 : 0;
    }
    for (int slot = 1; slot < MESH_SLOT_COUNT; ++slot) {
        std::vector<uint8_t>& copy = body.meshes[slot].part_shown;
        for (size_t m = 0; m < copy.size() && m < shown.size(); ++m) copy[m] = shown[m];
    }
}
