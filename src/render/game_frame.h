// One frame of the world view: the frame-rate clock, the dead player's panels, the orbit
// camera, the sky with its stars and suns, fog and the view volume, then the world contents,
// the highlight marks and the head-up display.
#pragma once

#include <cstdint>

struct GameViewState;

// The last ten drawn frames: how many game frames each stands for and how long it took.
struct FrameRateRing {
    double last_tick = -1.0;  // -1 until the first drawn frame starts the clock
    int32_t index = 0;
    double frame_counts[10] = {};
    double frame_times[10] = {};
    double count_sum = 0.0;
    double time_sum = 0.0;
};

extern FrameRateRing frame_rate_ring;
// Game frames per second, recomputed every tenth drawn frame; the head-up display shows it.
extern double frame_rate;

// Records one drawn frame at `now` (milliseconds) standing for skipped + 1 game frames.
void step_frame_rate_ring(FrameRateRing& ring, double& rate, uint32_t now, int16_t skipped);

// Draws the world view from yaw (radians), elevation (0..2) and distance (world units).
void draw_game_frame(GameViewState& view, float yaw, float elevation, float distance);
