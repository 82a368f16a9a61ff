// Test helper: part and item models described once as plain values, and their file images in
// each stored layout built byte by byte from that description (not by the game's writer), with
// a check that a loaded record holds exactly the described model.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fixture_builder.h"
#include "stock/model_file.h"

namespace model_fixtures {

// The bits are copied, not converted, so the file holds the exact float. Going through uint32_t
// keeps a negative float, whose top bit is set, as a positive number when it is widened.
inline FixtureBytes& f32(FixtureBytes& b, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return b.i32(static_cast<int64_t>(u));
}

// A frill with its own geometry: corners count its own vertices from 0, as files before 40007
// store them.
struct FrillSpec {
    std::string name, texture;
    std::vector<int32_t> local_corners;
    std::vector<float> coords;
    std::vector<int32_t> vertices;
    std::vector<int16_t> removed;
};

// Shifts come in threes, one triple for each entry of vertices: two listed vertices need six
// shifts.
struct DeformationSpec {
    std::string name;
    std::vector<int32_t> shifts, vertices;
    int16_t influence = 0, low = 0, high = 0;  // item models only
};

// Fixtures fill this by position, so the order of the members must not change. The vertex indices
// may be -1.
struct ItemAddPointSpec {
    uint8_t type, sides;
    int16_t origin, up, right;
};

struct MeshSpec {
    // Both lists are flat: three numbers per vertex and three vertex indices per triangle. The
    // texture coordinates below take six floats per triangle.
    std::vector<int32_t> vertices, triangles;  // the base mesh
    std::vector<float> coords;
    std::vector<FrillSpec> frills;
    std::vector<DeformationSpec> deformations;
    float scale = 1.0f;
    OwnedText texture;
    // Part models.
    std::vector<std::array<int32_t, 5>> add_points;  // location, then four vertices
    std::array<int32_t, 4> glue{};
    std::array<float, 48> glue_coords{};
    // Item models.
    std::vector<ItemAddPointSpec> item_add_points;

    // The model's lists as the current layout stores them: the base mesh, then each frill's
    // geometry with its corners renumbered past the vertices before it.
    std::vector<int32_t> all_vertices() const {
        std::vector<int32_t> out = vertices;
        for (const FrillSpec& f : frills) out.insert(out.end(), f.vertices.begin(), f.vertices.end());
        return out;
    }
    // Each frill's corners are moved past the vertices placed before it. With four base vertices,
    // corners {0, 2, 1} of the first frill become 4, 6, 5; if that frill has three vertices, {1,
    // 0, 2} of the second become 8, 7, 9.
    std::vector<int32_t> all_triangles() const {
        std::vector<int32_t> out = triangles;
        int32_t base = static_cast<int32_t>(vertices.size() / 3);
        for (const FrillSpec& f : frills) {
            for (int32_t c : f.local_corners) out.push_back(c + base);
            base += static_cast<int32_t>(f.vertices.size() / 3);
        }
        return out;
    }
    // Coordinates belong to triangle corners and not to vertices, so they are joined without
    // renumbering, in the same order as the triangles.
    std::vector<float> all_coords() const {
        std::vector<float> out = coords;
        for (const FrillSpec& f : frills) out.insert(out.end(), f.coords.begin(), f.coords.end());
        return out;
    }
    // Gives one mark per triangle: -1 for the base mesh, otherwise the index of the owning frill.
    // Two base triangles and two frills of one triangle each give -1, -1, 0, 1.
    std::vector<int16_t> triangle_marks() const {
        std::vector<int16_t> out(triangles.size() / 3, -1);
        for (size_t i = 0; i < frills.size(); ++i)
            out.insert(out.end(), frills[i].local_corners.size() / 3, static_cast<int16_t>(i));
        return out;
    }
    // The same marking per vertex, in the order of all_vertices. The two lists must stay in step,
    // or a vertex would be credited to the wrong frill.
    std::vector<int16_t> vertex_marks() const {
        std::vector<int16_t> out(vertices.size() / 3, -1);
        for (size_t i = 0; i < frills.size(); ++i)
            out.insert(out.end(), frills[i].vertices.size() / 3, static_cast<int16_t>(i));
        return out;
    }
};

// The count written first is the number of integers, not of vertices or triangles, so four
// vertices are stored with a count of 12.
inline void put_ints(FixtureBytes& b, const std::vector<int32_t>& v) {
    b.i32(static_cast<int64_t>(v.size()));
    for (int32_t x : v) b.i32(x);
}
// The elements take 16 bits each, but the count in front of them still takes 32.
inline void put_shorts(FixtureBytes& b, const std::vector<int16_t>& v) {
    b.i32(static_cast<int64_t>(v.size()));
    for (int16_t x : v) b.i16(x);
}
inline void put_floats(FixtureBytes& b, const std::vector<float>& v) {
    b.i32(static_cast<int64_t>(v.size()));
    for (float x : v) f32(b, x);
}
// An absent text is a single 0 byte. After a 1 byte the text follows, so an empty text and no text
// are stored differently.
inline void put_texture(FixtureBytes& b, const OwnedText& t) {
    if (!t)
        b.u8(0);
    else
        b.u8(1).short_text(*t);
}

// The three .mdl layouts.
enum class ModelLayout { no_frills, merged_frills, current };

// The version is written as given and does not select the layout, so the caller has to pass a pair
// that belongs together. The order of the writes is the file format itself: moving one shifts
// every field after it.
inline std::vector<uint8_t> model_file(const MeshSpec& m, ModelLayout layout, int32_t version) {
    const bool old = layout != ModelLayout::current;
    FixtureBytes b;
    b.i32(version);
    // The older layouts store the base mesh alone here, and the current one stores the joined
    // lists. Both come from the same description, so one expected result serves all of them.
    put_ints(b, old ? m.vertices : m.all_vertices());
    put_ints(b, old ? m.triangles : m.all_triangles());
    put_floats(b, old ? m.coords : m.all_coords());
    // A loader has to read past these values. They are not zero, so reading them as part of the
    // next field would show up in the comparison.
    if (old) put_ints(b, {77, -88});  // the unused list
    // The layout without frills has not even a count of them, so frills in the description would
    // be left out of the file silently. Use it with a model that has none.
    if (layout != ModelLayout::no_frills) {
        b.i32(static_cast<int64_t>(m.frills.size()));
        for (const FrillSpec& f : m.frills) {
            b.short_text(f.name).short_text(f.texture);
            if (old) {
                put_ints(b, f.local_corners);
                put_floats(b, f.coords);
                put_ints(b, f.vertices);
                b.i32(3).raw({0xAB, 0xCD, 0xEF});  // unused bytes
            }
            put_shorts(b, f.removed);
        }
    }
    // In the older layouts ownership follows from the separate frill geometry. Once the lists are
    // joined, the marks are what tells which frill a triangle or vertex belongs to.
    if (!old) {
        put_shorts(b, m.triangle_marks());
        put_shorts(b, m.vertex_marks());
    }
    b.i32(static_cast<int64_t>(m.add_points.size()));
    for (const auto& p : m.add_points)
        for (int32_t v : p) b.i32(v);
    b.i32(static_cast<int64_t>(m.deformations.size()));
    for (const DeformationSpec& d : m.deformations) {
        b.short_text(d.name);
        // Of the three layouts, this one alone has an extra 16-bit value between the name and the
        // shifts.
        if (layout == ModelLayout::merged_frills) b.i16(0x5A5A);  // unused
        put_ints(b, d.shifts);
        put_ints(b, d.vertices);
    }
    f32(b, m.scale);
    if (old) b.i16(-4242);  // unused
    for (int32_t v : m.glue) b.i32(v);
    for (float c : m.glue_coords) f32(b, c);
    put_texture(b, m.texture);
    return b.bytes;
}

// Item models have a single layout here, with the geometry joined and the marks stored. Compared
// with part models, the add points are byte and 16-bit fields, each deformation ends with three
// 16-bit values, and there is no glue data.
inline std::vector<uint8_t> item_model_file(const MeshSpec& m, int32_t version) {
    FixtureBytes b;
    b.i32(version);
    put_ints(b, m.all_vertices());
    put_ints(b, m.all_triangles());
    put_floats(b, m.all_coords());
    b.i32(static_cast<int64_t>(m.frills.size()));
    for (const FrillSpec& f : m.frills) {
        b.short_text(f.name).short_text(f.texture);
        put_shorts(b, f.removed);
    }
    put_shorts(b, m.triangle_marks());
    put_shorts(b, m.vertex_marks());
    b.i32(static_cast<int64_t>(m.item_add_points.size()));
    for (const ItemAddPointSpec& p : m.item_add_points) b.u8(p.type).u8(p.sides).i16(p.origin).i16(p.up).i16(p.right);
    b.i32(static_cast<int64_t>(m.deformations.size()));
    for (const DeformationSpec& d : m.deformations) {
        b.short_text(d.name);
        put_ints(b, d.shifts);
        put_ints(b, d.vertices);
        b.i16(d.influence).i16(d.low).i16(d.high);
    }
    f32(b, m.scale);
    put_texture(b, m.texture);
    return b.bytes;
}

// Six distinct coordinates per triangle, from `first` in steps of 1/8 (exact in f32).
inline std::vector<float> coords_from(float first, size_t triangles) {
    std::vector<float> out;
    // Two triangles starting at 0.125 give twelve values from 0.125 to 1.5. As they are all
    // distinct, a swapped or shifted coordinate is noticed.
    for (size_t i = 0; i < triangles * 6; ++i) out.push_back(first + 0.125f * static_cast<float>(i));
    return out;
}

// Four base vertices and two triangles; every value different.
inline MeshSpec base_mesh() {
    MeshSpec m;
    m.vertices = {10, -20, 30, 41, 52, -63, -74, 85, 96, 107, -118, 129};
    // The two triangles share the edge between vertices 1 and 2, and their indices stay below the
    // four base vertices.
    m.triangles = {0, 1, 2, 3, 2, 1};
    m.coords = coords_from(0.125f, 2);
    return m;
}

// Two frills after the base mesh: "crest" owns vertices 4 to 6 and triangle 2, "tail"
// vertices 7 to 9 and triangle 3.
inline void add_two_frills(MeshSpec& m) {
    // The values follow the member order of FrillSpec: name, texture, local corners, coordinates,
    // vertices, removed triangles. The order in which the frills are pushed decides their marks
    // and vertex numbers.
    m.frills.push_back({"crest", "feathers", {0, 2, 1}, coords_from(5.5f, 1),
                        {200, 201, 202, -203, 204, 205, 206, -207, 208}, {1}});
    m.frills.push_back({"tail", "scales", {1, 0, 2}, coords_from(9.25f, 1),
                        {300, 301, -302, 303, 304, 305, -306, 307, 308}, {0, 1}});
}

// A part model without frills: what a file before 40000 can hold.
inline MeshSpec plain_part_model() {
    MeshSpec m = base_mesh();
    m.add_points = {{7, 3, 0, 1, 2}};
    m.deformations = {{"bulge", {5, -6, 7, 8, 9, -10}, {3, 1}}};
    m.scale = 0.75f;
    m.glue = {2, 3, 1, 0};
    // Steps of 1/16 are exact in a float, so the 48 values from 20.0 to 22.9375 can be compared
    // for equality.
    for (size_t i = 0; i < 48; ++i) m.glue_coords[i] = 20.0f + 0.0625f * static_cast<float>(i);
    m.texture = "hide";
    return m;
}

// A part model with two frills, whose indices reach the last vertex (9) and the last triangle
// (3) and no further; no texture name.
inline MeshSpec frilled_part_model() {
    MeshSpec m = base_mesh();
    add_two_frills(m);
    // Vertex 9 is the last of the ten, four from the base and three from each frill. It is a valid
    // index only after the frill vertices have been joined to the base.
    m.add_points = {{7, 3, 0, 9, 5}, {12, 1, 8, 2, 6}};
    m.deformations = {{"bulge", {5, -6, 7, 8, 9, -10}, {9, 2}}, {"pinch", {-11, 12, 13}, {4}}};
    m.scale = 2.5f;
    m.glue = {3, 0, 9, 2};
    // These run from -30.0 to -27.0625, so the sign bit of the stored floats is covered as well.
    for (size_t i = 0; i < 48; ++i) m.glue_coords[i] = -30.0f + 0.0625f * static_cast<float>(i);
    return m;
}

inline MeshSpec item_model() {
    MeshSpec m = base_mesh();
    add_two_frills(m);
    m.item_add_points = {{ADD_POINT_GRASP, ADD_POINT_TOP | ADD_POINT_FRONT, 3, 9, 5},
                         {ADD_POINT_STRING, ADD_POINT_LEFT | ADD_POINT_BACK, 8, -1, -1},
                         {ADD_POINT_COMPONENT, ADD_POINT_BOTTOM | ADD_POINT_RIGHT, 6, 1, 0}};
    // The range values are signed, and the second pair has its low value, 37, above its high
    // value, -41. The loaded record is expected to keep both as stored, without sorting them.
    m.deformations = {{"edge", {5, -6, 7, 8, 9, -10}, {9, 2}, INFLUENCE_TAPER, -20000, 19999},
                      {"hilt", {-11, 12, 13}, {4}, INFLUENCE_CURVATURE, 37, -41}};
    m.scale = 3.375f;
    m.texture = "steel";
    return m;
}

// The lists and fields both kinds share.
template <class Model>
void expect_mesh(const Model& got, const MeshSpec& m) {
    // The expected lists are the joined ones whatever layout the file had, so a loader of an older
    // layout must have merged and renumbered the frills by this point.
    EXPECT_EQ(got.vertices, m.all_vertices());
    EXPECT_EQ(got.triangles, m.all_triangles());
    EXPECT_EQ(got.triangle_texture_coords, m.all_coords());
    EXPECT_EQ(got.triangle_frill, m.triangle_marks());
    EXPECT_EQ(got.vertex_frill, m.vertex_marks());
    // The sizes are asserted before indexing. A failed ASSERT leaves this function but not its
    // caller, so code that runs after expect_mesh cannot assume that the sizes agree.
    ASSERT_EQ(got.frills.size(), m.frills.size());
    for (size_t i = 0; i < m.frills.size(); ++i) {
        EXPECT_EQ(got.frills[i]->name, m.frills[i].name) << i;
        EXPECT_EQ(got.frills[i]->texture_name, m.frills[i].texture) << i;
        EXPECT_EQ(got.frills[i]->removed_triangles, m.frills[i].removed) << i;
    }
    ASSERT_EQ(got.deformations.size(), m.deformations.size());
    for (size_t i = 0; i < m.deformations.size(); ++i) {
        EXPECT_EQ(got.deformations[i]->name, m.deformations[i].name) << i;
        EXPECT_EQ(got.deformations[i]->shifts, m.deformations[i].shifts) << i;
        EXPECT_EQ(got.deformations[i]->vertex_indices, m.deformations[i].vertices) << i;
    }
    EXPECT_EQ(got.scale, m.scale);
    EXPECT_EQ(got.texture_name, m.texture);
}

inline void expect_part_model(const ModelRecord& got, const MeshSpec& m) {
    expect_mesh(got, m);
    ASSERT_EQ(got.add_points.size(), m.add_points.size());
    for (size_t i = 0; i < m.add_points.size(); ++i) {
        const ModelAddPoint& p = *got.add_points[i];
        // The location and the four vertices are put into one array in the order of the
        // description, so a single comparison covers the whole add point.
        EXPECT_EQ((std::array<int32_t, 5>{p.location, p.vertices[0], p.vertices[1], p.vertices[2], p.vertices[3]}),
                  m.add_points[i])
            << i;
    }
    EXPECT_EQ((std::array<int32_t, 4>{got.glue_vertices[0], got.glue_vertices[1], got.glue_vertices[2],
                                      got.glue_vertices[3]}),
              m.glue);
    for (size_t i = 0; i < 48; ++i) EXPECT_EQ(got.glue_texture_coords[i], m.glue_coords[i]) << i;
}

inline void expect_item_model(const ItemModelRecord& got, const MeshSpec& m) {
    expect_mesh(got, m);
    ASSERT_EQ(got.add_points.size(), m.item_add_points.size());
    for (size_t i = 0; i < m.item_add_points.size(); ++i) {
        const ItemAddPoint& p = *got.add_points[i];
        const ItemAddPointSpec& s = m.item_add_points[i];
        EXPECT_EQ((std::vector<int>{p.type, p.sides, p.origin_vertex, p.up_vertex, p.right_vertex}),
                  (std::vector<int>{s.type, s.sides, s.origin, s.up, s.right}))
            << i;
    }
    // The loop is bounded by both sizes because a mismatch found in expect_mesh returns to this
    // function and does not end it. Without the second bound it could read past the loaded
    // deformations.
    for (size_t i = 0; i < m.deformations.size() && i < got.deformations.size(); ++i) {
        const ItemModelDeformation& d = *got.deformations[i];
        EXPECT_EQ((std::vector<int>{d.influence, d.range_low, d.range_high}),
                  (std::vector<int>{m.deformations[i].influence, m.deformations[i].low, m.deformations[i].high}))
            << i;
    }
}

// What a cleared record holds. The frill marks are emptied too.
template <class Model>
void expect_cleared_mesh(const Model& m) {
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_TRUE(m.triangles.empty());
    EXPECT_TRUE(m.triangle_texture_coords.empty());
    EXPECT_TRUE(m.deformations.empty());
    EXPECT_TRUE(m.add_points.empty());
    EXPECT_TRUE(m.frills.empty());
    EXPECT_TRUE(m.vertex_frill.empty());
    EXPECT_TRUE(m.triangle_frill.empty());
    // Clearing returns the scale to 1 and not to 0, the same value that a fresh MeshSpec starts
    // with.
    EXPECT_EQ(m.scale, 1.0f);
    EXPECT_FALSE(m.texture_name.has_value());
}

inline void expect_cleared(const ModelRecord& m) {
    expect_cleared_mesh(m);
    // The glue vertices of a cleared part model are 0, 1, 2, 3 and not four zeros, so they still
    // name four different vertices.
    EXPECT_EQ((std::vector<int>(m.glue_vertices, m.glue_vertices + 4)), (std::vector<int>{0, 1, 2, 3}));
}

inline void expect_cleared(const ItemModelRecord& m) { expect_cleared_mesh(m); }

}  // namespace model_fixtures
