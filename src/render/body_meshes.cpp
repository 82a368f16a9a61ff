#include "render/body_meshes.h"

#include "render/body_pose.h"
#include "sim/creature_body.h"

void assemble_creature_model(CreatureBody& /*body*/, const BodyDefinition& /*definition*/) {}

void rebuild_body_meshes(CreatureBody& body, const std::vector<uint8_t>& /*resting*/) {
    // Until the meshes are posed every slot holds the pose laid out from the body plan.
    for (MeshSlot& slot : body.meshes) lay_out_plan_pose(body, slot);
    body.mesh_stale = 0;
    body.mesh_stale_second = 0;
}

std::vector<uint8_t> resting_models(const CreatureBody& body) {
    size_t models = 0;
    if (body.model_kind == MODEL_OWN_WITH_TRACTS && body.own_model)
        models = body.own_model->model_parts.size();
    else if (body.body_definition)
        models = body.body_definition->model.model_parts.size();
    std::vector<uint8_t> resting(models, 0);
    auto mark = [&](const ComponentState& state) {
        if (state.primary_stance && state.model_part >= 0 && static_cast<size_t>(state.model_part) < models)
            resting[static_cast<size_t>(state.model_part)] = 1;
    };
    for (const auto& part : body.parts.parts) {
        mark(part->state);
        for (const auto& adjunct : part->adjuncts) mark(adjunct->state);
    }
    return resting;
}
