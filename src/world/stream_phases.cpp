/*
 * Keeps one shared phase clock and passes recorder reads and changes to it.
 */
#include "world/stream_phases.h"

PhaseClock stream_phase_clock;

StreamPhaseTimes* stream_phase_recorder() { return stream_phase_clock.recorder; }

void set_stream_phase_recorder(StreamPhaseTimes* times) { set_phase_recorder(stream_phase_clock, times); }
