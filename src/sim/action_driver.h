// The action driver: every tick it turns and animates bodies, pours spilled blood, begins the
// queued orders, resolves attacks, completes actions, steps moves and counts action time down,
// with heat and reactions every 10th tick and the health update every 100th (by tick_counter).
#pragma once

// One tick of actions for every creature in creature_list, pass by pass.
void run_creature_actions();

// Whether the closed intervals [low1, high1] and [low2, high2] overlap (the reach of a strike
// against a body part).
bool intervals_overlap(double low1, double high1, double low2, double high2);
