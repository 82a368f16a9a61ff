// The Hall of Blood: the screen of the high-score list, entering it (recording the life that
// ended, when there is one) and its keys.
#pragma once

#include <cstdint>

// Loads the list from save/highscore, records the player's ended life when record_life (and
// rewrites the file when it entered the list), and draws the first two frames. program_mode is
// already MODE_HALL_OF_BLOOD.
void open_hall_of_blood(bool record_life);
// Draws the list; called on every pass of the main loop in MODE_HALL_OF_BLOOD.
void draw_hall_of_blood();
// The mode's key handler: ENTER clears the world and returns to the title.
void handle_hall_of_blood_key(uint32_t message, int32_t key);
// A life's score: the levels of every skill of the player's current mind.
int32_t score_player_life();
