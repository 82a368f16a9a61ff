/*
 * Takes one temperature sample for the whole body and writes it down through parts and adjuncts to
 * layers and growths, so all its tissue starts out uniform.
 */
#include "sim/body_temperature.h"

#include "sim/creature.h"
#include "world/field_layers.h"

namespace {

// Tissue marked gone is not singled out: any layer or growth record that exists is set.
void set_component_temperature(ComponentState& state, int32_t temperature) {
    for (auto& layer : state.layers) {
        if (!layer) continue;
        layer->temperature = temperature;
        layer->heat_store = 0;
        for (auto& growth : layer->growths) {
            if (!growth) continue;
            growth->temperature = temperature;
            growth->heat_store = 0;
        }
    }
}

}  // namespace

void set_tissue_temperatures(CreatureEntry& entry) {
    Creature* creature = creature_of_entry(&entry);
    if (!creature || !creature->body) return;
    CreatureBody& body = *creature->body;
    // Tested before sampling, so such a body keeps its stored heat as well as its temperatures.
    if (body.parts.body_flags & BODY_REGULATES_TEMPERATURE) return;
    const int32_t temperature =
        sample_temperature(entry.block_tile_x, entry.block_tile_y, entry.block_tile_z, entry.block_index);
    for (auto& part : body.parts.parts) {
        if (!part) continue;
        set_component_temperature(part->state, temperature);
        for (auto& adjunct : part->adjuncts)
            if (adjunct) set_component_temperature(adjunct->state, temperature);
    }
}
