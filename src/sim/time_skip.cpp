#include "sim/time_skip.h"

#include <algorithm>
#include <string>

#include "platform/host.h"
#include "sim/action_queues.h"
#include "sim/creature.h"
#include "sim/health.h"
#include "sim/world_clock.h"
#include "world/universe_state.h"

void skip_player_time() {
    Creature* player = find_player_creature();
    if (!player || !player->body) return;
    int32_t ticks = 0;
    bool skips = false;
    if (player->body->unconscious > 0) {
        ticks = static_cast<int32_t>(
            std::min<int64_t>(static_cast<int64_t>(player->body->unconscious) * 100, MAX_SKIP_TICKS));
        skips = true;
    } else {
        for (const auto& action : player->active_actions)
            if (action->kind == ACTION_LONG_WAIT) {
                // A wait already run out still ends here; time never runs backwards.
                ticks = std::clamp(action->remaining, 0, MAX_SKIP_TICKS);
                skips = true;
                break;
            }
    }
    host_trace("skip_player_time " + std::to_string(ticks));
    if (skips) advance_clock_by(ticks);
}

void advance_clock_by(int32_t ticks) {
    ticks = std::max(ticks, 0);
    skip_creature_time(ticks);
    time_of_day += ticks;
    while (time_of_day >= TICKS_PER_DAY) {
        time_of_day -= TICKS_PER_DAY;
        day_count += 1;
    }
}

void skip_creature_time(int32_t ticks) {
    for (size_t e = 0; e < creature_list.size(); ++e) {
        CreatureEntry* entry = creature_list[e].get();
        Creature* creature = creature_of_entry(entry);
        if (!creature) continue;
        auto& actions = creature->active_actions;
        for (size_t i = actions.size(); i-- > 0;) {
            if (i >= actions.size()) {  // a removal took later actions along
                i = actions.size();
                continue;
            }
            ActiveAction& action = *actions[i];
            if (action.kind == ACTION_LONG_WAIT) {
                action.remaining = static_cast<int32_t>(std::max<int64_t>(int64_t{action.remaining} - ticks, INT32_MIN));
                if (action.remaining > 0) continue;
            }
            remove_active_action(*entry->handle, static_cast<int32_t>(i));
        }
    }
    for (size_t e = 0; e < creature_list.size(); ++e) {
        CreatureEntry* entry = creature_list[e].get();
        Creature* creature = creature_of_entry(entry);
        if (creature && creature->body && creature->body->alive) update_body_health_span(*entry, ticks);
    }
    for (size_t e = 0; e < creature_list.size(); ++e) {
        Creature* creature = creature_of_entry(creature_list[e].get());
        if (creature && creature->body) creature->body->parts.body_flags &= static_cast<int16_t>(~BODY_STATE_FLAGS);
    }
}
