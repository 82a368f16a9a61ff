// Deterministic noise for the painters: hashed lattice values, so the same seed always gives the
// same picture, with an optional period so that textures tile without seams.
#pragma once

#include <cstdint>

// A value in [0, 1) from integer coordinates and a seed.
float hash_unit(int32_t x, int32_t y, uint32_t seed);

// Smooth value noise in [0, 1] at (x, y) in lattice units; with period > 0 the lattice wraps
// every `period` cells in both directions.
float value_noise(float x, float y, uint32_t seed, int period = 0);

// Sum of `octaves` layers of value noise, each twice the frequency and half the weight of the
// one before, normalised to [0, 1]. `cells` is the lattice size of the first layer over one
// picture width (and the period when tiling).
float fractal_noise(float u, float v, int cells, int octaves, uint32_t seed, bool tiling);

// Distance to the nearest of a jittered grid of points (cells x cells over the unit square,
// wrapping), and the seed-hash of that point's cell in `cell_id`. Used for scales and plates.
float cell_distance(float u, float v, int cells, uint32_t seed, float* second_distance, uint32_t* cell_id);
