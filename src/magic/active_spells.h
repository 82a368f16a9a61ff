// The spells being cast and their step machine.
#pragma once

// Runs every active spell one tick (once per world advance).
void tick_active_spells();
