/*
 * Checks the shared random_state generator from fixed states: the raw sequence of step_random, the
 * limits of random_below, and that random_below equals one step scaled to its range. Each test
 * sets random_state first, because the draws read and change it.
 */
#include <gtest/gtest.h>

#include "platform/random.h"

TEST(Random, KnownSequenceFromZero) {
    random_state = 0;
    EXPECT_EQ(step_random(), 99979777);
    EXPECT_EQ(step_random(), 1584092622);
    EXPECT_EQ(step_random(), 2031805943);
}

TEST(Random, BelowBounds) {
    random_state = 12345;
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(random_below(1), 0);
    int32_t before = random_state;
    EXPECT_EQ(random_below(0), 0);
    // A range of 0 still uses up a draw, although its result is fixed.
    EXPECT_NE(random_state, before);
    for (int i = 0; i < 1000; ++i) {
        int32_t v = random_below(7);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
    }
}

TEST(Random, BelowIsTheStateScaledToTheRange) {
    // Every range gives trunc(state * 2^-31 * n) of the new state.
    const uint32_t ranges[] = {2, 3, 10, 500, 1u << 31};
    random_state = 0;
    for (uint32_t n : ranges)
        for (int i = 0; i < 200; ++i) {
            int32_t before = random_state;
            int32_t got = random_below(n);
            ASSERT_GE(random_state, 0);
            // Rewinding lets step_random repeat the very step that random_below took. From state
            // 99979777, for example, a range of 500 gives 23.28, cut to 23.
            random_state = before;
            uint32_t state = static_cast<uint32_t>(step_random());
            double expected = static_cast<double>(state) / 2147483648.0 * static_cast<double>(n);
            ASSERT_EQ(static_cast<uint32_t>(got), static_cast<uint32_t>(expected)) << n;
        }
}
