// Completing actions: what an action in progress does when it has one tick left.
#pragma once

#include <cstdint>

// Carries out the action at action_index of creature_list[creature_index]. True when the action
// is finished and the driver removes it; attacks, moves and pressure stay (false).
bool complete_action(int32_t creature_index, int32_t action_index);
