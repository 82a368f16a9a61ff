#include "sim/behaviour.h"

#include <string>

#include "platform/host.h"

// Stand-in until the creature behaviour lands: records the call and decides nothing.
void update_creature_behaviour(int32_t index, int32_t mind_index) {
    host_trace("update_creature_behaviour " + std::to_string(index) + " " + std::to_string(mind_index));
}

// Stand-in until the creature behaviour lands: the idle rule itself, without tracing (it is a
// question asked many times a tick, not a step of the world).
bool is_creature_idle(const CreatureHandle& handle, uint8_t allow_moving) {
    if (!handle.creature) return true;
    for (const auto& action : handle.creature->active_actions) {
        if (action->kind == ACTION_APPLY_PRESSURE) continue;
        if (action->kind == ACTION_MOVE && allow_moving) continue;
        if (action->kind == ACTION_BLOCK_RECOVERY) {
            const auto* recovery = std::get_if<BlockRecoveryPayload>(&action->payload);
            if (recovery && recovery->blocked != 0) continue;
        }
        return false;
    }
    return true;
}

// Stand-ins until the attack planning lands.
std::vector<AimedPart> attack_candidates(const CreatureEntry&, int32_t) { return {}; }
bool plan_attack(int32_t, CreatureEntry&, int32_t, uint8_t, int32_t) { return false; }
