/*
 * Works out how far a point lies from a shape's edge and turns that into painted pixels.
 * shape_distance picks one formula per kind, and these formulas index the shape's values without
 * checking their number, so the count must fit the kind beforehand. shape_coverage maps a pixel
 * back to design units and asks for distances there, and paint_shape blends the colour by the
 * resulting fraction. mask_distance_field stands apart: it derives distances from a finished
 * coverage mask instead of a formula.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PI = 3.14159265f;

float segment_distance(float x, float y, float x0, float y0, float x1, float y1) {
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    // The clamp keeps the nearest point on the segment, which gives lines their round ends: from
    // (0,0)-(10,0) to (13,4), t is 1.3, clamped to 1, and the distance is 5. A segment of no
    // length would divide by zero, so it counts as a point.
    float t = len2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

float box_distance(const std::vector<float>& v, float x, float y) {
    float x0 = std::min(v[0], v[2]), x1 = std::max(v[0], v[2]);
    float y0 = std::min(v[1], v[3]), y1 = std::max(v[1], v[3]);
    // The radius may not exceed half the shorter side, or hx or hy below would turn negative: a
    // box 10 by 4 with radius 3 gets radius 2.
    float r = std::min(v[4], std::min(x1 - x0, y1 - y0) * 0.5f);
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
    // Measured against a box shrunk by r on each side; taking r off at the end grows it back with
    // round corners. For box 0 0 10 4 with radius 1, the centre gives qx = -4 and qy = -1, so the
    // result is -1 - 1 = -2.
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    float inside = std::min(std::max(qx, qy), 0.0f);
    return outside + inside - r;
}

float poly_distance(const std::vector<float>& v, float x, float y) {
    size_t n = v.size() / 2;
    float best = 1e9f;
    bool inside = false;
    // j trails i by one corner and starts at the last, so the closing edge is included without
    // repeating the first point.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        float xi = v[2 * i], yi = v[2 * i + 1], xj = v[2 * j], yj = v[2 * j + 1];
        best = std::min(best, segment_distance(x, y, xj, yj, xi, yi));
        // Each edge crossed to the right of the point flips the side. Comparing with > on both
        // ends counts a shared corner once and skips level edges, so yj - yi is never zero here.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? -best : best;
}

float arc_distance(const std::vector<float>& v, float x, float y) {
    float cx = v[0], cy = v[1], r = v[2], w = v[3];
    // The end angle must not be below the start: an arc across 0 degrees is written 350 to 370,
    // and a point at 5 degrees is then tested as 365.
    float a0 = v[4] * PI / 180, a1 = v[5] * PI / 180;
    float angle = std::atan2(y - cy, x - cx);
    // Bring the angle into [a0, a0 + 2 pi).
    while (angle < a0) angle += 2 * PI;
    while (angle >= a0 + 2 * PI) angle -= 2 * PI;
    if (angle <= a1) return std::fabs(std::hypot(x - cx, y - cy) - r) - w * 0.5f;
    // Outside the sweep the nearest point is one of the two ends of the centre line, which gives
    // the arc round caps.
    float ex0 = cx + r * std::cos(a0), ey0 = cy + r * std::sin(a0);
    float ex1 = cx + r * std::cos(a1), ey1 = cy + r * std::sin(a1);
    return std::min(std::hypot(x - ex0, y - ey0), std::hypot(x - ex1, y - ey1)) - w * 0.5f;
}

float ellipse_distance(const std::vector<float>& v, float x, float y) {
    // The floor keeps the divisions by the radii finite for a flat ellipse.
    float rx = std::max(v[2], 0.01f), ry = std::max(v[3], 0.01f);
    float nx = (x - v[0]) / rx, ny = (y - v[1]) / ry;
    float k = std::hypot(nx, ny);
    // First-order estimate: good enough near the edge, where it matters.
    float gx = nx / rx, gy = ny / ry;
    float g = std::hypot(gx, gy);
    // The gradient vanishes at the centre, where the quotient below would be 0 / 0.
    if (g < 1e-6f) return -std::min(rx, ry);
    // Exact for a circle: with both radii 10 and a point 12 from the centre, k is 1.2 and g is
    // 0.12, giving 0.2 * 1.2 / 0.12 = 2.
    return (k - 1) * k / g;
}

float star_distance(const std::vector<float>& v, float x, float y) {
    int n = std::clamp(static_cast<int>(v[4]), 2, 32);
    std::vector<float> points;
    points.reserve(static_cast<size_t>(n) * 4);
    // y grows downwards, so -90 degrees turns the first point straight up.
    float start = (v[5] - 90) * PI / 180;
    for (int i = 0; i < 2 * n; ++i) {
        // Outer and inner corners alternate, half a point's turn apart: 5 points make 10 corners,
        // 36 degrees from one to the next.
        float a = start + static_cast<float>(i) * PI / static_cast<float>(n);
        float r = i % 2 == 0 ? v[2] : v[3];
        points.push_back(v[0] + r * std::cos(a));
        points.push_back(v[1] + r * std::sin(a));
    }
    return poly_distance(points, x, y);
}

float path_distance(const std::vector<float>& v, float x, float y) {
    float best = 1e9f;
    // v[0] is the width, so points start at index 1. Adding 3 to i, rather than subtracting from
    // the size, avoids unsigned wrap-around on short lists.
    for (size_t i = 1; i + 3 < v.size(); i += 2)
        best = std::min(best, segment_distance(x, y, v[i], v[i + 1], v[i + 2], v[i + 3]));
    return best - v[0] * 0.5f;
}

}  // namespace

int shape_value_count(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::circle: return 3;
        case ShapeKind::ring: return 4;
        case ShapeKind::box: return 5;
        case ShapeKind::line: return 5;
        case ShapeKind::poly: return 0;
        case ShapeKind::arc: return 6;
        case ShapeKind::ellipse: return 4;
        case ShapeKind::star: return 6;
        case ShapeKind::path: return 0;
    }
    return 0;
}

float shape_distance(const Shape& s, float x, float y) {
    const std::vector<float>& v = s.values;
    switch (s.kind) {
        case ShapeKind::circle: return std::hypot(x - v[0], y - v[1]) - v[2];
        case ShapeKind::ring: return std::fabs(std::hypot(x - v[0], y - v[1]) - v[2]) - v[3] * 0.5f;
        case ShapeKind::box: return box_distance(v, x, y);
        case ShapeKind::line: return segment_distance(x, y, v[0], v[1], v[2], v[3]) - v[4] * 0.5f;
        case ShapeKind::poly: return poly_distance(v, x, y);
        case ShapeKind::arc: return arc_distance(v, x, y);
        case ShapeKind::ellipse: return ellipse_distance(v, x, y);
        case ShapeKind::star: return star_distance(v, x, y);
        case ShapeKind::path: return path_distance(v, x, y);
    }
    return 1e9f;
}

float shape_coverage(const Shape& shape, const Placement& place, int px, int py) {
    // A pixel whose centre lies farther from the edge than its half diagonal is wholly in or out.
    float cx = (static_cast<float>(px) + 0.5f - place.offset_x) / place.scale;
    float cy = (static_cast<float>(py) + 0.5f - place.offset_y) / place.scale;
    // Back in pixels, so the limits below hold at any scale. The scale must be positive: zero
    // divides by zero and a negative one would swap inside and outside.
    float centre = shape_distance(shape, cx, cy) * place.scale;
    if (centre > 0.75f) return 0;
    if (centre < -0.75f) return 1;
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            // Samples sit at the middles of a 4 x 4 grid, at 0.125, 0.375, 0.625 and 0.875 of the
            // pixel.
            float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) * 0.25f - place.offset_x) / place.scale;
            float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) * 0.25f - place.offset_y) / place.scale;
            if (shape_distance(shape, x, y) < 0) ++inside;
        }
    }
    return static_cast<float>(inside) / 16.0f;
}

void paint_shape(Image& image, const Shape& shape, const Placement& place, Colour colour) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            float c = shape_coverage(shape, place, x, y);
            if (c > 0) blend_pixel(pixel_at(image, x, y), colour, c);
        }
    }
}

std::vector<float> mask_distance_field(const std::vector<float>& mask, int width, int height) {
    // Two-pass chamfer distances to the nearest pixel of the other side, refined by the
    // sub-pixel offset of the 0.5 level in the pixel's own coverage.
    const float INF = 1e6f;
    auto run = [&](bool inside_wanted) {
        // If no pixel lies on the other side, the distances stay at INF and the field ends up near
        // plus or minus a million.
        std::vector<float> d(mask.size(), INF);
        for (size_t i = 0; i < mask.size(); ++i)
            if ((mask[i] >= 0.5f) != inside_wanted) d[i] = 0;
        const float diag = 1.41421356f;
        // The forward pass reads only neighbours already settled, to the left and above. Distances
        // from the right and below need the backward pass after it.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float& c = d[static_cast<size_t>(y) * width + x];
                if (x > 0) c = std::min(c, d[static_cast<size_t>(y) * width + x - 1] + 1);
                if (y > 0) {
                    c = std::min(c, d[static_cast<size_t>(y - 1) * width + x] + 1);
                    if (x > 0) c = std::min(c, d[static_cast<size_t>(y - 1) * width + x - 1] + diag);
                    if (x + 1 < width) c = std::min(c, d[static_cast<size_t>(y - 1) * width + x + 1] + diag);
                }
            }
        }
        for (int y = height - 1; y >= 0; --y) {
            for (int x = width - 1; x >= 0; --x) {
                float& c = d[static_cast<size_t>(y) * width + x];
                if (x + 1 < width) c = std::min(c, d[static_cast<size_t>(y) * width + x + 1] + 1);
                if (y + 1 < height) {
                    c = std::min(c, d[static_cast<size_t>(y + 1) * width + x] + 1);
                    if (x + 1 < width) c = std::min(c, d[static_cast<size_t>(y + 1) * width + x + 1] + diag);
                    if (x > 0) c = std::min(c, d[static_cast<size_t>(y + 1) * width + x - 1] + diag);
                }
            }
        }
        return d;
    };
    std::vector<float> to_outside = run(true);  // for inside pixels: distance to an outside pixel
    std::vector<float> to_inside = run(false);
    std::vector<float> field(mask.size());
    // Taking off 0.5 moves the distance from the other pixel's centre to the border between them.
    // A full pixel beside an outside one gives -(1 - 0.5) - 0.5 = -1.
    for (size_t i = 0; i < mask.size(); ++i) {
        float m = mask[i];
        if (m >= 0.5f)
            field[i] = -(to_outside[i] - 0.5f) - (m - 0.5f);
        else
            field[i] = (to_inside[i] - 0.5f) + (0.5f - m);
    }
    return field;
}
