// The screens the world view's letter commands open: each builds its record from the player as
// the player stands now and pushes it at the front of the screen stack. Callers check that the
// player is alive where the command needs it; the openers only build.
#pragma once

#include <cstdint>

struct CombatOptionsScreen;
struct AbilitiesScreen;

// Placeholder screens (status on Esc, social, quests) and the options screen's block.
void open_status_screen();
void open_options_screen();
void open_social_screen();
void open_quests_screen();
// The help screen keeps no data.
void open_help_screen();
// Manipulate: the empty record, then its lists from the player's surroundings.
void open_manipulate_screen();
// Movement options for the player's body and current intent.
void open_movement_options_screen();
// Combat options: the player's strike options, styles and strikers, with their scroll limits.
void open_combat_options_screen();
// Inventory of the player's grasps and body.
void open_inventory_screen();
// Travel: the record, then the map-view meshes of every area grid of the active area.
void open_travel_screen();
// Abilities the player can activate by choice, from the body and then the current mind.
void open_abilities_screen();

// The scroll limit of one list of the combat-options screen: rows x row_step, or when that runs
// past the list's box, how far the box must scroll to show the last row.
int32_t combat_list_scroll_limit(int32_t rows, int32_t row_step, int32_t list_top, int32_t list_bottom);
