// The settings from init/init.txt: the display settings read before the window exists and the
// options read after it. The program never writes the file.
#pragma once

#include <cstdint>

#include "sim/sim_options.h"  // verbose, smooth_animation

// Display settings (first pass).
extern int32_t screen_width;
extern int32_t screen_height;
extern int32_t color_depth;
extern uint8_t old_text;
extern uint8_t fullscreen_requested;  // the fullscreen choice passed to create_gl_window

// Options (second pass).
extern uint8_t fullscreen;  // whether the window really is fullscreen
extern uint8_t alternate_title;
extern uint8_t large_advance_increments;
extern int16_t near_progressive_meshes;
extern int16_t far_progressive_meshes;
extern uint8_t fog;
extern uint8_t creature_models;
extern uint8_t smooth_shading;
extern uint8_t individual_textures;
extern float text_expand_x;
extern float text_expand_y;
extern uint8_t stars_planets_suns;
extern int16_t max_frame_skip;
extern int16_t prog_level;
extern uint8_t cursor_follows_ground;
extern uint8_t show_frame_rate;
extern uint8_t highlight_things;

// The display defaults: windowed 640 x 480 in 32-bit colour, bitmap-font text.
void set_display_defaults();
// First pass: fullscreen, resolution, color_depth and old_text over the display defaults.
void read_display_settings();
// Second pass: resets the run's counters and every option, reads the file, then starts the
// sound, names the built-in fields and lays out the interface.
void read_settings();
