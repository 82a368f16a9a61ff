// Glueing part models into a caste's template.
#include "render/part_glue.h"

#include <algorithm>
#include <cfloat>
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
#include "render/creature_model.h"
#include "render/model_template.h"
#include "stock/model_file.h"

namespace {

// Codes 1 to 54 come in six runs of nine, starting at 1, 10, 19, 28, 37 and 46 for top, bottom,
// right, left, front and back. Each code becomes a small (top, front, right) vector, so two
// locations can be compared by the distance between their vectors. Entry 0 keeps the default value
// and stands for no location.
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
        // Code 3 is i = 1 here, whose ring cell (0, 1, -1) gives (2, 1, -1): mostly top, a little
        // front, a little left. The main axis is 2 in a ring cell against 3 in a centre, which
        // keeps the two apart when they are scored.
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
    // A code outside the table gives the same default value as entry 0, so a code read from a file
    // can be passed in unchecked.
    if (code < 1 || code >= CONNECTION_LOCATION_COUNT) return {};
    return CONNECTION_LOCATION_DIRECTIONS[static_cast<size_t>(code)];
}


namespace {

// A texture bitmap holds at most 65,536 pixels; larger or unreadable ones paint without one.
constexpr size_t TEXTURE_BITMAP_BYTES = 196608;

// Codes outside 1..54 behave as "None".
size_t location_index(int32_t code) {
    // The result can index any per-location table directly; unknown codes all share slot 0.
    return code >= 1 && code < CONNECTION_LOCATION_COUNT ? static_cast<size_t>(code) : 0;
}

// A rolled coordinate, truncated toward zero and kept inside int32 so a wild file cannot
// overflow the conversion.
int32_t truncate_coordinate(double v) {
    // The negated comparison is also true for NaN, which fails every ordering test. NaN becomes 0
    // and anything at or below the lower bound becomes INT32_MIN, since casting an out-of-range
    // double is undefined behaviour.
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
    // place_part_model divides by a power of this value, so zero, a negative, an infinity or NaN
    // must not get through.
    return std::isfinite(e) && e > 0 ? e : 1;
}

// The record's model of part `part` itself, -1 when it has none (it named no model file or the
// file did not load).
int32_t part_model(const GlueTarget& t, int32_t part) {
    // The lists hold the models placed so far, so a part is found only after place_part_model has
    // run for it. Adjuncts carry the index of their part too, hence the test for -1.
    for (size_t i = 0; i < t.parts->size(); ++i)
        if ((*t.parts)[i] == part && (*t.adjuncts)[i] == -1) return static_cast<int32_t>(i);
    return -1;
}

// Removes, from the last back to `first`, every triangle of a set whose three corners are all
// among the quad's four corner values.
void cut_hole(GlueFaceSet& set, size_t first, const std::array<int32_t, 4>& quad) {
    // Both the quad and the set store three times a vertex number, so the values compare directly.
    auto in_quad = [&](int32_t v) { return std::find(quad.begin(), quad.end(), v) != quad.end(); };
    auto erase = [](auto& list, size_t at, size_t n) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at), list.begin() + static_cast<std::ptrdiff_t>(at + n));
    };
    std::vector<int32_t>& c = *set.corners;
    // Counting down keeps the indexes still to be visited valid while entries behind them are
    // erased. With first = 10 and 14 triangles it visits 13, 12, 11 and 10; those below first
    // belong to models added earlier and stay.
    for (size_t i = set.size(); i-- > first;) {
        if (!in_quad(c[3 * i]) || !in_quad(c[3 * i + 1]) || !in_quad(c[3 * i + 2])) continue;
        // The lists run in step, with three corners and six texture coordinates per triangle. If
        // one of them kept its entry, every later triangle would be paired with a neighbour's
        // texture, kind or model.
        erase(c, 3 * i, 3);
        erase(*set.uvs, 6 * i, 6);
        erase(*set.textures, i, 1);
        erase(*set.kinds, i, 1);
        erase(*set.models, i, 1);
        if (set.sources) erase(*set.sources, i, 1);
    }
}

// The eight triangles joining the glue-in quad G to the socket S, coordinates c0..c23 from the
// model file.
void append_glue_band(GlueFaceSet& set, const std::array<int32_t, 4>& s, const std::array<int32_t, 4>& g,
                      const float* coords, int32_t texture, int16_t model) {
    // Going round, the socket corners s2, s3, s1, s0 lie opposite g3, g0, g1, g2. Each two
    // consecutive triangles close one of the four sides; the first two fill the wall between s2,
    // s3, g0 and g3.
    const int32_t corners[8][3] = {{s[2], g[3], s[3]}, {s[3], g[3], g[0]}, {s[3], g[1], s[1]}, {s[3], g[0], g[1]},
                                   {s[1], g[2], s[0]}, {s[1], g[1], g[2]}, {s[0], g[3], s[2]}, {s[0], g[2], g[3]}};
    // Triangle i reads coords[6i] to coords[6i + 5], so the array must hold 48 values. Kind 0
    // makes the band show and hide with the given model, and source -1 says that no triangle of
    // the file stands behind it.
    for (int i = 0; i < 8; ++i) append_face(set, corners[i], coords + 6 * i, texture, 0, model, -1);
}

// The target holds pointers to the model's own lists, so whatever is appended through it lands in
// the model, which must stay in place while the target is in use. One template serves both model
// types because their lists have the same names.
template <class Model>
GlueTarget target_of(Model& m, std::vector<int32_t>* full_sources, std::vector<int32_t>* reduced_sources) {
    GlueTarget t;
    t.sets[0] = {&m.face_corners, &m.face_uvs, &m.face_textures, &m.face_kinds, &m.face_models, full_sources};
    for (size_t i = 0; i < 2; ++i)
        t.sets[i + 1] = {&m.reduced_corners[i], &m.reduced_uvs[i],   &m.reduced_textures[i],
                         &m.reduced_kinds[i],   &m.reduced_models[i], reduced_sources ? &reduced_sources[i] : nullptr};
    t.origins = &m.model_origins;
    t.joints = &m.model_joints;
    t.lengths = &m.model_lengths;
    t.vertices = &m.vertices;
    t.parts = &m.model_parts;
    t.adjuncts = &m.model_adjuncts;
    t.parents = &m.model_parents;
    t.vertex_starts = &m.model_vertex_starts;
    t.source_vertex_map = &m.source_vertex_map;
    return t;
}

// Takes vertex numbers and stores them as corner values. Texture 0 and model 0 are fixed, so the
// whole trashy set shows or hides with the first model.
void push_trashy(GlueFaceSet& set, int32_t a, float au, float av, int32_t b, float bu, float bv, int32_t c, float cu,
                 float cv) {
    const int32_t corners[3] = {a * 3, b * 3, c * 3};
    const float uvs[6] = {au, av, bu, bv, cu, cv};
    append_face(set, corners, uvs, 0, 0, 0, -1);
}

}  // namespace

GlueTarget glue_target(ModelTemplate& model) { return target_of(model, nullptr, nullptr); }

// A creature model also records the file triangle behind each face. The template's overload passes
// null for those lists, and append_face and cut_hole then leave them out.
GlueTarget glue_target(CreatureModel& model) {
    return target_of(model, &model.face_sources, model.reduced_sources.data());
}

// Grows all lists of a set together. Face i is found elsewhere at corner 3i, texture coordinate 6i
// and entry i of the other lists, so adding to one list alone would break that match for every
// face after it.
void append_face(GlueFaceSet& set, const int32_t corners[3], const float uvs[6], int32_t texture, uint8_t kind,
                 int16_t model, int32_t source) {
    set.corners->insert(set.corners->end(), corners, corners + 3);
    set.uvs->insert(set.uvs->end(), uvs, uvs + 6);
    set.textures->push_back(texture);
    set.kinds->push_back(kind);
    set.models->push_back(model);
    if (set.sources) set.sources->push_back(source);
}

void prepare_build_scratch(ModelBuildScratch& scratch, int32_t models) {
    // add_point_centres starts empty because import_part_geometry appends one entry per model. The
    // sockets and flags need their full length now, since a parent writes into the entries of
    // children that are added later.
    scratch = ModelBuildScratch{};
    scratch.model_count = models;
    scratch.sockets.assign(static_cast<size_t>(models), {0, 0, 0, 0});
    scratch.socket_found.assign(static_cast<size_t>(models), 0);
    scratch.leaf_flags.assign(static_cast<size_t>(models), 0);
}

bool load_part_import(const GlueTarget& target, PartImport& import, const ModelBuildScratch& scratch) {
    if (!import.component || !import.component->model_file) return false;
    // The numbering gave this model the next number; anything else would misalign the lists.
    const int32_t m = import.model;
    // Model 2, for example, passes only when exactly two models have been placed. The scratch
    // tests let the later steps index those lists by m without checking again.
    if (m < 0 || static_cast<size_t>(m) != target.parts->size() || m >= scratch.model_count ||
        static_cast<size_t>(m) >= scratch.sockets.size() || static_cast<size_t>(m) >= scratch.socket_found.size() ||
        static_cast<size_t>(m) >= scratch.leaf_flags.size())
        return false;
    return load_model_file(*import.component->model_file, import.record);
}

// Turns a vertex index of the model file into a corner value of the target. With map_start 8, file
// vertex 5 reads map entry 13; if that entry holds 13, out becomes 39. On false, out is left as it
// was.
bool imported_corner(const GlueTarget& target, const PartImport& import, int32_t v, int32_t& out) {
    const ModelRecord& record = import.record;
    if (v < 0 || static_cast<size_t>(v) >= record.vertices.size() / 3) return false;
    const size_t i = static_cast<size_t>(v);
    // A dropped frill vertex has 0 in the map, which is also the number of a real vertex. The
    // frill's texture is therefore what tells the two apart.
    if (i < record.vertex_frill.size() && record.vertex_frill[i] != BASE_MESH) {
        const int16_t frill = record.vertex_frill[i];
        if (frill < 0 || static_cast<size_t>(frill) >= import.frill_textures.size() ||
            import.frill_textures[static_cast<size_t>(frill)] < 0)
            return false;
    }
    if (import.map_start + i >= target.source_vertex_map->size()) return false;
    out = 3 * (*target.source_vertex_map)[import.map_start + i];
    return true;
}

// Finds the model's parent, scale, origin and joint and appends its per-model entries. The parent
// must already be complete, because its origin and socket centres are read here.
// import_part_geometry relies on the parent, scales and origin position stored in the import.
void place_part_model(GlueTarget& t, PartImport& import, ModelBuildScratch& scratch) {
    const BodyComponent& component = *import.component;
    const int32_t m = import.model;

    // Per-model entries; a part whose parent carries no model is a root.
    int32_t parent = -1;
    // Parts are added in index order, so a parent with an index at or above the part's own has not
    // been placed yet, and the part becomes a root. An adjunct's parent is the part that carries
    // it.
    if (import.adjunct < 0) {
        if (import.parent_part >= 0 && import.parent_part < import.part) parent = part_model(t, import.parent_part);
    } else {
        parent = part_model(t, import.part);
    }
    import.parent_model = parent;
    t.parts->push_back(static_cast<int16_t>(import.part));
    t.adjuncts->push_back(static_cast<int16_t>(import.adjunct));
    t.parents->push_back(static_cast<int16_t>(parent));

    // The root and the ends of the model tree go into the approximated set.
    if (m == 0) import.leaf = 1;
    scratch.leaf_flags[static_cast<size_t>(m)] = import.leaf;

    // Scale; the exponent is 0.333, not a third.
    const double volume = std::isfinite(import.volume) && import.volume > 0 ? import.volume : 0;
    // A size of 1000 gives a power of about 9.98 and a scale of about 0.499. A size that is
    // negative or not finite counts as 0, which shrinks the model to a point.
    const double s = std::pow(volume, 0.333) * 0.05;
    import.across_scale = s;
    import.length_scale = s;
    if (component.shape_kind == SHAPE_APPENDAGE || component.shape_kind == SHAPE_SPIKE ||
        component.shape_kind == SHAPE_BRANCH) {
        // Stretching keeps the volume nearly the same, as the across scale applies to two axes and
        // the length scale to one. With e = 8 the root is about 2, so the model is half as wide
        // and four times as long: 0.5 * 0.5 * 4 = 1.
        const double e = elongation(component);
        const double root = std::pow(e, 0.333);
        import.across_scale = s / root;
        import.length_scale = s * e / root;
    }
    t.lengths->push_back(static_cast<float>(import.length_scale));

    // Origin and joint.
    std::array<float, 3> joint{0, 0, 0};
    std::array<float, 3> origin{0, 0, 0};
    const size_t code = location_index(component.connection_location);
    if (parent >= 0) {
        const size_t p = static_cast<size_t>(parent);
        for (size_t i = 0; i < 3; ++i) {
            // Centres are relative to the parent's origin, so adding that origin gives the joint
            // in body coordinates.
            const float centre =
                p < scratch.add_point_centres.size() ? scratch.add_point_centres[p][3 * code + i] : 0.0f;
            const float parent_origin = 3 * p + i < t.origins->size() ? (*t.origins)[3 * p + i] : 0.0f;
            joint[i] = centre + parent_origin;
        }
        origin = joint;
        // A part's origin lies one length scale below its joint: a joint at height 10 and a length
        // scale of 2 put it at 8. An adjunct's origin is the joint itself.
        if (import.adjunct < 0) origin[2] -= static_cast<float>(import.length_scale);
    }
    import.origin_at = t.origins->size();
    // Origins and joints grow by three values together, so origin_at finds this model's entry in
    // both.
    t.origins->insert(t.origins->end(), origin.begin(), origin.end());
    t.joints->insert(t.joints->end(), joint.begin(), joint.end());
}

void roll_part_model(PartImport& import) {
    const BodyComponent& component = *import.component;
    // r ends up as the smallest of rotation_averages + 1 draws, so more averages pull the angle
    // towards the midpoint. With zero or a negative count there is a single draw.
    int32_t r = random_below(10001);
    for (int32_t i = 0; i < component.rotation_averages; ++i) r = std::min(r, random_below(10001));
    const int32_t d = random_below(2);
    const double end = d == 0 ? component.rotation_low : component.rotation_high;
    // r = 0 gives the midpoint and r = 10000 the chosen end. With midpoint 0, end 0.4 and r = 2500
    // the angle is (7500 * 0 + 2500 * 0.4) * 0.0001 = 0.1 radian.
    const double angle = ((10000 - r) * static_cast<double>(component.rotation_mid_point) + r * end) * 0.0001;
    import.roll_cos = std::cos(angle);
    import.roll_sin = std::sin(angle);
}

// Adds the file's vertices and triangles, slides the model against its parent, hands sockets to
// the children, then cuts holes and joins the model to its parent. Corners can be looked up only
// once the vertex map is filled, and the slide has to be done before a child is placed, because
// the child starts from this model's origin. The record must be loaded, the model placed and the
// roll drawn beforehand.
void import_part_geometry(GlueTarget& t, PartImport& import, ModelBuildScratch& scratch) {
    ModelRecord& record = import.record;
    const int32_t m = import.model;
    const int32_t parent = import.parent_model;
    const uint8_t leaf = import.leaf;
    const int32_t tex = import.face_texture;
    const size_t code = location_index(import.component->connection_location);
    std::vector<float>& vertices = *t.vertices;
    auto frill_texture = [&](int16_t frill) {
        return frill >= 0 && static_cast<size_t>(frill) < import.frill_textures.size()
                   ? import.frill_textures[static_cast<size_t>(frill)]
                   : -1;
    };

    // Vertices; the file's second coordinate becomes x. Frills without a texture are dropped.
    const double f = record.scale;
    const double sa = import.across_scale;
    const double sc = import.length_scale;
    import.map_start = t.source_vertex_map->size();
    const size_t vertex_count = record.vertices.size() / 3;
    for (size_t i = 0; i < vertex_count; ++i) {
        // Dropped vertices get a map entry too; without it, map_start + i would be off by one for
        // every vertex after the first drop.
        t.source_vertex_map->push_back(0);
        const int16_t frill = i < record.vertex_frill.size() ? record.vertex_frill[i] : BASE_MESH;
        if (frill != BASE_MESH && frill_texture(frill) < 0) continue;
        const double p = record.vertices[3 * i];
        const double q = record.vertices[3 * i + 1];
        // The roll turns the first two file coordinates about the third. The result is cut to a
        // whole number before scaling, so 2.9 becomes 2 and -2.9 becomes -2.
        const int32_t pr = truncate_coordinate(p * import.roll_cos + q * import.roll_sin);
        const int32_t qr = truncate_coordinate(q * import.roll_cos - p * import.roll_sin);
        // The turned values go back into the record, so code that reads its vertices after this
        // call sees them rolled. The deformation shifts are a separate list and stay unrolled.
        record.vertices[3 * i] = pr;
        record.vertices[3 * i + 1] = qr;
        (*t.source_vertex_map)[import.map_start + i] = static_cast<int32_t>(vertices.size() / 3);
        // Without a roll, file vertex (3, 5, 7) becomes (5, 3, 7) before scaling. The first two
        // take the across scale and the third the length scale.
        vertices.push_back(static_cast<float>(qr * f * sa));
        vertices.push_back(static_cast<float>(pr * f * sa));
        vertices.push_back(static_cast<float>(record.vertices[3 * i + 2] * f * sc));
    }
    auto corner = [&](int32_t v, int32_t& out) { return imported_corner(t, import, v, out); };

    // Triangles; a triangle naming a vertex outside the list or a dropped one is skipped.
    GlueFaceSet& full = t.sets[0];
    // The face counts from before this model are kept so that cut_hole can stop short of the
    // triangles of earlier models.
    GlueFaceSet& approximated = t.sets[1];
    import.first_face[0] = full.size();
    import.first_face[1] = approximated.size();
    const size_t triangle_count = record.triangles.size() / 3;
    for (size_t j = 0; j < triangle_count; ++j) {
        const int16_t frill = j < record.triangle_frill.size() ? record.triangle_frill[j] : BASE_MESH;
        if (frill != BASE_MESH && frill_texture(frill) < 0) continue;
        const int32_t texture = frill == BASE_MESH ? tex : frill_texture(frill);
        int32_t corners[3];
        if (!corner(record.triangles[3 * j], corners[0]) || !corner(record.triangles[3 * j + 1], corners[1]) ||
            !corner(record.triangles[3 * j + 2], corners[2]))
            continue;
        // When the file has too few texture coordinates, the triangle keeps (0, 0) at its corners
        // and nothing is read past the list.
        float uvs[6] = {0, 0, 0, 0, 0, 0};
        if (6 * j + 6 <= record.triangle_texture_coords.size())
            std::copy_n(record.triangle_texture_coords.begin() + static_cast<std::ptrdiff_t>(6 * j), 6, uvs);
        append_face(full, corners, uvs, texture, 0, static_cast<int16_t>(m), static_cast<int32_t>(j));
        // Leaf models go into the approximated set whole. The models between a leaf and the root
        // are left out there, and the band at the end of this method bridges the gap.
        if (leaf) append_face(approximated, corners, uvs, texture, 0, static_cast<int16_t>(m), static_cast<int32_t>(j));
    }

    // Glue-in corners; without all four the model is not glued (no shift, hole or band).
    std::array<int32_t, 4> glue{0, 0, 0, 0};
    bool glue_ok = true;
    // The lookup stands before the && so that it runs for all four corners, even after one has
    // failed.
    for (size_t i = 0; i < 4; ++i) glue_ok = corner(record.glue_vertices[i], glue[i]) && glue_ok;

    // Connection shift: the glue-in face sits flush on the parent's side.
    if (parent >= 0 && glue_ok) {
        float lo_x = vertices[static_cast<size_t>(glue[0])], hi_x = lo_x;
        float lo_y = vertices[static_cast<size_t>(glue[0]) + 1], hi_y = lo_y;
        for (size_t i = 1; i < 4; ++i) {
            lo_x = std::min(lo_x, vertices[static_cast<size_t>(glue[i])]);
            hi_x = std::max(hi_x, vertices[static_cast<size_t>(glue[i])]);
            lo_y = std::min(lo_y, vertices[static_cast<size_t>(glue[i]) + 1]);
            hi_y = std::max(hi_y, vertices[static_cast<size_t>(glue[i]) + 1]);
        }
        // Moving the origin moves the whole model, as vertices are relative to it. If the quad
        // spans x from -2 to 1, a code from 19 to 27 gives dx = 2, so it spans 0 to 3 from the
        // joint; a code from 28 to 36 gives dx = -1, so it spans -3 to 0. Top, bottom and unknown
        // codes shift nothing.
        float dx = 0, dy = 0;
        if (code >= 19 && code <= 27) dx = -lo_x;
        else if (code >= 28 && code <= 36) dx = -hi_x;
        else if (code >= 37 && code <= 45) dy = -lo_y;
        else if (code >= 46 && code <= 54) dy = -hi_y;
        (*t.origins)[import.origin_at] += dx;
        (*t.origins)[import.origin_at + 1] += dy;
        (*t.joints)[import.origin_at] += dx;
        (*t.joints)[import.origin_at + 1] += dy;
    }

    // Sockets of this part's children, one per location code.
    std::array<float, 3 * CONNECTION_LOCATION_COUNT> centres{};
    std::vector<std::array<int32_t, 4>> add_point_corners(record.add_points.size());
    // An add-point can serve as a socket only if all four of its corners made it into the target;
    // one lost corner rules it out.
    std::vector<uint8_t> add_point_valid(record.add_points.size(), 0);
    for (size_t i = 0; i < record.add_points.size(); ++i) {
        if (!record.add_points[i]) continue;
        bool ok = true;
        for (size_t c = 0; c < 4; ++c) ok = corner(record.add_points[i]->vertices[c], add_point_corners[i][c]) && ok;
        add_point_valid[i] = ok;
    }
    std::vector<uint8_t> used(record.add_points.size(), 0);
    if (import.adjunct < 0) {
        std::array<uint8_t, CONNECTION_LOCATION_COUNT> resolved{};
        std::array<int32_t, CONNECTION_LOCATION_COUNT> chosen{};
        for (const GlueChild& child : import.children) {
            const size_t child_code = location_index(child.connection_location);
            const ConnectionDirection want = connection_direction(child.connection_location);
            // The search runs once per location code. A second child with the same code shares the
            // add-point, and with it the socket and the centre.
            if (!resolved[child_code]) {
                int32_t best = -1;
                chosen[child_code] = -1;
                for (size_t i = 0; i < record.add_points.size(); ++i) {
                    if (!add_point_valid[i]) continue;
                    const ConnectionDirection have = connection_direction(record.add_points[i]->location);
                    // The score is 10 minus the summed differences on the three axes. Code 1 is
                    // (3, 0, 0) and code 2 is (2, 1, 0), so they score 10 - 1 - 1 = 8. No two
                    // table entries differ by more than 8 in total, so the score stays above the
                    // starting -1 and any valid add-point can be picked.
                    const auto score = static_cast<int8_t>(10 - std::abs(have.top - want.top) -
                                                           std::abs(have.front - want.front) -
                                                           std::abs(have.right - want.right));
                    // The strict comparison keeps the first add-point among equal scores.
                    if (score > best) {
                        best = score;
                        chosen[child_code] = static_cast<int32_t>(i);
                    }
                }
                resolved[child_code] = 1;
                if (chosen[child_code] >= 0) used[static_cast<size_t>(chosen[child_code])] = 1;
            }
            if (chosen[child_code] < 0) continue;  // no add-points: no socket
            const std::array<int32_t, 4>& pc = add_point_corners[static_cast<size_t>(chosen[child_code])];
            // Reorders the file's corners into s0 to s3, the order the glue band and the caps
            // expect.
            const std::array<int32_t, 4> socket{pc[2], pc[1], pc[3], pc[0]};
            for (size_t i = 0; i < 3; ++i) {
                // The mean of the four corners, relative to this model's origin; place_part_model
                // adds that origin to get the child's joint.
                float sum = 0;
                for (size_t c = 0; c < 4; ++c) sum += vertices[static_cast<size_t>(socket[c]) + i];
                centres[3 * child_code + i] = sum / 4;
            }
            // Children without a number (their file did not load) keep nothing.
            const int32_t n = child.model;
            // A child numbered at or below m would have been added before this model, too early to
            // use a socket from it.
            if (n <= m || n >= scratch.model_count || static_cast<size_t>(n) >= scratch.sockets.size() ||
                static_cast<size_t>(n) >= scratch.socket_found.size())
                continue;
            scratch.sockets[static_cast<size_t>(n)] = socket;
            scratch.socket_found[static_cast<size_t>(n)] = 1;
        }
    }

    // This model's centres; an adjunct's are never read.
    scratch.add_point_centres.push_back(centres);

    // Holes where the children attach.
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i]) cut_hole(full, import.first_face[0], add_point_corners[i]);

    // The joint to the parent.
    if (parent < 0) return;
    // The flag stays 0 when the parent had no usable add-point. The stored corners are then four
    // zeros, which would all mean vertex 0, so the band and caps are left out.
    const bool has_socket = scratch.socket_found[static_cast<size_t>(m)] != 0;
    const std::array<int32_t, 4>& socket = scratch.sockets[static_cast<size_t>(m)];
    if (glue_ok) cut_hole(full, import.first_face[0], glue);
    if (has_socket && glue_ok)
        append_glue_band(full, socket, glue, record.glue_texture_coords, tex, static_cast<int16_t>(m));
    if (has_socket) {
        // Kind 2 shows on the part's side, kind 1 is the stump left on the parent.
        const int32_t joint_texture = import.cap_texture;
        // Each socket corner has the same texture position in all four triangles: s0 at (0, 0), s1
        // at (1, 0), s2 at (0, 1) and s3 at (1, 1).
        const float a_uv[6] = {0, 0, 0, 1, 1, 0};
        const float b_uv[6] = {1, 0, 0, 1, 1, 1};
        const float c_uv[6] = {0, 0, 1, 0, 0, 1};
        const float d_uv[6] = {1, 0, 1, 1, 0, 1};
        // Both pairs cover the same quad but wind in opposite directions, so the two caps face
        // opposite ways.
        const int32_t a[3] = {socket[0], socket[2], socket[1]};
        const int32_t b[3] = {socket[1], socket[2], socket[3]};
        const int32_t c[3] = {socket[0], socket[1], socket[2]};
        const int32_t dd[3] = {socket[1], socket[3], socket[2]};
        // Both caps carry the number of this model, not the parent's; show_faces finds the parent
        // through the parents list and compares the presence of the two.
        append_face(full, a, a_uv, joint_texture, 2, static_cast<int16_t>(m), -1);
        append_face(full, b, b_uv, joint_texture, 2, static_cast<int16_t>(m), -1);
        append_face(full, c, c_uv, joint_texture, 1, static_cast<int16_t>(m), -1);
        append_face(full, dd, d_uv, joint_texture, 1, static_cast<int16_t>(m), -1);
    }
    if (leaf) {
        // The approximated set holds its own copy of the leaf's triangles, so the opening has to
        // be cut there as well.
        if (glue_ok) cut_hole(approximated, import.first_face[1], glue);
        // The band reaches from the leaf straight to where its branch leaves the root.
        const std::vector<int16_t>& parents = *t.parents;
        // Climbs until the next step up would be a root. In the chain 0, 1, 2, 3 with 0 as root,
        // leaf 3 goes to 2 and then stops at 1, whose socket lies on the root. A leaf attached
        // straight to a root keeps its own number.
        int32_t ancestor = m;
        if (parents[static_cast<size_t>(parent)] >= 0) {
            ancestor = parent;
            while (parents[static_cast<size_t>(ancestor)] >= 0 &&
                   parents[static_cast<size_t>(parents[static_cast<size_t>(ancestor)])] >= 0)
                ancestor = parents[static_cast<size_t>(ancestor)];
        }
        // The band is tagged with the ancestor, so it disappears when the model nearest the root
        // is gone.
        if (glue_ok && scratch.socket_found[static_cast<size_t>(ancestor)])
            append_glue_band(approximated, scratch.sockets[static_cast<size_t>(ancestor)], glue,
                             record.glue_texture_coords, tex, static_cast<int16_t>(ancestor));
    }
}

// Must run once per model, after its last vertex. The template's list starts with 0, so model m
// owns the floats from entry m up to entry m + 1: models of 8 and 4 vertices give 0, 24, 36.
void close_part_model(GlueTarget& target) {
    target.vertex_starts->push_back(static_cast<int32_t>(target.vertices->size()));
}

// Measures the finished rest pose, moves its lowest point to height 0 and builds the trashy set.
// It belongs after the last close_part_model, because it walks each model's vertex range, and it
// should run once, because it appends its triangles.
void settle_model(GlueTarget& t, std::array<float, 3>* extents) {
    // The extreme vertices; strict comparisons keep the first of equals.
    float lowest = FLT_MAX, highest = -FLT_MAX, best_xp = -FLT_MAX, best_xm = FLT_MAX, best_yp = -FLT_MAX;
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    int32_t top = 0, xp = 0, xm = 0, yp = 0;
    bool any = false;
    const std::vector<float>& vertices = *t.vertices;
    const std::vector<int32_t>& starts = *t.vertex_starts;
    const size_t built = t.parts->size();
    for (size_t m = 0; m < built && m + 1 < starts.size() && m * 3 + 2 < t.origins->size(); ++m) {
        const float* o = &(*t.origins)[m * 3];
        const size_t end = std::min(static_cast<size_t>(starts[m + 1]), vertices.size());
        for (size_t i = static_cast<size_t>(starts[m]); i + 3 <= end; i += 3) {
            // Vertices are stored relative to their model, so the origin is added to compare all
            // models in body coordinates.
            const float p[3] = {o[0] + vertices[i], o[1] + vertices[i + 1], o[2] + vertices[i + 2]};
            const int32_t v = static_cast<int32_t>(i / 3);
            any = true;
            if (p[2] < lowest) lowest = p[2];
            if (p[2] > highest) highest = p[2], top = v;
            // Besides the highest vertex, the trashy set uses the greatest and the least x minus z
            // and the greatest y minus z.
            if (p[0] - p[2] > best_xp) best_xp = p[0] - p[2], xp = v;
            if (p[0] - p[2] < best_xm) best_xm = p[0] - p[2], xm = v;
            if (p[1] - p[2] > best_yp) best_yp = p[1] - p[2], yp = v;
            for (int a = 0; a < 3; ++a) {
                if (p[a] < low[a]) low[a] = p[a];
                if (p[a] > high[a]) high[a] = p[a];
            }
        }
    }
    // Without a single vertex the origins, extents and trashy set stay as they were, and the
    // FLT_MAX starting values are not used.
    if (!any) return;
    if (extents) *extents = {high[0] - low[0], high[1] - low[1], high[2] - low[2]};
    // Raising the origins lifts all vertices with them. With a lowest point of -3, an origin at 5
    // moves to 8; the joints move by the same amount to stay in line.
    for (size_t i = 2; i < t.origins->size(); i += 3) (*t.origins)[i] -= lowest;
    for (size_t i = 2; i < t.joints->size(); i += 3) (*t.joints)[i] -= lowest;
    GlueFaceSet& trashy = t.sets[2];
    // The four triangles form a closed tetrahedron, with neighbours running along their shared
    // edge in opposite directions. Each vertex keeps one texture position throughout.
    push_trashy(trashy, top, 0, 0, xp, 1, 0, xm, 0, 1);
    push_trashy(trashy, top, 0, 0, yp, 1, 1, xp, 1, 0);
    push_trashy(trashy, top, 0, 0, xm, 0, 1, yp, 1, 1);
    push_trashy(trashy, xp, 1, 0, yp, 1, 1, xm, 0, 1);
}

// Adds one part or adjunct to the caste's template: load, collect children, place, paint, roll,
// import geometry, add morphs, close. A parent has to be added before its children, and the
// numbers must have been given out beforehand, since the children are listed by theirs.
void build_part_model(BodyDefinition& body, int32_t part, int32_t adjunct, ModelBuildScratch& scratch) {
    if (part < 0 || static_cast<size_t>(part) >= body.parts.size() || !body.parts[static_cast<size_t>(part)]) return;
    BodyPartDef& part_def = *body.parts[static_cast<size_t>(part)];
    if (adjunct >= 0 && (static_cast<size_t>(adjunct) >= part_def.adjuncts.size() ||
                         !part_def.adjuncts[static_cast<size_t>(adjunct)]))
        return;
    BodyComponent& component =
        adjunct < 0 ? part_def.component : part_def.adjuncts[static_cast<size_t>(adjunct)]->component;
    ModelTemplate& model = body.model;
    GlueTarget t = glue_target(model);

    PartImport import;
    import.component = &component;
    import.part = part;
    import.adjunct = adjunct;
    import.model = component.model_number;
    import.parent_part = part_def.parent;
    import.volume = component.size;
    // Nothing has been changed up to here, so a refused or unreadable model leaves the body and
    // its template as they were.
    if (!load_part_import(t, import, scratch)) return;
    const int32_t m = import.model;
    ModelRecord& record = import.record;

    // The texture bitmap, only when the model names a texture.
    std::vector<uint8_t> bitmap;
    BmpInfoHeader bitmap_info;
    if (record.texture_name) {
        // The first custom texture, when it names a file, replaces the texture named by the model.
        std::string name = *record.texture_name;
        if (!component.custom_textures.empty() && component.custom_textures[0] && component.custom_textures[0]->file_name)
            name = *component.custom_textures[0]->file_name;
        // The buffer is handed over at the largest size and then cut to the picture's: 64 by 64
        // pixels leave 12288 bytes. An empty bitmap afterwards means painting without one.
        bitmap.assign(TEXTURE_BITMAP_BYTES, 0);
        if (read_bmp_with_info(game_path("art/texture", name + ".bmp"), bitmap.data(), bitmap.size(), bitmap_info) &&
            bitmap_info.width > 0 && bitmap_info.height > 0)
            bitmap.resize(static_cast<size_t>(bitmap_info.width) * static_cast<size_t>(bitmap_info.height) * 3);
        else
            bitmap.clear();
    }

    // What the part's children and its model-less adjuncts take from it.
    component.shares_part_model = 0;
    if (adjunct < 0) {
        for (auto& a : part_def.adjuncts)
            if (a && !a->component.model_file) {
                // The adjunct borrows the part's model number, and the flag tells such a number
                // from one of its own.
                a->component.model_number = static_cast<int16_t>(m);
                a->component.shares_part_model = 1;
            }
        if (part_def.designation == DESIGNATION_SENSE_CENTER) body.sense_centre_model = static_cast<int16_t>(m);
        // A later part with a model file hanging from this one means that the part is no end of
        // the tree, so it stays out of the approximated set unless it is model 0.
        for (size_t j = static_cast<size_t>(part) + 1; j < body.parts.size(); ++j)
            if (body.parts[j] && body.parts[j]->parent == part && body.parts[j]->component.model_file) import.leaf = 0;
        for (size_t j = 0; j < body.parts.size(); ++j)
            if (body.parts[j] && body.parts[j]->parent == part && body.parts[j]->component.model_file)
                import.children.push_back({body.parts[j]->component.connection_location, body.parts[j]->component.model_number});
        for (auto& a : part_def.adjuncts)
            if (a && a->component.model_file)
                import.children.push_back({a->component.connection_location, a->component.model_number});
    } else {
        import.leaf = 0;
    }
    place_part_model(t, import, scratch);

    // The painted texture.
    auto texture = std::make_unique<TextureImage>();
    texture->info.header_size = 40;
    texture->info.planes = 1;
    texture->info.bit_count = 24;
    // Without a bitmap the painted texture falls back to 32 by 32 pixels.
    texture->info.width = bitmap.empty() ? 32 : bitmap_info.width;
    texture->info.height = bitmap.empty() ? 32 : bitmap_info.height;
    texture->info.image_size =
        static_cast<uint32_t>(texture->info.width) * static_cast<uint32_t>(texture->info.height) * 3;
    texture->pixels.assign(texture->info.image_size, 0);
    // One texture is added per model, in model order, so this one's index equals m. The joint
    // texture follows after the last model, at index model_count, which is why the caps can
    // already refer to it.
    model.part_textures.push_back(std::move(texture));
    paint_body_texture(body, part, adjunct, nullptr, bitmap.empty() ? nullptr : &bitmap, -1, -1);

    // The roll has to be drawn before the import, which turns the vertices with its sine and
    // cosine.
    roll_part_model(import);
    // The caste's template keeps no frills; their textures are drawn on the creature models.
    import.face_texture = static_cast<int32_t>(model.part_textures.size()) - 1;
    import.cap_texture = scratch.model_count;
    import_part_geometry(t, import, scratch);

    // Morphs, scaled and swapped like the vertices but not rolled. A choice naming no
    // deformation gives an empty morph so the body's weights stay in step with the choices.
    const double f = record.scale;
    for (int16_t choice : component.deformation_types) {
        auto morph = std::make_unique<MorphRecord>();
        if (choice >= 0 && static_cast<size_t>(choice) < record.deformations.size() &&
            record.deformations[static_cast<size_t>(choice)]) {
            const ModelDeformation& def = *record.deformations[static_cast<size_t>(choice)];
            // Taking the shorter of the two lists keeps a file with missing shifts from being read
            // past its end.
            const size_t points = std::min(def.vertex_indices.size(), def.shifts.size() / 3);
            for (size_t i = 0; i < points; ++i) {
                const int32_t v = def.vertex_indices[i];
                // A frill's vertex was dropped; moving it would move whatever vertex 0 is.
                int32_t unused = 0;
                if (!imported_corner(t, import, v, unused)) continue;
                // The second file coordinate goes first, as it does for the vertices.
                morph->morph_deltas.push_back(static_cast<float>(def.shifts[3 * i + 1] * f * import.across_scale));
                morph->morph_deltas.push_back(static_cast<float>(def.shifts[3 * i] * f * import.across_scale));
                morph->morph_deltas.push_back(static_cast<float>(def.shifts[3 * i + 2] * f * import.length_scale));
                // Stores a position in source_vertex_map, not a vertex number: with map_start 8,
                // file vertex 5 is stored as 13.
                morph->morph_points.push_back(static_cast<int32_t>(import.map_start) + v);
            }
        }
        model.morphs.push_back(std::move(morph));
    }

    // The model's vertices are all in by now, so the list's length marks where the next model
    // starts.
    close_part_model(t);

    // Frill textures of the component's growths.
    load_frill_textures(body, component, part, adjunct, record, nullptr, part, adjunct);
}
