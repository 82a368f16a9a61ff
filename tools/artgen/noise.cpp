/*
 * Computes noise from coordinates and a seed alone, with no stored state, so a picture comes out
 * the same on each run and in any order of pixels. Grid corners are hashed to numbers, which
 * value_noise blends, fractal_noise layers and cell_distance uses to scatter points. Patterns tile
 * because grid indices are wrapped before they are hashed.
 */
#include "noise.h"

#include <cmath>

namespace {

// Each step can be undone, so different inputs stay different. Zero gives zero, which is why
// hash_cell adds constants first.
uint32_t mix_bits(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

uint32_t hash_cell(int32_t x, int32_t y, uint32_t seed) {
    return mix_bits(static_cast<uint32_t>(x) * 0x9E3779B1u ^ mix_bits(static_cast<uint32_t>(y) + 0x632BE5ABu) ^
                    mix_bits(seed * 0x85EBCA77u + 0x27D4EB2Fu));
}

// A period of 0 or less switches wrapping off; with period 4, -1 becomes 3.
int32_t wrap_index(int32_t i, int period) {
    if (period <= 0) return i;
    i %= period;
    return i < 0 ? i + period : i;
}

float fade(float t) { return t * t * (3 - 2 * t); }

}  // namespace

float hash_unit(int32_t x, int32_t y, uint32_t seed) {
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(hash_cell(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float value_noise(float x, float y, uint32_t seed, int period) {
    // floor, not a cast, keeps negative places right: -0.25 lies in cell -1 at 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    float tx = fade(x - fx), ty = fade(y - fy);
    int32_t x0 = wrap_index(ix, period), x1 = wrap_index(ix + 1, period);
    int32_t y0 = wrap_index(iy, period), y1 = wrap_index(iy + 1, period);
    float a = hash_unit(x0, y0, seed), b = hash_unit(x1, y0, seed);
    float c = hash_unit(x0, y1, seed), d = hash_unit(x1, y1, seed);
    float top = a + (b - a) * tx;
    float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Needs at least one octave. Dividing by the total weight, 1.75 for three, keeps the sum within 0
// to 1.
float fractal_noise(float u, float v, int cells, int octaves, uint32_t seed, bool tiling) {
    float sum = 0, weight = 1, total = 0;
    int c = cells;
    for (int o = 0; o < octaves; ++o) {
        sum += value_noise(u * static_cast<float>(c), v * static_cast<float>(c), seed + static_cast<uint32_t>(o) * 101u,
                           tiling ? c : 0) *
               weight;
        total += weight;
        weight *= 0.5f;
        c *= 2;
    }
    return sum / total;
}

float cell_distance(float u, float v, int cells, uint32_t seed, float* second_distance, uint32_t* cell_id) {
    float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    int32_t ix = static_cast<int32_t>(std::floor(x)), iy = static_cast<int32_t>(std::floor(y));
    float best = 1e9f, second = 1e9f;
    uint32_t best_id = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            int32_t cx = ix + dx, cy = iy + dy;
            // The hash takes the wrapped cell but the position the unwrapped one, so a point is
            // the same across the seam and its distance stays true. Distances are in cells, not in
            // u and v.
            int32_t wx = wrap_index(cx, cells), wy = wrap_index(cy, cells);
            float px = static_cast<float>(cx) + 0.15f + 0.7f * hash_unit(wx, wy, seed);
            float py = static_cast<float>(cy) + 0.15f + 0.7f * hash_unit(wx, wy, seed + 7u);
            float d = std::hypot(px - x, py - y);
            if (d < best) {
                second = best;
                best = d;
                best_id = hash_cell(wx, wy, seed + 13u);
            } else if (d < second) {
                second = d;
            }
        }
    }
    if (second_distance) *second_distance = second;
    if (cell_id) *cell_id = best_id;
    return best;
}
