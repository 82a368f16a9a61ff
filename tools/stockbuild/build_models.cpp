// Part models (.mdl), one model per file: {"shape": {...}, "lie": "down", "scale": 0.01,
// "texture_name": null}. The shape is a tube or a box (mesh_shapes.h) in body axes, x right,
// y front, z up, given top down as if hanging from its joint: its upper end, at z = 1 / scale
// model units (100 at the usual scale of 0.01, where the game puts the joint above the part's
// origin), is where it meets its parent, and the middle quad of that end's cap holds the four
// glue-in vertices; its lower end is the free end (the crown of a head, the tip of a tail).
// "lie" says which way the part goes from its joint in the rest pose (down, up, back or front;
// default down): a head stands up from its neck, a tail lies back from the rump. Across, a
// model spans about -100 to 100 units: the game scales it to the part's volume and, for long
// shapes, its elongation.
//
// Every model gets an add-point for each of the 54 connection locations, on the quad of its
// surface that lies most in that location's direction (the eight "Front, ..." ring cells all
// point straight ahead, as the glueing reads them), so a child attaches wherever its part
// says. The band that glues a child on pairs the add-point's corners with the child's glue-in
// vertices in order, so add-points run clockwise round their outside and glue-in vertices
// counter-clockwise round theirs, each add-point starting where a child's first corner meets
// it. No frills or deformations; without a texture name the part is painted from its tissue's
// colour. The name other files use is the file name.
#include <cmath>
#include <memory>

#include "mesh_shapes.h"
#include "platform/game_files.h"
#include "stock/model_file.h"
#include "stock_kinds.h"

namespace {

// The (top, front, right) direction of a connection location code, as the glueing reads it.
std::array<int, 3> location_direction(int code) {
    if (code < 1 || code > 54) return {0, 0, 0};
    if (code >= 38 && code <= 45) return {0, 2, 0};
    // Per face: the face's axis and sign, and the eight ring cells' (top, front, right).
    static const int top_ring[8][3] = {{0, 1, 0}, {0, 1, -1}, {0, 1, 1}, {0, -1, 0},
                                       {0, -1, -1}, {0, -1, 1}, {0, 0, -1}, {0, 0, 1}};
    static const int side_ring[8][3] = {{1, 0, 0}, {1, 1, 0}, {1, -1, 0}, {-1, 0, 0},
                                        {-1, 1, 0}, {-1, -1, 0}, {0, 1, 0}, {0, -1, 0}};
    static const int back_ring[8][3] = {{1, 0, 0}, {1, 0, 1}, {1, 0, -1}, {0, 0, 1},
                                        {0, 0, -1}, {-1, 0, 0}, {-1, 0, 1}, {-1, 0, -1}};
    const int face = (code - 1) / 9, cell = (code - 1) % 9;
    static const int axis_of_face[6] = {0, 0, 2, 2, 1, 1};  // top, bottom, right, left, front, back
    static const int sign_of_face[6] = {1, -1, 1, -1, 1, -1};
    std::array<int, 3> d{0, 0, 0};
    const int axis = axis_of_face[face];
    if (cell == 0) {
        d[axis] = 3 * sign_of_face[face];
        return d;
    }
    const int(*ring)[3] = face < 2 ? top_ring : face < 4 ? side_ring : back_ring;
    for (int k = 0; k < 3; ++k) d[k] = ring[cell - 1][k];
    d[axis] = 2 * sign_of_face[face];
    return d;
}

const Fields<ModelAddPoint>& add_point_fields() {
    static const Fields<ModelAddPoint> fields = {number("location", &ModelAddPoint::location),
                                                 numbers("vertices", &ModelAddPoint::vertices)};
    return fields;
}
const Fields<ModelDeformation>& deformation_fields() {
    static const Fields<ModelDeformation> fields = {text("name", &ModelDeformation::name),
                                                    number_list("shifts", &ModelDeformation::shifts),
                                                    number_list("vertex_indices", &ModelDeformation::vertex_indices)};
    return fields;
}
const Fields<ModelFrill>& frill_fields() {
    static const Fields<ModelFrill> fields = {text("name", &ModelFrill::name),
                                              text("texture_name", &ModelFrill::texture_name),
                                              number_list("removed_triangles", &ModelFrill::removed_triangles)};
    return fields;
}

// The whole record, for comparing the built model with the reloaded one.
const Fields<ModelRecord>& model_fields() {
    static const Fields<ModelRecord> fields = {
        number_list("vertices", &ModelRecord::vertices),
        number_list("triangles", &ModelRecord::triangles),
        number_list("triangle_texture_coords", &ModelRecord::triangle_texture_coords),
        records("frills", &ModelRecord::frills, frill_fields()),
        number_list("triangle_frill", &ModelRecord::triangle_frill),
        number_list("vertex_frill", &ModelRecord::vertex_frill),
        records("add_points", &ModelRecord::add_points, add_point_fields()),
        records("deformations", &ModelRecord::deformations, deformation_fields()),
        number("scale", &ModelRecord::scale),
        numbers("glue_vertices", &ModelRecord::glue_vertices),
        numbers("glue_texture_coords", &ModelRecord::glue_texture_coords),
        text("texture_name", &ModelRecord::texture_name),
    };
    return fields;
}

// The quad's corners in the order that runs clockwise (`clockwise`) or counter-clockwise round
// its outward side, taken as the side away from the mesh's centre of vertices.
std::array<int32_t, 4> corners_round(const ShapeMesh& mesh, const MeshQuad& q, bool clockwise) {
    std::array<double, 3> centre{0, 0, 0};
    for (const auto& v : mesh.vertices)
        for (int k = 0; k < 3; ++k) centre[k] += v[k] / static_cast<double>(mesh.vertices.size());
    // Newell's normal of the loop, which points outward for a counter-clockwise loop.
    std::array<double, 3> n{0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const auto& a = mesh.vertices[q.corners[i]];
        const auto& b = mesh.vertices[q.corners[(i + 1) % 4]];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    double outward = 0;
    for (int k = 0; k < 3; ++k) outward += n[k] * (q.centre[k] - centre[k]);
    std::array<int32_t, 4> c = q.corners;
    if ((outward < 0) != clockwise) c = {q.corners[0], q.corners[3], q.corners[2], q.corners[1]};
    return c;
}

// The add-point loop turned so that its corners meet a child's glue-in corners in the band's
// pairing (first with first, and so on round) as closely as they can: the child is taken to
// lie from the add-point as the parts mostly do, standing up from a top, lying back from a
// back and hanging down elsewhere, its glue-in loop (first corner to the right, counter-clockwise
// round its outside) as wide as the add-point and shifted off a side face as the glueing
// shifts it.
std::array<int32_t, 4> turned_to_child(const ShapeMesh& mesh, const std::array<int32_t, 4>& loop,
                                       const std::array<double, 3>& outward) {
    std::array<double, 3> centre{0, 0, 0};
    for (int32_t v : loop)
        for (int k = 0; k < 3; ++k) centre[k] += mesh.vertices[v][k] / 4;
    double r = 0;
    for (int32_t v : loop) {
        double d = 0;
        for (int k = 0; k < 3; ++k) d += (mesh.vertices[v][k] - centre[k]) * (mesh.vertices[v][k] - centre[k]);
        r += std::sqrt(d) / 4;
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (std::abs(outward[k]) > std::abs(outward[axis])) axis = k;
    std::array<double, 3> g = centre;
    if (axis == 0) g[0] += outward[0] > 0 ? r : -r;
    if (axis == 1 && outward[1] > 0) g[1] += r;
    std::array<std::array<double, 3>, 4> glue;
    for (int k = 0; k < 4; ++k) {
        const double c = std::cos(k * 3.14159265358979323846 / 2), s = std::sin(k * 3.14159265358979323846 / 2);
        if (axis == 2 && outward[2] > 0) glue[k] = {g[0] + r * c, g[1] - r * s, g[2]};  // standing up
        else if (axis == 1 && outward[1] < 0) glue[k] = {g[0] + r * c, g[1], g[2] - r * s};  // lying back
        else glue[k] = {g[0] + r * c, g[1] + r * s, g[2]};  // hanging down
    }
    int best = 0;
    double best_distance = 0;
    for (int turn = 0; turn < 4; ++turn) {
        double d = 0;
        for (int k = 0; k < 4; ++k)
            for (int a = 0; a < 3; ++a) {
                const double e = mesh.vertices[loop[(turn + k) % 4]][a] - glue[k][a];
                d += e * e;
            }
        if (turn == 0 || d < best_distance - 1e-9) {
            best = turn;
            best_distance = d;
        }
    }
    return {loop[best], loop[(best + 1) % 4], loop[(best + 2) % 4], loop[(best + 3) % 4]};
}

// The glue band's eight triangles spread over the texture, three corners each.
void set_glue_texture_coords(ModelRecord& m) {
    for (int t = 0; t < 8; ++t) {
        const float u0 = static_cast<float>(t) / 8, u1 = static_cast<float>(t + 1) / 8;
        const float corners[6] = {u0, 0.0f, u1, 0.0f, u1, 1.0f};
        for (int k = 0; k < 6; ++k) m.glue_texture_coords[6 * t + k] = corners[k];
    }
}

void read_model_source(BuildContext& c, const Json& source, ModelRecord& m) {
    require_object(c, source);
    if (!source.contains("shape")) c.fail("no \"shape\"");
    ShapeMesh mesh;
    std::string lie = "down";
    for (auto it = source.begin(); it != source.end(); ++it) {
        PathScope p(c, it.key());
        if (it.key() == "shape") mesh = read_shape(c, it.value());
        else if (it.key() == "lie") lie = read_string(c, it.value());
        else if (it.key() == "scale") m.scale = static_cast<float>(read_double(c, it.value()));
        else if (it.key() == "texture_name") m.texture_name = it.value().is_null() ? OwnedText() : read_string(c, it.value());
        else c.fail("no such field");
    }
    if (!(m.scale > 0)) {
        PathScope p(c, "scale");
        c.fail("the scale must be above 0");
    }
    PathScope p(c, "shape");
    if (mesh.top_cap < 0) c.fail("a part model needs a closed upper end to be glued on by");
    {
        PathScope q(c, "lie");
        lay_part(c, mesh, lie);
    }
    fill_model_mesh(mesh, m);
    // The band from a parent's add-point to a child's glue-in vertices pairs the two loops corner
    // by corner; it runs untwisted when the add-point's loop turns clockwise round its outward
    // side and the glue-in loop the other way round its own (the two face each other).
    const std::array<int32_t, 4> glue = corners_round(mesh, mesh.quads[mesh.top_cap], false);
    for (int k = 0; k < 4; ++k) m.glue_vertices[k] = glue[k];
    set_glue_texture_coords(m);
    for (int code = 1; code <= 54; ++code) {
        const std::array<int, 3> d = location_direction(code);  // top, front, right
        const int q = quad_toward(mesh, {static_cast<double>(d[2]), static_cast<double>(d[1]), static_cast<double>(d[0])});
        if (q < 0) c.fail("the shape has no surface to attach at");
        auto point = std::make_unique<ModelAddPoint>();
        point->location = code;
        const std::array<double, 3> outward{static_cast<double>(d[2]), static_cast<double>(d[1]),
                                            static_cast<double>(d[0])};
        const std::array<int32_t, 4> corners =
            turned_to_child(mesh, corners_round(mesh, mesh.quads[q], true), outward);
        for (int k = 0; k < 4; ++k) point->vertices[k] = corners[k];
        m.add_points.push_back(std::move(point));
    }
}

}  // namespace

std::vector<std::string> model_names(BuildContext&, const Json&) { return {}; }

void build_model_file(BuildContext& c, const std::string& name, const Json& source) {
    ModelRecord built;
    read_model_source(c, source, built);
    const std::string file = name + ".mdl";

    if (!save_model_file(name, built)) c.fail("cannot write stock/" + file);
    const std::vector<uint8_t> first = read_built_file(c, file);

    ModelRecord reloaded;
    require_loaded(c, load_model_file(name, reloaded), "stock/" + file);
    require_same(c, write_record(c, built, model_fields()), write_record(c, reloaded, model_fields()), "stock/" + file);

    if (!save_model_file(name, reloaded)) c.fail("cannot write stock/" + file);
    require_same_bytes(c, first, read_built_file(c, file), file);
}
