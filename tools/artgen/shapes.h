// Geometric shapes as signed distances (negative inside), and painting them with
// supersampled edges. Icons, badges and symbols are built from these.
#pragma once

#include <vector>

#include "image.h"

enum class ShapeKind : unsigned char {
    circle,   // cx cy r
    ring,     // cx cy r width
    box,      // x0 y0 x1 y1 corner-radius
    line,     // x0 y0 x1 y1 width (round ends)
    poly,     // x0 y0 x1 y1 ... (filled, even-odd)
    arc,      // cx cy r width from-degrees to-degrees (0 = right, clockwise on screen)
    ellipse,  // cx cy rx ry
    star,     // cx cy outer-radius inner-radius points rotation-degrees (first point straight up)
    path,     // width x0 y0 x1 y1 ... (a polyline with round joints)
};

struct Shape {
    ShapeKind kind = ShapeKind::circle;
    std::vector<float> values;
};

// Signed distance from (x, y) to the shape's edge, in the shape's own units.
float shape_distance(const Shape& shape, float x, float y);
// How many numbers a shape kind takes; 0 for poly (an even count, at least 6) and path (an odd
// count, at least 5).
int shape_value_count(ShapeKind kind);

// Maps design units to picture pixels: pixel = design * scale + offset.
struct Placement {
    float scale = 1;
    float offset_x = 0;
    float offset_y = 0;
};

// Fraction (0..1) of the pixel (px, py) that lies inside the shape, from 4 x 4 samples.
float shape_coverage(const Shape& shape, const Placement& place, int px, int py);

// Paints the shape in one colour over the image.
void paint_shape(Image& image, const Shape& shape, const Placement& place, Colour colour);

// Distance-field helpers for whole masks (coverage 0..1 per pixel): the distance in pixels from
// each pixel to the nearest pixel on the other side of the 0.5 level, negative inside.
std::vector<float> mask_distance_field(const std::vector<float>& mask, int width, int height);
