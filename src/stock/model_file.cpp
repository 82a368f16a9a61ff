/*
 * Converts part and item models between file bytes and records, and loads and saves them by name.
 * Both kinds share templates for the mesh, the index checks and the refusal, and add their own
 * add-points, deformations and trailing fields. A parser clears the caller's record, tests the
 * version, reads into a temporary record, checks that record's indices and only then moves it
 * over. Many single reads ignore their result and rely on the failure state that the ByteReader
 * keeps until the end. The writers produce the newest layout alone, so their field order must stay
 * in step with the readers' branch for that layout.
 */
#include "stock/model_file.h"

#include <cstdio>
#include <utility>

// Versions at which the .mdl layout changed.
constexpr int32_t MODEL_FRILLS_VERSION = 40000;      // frills stored
constexpr int32_t MODEL_FRILL_MARKS_VERSION = 40007;  // frill marks stored, frill geometry in the main lists

// The fewest bytes a stored frill and deformation can take (every layout), to check their
// counts against the bytes left.
constexpr size_t MIN_FRILL_BYTES = 2 + 2 + 4;
// An empty name's int16 length and two int32 list counts make 10 bytes. The item kind adds three
// int16 values, 16 in all. These must stay lower bounds: a value too large would refuse valid
// files.
constexpr size_t MIN_DEFORMATION_BYTES = 2 + 4 + 4;
constexpr size_t MIN_ITEM_DEFORMATION_BYTES = MIN_DEFORMATION_BYTES + 6;

namespace {

// These overloads let the list templates choose the stored width from the element type.
// append_list checks counts with sizeof(T), so a type added here must be stored in exactly that
// many bytes.
bool read_value(ByteReader& in, int32_t& v) { return in.read_i32(v); }
bool read_value(ByteReader& in, int16_t& v) { return in.read_i16(v); }
bool read_value(ByteReader& in, float& v) { return in.read_f32(v); }
void write_value(ByteWriter& out, int32_t v) { out.write_i32(v); }
void write_value(ByteWriter& out, int16_t v) { out.write_i16(v); }
void write_value(ByteWriter& out, float v) { out.write_f32(v); }

// int32 count, checked against the bytes left (a negative count fails too).
bool read_count(ByteReader& in, size_t bytes_each, const char* what, int32_t& count) {
    count = 0;
    if (!in.read_i32(count)) return false;
    // Callers reserve memory and convert the count to size_t straight after this, so a damaged
    // count has to be stopped here.
    return in.check_count(count, bytes_each, what);
}

// A stored list (int32 count, then the values) appended to `list`.
template <class T>
bool append_list(ByteReader& in, std::vector<T>& list, const char* what) {
    int32_t count = 0;
    if (!read_count(in, sizeof(T), what, count)) return false;
    // The list may already hold the base mesh and earlier frills, so the new count is added to its
    // present size.
    list.reserve(list.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        T v{};
        read_value(in, v);
        list.push_back(v);
    }
    // The single reads above are not tested; a failure among them shows here. The list then holds
    // unusable values, which is harmless because the parsers drop the temporary record.
    return in.ok();
}

template <class T>
bool read_list(ByteReader& in, std::vector<T>& list, const char* what) {
    list.clear();
    return append_list(in, list, what);
}

template <class T>
void write_list(ByteWriter& out, const std::vector<T>& list) {
    // The count is of values, not of vertices or triangles: four vertices are written as 12,
    // followed by 12 coordinates.
    out.write_i32(static_cast<int32_t>(list.size()));
    for (T v : list) write_value(out, v);
}

// A stored list nobody uses any more: int32 count and that many values of `bytes_each`.
bool skip_list(ByteReader& in, size_t bytes_each, const char* what) {
    int32_t count = 0;
    if (!read_count(in, bytes_each, what, count)) return false;
    // The bytes must be consumed even though nothing keeps them, or each later field would be read
    // from the wrong place.
    return in.skip(static_cast<size_t>(count) * bytes_each);
}

// ---- The mesh both kinds share: vertices, triangles, texture coordinates, frills, marks -------

// Frill geometry of 40000 to 40006, merged into the model's lists. Corners are renumbered past
// the vertices read so far (the base mesh and the frills before this one).
template <class Model>
bool merge_old_frill_geometry(ByteReader& in, Model& model, int16_t frill) {
    // Taken before this frill's own vertices are appended further down. With 8 vertices read so
    // far, the frill's corner 2 becomes 10. The sum is made in 64 bits so that it cannot wrap
    // before the range test.
    const int64_t base = static_cast<int64_t>(model.vertices.size() / 3);
    int32_t corners = 0;
    if (!read_count(in, 4, "frill corner count larger than the file", corners)) return false;
    model.triangles.reserve(model.triangles.size() + static_cast<size_t>(corners));
    for (int32_t i = 0; i < corners; ++i) {
        int32_t corner = 0;
        in.read_i32(corner);
        const int64_t renumbered = corner + base;
        // Out of range of the stored type cannot name a vertex; refused like any bad corner.
        if (renumbered > INT32_MAX) return in.fail("frill corner past every vertex");
        model.triangles.push_back(static_cast<int32_t>(renumbered));
    }
    // One mark per whole triangle. A corner count that is not a multiple of three leaves corners
    // over, and the list lengths then disagree in check_mesh, which refuses the model.
    model.triangle_frill.insert(model.triangle_frill.end(), static_cast<size_t>(corners / 3), frill);
    if (!append_list(in, model.triangle_texture_coords, "frill texture coordinate count larger than the file"))
        return false;
    // Remembered so that the growth of the list tells how many vertices this frill brought, each
    // of which needs a mark.
    const size_t before = model.vertices.size();
    if (!append_list(in, model.vertices, "frill vertex count larger than the file")) return false;
    model.vertex_frill.insert(model.vertex_frill.end(), (model.vertices.size() - before) / 3, frill);
    return skip_list(in, 1, "frill byte count larger than the file");
}

template <class Model>
bool read_mesh(ByteReader& in, Model& model, int32_t version) {
    if (!read_list(in, model.vertices, "vertex count larger than the file")) return false;
    if (!read_list(in, model.triangles, "triangle corner count larger than the file")) return false;
    if (!read_list(in, model.triangle_texture_coords, "texture coordinate count larger than the file")) return false;
    // Has to run before the frills are read: at this point the lists hold just the base mesh.
    // Later, merge_old_frill_geometry appends marks in step with the geometry it adds.
    if (version < MODEL_FRILL_MARKS_VERSION) {
        model.vertex_frill.assign(model.vertices.size() / 3, BASE_MESH);
        model.triangle_frill.assign(model.triangles.size() / 3, BASE_MESH);
        if (!skip_list(in, 4, "unused list larger than the file")) return false;
    }
    if (version >= MODEL_FRILLS_VERSION) {
        int32_t count = 0;
        if (!read_count(in, MIN_FRILL_BYTES, "frill count larger than the file", count)) return false;
        model.frills.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            auto frill = std::make_unique<ModelFrill>();
            in.read_text16(frill->name);
            in.read_text16(frill->texture_name);
            // The old geometry sits between the texture name and the removed triangles, so it has
            // to be merged at this point in the loop.
            if (version < MODEL_FRILL_MARKS_VERSION) {
                // Frill marks are int16: a frill past them could not own its geometry.
                if (i > INT16_MAX) return in.fail("more frills than frill marks can name");
                if (!merge_old_frill_geometry(in, model, static_cast<int16_t>(i))) return false;
            }
            if (!read_list(in, frill->removed_triangles, "removed triangle count larger than the file")) return false;
            model.frills.push_back(std::move(frill));
        }
    }
    // Here the marks are stored for the whole mesh and come after the frills. Nothing ties their
    // number to the mesh yet; check_mesh does that.
    if (version >= MODEL_FRILL_MARKS_VERSION) {
        if (!read_list(in, model.triangle_frill, "triangle frill count larger than the file")) return false;
        if (!read_list(in, model.vertex_frill, "vertex frill count larger than the file")) return false;
    }
    return in.ok();
}

template <class Model>
void write_mesh(ByteWriter& out, const Model& model) {
    // Follows the order in which read_mesh takes the newest layout: the frills hold just names and
    // removed triangles, and the marks for the whole mesh come last.
    write_list(out, model.vertices);
    write_list(out, model.triangles);
    write_list(out, model.triangle_texture_coords);
    out.write_i32(static_cast<int32_t>(model.frills.size()));
    for (const auto& frill : model.frills) {
        out.write_short_text(frill->name);
        out.write_short_text(frill->texture_name);
        write_list(out, frill->removed_triangles);
    }
    write_list(out, model.triangle_frill);
    write_list(out, model.vertex_frill);
}

// Shifts, then vertex indices, of either kind of deformation.
template <class Deformation>
bool read_deformation_lists(ByteReader& in, Deformation& deformation) {
    // Shifts come before the indices in the file, and && keeps that order and stops at the first
    // failure.
    return read_list(in, deformation.shifts, "shift count larger than the file") &&
           read_list(in, deformation.vertex_indices, "deformed vertex count larger than the file");
}

template <class Deformation>
void write_deformation_lists(ByteWriter& out, const Deformation& deformation) {
    write_list(out, deformation.shifts);
    write_list(out, deformation.vertex_indices);
}

// ---- Index checks after loading ------------------------------------------------------------

// Collects the first bad index of a model for the refusal's failure text.
class IndexCheck {
public:
    // Once a failure is noted, further checks change nothing, so callers can run them in a row
    // without testing in between and still report the first problem. The order of the calls
    // therefore decides which text is reported.
    IndexCheck(size_t vertex_count, size_t triangle_count) : vertices_(vertex_count), triangles_(triangle_count) {}

    bool ok() const { return failure_.empty(); }
    const std::string& failure() const { return failure_; }

    void vertex(int64_t index, const char* what, size_t which) { in_range(index, 0, vertices_, what, which, "vertex"); }
    void triangle(int64_t index, const char* what, size_t which) {
        in_range(index, 0, triangles_, what, which, "triangle");
    }
    void frill_mark(int64_t mark, size_t frill_count, const char* what, size_t which) {
        // The lower bound is -1 here, so the mark of the base mesh passes even in a model without
        // frills.
        in_range(mark, BASE_MESH, frill_count, what, which, "frill");
    }
    void length(size_t have, size_t want, const char* what) {
        if (!ok() || have == want) return;
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s: %zu where the mesh needs %zu", what, have, want);
        failure_ = buf;
    }

private:
    void in_range(int64_t index, int64_t low, size_t count, const char* what, size_t which, const char* names) {
        // The count is made signed for the comparison; otherwise an index of -1 would be converted
        // to a huge unsigned number.
        if (!ok() || (index >= low && index < static_cast<int64_t>(count))) return;
        char buf[160];
        // For example, "triangle corner 5 names vertex 12 of 8": the sixth corner holds 12 where
        // only 0 to 7 exist.
        std::snprintf(buf, sizeof buf, "%s %zu names %s %lld of %zu", what, which, names,
                      static_cast<long long>(index), count);
        failure_ = buf;
    }

    size_t vertices_;
    size_t triangles_;
    std::string failure_;
};

// The checks both kinds share: list lengths, corners, frill marks, removed triangles and the
// deformations' vertices.
template <class Model>
IndexCheck check_mesh(const Model& model) {
    // The division rounds down, and the length checks below catch what is left over: 25
    // coordinates give 8 vertices, which need 24.
    const size_t vertex_count = model.vertices.size() / 3;
    const size_t triangle_count = model.triangles.size() / 3;
    IndexCheck check(vertex_count, triangle_count);
    check.length(model.vertices.size(), vertex_count * 3, "vertex coordinates");
    check.length(model.triangles.size(), triangle_count * 3, "triangle corners");
    check.length(model.triangle_texture_coords.size(), triangle_count * 6, "triangle texture coordinates");
    check.length(model.vertex_frill.size(), vertex_count, "vertex frill marks");
    check.length(model.triangle_frill.size(), triangle_count, "triangle frill marks");
    // Lengths are checked before indices, so a mesh with wrong list sizes is reported as such and
    // not by some index that follows from it.
    for (size_t i = 0; i < model.triangles.size(); ++i) check.vertex(model.triangles[i], "triangle corner", i);
    for (size_t i = 0; i < model.vertex_frill.size(); ++i)
        check.frill_mark(model.vertex_frill[i], model.frills.size(), "vertex", i);
    for (size_t i = 0; i < model.triangle_frill.size(); ++i)
        check.frill_mark(model.triangle_frill[i], model.frills.size(), "triangle", i);
    // The number in the text is the frill's position, not that of the triangle in its list; the
    // deformations below do likewise.
    for (size_t f = 0; f < model.frills.size(); ++f)
        for (int16_t t : model.frills[f]->removed_triangles) check.triangle(t, "frill", f);
    for (size_t d = 0; d < model.deformations.size(); ++d) {
        const auto& deformation = *model.deformations[d];
        check.length(deformation.shifts.size(), deformation.vertex_indices.size() * 3, "deformation shifts");
        for (int32_t v : deformation.vertex_indices) check.vertex(v, "deformation", d);
    }
    return check;
}

// The refusal shared by both parsers: the failure noted, the model cleared.
template <class Model, class Clear>
DefFileResult refuse(Model& model, Clear clear, ModelFileReport* report, const std::string& why) {
    // The parsers pass their temporary record's failure as the reason, while the record cleared
    // here is the caller's.
    if (report) report->failure = why;
    clear(model);
    return DefFileResult::unable_to_load;
}

template <class Model, class Parse>
bool load_file(const DefFileKind& kind, const std::string& name, Model& model, Parse parse) {
    std::vector<uint8_t> bytes;
    // Stands when the bytes cannot be read. The parser does not run then, so the callers must have
    // cleared the model beforehand.
    DefFileResult result = DefFileResult::unable_to_load;
    if (read_def_file_bytes(kind, name, bytes)) result = parse(bytes.data(), bytes.size(), model, nullptr);
    show_def_file_refusal(kind, result);
    return result == DefFileResult::loaded;
}

}  // namespace

// ---- Part models ----------------------------------------------------------------------------

static bool read_model_body(ByteReader& in, ModelRecord& model, int32_t version) {
    if (!read_mesh(in, model, version)) return false;
    int32_t count = 0;
    // The count is tested against the fixed size of a stored add-point: one int32 location and
    // four int32 vertices, 20 bytes.
    if (!read_count(in, MODEL_ADD_POINT_BYTES, "add-point count larger than the file", count)) return false;
    model.add_points.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto point = std::make_unique<ModelAddPoint>();
        in.read_i32(point->location);
        for (int32_t& v : point->vertices) in.read_i32(v);
        model.add_points.push_back(std::move(point));
    }
    if (!read_count(in, MIN_DEFORMATION_BYTES, "deformation count larger than the file", count)) return false;
    model.deformations.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto deformation = std::make_unique<ModelDeformation>();
        in.read_text16(deformation->name);
        // Both bounds matter: files before 40000 do not have this int16 either, and skipping it
        // there would shift the shifts and indices that follow.
        if (version >= MODEL_FRILLS_VERSION && version < MODEL_FRILL_MARKS_VERSION) in.skip(2);
        if (!read_deformation_lists(in, *deformation)) return false;
        model.deformations.push_back(std::move(deformation));
    }
    in.read_f32(model.scale);
    // Unlike the int16 after a deformation's name, this one is also present before 40000, so there
    // is no lower bound.
    if (version < MODEL_FRILL_MARKS_VERSION) in.skip(2);
    for (int32_t& v : model.glue_vertices) in.read_i32(v);
    for (float& c : model.glue_texture_coords) in.read_f32(c);
    // Reports on this last text. The scale and glue fields above are read untested, which is why
    // parse_model_file also asks in.failed().
    return in.read_flagged_short_text(model.texture_name);
}

static IndexCheck check_model(const ModelRecord& model) {
    // Takes over the shared result and goes on with it, so a mesh failure keeps its place as the
    // first one.
    IndexCheck check = check_mesh(model);
    for (size_t i = 0; i < model.add_points.size(); ++i)
        for (int32_t v : model.add_points[i]->vertices) check.vertex(v, "add-point", i);
    // A model without vertices (as a cleared one is saved) has nothing to glue.
    if (!model.vertices.empty())
        for (size_t i = 0; i < 4; ++i) check.vertex(model.glue_vertices[i], "glue-in vertex", i);
    return check;
}

DefFileResult parse_model_file(const uint8_t* data, size_t size, ModelRecord& model, ModelFileReport* report) {
    // Cleared first, so that each refusal below leaves an empty model, including the version
    // conflict, which does not pass through refuse.
    clear_model(model);
    if (report) *report = ModelFileReport();
    ByteReader in(data, size);
    int32_t version = 0;
    if (!in.read_i32(version)) return refuse(model, clear_model, report, "no version");
    if (report) report->version = version;
    // The report then carries the version but no failure text; the result itself tells the reason.
    if (!is_def_version_accepted(MODEL_FILE_KIND, version)) return DefFileResult::version_conflict;
    ModelRecord read;
    if (!read_model_body(in, read, version) || in.failed()) {
        // The body reader returned false without a failure being noted, so the report is given a
        // general reason.
        if (in.ok()) in.fail("damaged model");
        return refuse(model, clear_model, report, in.failure());
    }
    IndexCheck check = check_model(read);
    if (!check.ok()) return refuse(model, clear_model, report, check.failure());
    // Reached after both the reading and the index checks have succeeded, so the caller never sees
    // a half-read model.
    model = std::move(read);
    return DefFileResult::loaded;
}

// Mirrors read_model_body for the newest layout: no int16 follows a deformation's name or the
// scale. A field added here needs a version test in the reader, or files already saved would be
// read out of step.
void write_model_file(ByteWriter& out, const ModelRecord& model) {
    out.write_i32(file_version);
    write_mesh(out, model);
    out.write_i32(static_cast<int32_t>(model.add_points.size()));
    for (const auto& point : model.add_points) {
        out.write_i32(point->location);
        for (int32_t v : point->vertices) out.write_i32(v);
    }
    out.write_i32(static_cast<int32_t>(model.deformations.size()));
    for (const auto& deformation : model.deformations) {
        out.write_short_text(deformation->name);
        write_deformation_lists(out, *deformation);
    }
    out.write_f32(model.scale);
    for (int32_t v : model.glue_vertices) out.write_i32(v);
    for (float c : model.glue_texture_coords) out.write_f32(c);
    out.write_flagged_short_text(model.texture_name);
}

bool load_model_file(const std::string& name, ModelRecord& model) {
    // The parser clears the model too, but it does not run when the file cannot be read.
    clear_model(model);
    return load_file(MODEL_FILE_KIND, name, model, parse_model_file);
}

bool save_model_file(const std::string& name, const ModelRecord& model) {
    // The whole file is built in memory first, so the save function receives complete contents.
    ByteWriter out;
    write_model_file(out, model);
    return save_def_file_bytes(MODEL_FILE_KIND, name, out.bytes());
}

void free_model_group_name(ModelDeformation& deformation) { deformation.name.reset(); }

void free_model_part_names(ModelFrill& frill) {
    frill.name.reset();
    frill.texture_name.reset();
}

// Returns the record to an empty model that can be saved and passes the index checks again. A list
// added to the record must be emptied here as well, or its indices would outlive the mesh they
// refer to.
void clear_model(ModelRecord& model) {
    model.triangles.clear();
    model.triangle_texture_coords.clear();
    model.vertices.clear();
    for (auto& deformation : model.deformations) free_model_group_name(*deformation);
    model.deformations.clear();
    model.add_points.clear();
    for (auto& frill : model.frills) free_model_part_names(*frill);
    model.frills.clear();
    // Frill marks of vertices and triangles the model no longer has would be stale indices.
    model.vertex_frill.clear();
    model.triangle_frill.clear();
    model.scale = 1.0f;
    // The same values as the record's defaults. check_model does not test them while there are no
    // vertices.
    for (int32_t i = 0; i < 4; ++i) model.glue_vertices[i] = i;
    model.texture_name.reset();
}

// ---- Item models ----------------------------------------------------------------------------

static bool read_item_model_body(ByteReader& in, ItemModelRecord& model, int32_t version) {
    // Accepted item files start at 45001, above both layout changes, so read_mesh takes its newest
    // path here.
    if (!read_mesh(in, model, version)) return false;
    int32_t count = 0;
    if (!read_count(in, ITEM_ADD_POINT_BYTES, "add-point count larger than the file", count)) return false;
    model.add_points.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto point = std::make_unique<ItemAddPoint>();
        // Read field by field: two bytes and three int16 values make the 8 bytes that the count
        // was tested against.
        in.read_u8(point->type);
        in.read_u8(point->sides);
        in.read_i16(point->origin_vertex);
        in.read_i16(point->up_vertex);
        in.read_i16(point->right_vertex);
        model.add_points.push_back(std::move(point));
    }
    if (!read_count(in, MIN_ITEM_DEFORMATION_BYTES, "deformation count larger than the file", count)) return false;
    model.deformations.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto deformation = std::make_unique<ItemModelDeformation>();
        in.read_text16(deformation->name);
        if (!read_deformation_lists(in, *deformation)) return false;
        // Influence and range come after the lists in the file, not beside the name.
        in.read_i16(deformation->influence);
        in.read_i16(deformation->range_low);
        in.read_i16(deformation->range_high);
        model.deformations.push_back(std::move(deformation));
    }
    in.read_f32(model.scale);
    return in.read_flagged_short_text(model.texture_name);
}

static IndexCheck check_item_model(const ItemModelRecord& model) {
    IndexCheck check = check_mesh(model);
    for (size_t i = 0; i < model.add_points.size(); ++i) {
        const ItemAddPoint& point = *model.add_points[i];
        // Tested for each type of add-point, before the exception for String below.
        check.vertex(point.origin_vertex, "add-point", i);
        // A String add-point has only its origin; what its other two hold is never used.
        if (point.type == ADD_POINT_STRING) continue;
        check.vertex(point.up_vertex, "add-point", i);
        check.vertex(point.right_vertex, "add-point", i);
    }
    return check;
}

DefFileResult parse_item_model_file(const uint8_t* data, size_t size, ItemModelRecord& model,
                                    ModelFileReport* report) {
    // Takes the same steps as parse_model_file with the item kind's version test, reader and
    // checks. A change to the order of clearing, checking and moving belongs in both.
    clear_item_model(model);
    if (report) *report = ModelFileReport();
    ByteReader in(data, size);
    int32_t version = 0;
    if (!in.read_i32(version)) return refuse(model, clear_item_model, report, "no version");
    if (report) report->version = version;
    if (!is_def_version_accepted(ITEM_MODEL_FILE_KIND, version)) return DefFileResult::version_conflict;
    ItemModelRecord read;
    if (!read_item_model_body(in, read, version) || in.failed()) {
        if (in.ok()) in.fail("damaged item model");
        return refuse(model, clear_item_model, report, in.failure());
    }
    IndexCheck check = check_item_model(read);
    if (!check.ok()) return refuse(model, clear_item_model, report, check.failure());
    model = std::move(read);
    return DefFileResult::loaded;
}

// Mirrors read_item_model_body. The influence and range follow the two lists of each deformation,
// and no glue fields are written after the scale.
void write_item_model_file(ByteWriter& out, const ItemModelRecord& model) {
    out.write_i32(file_version);
    write_mesh(out, model);
    out.write_i32(static_cast<int32_t>(model.add_points.size()));
    for (const auto& point : model.add_points) {
        out.write_u8(point->type);
        out.write_u8(point->sides);
        out.write_i16(point->origin_vertex);
        out.write_i16(point->up_vertex);
        out.write_i16(point->right_vertex);
    }
    out.write_i32(static_cast<int32_t>(model.deformations.size()));
    for (const auto& deformation : model.deformations) {
        out.write_short_text(deformation->name);
        write_deformation_lists(out, *deformation);
        out.write_i16(deformation->influence);
        out.write_i16(deformation->range_low);
        out.write_i16(deformation->range_high);
    }
    out.write_f32(model.scale);
    out.write_flagged_short_text(model.texture_name);
}

bool load_item_model_file(const std::string& name, ItemModelRecord& model) {
    // Needed for the case where the file cannot be read and the parser is not reached.
    clear_item_model(model);
    return load_file(ITEM_MODEL_FILE_KIND, name, model, parse_item_model_file);
}

bool save_item_model_file(const std::string& name, const ItemModelRecord& model) {
    ByteWriter out;
    write_item_model_file(out, model);
    return save_def_file_bytes(ITEM_MODEL_FILE_KIND, name, out.bytes());
}

void free_item_model_group_name(ItemModelDeformation& deformation) { deformation.name.reset(); }

// Does for item models what clear_model does for part models, without glue vertices to reset. The
// marks must go together with the vertices and triangles they describe, since check_mesh demands
// equal lengths.
void clear_item_model(ItemModelRecord& model) {
    model.triangles.clear();
    model.triangle_texture_coords.clear();
    model.vertices.clear();
    for (auto& deformation : model.deformations) free_item_model_group_name(*deformation);
    model.deformations.clear();
    model.add_points.clear();
    for (auto& frill : model.frills) free_model_part_names(*frill);
    model.frills.clear();
    model.vertex_frill.clear();
    model.triangle_frill.clear();
    model.texture_name.reset();
    model.scale = 1.0f;
}
