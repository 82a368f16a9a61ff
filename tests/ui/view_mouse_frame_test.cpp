// Picking and drawing share one camera: a creature drawn by the world frame is found where it
// shows, through the camera the frame leaves behind.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/settings.h"
#include "platform/gl_window.h"
#include "render/body_mesh_fixture.h"
#include "render/frame_camera.h"
#include "render/game_frame.h"
#include "render/game_view_state.h"
#include "sim/world_clock.h"
#include "render/mesh_slot.h"
#include "render/screen_layout.h"
#include "sim/creature.h"
#include "support/gl_context.h"
#include "ui/view_mouse.h"

using namespace body_mesh_fixture;

namespace {

// Draws the same scene twice off screen, once with the second creature dead and once alive, and
// takes the pixels that differ as the place where it shows. The fixture sets up global window,
// layout and creature state, and its draw helper returns each frame's pixels. The test then
// projects the creature's position through last_frame_camera, which the second draw left behind,
// and finally picks at the middle of the changed pixels. Drawing has to come before projecting and
// picking, since both read that camera.
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

class PickDrawnTest : public BodyMeshTest {
protected:
    void SetUp() override {
        BodyMeshTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked for here.
        if (HasFatalFailure()) return;
        // Globals are saved before the possible skip below, because gtest runs TearDown after a
        // skipped SetUp too.
        saved_layout_ = screen_layout;
        saved_camera_ = last_frame_camera;
        saved_ = {screen_width, screen_height, window_width, window_height, fog, stars_planets_suns, creature_models,
                  player_index};
        screen_width = window_width = WIDTH;
        screen_height = window_height = HEIGHT;
        fog = 0;
        stars_planets_suns = 0;
        creature_models = 0;  // stick figures: the same camera, no textures needed
        time_of_day = 432000;
        close_test_gl_context();
        if (!open_test_gl_context(WIDTH, HEIGHT)) GTEST_SKIP() << "no offscreen GL context";
        creature_list.clear();
        // List order matters: this entry is index 0, the player, and the next is index 1, the one
        // the test hides, shows and expects to pick.
        add_fixture_creature(3.0f, 7.0f);
        // In front of the camera (yaw 0 looks along the world's -y) and to its right.
        add_fixture_creature(3.0f + 22.0f, 7.0f - 30.0f);
        player_index = 0;
        view_.wait_armed = 1;
        // Needs the window size set above, as the layout is worked out from it.
        compute_screen_layout(view_);
    }
    void TearDown() override {
        creature_list.clear();
        screen_width = saved_.screen_width;
        screen_height = saved_.screen_height;
        window_width = saved_.window_width;
        window_height = saved_.window_height;
        fog = saved_.fog;
        stars_planets_suns = saved_.stars;
        creature_models = saved_.models;
        player_index = saved_.player;
        screen_layout = saved_layout_;
        last_frame_camera = saved_camera_;
        BodyMeshTest::TearDown();
    }

    // Both creatures stand on the same tile, so their offsets alone set them apart: 22 in x and
    // -30 in y, about 37 units. The list owns the entry, which owns the handle, creature and body.
    void add_fixture_creature(float x, float y) {
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        Creature& c = *entry->handle->creature;
        c.body = std::make_unique<CreatureBody>();
        make_fixture_living_body(*c.body, def_);
        rebuild_body_meshes(*c.body, resting_models(*c.body));
        copy_mesh_slot(c.body->meshes[MESH_SLOT_DRAWN], c.body->meshes[MESH_SLOT_REST]);
        entry->world_tile_x = 1000;
        entry->world_tile_y = 2000;
        entry->world_tile_z = 30;
        entry->offset_x = x;
        entry->offset_y = y;
        entry->offset_z = 11.0f;
        creature_list.push_back(std::move(entry));
    }

    TestPixels draw(float yaw) {
        reset_test_gl_state(WIDTH, HEIGHT);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_game_frame(view_, yaw, 0.8f, 60.0f);
        // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns
        // a value.
        EXPECT_EQ(take_gl_error(), 0u);
        // The frame leaves the 3D view's viewport set; read the whole window.
        glViewport(0, 0, WIDTH, HEIGHT);
        return read_test_pixels();
    }

    GameViewState view_;
    ScreenLayout saved_layout_;
    FrameCamera saved_camera_;
    // Filled by position in SetUp, so the field order must match that initializer list.
    struct Saved {
        int32_t screen_width, screen_height, window_width, window_height;
        uint8_t fog, stars, models;
        int32_t player;
    } saved_{};
};

TEST_F(PickDrawnTest, TheCreatureDrawnAtAPixelIsPickedThere) {
    for (float yaw : {0.0f, 0.35f}) {
        SCOPED_TRACE(yaw);
        Creature& foe = *creature_list[1]->handle->creature;
        // The frame without the creature comes first, so that it is alive again, and the camera is
        // fresh, when the pick is made.
        foe.body->alive = 0;  // not drawn
        const TestPixels without = draw(yaw);
        foe.body->alive = 1;
        const TestPixels with = draw(yaw);

        // The pixels the creature changed (GL window coordinates, y up).
        int low_x = WIDTH, low_y = HEIGHT, high_x = -1, high_y = -1, count = 0;
        long sum_x = 0, sum_y = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                // Three bytes a pixel, rows packed without padding: x 2, y 1 gives (640 + 2) * 3 =
                // 1926.
                const size_t i = (static_cast<size_t>(y) * WIDTH + x) * 3;
                if (std::equal(with.rgb.begin() + static_cast<long>(i), with.rgb.begin() + static_cast<long>(i) + 3,
                               without.rgb.begin() + static_cast<long>(i)))
                    continue;
                // The bounds start inverted, so the first changed pixel sets both ends.
                low_x = std::min(low_x, x), high_x = std::max(high_x, x);
                low_y = std::min(low_y, y), high_y = std::max(high_y, y);
                sum_x += x, sum_y += y, ++count;
            }
        // Also keeps the divisions by count below from dividing by zero.
        ASSERT_GT(count, 10) << "the creature was not drawn";

        // Its feet, projected through the camera the frame left, lie on what was drawn.
        const CreatureEntry& entry = *creature_list[1];
        const int32_t tile[3] = {entry.world_tile_x, entry.world_tile_y, entry.world_tile_z};
        const float offset[3] = {entry.offset_x, entry.offset_y, entry.offset_z};
        float at[3];
        to_camera_frame(last_frame_camera, tile, offset, at);
        double w[3];
        ASSERT_TRUE(project_frame_point(last_frame_camera, at, w));
        // Projected coordinates have y up like the pixel rows, so they compare without a flip;
        // three pixels of slack are allowed on each side.
        EXPECT_GE(w[0], low_x - 3);
        EXPECT_LE(w[0], high_x + 3);
        EXPECT_GE(w[1], low_y - 3);
        EXPECT_LE(w[1], high_y + 3);

        // Clicking on the drawn figure finds it; the player is not a candidate.
        const int mouse_x = static_cast<int>(sum_x / count);
        // Mouse y runs down from the top: a mean row of 300 becomes 480 - 300 = 180.
        const int mouse_y = HEIGHT - static_cast<int>(sum_y / count);
        EXPECT_EQ(pick_creature_at(last_frame_camera, mouse_x, mouse_y, PickRules{}), 1);
    }
}

}  // namespace
