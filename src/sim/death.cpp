#include "sim/death.h"

#include "sim/creature.h"
#include "sim/wound.h"

void kill_creature(CreatureEntry& /*entry*/) {}

ItemInstance* sever_body_part(CreatureBody& /*body*/, GraspSet& /*grasps*/, int32_t /*part*/, int32_t /*adjunct*/,
                              const WoundRecord& /*stump*/, CreatureHandle* /*handle*/, ItemInstance* /*holder*/,
                              CreatureEntry* /*entry*/, bool /*add_stump*/) {
    return nullptr;
}
