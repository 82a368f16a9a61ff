// Glueing one part or adjunct model into its caste's template, or by the same steps into a
// body's own model: where connection locations point, the model's scale and roll, its vertices
// and triangles, the sockets its children attach to, the holes, glue bands and caps at each
// joint, its share of the approximated set, its morphs, and the ground shift and trashy set.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "defs/body_component.h"
#include "render/model_template.h"
#include "stock/model_file.h"

struct BodyDefinition;
struct CreatureModel;

// A connection location as a cell on a face of a cube: top (+) / bottom (-), front (+) / back
// (-), right (+) / left (-). Model space has z for top, y for front and x for right.
struct ConnectionDirection {
    int8_t top = 0;
    int8_t front = 0;
    int8_t right = 0;
};

// Codes 0..54 (the words are CONNECTION_LOCATION_NAMES). The eight front ring cells 38..45 all
// point straight to the front, (0, 2, 0).
extern const std::array<ConnectionDirection, CONNECTION_LOCATION_COUNT> CONNECTION_LOCATION_DIRECTIONS;
// (0, 0, 0) for 0 and for any code outside 1..54.
ConnectionDirection connection_direction(int32_t code);

// One triangle set of a record being built: a caste template's or a body's own model's lists.
struct GlueFaceSet {
    std::vector<int32_t>* corners = nullptr;
    std::vector<float>* uvs = nullptr;
    std::vector<int32_t>* textures = nullptr;
    std::vector<uint8_t>* kinds = nullptr;
    std::vector<int16_t>* models = nullptr;
    std::vector<int32_t>* sources = nullptr;  // null: the record keeps no file triangle numbers
    size_t size() const { return textures->size(); }
};

// The lists a model build appends to, so one set of steps builds both kinds of record.
struct GlueTarget {
    GlueFaceSet sets[3];  // MESH_DETAIL order: full, approximated, trashy
    std::vector<float>* origins = nullptr;
    std::vector<float>* joints = nullptr;
    std::vector<float>* lengths = nullptr;
    std::vector<float>* vertices = nullptr;
    std::vector<int16_t>* parts = nullptr;
    std::vector<int16_t>* adjuncts = nullptr;
    std::vector<int16_t>* parents = nullptr;
    std::vector<int32_t>* vertex_starts = nullptr;
    std::vector<int32_t>* source_vertex_map = nullptr;
};
GlueTarget glue_target(ModelTemplate& model);
GlueTarget glue_target(CreatureModel& model);

// Appends one triangle (and its source, when the set keeps sources).
void append_face(GlueFaceSet& set, const int32_t corners[3], const float uvs[6], int32_t texture, uint8_t kind,
                 int16_t model, int32_t source);

// A child that attaches to the part being glued: its connection location and model number (-1:
// its file did not load, it keeps no socket).
struct GlueChild {
    int16_t connection_location = 0;
    int32_t model = -1;
};

// One part or adjunct model on its way into a record: what the caller chose, then what the
// steps found for the steps after them.
struct PartImport {
    // Chosen before place_part_model.
    const BodyComponent* component = nullptr;  // shape, scale kind, connection location, roll
    int32_t part = 0;          // stored in the record's model_parts
    int32_t adjunct = -1;      // stored in model_adjuncts
    int32_t model = 0;         // its number: the count of models already in the record
    int32_t parent_part = -1;  // for a part: the part (same numbering as `part`) it hangs from
    double volume = 0;         // what the scale is the cube root of
    uint8_t leaf = 1;          // goes into the approximated set
    std::vector<GlueChild> children;  // for a part: its child parts, then its adjuncts, with models
    // Chosen before import_part_geometry.
    int32_t face_texture = 0;  // of the file's base triangles and the glue bands
    int32_t cap_texture = 0;
    std::vector<int32_t> frill_textures;  // per frill of the file: its triangles' texture, -1 dropped
    // Found by the steps.
    ModelRecord record;
    int32_t parent_model = -1;
    double across_scale = 0;
    double length_scale = 0;
    size_t origin_at = 0;  // this model's x in origins and joints
    double roll_cos = 1;
    double roll_sin = 0;
    size_t map_start = 0;  // this model's first entry in source_vertex_map
    size_t first_face[2] = {0, 0};  // this model's first triangle in the full and approximated sets
};

// Sizes the scratch for `models` models (no sockets found, no leaves yet, no centres).
void prepare_build_scratch(ModelBuildScratch& scratch, int32_t models);
// Loads the component's model file when `model` is the next number of the record and the
// scratch has room for it; false (nothing appended) otherwise.
bool load_part_import(const GlueTarget& target, PartImport& import, const ModelBuildScratch& scratch);
// The per-model entries (part, adjunct, parent: a part whose parent has no model is a root), the
// leaf flag, the length and the origin and joint.
void place_part_model(GlueTarget& target, PartImport& import, ModelBuildScratch& scratch);
// The roll: draws random_below(10001) (once more per averaging, keeping the smaller) and then
// random_below(2).
void roll_part_model(PartImport& import);
// The vertices (rolled, kept when base mesh or of a frill with a texture), the triangles, the
// connection shift, the sockets of the children, the holes, the glue band and caps to the parent
// and the leaf's approximated band.
void import_part_geometry(GlueTarget& target, PartImport& import, ModelBuildScratch& scratch);
// The corner value source vertex v of the imported file became; false for one it dropped.
bool imported_corner(const GlueTarget& target, const PartImport& import, int32_t v, int32_t& out);
// Closes the model's vertex range.
void close_part_model(GlueTarget& target);
// The lowest z of the record's vertices brought to z 0 by moving every origin and joint, and the
// trashy set's four triangles over the top and x/y extreme vertices (vertex 0 stands in for a
// missing one). With `extents`, the size along x, y and z; nothing happens without vertices.
void settle_model(GlueTarget& target, std::array<float, 3>* extents);

// Adds the model of part `part` (adjunct -1) or of its adjunct `adjunct` to body.model; does
// nothing when the component names no model file or the file does not load. The model's number
// is the component's model_number, which the numbering beforehand gave it and which equals the
// count of models already in the template. Appends this model's add-point centres to the scratch
// and reads and writes its sockets, socket flags and leaf flags by model number; caps use the
// joint texture, part texture `scratch.model_count`. Draws from the game's generator (the roll,
// and the painter's draws).
void build_part_model(BodyDefinition& body, int32_t part, int32_t adjunct, ModelBuildScratch& scratch);
