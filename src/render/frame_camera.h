// The camera of one world-view frame: its reference point, the orbit geometry, the world
// matrices read back after the camera is set, the camera axes and the six view-volume planes,
// with the conversions and culling tests the world contents use.
#pragma once

#include <cstdint>

#include "render/frame_vectors.h"

struct CreatureBody;

// A tile is this many world units on each axis.
constexpr float TILE_UNITS = 20.0f;

// The planes in the order they are built from the eight corners of the view volume.
enum FRUSTUM_PLANE : int {
    PLANE_NEAR = 0,
    PLANE_BOTTOM = 1,
    PLANE_LEFT = 2,
    PLANE_FAR = 3,
    PLANE_TOP = 4,
    PLANE_RIGHT = 5,
    PLANE_COUNT = 6,
};

struct FrameCamera {
    // The camera reference: the player, or the look/target cursor while it is shown.
    int32_t reference_tile[3] = {};
    float reference_offset[3] = {};
    float yaw = 0.0f;        // radians
    float elevation = 0.0f;  // 0 first person, 1 orbit, 1.5 and more overhead
    float distance = 0.0f;   // world units
    float target_height = 1.0f;   // h: the height the camera looks at
    float eye[3] = {};            // camera frame
    float eye_distance = 0.0f;    // from the eye to the target, for the fog
    float daylight = 0.0f;        // 0 night .. 1 day
    float right[3] = {1.0f, 0.0f, 0.0f};  // first two rows of the world modelview
    float up[3] = {0.0f, 0.0f, 1.0f};
    // The world camera's matrices and viewport, for gluProject.
    double projection[16] = {};
    double modelview[16] = {};
    int32_t viewport[4] = {};
    // A point p is inside when normal . p + d > 0, p taken relative to the first near corner so
    // the large world coordinates never enter the equation.
    Plane3 planes[PLANE_COUNT];
    double near_corner[3] = {};        // the first near corner, world units (world y not turned)
    float near_corner_frame[3] = {};   // the same corner in the camera frame
};

// The camera the last 3D pass of the world view was drawn with, for picking what is shown; its
// viewport width is 0 until the first such frame.
extern FrameCamera last_frame_camera;

// The orbit geometry from yaw, elevation and distance around the target height h.
struct OrbitGeometry {
    float a = 0.0f;  // elevation, at most 1
    float d = 0.0f;  // distance, closing in above elevation 1
    float r = 0.0f;  // horizontal distance from the target to the eye
    float eye_height = 0.0f;
    float eye_distance = 0.0f;
    float eye[3] = {};     // camera frame
    float centre[3] = {};  // camera frame
};
OrbitGeometry compute_orbit_geometry(float yaw, float elevation, float distance, float target_height);

// The height the camera looks at: the z of the sense-centre model's origin, from the rest pose
// (slot 3) or, in first person, the drawn pose (slot 1); model 0 when the caste names none the
// slot holds; at least 1.
float sense_centre_height(const CreatureBody& body, float elevation);

// A tile plus an in-tile offset in the camera frame around the camera's reference (world y
// turned round; tile differences taken in integers first).
void to_camera_frame(const FrameCamera& camera, const int32_t tile[3], const float offset[3], float out[3]);

// normal . p + d of one plane for a point given in the camera frame / in world units.
double frame_plane_value(const FrameCamera& camera, int plane, const float point[3]);
double world_plane_value(const FrameCamera& camera, int plane, const double point[3]);

// True when all eight corners lie on the outside of one plane (value <= 0). Corners in the
// camera frame / in world units (tile x 20 + offset, world y as stored).
bool box_outside_frustum(const FrameCamera& camera, const float corners[8][3]);
bool world_box_outside_frustum(const FrameCamera& camera, const double corners[8][3]);

// Builds the six planes from the current GL matrices: the window's corners unprojected at
// depths 0 and 0.9998, turned into world units around the camera reference. Also fills
// near_corner and near_corner_frame.
void build_frustum_planes(FrameCamera& camera, int32_t window_w, int32_t window_h);
