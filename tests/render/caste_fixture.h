// Test helper: a small caste whose template is built from three box models saved with the model
// writer into the current game root's stock/ folder: "trunk" (three add-points: Top/Front,
// Front, Top), "head" (a frill vertex and triangle in the middle of its lists and a deformation)
// and "limb" (one Right add-point). Every value differs so swapped fields show.
//
// Body (model numbers in brackets):
//   part 0 trunk [0], root; its adjunct 0 names "limb" at Top [1]: shares the head's socket
//   part 1 head  [2] at Top on the trunk, Sense Center; its adjunct 0 names no model
//   part 2 arm   [3] at "Front, Top" (38) on the trunk: takes the Front add-point over the
//                first-listed Top/Front one
//   part 3 hand  [4] at Right on the arm: a grandchild, connection shift on the right face
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "defs/species.h"
#include "sim/body_condition_fixture.h"
#include "stock/color_template.h"
#include "stock/model_file.h"

namespace caste_fixture {

// Box vertex numbers: 0-3 the bottom ring (z 0), 4-7 the top ring, each counter-clockwise from
// (-p, -q); vertex 4 of the head is its frill vertex, which pushes the head's top ring to 5-8.
struct BoxSize {
    int32_t p_low, p_high, q_low, q_high, h;
};

// The twelve box triangles in file order over the eight ring vertices `v` (bottom 0-3, top 4-7).
inline void add_box_triangles(ModelRecord& model, const std::array<int32_t, 8>& v) {
    const int32_t faces[12][3] = {
        {v[0], v[2], v[1]}, {v[0], v[3], v[2]},  // bottom
        {v[4], v[5], v[6]}, {v[4], v[6], v[7]},  // top
        {v[0], v[1], v[5]}, {v[0], v[5], v[4]},  // q low
        {v[1], v[2], v[6]}, {v[1], v[6], v[5]},  // p high
        {v[2], v[3], v[7]}, {v[2], v[7], v[6]},  // q high
        {v[3], v[0], v[4]}, {v[3], v[4], v[7]},  // p low
    };
    for (const auto& f : faces) {
        const size_t t = model.triangles.size() / 3;
        for (int c = 0; c < 3; ++c) {
            model.triangles.push_back(f[c]);
            model.triangle_texture_coords.push_back(static_cast<float>(t * 3 + c) / 64.0f);
            model.triangle_texture_coords.push_back(1.0f - static_cast<float>(t * 3 + c) / 50.0f);
        }
        model.triangle_frill.push_back(BASE_MESH);
    }
}

inline void add_vertex(ModelRecord& model, int32_t p, int32_t q, int32_t h, int16_t frill = BASE_MESH) {
    model.vertices.insert(model.vertices.end(), {p, q, h});
    model.vertex_frill.push_back(frill);
}

inline void add_ring(ModelRecord& model, const BoxSize& s, int32_t h) {
    add_vertex(model, s.p_low, s.q_low, h);
    add_vertex(model, s.p_high, s.q_low, h);
    add_vertex(model, s.p_high, s.q_high, h);
    add_vertex(model, s.p_low, s.q_high, h);
}

inline void add_add_point(ModelRecord& model, int32_t location, std::array<int32_t, 4> vertices) {
    auto point = std::make_unique<ModelAddPoint>();
    point->location = location;
    for (int i = 0; i < 4; ++i) point->vertices[i] = vertices[i];
    model.add_points.push_back(std::move(point));
}

// Glue-in at the bottom ring, its texture coordinates all different.
inline void set_glue(ModelRecord& model, float first_coord) {
    for (int i = 0; i < 4; ++i) model.glue_vertices[i] = i;
    for (int i = 0; i < 48; ++i) model.glue_texture_coords[i] = first_coord + static_cast<float>(i) / 96.0f;
}

inline ModelRecord trunk_model() {
    ModelRecord model;
    const BoxSize s{-9, 11, -7, 6, 20};
    add_ring(model, s, 0);
    add_ring(model, s, s.h);
    add_box_triangles(model, {0, 1, 2, 3, 4, 5, 6, 7});
    add_add_point(model, 2, {1, 2, 6, 5});   // "Top, Front" over the p-high side: never used
    add_add_point(model, 37, {2, 3, 7, 6});  // "Front" over the q-high side
    add_add_point(model, 1, {4, 5, 6, 7});   // "Top" over the top
    set_glue(model, 0.01f);
    model.scale = 1.25f;
    return model;
}

// Head vertices: bottom ring 0-3, frill vertex 4, top ring 5-8; triangle 12 is the frill's.
inline ModelRecord head_model() {
    ModelRecord model;
    const BoxSize s{-5, 4, -3, 6, 8};
    add_ring(model, s, 0);
    add_vertex(model, 2, 1, 13, 0);
    add_ring(model, s, s.h);
    add_box_triangles(model, {0, 1, 2, 3, 5, 6, 7, 8});
    model.triangles.insert(model.triangles.end(), {5, 6, 4});
    model.triangle_texture_coords.insert(model.triangle_texture_coords.end(), {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f});
    model.triangle_frill.push_back(0);
    auto frill = std::make_unique<ModelFrill>();
    frill->removed_triangles = {2};
    frill->name = "crest";
    model.frills.push_back(std::move(frill));
    auto deformation = std::make_unique<ModelDeformation>();
    deformation->name = "bulge";
    deformation->vertex_indices = {6, 8};
    deformation->shifts = {3, -5, 7, -11, 13, 17};
    model.deformations.push_back(std::move(deformation));
    set_glue(model, 0.02f);
    model.scale = 0.75f;
    return model;
}

inline ModelRecord limb_model() {
    ModelRecord model;
    const BoxSize s{-3, 2, -4, 5, 30};
    add_ring(model, s, 0);
    add_ring(model, s, s.h);
    add_box_triangles(model, {0, 1, 2, 3, 4, 5, 6, 7});
    add_add_point(model, 19, {5, 6, 2, 1});  // "Right" over the p-high side
    set_glue(model, 0.03f);
    model.scale = 1.5f;
    return model;
}

// Saves the three models into stock/ of the current game root.
inline bool save_fixture_models() {
    return save_model_file("trunk", trunk_model()) && save_model_file("head", head_model()) &&
           save_model_file("limb", limb_model());
}

inline void give_layer(BodyComponent& component, int32_t material) { body_fixture::add_layer(component, 10, material); }

// Colour templates and patterns for the fixture materials (after add_fixture_materials): pink
// flesh, striped bone, dark blood, so the painted textures and drawings show their parts apart.
// clear_fixture_colours() undoes the templates.
inline void add_fixture_colours() {
    const uint8_t colours[4][6] = {
        {120, 60, 50, 250, 170, 150}, {90, 80, 40, 240, 230, 200}, {60, 0, 10, 150, 20, 30}, {20, 40, 90, 60, 120, 220}};
    for (const auto& c : colours) {
        auto entry = std::make_unique<ColorTemplate>();
        entry->low_red = c[0], entry->low_green = c[1], entry->low_blue = c[2];
        entry->high_red = c[3], entry->high_green = c[4], entry->high_blue = c[5];
        color_template_list.push_back(std::move(entry));
    }
    auto pattern = [](int32_t material, int16_t kind, std::vector<ColourEntry> entries) {
        ColourPattern& p = material_list[static_cast<size_t>(material)]->material.states[0]->colour;
        p.kind = kind;
        p.entries = std::move(entries);
        p.count = static_cast<int16_t>(p.entries.size());
        p.clarity = 60;
    };
    pattern(body_fixture::FLESH, PATTERN_MONOTONE, {{0, 0, 55, 0}});
    pattern(body_fixture::BONE, PATTERN_STRIPED, {{1, 0, 80, 0}, {3, 0, 30, 0}});
    pattern(body_fixture::BLOOD, PATTERN_MONOTONE, {{2, 0, 40, 0}});
}
inline void clear_fixture_colours() { color_template_list.clear(); }

// The caste above (materials from body_fixture::add_fixture_materials; blood is BLOOD).
inline void make_fixture_body(BodyDefinition& def) {
    using namespace body_fixture;
    BodyPartDef& trunk = add_part(def, -1, 1000);
    trunk.component.model_file = "trunk";
    trunk.component.shape_kind = SHAPE_BALL;
    trunk.component.rotation_averages = 0;
    give_layer(trunk.component, FLESH);
    AdjunctDef& spine = add_adjunct(trunk, 64, false);
    spine.component.model_file = "limb";
    spine.component.shape_kind = SHAPE_BALL;
    spine.component.connection_location = 1;
    give_layer(spine.component, BONE);

    BodyPartDef& head = add_part(def, 0, 216);
    head.component.model_file = "head";
    head.component.shape_kind = SHAPE_BALL;
    head.component.connection_location = 1;
    head.designation = DESIGNATION_SENSE_CENTER;
    head.component.rotation_low = -0.5f;
    head.component.rotation_mid_point = 0.1f;
    head.component.rotation_high = 0.7f;
    head.component.rotation_averages = 1;
    head.component.deformation_types = {0};
    head.component.deformation_degree_low = {0.0f};
    head.component.deformation_mid_point = {0.5f};
    head.component.deformation_degree_high = {1.0f};
    head.component.deformation_averages = {1};
    give_layer(head.component, FLESH);
    give_layer(add_adjunct(head, 8, true).component, BONE);  // no model: drawn within the head

    BodyPartDef& arm = add_part(def, 0, 125);
    arm.component.model_file = "limb";
    arm.component.shape_kind = SHAPE_APPENDAGE;
    set_shape_field(arm.component.shape, APPENDAGE_SHAPE.length_to_width, 4.0f);
    arm.component.connection_location = 38;
    arm.component.rotation_averages = 0;
    give_layer(arm.component, FLESH);

    BodyPartDef& hand = add_part(def, 2, 27);
    hand.component.model_file = "limb";
    hand.component.shape_kind = SHAPE_BALL;
    hand.component.connection_location = 19;
    give_layer(hand.component, BONE);

    def.circulatory_material = std::make_unique<MaterialRef>();
    set_ref(*def.circulatory_material, BLOOD);
}

// Model numbers of the fixture body.
enum FixtureModel : int16_t { TRUNK = 0, SPINE = 1, HEAD = 2, ARM = 3, HAND = 4, MODEL_COUNT = 5 };

}  // namespace caste_fixture
