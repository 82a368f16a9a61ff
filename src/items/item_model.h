// Item models and their placements: the mesh an item is drawn from, made on first need from its
// components (each a stock item mesh scaled by its sizes, bent by a shorter cord, hung on its
// parent and coloured from its material), and the posed copies of it, one per use (a mesh slot
// of a holding body, the ground, a flight).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gl_window.h"

struct HeldItemFrame;
struct ItemInstance;

// One holding body's mesh slots: one placement per slot.
constexpr int ITEM_PLACEMENT_COUNT = 11;

// Bit of face_flags and edge_flags.
constexpr uint8_t ITEM_FACE_GONE = 0x01;  // its component is gone: not drawn

// Corners and edge ends are float offsets (three times a vertex number); anchors are vertex
// numbers. A model tied into a holding body keeps its vertices in the holder's model-local
// coordinates, grouped per holder model.
struct ItemModel {
    std::vector<int32_t> face_corners;     // three per face
    std::vector<float> face_uvs;           // six per face
    std::vector<int32_t> face_textures;    // into component_textures
    std::vector<int16_t> face_components;  // the component the face belongs to
    std::vector<int16_t> face_models;      // tied into a holder: the holder's model; empty otherwise
    std::vector<uint8_t> face_flags;       // ITEM_FACE_GONE
    std::vector<float> component_positions;  // x, y, z per component: where it hangs, 0 nowhere
    std::vector<float> model_vertices;       // x, y, z per vertex
    // Tied into a holder: the first float offset of each holder model's vertices, plus one
    // closing entry; empty for ordinary models. int32 as in the templates, so large holders fit.
    std::vector<int32_t> model_vertex_starts;
    std::vector<int16_t> hide_faces;       // hidden when the component beside it in hide_components is gone
    std::vector<int16_t> hide_components;
    std::vector<std::unique_ptr<TextureImage>> component_textures;  // 32 x 32 RGB, one per component
    std::vector<int32_t> edge_points;      // two per cord drawn as a line
    std::vector<int16_t> edge_textures;    // into component_textures
    std::vector<int16_t> edge_components;  // the component that is the cord
    std::vector<uint8_t> edge_flags;       // ITEM_FACE_GONE
    std::vector<int32_t> anchor_vertices;    // three vertex numbers per grip anchor: origin, first, second point
    std::vector<int16_t> anchor_components;  // the component each anchor belongs to
};

// A posed copy of an item model for one use.
struct ItemPlacement {
    std::vector<float> placed_positions;  // x, y, z per component
    std::vector<float> placed_vertices;   // x, y, z per vertex
};

// Component textures are this many texels a side.
constexpr int ITEM_TEXTURE_SIZE = 32;

// Whether the item is drawn from a model of its own: not a body drawn as a body (its intact
// root has its own model), not held by a grasp of mode 1.
bool needs_item_model(const ItemInstance& item);
// Makes the item's model when it has none; a creature representation held by a mode-1 grasp
// takes its holder's mesh instead.
void build_item_model(ItemInstance& item);
// Sets the gone bit of faces and edges from their components, and of the hidden faces.
void mark_gone_item_faces(ItemInstance& item);
// The radius of a circular arc of the given half-length and half-chord: never below
// half_length / pi, found in at most 20 adjustments.
float bend_radius(float half_length, float half_chord);
// Releases the model's texture names (the model itself is freed by its owner).
void release_item_model_textures(ItemModel& model);

// Resizes the placement's lists to the model's (new elements 0); nothing without a model.
void size_placement_to_model(const ItemInstance& item, ItemPlacement& placement);
// dst becomes an exact copy of src (both lists at src's lengths); for a body pose copied from
// one mesh slot to another.
void copy_item_placement(ItemPlacement& dst, const ItemPlacement& src);
// Poses the model into the placement: the frame's grip offset and turn (frame may be null), then
// turned by angle about z and laid along direction; on_ground sets the lowest point at z = 0.
// Models tied into a holding body are left alone.
void place_item_model(const ItemInstance& item, ItemPlacement& placement, const float direction[3], float angle,
                      bool on_ground, const HeldItemFrame* frame);
