// Test helper: a fully specified species in memory with every list non-empty and every value
// different, for round trips, copies and frees.
#pragma once

#include <memory>
#include <string>

#include "defs/species.h"

namespace species_builder {

// Numbers the pattern from base to base + 5, so a check can work out any field from the base its
// caller passed. In make_body(10) the head's iris pattern has base 20 and its first entry starts
// at 20; the pupil pattern has base 30, hence symbol 34 and clarity 35.
inline std::unique_ptr<ColourPattern> make_pattern(int base) {
    auto p = std::make_unique<ColourPattern>();
    p->entries = {ColourEntry{static_cast<int16_t>(base), static_cast<int16_t>(base + 1),
                              static_cast<int16_t>(base + 2), static_cast<int16_t>(base + 3)}};
    // Matches the single entry put in the list above; change both together.
    p->count = 1;
    p->kind = PATTERN_STRIPED;
    p->symbol = static_cast<int16_t>(base + 4);
    p->clarity = static_cast<int16_t>(base + 5);
    return p;
}

inline MaterialRef list_ref(int32_t index, int16_t state) {
    MaterialRef r;
    // Runs before the three assignments so that it cannot undo them; the remaining fields keep
    // what it sets.
    init_material_ref(r);
    r.kind = REF_MATERIAL_LIST;
    r.index = index;
    r.state = state;
    return r;
}

// Numbers most fields upwards from base. make_layer passes its own base plus 50, which keeps these
// numbers clear of the layer's base + 1 to base + 4.
inline std::unique_ptr<Growth> make_growth(int base) {
    auto g = std::make_unique<Growth>();
    g->shape_kind = SHAPE_SPIKE;
    // The field descriptor has to belong to the shape_kind chosen above. The added half is exact
    // in a float, so the value can be compared without a tolerance.
    set_shape_field(g->shape, SPIKE_SHAPE.length_to_width, static_cast<float>(base) + 0.5f);
    // The remainder keeps the angle between 0 and 89 however large base grows: the growth on the
    // head in make_body(10) has base 160 and gets 70.
    set_shape_field(g->shape, SPIKE_SHAPE.angle, static_cast<int16_t>(base % 90));
    g->material = list_ref(1, 0);
    g->pattern_type = GROWTH_PATTERN_SPOTS;
    g->pattern_symbol = static_cast<int16_t>(base + 1);
    g->pattern_detail = static_cast<int16_t>(base + 2);
    g->pattern_number = static_cast<int16_t>(base + 3);
    g->location = GROWTH_TOP;
    g->location_adjunct = 1;
    g->number = static_cast<int16_t>(base + 4);
    g->circulation = static_cast<int16_t>(base + 5);
    g->pain = static_cast<int16_t>(base + 6);
    g->nerves = static_cast<int16_t>(base + 7);
    // Held through an owning pointer, so a copy needs a reference of its own to outlive the
    // source; the copy test reads this index after freeing the species.
    g->scar_material = std::make_unique<MaterialRef>(list_ref(0, 0));
    g->heal_time = base + 8;
    g->pain_decrease_time = base + 9;
    g->scar_depth_low = 2;
    g->scar_depth_high = 5;
    g->attack = std::make_unique<AttackPart>(AttackPart{22, 1, 0});
    g->force_attack = 1;
    g->socket = 1;
    // Sums of powers of two such as 0.125 and 0.0625 have exact binary forms, so they survive
    // storage and comparison without rounding.
    g->socket_force = 0.125;
    g->size = base + 0.0625;
    g->material_variations = {0, -1};
    g->scar_variations = {0};
    g->model_frill = 3;
    g->name = "quill";
    g->group_name = "quills";
    // Entry 0 of growth_names and growth_group_names in make_body holds the same two texts as name
    // and group_name here, so keep the three places in step.
    g->shared_name_index = 0;
    return g;
}

// Builds a layer with one growth. fill_component passes its own base plus 100, so a component of
// base 10 has a layer of base 110 and a growth of base 160.
inline std::unique_ptr<TissueLayer> make_layer(int base) {
    auto l = std::make_unique<TissueLayer>();
    l->growths.push_back(make_growth(base + 50));
    l->material = list_ref(0, 0);
    l->depth = 3;
    l->circulation = static_cast<int16_t>(base + 1);
    l->pain = static_cast<int16_t>(base + 2);
    l->nerves = static_cast<int16_t>(base % 100);
    l->scar_material = std::make_unique<MaterialRef>(list_ref(1, 1));
    l->heal_time = base + 3;
    l->pain_decrease_time = base + 4;
    l->scar_depth_low = 1;
    l->scar_depth_high = 4;
    l->structural = 1;
    // This list and scar_variations differ in length and content, so a copy that mixed them up
    // would not match its source.
    l->material_variations = {0};
    l->scar_variations = {-1, 0};
    l->name = "hide";
    return l;
}

// A component with a shape, an attack part, a layer with a growth, a function, a model with
// deformations and posture, and a custom texture. `eye` makes it an Eye with both patterns.
inline void fill_component(BodyComponent& c, int base, bool eye, const char* model) {
    // The shape kind and the descriptors used with set_shape_field must come from the same family,
    // so each branch sets both. The horn branch leaves the two pattern pointers unset.
    if (eye) {
        c.shape_kind = SHAPE_EYE;
        // The braces make the constant a uint8_t instead of an int, so the value handed over has
        // an explicit width, as with the casts below.
        set_shape_field(c.shape, EYE_SHAPE.has_iris, uint8_t{1});
        set_shape_field(c.shape, EYE_SHAPE.has_pupil, uint8_t{1});
        set_shape_field(c.shape, EYE_SHAPE.pupil_shape, static_cast<int16_t>(base + 1));
        set_shape_field(c.shape, EYE_SHAPE.descriptor, int16_t{2});
        set_shape_field(c.shape, EYE_SHAPE.eye_shape, int16_t{4});
        set_shape_field(c.shape, EYE_SHAPE.protrusion, static_cast<int16_t>(base % 100));
        set_shape_field(c.shape, EYE_SHAPE.number_of_facets, static_cast<int16_t>(base + 2));
        set_shape_field(c.shape, EYE_SHAPE.iris_pattern_variation, int32_t{0});
        set_shape_field(c.shape, EYE_SHAPE.pupil_pattern_variation, int32_t{-1});
        // The two patterns use base + 10 to base + 15 and base + 20 to base + 25, so an iris taken
        // for a pupil shows up in any field that is numbered.
        c.shape.iris_pattern = make_pattern(base + 10);
        c.shape.pupil_pattern = make_pattern(base + 20);
    } else {
        c.shape_kind = SHAPE_HORN;
        set_shape_field(c.shape, HORN_SHAPE.descriptor, int16_t{3});
        set_shape_field(c.shape, HORN_SHAPE.twistiness, static_cast<int16_t>(base % 100));
        set_shape_field(c.shape, HORN_SHAPE.length_to_width, static_cast<float>(base) + 0.25f);
        set_shape_field(c.shape, HORN_SHAPE.hollow_percentage, int16_t{17});
    }
    c.size = base + 0.5;
    c.stance_part = 1;
    // Stays between 15 and 22 for the non-negative bases used here: base 10 gives 17 and base 30
    // gives 21.
    c.attack = std::make_unique<AttackPart>(AttackPart{static_cast<int16_t>(15 + base % 8), 1, 0});
    c.mobility_group = MOBILITY_TWO;
    c.held_rigid = 1;
    c.mobility_flags = MOBILITY_SEEK_UP | MOBILITY_SEEK_DOWN;
    c.muscles = MUSCLES_FROM_PARENT;
    c.template_value = base + 3;
    c.connection_location = 44;
    // Differs from what numbering the models would give. A full copy numbers components with a
    // model file 0, 1, 2 and leaves the others alone, so part 1 of make_body(10) still shows 34.
    c.model_number = static_cast<int16_t>(base + 4);
    c.state_byte = 6;
    c.tissue_layers.push_back(make_layer(base + 100));
    auto f = std::make_unique<PartFunction>();
    f->type = FUNCTION_SENSE_CUSTOM_FIELD;
    f->damage_to_impair = IMPAIR_MODERATE;
    // Both indexes are 0, which matches the layer pushed just above and the one growth make_layer
    // gives it.
    f->tissue_layer = 0;
    f->growth = 0;
    f->temperature_flags = FUNCTION_LOW_TEMPERATURE | FUNCTION_HIGH_TEMPERATURE;
    // Four different numbers, so exchanging a start with an end or a minimum with a maximum
    // changes the result.
    f->start_min_temp = 2901;
    f->end_min_temp = 2802;
    f->start_max_temp = 3103;
    f->end_max_temp = 3204;
    f->field = 2;
    c.functions.push_back(std::move(f));
    c.socket = 1;
    c.socket_force = 0.75;
    c.body_temperature_modifier = -base;
    // A null model leaves this whole group at its defaults. make_body passes a name for the head
    // and its tooth and null for the horn and its tooth, so one body covers both cases.
    if (model) {
        c.model_file = model;
        // Two deformations spread over five parallel lists: position i in each belongs to the same
        // one, so the lists must keep equal lengths.
        c.deformation_types = {2, 5};
        c.deformation_degree_low = {-1.5f, -2.5f};
        c.deformation_mid_point = {0.5f, 0.25f};
        c.deformation_degree_high = {3.5f, 4.5f};
        c.deformation_averages = {1, 6};
        c.symmetry_body_part = 0;
        c.symmetry_adjunct = 1;
        c.rotation_low = -0.5f;
        c.rotation_mid_point = 0.125f;
        c.rotation_high = 0.75f;
        c.rotation_averages = 5;
        c.direction_low = {-0.25f, 0.5f, 1};
        c.direction_mid_point = {0.125f, -0.375f, 0.875f};
        c.direction_high = {0.625f, 0.0625f, -1};
        c.direction_averages = 7;
    }
    auto t = std::make_unique<CustomTexture>();
    t->file_name = "bark";
    t->chance = static_cast<int16_t>(base + 5);
    c.custom_textures.push_back(std::move(t));
}

// Uses base to base + 15, with each triple in the order mean, variability, averages. Callers step
// base by 20, so neighbouring attributes do not overlap, apart from the small averages of value.
inline AttributeSpec make_attribute(int base) {
    AttributeSpec a;
    a.modifier = base;
    // The averages do not follow the base + 3 pattern but stay between 3 and 9; base 400 gives 4.
    // Values above 20 are what the reader resets in records of 40021 and below.
    a.value = {base + 1, base + 2, 3 + base % 7};
    a.potential = {base + 4, base + 5, base + 6};
    a.difficulty = {base + 7, base + 8, base + 9};
    a.rust_speed = {base + 10, base + 11, base + 12};
    a.demote_speed = {base + 13, base + 14, base + 15};
    return a;
}

// Two parts with one adjunct each, plus at least one entry in each list the body tests look at.
// The literal numbers in those tests follow from the base passed here, so changing an offset means
// changing them too.
inline std::unique_ptr<BodyDefinition> make_body(int base) {
    auto body = std::make_unique<BodyDefinition>();
    for (int p = 0; p < 2; ++p) {
        auto part = std::make_unique<BodyPartDef>();
        part->name = p == 0 ? "head" : "horn";
        // The head gets -1, meaning no parent, and the horn gets 0, the head's position in the
        // list.
        part->parent = static_cast<int16_t>(p - 1);
        part->designation = p == 0 ? DESIGNATION_MAIN_CENTER : DESIGNATION_SENSE_CENTER;
        part->form_group = static_cast<int16_t>(base + 10 + p);
        part->form_node_type = static_cast<int16_t>(3 + p);
        part->form_node_place = FORM_PLACE_LINEAR;
        fill_component(part->component, base + 20 * p, p == 0, p == 0 ? "skull" : nullptr);
        auto adjunct = std::make_unique<AdjunctDef>();
        adjunct->name = "tooth";
        adjunct->number = static_cast<int16_t>(base + 30 + p);
        adjunct->embedded = static_cast<uint8_t>(p);
        adjunct->depth = static_cast<uint8_t>(2 + p);
        fill_component(adjunct->component, base + 40 + p, false, p == 0 ? "fang" : nullptr);
        part->adjuncts.push_back(std::move(adjunct));
        body->parts.push_back(std::move(part));
    }
    auto cluster = std::make_unique<BodyCluster>();
    cluster->name = "crown";
    // Pairs of part and adjunct: -1 stands for the part itself, so these are the head and the
    // horn's tooth.
    cluster->members = {ClusterMember{0, -1}, ClusterMember{1, 0}};
    cluster->host_part = 1;
    cluster->host_adjunct = 0;
    body->clusters.push_back(std::move(cluster));
    body->relations.push_back(std::make_unique<BodyRelation>(BodyRelation{1, 0, 0, -1, RELATION_CONNECT, 45}));
    auto spec = std::make_unique<MaterialSpec>();
    spec->material.name = "ichor";
    auto state = std::make_unique<MaterialState>();
    state->kind = STATE_LIQUID;
    // Comes before the name and viscosity are set, so that the defaults cannot replace them.
    default_state_properties(*state);
    state->name = "ichor fluid";
    state->liquid.viscosity = static_cast<int16_t>(base + 7);
    spec->material.states.push_back(std::move(state));
    spec->classes = {4, 9};
    spec->degrees = {60, -25};
    body->material_specs.push_back(std::move(spec));
    auto tract = std::make_unique<Tract>();
    tract->type = TRACT_NERVOUS;
    // The two nodes list each other as connections, and the second has two roles, so role lists of
    // different lengths follow one another in the record.
    tract->nodes.push_back(std::make_unique<TractNode>(TractNode{0, -1, {1}, {ROLE_NERVOUS_THOUGHT}}));
    tract->nodes.push_back(std::make_unique<TractNode>(TractNode{1, 0, {0}, {ROLE_NERVOUS_PASSAGE, 2}}));
    body->tracts.push_back(std::move(tract));
    // The second name is empty but present. The round trip checks that it does not come back as a
    // missing text.
    body->growth_names = {"quill", OwnedText{""}};
    body->growth_group_names = {"quills", "spines"};
    for (int i = 0; i < PHYSICAL_ATTRIBUTE_COUNT; ++i) body->physical[static_cast<size_t>(i)] = make_attribute(base + 200 + 20 * i);
    body->circulatory_material = std::make_unique<MaterialRef>(list_ref(1, 1));
    body->circulatory_material->overrides.push_back(make_pattern(base + 60));
    body->circulatory_variations = {-1, 0};
    body->blood_amount = 1.625;
    body->consciousness = CONSCIOUSNESS_CENTRALIZED;
    body->respiration = RESPIRATION_THROUGH_MEMBRANE;
    body->circulation = CIRCULATION_OPEN;
    body->body_temperature = 3150 + base;
    // Alternating values make exchanged neighbours visible. The record stores stunned before
    // nauseated, unlike the order here, and those two differ.
    body->can_pass_out = 1;
    body->can_become_nauseated = 0;
    body->can_be_stunned = 1;
    body->feels_pain = 0;
    body->uses_energy = 1;
    // Read in pairs with stance_adjuncts, giving the head itself and the horn's tooth. The reader
    // refuses lists of unequal length.
    body->stance_parts = {0, 1};
    body->stance_adjuncts = {-1, 0};
    body->default_attacks.push_back(std::make_unique<DefaultAttack>(DefaultAttack{1, 0, 0, -1, 35}));
    body->contacts.push_back(std::make_unique<BodyContact>(BodyContact{{0, 1}, {0, -1}}));
    auto variation = std::make_unique<ColourVariation>();
    for (size_t i = 0; i < VARIATION_KEY_BYTES; ++i) variation->source_key[i] = static_cast<uint8_t>(base + i);
    for (int i = 0; i < PATTERN_WEIGHT_COUNT; ++i) variation->pattern_weights[i] = static_cast<int16_t>(100 * i + 7);
    variation->pattern_detail = {10, 90};
    variation->roughness = {2, 7};
    variation->moistness = {1, 6};
    for (int i = 0; i < VARIATION_RESERVED_COUNT; ++i) variation->reserved[i] = static_cast<int16_t>(-i - 1);
    // Shared ownership matters here: a copied body holds the same entry, not a duplicate, and the
    // entry goes away with its last holder.
    variation->colours.push_back(std::make_shared<VariationColour>(VariationColour{5, 700, {3, 30}, {4, 40}, {5, 250}}));
    variation->colours.push_back(std::make_shared<VariationColour>(VariationColour{6, 300, {6, 60}, {7, 70}, {8, 80}}));
    body->colour_variations.push_back(std::move(variation));
    body->size = 12.375;
    body->size_variability = 300;
    body->size_averages = 8;
    body->motif = 2;
    body->form = 5;
    // Slot 0 alone is filled. Its type of 11 tells it apart from the empty slots, whose type is 0,
    // which shows whether a copy took the features.
    for (int i = 0; i < RANKED_FEATURE_KEYS; ++i) body->features[0].keys[i] = static_cast<int16_t>(i + 1);
    body->features[0].kind = 3;
    body->features[0].type = 11;
    body->features[0].weight = 800;
    body->features[0].value = -9;
    return body;
}

// Species 0 of species_table in the tests that resolve references: castes 0 "Queen" (body,
// mental block, two abilities) and 1 "Worker" (no body, no mental block, no abilities).
inline std::unique_ptr<Species> make_species() {
    auto s = std::make_unique<Species>();
    s->name = "Thornback";
    s->plural = "Thornbacks";
    s->adjective = "Thornbacked";
    s->seed = 918273;
    s->occurrence = GROUP_SIZE_LARGE_GROUPS;
    s->diet_breadth = 64;
    s->diet = DIET_LITHOVORE;
    s->clade_index = 12;
    s->type = SPECIES_FULLY_SPECIFIED;
    s->castes = std::make_unique<CasteSet>();
    // Not kept by a round trip: the reader puts the index it is called with here.
    s->castes->species_index = 0;
    s->castes->caste_system = CASTE_SYSTEM_GENDER;
    auto queen = std::make_unique<Caste>();
    queen->name = "Queen";
    queen->adjective = "Queenly";
    queen->plural = "Queens";
    queen->index = 0;
    queen->pronoun = PRONOUN_SHE;
    // Base 10 is behind the literals in the tests, such as iris colour 20, pupil symbol 34 and
    // blood override clarity 75.
    queen->body = make_body(10);
    queen->mental = std::make_unique<AttributeBlock>();
    for (int i = 0; i < MENTAL_ATTRIBUTE_COUNT; ++i) (*queen->mental)[static_cast<size_t>(i)] = make_attribute(400 + 20 * i);
    for (int i = 0; i < 2; ++i) {
        auto a = std::make_unique<Ability>();
        // The second ability has no name at all, which must read back as missing, not as an empty
        // text.
        a->name = i == 0 ? OwnedText{"Burrow"} : std::nullopt;
        a->value = {10 + i, 20 + i, 30 + i};
        a->potential = {40 + i, 50 + i, 60 + i};
        a->difficulty = {70 + i, 80 + i, 90 + i};
        a->rust_speed = {110 + i, 120 + i, 130 + i};
        a->demote_speed = {140 + i, 150 + i, 160 + i};
        a->type = static_cast<uint8_t>(ABILITY_INNATE_POWER + i);
        // Shifting gives the two abilities different single bits.
        a->flags = static_cast<uint8_t>(ABILITY_CAN_IMPROVE << i);
        queen->abilities.push_back(std::move(a));
    }
    auto worker = std::make_unique<Caste>();
    worker->name = "Worker";
    worker->adjective = "Workerly";
    worker->plural = "Workers";
    worker->index = 1;
    worker->pronoun = PRONOUN_IT;
    // The order of the two pushes must agree with the index set on each caste. Both local pointers
    // are null afterwards.
    s->castes->castes.push_back(std::move(queen));
    s->castes->castes.push_back(std::move(worker));
    return s;
}

}  // namespace species_builder
