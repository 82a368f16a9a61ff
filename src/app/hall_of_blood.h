// The Hall of Blood: the screen of the high-score list and its keys.
#pragma once

#include <cstdint>

// Draws the list; called on every pass of the main loop in MODE_HALL_OF_BLOOD.
void draw_hall_of_blood();
// The mode's key handler: ENTER returns to the title.
void handle_hall_of_blood_key(uint32_t message, int32_t key);
