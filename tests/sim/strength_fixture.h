// Test helper: a small standing body for the strength, stance, mobility and grasp tests.
//
//   part 0 trunk  (root, size 800, a sac, local muscles, one "Slight" Movement entry)
//   part 1 leg    (on the trunk, size 300, an appendage 4 long to wide, local muscles, "Any" Movement)
//   part 2 foot   (on the leg, size 60, muscles from the parent, "Any" Movement, stands)
//          adjunct 0 claw (size 4, depth 0, local muscles, "Any" Movement)
//          adjunct 1 bone (size 9, depth 2, local muscles, no Movement)
//   part 3 arm    (on the trunk, size 150, local muscles, no Movement)
//
// Every component has one surface layer of a solid of its own density. The body has relative
// size 1.5, Strength 1250, Endurance 99 and no nerve model (every nerve factor 1).
#pragma once

#include <memory>

#include "defs/species.h"
#include "sim/body_instantiation.h"
#include "sim/creature.h"

namespace strength_fixture {

enum Part : int32_t { TRUNK = 0, LEG = 1, FOOT = 2, ARM = 3 };
enum FootAdjunct : int32_t { CLAW = 0, BONE = 1 };

inline MaterialRef solid_of_density(double density) {
    MaterialRef ref;
    init_material_ref(ref);
    ref.embedded = std::make_unique<Material>();
    init_material(*ref.embedded);
    auto state = std::make_unique<MaterialState>();
    state->kind = STATE_SOLID;
    state->solid.density = density;
    ref.embedded->states.push_back(std::move(state));
    ref.state = 0;
    return ref;
}

inline void fill_component(BodyComponent& c, double size, int16_t shape, float length_to_width, int16_t muscles,
                           int16_t movement_sensitivity, double density) {
    init_body_component(c);
    c.size = size;
    c.shape_kind = shape;
    if (shape == SHAPE_APPENDAGE) set_shape_field(c.shape, APPENDAGE_SHAPE.length_to_width, length_to_width);
    c.muscles = muscles;
    auto layer = std::make_unique<TissueLayer>();
    layer->material = solid_of_density(density);
    layer->depth = 0;
    c.tissue_layers.push_back(std::move(layer));
    if (movement_sensitivity >= 0) {
        auto f = std::make_unique<PartFunction>();
        f->type = FUNCTION_MOVEMENT;
        f->damage_to_impair = movement_sensitivity;
        f->tissue_layer = -1;
        f->growth = -1;
        c.functions.push_back(std::move(f));
    }
}

inline std::unique_ptr<BodyPartDef> make_part(const char* name, int16_t parent, double size, int16_t shape,
                                              float length_to_width, int16_t muscles, int16_t movement,
                                              double density) {
    auto p = std::make_unique<BodyPartDef>();
    p->name = name;
    p->parent = parent;
    fill_component(p->component, size, shape, length_to_width, muscles, movement, density);
    return p;
}

inline std::unique_ptr<AdjunctDef> make_adjunct(const char* name, double size, uint8_t depth, int16_t movement,
                                                double density) {
    auto a = std::make_unique<AdjunctDef>();
    a->name = name;
    a->number = 1;
    a->depth = depth;
    fill_component(a->component, size, SHAPE_CLAW, 0, MUSCLES_LOCAL, movement, density);
    return a;
}

inline std::unique_ptr<BodyDefinition> make_definition() {
    auto d = std::make_unique<BodyDefinition>();
    d->parts.push_back(make_part("trunk", -1, 800, SHAPE_SAC, 0, MUSCLES_LOCAL, IMPAIR_SLIGHT, 1.25));
    d->parts.push_back(make_part("leg", 0, 300, SHAPE_APPENDAGE, 4.0f, MUSCLES_LOCAL, IMPAIR_ANY, 1.5));
    d->parts.push_back(make_part("foot", 1, 60, SHAPE_APPENDAGE, 2.0f, MUSCLES_FROM_PARENT, IMPAIR_ANY, 1.75));
    d->parts.push_back(make_part("arm", 0, 150, SHAPE_APPENDAGE, 3.0f, MUSCLES_LOCAL, -1, 1.125));
    d->parts[FOOT]->adjuncts.push_back(make_adjunct("claw", 4, 0, IMPAIR_ANY, 3.0));
    d->parts[FOOT]->adjuncts.push_back(make_adjunct("bone", 9, 2, -1, 2.0));
    d->size = 1000;
    d->uses_energy = 1;
    return d;
}

// The definition must outlive the body.
inline void make_body(CreatureBody& body, BodyDefinition& definition) {
    instantiate_part_tree(body.parts, definition);
    body.part_definition_source = &definition;
    body.body_definition = &definition;
    body.relative_size = 1.5;
    body.physical[ATTRIBUTE_STRENGTH].level = 1250;
    body.physical[ATTRIBUTE_DEXTERITY].level = 700;
    body.physical[ATTRIBUTE_ENDURANCE].level = 99;
    body.physical[ATTRIBUTE_ENDURANCE].maximum = 5000;
    body.physical[ATTRIBUTE_ENDURANCE].cost_factor = 500;
    body.parts.parts[FOOT]->state.primary_stance = 1;
    body.condition_stale = 1;
}

// A creature entry with a body of the definition, `minds` minds with their intents and the given
// id, body species and name (none when null); not yet in creature_list or the map.
inline std::unique_ptr<CreatureEntry> make_creature_entry(BodyDefinition& definition, int32_t id,
                                                          int32_t species = 0, const char* name = nullptr,
                                                          int minds = 1) {
    auto entry = std::make_unique<CreatureEntry>();
    entry->handle = std::make_unique<CreatureHandle>();
    entry->handle->creature = std::make_unique<Creature>();
    Creature& creature = *entry->handle->creature;
    creature.id = id;
    creature.body = std::make_unique<CreatureBody>();
    make_body(*creature.body, definition);
    if (name) creature.body->name = name;
    creature.body->species = species;
    for (int m = 0; m < minds; ++m) {
        creature.minds.push_back(std::make_unique<CreatureMind>());
        creature.intents.push_back(std::make_unique<MindIntent>());
    }
    return entry;
}

// A wound on a part or adjunct's whole component.
inline WoundRecord& add_wound(CreatureBody& body, int16_t part, int16_t adjunct, uint8_t severity, uint8_t first_extent,
                              uint8_t second_extent) {
    auto w = std::make_unique<WoundRecord>();
    w->part = part;
    w->adjunct = adjunct;
    w->severity = severity;
    w->first_extent = first_extent;
    w->second_extent = second_extent;
    w->id = body.next_wound_id++;
    body.wounds.push_back(std::move(w));
    body.condition_stale = 1;
    return *body.wounds.back();
}

}  // namespace strength_fixture
