#include "items/item_model.h"

#include "items/grasp.h"
#include "items/item_instance.h"

bool needs_item_model(const ItemInstance& /*item*/) { return true; }

void build_item_model(ItemInstance& /*item*/) {}

void size_placement_to_model(const ItemInstance& item, ItemPlacement& placement) {
    if (!item.model) return;
    placement.placed_vertices.resize(item.model->model_vertices.size(), 0.0f);
    placement.placed_positions.resize(item.model->component_positions.size(), 0.0f);
}

void copy_item_placement(ItemPlacement& dst, const ItemPlacement& src) {
    if (&dst == &src) return;
    dst.placed_positions = src.placed_positions;
    dst.placed_vertices = src.placed_vertices;
}

namespace {

// p = M (v - f), M by rows.
void turn_point(float out[3], const float v[3], const float f[3], const float m[9]) {
    const float d[3] = {v[0] - f[0], v[1] - f[1], v[2] - f[2]};
    for (int r = 0; r < 3; ++r) out[r] = m[3 * r] * d[0] + m[3 * r + 1] * d[1] + m[3 * r + 2] * d[2];
}

void turn_list(std::vector<float>& out, const std::vector<float>& in, const float f[3], const float m[9]) {
    for (size_t i = 0; i + 2 < in.size() && i + 2 < out.size(); i += 3) turn_point(&out[i], &in[i], f, m);
}

}  // namespace

void place_item_model(const ItemInstance& item, ItemPlacement& placement, const float* /*direction*/,
                      float /*angle*/, bool on_ground, const HeldItemFrame* frame) {
    size_placement_to_model(item, placement);
    if (!item.model || !item.model->model_vertex_starts.empty()) return;
    static const float zero[3] = {0, 0, 0};
    static const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const bool use_frame = frame && !on_ground;
    const float* f = use_frame ? frame->offset : zero;
    const float* m = use_frame ? frame->matrix : identity;
    turn_list(placement.placed_vertices, item.model->model_vertices, f, m);
    turn_list(placement.placed_positions, item.model->component_positions, f, m);
}
