/*
 * Fills the universe's star list and then its sun list with randomly drawn bodies, each given a
 * name, one grey level for all three channels and perhaps a tint from apply_tint. Stars are
 * scattered around the origin at a fixed distance, while the sun has a fixed place and size. The
 * draws share one random sequence, so adding, removing or moving one changes everything drawn
 * after it for the same seed.
 */
#include "world/sky.h"

#include <cmath>
#include <memory>

#include "gen/names.h"
#include "platform/random.h"
#include "world/universe_state.h"

namespace {

// Tints 0 to 5 take colour channels away (red 0, green 1, blue 2); any other tint leaves white.
void apply_tint(int32_t tint, float brightness[3]) {
    static constexpr bool REMOVES[6][3] = {
        {false, false, true},  // 0: no blue
        {true, false, false},  // 1: no red
        {false, true, false},  // 2: no green
        {true, true, false},   // 3: no red or green
        {false, true, true},   // 4: no green or blue
        {true, false, true},   // 5: no red or blue
    };
    if (tint < 0 || tint > 5) return;
    for (int c = 0; c < 3; ++c)
        if (REMOVES[tint][c]) brightness[c] = 0.0f;
}

template <size_t N>
void make_sky_name(char (&name)[N]) {
    static_assert(N == PERSONAL_NAME_SIZE);
    make_personal_name(name);
}

}  // namespace

void generate_sky() {
    for (int i = 0; i < SKY_STAR_COUNT; ++i) {
        auto star = std::make_unique<Star>();
        make_sky_name(star->name);
        const float brightness = static_cast<float>(random_below(256)) * (1.0f / 255.0f);
        for (float& channel : star->brightness) channel = brightness;
        // Only 6 of the 106 possible draws name a tint, so about one star in eighteen is coloured.
        apply_tint(random_below(106), star->brightness);
        float x = 0.0f, y = 0.0f, z = 0.0f;
        // The zero vector is drawn again because it has no direction and would make the divisions
        // by length fail.
        do {
            x = static_cast<float>(random_below(10001) - 5000);
            y = static_cast<float>(random_below(10001) - 5000);
            z = static_cast<float>(random_below(10001) - 5000);
        } while (x == 0.0f && y == 0.0f && z == 0.0f);
        const float length = std::sqrt(x * x + y * y + z * z);
        star->direction[0] = x / length * SKY_DISTANCE;
        star->direction[1] = y / length * SKY_DISTANCE;
        star->direction[2] = z / length * SKY_DISTANCE;
        universe_state.star_list.push_back(std::move(star));
    }
    auto sun = std::make_unique<Sun>();
    make_sky_name(sun->name);
    const float brightness = static_cast<float>(random_below(56) + 200) / 255.0f;
    for (float& channel : sun->brightness) channel = brightness;
    // Here 6 of the 7 draws tint.
    apply_tint(random_below(7), sun->brightness);
    sun->direction[0] = 0.0f;
    sun->direction[1] = 0.0f;
    sun->direction[2] = -SKY_DISTANCE;
    sun->size = SUN_SIZE;
    universe_state.sun_list.push_back(std::move(sun));
}
