#include "platform/phase_clock.h"

namespace {

// Charges the time since the last switch to the current phase and starts the next span.
void switch_phase(PhaseClock& clock, int next) {
    const auto now = std::chrono::steady_clock::now();
    clock.recorder->seconds[static_cast<size_t>(clock.current)] +=
        std::chrono::duration<double>(now - clock.start).count();
    clock.start = now;
    clock.current = next;
}

}  // namespace

void set_phase_recorder(PhaseClock& clock, PhaseTimes* times) {
    clock.recorder = times;
    clock.current = 0;
    clock.start = std::chrono::steady_clock::now();
}

ScopedPhase::ScopedPhase(PhaseClock& clock, int phase) : clock_(clock) {
    if (!clock.recorder || phase < 0 || phase >= MAX_CLOCK_PHASES) return;
    active_ = true;
    outer_ = clock.current;
    ++clock.recorder->entries[static_cast<size_t>(phase)];
    switch_phase(clock, phase);
}

ScopedPhase::~ScopedPhase() {
    // A recorder removed while the scope was open is not written to.
    if (active_ && clock_.recorder) switch_phase(clock_, outer_);
}
