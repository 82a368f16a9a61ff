// The frame built from an axis and a reference: orthonormal and right-handed, its third column
// the normalised axis, its first perpendicular to both directions; parallel or zero directions
// give the plain axes, and both arguments come back normalised.
#include <gtest/gtest.h>

#include <cmath>

#include "render/body_posing.h"

namespace {

float column_dot(const float m[9], int a, int b) { return m[a] * m[b] + m[3 + a] * m[3 + b] + m[6 + a] * m[6 + b]; }

float determinant(const float m[9]) {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

TEST(OrthonormalFrame, IsARightHandedFrameAboutTheAxis) {
    struct Case {
        const char* what;
        float axis[3];
        float reference[3];
        float third[3];  // the normalised axis
    };
    const Case cases[] = {
        {"tilted", {3, -4, 12}, {0, 0, 1}, {3 / 13.0f, -4 / 13.0f, 12 / 13.0f}},
        {"level", {0, 2, 0}, {1, 0, 0.5f}, {0, 1, 0}},
        {"unnormalised reference", {-1, -2, 2}, {0, 7, 0}, {-1 / 3.0f, -2 / 3.0f, 2 / 3.0f}},
        {"along the reference", {0, 0, 5}, {0, 0, 2}, {0, 0, 1}},
        {"against the reference", {0, 0, -3}, {0, 0, 1}, {0, 0, -1}},
        {"zero axis", {0, 0, 0}, {1, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float axis[3] = {c.axis[0], c.axis[1], c.axis[2]};
        float reference[3] = {c.reference[0], c.reference[1], c.reference[2]};
        float m[9];
        orthonormalize_frame(axis, reference, m);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m[3 * k + 2], c.third[k], 1e-6f) << k;
            EXPECT_NEAR(axis[k], c.third[k], 1e-6f) << k;
        }
        EXPECT_NEAR(std::sqrt(reference[0] * reference[0] + reference[1] * reference[1] + reference[2] * reference[2]),
                    1.0f, 1e-6f);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) EXPECT_NEAR(column_dot(m, a, b), a == b ? 1.0f : 0.0f, 1e-5f) << a << b;
        EXPECT_NEAR(determinant(m), 1.0f, 1e-5f);
        // The first column is perpendicular to the reference too.
        EXPECT_NEAR(m[0] * reference[0] + m[3] * reference[1] + m[6] * reference[2], 0.0f, 1e-5f);
    }
}

// Parallel directions keep x as the first column (flipped only to stay right-handed).
TEST(OrthonormalFrame, ParallelDirectionsGiveThePlainAxes) {
    float up[3] = {0, 0, 4}, ref[3] = {0, 0, 1}, m[9];
    orthonormalize_frame(up, ref, m);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(m[k], identity[k]) << k;
    float down[3] = {0, 0, -1}, ref2[3] = {0, 0, 1};
    orthonormalize_frame(down, ref2, m);
    const float flipped[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(m[k], flipped[k]) << k;
}

}  // namespace
