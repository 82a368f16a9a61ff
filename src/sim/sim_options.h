// The options of the settings file that the simulation itself reads. The settings code (app)
// defines and reads them; they are declared here so that the simulation need not know the app.
#pragma once

#include <cstdint>

extern uint8_t verbose;           // announce attacks, throws and shots
extern uint8_t smooth_animation;  // blend poses between animation steps
extern uint8_t survivor_mode;     // the player neither dies nor passes out, and the player's wounds close
