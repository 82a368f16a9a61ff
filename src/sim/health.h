// The health update of a living body: bleeding, shock, consciousness, healing and rest.
#pragma once

#include <cstdint>

struct CreatureEntry;

// The update of every 100th tick for one living creature.
void update_body_health(CreatureEntry& entry);
// The same work for `ticks` game ticks at once (ticks / 100 updates), without messages; for the
// time skip.
void update_body_health_span(CreatureEntry& entry, int32_t ticks);
