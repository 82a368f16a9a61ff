// Where the time of a world step goes, for the benchmarks: the behaviour, the loose objects, the
// ground upkeep, the creatures' actions, their heat and reactions and their health each open a
// scoped phase. Nothing is measured unless a recorder is installed; a phase opened inside another
// is charged to itself alone, so the phases add up to the time spent in them.
#pragma once

#include "platform/phase_clock.h"

enum TICK_PHASE : int {
    TICK_PHASE_NONE = 0,  // outside every phase (the clock, spells, prompts)
    TICK_PHASE_BEHAVIOUR = 1,
    TICK_PHASE_LOOSE_OBJECTS = 2,
    TICK_PHASE_GROUND = 3,  // ground objects and environment points
    TICK_PHASE_ACTIONS = 4,  // the action driver but for the two below
    TICK_PHASE_HEAT_AND_REACTIONS = 5,
    TICK_PHASE_HEALTH = 6,
    TICK_PHASE_COUNT = 7,
};

static_assert(TICK_PHASE_COUNT <= MAX_CLOCK_PHASES, "too many phases for the clock");

using TickPhaseTimes = PhaseTimes;

extern PhaseClock tick_phase_clock;

// The recorder in use, or null (the game's case).
TickPhaseTimes* tick_phase_recorder();
// Installs a recorder (null removes it); the phase stack starts empty.
void set_tick_phase_recorder(TickPhaseTimes* times);

// Charges the time from its making to its end to `phase`, pausing the phase it interrupts.
class ScopedTickPhase : public ScopedPhase {
public:
    explicit ScopedTickPhase(TICK_PHASE phase) : ScopedPhase(tick_phase_clock, phase) {}
};
