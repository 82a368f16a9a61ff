// The sky of the world view by the hour: the colour ramp from night through dawn to day (the
// daylight is the clock's, app/game_tick.h), the star turn, and the sky fill with its stars
// and suns; and the fog that matches it.
#pragma once

#include <cstdint>

struct FrameCamera;

// The stars' turn in degrees: one turn a day, never exactly 0.
float star_angle_degrees(int32_t time_of_day);
// Above the horizon: black at night, through the dawn colour to the day colour.
void sky_colour(float daylight, float out[3]);
// Below the horizon, and the fog's colour: (0, 0.55 L, 0.75 L).
void lower_sky_colour(float daylight, float out[3]);

// Fills the 3D view with the sky split at horizon_y (window y) and, below the overhead view,
// draws the stars and suns above the horizon. The sky camera is current; left current.
void draw_sky(const FrameCamera& camera, float horizon_y);
// Linear fog when the fog option is on: grey and far in the overhead view, else from the eye
// distance, reaching further by day, in the lower sky colour. Off when the option is off.
void set_frame_fog(const FrameCamera& camera);
