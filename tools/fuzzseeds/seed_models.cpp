// Seeds of part models and item models: current files from the game's writers, and the two
// older part model layouts built by their layout (the game writes only the current one).
#include <initializer_list>

#include "platform/binary_io.h"
#include "seed_files.h"
#include "stock/model_file.h"

static void put_ints(ByteWriter& out, std::initializer_list<int32_t> values) {
    out.write_i32(static_cast<int32_t>(values.size()));
    for (int32_t v : values) out.write_i32(v);
}

static void put_floats(ByteWriter& out, std::initializer_list<float> values) {
    out.write_i32(static_cast<int32_t>(values.size()));
    for (float v : values) out.write_f32(v);
}

static void put_text(ByteWriter& out, const char* text) { out.write_short_text(OwnedText(text)); }

// A tetrahedron: four vertices, four triangles and their texture coordinates.
template <class Model>
static void fill_tetrahedron(Model& m) {
    m.vertices = {0, 0, 0, 64, 0, 0, 0, 48, 0, 0, 0, 32};
    m.triangles = {0, 1, 2, 0, 3, 1, 1, 3, 2, 2, 3, 0};
    for (int i = 0; i < 24; ++i) m.triangle_texture_coords.push_back(0.03125f * static_cast<float>(i));
    m.vertex_frill.assign(4, BASE_MESH);
    m.triangle_frill.assign(4, BASE_MESH);
}

// A frill of one triangle over vertices 4 to 6, hiding triangle 1.
template <class Model>
static void add_fin(Model& m) {
    auto fin = std::make_unique<ModelFrill>();
    fin->name = "fin";
    fin->texture_name = "webbing";
    fin->removed_triangles = {1};
    m.frills.push_back(std::move(fin));
    m.vertices.insert(m.vertices.end(), {5, 6, 7, 15, 16, 17, 25, 26, 27});
    m.triangles.insert(m.triangles.end(), {4, 6, 5});
    for (int i = 0; i < 6; ++i) m.triangle_texture_coords.push_back(0.5f + 0.0625f * static_cast<float>(i));
    m.vertex_frill.insert(m.vertex_frill.end(), 3, 0);
    m.triangle_frill.push_back(0);
}

static std::vector<uint8_t> model_bytes(const ModelRecord& m) {
    ByteWriter out;
    write_model_file(out, m);
    return out.bytes();
}

// The parts of the old layouts after the frills: one add-point, one deformation (with the
// unused int16 of 40000 to 40006 when `deformation_pad`), scale and its unused int16, glue-in
// data and a texture name.
static void put_old_tail(ByteWriter& out, bool deformation_pad) {
    out.write_i32(1);
    for (int32_t v : {3, 0, 1, 2, 3}) out.write_i32(v);
    out.write_i32(1);
    put_text(out, "stretch");
    if (deformation_pad) out.write_i16(0);
    put_ints(out, {4, -5, 6});
    put_ints(out, {3});
    out.write_f32(1.5f);
    out.write_i16(0);
    for (int32_t v : {0, 1, 2, 3}) out.write_i32(v);
    for (int i = 0; i < 48; ++i) out.write_f32(0.015625f * static_cast<float>(i));
    out.write_u8(1);
    put_text(out, "bark");
}

void add_model_seeds(std::vector<SeedFile>& seeds) {
    ModelRecord blank;
    seeds.push_back({"model", "blank.mdl", model_bytes(blank)});

    ModelRecord horn;
    fill_tetrahedron(horn);
    add_fin(horn);
    auto tip = std::make_unique<ModelAddPoint>();
    tip->location = 9;
    tip->vertices[0] = 3;
    tip->vertices[1] = 6;
    tip->vertices[2] = 1;
    tip->vertices[3] = 2;
    horn.add_points.push_back(std::move(tip));
    auto curl = std::make_unique<ModelDeformation>();
    curl->name = "curl";
    curl->shifts = {10, -20, 30, -40, 50, 60};
    curl->vertex_indices = {3, 5};
    horn.deformations.push_back(std::move(curl));
    horn.scale = 2.25f;
    horn.glue_vertices[0] = 2;
    horn.glue_vertices[1] = 0;
    horn.glue_vertices[2] = 1;
    horn.glue_vertices[3] = 4;
    for (int i = 0; i < 48; ++i) horn.glue_texture_coords[i] = 0.25f * static_cast<float>(i);
    horn.texture_name = "horn";
    seeds.push_back({"model", "horn.mdl", model_bytes(horn)});

    // Before 40000: no frills; an unused list after the texture coordinates.
    ByteWriter plain;
    plain.write_i32(38000);
    put_ints(plain, {0, 0, 0, 64, 0, 0, 0, 48, 0, 0, 0, 32});
    put_ints(plain, {0, 1, 2, 0, 3, 1});
    put_floats(plain, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.125f, 0.375f, 0.625f, 0.875f, 0.0625f, 0.1875f, 0.3125f});
    put_ints(plain, {7, 8});
    put_old_tail(plain, false);
    seeds.push_back({"model", "plain_38000.mdl", plain.bytes()});

    // 40000 to 40006: the frill's own corners (from 0), coordinates, vertices and unused bytes.
    ByteWriter frilled;
    frilled.write_i32(40005);
    put_ints(frilled, {0, 0, 0, 64, 0, 0, 0, 48, 0, 0, 0, 32});
    put_ints(frilled, {0, 1, 2, 0, 3, 1});
    put_floats(frilled, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.125f, 0.375f, 0.625f, 0.875f, 0.0625f, 0.1875f, 0.3125f});
    put_ints(frilled, {});
    frilled.write_i32(1);
    put_text(frilled, "crest");
    put_text(frilled, "feathers");
    put_ints(frilled, {0, 2, 1});
    put_floats(frilled, {0.5f, 0.5625f, 0.625f, 0.6875f, 0.75f, 0.8125f});
    put_ints(frilled, {5, 6, 7, 15, 16, 17, 25, 26, 27});
    frilled.write_i32(2);
    frilled.write_u8(0xAA);
    frilled.write_u8(0x55);
    frilled.write_i32(1);
    frilled.write_i16(0);
    put_old_tail(frilled, true);
    seeds.push_back({"model", "frilled_40005.mdl", frilled.bytes()});
}

void add_part_template_seeds(std::vector<SeedFile>& seeds) {
    // The part models above, each built into a one-part template.
    std::vector<SeedFile> models;
    add_model_seeds(models);
    for (auto& seed : models) seeds.push_back({"part_template", seed.name, std::move(seed.bytes)});
}

void add_item_model_seeds(std::vector<SeedFile>& seeds) {
    auto bytes_of = [](const ItemModelRecord& m) {
        ByteWriter out;
        write_item_model_file(out, m);
        return out.bytes();
    };
    ItemModelRecord blank;
    seeds.push_back({"item_model", "blank.imd", bytes_of(blank)});

    ItemModelRecord blade;
    fill_tetrahedron(blade);
    add_fin(blade);
    const ItemAddPoint points[] = {{ADD_POINT_GRASP, ADD_POINT_TOP | ADD_POINT_FRONT, 0, 3, 1},
                                   {ADD_POINT_STRING, ADD_POINT_BACK, 5, -1, -1}};
    for (const ItemAddPoint& p : points) blade.add_points.push_back(std::make_unique<ItemAddPoint>(p));
    auto taper = std::make_unique<ItemModelDeformation>();
    taper->name = "taper";
    taper->shifts = {-7, 8, -9};
    taper->vertex_indices = {6};
    taper->influence = INFLUENCE_TAPER;
    taper->range_low = -1234;
    taper->range_high = 5678;
    blade.deformations.push_back(std::move(taper));
    blade.scale = 0.875f;
    blade.texture_name = "steel";
    seeds.push_back({"item_model", "blade.imd", bytes_of(blade)});
}
