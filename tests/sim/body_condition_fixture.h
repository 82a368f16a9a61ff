// Test helper: small body definitions built field by field, living bodies made from them, the
// materials their tissues name (in material_list), and wounds placed on their tissue.
#pragma once

#include <memory>

#include "sim/body_instantiation.h"
#include "sim/creature_body.h"
#include "stock/material.h"

namespace body_fixture {

// material_list entries the fixtures name: every density differs.
enum FixtureMaterial : int32_t { FLESH = 0, BONE = 1, VAPOUR = 2, BLOOD = 3 };
constexpr double FLESH_SOLID_DENSITY = 2.0;   // state 0
constexpr double FLESH_LIQUID_DENSITY = 3.0;  // state 1
constexpr double BONE_DENSITY = 5.0;          // state 0, solid
constexpr double VAPOUR_DENSITY = 7.0;        // state 0, a gas: weighs nothing in tissue
constexpr double BLOOD_DENSITY = 1.5;         // state 0, liquid

// Only the field matching the kind takes the density, and for a gas that field is gas.mass. A kind
// other than solid, liquid or gas keeps its defaults and drops the density.
inline std::unique_ptr<MaterialState> fixture_state(int16_t kind, double density) {
    auto state = std::make_unique<MaterialState>();
    state->kind = kind;
    // Runs after the kind is set and before the density is written, so the defaults cannot
    // overwrite the fixture's number.
    default_state_properties(*state);
    if (kind == STATE_SOLID) state->solid.density = density;
    if (kind == STATE_LIQUID) state->liquid.density = density;
    if (kind == STATE_GAS) state->gas.mass = density;
    return state;
}

// Fills material_list with the four materials (it must be empty); clear_material_list() undoes it.
inline void add_fixture_materials() {
    // The second state is optional: with nullptr the entry has state 0 alone, so a reference to
    // state 1 is only meaningful for FLESH.
    auto add = [](std::unique_ptr<MaterialState> a, std::unique_ptr<MaterialState> b) {
        auto entry = std::make_unique<MaterialListEntry>();
        entry->material.states.push_back(std::move(a));
        if (b) entry->material.states.push_back(std::move(b));
        material_list.push_back(std::move(entry));
    };
    // The order of these calls must match FixtureMaterial, because its values are used as indexes
    // into material_list. With one entry already present, FLESH (0) would name that entry and BONE
    // (1) would name flesh.
    add(fixture_state(STATE_SOLID, FLESH_SOLID_DENSITY), fixture_state(STATE_LIQUID, FLESH_LIQUID_DENSITY));
    add(fixture_state(STATE_SOLID, BONE_DENSITY), nullptr);
    add(fixture_state(STATE_GAS, VAPOUR_DENSITY), nullptr);
    add(fixture_state(STATE_LIQUID, BLOOD_DENSITY), nullptr);
}

// Initialises the reference first, then sets index and state, so both survive whatever the
// initialiser writes.
inline void set_ref(MaterialRef& ref, int32_t material, int16_t state = 0) {
    init_material_ref(ref);
    ref.index = material;
    ref.state = state;
}

// Parts are numbered by the order of these calls, and parent is stored unchecked. The returned
// reference stays valid as more parts are added, since the list holds pointers and growing it does
// not move the part itself.
inline BodyPartDef& add_part(BodyDefinition& def, int16_t parent, double size) {
    auto part = std::make_unique<BodyPartDef>();
    part->parent = parent;
    part->component.size = size;
    def.parts.push_back(std::move(part));
    return *def.parts.back();
}

inline AdjunctDef& add_adjunct(BodyPartDef& part, double size, bool embedded) {
    auto adjunct = std::make_unique<AdjunctDef>();
    adjunct->component.size = size;
    adjunct->embedded = embedded ? 1 : 0;
    part.adjuncts.push_back(std::move(adjunct));
    return *part.adjuncts.back();
}

// Appends at the end, so the layer's index, as used by add_function and WoundFields, is the call
// order and not its depth.
inline TissueLayer& add_layer(BodyComponent& component, int16_t depth, int32_t material, int16_t state = 0,
                              int16_t nerves = 0) {
    auto layer = std::make_unique<TissueLayer>();
    layer->depth = depth;
    layer->nerves = nerves;
    set_ref(layer->material, material, state);
    component.tissue_layers.push_back(std::move(layer));
    return *component.tissue_layers.back();
}

inline Growth& add_growth(TissueLayer& layer, double size, int16_t number, int32_t material, int16_t nerves = 0) {
    auto growth = std::make_unique<Growth>();
    growth->size = size;
    growth->number = number;
    growth->nerves = nerves;
    // The state is always 0 here, so a FLESH growth gets the solid density 2.0, never the liquid
    // 3.0.
    set_ref(growth->material, material, 0);
    layer.growths.push_back(std::move(growth));
    return *layer.growths.back();
}

// The defaults of -1 tie the function to no particular layer or growth. The sensitivity argument
// ends up in damage_to_impair.
inline PartFunction& add_function(BodyComponent& component, int16_t type, int16_t sensitivity, int16_t layer = -1,
                                  int16_t growth = -1, int32_t field = 0) {
    auto function = std::make_unique<PartFunction>();
    function->type = type;
    function->damage_to_impair = sensitivity;
    function->tissue_layer = layer;
    function->growth = growth;
    function->field = field;
    component.functions.push_back(std::move(function));
    return *component.functions.back();
}

// A living body of the definition, caches unset and condition-stale as at creation.
inline void make_living_body(CreatureBody& body, BodyDefinition& def, double relative_size = 1.0) {
    instantiate_part_tree(body.parts, def);
    // The body keeps plain pointers to the definition, so def must outlive the body and stay at
    // the same address.
    body.part_definition_source = &def;
    body.body_definition = &def;
    body.relative_size = relative_size;
}

// With the defaults a wound lies on part 0 itself, with -1 for no adjunct, layer or growth; a test
// sets only the fields it cares about.
struct WoundFields {
    int16_t part = 0;
    int16_t adjunct = -1;
    int16_t layer = -1;
    int16_t growth = -1;
    uint8_t severity = 0;
    uint8_t first_extent = 0;
    uint8_t second_extent = 0;
    int16_t nerve_damage = 0;
};

inline WoundRecord& add_wound(CreatureBody& body, const WoundFields& fields) {
    auto wound = std::make_unique<WoundRecord>();
    wound->part = fields.part;
    wound->adjunct = fields.adjunct;
    wound->layer = fields.layer;
    wound->growth = fields.growth;
    wound->severity = fields.severity;
    wound->first_extent = fields.first_extent;
    wound->second_extent = fields.second_extent;
    wound->nerve_damage = fields.nerve_damage;
    // Taking the id from the body's own counter keeps ids distinct among wounds added here: a
    // counter at 4 gives this wound 4 and the next one 5.
    wound->id = body.next_wound_id++;
    body.wounds.push_back(std::move(wound));
    return *body.wounds.back();
}

}  // namespace body_fixture
