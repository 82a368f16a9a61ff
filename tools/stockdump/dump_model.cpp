// Dumpers of part models and item models: the lists as rows (a vertex's x, y and z, a
// triangle's corners and texture coordinates), then frills, add-points, deformations and the
// single values.
#include <cstdio>
#include <string>
#include <vector>

#include "dump.h"
#include "dump_print.h"
#include "stock/model_file.h"

// Indents two spaces per depth and leaves the line open after the colon, so the print_row
// overloads can append values and end the line themselves. At depth 2 the label "frill" starts
// after four spaces.
static void print_label(int depth, const std::string& label) {
    for (int i = 0; i < depth; ++i) std::fputs("  ", stdout);
    std::printf("%s:", label.c_str());
}

// "<label>: v v v" for `count` values from `first`.
static void print_row(int depth, const std::string& label, const int32_t* first, size_t count) {
    // Each value brings its own leading space, so a count of 0 never touches the pointer and still
    // gives a complete line holding just the label. An empty list may therefore be passed as
    // data() and size().
    print_label(depth, label);
    for (size_t i = 0; i < count; ++i) std::printf(" %d", first[i]);
    std::printf("\n");
}
// Same row for 16-bit values. The pointer type picks the overload, and the values are promoted to
// int in the variadic call, which is why "%d" fits here too.
static void print_row(int depth, const std::string& label, const int16_t* first, size_t count) {
    print_label(depth, label);
    for (size_t i = 0; i < count; ++i) std::printf(" %d", first[i]);
    std::printf("\n");
}
// Nine significant digits are enough to get the same float back from the text, so two files whose
// floats differ also print differently. For example 0.1f comes out as 0.100000001.
static void print_row(int depth, const std::string& label, const float* first, size_t count) {
    print_label(depth, label);
    for (size_t i = 0; i < count; ++i) std::printf(" %.9g", static_cast<double>(first[i]));
    std::printf("\n");
}

// Goes through the float row so that a single value gets the same nine digits as the coordinates.
// The address of the parameter is only used during the call.
static void print_float(int depth, const std::string& label, float value) { print_row(depth, label, &value, 1); }

// Reads and parses the file as the loader does; on refusal prints the box and where the
// file went wrong.
template <class Model, class Parse>
static bool load_for_dump(const DefFileKind& kind, const std::string& name, Model& model, ModelFileReport& report,
                          Parse parse) {
    // The result starts as a refusal, so a file that can't be read takes the same path as one the
    // parser rejects. In that case the parser never runs and the report stays as the caller made
    // it.
    std::vector<uint8_t> bytes;
    DefFileResult result = DefFileResult::unable_to_load;
    if (read_def_file_bytes(kind, name, bytes)) result = parse(bytes.data(), bytes.size(), model, &report);
    // Called with the result whatever it is, before the test for success. The place of failure
    // goes to stderr, which keeps it apart from the rows on stdout.
    show_def_file_refusal(kind, result);
    if (result == DefFileResult::loaded) return true;
    print_refusal();
    if (!report.failure.empty()) std::fprintf(stderr, "where: %s\n", report.failure.c_str());
    return false;
}

// The mesh both kinds share: vertices, triangles with their texture coordinates and frills.
template <class Model>
static void dump_mesh(const Model& m) {
    // The loader has checked three values per vertex, three corners and six coordinates per
    // triangle, and one frill mark for each.
    print_field(0, "vertex count", static_cast<int64_t>(m.vertices.size() / 3));
    // The frill marks set the number of rounds, and the coordinates are found by stride: vertex 2
    // reads values 6 to 8.
    for (size_t v = 0; v < m.vertex_frill.size(); ++v) {
        print_row(1, "vertex " + std::to_string(v), &m.vertices[3 * v], 3);
        print_field(2, "frill", m.vertex_frill[v]);
    }
    print_field(0, "triangle count", static_cast<int64_t>(m.triangles.size() / 3));
    // Two strides run side by side. Triangle 2 takes its corners from 6 to 8 and its texture
    // coordinates from 12 to 17, so both lists must keep the same triangle order.
    for (size_t t = 0; t < m.triangle_frill.size(); ++t) {
        print_row(1, "triangle " + std::to_string(t), &m.triangles[3 * t], 3);
        print_row(2, "texture coordinates", &m.triangle_texture_coords[6 * t], 6);
        print_field(2, "frill", m.triangle_frill[t]);
    }
    print_field(0, "frill count", static_cast<int64_t>(m.frills.size()));
    for (size_t f = 0; f < m.frills.size(); ++f) {
        const ModelFrill& frill = *m.frills[f];
        print_heading(0, "frill", static_cast<int64_t>(f));
        print_field(1, "name", frill.name);
        print_field(1, "texture name", frill.texture_name);
        print_row(1, "removed triangles", frill.removed_triangles.data(), frill.removed_triangles.size());
    }
}

// Works for both deformation types because it uses just the name, the indices and the shifts they
// have in common. Shifts are stored by position in vertex_indices, not by vertex number: with
// indices 7 and 12, the row for vertex 12 reads shifts 3 to 5.
template <class Deformation>
static void dump_deformation_lists(const Deformation& d) {
    print_field(1, "name", d.name);
    for (size_t k = 0; k < d.vertex_indices.size(); ++k)
        print_row(1, "shift of vertex " + std::to_string(d.vertex_indices[k]), &d.shifts[3 * k], 3);
}

// Returns 0 after a full dump and 1 on refusal. The version comes from the report, which the
// parser fills in, so it is printed only after a successful load.
int dump_model_file(const std::string& name) {
    ModelRecord m;
    ModelFileReport report;
    if (!load_for_dump(MODEL_FILE_KIND, name, m, report, parse_model_file)) return 1;
    print_version(report.version);
    dump_mesh(m);
    print_field(0, "add-point count", static_cast<int64_t>(m.add_points.size()));
    for (size_t i = 0; i < m.add_points.size(); ++i) {
        print_heading(0, "add-point", static_cast<int64_t>(i));
        print_field(1, "location", m.add_points[i]->location);
        print_row(1, "vertices", m.add_points[i]->vertices, 4);
    }
    print_field(0, "deformation count", static_cast<int64_t>(m.deformations.size()));
    for (size_t i = 0; i < m.deformations.size(); ++i) {
        print_heading(0, "deformation", static_cast<int64_t>(i));
        dump_deformation_lists(*m.deformations[i]);
    }
    print_float(0, "scale", m.scale);
    print_row(0, "glue-in vertices", m.glue_vertices, 4);
    // Eight sets of six values lie one after another in a flat array, so it must hold 48; set 7
    // reads 42 to 47.
    for (size_t t = 0; t < 8; ++t)
        print_row(0, "glue-in texture coordinates " + std::to_string(t), &m.glue_texture_coords[6 * t], 6);
    print_field(0, "texture name", m.texture_name);
    return 0;
}

// Follows the same order as dump_model_file, but add-points here are single fields instead of a
// row of four vertices, and each deformation has an influence and a range after its shifts.
int dump_item_model_file(const std::string& name) {
    ItemModelRecord m;
    ModelFileReport report;
    if (!load_for_dump(ITEM_MODEL_FILE_KIND, name, m, report, parse_item_model_file)) return 1;
    print_version(report.version);
    dump_mesh(m);
    print_field(0, "add-point count", static_cast<int64_t>(m.add_points.size()));
    for (size_t i = 0; i < m.add_points.size(); ++i) {
        const ItemAddPoint& p = *m.add_points[i];
        print_heading(0, "add-point", static_cast<int64_t>(i));
        print_field(1, "type", p.type);
        print_field(1, "sides", p.sides);
        print_field(1, "origin vertex", p.origin_vertex);
        print_field(1, "up vertex", p.up_vertex);
        print_field(1, "right vertex", p.right_vertex);
    }
    print_field(0, "deformation count", static_cast<int64_t>(m.deformations.size()));
    for (size_t i = 0; i < m.deformations.size(); ++i) {
        const ItemModelDeformation& d = *m.deformations[i];
        print_heading(0, "deformation", static_cast<int64_t>(i));
        dump_deformation_lists(d);
        print_field(1, "influence", d.influence);
        print_field(1, "range low", d.range_low);
        print_field(1, "range high", d.range_high);
    }
    print_float(0, "scale", m.scale);
    print_field(0, "texture name", m.texture_name);
    return 0;
}
