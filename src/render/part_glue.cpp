// Glueing part models into a caste's template.
#include "render/part_glue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "defs/species.h"
#include "platform/bmp.h"
#include "platform/game_files.h"
#include "platform/random.h"
#include "render/body_paint.h"
#include "render/body_textures.h"
#include "render/model_template.h"
#include "stock/model_file.h"

namespace {

constexpr std::array<ConnectionDirection, CONNECTION_LOCATION_COUNT> make_directions() {
    std::array<ConnectionDirection, CONNECTION_LOCATION_COUNT> d{};
    // Each face: its centre, then eight ring cells. The ring's other words as (a, b) on the two
    // remaining axes, in the order the codes name them.
    struct Ring {
        int8_t t, f, r;
    };
    // Top and bottom rings: words Front/Back (f) and Left/Right (r).
    constexpr Ring vertical[8] = {{0, 1, 0}, {0, 1, -1}, {0, 1, 1}, {0, -1, 0}, {0, -1, -1}, {0, -1, 1}, {0, 0, -1}, {0, 0, 1}};
    // Right and left rings: Top/Bottom then Front/Back.
    constexpr Ring side[8] = {{1, 0, 0}, {1, 1, 0}, {1, -1, 0}, {-1, 0, 0}, {-1, 1, 0}, {-1, -1, 0}, {0, 1, 0}, {0, -1, 0}};
    // Back ring: Top/Bottom then Right/Left.
    constexpr Ring back[8] = {{1, 0, 0}, {1, 0, 1}, {1, 0, -1}, {0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {-1, 0, 1}, {-1, 0, -1}};
    d[1] = {3, 0, 0};
    d[10] = {-3, 0, 0};
    d[19] = {0, 0, 3};
    d[28] = {0, 0, -3};
    d[37] = {0, 3, 0};
    d[46] = {0, -3, 0};
    for (int i = 0; i < 8; ++i) {
        d[2 + i] = {2, vertical[i].f, vertical[i].r};
        d[11 + i] = {-2, vertical[i].f, vertical[i].r};
        d[20 + i] = {side[i].t, side[i].f, 2};
        d[29 + i] = {side[i].t, side[i].f, -2};
        d[38 + i] = {0, 2, 0};
        d[47 + i] = {back[i].t, -2, back[i].r};
    }
    return d;
}

}  // namespace

const std::array<ConnectionDirection, CONNECTION_LOCATION_COUNT> CONNECTION_LOCATION_DIRECTIONS = make_directions();

ConnectionDirection connection_direction(int32_t code) {
    if (code < 1 || code >= CONNECTION_LOCATION_COUNT) return {};
    return CONNECTION_LOCATION_DIRECTIONS[static_cast<size_t>(code)];
}


namespace {

// A texture bitmap holds at most 65,536 pixels; larger or unreadable ones paint without one.
constexpr size_t TEXTURE_BITMAP_BYTES = 196608;

// Codes outside 1..54 behave as "None".
size_t location_index(int32_t code) {
    return code >= 1 && code < CONNECTION_LOCATION_COUNT ? static_cast<size_t>(code) : 0;
}

// A rolled coordinate, truncated toward zero and kept inside int32 so a wild file cannot
// overflow the conversion.
int32_t truncate_coordinate(double v) {
    if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// The elongation of the three long shapes; 1 for the rest and for a value that cannot scale.
double elongation(const BodyComponent& c) {
    double e = 1;
    if (c.shape_kind == SHAPE_APPENDAGE) e = get_shape_field(c.shape, APPENDAGE_SHAPE.length_to_width);
    else if (c.shape_kind == SHAPE_SPIKE) e = get_shape_field(c.shape, SPIKE_SHAPE.length_to_width);
    else if (c.shape_kind == SHAPE_BRANCH) e = get_shape_field(c.shape, BRANCH_SHAPE.length_to_width);
    return std::isfinite(e) && e > 0 ? e : 1;
}

// The template model of part `part` itself, -1 when it has none (it named no model file or the
// file did not load).
int32_t part_model(const ModelTemplate& t, int32_t part) {
    for (size_t i = 0; i < t.model_parts.size(); ++i)
        if (t.model_parts[i] == part && t.model_adjuncts[i] == -1) return static_cast<int32_t>(i);
    return -1;
}

// The template corner values of one model being imported: source vertex v of the model file is
// template vertex map[start + v]; vertices of frills were dropped and name nothing.
struct ImportedVertices {
    const ModelTemplate& t;
    const ModelRecord& record;
    size_t start;
    bool corner(int32_t v, int32_t& out) const {
        if (v < 0 || static_cast<size_t>(v) >= record.vertices.size() / 3) return false;
        const size_t i = static_cast<size_t>(v);
        if (i < record.vertex_frill.size() && record.vertex_frill[i] != BASE_MESH) return false;
        out = 3 * t.source_vertex_map[start + i];
        return true;
    }
};

void append_triangle(ModelTemplate& t, int set, const int32_t corners[3], const float uvs[6], int32_t texture,
                     uint8_t kind, int16_t model) {
    std::vector<int32_t>& c = set < 0 ? t.face_corners : t.reduced_corners[static_cast<size_t>(set)];
    std::vector<float>& u = set < 0 ? t.face_uvs : t.reduced_uvs[static_cast<size_t>(set)];
    (set < 0 ? t.face_textures : t.reduced_textures[static_cast<size_t>(set)]).push_back(texture);
    (set < 0 ? t.face_kinds : t.reduced_kinds[static_cast<size_t>(set)]).push_back(kind);
    (set < 0 ? t.face_models : t.reduced_models[static_cast<size_t>(set)]).push_back(model);
    c.insert(c.end(), corners, corners + 3);
    u.insert(u.end(), uvs, uvs + 6);
}

// Removes, from the last back to `first`, every triangle of a set whose three corners are all
// among the quad's four corner values.
void cut_hole(ModelTemplate& t, int set, size_t first, const std::array<int32_t, 4>& quad) {
    std::vector<int32_t>& c = set < 0 ? t.face_corners : t.reduced_corners[static_cast<size_t>(set)];
    std::vector<float>& u = set < 0 ? t.face_uvs : t.reduced_uvs[static_cast<size_t>(set)];
    std::vector<int32_t>& tex = set < 0 ? t.face_textures : t.reduced_textures[static_cast<size_t>(set)];
    std::vector<uint8_t>& kinds = set < 0 ? t.face_kinds : t.reduced_kinds[static_cast<size_t>(set)];
    std::vector<int16_t>& models = set < 0 ? t.face_models : t.reduced_models[static_cast<size_t>(set)];
    auto in_quad = [&](int32_t v) { return std::find(quad.begin(), quad.end(), v) != quad.end(); };
    for (size_t i = tex.size(); i-- > first;) {
        if (!in_quad(c[3 * i]) || !in_quad(c[3 * i + 1]) || !in_quad(c[3 * i + 2])) continue;
        c.erase(c.begin() + static_cast<std::ptrdiff_t>(3 * i), c.begin() + static_cast<std::ptrdiff_t>(3 * i + 3));
        u.erase(u.begin() + static_cast<std::ptrdiff_t>(6 * i), u.begin() + static_cast<std::ptrdiff_t>(6 * i + 6));
        tex.erase(tex.begin() + static_cast<std::ptrdiff_t>(i));
        kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(i));
        models.erase(models.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The eight triangles joining the glue-in quad G to the socket S, coordinates c0..c23 from the
// model file.
void append_glue_band(ModelTemplate& t, int set, const std::array<int32_t, 4>& s, const std::array<int32_t, 4>& g,
                      const float* coords, int32_t texture, int16_t model) {
    const int32_t corners[8][3] = {{s[2], g[3], s[3]}, {s[3], g[3], g[0]}, {s[3], g[1], s[1]}, {s[3], g[0], g[1]},
                                   {s[1], g[2], s[0]}, {s[1], g[1], g[2]}, {s[0], g[3], s[2]}, {s[0], g[2], g[3]}};
    for (int i = 0; i < 8; ++i) append_triangle(t, set, corners[i], coords + 6 * i, texture, 0, model);
}

}  // namespace

void build_part_model(BodyDefinition& body, int32_t part, int32_t adjunct, ModelBuildScratch& scratch) {
    if (part < 0 || static_cast<size_t>(part) >= body.parts.size() || !body.parts[static_cast<size_t>(part)]) return;
    BodyPartDef& part_def = *body.parts[static_cast<size_t>(part)];
    if (adjunct >= 0 && (static_cast<size_t>(adjunct) >= part_def.adjuncts.size() ||
                         !part_def.adjuncts[static_cast<size_t>(adjunct)]))
        return;
    BodyComponent& component =
        adjunct < 0 ? part_def.component : part_def.adjuncts[static_cast<size_t>(adjunct)]->component;
    ModelTemplate& t = body.model;

    // 1. The model file.
    if (!component.model_file) return;
    // The numbering gave this model the next number; anything else would misalign the lists.
    const int32_t m = component.model_number;
    if (m < 0 || static_cast<size_t>(m) != t.model_parts.size() || m >= scratch.model_count ||
        static_cast<size_t>(m) >= scratch.sockets.size() || static_cast<size_t>(m) >= scratch.socket_found.size() ||
        static_cast<size_t>(m) >= scratch.leaf_flags.size())
        return;
    ModelRecord record;
    if (!load_model_file(*component.model_file, record)) return;

    // 2. The texture bitmap, only when the model names a texture.
    std::vector<uint8_t> bitmap;
    BmpInfoHeader bitmap_info;
    if (record.texture_name) {
        std::string name = *record.texture_name;
        if (!component.custom_textures.empty() && component.custom_textures[0] && component.custom_textures[0]->file_name)
            name = *component.custom_textures[0]->file_name;
        bitmap.assign(TEXTURE_BITMAP_BYTES, 0);
        if (read_bmp_with_info(game_path("art/texture", name + ".bmp"), bitmap.data(), bitmap.size(), bitmap_info) &&
            bitmap_info.width > 0 && bitmap_info.height > 0)
            bitmap.resize(static_cast<size_t>(bitmap_info.width) * static_cast<size_t>(bitmap_info.height) * 3);
        else
            bitmap.clear();
    }

    // 3. Per-model entries.
    int32_t parent = -1;
    t.model_parts.push_back(static_cast<int16_t>(part));
    t.model_adjuncts.push_back(static_cast<int16_t>(adjunct));
    if (adjunct < 0) {
        // A part whose parent carries no model is a root.
        if (part_def.parent >= 0 && part_def.parent < part) parent = part_model(t, part_def.parent);
        component.shares_part_model = 0;
        for (auto& a : part_def.adjuncts)
            if (a && !a->component.model_file) {
                a->component.model_number = static_cast<int16_t>(m);
                a->component.shares_part_model = 1;
            }
        if (part_def.designation == DESIGNATION_SENSE_CENTER) body.sense_centre_model = static_cast<int16_t>(m);
    } else {
        parent = part_model(t, part);
        component.shares_part_model = 0;
    }
    t.model_parents.push_back(static_cast<int16_t>(parent));

    // 4. Leaf flag: the root and the ends of the model tree go into the approximated set.
    uint8_t leaf = 1;
    if (m != 0) {
        if (adjunct >= 0) {
            leaf = 0;
        } else {
            for (size_t j = static_cast<size_t>(part) + 1; j < body.parts.size(); ++j)
                if (body.parts[j] && body.parts[j]->parent == part && body.parts[j]->component.model_file) leaf = 0;
        }
    }
    scratch.leaf_flags[static_cast<size_t>(m)] = leaf;

    // 5. Scale.
    const double volume = std::isfinite(component.size) && component.size > 0 ? component.size : 0;
    const double s = std::pow(volume, 0.333) * 0.05;
    double sa = s;
    double sc = s;
    if (component.shape_kind == SHAPE_APPENDAGE || component.shape_kind == SHAPE_SPIKE ||
        component.shape_kind == SHAPE_BRANCH) {
        const double e = elongation(component);
        const double root = std::pow(e, 0.333);
        sa = s / root;
        sc = s * e / root;
    }
    t.model_lengths.push_back(static_cast<float>(sc));

    // 6. Origin and joint.
    std::array<float, 3> joint{0, 0, 0};
    std::array<float, 3> origin{0, 0, 0};
    const size_t code = location_index(component.connection_location);
    if (parent >= 0) {
        const size_t p = static_cast<size_t>(parent);
        for (size_t i = 0; i < 3; ++i) {
            const float centre =
                p < scratch.add_point_centres.size() ? scratch.add_point_centres[p][3 * code + i] : 0.0f;
            const float parent_origin = 3 * p + i < t.model_origins.size() ? t.model_origins[3 * p + i] : 0.0f;
            joint[i] = centre + parent_origin;
        }
        origin = joint;
        if (adjunct < 0) origin[2] -= static_cast<float>(sc);
    }
    const size_t origin_at = t.model_origins.size();
    t.model_origins.insert(t.model_origins.end(), origin.begin(), origin.end());
    t.model_joints.insert(t.model_joints.end(), joint.begin(), joint.end());

    // 7. The painted texture.
    auto texture = std::make_unique<TextureImage>();
    texture->info.header_size = 40;
    texture->info.planes = 1;
    texture->info.bit_count = 24;
    texture->info.width = bitmap.empty() ? 32 : bitmap_info.width;
    texture->info.height = bitmap.empty() ? 32 : bitmap_info.height;
    texture->info.image_size =
        static_cast<uint32_t>(texture->info.width) * static_cast<uint32_t>(texture->info.height) * 3;
    texture->pixels.assign(texture->info.image_size, 0);
    t.part_textures.push_back(std::move(texture));
    const int32_t tex = static_cast<int32_t>(t.part_textures.size()) - 1;
    paint_body_texture(body, part, adjunct, nullptr, bitmap.empty() ? nullptr : &bitmap, -1, -1);

    // 8. Roll: the averages pull it toward the mid point.
    int32_t r = random_below(10001);
    for (int32_t i = 0; i < component.rotation_averages; ++i) r = std::min(r, random_below(10001));
    const int32_t d = random_below(2);
    const double end = d == 0 ? component.rotation_low : component.rotation_high;
    const double angle = ((10000 - r) * static_cast<double>(component.rotation_mid_point) + r * end) * 0.0001;
    const double cs = std::cos(angle);
    const double sn = std::sin(angle);

    // 9. Vertices; the file's second coordinate becomes x.
    const double f = record.scale;
    const size_t start = t.source_vertex_map.size();
    const size_t vertex_count = record.vertices.size() / 3;
    for (size_t i = 0; i < vertex_count; ++i) {
        t.source_vertex_map.push_back(0);
        if (i < record.vertex_frill.size() && record.vertex_frill[i] != BASE_MESH) continue;
        const double p = record.vertices[3 * i];
        const double q = record.vertices[3 * i + 1];
        const int32_t pr = truncate_coordinate(p * cs + q * sn);
        const int32_t qr = truncate_coordinate(q * cs - p * sn);
        record.vertices[3 * i] = pr;
        record.vertices[3 * i + 1] = qr;
        t.source_vertex_map[start + i] = static_cast<int32_t>(t.vertices.size() / 3);
        t.vertices.push_back(static_cast<float>(qr * f * sa));
        t.vertices.push_back(static_cast<float>(pr * f * sa));
        t.vertices.push_back(static_cast<float>(record.vertices[3 * i + 2] * f * sc));
    }
    const ImportedVertices imported{t, record, start};

    // 10. Triangles; a triangle naming a vertex outside the list or a dropped one is skipped.
    const size_t first_face = t.face_textures.size();
    const size_t first_reduced = t.reduced_textures[0].size();
    const size_t triangle_count = record.triangles.size() / 3;
    for (size_t j = 0; j < triangle_count; ++j) {
        if (j < record.triangle_frill.size() && record.triangle_frill[j] != BASE_MESH) continue;
        int32_t corners[3];
        if (!imported.corner(record.triangles[3 * j], corners[0]) ||
            !imported.corner(record.triangles[3 * j + 1], corners[1]) ||
            !imported.corner(record.triangles[3 * j + 2], corners[2]))
            continue;
        float uvs[6] = {0, 0, 0, 0, 0, 0};
        if (6 * j + 6 <= record.triangle_texture_coords.size())
            std::copy_n(record.triangle_texture_coords.begin() + static_cast<std::ptrdiff_t>(6 * j), 6, uvs);
        append_triangle(t, -1, corners, uvs, tex, 0, static_cast<int16_t>(m));
        if (leaf) append_triangle(t, 0, corners, uvs, tex, 0, static_cast<int16_t>(m));
    }

    // 11. Glue-in corners; without all four the model is not glued (no shift, hole or band).
    std::array<int32_t, 4> glue{0, 0, 0, 0};
    bool glue_ok = true;
    for (size_t i = 0; i < 4; ++i) glue_ok = imported.corner(record.glue_vertices[i], glue[i]) && glue_ok;

    // 12. Connection shift: the glue-in face sits flush on the parent's side.
    if (parent >= 0 && glue_ok) {
        float lo_x = t.vertices[static_cast<size_t>(glue[0])], hi_x = lo_x;
        float lo_y = t.vertices[static_cast<size_t>(glue[0]) + 1], hi_y = lo_y;
        for (size_t i = 1; i < 4; ++i) {
            lo_x = std::min(lo_x, t.vertices[static_cast<size_t>(glue[i])]);
            hi_x = std::max(hi_x, t.vertices[static_cast<size_t>(glue[i])]);
            lo_y = std::min(lo_y, t.vertices[static_cast<size_t>(glue[i]) + 1]);
            hi_y = std::max(hi_y, t.vertices[static_cast<size_t>(glue[i]) + 1]);
        }
        float dx = 0, dy = 0;
        if (code >= 19 && code <= 27) dx = -lo_x;
        else if (code >= 28 && code <= 36) dx = -hi_x;
        else if (code >= 37 && code <= 45) dy = -lo_y;
        else if (code >= 46 && code <= 54) dy = -hi_y;
        t.model_origins[origin_at] += dx;
        t.model_origins[origin_at + 1] += dy;
        t.model_joints[origin_at] += dx;
        t.model_joints[origin_at + 1] += dy;
    }

    // 13. Sockets of this part's children, one per location code.
    std::array<float, 3 * CONNECTION_LOCATION_COUNT> centres{};
    std::vector<std::array<int32_t, 4>> add_point_corners(record.add_points.size());
    std::vector<uint8_t> add_point_valid(record.add_points.size(), 0);
    for (size_t i = 0; i < record.add_points.size(); ++i) {
        if (!record.add_points[i]) continue;
        bool ok = true;
        for (size_t c = 0; c < 4; ++c) ok = imported.corner(record.add_points[i]->vertices[c], add_point_corners[i][c]) && ok;
        add_point_valid[i] = ok;
    }
    std::vector<uint8_t> used(record.add_points.size(), 0);
    if (adjunct < 0) {
        std::array<uint8_t, CONNECTION_LOCATION_COUNT> resolved{};
        std::array<int32_t, CONNECTION_LOCATION_COUNT> chosen{};
        auto attach = [&](BodyComponent& child) {
            const size_t child_code = location_index(child.connection_location);
            const ConnectionDirection want = connection_direction(child.connection_location);
            if (!resolved[child_code]) {
                int32_t best = -1;
                chosen[child_code] = -1;
                for (size_t i = 0; i < record.add_points.size(); ++i) {
                    if (!add_point_valid[i]) continue;
                    const ConnectionDirection have = connection_direction(record.add_points[i]->location);
                    const auto score = static_cast<int8_t>(10 - std::abs(have.top - want.top) -
                                                           std::abs(have.front - want.front) -
                                                           std::abs(have.right - want.right));
                    if (score > best) {
                        best = score;
                        chosen[child_code] = static_cast<int32_t>(i);
                    }
                }
                resolved[child_code] = 1;
                if (chosen[child_code] >= 0) used[static_cast<size_t>(chosen[child_code])] = 1;
            }
            if (chosen[child_code] < 0) return;  // no add-points: no socket
            const std::array<int32_t, 4>& pc = add_point_corners[static_cast<size_t>(chosen[child_code])];
            const std::array<int32_t, 4> socket{pc[2], pc[1], pc[3], pc[0]};
            for (size_t i = 0; i < 3; ++i) {
                float sum = 0;
                for (size_t c = 0; c < 4; ++c) sum += t.vertices[static_cast<size_t>(socket[c]) + i];
                centres[3 * child_code + i] = sum / 4;
            }
            // Children without a number (their file did not load) keep nothing.
            const int32_t n = child.model_number;
            if (!child.model_file || n <= m || n >= scratch.model_count ||
                static_cast<size_t>(n) >= scratch.sockets.size() || static_cast<size_t>(n) >= scratch.socket_found.size())
                return;
            scratch.sockets[static_cast<size_t>(n)] = socket;
            scratch.socket_found[static_cast<size_t>(n)] = 1;
        };
        for (size_t j = 0; j < body.parts.size(); ++j)
            if (body.parts[j] && body.parts[j]->parent == part && body.parts[j]->component.model_file)
                attach(body.parts[j]->component);
        for (auto& a : part_def.adjuncts)
            if (a && a->component.model_file) attach(a->component);
    }

    // 14. This model's centres; an adjunct's are never read.
    scratch.add_point_centres.push_back(centres);

    // 15. Holes where the children attach.
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i]) cut_hole(t, -1, first_face, add_point_corners[i]);

    // 16. The joint to the parent.
    if (parent >= 0) {
        const bool has_socket = scratch.socket_found[static_cast<size_t>(m)] != 0;
        const std::array<int32_t, 4>& socket = scratch.sockets[static_cast<size_t>(m)];
        if (glue_ok) cut_hole(t, -1, first_face, glue);
        if (has_socket && glue_ok) append_glue_band(t, -1, socket, glue, record.glue_texture_coords, tex, static_cast<int16_t>(m));
        if (has_socket) {
            // Kind 2 shows on the part's side, kind 1 is the stump left on the parent.
            const int32_t joint_texture = scratch.model_count;
            const float a_uv[6] = {0, 0, 0, 1, 1, 0};
            const float b_uv[6] = {1, 0, 0, 1, 1, 1};
            const float c_uv[6] = {0, 0, 1, 0, 0, 1};
            const float d_uv[6] = {1, 0, 1, 1, 0, 1};
            const int32_t a[3] = {socket[0], socket[2], socket[1]};
            const int32_t b[3] = {socket[1], socket[2], socket[3]};
            const int32_t c[3] = {socket[0], socket[1], socket[2]};
            const int32_t dd[3] = {socket[1], socket[3], socket[2]};
            append_triangle(t, -1, a, a_uv, joint_texture, 2, static_cast<int16_t>(m));
            append_triangle(t, -1, b, b_uv, joint_texture, 2, static_cast<int16_t>(m));
            append_triangle(t, -1, c, c_uv, joint_texture, 1, static_cast<int16_t>(m));
            append_triangle(t, -1, dd, d_uv, joint_texture, 1, static_cast<int16_t>(m));
        }
        if (leaf) {
            if (glue_ok) cut_hole(t, 0, first_reduced, glue);
            // The band reaches from the leaf straight to where its branch leaves the root.
            int32_t ancestor = m;
            if (t.model_parents[static_cast<size_t>(parent)] >= 0) {
                ancestor = parent;
                while (t.model_parents[static_cast<size_t>(ancestor)] >= 0 &&
                       t.model_parents[static_cast<size_t>(t.model_parents[static_cast<size_t>(ancestor)])] >= 0)
                    ancestor = t.model_parents[static_cast<size_t>(ancestor)];
            }
            if (glue_ok && scratch.socket_found[static_cast<size_t>(ancestor)])
                append_glue_band(t, 0, scratch.sockets[static_cast<size_t>(ancestor)], glue, record.glue_texture_coords,
                                 tex, static_cast<int16_t>(ancestor));
        }
    }

    // 17. Morphs, scaled and swapped like the vertices but not rolled. A choice naming no
    // deformation gives an empty morph so the body's weights stay in step with the choices.
    for (int16_t choice : component.deformation_types) {
        auto morph = std::make_unique<MorphRecord>();
        if (choice >= 0 && static_cast<size_t>(choice) < record.deformations.size() &&
            record.deformations[static_cast<size_t>(choice)]) {
            const ModelDeformation& def = *record.deformations[static_cast<size_t>(choice)];
            const size_t points = std::min(def.vertex_indices.size(), def.shifts.size() / 3);
            for (size_t i = 0; i < points; ++i) {
                const int32_t v = def.vertex_indices[i];
                // A frill's vertex was dropped; moving it would move whatever vertex 0 is.
                int32_t unused = 0;
                if (!imported.corner(v, unused)) continue;
                morph->morph_deltas.push_back(static_cast<float>(def.shifts[3 * i + 1] * f * sa));
                morph->morph_deltas.push_back(static_cast<float>(def.shifts[3 * i] * f * sa));
                morph->morph_deltas.push_back(static_cast<float>(def.shifts[3 * i + 2] * f * sc));
                morph->morph_points.push_back(static_cast<int32_t>(start) + v);
            }
        }
        t.morphs.push_back(std::move(morph));
    }

    // 18. Where the next model's vertices start.
    t.model_vertex_starts.push_back(static_cast<int32_t>(t.vertices.size()));

    // 19. Frill textures of the component's growths.
    load_frill_textures(body, component, part, adjunct, record, nullptr, part, adjunct);
}
