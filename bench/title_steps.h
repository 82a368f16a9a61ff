// The title loop run inside the benchmark with the real clock, for the lengths of its steps.
#pragma once

#include <string>
#include <vector>

struct TitleSteps {
    // Step lengths of the title's own passes on the millisecond counter (the pacing rule's measure).
    std::vector<double> counter_ms;
    // The pacing wait between empty frames on the monotonic clock: step lengths from one return
    // of the wait to the next, and how long after the 10 ms mark each wait returned.
    std::vector<double> wall_ms;
    std::vector<double> late_ms;
};

// Starts the game as the program does (settings, sound, window, title) in game_dir, runs its
// main loop for `seconds`, then its pacing wait between empty frames for `seconds`; empty when
// the window could not be opened.
TitleSteps run_title_steps(const std::string& game_dir, double seconds);
