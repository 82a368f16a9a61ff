// The sky: 1000 stars and a sun from the star seed, the same sky from the same seed, their
// directions and colours, and pinned skies that guard the order of draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "field_fixture.h"
#include "gen/names.h"
#include "world/sky.h"

namespace {

using Sky = FieldWorldTest;

// Each step multiplies the running value by 31 before adding, so order counts: from 0, bytes 65
// then 66 give 65 * 31 + 66 = 2081, while 66 then 65 give 2111. Unsigned arithmetic makes the
// overflow wrap in a defined way.
uint32_t mix(uint32_t h, uint32_t v) { return h * 31u + v; }

// Every name, direction and colour of the sky.
uint32_t sky_checksum() {
    uint32_t h = 0;
    // Floats go in as their bit patterns, so a change in the last bit of a direction or colour
    // changes the checksum; no tolerance is involved.
    auto add_body = [&](const char* name, const float* direction, const float* brightness) {
        for (const char* c = name; *c; ++c) h = mix(h, static_cast<uint8_t>(*c));
        for (int i = 0; i < 3; ++i) h = mix(h, std::bit_cast<uint32_t>(direction[i]));
        for (int i = 0; i < 3; ++i) h = mix(h, std::bit_cast<uint32_t>(brightness[i]));
    };
    // Stars go in before suns and both in list order, so the same bodies listed in another order
    // would give another checksum.
    for (const auto& s : universe_state.star_list) add_body(s->name, s->direction, s->brightness);
    for (const auto& s : universe_state.sun_list) add_body(s->name, s->direction, s->brightness);
    return h;
}

TEST_F(Sky, OneSeedGivesTheSameSky) {
    random_state = 8675309;
    generate_sky();
    const uint32_t first = sky_checksum();
    const std::string first_name = universe_state.star_list[0]->name;
    // generate_sky appends and moves random_state on, so a repeat needs both lists emptied and the
    // seed set again.
    universe_state.star_list.clear();
    universe_state.sun_list.clear();
    random_state = 8675309;
    generate_sky();
    EXPECT_EQ(sky_checksum(), first);
    EXPECT_EQ(universe_state.star_list[0]->name, first_name);
    random_state = 8675310;
    universe_state.star_list.clear();
    universe_state.sun_list.clear();
    generate_sky();
    EXPECT_NE(sky_checksum(), first);
}

TEST_F(Sky, StarsLieOnTheSkySphereWithWhiteOrTintedLight) {
    random_state = 12;
    generate_sky();
    // Fatal checks, because sun_list[0] is read further down and the tint bounds assume 1000
    // stars.
    ASSERT_EQ(universe_state.star_list.size(), 1000u);
    ASSERT_EQ(universe_state.sun_list.size(), 1u);
    int tinted = 0;
    for (const auto& star : universe_state.star_list) {
        const float* d = star->direction;
        // The squares are summed in double so that the test adds no float rounding of its own.
        // Floats near 200000 lie 1/64 apart, which the tolerance of 0.1 covers.
        const double length = std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
        EXPECT_NEAR(length, 200000.0, 0.1);
        EXPECT_GT(std::strlen(star->name), 0u);
        // One brightness in every channel that the tint did not take away.
        float lit = 0.0f;
        int dark = 0;
        for (float b : star->brightness) {
            EXPECT_GE(b, 0.0f);
            EXPECT_LE(b, 1.0f);
            if (b == 0.0f)
                ++dark;
            else if (lit == 0.0f)
                lit = b;
            else
                EXPECT_EQ(b, lit);
        }
        // A star with all three channels at 0 was drawn with no brightness at all, which says
        // nothing about tint, so it is not counted.
        if (dark > 0 && dark < 3) ++tinted;
    }
    // About 6 stars in 106 are tinted.
    EXPECT_GT(tinted, 20);
    EXPECT_LT(tinted, 100);
    const Sun& sun = *universe_state.sun_list[0];
    EXPECT_EQ(sun.direction[0], 0.0f);
    EXPECT_EQ(sun.direction[1], 0.0f);
    EXPECT_EQ(sun.direction[2], -200000.0f);
    EXPECT_EQ(sun.size, 50.0f);
    const float brightest = *std::max_element(sun.brightness, sun.brightness + 3);
    // Only the strongest channel has a lower limit, since a sun may lack a channel: the first
    // pinned sun below has red 0 and blue 220.
    EXPECT_GE(brightest, 200.0f / 255.0f);
    EXPECT_LE(brightest, 1.0f);
}

TEST_F(Sky, ASecondSkyIsAppended) {
    random_state = 3;
    generate_sky();
    generate_sky();
    EXPECT_EQ(universe_state.star_list.size(), 2000u);
    EXPECT_EQ(universe_state.sun_list.size(), 2u);
}

// The first star again from the rules: name, brightness, tint, then the three direction draws.
TEST_F(Sky, TheFirstStarTakesItsDrawsInOrder) {
    random_state = 4444;
    char name[PERSONAL_NAME_SIZE] = {};
    make_personal_name(name);
    const float brightness = static_cast<float>(random_below(256)) * (1.0f / 255.0f);
    // Draws 0 to 105, of which only 0 to 5 take channels away. Tint 5, for instance, darkens both
    // red and blue; 6 and above leave the light white.
    const int32_t tint = random_below(106);
    // Each component runs from -5000 to 5000. A draw of (3000, 4000, 0) has length 5000 and ends
    // up as (120000, 160000, 0).
    const float x = static_cast<float>(random_below(10001) - 5000);
    const float y = static_cast<float>(random_below(10001) - 5000);
    const float z = static_cast<float>(random_below(10001) - 5000);
    const float length = std::sqrt(x * x + y * y + z * z);
    // Back to the same state, so that generate_sky repeats the draws just made by hand.
    random_state = 4444;
    generate_sky();
    const Star& star = *universe_state.star_list[0];
    EXPECT_STREQ(star.name, name);
    EXPECT_EQ(star.brightness[0], tint == 1 || tint == 3 || tint == 5 ? 0.0f : brightness);
    EXPECT_EQ(star.brightness[2], tint == 0 || tint == 4 || tint == 5 ? 0.0f : brightness);
    // Written in float and in this order of operations because the comparison is exact;
    // multiplying before dividing could round differently.
    EXPECT_EQ(star.direction[0], x / length * 200000.0f);
    EXPECT_EQ(star.direction[1], y / length * 200000.0f);
    EXPECT_EQ(star.direction[2], z / length * 200000.0f);
}

struct PinnedSky {
    int32_t star_seed;
    const char* first_star;
    const char* sun;
    int sun_red, sun_blue;  // x 255
    uint32_t checksum;
    // The random state after the sky also catches an added draw whose result is never used, which
    // the checksum cannot show.
    int32_t state_after;
};

// Computed once (the first star's draws are checked from the rules above); any change to the
// order or number of draws changes them.
const PinnedSky PINNED[] = {
    {1, "Dung", "Vongthuftev", 0, 220, 3531962389u, 474517233},
    {-20, "Ap", "Nyvchem", 0, 213, 811512923u, 434398058},
    {77777777, "Vuz", "Bekgenglet", 227, 227, 339702846u, 724214988},
};

TEST_F(Sky, PinnedSkiesGuardTheDrawOrder) {
    for (const PinnedSky& p : PINNED) {
        SCOPED_TRACE(p.star_seed);
        universe_state.star_list.clear();
        universe_state.sun_list.clear();
        random_state = p.star_seed;
        generate_sky();
        EXPECT_STREQ(universe_state.star_list[0]->name, p.first_star);
        EXPECT_STREQ(universe_state.sun_list[0]->name, p.sun);
        // Brightness is a whole number over 255, so scaling and rounding give back that number
        // despite float error.
        EXPECT_EQ(std::lround(universe_state.sun_list[0]->brightness[0] * 255.0f), p.sun_red);
        EXPECT_EQ(std::lround(universe_state.sun_list[0]->brightness[2] * 255.0f), p.sun_blue);
        EXPECT_EQ(sky_checksum(), p.checksum);
        EXPECT_EQ(random_state, p.state_after);
    }
}

}  // namespace
