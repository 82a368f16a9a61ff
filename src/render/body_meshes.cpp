#include "render/body_meshes.h"

#include "sim/creature_body.h"

void assemble_creature_model(CreatureBody& /*body*/, const BodyDefinition& /*definition*/) {}

void rebuild_body_meshes(CreatureBody& body, const std::vector<uint8_t>& /*resting*/) {
    body.mesh_stale = 0;
    body.mesh_stale_second = 0;
}
