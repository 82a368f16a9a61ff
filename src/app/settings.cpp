#include "app/settings.h"

int32_t screen_width = 640;
int32_t screen_height = 480;
int32_t color_depth = 32;
uint8_t old_text = 0;
uint8_t fullscreen_requested = 0;

uint8_t fullscreen = 0;
uint8_t alternate_title = 0;
uint8_t verbose = 1;
uint8_t large_advance_increments = 1;
int16_t near_progressive_meshes = 0;
int16_t far_progressive_meshes = 0;
uint8_t fog = 1;
uint8_t creature_models = 1;
uint8_t smooth_animation = 1;
uint8_t smooth_shading = 1;
uint8_t individual_textures = 1;
float text_expand_x = 0.0f;
float text_expand_y = 0.0f;
uint8_t stars_planets_suns = 1;
int16_t max_frame_skip = 5;
int16_t prog_level = 0;
uint8_t cursor_follows_ground = 0;
uint8_t show_frame_rate = 0;
uint8_t highlight_things = 0;
uint8_t survivor_mode = 0;

void read_display_settings() {}
void read_settings() {}
