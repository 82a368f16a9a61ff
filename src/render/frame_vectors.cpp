/*
 * Does the vector and plane arithmetic in plain double arrays, writing each result to a
 * caller-owned out array. Results pass by value through set_vector3, so out may be the same array
 * as an input. Lengths are not checked: scaling a zero vector to a length divides by zero and
 * gives non-finite values.
 */
#include "render/frame_vectors.h"

#include <cmath>

void set_vector3(double out[3], double x, double y, double z) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void copy_vector3(double out[3], const double a[3]) { set_vector3(out, a[0], a[1], a[2]); }

void zero_vector3(double out[3]) { set_vector3(out, 0.0, 0.0, 0.0); }

void subtract_vectors(double out[3], const double a[3], const double b[3]) {
    set_vector3(out, a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

void negate_vector(double out[3], const double a[3]) { set_vector3(out, -a[0], -a[1], -a[2]); }

void cross_product(double out[3], const double a[3], const double b[3]) {
    // Through temporaries so out may be a or b.
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    set_vector3(out, x, y, z);
}

void scale_vector(double out[3], const double a[3], double s) { set_vector3(out, a[0] * s, a[1] * s, a[2] * s); }

void scale_to_length(double out[3], const double a[3], double s) { scale_vector(out, a, s / vector_length(a)); }

double vector_length(const double a[3]) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

double plane_dot(const Plane3& plane, const double p[3]) {
    return plane.normal[0] * p[0] + plane.normal[1] * p[1] + plane.normal[2] * p[2];
}

void set_plane(Plane3& plane, const double normal[3], double d) {
    copy_vector3(plane.normal, normal);
    plane.d = d;
}

void copy_plane(Plane3& out, const Plane3& plane) { set_plane(out, plane.normal, plane.d); }

// The points must be distinct and not on one line, or a length is zero. Their order picks the
// normal's side: (1,0,5), (0,1,5), (0,0,5) give normal (0,0,1) and d = -5.
Plane3 plane_through_points(const double a[3], const double b[3], const double c[3]) {
    double ca[3], cb[3], n[3];
    subtract_vectors(ca, c, a);
    subtract_vectors(cb, c, b);
    scale_to_length(ca, ca, 1.0);
    scale_to_length(cb, cb, 1.0);
    cross_product(n, ca, cb);
    scale_to_length(n, n, 1.0);
    Plane3 plane;
    set_plane(plane, n, 0.0);
    plane.d = -plane_dot(plane, a);
    return plane;
}

bool equal_targets(int32_t a1, int32_t b1, int32_t c1, uint8_t mode1, int32_t a2, int32_t b2, int32_t c2,
                   uint8_t mode2) {
    if (mode1 != mode2) return false;
    if (mode1 == 0) return a1 == a2;
    return b1 == b2 && c1 == c2;
}

// Flags compare by value, so 1 and 2 differ although both are non-zero. With both flags 0, c is
// ignored.
bool equal_target_keys(uint8_t flag1, int32_t b1, int32_t c1, uint8_t flag2, int32_t b2, int32_t c2) {
    if (b1 != b2 || flag1 != flag2) return false;
    return flag1 == 0 || c1 == c2;
}
