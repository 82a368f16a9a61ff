// Item models and their placements: the mesh an item is drawn from, made on first need from its
// components, and the posed copies of it, one per use (a mesh slot of a holding body, the
// ground, a flight). Stand-ins until the item models are built: no model is ever made, so
// nothing is placed, but the records carry the lists the grasps read and every caller already
// calls these where and with what the real ones take.
#pragma once

#include <cstdint>
#include <vector>

struct HeldItemFrame;
struct ItemInstance;

// One holding body's mesh slots: one placement per slot.
constexpr int ITEM_PLACEMENT_COUNT = 11;

struct ItemModel {
    std::vector<float> component_positions;  // x, y, z per component: where it hangs
    std::vector<float> model_vertices;       // x, y, z per vertex
    // A model tied into a holding body: the first float offset of each holder model's vertices,
    // plus one closing entry; empty for ordinary models.
    std::vector<int16_t> model_vertex_starts;
    std::vector<int32_t> anchor_vertices;    // three vertex numbers per grip anchor: origin, first, second point
    std::vector<int16_t> anchor_components;  // the component each anchor belongs to
};

// A posed copy of an item model for one use.
struct ItemPlacement {
    std::vector<float> placed_positions;  // x, y, z per component
    std::vector<float> placed_vertices;   // x, y, z per vertex
};

// Whether the item is drawn from a model of its own. Stand-in: always true.
bool needs_item_model(const ItemInstance& item);
// Makes the item's model when it has none. Stand-in: makes none.
void build_item_model(ItemInstance& item);
// Resizes the placement's lists to the model's (new elements 0); nothing without a model.
void size_placement_to_model(const ItemInstance& item, ItemPlacement& placement);
// dst becomes an exact copy of src (both lists at src's lengths); for a body pose copied from
// one mesh slot to another.
void copy_item_placement(ItemPlacement& dst, const ItemPlacement& src);
// Poses the model into the placement: the frame's grip offset and turn (frame may be null), then
// turned by angle about z and laid along direction; on_ground sets the lowest point at z = 0.
// Stand-in: sizes the placement and applies the grip offset and turn only. Models tied into a
// holding body are left alone.
void place_item_model(const ItemInstance& item, ItemPlacement& placement, const float direction[3], float angle,
                      bool on_ground, const HeldItemFrame* frame);
