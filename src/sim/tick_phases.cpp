#include "sim/tick_phases.h"

PhaseClock tick_phase_clock;

TickPhaseTimes* tick_phase_recorder() { return tick_phase_clock.recorder; }

void set_tick_phase_recorder(TickPhaseTimes* times) { set_phase_recorder(tick_phase_clock, times); }
