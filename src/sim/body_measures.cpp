/*
 * Works out attributes, volumes and masses by reading a body's live state side by side with the
 * caste definition it was made from. The live side gives sizes, growth amounts and gone flags; the
 * definition side gives layer depths, growth size factors and materials. Growth and component
 * volumes are the common base: part_volume adds them up, and part_mass multiplies them by
 * densities. The blood share of a part needs the volume of the whole body, so that one path leads
 * from masses back to body_volume. Results are computed afresh on each call.
 */
#include "sim/body_measures.h"

#include <algorithm>
#include <cmath>

#include "items/item_weight.h"
#include "sim/body_lookup.h"
#include "sim/creature.h"

// ---- Attributes -----------------------------------------------------------------------------

int32_t body_attribute(int32_t index, const CreatureBody& body) {
    if (index < 0 || index >= PHYSICAL_ATTRIBUTE_COUNT) return 1;
    // Summed in 64 bits before the floor is applied, so a negative modifier cannot take a small
    // level to zero or below: level 30 with modifier -50 reads as 1.
    int64_t value = body.physical[index].level;
    if (body.body_definition) value += body.body_definition->physical[static_cast<size_t>(index)].modifier;
    return static_cast<int32_t>(std::max<int64_t>(value, 1));
}

int32_t mind_attribute(int32_t index, const CreatureMind& mind) {
    if (index < 0 || index >= MENTAL_ATTRIBUTE_COUNT) return 1;
    int64_t value = mind.mental[index].level;
    // The caste is read as it stands; a mind's species is generated while the mind exists.
    const Species* species = body_element(species_table, mind.species);
    // Species and caste indices are both bounds-checked, and a mind whose species or caste is not
    // found keeps its plain level.
    const Caste* caste = species && species->castes ? body_element(species->castes->castes, mind.caste) : nullptr;
    if (caste && caste->mental) value += (*caste->mental)[static_cast<size_t>(index)].modifier;
    return static_cast<int32_t>(std::max<int64_t>(value, 1));
}

// ---- Volumes --------------------------------------------------------------------------------

static const Growth* growth_definition(const BodyComponent& component, int32_t layer, int32_t growth) {
    const TissueLayer* layer_def = body_element(component.tissue_layers, layer);
    return layer_def ? body_element(layer_def->growths, growth) : nullptr;
}

// The same layer and growth index must exist in the live state and in the definition, otherwise
// the volume is 0. Amount 50 on a body of relative size 2 with a size factor of 0.1 gives 50 x (2
// x 0.1) = 10.
static double growth_volume(const CreatureBody& body, const ComponentState& state, const BodyComponent& component,
                            int32_t layer, int32_t growth) {
    const LayerState* layer_state = body_element(state.layers, layer);
    const GrowthState* growth_state = layer_state ? body_element(layer_state->growths, growth) : nullptr;
    const Growth* def = growth_definition(component, layer, growth);
    if (!growth_state || !def) return 0;
    return growth_state->amount * (body.relative_size * def->size);
}

// A component's own volume with its growths when asked (no adjuncts); 0 when gone.
static double component_volume(const CreatureBody& body, const ComponentState& state, const BodyComponent& component,
                               bool include_growths) {
    // Leaving here also drops the growths of a gone component, whatever amounts they still hold.
    if (state.gone) return 0;
    double volume = body.relative_size * state.size;
    if (include_growths)
        for (size_t l = 0; l < state.layers.size(); ++l)
            for (size_t g = 0; g < state.layers[l]->growths.size(); ++g)
                volume += growth_volume(body, state, component, static_cast<int32_t>(l), static_cast<int32_t>(g));
    return volume;
}

double part_volume(const CreatureBody& body, int32_t part, int32_t adjunct, int32_t layer, int32_t growth,
                   bool include_adjuncts, bool include_growths) {
    const ComponentState* state = component_state(body, part, adjunct);
    const BodyComponent* component = component_definition(body, part, adjunct);
    if (!state || !component) return 0;
    // A single growth is answered before the include flags are looked at, so they have no effect
    // on it.
    if (growth >= 0) return growth_volume(body, *state, *component, layer, growth);
    double volume = component_volume(body, *state, *component, include_growths);
    // Adjuncts hang from parts only, so an adjunct is finished here; a gone part stops too, before
    // its adjuncts could be counted.
    if (adjunct >= 0 || state->gone || !include_adjuncts) return volume;
    const BodyPart& body_part = *body.parts.parts[static_cast<size_t>(part)];
    for (size_t a = 0; a < body_part.adjuncts.size(); ++a) {
        const AdjunctDef* def = adjunct_definition(body, body_part, *body_part.adjuncts[a]);
        // An embedded adjunct lies within the volume already counted for its part, and adding it
        // would count that room twice. With a part of 100, an embedded adjunct of 20 and an outer
        // one of 30, the total is 130.
        if (!def || def->embedded) continue;
        volume += component_volume(body, body_part.adjuncts[a]->state, def->component, include_growths);
    }
    return volume;
}

double body_volume(const CreatureBody& body) {
    double volume = 0;
    for (size_t p = 0; p < body.parts.parts.size(); ++p)
        volume += part_volume(body, static_cast<int32_t>(p), -1, -1, -1, true, true);
    return volume;
}

// ---- Masses ---------------------------------------------------------------------------------

// The density of the state a reference names: solid or liquid density by the state's kind,
// 0 for any other kind or a reference that denotes nothing.
static double reference_density(const MaterialRef& ref) {
    const Material* material = resolve_material_ref(ref);
    if (!material) return 0;
    // The state index is part of the reference, so the same material can weigh differently in two
    // references.
    const MaterialState* state = body_element(material->states, ref.state);
    if (!state) return 0;
    if (state->kind == STATE_SOLID) return state->solid.density;
    if (state->kind == STATE_LIQUID) return state->liquid.density;
    return 0;
}

// A growth weighs its volume times the density of its material's state.
static double growth_mass(const CreatureBody& body, const ComponentState& state, const BodyComponent& component,
                          int32_t layer, int32_t growth) {
    const Growth* def = growth_definition(component, layer, growth);
    if (!def) return 0;
    return growth_volume(body, state, component, layer, growth) * reference_density(def->material);
}

static double growths_mass(const CreatureBody& body, const ComponentState& state, const BodyComponent& component) {
    double mass = 0;
    for (size_t l = 0; l < state.layers.size(); ++l)
        for (size_t g = 0; g < state.layers[l]->growths.size(); ++g)
            mass += growth_mass(body, state, component, static_cast<int32_t>(l), static_cast<int32_t>(g));
    return mass;
}

// Each layer fills the thickness from its depth down to one less than the depth of the nearest
// deeper layer, or to 16: the shares never overlap, whatever order the layers come in.
static double layers_mass(const BodyComponent& component, double volume) {
    // Thickness is counted in sixteenths, which 0.0625 turns into a fraction of the volume. Layers
    // at depths 0, 4 and 10 get 3, 5 and 6 sixteenths, each weighted by its own density.
    double mass = 0;
    const auto& layers = component.tissue_layers;
    for (size_t i = 0; i < layers.size(); ++i) {
        const int32_t depth = layers[i]->depth;
        int32_t bottom = 16;
        for (const auto& other : layers)
            if (other->depth > depth) bottom = std::min<int32_t>(bottom, other->depth - 1);
        mass += (bottom - depth) * reference_density(layers[i]->material) * volume * 0.0625;
    }
    return mass;
}

double part_mass(const CreatureBody& body, int32_t part, int32_t adjunct, int32_t layer, int32_t growth,
                 bool include_adjuncts, bool include_blood) {
    const ComponentState* state = component_state(body, part, adjunct);
    const BodyComponent* component = component_definition(body, part, adjunct);
    if (!state || !component) return 0;
    if (growth >= 0) return growth_mass(body, *state, *component, layer, growth);
    // Gone tissue weighs nothing, and neither do the adjuncts of a gone part.
    if (state->gone) return 0;

    // This is the room left for the tissue layers. It starts as the full volume and shrinks below
    // for embedded adjuncts; growths are weighed separately and take nothing from it.
    double volume = body.relative_size * state->size;
    double mass = growths_mass(body, *state, *component);
    if (adjunct < 0) {
        const BodyPart& body_part = *body.parts.parts[static_cast<size_t>(part)];
        for (size_t a = 0; a < body_part.adjuncts.size(); ++a) {
            const BodyAdjunct& body_adjunct = *body_part.adjuncts[a];
            // The room is taken off whether or not include_adjuncts is set, so the part's own
            // layers weigh the same either way. A part of 100 with an intact embedded adjunct of
            // 20 has layers weighing as 80; once the adjunct is gone they weigh as 100 again.
            const AdjunctDef* def = adjunct_definition(body, body_part, body_adjunct);
            // An embedded adjunct takes up room inside its host.
            if (def && def->embedded && !body_adjunct.state.gone)
                volume -= component_volume(body, body_adjunct.state, def->component, false);
            // The call goes one level deep, since an adjunct index of 0 or more skips this loop.
            if (include_adjuncts)
                mass += part_mass(body, part, static_cast<int32_t>(a), -1, -1, false, include_blood);
        }
    }
    // Embedded adjuncts may use up the whole volume. Layers and blood then add nothing, while
    // growths and adjuncts already summed still count.
    if (volume > 0) {
        mass += layers_mass(*component, volume);
        const MaterialRef* blood = body.body_definition ? body.body_definition->circulatory_material.get() : nullptr;
        if (include_blood && blood) {
            // The share goes by volume and is cut to whole units: 50 of a total 200 with blood
            // 1001 gives 250. This walks the whole body again for each component asked with blood.
            const double total = body_volume(body);
            if (total > 0) mass += get_material_amount_mass(*blood, std::trunc(volume / total * body.blood));
        }
    }
    return mass;
}

// Parts are asked without blood and the whole amount is added once, which avoids losing units to
// the truncation of single shares and repeating the volume walk for every part.
double body_mass(const CreatureBody& body, bool include_blood) {
    double mass = 0;
    for (size_t p = 0; p < body.parts.parts.size(); ++p)
        mass += part_mass(body, static_cast<int32_t>(p), -1, -1, -1, true, false);
    const MaterialRef* blood = body.body_definition ? body.body_definition->circulatory_material.get() : nullptr;
    if (include_blood && blood) mass += get_material_amount_mass(*blood, body.blood);
    return mass;
}

double creature_weight(const CreatureHandle& handle, bool include_blood, bool include_held) {
    const Creature* creature = handle.creature.get();
    if (!creature || !creature->body) return 0;
    double weight = body_mass(*creature->body, include_blood);
    if (include_held) weight += get_held_items_weight(creature->grasps);
    return weight;
}
