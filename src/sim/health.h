// Keeping a body alive, or letting it die: the health update of every 100th tick (bleeding,
// breathing, metabolism, cell death, shock, consciousness, pain, stun, nausea, exhaustion and
// healing), its bulk form for skipped time, and the short condition check that runs after every
// event that may change a body at once (survivor healing, standing, grasps and death).
#pragma once

#include <cstdint>

struct CreatureBody;
struct CreatureEntry;
struct WoundRecord;

// Bleeding losses of one update at or above this are told.
constexpr int32_t TOLD_BLEEDING_LOSS = 10;
// A wound's age rolls into whole days after this many health updates.
constexpr int32_t HEALTH_UPDATES_PER_DAY = 8640;

// The update of every 100th tick for one living creature.
void update_body_health(CreatureEntry& entry);
// The same work for `ticks` game ticks at once (ticks / 100 updates), without messages; for the
// time skip.
void update_body_health_span(CreatureEntry& entry, int32_t ticks);

// Survivor healing, standing, grasps and death, right after anything that may change the body.
void check_body_condition(CreatureEntry& entry);
// The same, only for a living body.
void check_body_condition_if_alive(CreatureEntry& entry);
// Whether the body has what it needs to live, its thought centres apart.
bool body_can_live(const CreatureEntry& entry);
// The thought value: 1 for castes without a nervous network, else the best Consciousness factor
// of their thought centres (0 when there is none).
double thought_value(CreatureBody& body);

// Ages and heals one wound by `steps` health updates; body may be null (age only). True when a
// healing step was taken.
bool advance_wound_timers(WoundRecord& wound, int32_t steps, const CreatureBody* body);

// Willpower exercise, giving in to exhaustion, and rest (energy + 1000 per update).
void update_exhaustion(CreatureEntry& entry, bool seen, int32_t updates);
// Adds `amount` health updates to the stun countdown (castes that can be stunned).
void stun_creature(CreatureEntry& entry, bool seen, int32_t amount);
// Sets the unconscious countdown to `duration` health updates and drops the creature.
void pass_out(CreatureEntry& entry, bool seen, int32_t duration);
// Puts the creature on the ground: only root parts stand, every order and action is dropped.
void fall_over(CreatureEntry& entry, bool seen);
// The pain test: Willpower against the worst wound, the shriek and fainting.
void check_pain(CreatureEntry& entry, bool seen);

