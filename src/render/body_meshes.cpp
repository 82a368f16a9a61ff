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
