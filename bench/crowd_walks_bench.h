// Bench helper: keeps a streamed crowd busy between ticks. Fighting pairs (0 and 1, 2 and 3, ...)
// attack each other whenever idle; every other living creature with nothing to do is sent on a
// short walk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/random.h"
#include "sim/actions.h"
#include "sim/creature.h"
#include "support/fight_scenario.h"
#include "support/stock_world.h"

inline bool has_move_or_order(const Creature& creature) {
    if (creature.current_mind >= 0 && static_cast<size_t>(creature.current_mind) < creature.intents.size() &&
        !creature.intents[static_cast<size_t>(creature.current_mind)]->prepared_actions.empty())
        return true;
    for (const auto& action : creature.active_actions)
        if (action->kind == ACTION_MOVE) return true;
    return false;
}

// A fighter whose partner still lives (fighters come in pairs: 0 and 1, 2 and 3, ...).
inline bool still_fighting(const std::vector<CreatureEntry*>& fighters, const CreatureEntry* entry) {
    const auto at = std::find(fighters.begin(), fighters.end(), entry);
    if (at == fighters.end()) return false;
    const auto index = static_cast<size_t>(at - fighters.begin());
    return entry_alive(*fighters[index ^ 1u]);
}

// Each fighter of a pair that still has its partner attacks it whenever idle; the attacks queued.
inline int64_t send_fighters_at_each_other(const std::vector<CreatureEntry*>& fighters) {
    int64_t queued = 0;
    for (size_t i = 0; i + 1 < fighters.size(); i += 2) {
        CreatureEntry& a = *fighters[i];
        CreatureEntry& b = *fighters[i + 1];
        if (!entry_alive(a) || !entry_alive(b)) continue;
        queued += queue_attack_when_idle(a, b) ? 1 : 0;
        queued += queue_attack_when_idle(b, a) ? 1 : 0;
    }
    return queued;
}

// A walk of up to four tiles each way for every living creature with nothing to do (but a
// fighter still fighting), at a pace whose steps a full body affords for the whole run.
inline void send_idle_creatures_walking(const std::vector<CreatureEntry*>& fighters) {
    for (const auto& entry : creature_list) {
        Creature* creature = creature_of_entry(entry.get());
        if (!creature || !creature->body || !creature->body->alive || has_move_or_order(*creature)) continue;
        if (still_fighting(fighters, entry.get())) continue;
        const float dx = static_cast<float>(random_below(161)) - 80.0f;
        const float dy = static_cast<float>(random_below(161)) - 80.0f;
        queue_walk(*entry, dx, dy, 0.25f + 0.125f * static_cast<float>(random_below(3)));
    }
}

// How many of the fighters are dead.
inline int64_t dead_fighters(const std::vector<CreatureEntry*>& fighters) {
    int64_t dead = 0;
    for (const CreatureEntry* fighter : fighters) dead += entry_alive(*fighter) ? 0 : 1;
    return dead;
}
