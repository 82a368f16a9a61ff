// Processing a corpse part: gutting, skinning, butchering and mutilating a part (or adjunct) of
// a body kept in an item component, finishing the part when its last layer is gone, letting the
// corpse's held things fall, and removing a fully processed one-component piece.
#pragma once

#include <cstdint>

#include "sim/wound.h"

struct CreatureBody;

// Completes the process-a-corpse-part action at action_index of creature_list[creature_index].
// Always true (the action is finished), also when the target has gone or the implements are blunt.
bool complete_corpse_processing(int32_t creature_index, int32_t action_index);

// The wound record of a processing cut on `body`: slash, severity 15, extents 15, the body's next
// wound id (which goes up by one); sever_mark is WOUND_STUMP or WOUND_GROWTH_TORN (the inner
// adjuncts that gutting and butchering cut off).
WoundRecord make_sever_wound(CreatureBody& body, int32_t part, int32_t adjunct, uint8_t sever_mark);
