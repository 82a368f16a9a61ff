#include "sim/tick_phases.h"

#include <chrono>

namespace {

TickPhaseTimes* recorder = nullptr;
TICK_PHASE current_phase = TICK_PHASE_NONE;
std::chrono::steady_clock::time_point phase_start;

// Charges the time since the last switch to the current phase and starts the next span.
void switch_phase(TICK_PHASE next) {
    const auto now = std::chrono::steady_clock::now();
    recorder->seconds[static_cast<size_t>(current_phase)] += std::chrono::duration<double>(now - phase_start).count();
    phase_start = now;
    current_phase = next;
}

}  // namespace

TickPhaseTimes* tick_phase_recorder() { return recorder; }

void set_tick_phase_recorder(TickPhaseTimes* times) {
    recorder = times;
    current_phase = TICK_PHASE_NONE;
    phase_start = std::chrono::steady_clock::now();
}

ScopedTickPhase::ScopedTickPhase(TICK_PHASE phase) {
    if (!recorder) return;
    active_ = true;
    outer_ = current_phase;
    ++recorder->entries[static_cast<size_t>(phase)];
    switch_phase(phase);
}

ScopedTickPhase::~ScopedTickPhase() {
    // A recorder removed while the scope was open is not written to.
    if (active_ && recorder) switch_phase(outer_);
}
