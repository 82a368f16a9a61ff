// Part models (.mdl) and item models (.imd): the small hand-built triangle meshes that body
// parts and items are drawn from, one model per file in stock/, filling a record the caller
// owns. The records, their load, save and clear operations, and the parsers behind them.
//
// .mdl (oldest accepted 35000), current layout: int32 version; vertices, triangles and
// triangle texture coordinates (each an int32 count and int32, int32 and f32 values); frills
// (name, texture name, removed triangles as int16); the triangle and vertex frill marks
// (int16); 20-byte add-points; deformations (name, shifts, vertex indices); f32 scale; four
// glue-in vertices; 48 f32 glue-in texture coordinates; a has-texture byte and the texture
// name. Texts are an int16 length and the bytes. Older layouts:
//   before 40000: no frills.
//   40000 to 40006: each frill carries its own corners, texture coordinates and vertices (and
//     a byte list nobody uses) between its texture name and its removed triangles; they are
//     merged into the model's lists, the corners renumbered past the vertices before them.
//     Each deformation has an unused int16 after its name.
//   before 40007: no frill marks (every vertex and triangle read before the frills belongs to
//     the base mesh), an unused int32 list after the texture coordinates and an unused int16
//     after the scale.
// .imd (oldest accepted 45001, one layout): as .mdl up to the frill marks; then 8-byte
// add-points; deformations with influence and range; f32 scale; the texture name. No glue-in.
//
// A file is parsed whole into a temporary record and its indices are checked before the
// caller's record receives it: every triangle corner, deformed vertex, add-point vertex and
// glue-in vertex names a vertex, removed triangles name triangles, frill marks name a frill
// (or -1), and the lists hold exactly three values per vertex, three corners and six texture
// coordinates per triangle, one frill mark per vertex and per triangle, and three shifts per
// deformed vertex. A truncated, damaged or badly indexed file is refused as "Unable to Load".
// Bytes after the model are ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/binary_io.h"
#include "platform/owned_text.h"
#include "stock/def_file.h"

// A named shape change of a part model: per deformed vertex an x, y and z shift.
struct ModelDeformation {
    std::vector<int32_t> shifts;          // three per deformed vertex, -100 to 100 in the editor
    std::vector<int32_t> vertex_indices;  // the deformed vertices, parallel to the shift triples
    OwnedText name;
};

enum DEFORMATION_INFLUENCE : int16_t { INFLUENCE_CURVATURE = 0, INFLUENCE_TAPER = 1 };

struct ItemModelDeformation {
    std::vector<int32_t> shifts;
    std::vector<int32_t> vertex_indices;
    int16_t influence = INFLUENCE_CURVATURE;
    int16_t range_low = 0;  // the editor allows -20000 to 20000
    int16_t range_high = 100;
    OwnedText name;
};

// Where another part attaches: a body-location code (as body parts give their connection
// location) and four vertices, "First" to "Fourth". Stored whole, 20 bytes.
struct ModelAddPoint {
    int32_t location = 0;
    int32_t vertices[4] = {0, 0, 0, 0};
};
constexpr size_t MODEL_ADD_POINT_BYTES = 20;

enum ADD_POINT_TYPE : uint8_t { ADD_POINT_COMPONENT = 0, ADD_POINT_STRING = 1, ADD_POINT_GRASP = 2 };

enum ADD_POINT_SIDE : uint8_t {
    ADD_POINT_TOP = 1,
    ADD_POINT_BOTTOM = 2,
    ADD_POINT_LEFT = 4,
    ADD_POINT_RIGHT = 8,
    ADD_POINT_FRONT = 16,
    ADD_POINT_BACK = 32,
};

// Stored whole, 8 bytes. A String add-point uses only its origin vertex.
struct ItemAddPoint {
    uint8_t type = ADD_POINT_COMPONENT;
    uint8_t sides = 0;  // ADD_POINT_SIDE flags
    int16_t origin_vertex = 0;
    int16_t up_vertex = 0;
    int16_t right_vertex = 0;
};
constexpr size_t ITEM_ADD_POINT_BYTES = 8;

// An optional piece of geometry. Its own vertices and triangles lie in the model's lists,
// marked by vertex_frill and triangle_frill; when it is shown it replaces removed_triangles.
struct ModelFrill {
    std::vector<int16_t> removed_triangles;
    OwnedText texture_name;
    OwnedText name;
};

constexpr int16_t BASE_MESH = -1;  // the frill mark of base-mesh vertices and triangles

struct ModelRecord {
    std::vector<int32_t> triangles;              // three vertex indices per triangle
    std::vector<float> triangle_texture_coords;  // six per triangle: u and v of each corner
    std::vector<int32_t> vertices;               // x, y, z per vertex in model units
    std::vector<std::unique_ptr<ModelDeformation>> deformations;
    std::vector<std::unique_ptr<ModelAddPoint>> add_points;
    std::vector<std::unique_ptr<ModelFrill>> frills;
    std::vector<int16_t> vertex_frill;    // per vertex: its frill, or BASE_MESH
    std::vector<int16_t> triangle_frill;  // per triangle: its frill, or BASE_MESH
    float scale = 1.0f;                   // the editor offers 0 to 100
    // The vertices by which the part is glued to its parent. A model without vertices keeps
    // them as cleared (0 to 3) although they name nothing: there is nothing to glue.
    int32_t glue_vertices[4] = {0, 1, 2, 3};
    float glue_texture_coords[48] = {};  // eight glue-in triangles, u and v of three corners
    OwnedText texture_name;              // art/texture/<name>.bmp
};

struct ItemModelRecord {
    std::vector<int32_t> triangles;
    std::vector<float> triangle_texture_coords;
    std::vector<int32_t> vertices;
    std::vector<std::unique_ptr<ItemModelDeformation>> deformations;
    std::vector<std::unique_ptr<ItemAddPoint>> add_points;
    std::vector<std::unique_ptr<ModelFrill>> frills;
    std::vector<int16_t> vertex_frill;
    std::vector<int16_t> triangle_frill;
    float scale = 1.0f;
    OwnedText texture_name;
};

// ---- File operations ------------------------------------------------------------------------

// Clears the model, then reads stock/<name>.mdl into it. Refused ("Unable to Load" or "Version
// Conflict", caption "Models"): false, and the model stays cleared.
bool load_model_file(const std::string& name, ModelRecord& model);
// Writes stock/<name>.mdl in the current layout through a temporary file; false, silently and
// with the old file kept, when it cannot be written.
bool save_model_file(const std::string& name, const ModelRecord& model);

bool load_item_model_file(const std::string& name, ItemModelRecord& model);
bool save_item_model_file(const std::string& name, const ItemModelRecord& model);

// Empties every list (the frill marks too), sets scale 1.0 and glue_vertices 0, 1, 2, 3 and
// frees the texture name. The glue-in texture coordinates stay as they are.
void clear_model(ModelRecord& model);
void clear_item_model(ItemModelRecord& model);

// The editors call these too.
void free_model_group_name(ModelDeformation& deformation);
void free_item_model_group_name(ItemModelDeformation& deformation);
void free_model_part_names(ModelFrill& frill);

// ---- Parsing and writing in memory ----------------------------------------------------------

// What parsing found besides the model: the stored version (0 when not even that was there)
// and, for a refused file, where and why it stopped (logs and tests).
struct ModelFileReport {
    int32_t version = 0;
    std::string failure;
};

// Parses a whole file image. Shows no box. Loaded: `model` holds the file's model. Refused:
// `model` is cleared.
DefFileResult parse_model_file(const uint8_t* data, size_t size, ModelRecord& model, ModelFileReport* report = nullptr);
DefFileResult parse_item_model_file(const uint8_t* data, size_t size, ItemModelRecord& model,
                                    ModelFileReport* report = nullptr);

// The bytes of a whole file in the current layout, with file_version.
void write_model_file(ByteWriter& out, const ModelRecord& model);
void write_item_model_file(ByteWriter& out, const ItemModelRecord& model);
