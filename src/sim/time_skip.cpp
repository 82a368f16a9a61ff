#include "sim/time_skip.h"

#include <algorithm>
#include <string>

#include "app/game_tick.h"
#include "platform/host.h"
#include "sim/creature.h"

// Stand-in until the time skip lands: the clock and the long waits move as the skip moves
// them; bodies do not heal yet.
void skip_player_time() {
    Creature* player = find_player_creature();
    int32_t ticks = 0;
    if (player && player->body && player->body->unconscious > 0) {
        ticks = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(player->body->unconscious) * 100, MAX_SKIP_TICKS));
    } else if (player) {
        for (const auto& action : player->active_actions)
            if (action->kind == ACTION_LONG_WAIT) {
                ticks = std::min(action->remaining, MAX_SKIP_TICKS);
                break;
            }
    }
    host_trace("skip_player_time " + std::to_string(ticks));
    if (ticks <= 0) return;
    for (const auto& entry : creature_list) {
        Creature* creature = creature_of_entry(entry.get());
        if (!creature) continue;
        auto& actions = creature->active_actions;
        for (size_t i = actions.size(); i-- > 0;) {
            if (actions[i]->kind == ACTION_LONG_WAIT) {
                actions[i]->remaining -= ticks;
                if (actions[i]->remaining > 0) continue;
            }
            actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    time_of_day += ticks;
    while (time_of_day >= TICKS_PER_DAY) {
        time_of_day -= TICKS_PER_DAY;
        day_count += 1;
    }
}

void advance_clock_by(int32_t) {}
void skip_creature_time(int32_t) {}
