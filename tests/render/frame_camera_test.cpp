// The world frame's camera without a window: the orbit geometry by elevation, the target height
// from the sense centre with its fallbacks, the camera frame of far-off tiles, the sky ramp by
// the hour, the frame-rate ring, and the two key comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "app/game_tick.h"
#include "defs/species.h"
#include "render/frame_camera.h"
#include "render/frame_sky.h"
#include "render/frame_vectors.h"
#include "render/game_frame.h"
#include "render/mesh_slot.h"
#include "sim/creature_body.h"

namespace {

struct OrbitCase {
    float elevation;
    float a, d, r, eye_height;  // expected, for yaw 0.3, distance 40, target height 7
};

TEST(OrbitGeometryTest, EyeAndCentreFollowElevation) {
    const float yaw = 0.3f, u = 40.0f, h = 7.0f;
    const OrbitCase cases[] = {
        {0.0f, 0.0f, 40.0f, 0.0f, 7.0f},                      // first person: at the target height
        {0.5f, 0.5f, 40.0f, 20.0f, 7.0f + 0.5f * 40.0f / 2},  // 6u - 5d = u
        {1.0f, 1.0f, 40.0f, 40.0f, 27.0f},                    // distance u, u/2 above
        {1.5f, 1.0f, 21.0f, 21.0f, 7.0f + (240.0f - 105.0f) / 2},
        {2.0f, 1.0f, 1.0f, 1.0f, 7.0f + (240.0f - 5.0f) / 2},  // almost straight above, about 3u
    };
    for (const OrbitCase& c : cases) {
        SCOPED_TRACE(c.elevation);
        const OrbitGeometry g = compute_orbit_geometry(yaw, c.elevation, u, h);
        EXPECT_FLOAT_EQ(g.a, c.a);
        EXPECT_FLOAT_EQ(g.d, c.d);
        EXPECT_FLOAT_EQ(g.r, c.r);
        EXPECT_FLOAT_EQ(g.eye_height, c.eye_height);
        EXPECT_FLOAT_EQ(g.eye_distance, std::hypot(c.eye_height, c.r));
        EXPECT_NEAR(g.eye[0], c.r * std::sin(yaw), 1e-4);
        EXPECT_NEAR(g.eye[1], -c.r * std::cos(yaw), 1e-4);
        EXPECT_FLOAT_EQ(g.eye[2], c.eye_height);
        // The centre lies ahead of the target by what the eye lacks of its full distance.
        EXPECT_NEAR(g.centre[0], -(1 - c.a) * c.d * std::sin(yaw), 1e-4);
        EXPECT_NEAR(g.centre[1], (1 - c.a) * c.d * std::cos(yaw), 1e-4);
        EXPECT_FLOAT_EQ(g.centre[2], h);
    }
}

// Slot 1 and slot 3 with three models each, every height different.
void set_origins(CreatureBody& body) {
    body.meshes[MESH_SLOT_DRAWN].origins = {0, 0, 4.5f, 0, 0, 9.25f, 0, 0, 0.25f};
    body.meshes[MESH_SLOT_REST].origins = {0, 0, 3.5f, 0, 0, 8.75f, 0, 0, 0.5f};
}

TEST(SenseCentreHeightTest, SlotByElevationAndFallbacks) {
    struct Case {
        const char* what;
        bool has_definition;
        int16_t sense_centre;
        float elevation;
        float height;
    };
    const Case cases[] = {
        {"orbit reads the rest pose", true, 1, 1.0f, 8.75f},
        {"first person reads the drawn pose", true, 1, 0.0f, 9.25f},
        {"overhead reads the rest pose", true, 1, 2.0f, 8.75f},
        {"a model the slot lacks falls back to model 0", true, 3, 1.0f, 3.5f},
        {"a negative model falls back to model 0", true, -1, 0.0f, 4.5f},
        {"no definition: model 0", false, 1, 1.0f, 3.5f},
        {"a height below 1 is raised to 1", true, 2, 1.0f, 1.0f},
    };
    BodyDefinition def;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreatureBody body;
        set_origins(body);
        def.sense_centre_model = c.sense_centre;
        body.body_definition = c.has_definition ? &def : nullptr;
        EXPECT_FLOAT_EQ(sense_centre_height(body, c.elevation), c.height);
    }
    CreatureBody empty;  // a body without models looks from height 1
    empty.body_definition = &def;
    EXPECT_FLOAT_EQ(sense_centre_height(empty, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(sense_centre_height(empty, 0.0f), 1.0f);
}

TEST(CameraFrameTest, TileDifferencesKeepOffsetsExactFarFromTheOrigin) {
    FrameCamera camera;
    camera.reference_tile[0] = 100000001;
    camera.reference_tile[1] = -50000003;
    camera.reference_tile[2] = 70;
    camera.reference_offset[0] = 2.5f;
    camera.reference_offset[1] = 13.25f;
    camera.reference_offset[2] = 6.0f;
    const int32_t tile[3] = {100000003, -50000001, 69};
    const float offset[3] = {7.75f, 1.5f, 19.0f};
    float out[3];
    to_camera_frame(camera, tile, offset, out);
    EXPECT_FLOAT_EQ(out[0], 2 * 20.0f + 7.75f - 2.5f);
    EXPECT_FLOAT_EQ(out[1], -2 * 20.0f + 13.25f - 1.5f);  // the world's y turned round
    EXPECT_FLOAT_EQ(out[2], -1 * 20.0f + 19.0f - 6.0f);
}

TEST(SkyTest, DaylightColoursAndStarAngleByTheHour) {
    struct Case {
        int32_t time;
        float light;
        float sky[3];
        float star_angle;
    };
    const Case cases[] = {
        {0, 0.0f, {0, 0, 0}, -0.00001f},                        // midnight: black, the angle never 0
        {179999, 0.0f, {0, 0, 0}, -179999 / 2400.0f},
        {189000, 0.25f, {0.5f, 0.25f, 0.0f}, -189000 / 2400.0f},  // 2L x dawn
        {198000, 0.5f, {1.0f, 0.5f, 0.0f}, -198000 / 2400.0f},   // 05:30: all dawn, no day
        {207000, 0.75f, {0.5f, 0.55f, 0.4f}, -207000 / 2400.0f},  // half dawn, half day
        {432000, 1.0f, {0.0f, 0.6f, 0.8f}, -180.0f},              // noon: the day colour
        {666000, 0.5f, {1.0f, 0.5f, 0.0f}, -666000 / 2400.0f},   // dusk mirrors dawn
        {684000, 0.0f, {0, 0, 0}, -684000 / 2400.0f},
        {863999, 0.0f, {0, 0, 0}, -863999 / 2400.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const float light = daylight_at(c.time);
        EXPECT_NEAR(light, c.light, 1e-6);
        float sky[3], lower[3];
        sky_colour(light, sky);
        lower_sky_colour(light, lower);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(sky[k], c.sky[k], 1e-5) << k;
        EXPECT_FLOAT_EQ(lower[0], 0.0f);
        EXPECT_FLOAT_EQ(lower[1], 0.55f * c.light);
        EXPECT_FLOAT_EQ(lower[2], 0.75f * c.light);
        EXPECT_FLOAT_EQ(star_angle_degrees(c.time), c.star_angle);
    }
    // Just below 05:30 the dawn branch gives almost the colour of 05:30 itself.
    float below[3];
    sky_colour(daylight_at(197999), below);
    EXPECT_NEAR(below[0], 1.0f, 1e-3);
    EXPECT_NEAR(below[1], 0.5f, 1e-3);
}

TEST(FrameRateRingTest, FirstFrameStartsTheClockAndEveryTenthFrameSetsTheRate) {
    FrameRateRing ring;
    ring.frame_counts[4] = 99;  // left from an earlier run: the first frame clears it
    double rate = -7.0;
    step_frame_rate_ring(ring, rate, 5000, 3);
    EXPECT_EQ(ring.last_tick, 5000.0);
    EXPECT_EQ(ring.frame_counts[4], 0.0);
    EXPECT_EQ(rate, -7.0);
    // Nine frames 40 ms apart standing for 2 game frames each, then one of 1 frame in 60 ms.
    uint32_t now = 5000;
    for (int i = 1; i <= 9; ++i) {
        now += 40;
        step_frame_rate_ring(ring, rate, now, 1);
        EXPECT_EQ(ring.index, i);
        EXPECT_EQ(rate, -7.0) << "only the tenth frame recomputes";
    }
    now += 60;
    step_frame_rate_ring(ring, rate, now, 0);
    EXPECT_EQ(ring.index, 0);
    EXPECT_DOUBLE_EQ(ring.count_sum, 9 * 2 + 1);
    EXPECT_DOUBLE_EQ(ring.time_sum, 9 * 40 + 60);
    EXPECT_DOUBLE_EQ(rate, 19.0 / 420.0 * 1000.0);
}

TEST(FrameRateRingTest, ATickCountThatWrapsGivesTheShortTimeBetween) {
    FrameRateRing ring;
    double rate = 0;
    step_frame_rate_ring(ring, rate, 0xFFFFFFF0u, 0);
    step_frame_rate_ring(ring, rate, 0x10u, 0);
    EXPECT_EQ(ring.frame_times[1], 32.0);
}

TEST(TargetKeysTest, ModeAndFlagDecideWhichFieldsCount) {
    struct Case {
        int32_t a1, b1, c1;
        uint8_t m1;
        int32_t a2, b2, c2;
        uint8_t m2;
        bool equal;
    };
    const Case targets[] = {
        {5, 6, 7, 0, 5, 16, 17, 0, true},   // mode 0: only a
        {5, 6, 7, 0, 15, 6, 7, 0, false},
        {5, 6, 7, 2, 15, 6, 7, 2, true},    // other modes: b and c, not a
        {5, 6, 7, 2, 5, 6, 17, 2, false},
        {5, 6, 7, 2, 5, 16, 7, 2, false},
        {5, 6, 7, 1, 5, 6, 7, 2, false},    // modes differ
    };
    for (const Case& c : targets)
        EXPECT_EQ(equal_targets(c.a1, c.b1, c.c1, c.m1, c.a2, c.b2, c.c2, c.m2), c.equal)
            << c.a2 << ' ' << c.b2 << ' ' << c.c2 << ' ' << int(c.m2);
    struct KeyCase {
        uint8_t f1;
        int32_t b1, c1;
        uint8_t f2;
        int32_t b2, c2;
        bool equal;
    };
    const KeyCase keys[] = {
        {0, 6, 7, 0, 6, 17, true},  // flag clear: c ignored
        {1, 6, 7, 1, 6, 17, false},
        {1, 6, 7, 1, 6, 7, true},
        {0, 6, 7, 0, 16, 7, false},
        {0, 6, 7, 1, 6, 7, false},
    };
    for (const KeyCase& c : keys)
        EXPECT_EQ(equal_target_keys(c.f1, c.b1, c.c1, c.f2, c.b2, c.c2), c.equal)
            << int(c.f2) << ' ' << c.b2 << ' ' << c.c2;
}

TEST(PlaneThroughPointsTest, NormalFollowsTheWindingAndDPutsThePointsOnThePlane) {
    const double a[3] = {1, 2, 3}, b[3] = {4, 2, 3}, c[3] = {1, 7, 3};
    const Plane3 p = plane_through_points(a, b, c);
    EXPECT_NEAR(p.normal[0], 0, 1e-12);
    EXPECT_NEAR(p.normal[1], 0, 1e-12);
    EXPECT_NEAR(std::fabs(p.normal[2]), 1, 1e-12);
    // unit(c - a) x unit(c - b) = (0, 1, 0) x (-0.51, 0.86, 0): points up.
    EXPECT_GT(p.normal[2], 0);
    for (const double* q : {a, b, c}) EXPECT_NEAR(plane_dot(p, q) + p.d, 0, 1e-12);
}

}  // namespace
