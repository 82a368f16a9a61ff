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
    EXPECT_NE(random_state, before);
    for (int i = 0; i < 1000; ++i) {
        int32_t v = random_below(7);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
    }
}
