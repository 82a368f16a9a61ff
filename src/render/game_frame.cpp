/*
 * Runs one drawn frame from start to end. The sky and the world share one orbit but use different
 * far planes, so the camera is set twice and its matrices are read back into a FrameCamera after
 * each. That struct carries the view to the sky, fog, frustum, world and overlay code, so its
 * fields must be filled before the step that reads them. While time is being skipped, the frame
 * stops early, after the clock and the screen projection.
 */
#include "render/game_frame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "app/game_tick.h"
#include "app/settings.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "render/frame_camera.h"
#include "render/frame_overlays.h"
#include "render/frame_sky.h"
#include "render/game_view_state.h"
#include "render/screen_layout.h"
#include "render/world_contents.h"
#include "sim/creature.h"
#include "sim/world_clock.h"

FrameRateRing frame_rate_ring;
double frame_rate = 0.0;

namespace {

constexpr double FIELD_OF_VIEW = 54.0;  // degrees, vertical
constexpr double NEAR_PLANE = 5.0;
constexpr float OVERHEAD_ELEVATION = 1.5f;
constexpr float HORIZON_DISTANCE = 200000.0f;

double window_aspect() {
    // A window without size (minimised, or none yet) would give a degenerate projection.
    if (window_width <= 0 || window_height <= 0) return 4.0 / 3.0;
    return static_cast<double>(window_width) / window_height;
}

void look_from_orbit(const OrbitGeometry& g) {
    gluLookAt(g.eye[0], g.eye[1], g.eye[2], g.centre[0], g.centre[1], g.centre[2], 0.0, 0.0, 1.0);
}

// Replaces both current matrices rather than pushing them, and leaves modelview mode current.
void set_camera(const OrbitGeometry& g, double far_plane) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(FIELD_OF_VIEW, window_aspect(), NEAR_PLANE, far_plane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    look_from_orbit(g);
}

void read_back_matrices(FrameCamera& camera) {
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, camera.projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, camera.modelview);
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i) camera.viewport[i] = viewport[i];
}

// The window y of a point far out along the view direction on the ground plane.
float horizon_window_y(const FrameCamera& camera, float yaw) {
    GLint viewport[4];
    for (int i = 0; i < 4; ++i) viewport[i] = camera.viewport[i];
    GLdouble x = 0.0, y = 0.0, z = 0.0;
    // Yaw 0 looks along +y and yaw pi/2 along -x.
    gluProject(-HORIZON_DISTANCE * std::sin(yaw), HORIZON_DISTANCE * std::cos(yaw), 0.0, camera.modelview,
               camera.projection, viewport, &x, &y, &z);
    // A degenerate view gives no finite horizon: put it at the bottom.
    return std::isfinite(y) ? static_cast<float>(y) : 0.0f;
}

void set_reference(FrameCamera& camera, const int32_t tile[3], const float offset[3]) {
    for (int i = 0; i < 3; ++i) {
        camera.reference_tile[i] = tile[i];
        camera.reference_offset[i] = offset[i];
    }
}

}  // namespace

void step_frame_rate_ring(FrameRateRing& ring, double& rate, uint32_t now, int16_t skipped) {
    // The first call only starts the clock, as there is no earlier tick to measure from. The reset
    // puts last_tick back to -1, so now must be stored after it.
    if (ring.last_tick == -1.0) {
        ring = FrameRateRing{};
        ring.last_tick = now;
        return;
    }
    ring.index = (ring.index + 1) % 10;
    ring.frame_counts[ring.index] = static_cast<double>(skipped) + 1.0;
    // Unsigned difference: the tick count wraps at 32 bits.
    ring.frame_times[ring.index] = static_cast<double>(now - static_cast<uint32_t>(ring.last_tick));
    // A double holds a 32-bit tick exactly, so the cast above loses nothing: from 4294967290 to 10
    // counts as 16 ms.
    ring.last_tick = now;
    ring.count_sum = 0.0;
    ring.time_sum = 0.0;
    for (int i = 0; i < 10; ++i) {
        ring.count_sum += ring.frame_counts[i];
        ring.time_sum += ring.frame_times[i];
    }
    // The index starts at 0 and moves before storing, so it returns to 0 on the tenth recorded
    // frame, when the ring is full. Ten frames of 2 game frames and 40 ms each give 20 / 400 *
    // 1000 = 50. A zero time sum keeps the old rate.
    if (ring.time_sum != 0.0 && ring.index == 0) rate = ring.count_sum / ring.time_sum * 1000.0;
}

void draw_game_frame(GameViewState& view, float yaw, float elevation, float distance) {
    CreatureEntry* player = find_player_entry();
    Creature* creature = creature_of_entry(player);
    const CreatureBody* body = creature != nullptr ? creature->body.get() : nullptr;
    // Repeated on each frame while the body is dead, so these panels cannot stay closed.
    if (body != nullptr && body->alive == 0) {
        view.mode_panel_open = 1;
        view.page_panel_open = 1;
        view.screen_panel_open = 1;
        compute_screen_layout(view);
    }
    // Comes before the early return below, so frames without the 3D pass are counted too.
    step_frame_rate_ring(frame_rate_ring, frame_rate, GetTickCount(), frames_skipped);

    FrameCamera camera;  // the six planes start as normal (1, 0, 0), d 0
    camera.yaw = yaw;
    camera.elevation = elevation;
    camera.distance = distance;
    set_view_viewport();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts y downward from the top, as mouse positions have it: with height 600 the view spans y =
    // -1 at the top to 599 at the bottom. An empty size would be a GL error.
    if (screen_width > 0 && screen_height > 0) glOrtho(0.0, screen_width, screen_height - 1, -1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (player != nullptr) {
        const int32_t tile[3] = {player->world_tile_x, player->world_tile_y, player->world_tile_z};
        const float offset[3] = {player->offset_x, player->offset_y, player->offset_z};
        set_reference(camera, tile, offset);
    }
    // Returning here leaves last_frame_camera as the last 3D frame set it.
    if (view.wait_armed == 0) {
        // Time is being skipped: only the head-up display, over the screen projection above.
        draw_head_up_display(view, camera);
        return;
    }

    camera.target_height = body != nullptr ? sense_centre_height(*body, elevation) : 1.0f;
    const OrbitGeometry orbit = compute_orbit_geometry(yaw, elevation, distance, camera.target_height);
    for (int i = 0; i < 3; ++i) camera.eye[i] = orbit.eye[i];
    camera.eye_distance = orbit.eye_distance;

    // The sky pass needs a far plane beyond its distant points; the world pass below takes a much
    // nearer one, which spends the depth buffer's precision on the world.
    set_camera(orbit, 400000.0);
    glColor3f(1.0f, 1.0f, 1.0f);
    read_back_matrices(camera);
    const float horizon_y = horizon_window_y(camera, yaw);
    camera.daylight = daylight_at(time_of_day);
    draw_sky(camera, horizon_y);

    set_camera(orbit, elevation >= OVERHEAD_ELEVATION ? 1800.0 : 900.0);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the scissor box, so the star pass has to have turned its scissor test off by
    // now.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Looking or targeting, the world is placed round the cursor; the eye keeps its orbit.
    if ((view.mouse_mode == MOUSE_LOOK || view.mouse_mode == MOUSE_TARGET) && view.cursor_shown != 0)
        set_reference(camera, view.cursor_tile, view.cursor_offset);
    set_frame_fog(camera);

    // The far plane has changed since the sky pass, so the stored projection must be refreshed
    // before the frustum planes are built.
    read_back_matrices(camera);
    const double* m = camera.modelview;
    for (int i = 0; i < 3; ++i) {
        // GL matrices are stored by column, so the camera's right axis in world terms is the first
        // row, m[0], m[4], m[8], and its up axis is m[1], m[5], m[9].
        camera.right[i] = static_cast<float>(m[i * 4]);
        camera.up[i] = static_cast<float>(m[i * 4 + 1]);
    }
    build_frustum_planes(camera, window_width, window_height);
    // Copied once the matrices, axes, reference and planes are in place, so the saved camera is
    // complete.
    last_frame_camera = camera;

    // The marks turn off the depth test to lie over the scene, so the world has to be drawn before
    // them.
    draw_world_contents(view, camera);
    draw_highlight_marks(view, camera);
    draw_head_up_display(view, camera);
}
