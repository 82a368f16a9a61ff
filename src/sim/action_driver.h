// The action driver: begins, counts down and completes every creature's actions each tick.
#pragma once

// One tick of actions for every creature (heat and reactions every 10th tick, health every
// 100th, by tick_counter).
void run_creature_actions();
