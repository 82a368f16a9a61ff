// Where the time of bringing the map in goes, for the benchmarks: the generators of the terrain,
// the ground textures, a chunk's tiles and meshes, and its population each open a scoped phase.
// Nothing is measured unless a recorder is installed; a phase opened inside another is charged
// to itself alone, so the phases add up to the time spent in them.
#pragma once

#include "platform/phase_clock.h"

enum STREAM_PHASE : int {
    STREAM_PHASE_NONE = 0,  // outside every phase
    STREAM_PHASE_TERRAIN = 1,
    STREAM_PHASE_GROUND_TEXTURE = 2,
    STREAM_PHASE_TILES = 3,
    STREAM_PHASE_MESHES = 4,
    STREAM_PHASE_POPULATION = 5,
    STREAM_PHASE_COUNT = 6,
};

static_assert(STREAM_PHASE_COUNT <= MAX_CLOCK_PHASES, "too many phases for the clock");

using StreamPhaseTimes = PhaseTimes;

extern PhaseClock stream_phase_clock;

// The recorder in use, or null (the game's case).
StreamPhaseTimes* stream_phase_recorder();
// Installs a recorder (null removes it); the phase stack starts empty.
void set_stream_phase_recorder(StreamPhaseTimes* times);

// Charges the time from its making to its end to `phase`, pausing the phase it interrupts.
class ScopedStreamPhase : public ScopedPhase {
public:
    explicit ScopedStreamPhase(STREAM_PHASE phase) : ScopedPhase(stream_phase_clock, phase) {}
};
