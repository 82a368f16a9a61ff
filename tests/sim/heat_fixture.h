// Test helper for body heat: a material that melts and boils, with a burn record, and a small
// body of it.
//
//   part 0 trunk (root, two layers: skin then muscle; Regulate Temperature; caste temperature)
//   part 1 arm   (on the trunk, one layer, Body Temp Mod -20)
//          adjunct 0 claw (number 2, one layer)
//   part 2 hand  (on the arm, one layer)
//
// Flesh is solid (heat capacity 7) to 350 K, liquid (5) to 500 K, then gas (3); above 330 K it
// burns at rate 10. The skin takes colour slot 0 when liquid.
#pragma once

#include <memory>

#include "defs/species.h"
#include "sim/body_instantiation.h"
#include "sim/creature_body.h"
#include "stock/reaction_file.h"

namespace heat_fixture {

enum Part : int32_t { TRUNK = 0, ARM = 1, HAND = 2 };
constexpr int32_t CLAW = 0;
constexpr int32_t BODY_TEMPERATURE = 3100;
constexpr int32_t ARM_MOD = -20;

inline std::unique_ptr<StateChange> change(int16_t type, int32_t point, int16_t low, int16_t high) {
    auto c = std::make_unique<StateChange>();
    c->type = type;
    c->point = point;
    c->low_state = low;
    c->high_state = high;
    return c;
}

inline std::unique_ptr<MaterialState> state_of(int16_t kind, int16_t heat_capacity) {
    auto s = std::make_unique<MaterialState>();
    s->kind = kind;
    s->solid.heat_capacity = heat_capacity;
    s->liquid.heat_capacity = heat_capacity;
    s->gas.heat_capacity = heat_capacity;
    return s;
}

// A reference to an embedded material in `state`.
inline MaterialRef flesh(int16_t state = 0) {
    MaterialRef ref;
    init_material_ref(ref);
    ref.embedded = std::make_unique<Material>();
    Material& m = *ref.embedded;
    init_material(m);
    m.states.push_back(state_of(STATE_SOLID, 7));
    m.states.push_back(state_of(STATE_LIQUID, 5));
    m.states.push_back(state_of(STATE_GAS, 3));
    m.changes.push_back(change(CHANGE_TEMPERATURE, 350, 0, 1));
    m.changes.push_back(change(CHANGE_TEMPERATURE, 500, 1, 2));
    m.changes.push_back(change(CHANGE_DAMAGE_ABOVE_TEMP, 330, DAMAGE_BURN, 10));
    ref.state = state;
    return ref;
}

inline std::unique_ptr<TissueLayer> layer(int16_t circulation, int16_t pain, int16_t nerves) {
    auto l = std::make_unique<TissueLayer>();
    l->material = flesh();
    l->circulation = circulation;
    l->pain = pain;
    l->nerves = nerves;
    return l;
}

inline std::unique_ptr<BodyDefinition> make_definition() {
    auto d = std::make_unique<BodyDefinition>();
    d->body_temperature = BODY_TEMPERATURE;
    auto trunk = std::make_unique<BodyPartDef>();
    init_body_component(trunk->component);
    trunk->component.tissue_layers.push_back(layer(30, 45, 1));
    trunk->component.tissue_layers[0]->material_variations = {-1, 0, -1};
    trunk->component.tissue_layers.push_back(layer(60, 15, 0));
    auto regulate = std::make_unique<PartFunction>();
    regulate->type = FUNCTION_REGULATE_TEMPERATURE;
    regulate->tissue_layer = -1;
    trunk->component.functions.push_back(std::move(regulate));
    d->parts.push_back(std::move(trunk));

    auto arm = std::make_unique<BodyPartDef>();
    arm->parent = TRUNK;
    init_body_component(arm->component);
    arm->component.tissue_layers.push_back(layer(12, 9, 0));
    arm->component.body_temperature_modifier = ARM_MOD;
    auto claw = std::make_unique<AdjunctDef>();
    claw->number = 2;
    init_body_component(claw->component);
    claw->component.tissue_layers.push_back(layer(3, 4, 0));
    arm->adjuncts.push_back(std::move(claw));
    d->parts.push_back(std::move(arm));

    auto hand = std::make_unique<BodyPartDef>();
    hand->parent = ARM;
    init_body_component(hand->component);
    hand->component.tissue_layers.push_back(layer(8, 6, 0));
    d->parts.push_back(std::move(hand));
    return d;
}

// Every layer at its part's own temperature; the definition must outlive the body.
inline void make_body(CreatureBody& body, BodyDefinition& definition, bool regulates) {
    instantiate_part_tree(body.parts, definition);
    body.part_definition_source = &definition;
    body.body_definition = &definition;
    body.parts.body_flags = regulates ? BODY_REGULATES_TEMPERATURE : 0;
    for (size_t p = 0; p < body.parts.parts.size(); ++p) {
        BodyPart& part = *body.parts.parts[p];
        const int32_t t = BODY_TEMPERATURE + definition.parts[p]->component.body_temperature_modifier;
        for (auto& l : part.state.layers) l->temperature = t;
        for (size_t a = 0; a < part.adjuncts.size(); ++a)
            for (auto& l : part.adjuncts[a]->state.layers)
                l->temperature = BODY_TEMPERATURE + definition.parts[p]->adjuncts[a]->component.body_temperature_modifier;
    }
    auto colour = std::make_unique<ColourPattern>();
    colour->entries.push_back(ColourEntry{17, 3, 61, 9});
    colour->count = 1;
    body.colour_patterns.push_back(std::move(colour));
    body.condition_stale = 1;
}

}  // namespace heat_fixture
