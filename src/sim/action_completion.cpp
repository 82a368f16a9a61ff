#include "sim/action_completion.h"

#include <string>

#include "platform/host.h"
#include "sim/creature.h"

// Stand-in until completions land: records the call and gives the result of the action's kind;
// nothing is carried out.
bool complete_action(int32_t creature_index, int32_t action_index) {
    host_trace("complete_action " + std::to_string(creature_index) + " " + std::to_string(action_index));
    if (creature_index < 0 || static_cast<size_t>(creature_index) >= creature_list.size()) return false;
    Creature* creature = creature_of_entry(creature_list[static_cast<size_t>(creature_index)].get());
    if (!creature || action_index < 0 || static_cast<size_t>(action_index) >= creature->active_actions.size())
        return false;
    int16_t kind = creature->active_actions[static_cast<size_t>(action_index)]->kind;
    switch (kind) {
    case ACTION_ATTACK:
    case ACTION_MOVE:
    case ACTION_APPLY_PRESSURE:
        return false;  // the driver handles attacks and moves; pressure lasts until it is ended
    default:
        return kind >= 0 && kind < ACTION_KIND_COUNT;
    }
}
