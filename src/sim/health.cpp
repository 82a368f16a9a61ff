#include "sim/health.h"

#include <string>

#include "platform/host.h"
#include "sim/creature.h"

namespace {
int32_t entry_index(const CreatureEntry& entry) {
    for (size_t i = 0; i < creature_list.size(); ++i)
        if (creature_list[i].get() == &entry) return static_cast<int32_t>(i);
    return -1;
}
}  // namespace

// Stand-ins until the health update lands: record the call; bodies do not change.
void update_body_health(CreatureEntry& entry) { host_trace("update_body_health " + std::to_string(entry_index(entry))); }

void update_body_health_span(CreatureEntry& entry, int32_t ticks) {
    host_trace("update_body_health_span " + std::to_string(entry_index(entry)) + " " + std::to_string(ticks));
}

// Stubs until the update lands.
void check_body_condition(CreatureEntry&) {}
void check_body_condition_if_alive(CreatureEntry&) {}
bool body_can_live(const CreatureEntry&) { return true; }
double thought_value(CreatureBody&) { return 1.0; }
bool advance_wound_timers(WoundRecord&, int32_t, const CreatureBody*) { return false; }
void update_exhaustion(CreatureEntry&, bool, int32_t) {}
void stun_creature(CreatureEntry&, bool, int32_t) {}
void pass_out(CreatureEntry&, bool, int32_t) {}
void fall_over(CreatureEntry&, bool) {}
void check_pain(CreatureEntry&, bool) {}
bool creature_is_seen(const CreatureEntry&) { return false; }
