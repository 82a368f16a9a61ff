// Where time goes, for the benchmarks: a clock that charges the time between scope switches to
// numbered phases (0 is outside every phase). Nothing is measured unless a recorder is
// installed; a phase opened inside another is charged to itself alone, so the phases add up to
// the time spent in them.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

constexpr int MAX_CLOCK_PHASES = 8;

struct PhaseTimes {
    std::array<double, MAX_CLOCK_PHASES> seconds{};  // exclusive time per phase
    std::array<int64_t, MAX_CLOCK_PHASES> entries{};  // scopes opened per phase
};

struct PhaseClock {
    PhaseTimes* recorder = nullptr;  // null: nothing is measured (the game's case)
    int current = 0;
    std::chrono::steady_clock::time_point start;
};

// Installs a recorder on the clock (null removes it); the phase stack starts empty.
void set_phase_recorder(PhaseClock& clock, PhaseTimes* times);

// Charges the time from its making to its end to `phase`, pausing the phase it interrupts.
class ScopedPhase {
public:
    ScopedPhase(PhaseClock& clock, int phase);
    ~ScopedPhase();
    ScopedPhase(const ScopedPhase&) = delete;
    ScopedPhase& operator=(const ScopedPhase&) = delete;

private:
    PhaseClock& clock_;
    int outer_ = 0;
    bool active_ = false;
};
