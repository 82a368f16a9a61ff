// Small vector and plane operations on doubles for the view volume, and the two key
// comparisons that match a skill record before and after an advance.
#pragma once

#include <cstdint>

struct Plane3 {
    double normal[3] = {1.0, 0.0, 0.0};
    double d = 0.0;
};

void set_vector3(double out[3], double x, double y, double z);
void copy_vector3(double out[3], const double a[3]);
void zero_vector3(double out[3]);
void subtract_vectors(double out[3], const double a[3], const double b[3]);  // a - b
void negate_vector(double out[3], const double a[3]);
void cross_product(double out[3], const double a[3], const double b[3]);
void scale_vector(double out[3], const double a[3], double s);
// a x (s / |a|); a must not be zero.
void scale_to_length(double out[3], const double a[3], double s);
double vector_length(const double a[3]);
// normal . p, without d.
double plane_dot(const Plane3& plane, const double p[3]);
void set_plane(Plane3& plane, const double normal[3], double d);
void copy_plane(Plane3& out, const Plane3& plane);
// normal = unit(unit(c - a) x unit(c - b)), d = -(normal . a).
Plane3 plane_through_points(const double a[3], const double b[3], const double c[3]);

// Equal when the modes match and, for mode 0, a matches; for any other mode b and c match.
bool equal_targets(int32_t a1, int32_t b1, int32_t c1, uint8_t mode1, int32_t a2, int32_t b2, int32_t c2,
                   uint8_t mode2);
// Equal when b and the flags match and, with the flag set, c matches.
bool equal_target_keys(uint8_t flag1, int32_t b1, int32_t c1, uint8_t flag2, int32_t b2, int32_t c2);
