/*
 * Paints the background of the world view and sets the fog that blends distant ground into it.
 * draw_sky works in window pixels: it fills a sky band and a lower band that meet at the horizon,
 * then goes back to the caller's perspective matrices to place stars and suns. The colours follow
 * camera.daylight, so the caller must set it first, along with the viewport and elevation. The
 * lower band and the ground-level fog share one colour function, which keeps the ground from
 * ending in a visible edge. draw_sky leaves fog, depth test and texturing off, so fog has to be
 * set after it.
 */
#include "render/frame_sky.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "app/settings.h"
#include "platform/gl_window.h"
#include "render/frame_camera.h"
#include "sim/world_clock.h"
#include "world/universe_state.h"

namespace {

constexpr float DAWN_COLOUR[3] = {1.0f, 0.5f, 0.0f};
constexpr float DAY_COLOUR[3] = {0.0f, 0.6f, 0.8f};
// From this elevation up the view counts as overhead and has no horizon. game_frame.cpp and
// highlight_marks.cpp hold their own copies of this value, and the three must agree.
constexpr float OVERHEAD_ELEVATION = 1.5f;

// The sun's disc as sixteen points round a unit circle, starting east and turning left.
constexpr float SUN_OUTLINE[16][2] = {
    {1.0f, 0.0f},   {0.9f, 0.4f},   {0.7f, 0.7f},   {0.4f, 0.9f},   {0.0f, 1.0f},   {-0.4f, 0.9f},
    {-0.7f, 0.7f},  {-0.9f, 0.4f},  {-1.0f, 0.0f},  {-0.9f, -0.4f}, {-0.7f, -0.7f}, {-0.4f, -0.9f},
    {0.0f, -1.0f},  {0.4f, -0.9f},  {0.7f, -0.7f},  {0.9f, -0.4f},
};

// Window-pixel projection over the 3D view, pushed with an identity modelview.
void push_view_pixels(const FrameCamera& camera) {
    // GL viewports are x, y, width, height with y upward. With {0, 100, 800, 500}, y = 100 lands
    // on the bottom edge of the view and y = 600 on its top.
    const int32_t* v = camera.viewport;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(v[0], v[0] + v[2], v[1], v[1] + v[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void pop_view_pixels() {
    // Must pair with push_view_pixels. It ends in modelview mode, which the callers rely on for
    // the matrix calls that follow.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void draw_stars_and_suns(const FrameCamera& camera, int32_t horizon, const float sky[3]) {
    const float light = camera.daylight;
    // The scissor box cuts off stars and suns below the horizon, whose points are still sent to
    // GL.
    glScissor(camera.viewport[0], horizon, camera.viewport[2], window_height - horizon);
    glEnable(GL_SCISSOR_TEST);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glRotatef(star_angle_degrees(time_of_day), 0.0f, 1.0f, 0.0f);
    glBegin(GL_POINTS);
    for (const auto& star : universe_state.star_list) {
        float colour[3];
        // Stars fade into the sky as the day comes.
        for (int k = 0; k < 3; ++k) colour[k] = (1.0f - light) * star->brightness[k] + light * sky[k];
        glColor3fv(colour);
        glVertex3fv(star->direction);
    }
    glEnd();
    for (const auto& sun : universe_state.sun_list) {
        GLdouble projection[16], modelview[16];
        GLint viewport[4];
        // Read with the star turn applied, so the suns go round with the stars. push_view_pixels
        // below replaces both matrices, and the pop brings them back for the next sun.
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble x = 0.0, y = 0.0, z = 0.0;
        if (gluProject(sun->direction[0], sun->direction[1], sun->direction[2], modelview, projection, viewport, &x,
                       &y, &z) != GL_TRUE)
            continue;
        if (z >= 1.0) continue;  // behind the camera
        push_view_pixels(camera);
        // The projected x and y are window pixels, so size is a radius in pixels that perspective
        // does not change: size 10 gives a disc 20 pixels across.
        glColor3fv(sun->brightness);
        glBegin(GL_POLYGON);
        for (const auto& c : SUN_OUTLINE)
            glVertex2f(static_cast<float>(x) + sun->size * c[0], static_cast<float>(y) + sun->size * c[1]);
        glEnd();
        pop_view_pixels();
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace

// For example, 216000 gives -90 degrees, a quarter turn. At 0 the quotient is -0.0, which compares
// equal to 0 and is replaced by the tiny angle.
float star_angle_degrees(int32_t t) {
    const float angle = -static_cast<float>(t) / 2400.0f;
    return angle == 0.0f ? -0.00001f : angle;
}

void sky_colour(float light, float out[3]) {
    // Two straight ramps meet at light 0.5 in the pure dawn colour. Light 0.25 gives half of it,
    // (0.5, 0.25, 0); light 0.75 gives an even mix of dawn and day, (0.5, 0.55, 0.4).
    for (int k = 0; k < 3; ++k) {
        if (light <= 0.0f || light >= 1.0f)
            out[k] = light * DAY_COLOUR[k];
        else if (light < 0.5f)
            out[k] = 2.0f * light * DAWN_COLOUR[k];
        else
            out[k] = (2.0f - 2.0f * light) * DAWN_COLOUR[k] + (2.0f * light - 1.0f) * DAY_COLOUR[k];
    }
}

void lower_sky_colour(float light, float out[3]) {
    out[0] = 0.0f;
    out[1] = 0.55f * light;
    out[2] = 0.75f * light;
}

void draw_sky(const FrameCamera& camera, float horizon_y) {
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    // Tested before the push, so the matrix stacks stay balanced and glOrtho never gets an empty
    // range.
    if (camera.viewport[2] <= 0 || camera.viewport[3] <= 0) return;  // no 3D view laid out
    push_view_pixels(camera);
    float sky[3] = {0.0f, 0.0f, 0.0f};
    if (camera.elevation >= OVERHEAD_ELEVATION) {
        glColor3f(0.0f, 0.0f, 0.0f);
        glRectf(0.0f, 0.0f, static_cast<float>(screen_width), static_cast<float>(screen_height));
    } else {
        sky_colour(camera.daylight, sky);
        glColor3fv(sky);
        glRectf(0.0f, horizon_y, static_cast<float>(screen_width), static_cast<float>(screen_height));
        float lower[3];
        lower_sky_colour(camera.daylight, lower);
        glColor3fv(lower);
        glRectf(0.0f, 0.0f, static_cast<float>(screen_width), horizon_y);
    }
    pop_view_pixels();
    // Clamped so a horizon far off the window cannot overflow the scissor's height.
    const float clamped = horizon_y < -1e6f ? -1e6f : (horizon_y > 1e6f ? 1e6f : horizon_y);
    // Converting a float outside the int32 range is undefined in C++, so the clamp has to come
    // before the cast.
    const int32_t horizon = static_cast<int32_t>(clamped);
    // glScissor rejects a negative height, and a horizon at or above the window's top leaves no
    // sky to draw in.
    if (camera.elevation < OVERHEAD_ELEVATION && stars_planets_suns != 0 && window_height - horizon > 0)
        draw_stars_and_suns(camera, horizon, sky);
}

void set_frame_fog(const FrameCamera& camera) {
    if (fog == 0) {
        glDisable(GL_FOG);
        return;
    }
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    if (camera.elevation >= OVERHEAD_ELEVATION) {
        const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 0.0f};
        // The fog is complete at 1800, the far plane draw_game_frame uses overhead, so the ground
        // fades out before it is cut.
        glFogf(GL_FOG_START, 1600.0f);
        glFogf(GL_FOG_END, 1800.0f);
        glFogfv(GL_FOG_COLOR, grey);
        return;
    }
    // Fog reaches further by day.
    const float k = 1.0f + 0.75f * camera.daylight;
    float lower[3];
    lower_sky_colour(camera.daylight, lower);
    const GLfloat colour[4] = {lower[0], lower[1], lower[2], 0.0f};
    // With eye distance 100 the fog runs from 150 to 300 at night and from 262.5 to 525 at
    // daylight 1. Distance 250 at daylight 1 ends at 787.5, still inside the 900 far plane.
    glFogf(GL_FOG_START, (camera.eye_distance + 50.0f) * k);
    glFogf(GL_FOG_END, (camera.eye_distance + 200.0f) * k);
    glFogfv(GL_FOG_COLOR, colour);
}
