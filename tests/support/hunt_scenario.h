// Test and benchmark helper: hunts on the stock world (stock_world.h). The player's field of
// view is built as a life begins it, a hunter is put on a standable tile a given distance from
// its prey with a clear line of sight to it, and its mind is made fearless and aggressive so the
// creature behaviour takes it from there. No test framework.
#pragma once

#include <cstdint>

#include "world/tile_queries.h"

struct CreatureEntry;

// The first stock species of that diet (DIET) other than `except`, or -1.
int32_t find_species_of_diet(int16_t diet, int32_t except);

// Takes every creature but the player's out of the list, as streaming takes them out (their
// site members may place them again), so only the creatures a scenario adds take part.
void remove_all_but_player();

// The view mask for radius 20 and the field of view from the player's tile, as when a life
// begins. False when there is no player.
bool build_player_view();

// A standable tile no creature stands on, `distance` tiles from `prey`'s along x or y (the
// other axis 0 to `distance`, a few levels up or down), with a clear line of sight from it to
// the prey's tile and back. Searched in a fixed order; false when none is loaded.
bool find_tile_in_sight(const CreatureEntry& prey, int32_t distance, TilePosition& out);

// A creature of `species` (caste drawn) standing at the centre of tile `at`, with its marker
// there; null as add_standing_creature gives it.
CreatureEntry* add_creature_at(const TilePosition& at, int32_t species);

// The current mind's fear and aggression.
bool set_fear_and_aggression(CreatureEntry& entry, int32_t fear, int32_t aggression);

// Distance between two entries in world units (20 a tile).
double entry_distance(const CreatureEntry& a, const CreatureEntry& b);
