// Beginning a new life: the player's creature from the character request, its start somewhere
// on dry land of a random world, the base world view and the awakening message.
#pragma once

#include "gen/creation_request.h"

constexpr int NEW_CHARACTER_NAME_LIMIT = 40;
// The request character creation fills; begin_new_life makes the player from it. Its name
// points at new_character_name, the typed name.
extern CreationRequest new_character_request;
extern char new_character_name[NEW_CHARACTER_NAME_LIMIT + 1];

// Turns new_character_request into the player's creature, opens the world view under the
// awakening text and draws the first frame. program_mode is MODE_GAME already.
void begin_new_life();
// The player's creature, its magic skills, its start tile and the map streamed round it.
void create_player_creature();
// A random world and a spot in it (on land when the world has terrain), streamed in.
void choose_start_location();
