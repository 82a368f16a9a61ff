/*
 * Turns a shape description into a mesh, poses that mesh and answers questions about it.
 * read_shape picks the tube or the box reader by the "shape" word, and both build through
 * add_vertex, add_triangle and add_quad, which keep triangles, texture coordinates and attachable
 * quads in step. A tube closes its ends with add_cap, while a box finds its end quads afterwards
 * with quad_toward. lay_part needs the upper end quad a reader has set, so it runs on a finished
 * mesh. Coordinates stay doubles in body axes until append_file_vertices rounds them.
 */
#include "mesh_shapes.h"

#include <cmath>
#include <limits>

namespace {

constexpr double PI = 3.14159265358979323846;

struct Ring {
    double z = 0, x = 0, y = 0, front = 0, right = 0;
};

const Fields<Ring>& ring_fields() {
    static const Fields<Ring> fields = {
        number("z", &Ring::z),         number("x", &Ring::x),         number("y", &Ring::y),
        number("front", &Ring::front), number("right", &Ring::right),
    };
    return fields;
}

int32_t add_vertex(ShapeMesh& m, double x, double y, double z) {
    m.vertices.push_back({x, y, z});
    return static_cast<int32_t>(m.vertices.size() - 1);
}

// Pushes to both lists at once, because fill_model_mesh reads uvs[t] for triangle t.
void add_triangle(ShapeMesh& m, int32_t a, int32_t b, int32_t d, std::array<float, 6> uv) {
    m.triangles.push_back({a, b, d});
    m.uvs.push_back(uv);
}

std::array<double, 3> centre_of(const ShapeMesh& m, const std::array<int32_t, 4>& q) {
    std::array<double, 3> s{0, 0, 0};
    for (int32_t v : q)
        for (int k = 0; k < 3; ++k) s[k] += m.vertices[v][k] / 4;
    return s;
}

// The quad a..d as two triangles, and as a place to attach.
void add_quad(ShapeMesh& m, std::array<int32_t, 4> q, float u0, float v0, float u1, float v1) {
    add_triangle(m, q[0], q[1], q[2], {u0, v0, u1, v0, u1, v1});
    add_triangle(m, q[0], q[2], q[3], {u0, v0, u1, v1, u0, v1});
    // The centre is a copy taken now, so code that moves vertices later must move the centres too,
    // as lay_part does.
    m.quads.push_back({q, centre_of(m, q)});
}

// Closes a ring of n vertices (first at `first`): the quad through every fourth of them in the
// middle, the rest fanned from the quad's corners. `up` turns the winding for the upper end.
int add_cap(ShapeMesh& m, int32_t first, int n, bool up) {
    // n must be a multiple of 4. With n = 8 the step is 2 and the corners are ring vertices 0, 2,
    // 4, 6, or 0, 6, 4, 2 for the upper end; the % 4 keeps corner 0 at vertex 0 instead of one
    // past the ring.
    const int step = n / 4;
    std::array<int32_t, 4> q;
    for (int i = 0; i < 4; ++i) q[i] = first + (up ? (4 - i) % 4 : i) * step;
    add_quad(m, q, 0.25f, 0.25f, 0.75f, 0.75f);
    // Each quad edge leaves step - 1 triangles out to the ring: none with 4 sides, one with 8
    // (vertices 0, 1, 2 for the first edge). The % n brings the last edge back to vertex 0.
    for (int i = 0; i < 4; ++i)
        for (int j = 1; j < step; ++j) {
            int32_t a = first + i * step, b = first + (i * step + j) % n, d = first + (i * step + j + 1) % n;
            if (up) add_triangle(m, a, d, b, {0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f});
            else add_triangle(m, a, b, d, {0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f});
        }
    // The fan adds triangles only, so the cap's quad is still the last in the list.
    return static_cast<int>(m.quads.size() - 1);
}

// Reads every key before building, so "sides" may come after "rings"; then checks the rings as a
// whole, places their vertices, joins each ring to the next and closes the ends.
ShapeMesh read_tube(BuildContext& c, const Json& shape) {
    int sides = 8;
    std::vector<Ring> rings;
    for (auto it = shape.begin(); it != shape.end(); ++it) {
        PathScope p(c, it.key());
        if (it.key() == "shape") continue;
        if (it.key() == "sides") {
            sides = static_cast<int>(read_integer(c, it.value(), 4, 64));
            if (sides % 4 != 0) c.fail("sides must be a multiple of 4");
        } else if (it.key() == "rings") {
            const Json& a = require_array(c, it.value());
            for (size_t i = 0; i < a.size(); ++i) {
                PathScope q(c, i);
                Ring r;
                read_record(c, a[i], r, ring_fields());
                rings.push_back(r);
            }
        } else {
            c.fail("no such field");
        }
    }
    PathScope p(c, "rings");
    if (rings.size() < 2) c.fail("a tube needs at least two rings");
    // Both half-widths must be 0: a ring with only one of them 0 keeps all its vertices, pressed
    // flat.
    auto is_point = [](const Ring& r) { return r.x == 0 && r.y == 0; };
    for (size_t i = 0; i < rings.size(); ++i) {
        PathScope q(c, i);
        // The negated comparison rejects equal heights as well as rising ones.
        if (i > 0 && !(rings[i].z < rings[i - 1].z)) c.fail("rings go from the top down: z must fall");
        if (rings[i].x < 0 || rings[i].y < 0) c.fail("half-widths cannot be negative");
        if (is_point(rings[i]) && i != 0 && i + 1 != rings.size()) c.fail("only an end ring can be a point");
    }

    ShapeMesh m;
    // Each ring's first vertex, or its point.
    std::vector<int32_t> first(rings.size());
    // A point adds one vertex and a full ring adds `sides`: with 8 sides, a point followed by two
    // rings gives first = 0, 1, 9.
    for (size_t i = 0; i < rings.size(); ++i) {
        const Ring& r = rings[i];
        if (is_point(r)) {
            first[i] = add_vertex(m, r.right, r.front, r.z);
            continue;
        }
        first[i] = static_cast<int32_t>(m.vertices.size());
        for (int j = 0; j < sides; ++j) {
            // Side 0 faces the right; the ring runs towards the front.
            const double a = 2 * PI * j / sides;
            add_vertex(m, r.right + r.x * std::cos(a), r.front + r.y * std::sin(a), r.z);
        }
    }
    // At least 1, since two rings are required, so the divisions below are sound. Three rings give
    // v = 0, 0.5 and 1 from the top down.
    const float rows = static_cast<float>(rings.size() - 1);
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const float v0 = static_cast<float>(i) / rows, v1 = static_cast<float>(i + 1) / rows;
        for (int j = 0; j < sides; ++j) {
            // The vertex number wraps at the seam but u does not: with 8 sides the last strip
            // joins vertices 7 and 0 while u runs from 0.875 to 1.
            const int k = (j + 1) % sides;
            const float u0 = static_cast<float>(j) / sides, u1 = static_cast<float>(j + 1) / sides;
            const bool top_point = is_point(rings[i]), bottom_point = is_point(rings[i + 1]);
            // Points are accepted only at the ends, so this can only be a tube of exactly two
            // rings.
            if (top_point && bottom_point) c.fail("two point rings in a row");
            if (top_point) {
                // Strips that meet in a point are plain triangles and do not enter quads, so they
                // are not offered as places to attach.
                add_triangle(m, first[i], first[i + 1] + k, first[i + 1] + j, {u0, v0, u1, v1, u0, v1});
            } else if (bottom_point) {
                add_triangle(m, first[i] + j, first[i] + k, first[i + 1], {u0, v0, u1, v0, u0, v1});
            } else {
                add_quad(m, {first[i] + j, first[i] + k, first[i + 1] + k, first[i + 1] + j}, u0, v0, u1, v1);
            }
        }
    }
    if (!is_point(rings.front())) m.top_cap = add_cap(m, first.front(), sides, true);
    if (!is_point(rings.back())) m.bottom_cap = add_cap(m, first.back(), sides, false);
    return m;
}

ShapeMesh read_box(BuildContext& c, const Json& shape) {
    // An axis the source leaves out keeps this range.
    std::array<std::array<double, 2>, 3> range{{{-100, 100}, {-100, 100}, {-100, 100}}};
    int cuts = 1;
    for (auto it = shape.begin(); it != shape.end(); ++it) {
        PathScope p(c, it.key());
        if (it.key() == "shape") continue;
        int axis = it.key() == "x" ? 0 : it.key() == "y" ? 1 : it.key() == "z" ? 2 : -1;
        if (axis >= 0) {
            const Json& a = require_array(c, it.value());
            if (a.size() != 2) c.fail("give the low and the high end");
            range[axis] = {read_double(c, a[0]), read_double(c, a[1])};
            if (!(range[axis][0] < range[axis][1])) c.fail("the low end must be below the high end");
        } else if (it.key() == "cuts") {
            cuts = static_cast<int>(read_integer(c, it.value(), 1, 8));
        } else {
            c.fail("no such field");
        }
    }
    ShapeMesh m;
    // Each face: its fixed axis and end, and two axes across it (ordered so that the first
    // triangle's corners run counter-clockwise seen from outside).
    struct Face {
        int axis, end, u, v;
    };
    const Face faces[] = {{0, 1, 1, 2}, {0, 0, 2, 1}, {1, 1, 2, 0}, {1, 0, 0, 2}, {2, 1, 0, 1}, {2, 0, 1, 0}};
    for (const Face& f : faces) {
        // Faces share no vertices: each starts a grid of its own, so a box with 2 cuts has 6 * 9 =
        // 54.
        const int32_t base = static_cast<int32_t>(m.vertices.size());
        for (int i = 0; i <= cuts; ++i)
            for (int j = 0; j <= cuts; ++j) {
                std::array<double, 3> p{};
                p[f.axis] = range[f.axis][f.end];
                // From -100 to 100 with 4 cuts, i = 1 lands on -100 + 200 * 1 / 4 = -50.
                p[f.u] = range[f.u][0] + (range[f.u][1] - range[f.u][0]) * i / cuts;
                p[f.v] = range[f.v][0] + (range[f.v][1] - range[f.v][0]) * j / cuts;
                add_vertex(m, p[0], p[1], p[2]);
            }
        // Follows the order of the loops above, j fastest: with 2 cuts, at(1, 2) is base + 5.
        auto at = [&](int i, int j) { return base + i * (cuts + 1) + j; };
        for (int i = 0; i < cuts; ++i)
            for (int j = 0; j < cuts; ++j) {
                const float u0 = static_cast<float>(i) / cuts, u1 = static_cast<float>(i + 1) / cuts;
                const float v0 = static_cast<float>(j) / cuts, v1 = static_cast<float>(j + 1) / cuts;
                add_quad(m, {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, u0, v0, u1, v1);
            }
    }
    // The ends a part is glued by: the quads in the middle of the top and the bottom face.
    m.top_cap = quad_toward(m, {0, 0, 1});
    // With an even number of cuts four quads lie equally near the middle, and quad_toward keeps
    // the first of them.
    m.bottom_cap = quad_toward(m, {0, 0, -1});
    return m;
}

}  // namespace

ShapeMesh read_shape(BuildContext& c, const Json& shape) {
    require_object(c, shape);
    if (!shape.contains("shape")) c.fail("no \"shape\" (\"tube\" or \"box\")");
    std::string kind;
    {
        // The scope closes before the reader runs, so "shape" is not part of the path of the
        // reader's own failures.
        PathScope p(c, "shape");
        kind = read_string(c, shape["shape"]);
    }
    if (kind == "tube") return read_tube(c, shape);
    if (kind == "box") return read_box(c, shape);
    PathScope p(c, "shape");
    c.fail("unknown shape \"" + kind + "\" (\"tube\" or \"box\")");
}

void lay_part(BuildContext& c, ShapeMesh& mesh, const std::string& lie) {
    // Returns before the check for a closed end, so a tube whose top is a point can still hang
    // down.
    if (lie == "down") return;
    if (lie != "up" && lie != "back" && lie != "front") c.fail("unknown lie \"" + lie + "\" (down, up, back or front)");
    if (mesh.top_cap < 0) c.fail("a part needs a closed upper end to lie from");
    const double joint = mesh.quads[mesh.top_cap].centre[2];
    // With the joint at 100, a point at z 40 has along = 60: "up" puts it at z 160, "back" at y
    // -60 and "front" at y 60. The last two take the height from the old y.
    auto lay = [&](std::array<double, 3>& p) {
        const double along = joint - p[2];  // distance from the joint down the hanging part
        if (lie == "up") p = {p[0], p[1], joint + along};
        else if (lie == "back") p = {p[0], -along, joint + p[1]};
        else p = {p[0], along, joint + p[1]};
    };
    for (auto& v : mesh.vertices) lay(v);
    for (MeshQuad& q : mesh.quads) lay(q.centre);
}

void mesh_bounds(const ShapeMesh& mesh, std::array<double, 3>& low, std::array<double, 3>& high) {
    // Starting from the opposite extremes lets the first vertex set both ends; a mesh without
    // vertices keeps them, low above high.
    low.fill(std::numeric_limits<double>::max());
    high.fill(std::numeric_limits<double>::lowest());
    for (const auto& v : mesh.vertices)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], v[k]);
            high[k] = std::max(high[k], v[k]);
        }
}

namespace {
// How closely the point's direction from the mesh's centre, in half-extent units, follows d.
double closeness(const std::array<double, 3>& point, const std::array<double, 3>& low,
                 const std::array<double, 3>& high, const std::array<double, 3>& d) {
    std::array<double, 3> p;
    double pn = 0, dn = 0, dot = 0;
    for (int k = 0; k < 3; ++k) {
        const double half = (high[k] - low[k]) / 2;
        // A flat axis has no half extent to divide by and counts as centred.
        p[k] = half > 0 ? (point[k] - (low[k] + high[k]) / 2) / half : 0;
        pn += p[k] * p[k];
        dn += d[k] * d[k];
        dot += p[k] * d[k];
    }
    // Below any cosine, yet above the -3 quad_toward starts from: a quad at the mesh's centre is
    // picked only if nothing better exists.
    if (pn == 0 || dn == 0) return -2;
    return dot / std::sqrt(pn * dn);
}
}  // namespace

int quad_toward(const ShapeMesh& mesh, const std::array<double, 3>& direction) {
    std::array<double, 3> low, high;
    mesh_bounds(mesh, low, high);
    int best = -1;
    double best_score = -3;
    for (size_t i = 0; i < mesh.quads.size(); ++i) {
        const double s = closeness(mesh.quads[i].centre, low, high, direction);
        // The margin stops rounding noise from letting a later quad replace an equal earlier one.
        // Without quads the result stays -1.
        if (s > best_score + 1e-9) {
            best_score = s;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void append_file_vertices(const ShapeMesh& mesh, std::vector<int32_t>& out) {
    for (const auto& v : mesh.vertices) {
        // lround takes halves away from zero (12.5 to 13, -12.5 to -13), so a symmetric shape
        // stays symmetric.
        out.push_back(static_cast<int32_t>(std::lround(v[1])));
        out.push_back(static_cast<int32_t>(std::lround(v[0])));
        out.push_back(static_cast<int32_t>(std::lround(v[2])));
    }
}
