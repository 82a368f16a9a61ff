// The world view's camera, combat clicks and walking on hand-made creatures: the drag with its
// snaps and bound, the polled camera keys, picking through a given camera, the right click, the
// approach of the primary target, walking toward the mouse and with the arrows, and what stops
// the player from acting while the camera still turns.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <variant>

#include "app/app_fixture.h"
#include "platform/gl_window.h"
#include "render/frame_camera.h"
#include "render/game_view_state.h"
#include "render/screen_layout.h"
#include "sim/action_payloads.h"
#include "sim/action_queues.h"
#include "sim/creature.h"
#include "sim/mind_targets.h"
#include "ui/view_mouse.h"

using namespace test_spine;

namespace {

constexpr double PI = 3.14159265358979323846;

// The camera frame seen from `eye` looking at `centre`, z up, as gluLookAt and gluPerspective
// (54 degrees, near 5, far 900) make it, over the layout's 3D view.
FrameCamera make_camera(const double eye[3], const double centre[3]) {
    FrameCamera camera;
    double f[3] = {centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]};
    const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& v : f) v /= fl;
    const double up[3] = {0.0, 0.0, 1.0};
    double s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
    const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (double& v : s) v /= sl;
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    double* m = camera.modelview;
    for (int i = 0; i < 3; ++i) {
        m[i * 4 + 0] = s[i];
        m[i * 4 + 1] = u[i];
        m[i * 4 + 2] = -f[i];
        m[i * 4 + 3] = 0.0;
    }
    m[12] = -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]);
    m[13] = -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]);
    m[14] = f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2];
    m[15] = 1.0;
    const double near_plane = 5.0, far_plane = 900.0;
    const double fy = 1.0 / std::tan(27.0 * PI / 180.0);
    double* p = camera.projection;
    p[0] = fy / (static_cast<double>(window_width) / window_height);
    p[5] = fy;
    p[10] = (far_plane + near_plane) / (near_plane - far_plane);
    p[11] = -1.0;
    p[14] = 2.0 * far_plane * near_plane / (near_plane - far_plane);
    const LayoutViewport& v = screen_layout.view_viewport;
    camera.viewport[0] = v.x;
    camera.viewport[1] = v.y;
    camera.viewport[2] = v.width;
    camera.viewport[3] = v.height;
    return camera;
}

// The mouse position (y down from the top) over a point of the camera frame.
void mouse_over(const FrameCamera& camera, const float point[3], int16_t& x, int16_t& y) {
    double w[3];
    ASSERT_TRUE(project_frame_point(camera, point, w));
    x = static_cast<int16_t>(std::lround(w[0]));
    y = static_cast<int16_t>(std::lround(window_height - w[1]));
}

const MoveOrderPayload* move_of(const PreparedAction& order) { return std::get_if<MoveOrderPayload>(&order.payload); }

class ViewMouseTest : public SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        saved_window_ = {window_width, window_height};
        saved_camera_ = last_frame_camera;
        window_width = 640;
        window_height = 480;
        view_ = &open_world_view();
        compute_screen_layout(*view_);
        player_ = &add_creature();
        player_index = 0;
        player_mind_index = 0;
        // The bare body's mobility, kept: it has no parts to compute one from.
        body().condition_stale = 0;
        body().mobility_cache = 0.75f;
        intent().move_mode = 0;
        intent().move_pace = 0.375f;
        view_->camera_distance = 60.0f;
        view_->camera_elevation = 1.0f;
        // A camera above and behind the player (at the frame's origin), looking at it.
        const double eye[3] = {0.0, -80.0, 60.0};
        const double centre[3] = {0.0, 0.0, 0.0};
        last_frame_camera = make_camera(eye, centre);
    }
    void TearDown() override {
        last_frame_camera = saved_camera_;
        window_width = saved_window_.first;
        window_height = saved_window_.second;
        SpineTest::TearDown();
    }

    CreatureBody& body() { return *creature_of(*player_).body; }
    MindIntent& intent() { return *creature_of(*player_).intents[0]; }

    // A creature at a frame position around the player's tile 0, offset 0.
    CreatureEntry& add_other(float x, float y, float z) {
        CreatureEntry& entry = add_creature();
        // The frame's y is the world's turned round.
        entry.offset_x = x;
        entry.offset_y = -y;
        entry.offset_z = z;
        return entry;
    }

    bool call(uint32_t message = 0, int32_t lparam = 0) {
        return handle_camera_and_combat_mouse(*view_, message, message == WM_KEYDOWN ? 'x' : 0, lparam, 0);
    }

    GameViewState* view_ = nullptr;
    CreatureEntry* player_ = nullptr;

private:
    std::pair<int32_t, int32_t> saved_window_;
    FrameCamera saved_camera_;
};

// ---- The drag -----------------------------------------------------------------------------

struct DragCase {
    const char* name;
    float elevation;
    int dx, dy;
    float yaw_after, elevation_after;
};

TEST_F(ViewMouseTest, RightDragTurnsAndTiltsWithTheSnapsAndTheBound) {
    const DragCase cases[] = {
        {"tilt up", 0.5f, 0, 30, 0.3f, 0.8f},
        {"turn left and tilt down", 0.9f, -40, -20, -0.1f, 0.7f},
        {"down past 0.05 drops to eye level", 0.3f, 7, -26, 0.37f, 0.0f},
        {"up from eye level lands on 0.06", 0.0f, 0, 3, 0.3f, 0.06f},
        {"never above 2", 1.95f, 0, 20, 0.3f, 2.0f},
        {"a level drag at eye level stays there", 0.0f, 10, 0, 0.4f, 0.0f},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        view_->camera_yaw = 0.3f;
        view_->camera_elevation = c.elevation;
        view_->right_held = 1;
        view_->prev_mouse_x = 100;
        view_->prev_mouse_y = 120;
        call(WM_MOUSEMOVE, make_lparam(100 + c.dx, 120 + c.dy));
        EXPECT_NEAR(view_->camera_yaw, c.yaw_after, 1e-5);
        EXPECT_NEAR(view_->camera_elevation, c.elevation_after, 1e-5);
        EXPECT_EQ(view_->prev_mouse_x, 100 + c.dx);
        EXPECT_EQ(view_->prev_mouse_y, 120 + c.dy);
    }
}

struct NoDragCase {
    const char* name;
    int16_t mode;
    int16_t right_held;
    int16_t prev_x;
    int x, y;  // where the mouse moves to
};

TEST_F(ViewMouseTest, DragNeedsTheRightButtonALastPositionRotateModeAndTheView) {
    const int right_of_view = screen_layout.view_viewport.width + 5;
    const NoDragCase cases[] = {
        {"no button", MOUSE_ROTATE, 0, 100, 110, 130},
        {"first move", MOUSE_ROTATE, 1, -1, 110, 130},
        {"combat mode, alive", MOUSE_COMBAT, 1, 100, 110, 130},
        {"right of the view", MOUSE_ROTATE, 1, 100, right_of_view, 130},
        {"over the open bottom panel", MOUSE_ROTATE, 1, 100, 110, screen_layout.bottom_panel.top},
    };
    for (const NoDragCase& c : cases) {
        SCOPED_TRACE(c.name);
        view_->mouse_mode = c.mode;
        view_->camera_yaw = 0.3f;
        view_->camera_elevation = 0.8f;
        view_->right_held = c.right_held;
        view_->prev_mouse_x = c.prev_x;
        view_->prev_mouse_y = 120;
        view_->mouse_x = static_cast<int16_t>(c.x);
        view_->mouse_y = static_cast<int16_t>(c.y);
        call(WM_MOUSEMOVE, make_lparam(c.x, c.y));
        EXPECT_FLOAT_EQ(view_->camera_yaw, 0.3f);
        EXPECT_FLOAT_EQ(view_->camera_elevation, 0.8f);
        // The position is kept all the same, so the next move measures from here.
        EXPECT_EQ(view_->prev_mouse_x, c.x);
        EXPECT_EQ(view_->prev_mouse_y, c.y);
    }
}

TEST_F(ViewMouseTest, ADeadPlayerTurnsTheCameraInAnyMode) {
    body().alive = 0;
    for (int16_t mode : {MOUSE_COMBAT, MOUSE_LOOK, MOUSE_TARGET, MOUSE_TALK}) {
        view_->mouse_mode = mode;
        view_->camera_yaw = 0.0f;
        view_->right_held = 1;
        view_->prev_mouse_x = 50;
        view_->prev_mouse_y = 60;
        call(WM_MOUSEMOVE, make_lparam(70, 60));
        EXPECT_NEAR(view_->camera_yaw, 0.2f, 1e-6) << "mode " << mode;
    }
}

// ---- The polled camera keys ---------------------------------------------------------------

struct KeyCase {
    const char* name;
    int keys[2];
    float distance;
    float yaw_after, distance_after;
};

TEST_F(ViewMouseTest, PolledKeysTurnAndZoomWithinTheDistanceBounds) {
    const KeyCase cases[] = {
        {"left", {VK_LEFT, 0}, 100.0f, 1.05f, 100.0f},
        {"right", {VK_RIGHT, 0}, 100.0f, 0.95f, 100.0f},
        {"left and right cancel", {VK_LEFT, VK_RIGHT}, 100.0f, 1.0f, 100.0f},
        {"plus", {VK_ADD, 0}, 100.0f, 1.0f, 110.0f},
        {"minus", {VK_SUBTRACT, 0}, 100.0f, 1.0f, 90.0f},
        {"plus stops at 250", {VK_ADD, 0}, 245.0f, 1.0f, 250.0f},
        {"minus stops at 10", {VK_SUBTRACT, 0}, 15.0f, 1.0f, 10.0f},
        {"a distance out of range is brought back", {0, 0}, 400.0f, 1.0f, 250.0f},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(std::begin(key_states), std::end(key_states), 0);
        for (int k : c.keys)
            if (k != 0) key_states[k] = static_cast<int16_t>(0x8000);
        view_->camera_yaw = 1.0f;
        view_->camera_distance = c.distance;
        call();
        EXPECT_NEAR(view_->camera_yaw, c.yaw_after, 1e-6);
        EXPECT_FLOAT_EQ(view_->camera_distance, c.distance_after);
    }
    // Only the toggle bit set is not a held key.
    std::fill(std::begin(key_states), std::end(key_states), 0);
    key_states[VK_LEFT] = 1;
    view_->camera_yaw = 1.0f;
    call();
    EXPECT_FLOAT_EQ(view_->camera_yaw, 1.0f);
}

// ---- Picking ------------------------------------------------------------------------------

TEST_F(ViewMouseTest, PickingTakesTheNearestUnderTheMouseThenListOrder) {
    // Two creatures on one line of sight from the eye: the farther is first in the list.
    add_other(0.0f, 40.0f, -30.0f);                            // index 1
    CreatureEntry& near_one = add_other(0.0f, -20.0f, 15.0f);  // index 2, halfway to the eye
    int16_t x = 0, y = 0;
    const float far_point[3] = {0.0f, 40.0f, -30.0f};
    mouse_over(last_frame_camera, far_point, x, y);
    EXPECT_EQ(pick_creature_at(last_frame_camera, x, y, PickRules{}), 2);

    // A dead nearer one is passed over.
    creature_of(near_one).body->alive = 0;
    EXPECT_EQ(pick_creature_at(last_frame_camera, x, y, PickRules{}), 1);
    creature_of(near_one).body->alive = 1;

    // Two at the same depth: the first in the list.
    near_one.offset_x = 0.0f;
    near_one.offset_y = -40.0f;
    near_one.offset_z = -30.0f;
    EXPECT_EQ(pick_creature_at(last_frame_camera, x, y, PickRules{}), 1);

    // The player is never picked unless allowed.
    creature_of(*creature_list[1]).body->alive = 0;
    creature_of(near_one).body->alive = 0;
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    int16_t ox = 0, oy = 0;
    mouse_over(last_frame_camera, origin, ox, oy);
    EXPECT_EQ(pick_creature_at(last_frame_camera, ox, oy, PickRules{}), -1);
    PickRules with_player;
    with_player.allow_player = 1;
    EXPECT_EQ(pick_creature_at(last_frame_camera, ox, oy, with_player), 0);
    creature_of(*creature_list[1]).body->alive = 1;
    creature_of(near_one).body->alive = 1;

    // A range leaves out the far ones (both stand 50 units from the player).
    PickRules within_40;
    within_40.range = 40;
    EXPECT_EQ(pick_creature_at(last_frame_camera, x, y, within_40), -1);
    within_40.range = 51;
    EXPECT_EQ(pick_creature_at(last_frame_camera, x, y, within_40), 1);
}

TEST_F(ViewMouseTest, ThePickBoxShrinksWithDepth) {
    // Far away the box is (1 - depth) x 6000 = a few pixels; near it is wide.
    add_other(0.0f, 700.0f, -60.0f);
    const float point[3] = {0.0f, 700.0f, -60.0f};
    double w[3];
    ASSERT_TRUE(project_frame_point(last_frame_camera, point, w));
    const double r = (1.0 - w[2]) * 6000.0;
    ASSERT_GT(r, 1.0);
    ASSERT_LT(r, 20.0);
    const int16_t y = static_cast<int16_t>(std::lround(window_height - w[1]));
    const int32_t inside = static_cast<int32_t>(std::floor(w[0] + r * 0.5));
    const int32_t outside = static_cast<int32_t>(std::ceil(w[0] + r + 0.5));
    EXPECT_EQ(pick_creature_at(last_frame_camera, inside, y, PickRules{}), 1);
    EXPECT_EQ(pick_creature_at(last_frame_camera, outside, y, PickRules{}), -1);
    // Before any frame is drawn the camera is empty and nothing is picked.
    EXPECT_EQ(pick_creature_at(FrameCamera{}, inside, y, PickRules{}), -1);
}

TEST_F(ViewMouseTest, CombatModeSelectsUnderTheMouseAndARightClickTargets) {
    // Far off along the line of sight, so its pick box is only a few pixels wide.
    const float spot[3] = {0.0f, 600.0f, -450.0f};
    CreatureEntry& foe = add_other(spot[0], spot[1], spot[2]);
    view_->mouse_mode = MOUSE_COMBAT;
    mouse_over(last_frame_camera, spot, view_->mouse_x, view_->mouse_y);
    call(WM_MOUSEMOVE, make_lparam(view_->mouse_x, view_->mouse_y));
    EXPECT_EQ(view_->selected_creature, 1);
    EXPECT_EQ(intent().primary_target.kind, THING_NONE);

    call(WM_RBUTTONDOWN, make_lparam(view_->mouse_x, view_->mouse_y));
    ASSERT_EQ(intent().primary_target.kind, THING_CREATURE);
    EXPECT_EQ(intent().primary_target.creature, &foe);
    EXPECT_EQ(intent().primary_target.part, -1);

    // In rotate mode nothing is selected.
    view_->mouse_mode = MOUSE_ROTATE;
    call();
    EXPECT_EQ(view_->selected_creature, -1);

    // Beside it nothing is under the mouse, and a right click changes nothing.
    view_->mouse_mode = MOUSE_COMBAT;
    clear_mind_target(*player_, 0, PRIMARY_TARGET);
    view_->mouse_x = static_cast<int16_t>(view_->mouse_x + 40);
    call(WM_RBUTTONDOWN, make_lparam(view_->mouse_x, view_->mouse_y));
    EXPECT_EQ(view_->selected_creature, -1);
    EXPECT_EQ(intent().primary_target.kind, THING_NONE);
}

// ---- The approach and attack ---------------------------------------------------------------

class ApproachTest : public ViewMouseTest {
protected:
    // A foe at world offsets from the player, made the primary target.
    CreatureEntry& target_at(float x, float y, float z) {
        CreatureEntry& foe = add_creature();
        foe.offset_x = x;
        foe.offset_y = y;
        foe.offset_z = z;
        ThingRef ref;
        ref.kind = THING_CREATURE;
        ref.creature = &foe;
        set_mind_target(*player_, 0, ref, PRIMARY_TARGET);
        return foe;
    }
    size_t orders() { return intent().prepared_actions.size(); }
    void queue_move_order(float dx) {
        auto order = std::make_unique<PreparedAction>();
        order->kind = ORDER_MOVE;
        MoveOrderPayload move;
        move.dx = dx;
        order->payload = move;
        queue_prepared_action(*player_->handle, intent(), std::move(order));
    }
};

TEST_F(ApproachTest, AFarTargetIsWalkedTowardOneStepOrderAtATime) {
    // Two tiles over in x, 40 units in y: 50 units away (the straight line in three dimensions).
    CreatureEntry& foe = target_at(10.0f, 40.0f, 0.0f);
    foe.world_tile_x = 1;  // tile differences count 20 units each
    player_->offset_x = 0.0f;
    intent().move_mode = 0;
    call();
    ASSERT_EQ(orders(), 1u);
    const PreparedAction& order = *intent().prepared_actions[0];
    EXPECT_EQ(order.kind, ORDER_MOVE);
    const MoveOrderPayload* move = move_of(order);
    ASSERT_NE(move, nullptr);
    EXPECT_NEAR(move->dx, 30.0f / 50.0f * 0.75f, 1e-5);
    EXPECT_NEAR(move->dy, 40.0f / 50.0f * 0.75f, 1e-5);
    EXPECT_EQ(move->dz, 0.0f);
    EXPECT_EQ(move->mode, 0);
    EXPECT_FLOAT_EQ(move->pace, 0.375f);
    EXPECT_EQ(intent().primary_target.creature, &foe);

    // While an order waits no other is added.
    call();
    EXPECT_EQ(orders(), 1u);
}

TEST_F(ApproachTest, WithinReachTheQueueIsClearedAndTheTargetKeptOnlyWhenKeepAttacking) {
    for (uint8_t keep : {0, 1}) {
        SCOPED_TRACE(keep);
        creature_list.resize(1);
        intent().prepared_actions.clear();
        // 24.2 units away, the reach is 25; the height difference counts too.
        CreatureEntry& foe = target_at(12.0f, -20.0f, 6.5f);
        queue_move_order(1.5f);
        queue_move_order(-2.5f);
        view_->real_time_mode = keep;
        call();
        // The bare bodies have no strike option, so no attack order comes in their place.
        EXPECT_EQ(orders(), 0u);
        if (keep == 1)
            EXPECT_EQ(intent().primary_target.creature, &foe);
        else
            EXPECT_EQ(intent().primary_target.kind, THING_NONE);
        clear_mind_target(*player_, 0, PRIMARY_TARGET);
    }
}

TEST_F(ApproachTest, DeadStaleAndImmobileCasesQueueNothing) {
    {
        SCOPED_TRACE("a dead target is released");
        CreatureEntry& foe = target_at(60.0f, 0.0f, 0.0f);
        creature_of(foe).body->alive = 0;
        call();
        EXPECT_EQ(intent().primary_target.kind, THING_NONE);
        EXPECT_EQ(orders(), 0u);
    }
    {
        SCOPED_TRACE("a target entry no longer listed counts as none");
        CreatureEntry gone;
        intent().primary_target.kind = THING_CREATURE;
        intent().primary_target.creature = &gone;
        call();
        EXPECT_EQ(orders(), 0u);
        intent().primary_target.kind = THING_NONE;
        intent().primary_target.creature = nullptr;
    }
    {
        SCOPED_TRACE("a body that cannot move that way is not ordered backwards");
        target_at(60.0f, 0.0f, 0.0f);
        body().mobility_cache = -1.0f;
        call();
        EXPECT_EQ(orders(), 0u);
        clear_mind_target(*player_, 0, PRIMARY_TARGET);
    }
}

// ---- Walking ------------------------------------------------------------------------------

struct ArrowCase {
    const char* name;
    bool up, down;
    float sign;
};

TEST_F(ViewMouseTest, ArrowsWalkAlongTheCameraYawAndDropTheTarget) {
    const ArrowCase cases[] = {
        {"up walks away from the camera", true, false, 1.0f},
        {"down walks toward it", false, true, -1.0f},
        {"down wins over up", true, true, -1.0f},
    };
    CreatureEntry& foe = add_creature();
    foe.offset_x = 200.0f;
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        intent().prepared_actions.clear();
        ThingRef ref;
        ref.kind = THING_CREATURE;
        ref.creature = &foe;
        set_mind_target(*player_, 0, ref, PRIMARY_TARGET);
        std::fill(std::begin(key_states), std::end(key_states), 0);
        key_states[VK_UP] = c.up ? static_cast<int16_t>(0x8000) : 0;
        key_states[VK_DOWN] = c.down ? static_cast<int16_t>(0x8001) : 0;
        view_->camera_yaw = 0.5f;
        call();
        // The approach of the target came first this call; the arrow's step is the last order.
        EXPECT_EQ(intent().primary_target.kind, THING_NONE);
        ASSERT_EQ(intent().prepared_actions.size(), 2u);
        const MoveOrderPayload* move = move_of(*intent().prepared_actions.back());
        ASSERT_NE(move, nullptr);
        EXPECT_NEAR(move->dx, -std::sin(0.5f) * c.sign * 0.75f, 1e-5);
        EXPECT_NEAR(move->dy, -std::cos(0.5f) * c.sign * 0.75f, 1e-5);
        EXPECT_FLOAT_EQ(move->pace, 0.375f);
    }
    // Every call while the key is held queues another.
    call();
    EXPECT_EQ(intent().prepared_actions.size(), 3u);
    // Unable to move that way: nothing.
    intent().prepared_actions.clear();
    body().mobility_cache = -1.0f;
    call();
    EXPECT_TRUE(intent().prepared_actions.empty());
}

struct MouseWalkCase {
    const char* name;
    int dx, dy;  // mouse offset from the player's pixel, y down
    float wx, wy;  // expected world direction
};

TEST_F(ViewMouseTest, HoldingTheLeftButtonWalksTowardThePointUnderTheMouse) {
    // The camera looks along the world's -y (the frame's +y) from above and behind.
    const MouseWalkCase cases[] = {
        {"right", 60, 0, 1.0f, 0.0f},
        {"left", -45, 0, -1.0f, 0.0f},
        {"up the screen is away from the camera", 0, -50, 0.0f, -1.0f},
        {"down the screen", 0, 35, 0.0f, 1.0f},
    };
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    int16_t px = 0, py = 0;
    mouse_over(last_frame_camera, origin, px, py);
    view_->left_held = 1;
    for (const MouseWalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        intent().prepared_actions.clear();
        view_->mouse_x = static_cast<int16_t>(px + c.dx);
        view_->mouse_y = static_cast<int16_t>(py + c.dy);
        call();
        ASSERT_EQ(intent().prepared_actions.size(), 1u);
        const MoveOrderPayload* move = move_of(*intent().prepared_actions[0]);
        ASSERT_NE(move, nullptr);
        EXPECT_NEAR(move->dx, c.wx * 0.75f, 0.02);
        EXPECT_NEAR(move->dy, c.wy * 0.75f, 0.02);
    }
    // A diagonal comes out of unit length before the mobility scales it.
    intent().prepared_actions.clear();
    view_->mouse_x = static_cast<int16_t>(px + 40);
    view_->mouse_y = static_cast<int16_t>(py - 30);
    call();
    ASSERT_EQ(intent().prepared_actions.size(), 1u);
    const MoveOrderPayload* move = move_of(*intent().prepared_actions[0]);
    EXPECT_NEAR(std::hypot(move->dx, move->dy), 0.75f, 1e-4);
    EXPECT_GT(move->dx, 0.0f);
    EXPECT_LT(move->dy, 0.0f);

    // At eye level, with a camera that sees the ground edge-on, or outside the view: nothing.
    intent().prepared_actions.clear();
    view_->mouse_x = static_cast<int16_t>(px + 60);
    view_->mouse_y = py;
    view_->camera_elevation = 0.05f;
    call();
    EXPECT_TRUE(intent().prepared_actions.empty());
    view_->camera_elevation = 1.0f;
    const double edge_on[3] = {0.0, -80.0, 0.0};
    const double above[3] = {0.0, -80.0, 60.0};
    const double centre[3] = {0.0, 0.0, 0.0};
    last_frame_camera = make_camera(edge_on, centre);
    call();
    EXPECT_TRUE(intent().prepared_actions.empty());
    last_frame_camera = make_camera(above, centre);
    view_->mouse_y = static_cast<int16_t>(screen_layout.bottom_panel.top + 2);
    call();
    EXPECT_TRUE(intent().prepared_actions.empty());
}

struct BusyCase {
    const char* name;
    void (*make_busy)(CreatureEntry& player, GameViewState& view);
};

TEST_F(ViewMouseTest, APlayerWhoCannotActIsNotMovedButTheCameraStillTurns) {
    const BusyCase cases[] = {
        {"stunned", [](CreatureEntry& p, GameViewState&) { creature_of(p).body->stunned = 3; }},
        {"nauseous", [](CreatureEntry& p, GameViewState&) { creature_of(p).body->nauseous = 2; }},
        {"unconscious", [](CreatureEntry& p, GameViewState&) { creature_of(p).body->unconscious = 5; }},
        {"dead", [](CreatureEntry& p, GameViewState&) { creature_of(p).body->alive = 0; }},
        {"busy with an action", [](CreatureEntry& p, GameViewState&) { add_action(p, ACTION_PICK_UP, 4); }},
        {"a chooser open", [](CreatureEntry&, GameViewState& v) { v.chooser_mode = CHOOSER_PICK_UP; }},
    };
    key_states[VK_UP] = static_cast<int16_t>(0x8000);
    key_states[VK_LEFT] = static_cast<int16_t>(0x8000);
    view_->left_held = 1;
    for (const BusyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Creature& me = creature_of(*player_);
        me.body->stunned = me.body->nauseous = me.body->unconscious = 0;
        me.body->alive = 1;
        me.active_actions.clear();
        view_->chooser_mode = CHOOSER_CLOSED;
        c.make_busy(*player_, *view_);
        view_->mouse_mode = MOUSE_COMBAT;
        view_->selected_creature = 0;
        view_->camera_yaw = 0.0f;
        call();
        EXPECT_TRUE(intent().prepared_actions.empty());
        EXPECT_EQ(view_->selected_creature, -1);
        EXPECT_NEAR(view_->camera_yaw, 0.05f, 1e-6);
    }
}

}  // namespace
