#include "sim/action_driver.h"

bool intervals_overlap(double low1, double high1, double low2, double high2) {
    return low1 > low2 ? low1 <= high2 : low2 <= high1;
}

// The passes come with the next commit.
void run_creature_actions() {}
