// Item models (.imd), one model per file: {"shape": {...}, "scale": 0.1, "texture_name": null,
// "grip": {"origin": [0, 0, 100], "up": [0, 0, 200], "right": [100, 0, 100]}}.
// The shape is a tube or a box (mesh_shapes.h) in the item's axes: x across (the width the
// item builder scales it by), y through (the thickness), z along (the length), with the
// component's base at z = 0, so that a child component hung at a place of its parent stands
// out from it. At the usual scale of 0.1 a model spanning 200 units along an axis the builder
// scales by half the size (boxes, blades), or 100 units along one it scales by the whole size
// (a cylinder's height and radius), comes out at ten units a metre, the scale of the bodies.
//
// Every model gets, for each of the 26 places (sets of top/bottom, left/right, front/back), a
// vertex at the point of its bounding box in that direction, which no face uses, and on it a
// component add-point (all three corners that vertex: the item builder hangs a child on the
// first) and a string add-point; the optional grip adds three more such vertices and a grasp
// add-point on them (where a hand holds the component and which way is up and right). The name
// other files use is the file name.
#include <memory>

#include "mesh_shapes.h"
#include "platform/game_files.h"
#include "stock/model_file.h"
#include "stock_kinds.h"

namespace {

const Fields<ItemAddPoint>& add_point_fields() {
    static const Fields<ItemAddPoint> fields = {
        number("type", &ItemAddPoint::type),
        number("sides", &ItemAddPoint::sides),
        number("origin_vertex", &ItemAddPoint::origin_vertex),
        number("up_vertex", &ItemAddPoint::up_vertex),
        number("right_vertex", &ItemAddPoint::right_vertex),
    };
    return fields;
}
const Fields<ItemModelDeformation>& deformation_fields() {
    static const Fields<ItemModelDeformation> fields = {
        text("name", &ItemModelDeformation::name),
        number_list("shifts", &ItemModelDeformation::shifts),
        number_list("vertex_indices", &ItemModelDeformation::vertex_indices),
        number("influence", &ItemModelDeformation::influence),
        number("range_low", &ItemModelDeformation::range_low),
        number("range_high", &ItemModelDeformation::range_high),
    };
    return fields;
}
const Fields<ModelFrill>& frill_fields() {
    static const Fields<ModelFrill> fields = {text("name", &ModelFrill::name),
                                              text("texture_name", &ModelFrill::texture_name),
                                              number_list("removed_triangles", &ModelFrill::removed_triangles)};
    return fields;
}

const Fields<ItemModelRecord>& item_model_fields() {
    static const Fields<ItemModelRecord> fields = {
        number_list("vertices", &ItemModelRecord::vertices),
        number_list("triangles", &ItemModelRecord::triangles),
        number_list("triangle_texture_coords", &ItemModelRecord::triangle_texture_coords),
        records("frills", &ItemModelRecord::frills, frill_fields()),
        number_list("triangle_frill", &ItemModelRecord::triangle_frill),
        number_list("vertex_frill", &ItemModelRecord::vertex_frill),
        records("add_points", &ItemModelRecord::add_points, add_point_fields()),
        records("deformations", &ItemModelRecord::deformations, deformation_fields()),
        number("scale", &ItemModelRecord::scale),
        text("texture_name", &ItemModelRecord::texture_name),
    };
    return fields;
}

std::array<double, 3> read_point(BuildContext& c, const Json& v) {
    const Json& a = require_array(c, v);
    if (a.size() != 3) c.fail("give x, y and z");
    std::array<double, 3> p;
    for (size_t k = 0; k < 3; ++k) {
        PathScope q(c, k);
        p[k] = read_double(c, a[k]);
    }
    return p;
}

void read_item_model_source(BuildContext& c, const Json& source, ItemModelRecord& m) {
    require_object(c, source);
    if (!source.contains("shape")) c.fail("no \"shape\"");
    ShapeMesh mesh;
    std::array<std::array<double, 3>, 3> grip{};
    bool has_grip = false;
    for (auto it = source.begin(); it != source.end(); ++it) {
        PathScope p(c, it.key());
        if (it.key() == "shape") {
            mesh = read_shape(c, it.value());
        } else if (it.key() == "scale") {
            m.scale = static_cast<float>(read_double(c, it.value()));
            if (!(m.scale > 0)) c.fail("the scale must be above 0");
        } else if (it.key() == "texture_name") {
            m.texture_name = it.value().is_null() ? OwnedText() : read_string(c, it.value());
        } else if (it.key() == "grip") {
            const Json& g = require_object(c, it.value());
            static const char* keys[3] = {"origin", "up", "right"};
            for (int k = 0; k < 3; ++k) {
                if (!g.contains(keys[k])) c.fail(std::string("no \"") + keys[k] + "\"");
                PathScope q(c, keys[k]);
                grip[k] = read_point(c, g[keys[k]]);
            }
            if (g.size() != 3) c.fail("a grip holds only origin, up and right");
            has_grip = true;
        } else {
            c.fail("no such field");
        }
    }
    // The places: for each, a vertex off the faces at the bounding box's point in that direction
    // (the middle of a face, of an edge, or a corner), so that a child hangs on the middle of
    // its parent's end and a string runs from edge to edge.
    if (mesh.vertices.empty()) c.fail("the shape has no vertices");
    // Add-points name their vertices in 16 bits; the places and the grip add 29 more.
    if (mesh.vertices.size() + 29 > 32767) c.fail("too many vertices for an item model");
    std::array<double, 3> low, high;
    mesh_bounds(mesh, low, high);
    for (int t = 0; t < 3; ++t)
        for (int s = 0; s < 3; ++s)
            for (int f = 0; f < 3; ++f) {
                if (t == 0 && s == 0 && f == 0) continue;
                // Side flags: 1 top, 2 bottom, 4 left, 8 right, 16 front, 32 back.
                const uint8_t sides = static_cast<uint8_t>((t == 1 ? 1 : t == 2 ? 2 : 0) | (s == 1 ? 4 : s == 2 ? 8 : 0) |
                                                           (f == 1 ? 16 : f == 2 ? 32 : 0));
                // Along each axis: 0 the middle, 1 the high end, 2 the low end (x right, y front, z top).
                const int along[3] = {s == 2 ? 1 : s == 1 ? 2 : 0, f == 1 ? 1 : f == 2 ? 2 : 0, t == 1 ? 1 : t == 2 ? 2 : 0};
                std::array<double, 3> point;
                for (int k = 0; k < 3; ++k)
                    point[k] = along[k] == 1 ? high[k] : along[k] == 2 ? low[k] : (low[k] + high[k]) / 2;
                const int16_t v = static_cast<int16_t>(mesh.vertices.size());
                mesh.vertices.push_back(point);
                auto component = std::make_unique<ItemAddPoint>();
                *component = {ADD_POINT_COMPONENT, sides, v, v, v};
                m.add_points.push_back(std::move(component));
                auto string = std::make_unique<ItemAddPoint>();
                *string = {ADD_POINT_STRING, sides, v, -1, -1};
                m.add_points.push_back(std::move(string));
            }
    if (has_grip) {
        const int16_t first = static_cast<int16_t>(mesh.vertices.size());
        for (const auto& p : grip) mesh.vertices.push_back(p);
        auto g = std::make_unique<ItemAddPoint>();
        *g = {ADD_POINT_GRASP, 0, first, static_cast<int16_t>(first + 1), static_cast<int16_t>(first + 2)};
        m.add_points.push_back(std::move(g));
    }
    fill_model_mesh(mesh, m);
}

}  // namespace

std::vector<std::string> item_model_names(BuildContext&, const Json&) { return {}; }

void build_item_model_file(BuildContext& c, const std::string& name, const Json& source) {
    ItemModelRecord built;
    read_item_model_source(c, source, built);
    const std::string file = name + ".imd";

    if (!save_item_model_file(name, built)) c.fail("cannot write stock/" + file);
    const std::vector<uint8_t> first = read_built_file(c, file);

    ItemModelRecord reloaded;
    require_loaded(c, load_item_model_file(name, reloaded), "stock/" + file);
    require_same(c, write_record(c, built, item_model_fields()), write_record(c, reloaded, item_model_fields()),
                 "stock/" + file);

    if (!save_item_model_file(name, reloaded)) c.fail("cannot write stock/" + file);
    require_same_bytes(c, first, read_built_file(c, file), file);
}
