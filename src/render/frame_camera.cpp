/*
 * Works out where the world camera stands and tests which world contents lie outside its view
 * volume. Positions pass through a camera frame centred on the reference point, with y turned
 * round against world y. build_frustum_planes needs the reference, matrices and viewport in the
 * FrameCamera first; it then stores six inward planes and the first near corner, which the plane
 * values and box tests read. Camera-frame and world points are both reduced to offsets from that
 * corner, so one set of planes serves both.
 */
#include "render/frame_camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "defs/species.h"
#include "render/mesh_slot.h"
#include "sim/creature_body.h"

FrameCamera last_frame_camera;

OrbitGeometry compute_orbit_geometry(float yaw, float elevation, float distance, float target_height) {
    OrbitGeometry g;
    const float t = elevation;
    const float u = distance;
    g.a = t > 1.0f ? 1.0f : t;
    // Above elevation 1 the camera closes in as it climbs.
    g.d = t > 1.0f ? u + 1.0f - (t - 1.0f) * u : u;
    g.r = g.d * g.a;
    g.eye_height = target_height + g.a * (6.0f * u - 5.0f * g.d) / 2.0f;
    g.eye_distance = std::sqrt(g.eye_height * g.eye_height + g.r * g.r);
    const float s = std::sin(yaw);
    const float c = std::cos(yaw);
    g.eye[0] = g.r * s;
    g.eye[1] = -g.r * c;
    g.eye[2] = g.eye_height;
    // Eye and centre lie on opposite sides of the reference, d apart horizontally: r is the share
    // a of d, and this is the rest. At a 1 the centre is over the reference, at a 0 it is d ahead.
    g.centre[0] = -(1.0f - g.a) * g.d * s;
    g.centre[1] = (1.0f - g.a) * g.d * c;
    g.centre[2] = target_height;
    return g;
}

float sense_centre_height(const CreatureBody& body, float elevation) {
    // First person follows the drawn pose so the eye moves with the animation.
    const MeshSlot& slot = body.meshes[elevation == 0.0f ? MESH_SLOT_DRAWN : MESH_SLOT_REST];
    const size_t models = slot.origins.size() / 3;
    if (models == 0) return 1.0f;
    size_t model = 0;
    if (body.body_definition != nullptr) {
        const int32_t named = body.body_definition->sense_centre_model;
        // A caste without a sense centre, or a body with fewer models, looks from model 0.
        if (named >= 0 && static_cast<size_t>(named) < models) model = static_cast<size_t>(named);
    }
    const float h = slot.origins[model * 3 + 2];
    return h < 1.0f ? 1.0f : h;
}

void to_camera_frame(const FrameCamera& camera, const int32_t tile[3], const float offset[3], float out[3]) {
    // Tile differences in integers first: large global coordinates keep their precision.
    const int64_t dx = static_cast<int64_t>(tile[0]) - camera.reference_tile[0];
    // Reference minus tile, the other way round from x and z, is what turns y. With reference tile
    // 50, offset 10 and a point at tile 49, offset 5, the result is 20 + 5 = 25. The int64 cast
    // keeps far-apart tiles from overflowing.
    const int64_t dy = static_cast<int64_t>(camera.reference_tile[1]) - tile[1];
    const int64_t dz = static_cast<int64_t>(tile[2]) - camera.reference_tile[2];
    out[0] = static_cast<float>(dx) * TILE_UNITS - (camera.reference_offset[0] - offset[0]);
    out[1] = static_cast<float>(dy) * TILE_UNITS + (camera.reference_offset[1] - offset[1]);
    out[2] = static_cast<float>(dz) * TILE_UNITS - (camera.reference_offset[2] - offset[2]);
}

namespace {

double plane_value(const Plane3& plane, const double rel[3]) { return plane_dot(plane, rel) + plane.d; }

// A camera-frame point relative to the first near corner, in world axes (y turned back).
void frame_relative(const FrameCamera& camera, const float p[3], double rel[3]) {
    rel[0] = static_cast<double>(p[0]) - camera.near_corner_frame[0];
    // Corner minus point undoes the turn of y, so these offsets match those of world_relative.
    rel[1] = static_cast<double>(camera.near_corner_frame[1]) - p[1];
    rel[2] = static_cast<double>(p[2]) - camera.near_corner_frame[2];
}

void world_relative(const FrameCamera& camera, const double p[3], double rel[3]) {
    subtract_vectors(rel, p, camera.near_corner);
}

template <typename T, typename ToRelative>
bool outside(const FrameCamera& camera, const T corners[8][3], ToRelative to_relative) {
    double rel[8][3];
    for (int i = 0; i < 8; ++i) to_relative(camera, corners[i], rel[i]);
    for (const Plane3& plane : camera.planes) {
        bool all_out = true;
        // A single plane must have all eight corners out. A box that lies beyond the volume but
        // not wholly behind one plane gives false, so the test errs towards keeping things.
        for (int i = 0; i < 8 && all_out; ++i) all_out = plane_value(plane, rel[i]) <= 0.0;
        if (all_out) return true;
    }
    return false;
}

// A plane through corner 0 from two edges out of it.
Plane3 plane_from_edges(const double e1[3], const double e2[3]) {
    double u1[3], u2[3], n[3];
    scale_to_length(u1, e1, 1.0);
    scale_to_length(u2, e2, 1.0);
    cross_product(n, u1, u2);
    scale_to_length(n, n, 1.0);
    Plane3 plane;
    // d is 0 because points are taken relative to corner 0, which lies on the plane. Planes that
    // miss that corner are made with plane_through_points.
    set_plane(plane, n, 0.0);
    return plane;
}

bool usable(const Plane3& plane) {
    return std::isfinite(plane.normal[0]) && std::isfinite(plane.normal[1]) && std::isfinite(plane.normal[2]) &&
           std::isfinite(plane.d);
}

}  // namespace

double frame_plane_value(const FrameCamera& camera, int plane, const float point[3]) {
    double rel[3];
    frame_relative(camera, point, rel);
    return plane_value(camera.planes[plane], rel);
}

double world_plane_value(const FrameCamera& camera, int plane, const double point[3]) {
    double rel[3];
    world_relative(camera, point, rel);
    return plane_value(camera.planes[plane], rel);
}

bool box_outside_frustum(const FrameCamera& camera, const float corners[8][3]) {
    return outside(camera, corners, frame_relative);
}

bool world_box_outside_frustum(const FrameCamera& camera, const double corners[8][3]) {
    return outside(camera, corners, world_relative);
}

void build_frustum_planes(FrameCamera& camera, int32_t window_w, int32_t window_h) {
    const double reference[3] = {
        static_cast<double>(camera.reference_tile[0]) * TILE_UNITS + camera.reference_offset[0],
        static_cast<double>(camera.reference_tile[1]) * TILE_UNITS + camera.reference_offset[1],
        static_cast<double>(camera.reference_tile[2]) * TILE_UNITS + camera.reference_offset[2],
    };
    GLint viewport[4];
    for (int i = 0; i < 4; ++i) viewport[i] = camera.viewport[i];
    double frame[8][3] = {};
    double world[8][3] = {};
    for (int depth = 0; depth < 2; ++depth) {
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                // Corner 0 is near bottom left; 1 adds right, 2 adds top, 4 adds far, so corner 6
                // is far top left.
                const int n = depth * 4 + row * 2 + column;
                double* f = frame[n];
                gluUnProject(column * static_cast<double>(window_w), row * static_cast<double>(window_h),
                             depth == 0 ? 0.0 : 0.9998, camera.modelview, camera.projection, viewport, &f[0], &f[1],
                             &f[2]);
                set_vector3(world[n], f[0] + reference[0], reference[1] - f[1], f[2] + reference[2]);
            }
        }
    }
    copy_vector3(camera.near_corner, world[0]);
    for (int i = 0; i < 3; ++i) camera.near_corner_frame[i] = static_cast<float>(frame[0][i]);
    double rel[8][3];
    // The mean of the corners lies inside the volume and later tells which side of each plane is
    // the inner one.
    double centre[3] = {};
    for (int i = 0; i < 8; ++i) {
        subtract_vectors(rel[i], world[i], world[0]);
        for (int k = 0; k < 3; ++k) centre[k] += rel[i][k] / 8.0;
    }
    double e01[3], e02[3], e04[3];
    subtract_vectors(e01, rel[1], rel[0]);
    subtract_vectors(e02, rel[2], rel[0]);
    subtract_vectors(e04, rel[4], rel[0]);
    Plane3 planes[PLANE_COUNT];
    planes[PLANE_NEAR] = plane_from_edges(e01, e02);
    planes[PLANE_BOTTOM] = plane_from_edges(e01, e04);
    planes[PLANE_LEFT] = plane_from_edges(e02, e04);
    planes[PLANE_FAR] = plane_through_points(rel[4], rel[5], rel[6]);
    planes[PLANE_TOP] = plane_through_points(rel[2], rel[3], rel[6]);
    planes[PLANE_RIGHT] = plane_through_points(rel[1], rel[3], rel[7]);
    for (int p = 0; p < PLANE_COUNT; ++p) {
        Plane3& plane = planes[p];
        // Tested first, as a comparison with NaN is false and would let a broken plane through.
        if (!usable(plane)) {
            // A collapsed volume (a window without size) culls nothing.
            double none[3] = {};
            set_plane(plane, none, 1.0);
        } else if (plane_value(plane, centre) < 0.0) {
            // The turned-round y axis flips the winding: face every plane inwards.
            negate_vector(plane.normal, plane.normal);
            // d turns with the normal; changing one alone would move the plane to the other side
            // of the near corner.
            plane.d = -plane.d;
        }
        copy_plane(camera.planes[p], plane);
    }
}
