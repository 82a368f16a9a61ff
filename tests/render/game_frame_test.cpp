// The world frame drawn offscreen: the sky by the hour with its horizon, stars and suns, the
// camera at elevations 0, 1 and 2 read back from the matrices it leaves, the dead player's
// panels, the skipped 3D pass, the fog rule, and the view-volume planes checked against the
// projection they were built from.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "app/game_tick.h"
#include "app/settings.h"
#include "platform/gl_window.h"
#include "render/body_mesh_fixture.h"
#include "render/frame_camera.h"
#include "render/frame_sky.h"
#include "render/game_frame.h"
#include "render/game_view_state.h"
#include "render/mesh_slot.h"
#include "render/screen_layout.h"
#include "sim/creature.h"
#include "sim/world_clock.h"
#include "support/gl_context.h"
#include "world/universe_state.h"

using namespace body_mesh_fixture;

namespace {

// The offscreen window and the game's own screen size both take these values. The VIEW_ constants
// below hold for this size and for the panels that a default view opens, so a change here means
// working them out again.
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
// The 3D view of a new life's panels on 640 x 480: GL rectangle x 0..408, y 180..486.
constexpr int VIEW_RIGHT = 408;
constexpr int VIEW_BOTTOM = 180;
// Row 333. The view's rectangle is 306 high and its top, 486, lies six rows above the window's
// 480, so this is the centre of the projection and not of the visible rows.
constexpr int VIEW_CENTRE_Y = 180 + 306 / 2;

struct Rgb {
    int r, g, b;
};

// Rounds to the nearest byte, so 0.55 becomes 140 (140.25). Nothing is clamped: the components
// must lie in 0..1 to be comparable with pixels read back.
Rgb to_rgb(const float c[3]) {
    return {static_cast<int>(std::lround(c[0] * 255)), static_cast<int>(std::lround(c[1] * 255)),
            static_cast<int>(std::lround(c[2] * 255))};
}

// The tolerance holds for each channel by itself, so a sum of small errors cannot fail a pixel;
// the default of 2 leaves room for rounding in the GL driver.
bool near_colour(const uint8_t* p, Rgb c, int tolerance = 2) {
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

// Pixel at GL window x, y (y up from the bottom).
const uint8_t* gl_pixel(const TestPixels& pixels, int x, int y) {
    // Rows are packed without padding, three bytes a pixel, bottom row first: x 5, y 475 at width
    // 640 starts at byte (475 * 640 + 5) * 3 = 912015. There is no range check, so x and y must
    // lie inside the image.
    return pixels.rgb.data() + (static_cast<size_t>(y) * pixels.width + x) * 3;
}

int count_colour(const TestPixels& pixels, Rgb c, int tolerance = 2) {
    int n = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) n += near_colour(gl_pixel(pixels, x, y), c, tolerance);
    return n;
}

// The eye of the current modelview in the camera frame: -R^T t.
std::array<double, 3> current_eye() {
    GLdouble mv[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    std::array<double, 3> eye{};
    // OpenGL stores matrices by column, so mv[i * 4 + k] for k 0..2 is column i of the rotation,
    // and its dot product with the translation gives row i of R^T t. This inverts the matrix only
    // while the modelview is a pure rotation and translation, without scale. With no rotation and
    // a translation of (0, 0, -10) the eye is (0, 0, 10).
    for (int i = 0; i < 3; ++i) eye[i] = -(mv[i * 4] * mv[12] + mv[i * 4 + 1] * mv[13] + mv[i * 4 + 2] * mv[14]);
    return eye;
}

// Puts one player of the fixture caste into the global creature list at a known tile and offset,
// with a default view state and its layout computed. The frame reads its input from globals, so
// SetUp saves those it changes and TearDown puts them back for the tests that follow.
class GameFrameTest : public BodyMeshTest {
protected:
    void SetUp() override {
        BodyMeshTest::SetUp();
        // Saving comes before the possible skip below: GoogleTest still runs TearDown after a
        // skipped SetUp, and it would otherwise write unsaved values into the globals.
        saved_layout_ = screen_layout;
        saved_ = {screen_width, screen_height, window_width, window_height, fog, stars_planets_suns, time_of_day,
                  player_index};
        // The swap moves the records out instead of copying them and leaves the global list as the
        // member was, empty, so a test sees just the stars it adds itself.
        std::swap(saved_stars_, universe_state.star_list);
        std::swap(saved_suns_, universe_state.sun_list);
        screen_width = window_width = WIDTH;
        screen_height = window_height = HEIGHT;
        fog = 0;
        stars_planets_suns = 0;
        // A fresh window: resizing one made at another size keeps its old framebuffer.
        close_test_gl_context();
        if (!open_test_gl_context(WIDTH, HEIGHT)) GTEST_SKIP() << "no offscreen GL context";
        def_.sense_centre_model = 1;
        auto entry = make_fixture_creature_entry(def_);
        Creature& c = *entry->handle->creature;
        // The sense centre stands at different heights in the two poses.
        c.body->meshes[MESH_SLOT_DRAWN].origins[1 * 3 + 2] = 6.5f;
        // Index 1 * 3 + 2 is the z of model 1, the sense centre chosen above. With 6.5 in the
        // drawn pose and 4.25 in the rest pose, the camera's height tells which slot was read.
        c.body->meshes[MESH_SLOT_REST].origins[1 * 3 + 2] = 4.25f;
        entry->world_tile_x = 1000;
        entry->world_tile_y = 2000;
        entry->world_tile_z = 30;
        entry->offset_x = 3.0f;
        entry->offset_y = 7.0f;
        entry->offset_z = 11.0f;
        // The list is emptied first so that the player really is entry 0, which player_index and
        // player_body() rely on.
        creature_list.clear();
        creature_list.push_back(std::move(entry));
        player_index = 0;
        // With this at 0 the 3D pass is skipped, as the skipped world test does on purpose. The
        // layout comes last because it depends on the screen size and the view's panels.
        view_.wait_armed = 1;
        compute_screen_layout(view_);
    }
    void TearDown() override {
        creature_list.clear();
        // The test's own records go before the swap, so the globals get the saved lists back and
        // nothing made here outlives the test.
        universe_state.star_list.clear();
        universe_state.sun_list.clear();
        std::swap(saved_stars_, universe_state.star_list);
        std::swap(saved_suns_, universe_state.sun_list);
        screen_width = saved_.screen_width;
        screen_height = saved_.screen_height;
        window_width = saved_.window_width;
        window_height = saved_.window_height;
        fog = saved_.fog;
        stars_planets_suns = saved_.stars;
        time_of_day = saved_.time;
        player_index = saved_.player;
        screen_layout = saved_layout_;
        BodyMeshTest::TearDown();
    }

    CreatureBody& player_body() { return *creature_list[0]->handle->creature->body; }

    // One frame over a magenta window, read back.
    TestPixels draw(float yaw, float elevation, float distance) {
        // Magenta is none of the colours the tests expect from the frame, so a pixel that still
        // has it was not drawn on. The GL state is reset first so that one draw cannot influence
        // the next.
        reset_test_gl_state(WIDTH, HEIGHT);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_game_frame(view_, yaw, elevation, distance);
        EXPECT_EQ(take_gl_error(), 0u);
        // The frame's viewport is put back after the reading because the camera test compares the
        // viewport the frame left with the layout's.
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glViewport(0, 0, WIDTH, HEIGHT);  // read the whole window
        TestPixels pixels = read_test_pixels();
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        return pixels;
    }

    // The direction is a long vector, not a unit one; the tests pass lengths around 200000. The
    // colour should differ from the sky's, since the stars are found by counting pixels of that
    // colour.
    void add_star(float x, float y, float z, float r, float g, float b) {
        auto star = std::make_unique<Star>();
        star->direction[0] = x, star->direction[1] = y, star->direction[2] = z;
        star->brightness[0] = r, star->brightness[1] = g, star->brightness[2] = b;
        universe_state.star_list.push_back(std::move(star));
    }
    void add_sun(float x, float y, float z, float size) {
        auto sun = std::make_unique<Sun>();
        sun->direction[0] = x, sun->direction[1] = y, sun->direction[2] = z;
        // As bytes this is about 230, 204, 51, the colour the star and sun test counts; the two
        // must change together.
        sun->brightness[0] = 0.9f, sun->brightness[1] = 0.8f, sun->brightness[2] = 0.2f;
        sun->size = size;
        universe_state.sun_list.push_back(std::move(sun));
    }

    GameViewState view_;
    ScreenLayout saved_layout_;
    // SetUp fills this by position, so the order of the fields must match the order of the values
    // there.
    struct Saved {
        int32_t screen_width, screen_height, window_width, window_height;
        uint8_t fog, stars;
        int32_t time, player;
    } saved_{};
    RecordList<Star> saved_stars_;
    RecordList<Sun> saved_suns_;
};

TEST_F(GameFrameTest, SkyAboveAndBelowTheHorizonByTheHourInsideTheViewOnly) {
    struct Case {
        int32_t time;
        float elevation;
        Rgb top, bottom;
    };
    // The expected colours come from the sky functions themselves, at light 0.5 for 05:30 and 1
    // for noon. This test therefore checks which colour lands where, not whether the colours are
    // right.
    float dawn[3], dawn_lower[3], noon[3], noon_lower[3];
    sky_colour(0.5f, dawn);
    lower_sky_colour(0.5f, dawn_lower);
    sky_colour(1.0f, noon);
    lower_sky_colour(1.0f, noon_lower);
    const Case cases[] = {
        {0, 0.0f, {0, 0, 0}, {0, 0, 0}},                   // midnight: black
        {198000, 0.0f, to_rgb(dawn), to_rgb(dawn_lower)},  // 05:30: the dawn colour
        {432000, 0.0f, to_rgb(noon), to_rgb(noon_lower)},
        {432000, 2.0f, {0, 0, 0}, {0, 0, 0}},  // overhead: black even at noon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        SCOPED_TRACE(c.elevation);
        time_of_day = c.time;
        const TestPixels pixels = draw(0.4f, c.elevation, 60.0f);
        // The samples lie five pixels inside the view's top left and bottom right corners, (5,
        // 475) and (403, 185), so a sky that fails to fill the view shows up.
        EXPECT_TRUE(near_colour(gl_pixel(pixels, 5, HEIGHT - 5), c.top));
        EXPECT_TRUE(near_colour(gl_pixel(pixels, VIEW_RIGHT - 5, VIEW_BOTTOM + 5), c.bottom));
        // Right of the view (the side panels) and below it nothing is drawn.
        EXPECT_TRUE(near_colour(gl_pixel(pixels, VIEW_RIGHT + 10, HEIGHT - 5), {255, 0, 255}));
        EXPECT_TRUE(near_colour(gl_pixel(pixels, 5, VIEW_BOTTOM - 5), {255, 0, 255}));
    }
}

// At elevation 0 the eye and the centre it looks at have the same height, which puts the horizon
// on the centre row; samples three rows to each side pin it there.
TEST_F(GameFrameTest, HorizonSitsAtTheViewCentreInFirstPersonAndRisesAsTheCameraLooksDown) {
    time_of_day = 432000;
    float noon[3], noon_lower[3];
    sky_colour(1.0f, noon);
    lower_sky_colour(1.0f, noon_lower);
    TestPixels level = draw(1.1f, 0.0f, 60.0f);
    EXPECT_TRUE(near_colour(gl_pixel(level, 20, VIEW_CENTRE_Y + 3), to_rgb(noon)));
    EXPECT_TRUE(near_colour(gl_pixel(level, 20, VIEW_CENTRE_Y - 3), to_rgb(noon_lower)));
    // Elevation 0.5 pitches the camera down about 14 degrees: the horizon climbs.
    TestPixels pitched = draw(1.1f, 0.5f, 60.0f);
    // At elevation 0.5 and distance 60 the eye is 15 above the target and looks at a point 60
    // ahead, a slope of 0.25. With the 54 degree field of view that lifts the horizon by about
    // 0.25 / tan(27) * 153 = 75 rows, to about 408. Row 363 is then below it and row 475 above.
    EXPECT_TRUE(near_colour(gl_pixel(pitched, 20, VIEW_CENTRE_Y + 30), to_rgb(noon_lower)));
    EXPECT_TRUE(near_colour(gl_pixel(pitched, 20, HEIGHT - 5), to_rgb(noon)));
}

// The star and the sun have colours of their own, so counting pixels of each colour tells whether
// it was drawn, whatever its exact place on the screen.
TEST_F(GameFrameTest, StarsAndSunsByTimeOptionAndPlace) {
    const Rgb star{255, 64, 128};
    const Rgb sun{230, 204, 51};
    struct Case {
        const char* what;
        int32_t time;
        float elevation;
        uint8_t option;
        float sky_z;  // the star's and the sun's heights before the day's turn (sign)
        float sun_y;  // ahead (+) or behind (-)
        bool star_shown, sun_shown;
    };
    // At noon the sky has turned half round the camera's forward axis: what was below is above.
    const Case cases[] = {
        {"night: star and sun", 0, 0.0f, 1, 1, 200000, true, true},
        {"noon: the sky turned, the star faded into the day", 432000, 0.0f, 1, -1, 200000, false, true},
        {"noon: the night's sky is now below the horizon", 432000, 0.0f, 1, 1, 200000, false, false},
        {"a sun behind the camera is skipped", 0, 0.0f, 1, 1, -200000, true, false},
        {"option off", 0, 0.0f, 0, 1, 200000, false, false},
        {"overhead view", 0, 2.0f, 1, 1, 200000, false, false},
    };
    // The lists are emptied for each case, or the star and sun of the case before would still be
    // counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        universe_state.star_list.clear();
        universe_state.sun_list.clear();
        // Ahead at yaw 0 lies on the turn's axis: the hour moves them only up and down.
        add_star(0, 200000, 40000 * c.sky_z, 1.0f, 0.25f, 0.5f);
        // At midnight, a sky_z of 1 puts the sun left of the axis and about 8.5 degrees up. Noon's
        // half turn changes the sign of both x and z, so a sky_z of -1 then puts it right of the
        // axis and equally high.
        add_sun(-20000, c.sun_y, 30000 * c.sky_z, 9.0f);
        stars_planets_suns = c.option;
        time_of_day = c.time;
        const TestPixels pixels = draw(0.0f, c.elevation, 60.0f);
        EXPECT_EQ(count_colour(pixels, star) > 0, c.star_shown);
        const int sun_pixels = count_colour(pixels, sun);
        if (c.sun_shown) {
            // A disc of radius 9 covers about 3.14 * 81 = 254 pixels; the bounds leave room for
            // how a driver fills the edge.
            EXPECT_GT(sun_pixels, 200);  // a disc of radius 9
            EXPECT_LT(sun_pixels, 300);
        } else {
            EXPECT_EQ(sun_pixels, 0);
        }
    }
}

// The pixels are ignored here: what counts is the GL state after the frame. The eye is recovered
// from the modelview, and the near plane, far plane and field of view from the projection.
TEST_F(GameFrameTest, CameraByElevationLeavesTheWorldMatricesAndPlainStateForTheDisplay) {
    struct Case {
        float elevation;
        float height;  // the sense centre's height in the slot the elevation reads
        double far_plane;
    };
    // First person reads the height from the drawn pose, 6.5, the other two from the rest pose,
    // 4.25. The overhead view also doubles the far plane.
    const Case cases[] = {{0.0f, 6.5f, 900}, {1.0f, 4.25f, 900}, {2.0f, 4.25f, 1800}};
    const float yaw = 0.6f, distance = 47.0f;
    time_of_day = 300000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elevation);
        draw(yaw, c.elevation, distance);
        GLdouble pr[16];
        GLint viewport[4];
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        glGetIntegerv(GL_VIEWPORT, viewport);
        const std::array<double, 3> eye = current_eye();
        const OrbitGeometry g = compute_orbit_geometry(yaw, c.elevation, distance, c.height);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(eye[i], g.eye[i], 1e-3) << i;
        // In a perspective matrix, element 10 is -(f + n) / (f - n) and element 14 is -2fn / (f -
        // n). Adding 1 to element 10 leaves -2n / (f - n), so the quotient is f; subtracting 1
        // gives n in the same way. The far check is looser because for n = 5 and f = 900 that sum
        // is only about -0.011 and loses digits.
        EXPECT_NEAR(pr[14] / (pr[10] + 1.0), c.far_plane, 1e-2 * c.far_plane);
        EXPECT_NEAR(pr[14] / (pr[10] - 1.0), 5.0, 1e-3);
        // Element 5 is the cotangent of half the vertical field of view: 54 degrees gives 1 /
        // tan(27), about 1.963.
        EXPECT_NEAR(pr[5], 1.0 / std::tan(27.0 * M_PI / 180.0), 1e-4);
        const LayoutViewport& v = screen_layout.view_viewport;
        EXPECT_EQ(viewport[0], v.x);
        EXPECT_EQ(viewport[1], v.y);
        EXPECT_EQ(viewport[2], v.width);
        EXPECT_EQ(viewport[3], v.height);
        for (GLenum cap : {GL_DEPTH_TEST, GL_CULL_FACE, GL_TEXTURE_2D, GL_BLEND, GL_ALPHA_TEST, GL_FOG, GL_SCISSOR_TEST})
            EXPECT_FALSE(glIsEnabled(cap)) << cap;
    }
}

TEST_F(GameFrameTest, SkippedWorldLeavesTheFrameUntouchedUnderTheScreenProjection) {
    view_.wait_armed = 0;
    time_of_day = 432000;
    const TestPixels pixels = draw(0.2f, 1.0f, 60.0f);
    // Tolerance 0 asks for exact magenta in all 307200 pixels, so even a faint change to one of
    // them fails.
    EXPECT_EQ(count_colour(pixels, {255, 0, 255}, 0), WIDTH * HEIGHT);
    GLdouble pr[16];
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    // x 0..640 to -1..1, y 479..-1 to -1..1: y grows downward.
    EXPECT_NEAR(pr[0], 2.0 / WIDTH, 1e-6);
    EXPECT_NEAR(pr[5], -2.0 / HEIGHT, 1e-6);
    EXPECT_NEAR(pr[12], -1.0, 1e-6);
    // For bottom 479 and top -1 the y offset is (479 - 1) / 480, about 0.996. It falls short of 1
    // because the range is shifted by one pixel.
    EXPECT_NEAR(pr[13], (HEIGHT - 1 + -1.0) / HEIGHT, 1e-6);
}

TEST_F(GameFrameTest, DeadPlayerOpensTheRightPanelsAndTheLayoutFollows) {
    view_.mode_panel_open = 0;
    view_.screen_panel_open = 0;
    view_.page_panel_open = 0;
    compute_screen_layout(view_);
    const LayoutViewport closed = screen_layout.view_viewport;
    // The expected layout is computed from a separate view state, so view_ keeps its panels
    // closed. The button column is copied so that the two layouts differ by the three panels
    // alone.
    GameViewState open_panels;
    open_panels.mode_panel_open = open_panels.screen_panel_open = open_panels.page_panel_open = 1;
    open_panels.button_column_open = view_.button_column_open;
    compute_screen_layout(open_panels);
    const LayoutViewport open = screen_layout.view_viewport;
    // The layout is global, so it must be computed again for the closed panels before drawing;
    // otherwise the open one would already be in place and the last checks would prove nothing.
    compute_screen_layout(view_);
    ASSERT_NE(closed.width, open.width) << "the fixture needs panels that change the view";

    draw(0.0f, 1.0f, 60.0f);
    EXPECT_EQ(view_.mode_panel_open, 0) << "a living player keeps the panels as they are";
    // Only the player's death changes between the two draws, so the opened panels and the new
    // layout can come from nothing else.
    player_body().alive = 0;
    draw(0.0f, 1.0f, 60.0f);
    EXPECT_EQ(view_.mode_panel_open, 1);
    EXPECT_EQ(view_.screen_panel_open, 1);
    EXPECT_EQ(view_.page_panel_open, 1);
    EXPECT_EQ(screen_layout.view_viewport.width, open.width);
    EXPECT_EQ(screen_layout.view_viewport.height, open.height);
    EXPECT_EQ(screen_layout.view_viewport.x, open.x);
    EXPECT_EQ(screen_layout.view_viewport.y, open.y);
}

TEST_F(GameFrameTest, FogByOptionViewAndDaylight) {
    struct Case {
        const char* what;
        uint8_t option;
        float elevation, daylight, eye_distance;
        bool on;
        float start, end;
        float colour[3];
    };
    // The distances start at eye distance + 50 and end at + 200, both scaled by 1 + 0.75 *
    // daylight. At dawn, with the eye at 20, that is 70 * 1.375 = 96.25 and 220 * 1.375 = 302.5.
    // The overhead case has fixed distances that ignore the eye's.
    const Case cases[] = {
        {"off", 0, 1.0f, 1.0f, 100.0f, false, 0, 0, {0, 0, 0}},
        {"night", 1, 1.0f, 0.0f, 100.0f, true, 150.0f, 300.0f, {0, 0, 0}},
        {"noon reaches further", 1, 0.9f, 1.0f, 80.0f, true, 130.0f * 1.75f, 280.0f * 1.75f, {0, 0.55f, 0.75f}},
        {"dawn", 1, 0.0f, 0.5f, 20.0f, true, 70.0f * 1.375f, 220.0f * 1.375f, {0, 0.275f, 0.375f}},
        {"overhead: grey and far", 1, 1.5f, 1.0f, 100.0f, true, 1600.0f, 1800.0f, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_test_gl_state(WIDTH, HEIGHT);
        // Odd start values, so that distances left by the case before cannot pass for ones set
        // now.
        glFogf(GL_FOG_START, -3.0f);
        glFogf(GL_FOG_END, -4.0f);
        fog = c.option;
        FrameCamera camera;
        camera.elevation = c.elevation;
        camera.daylight = c.daylight;
        camera.eye_distance = c.eye_distance;
        set_frame_fog(camera);
        EXPECT_EQ(glIsEnabled(GL_FOG) == GL_TRUE, c.on);
        if (!c.on) continue;
        GLint mode = 0;
        GLfloat start = 0, end = 0, colour[4] = {};
        glGetIntegerv(GL_FOG_MODE, &mode);
        glGetFloatv(GL_FOG_START, &start);
        glGetFloatv(GL_FOG_END, &end);
        glGetFloatv(GL_FOG_COLOR, colour);
        EXPECT_EQ(mode, GL_LINEAR);
        EXPECT_FLOAT_EQ(start, c.start);
        EXPECT_FLOAT_EQ(end, c.end);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(colour[k], c.colour[k], 1e-6) << k;
        EXPECT_EQ(colour[3], 0.0f);
    }
    glDisable(GL_FOG);
}

// Mean window x of the pixels in the 3D view that are not the noon sky; -1 when none.
double mean_x_of_drawn(const TestPixels& pixels) {
    float noon[3], lower[3];
    sky_colour(1.0f, noon);
    lower_sky_colour(1.0f, lower);
    double sum = 0;
    int n = 0;
    // Only the view's rectangle is scanned, so the magenta of the panels does not count as drawn.
    // The sky is recognised by its noon colours, so the frame must have been drawn at time 432000.
    for (int y = VIEW_BOTTOM; y < HEIGHT; ++y)
        for (int x = 0; x < VIEW_RIGHT; ++x) {
            const uint8_t* p = gl_pixel(pixels, x, y);
            if (near_colour(p, to_rgb(noon), 3) || near_colour(p, to_rgb(lower), 3)) continue;
            sum += x;
            ++n;
        }
    return n == 0 ? -1 : sum / n;
}

TEST_F(GameFrameTest, ShownCursorInLookOrTargetModeBecomesTheReferenceTheEyeKeepsItsOrbit) {
    time_of_day = 432000;
    const float yaw = 0.0f, elevation = 0.8f, distance = 30.0f;
    const double centred = mean_x_of_drawn(draw(yaw, elevation, distance));
    ASSERT_GT(centred, 0) << "the player must be in view";
    // Two tiles east of the player: the world moves west so the cursor is where the player was.
    view_.cursor_tile[0] = 1002;
    // Apart from the x tile the cursor matches the player's place exactly, so the reference moves
    // by 2 * 20 = 40 units along x and by nothing else.
    view_.cursor_tile[1] = 2000;
    view_.cursor_tile[2] = 30;
    view_.cursor_offset[0] = 3.0f;
    view_.cursor_offset[1] = 7.0f;
    view_.cursor_offset[2] = 11.0f;
    struct Case {
        int16_t mode;
        uint8_t shown;
        bool moved;
    };
    // The cursor must be shown and the mode must be look or target. The last three cases each
    // break one of these conditions and expect the player to stay in the middle.
    const Case cases[] = {{MOUSE_LOOK, 1, true}, {MOUSE_TARGET, 1, true}, {MOUSE_LOOK, 0, false},
                          {MOUSE_ROTATE, 1, false}, {MOUSE_COMBAT, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(int(c.shown));
        view_.mouse_mode = c.mode;
        view_.cursor_shown = c.shown;
        const double x = mean_x_of_drawn(draw(yaw, elevation, distance));
        // If the move takes the player out of the view altogether, the mean is -1, which also
        // counts as moved left.
        if (c.moved)
            EXPECT_LT(x, centred - 40);
        else
            EXPECT_NEAR(x, centred, 1.0);
        // The eye is measured from the reference point, so its orbit is the same in all five
        // cases, still with the player's rest height of 4.25, even when the cursor is the
        // reference.
        const OrbitGeometry g = compute_orbit_geometry(yaw, elevation, distance, 4.25f);
        const std::array<double, 3> eye = current_eye();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(eye[i], g.eye[i], 1e-3) << i;
    }
}

TEST_F(GameFrameTest, AViewWithoutLayoutOrWindowSizeDrawsWithoutGlErrors) {
    time_of_day = 432000;
    stars_planets_suns = 1;
    add_star(0, 200000, 40000, 1.0f, 0.25f, 0.5f);
    add_sun(-20000, 200000, 30000, 9.0f);
    screen_layout = ScreenLayout{};  // never computed: an empty 3D view
    draw(0.3f, 1.0f, 50.0f);         // draw() checks the GL error
    // The layout is restored so that the second draw tests the zero window size alone.
    compute_screen_layout(view_);
    window_width = 0;
    window_height = 0;
    draw(0.3f, 1.0f, 50.0f);
}

// The planes against the projection they come from: a point is inside exactly when it projects
// into the window between the near plane and depth 0.9998.
TEST(FrustumPlanesTest, InsideExactlyWhereTheCameraSees) {
    close_test_gl_context();
    if (!open_test_gl_context(WIDTH, HEIGHT)) GTEST_SKIP() << "no offscreen GL context";
    struct Case {
        float yaw, elevation, distance;
        double far_plane;
        int32_t tile[3];
        float offset[3];
    };
    // One case each for first person, orbit and overhead. The second has tile numbers in the
    // millions, where a world position held in floats would lose its fractions.
    const Case cases[] = {
        {0.0f, 0.0f, 30.0f, 900, {5, 9, 2}, {1, 2, 3}},
        {0.7f, 1.0f, 60.0f, 900, {3000000, -700001, 40}, {12.5f, 4.25f, 17}},
        {-2.4f, 2.0f, 120.0f, 1800, {-45, 81, -3}, {19, 0.5f, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        reset_test_gl_state(WIDTH, HEIGHT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(54.0, static_cast<double>(WIDTH) / HEIGHT, 5.0, c.far_plane);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const OrbitGeometry g = compute_orbit_geometry(c.yaw, c.elevation, c.distance, 3.0f);
        gluLookAt(g.eye[0], g.eye[1], g.eye[2], g.centre[0], g.centre[1], g.centre[2], 0, 0, 1);
        FrameCamera camera;
        for (int i = 0; i < 3; ++i) {
            camera.reference_tile[i] = c.tile[i];
            camera.reference_offset[i] = c.offset[i];
        }
        glGetDoublev(GL_PROJECTION_MATRIX, camera.projection);
        glGetDoublev(GL_MODELVIEW_MATRIX, camera.modelview);
        glGetIntegerv(GL_VIEWPORT, camera.viewport);
        // The planes are built from the stored matrices, viewport and reference, so these must be
        // filled in first.
        build_frustum_planes(camera, WIDTH, HEIGHT);
        // A tile is 20 units wide: tile 3000000 with offset 12.5 lies at 60000012.5. Floats of
        // that size are 4 apart, hence the doubles.
        const double reference[3] = {c.tile[0] * 20.0 + c.offset[0], c.tile[1] * 20.0 + c.offset[1],
                                     c.tile[2] * 20.0 + c.offset[2]};
        int inside = 0, outside = 0;
        // A grid of 25 x 25 x 13 points reaching about 975 units sideways, so it covers places in
        // front of, beside and behind the camera.
        for (int ix = -12; ix <= 12; ++ix) {
            for (int iy = -12; iy <= 12; ++iy) {
                for (int iz = -6; iz <= 6; ++iz) {
                    const float p[3] = {ix * 81.3f, iy * 77.9f, iz * 53.1f + 2.0f};
                    GLdouble wx = 0, wy = 0, wz = 0;
                    gluProject(p[0], p[1], p[2], camera.modelview, camera.projection, camera.viewport, &wx, &wy, &wz);
                    // This is the third row of the modelview applied to the point, its z in eye
                    // space. It is needed because gluProject mirrors a point behind the eye, which
                    // can then land inside the window.
                    const double clip_w = camera.modelview[2] * p[0] + camera.modelview[6] * p[1] +
                                          camera.modelview[10] * p[2] + camera.modelview[14];
                    const bool ahead = clip_w < 0;  // eye-space z negative
                    // Leave out points too near an edge for the verdict to be sure.
                    const double margin = 2.0;
                    if (ahead && (std::fabs(wx) < margin || std::fabs(wx - WIDTH) < margin || std::fabs(wy) < margin ||
                                  std::fabs(wy - HEIGHT) < margin || std::fabs(wz) < 1e-4 ||
                                  std::fabs(wz - 0.9998) < 1e-4))
                        continue;
                    // Depth 0.9998 ends the volume a little before the far plane: with planes at 5
                    // and 900 it corresponds to a distance of about 869.
                    const bool seen = ahead && wx > 0 && wx < WIDTH && wy > 0 && wy < HEIGHT && wz > 0 && wz < 0.9998;
                    bool in_frame = true, in_world = true;
                    // World y runs against the camera frame's y, so it is subtracted from the
                    // reference while x and z are added. Both forms of the plane test must reach
                    // the same verdict for the same point.
                    const double world[3] = {p[0] + reference[0], reference[1] - p[1], p[2] + reference[2]};
                    for (int plane = 0; plane < PLANE_COUNT; ++plane) {
                        in_frame = in_frame && frame_plane_value(camera, plane, p) > 0;
                        in_world = in_world && world_plane_value(camera, plane, world) > 0;
                    }
                    EXPECT_EQ(in_frame, seen) << p[0] << ' ' << p[1] << ' ' << p[2];
                    EXPECT_EQ(in_world, seen) << p[0] << ' ' << p[1] << ' ' << p[2];
                    (seen ? inside : outside) += 1;
                }
            }
        }
        // Guards against a grid that falls wholly on one side, which would leave half of the rule
        // untested.
        EXPECT_GT(inside, 20);
        EXPECT_GT(outside, 20);
    }
}

TEST(FrustumPlanesTest, BoxIsOutsideOnlyWhenAllCornersLieBeyondOnePlane) {
    close_test_gl_context();
    if (!open_test_gl_context(WIDTH, HEIGHT)) GTEST_SKIP() << "no offscreen GL context";
    reset_test_gl_state(WIDTH, HEIGHT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(54.0, static_cast<double>(WIDTH) / HEIGHT, 5.0, 900.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 10, 0, 100, 10, 0, 0, 1);  // looking along +y from 10 up
    FrameCamera camera;
    camera.reference_tile[0] = 70000;
    camera.reference_tile[1] = 123456;
    camera.reference_tile[2] = 9;
    camera.reference_offset[1] = 6.5f;
    glGetDoublev(GL_PROJECTION_MATRIX, camera.projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, camera.modelview);
    glGetIntegerv(GL_VIEWPORT, camera.viewport);
    build_frustum_planes(camera, WIDTH, HEIGHT);
    struct Case {
        const char* what;
        float low[3], high[3];
        bool outside;
    };
    // The box that spans the view sideways matters most: its corners are at x -500 and 500 while
    // the view is only about 61 wide to each side at y 90. No corner is visible, yet no single
    // plane has all eight beyond it, so it must not be discarded.
    const Case cases[] = {
        {"ahead", {-5, 90, 0}, {5, 110, 20}, false},
        {"behind the eye", {-5, -40, 0}, {5, -10, 20}, true},
        {"across the near plane", {-5, -40, 0}, {5, 40, 20}, false},
        {"beyond the far plane", {-5, 950, 0}, {5, 990, 20}, true},
        {"across the far plane", {-5, 850, 0}, {5, 990, 20}, false},
        {"off to the right", {200, 90, 0}, {260, 110, 20}, true},
        {"off to the left", {-260, 90, 0}, {-200, 110, 20}, true},
        {"spanning the view sideways", {-500, 90, 0}, {500, 110, 20}, false},
        {"above", {-5, 90, 200}, {5, 110, 260}, true},
        {"below", {-5, 90, -260}, {5, 110, -200}, true},
    };
    // Only the y offset was set above, so x and z rely on the camera's offsets starting at 0.
    const double ref[3] = {70000 * 20.0, 123456 * 20.0 + 6.5, 9 * 20.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float corners[8][3];
        double world[8][3];
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose low or high for each axis: i = 5 takes high x, low y and high
            // z, so the eight values give the eight corners.
            corners[i][0] = (i & 1) ? c.high[0] : c.low[0];
            corners[i][1] = (i & 2) ? c.high[1] : c.low[1];
            corners[i][2] = (i & 4) ? c.high[2] : c.low[2];
            world[i][0] = corners[i][0] + ref[0];
            // With y turned round, a corner at y 90 lies at 2469126.5 - 90 = 2469036.5 in the
            // world.
            world[i][1] = ref[1] - corners[i][1];
            world[i][2] = corners[i][2] + ref[2];
        }
        EXPECT_EQ(box_outside_frustum(camera, corners), c.outside);
        EXPECT_EQ(world_box_outside_frustum(camera, world), c.outside);
    }
}

}  // namespace
