#include "sim/blow.h"

#include <algorithm>

#include "defs/body_component.h"
#include "items/item_physics.h"
#include "sim/creature.h"

BlowDepths attenuate_blow(const BodyComponent& component, const ComponentState& state, double striker_value,
                          double force, double unscaled_force) {
    BlowDepths depths;
    std::fill(std::begin(depths.factor), std::end(depths.factor), 1.0);
    const size_t layers = std::min(component.tissue_layers.size(), state.layers.size());
    for (size_t k = 0; k < layers; ++k) {
        const TissueLayer* layer = component.tissue_layers[k].get();
        const LayerState* live = state.layers[k].get();
        if (!layer || !live || live->gone) continue;
        const double lv = get_material_strike_value(layer->material);
        for (int32_t j = std::max<int32_t>(layer->depth, 0); j < BLOW_DEPTH_COUNT; ++j)
            depths.factor[j] = std::clamp((0.5 - (lv - striker_value) * 0.045) * depths.factor[j], 0.0, 0.99);
    }
    depths.force[0] = force * depths.factor[0];
    depths.unscaled[0] = unscaled_force * depths.factor[0];
    for (int32_t i = 1; i < BLOW_DEPTH_COUNT; ++i) {
        depths.force[i] = depths.force[i - 1] * depths.factor[i];
        depths.unscaled[i] = depths.unscaled[i - 1] * depths.factor[i];
    }
    depths.reached = 0;
    for (int32_t i = BLOW_DEPTH_COUNT - 1; i >= 1; --i)
        if (depths.force[i] > 1) {
            depths.reached = i;
            break;
        }
    return depths;
}

void resolve_blow(CreatureEntry&, double, int16_t, int16_t, int16_t, int32_t, double, int16_t, int16_t, int32_t,
                  const MaterialRef*, bool, bool, ItemInstance*, int32_t) {}
