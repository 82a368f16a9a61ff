// Test helpers for species generation: a fixture motif and form built in code (a body with a
// head, arms, legs and a tail, species materials, a growth, adjunct templates, a cluster, a
// relation, a tract, alterations and three caste systems), the global tables they go into, and
// small builders for members and component sets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "defs/clade.h"
#include "defs/form.h"
#include "defs/motif.h"
#include "defs/motif_material.h"
#include "defs/species.h"
#include "defs/species_file.h"
#include "defs/species_generation.h"
#include "gen/body_plan.h"
#include "gen/component_generation_fixture.h"
#include "platform/random.h"
#include "stock/material_class_file.h"
#include "stock/symbol_template.h"

namespace gen_fixture {

// Every global table generation reads, emptied before and after the test, random_state kept.
struct GenerationTables {
    // As a member it is built before the constructor body empties the tables and destroyed after
    // the destructor body has emptied them again, so the state it keeps spans both clears.
    RandomStateGuard random;
    GenerationTables() { clear(); }
    ~GenerationTables() { clear(); }
    // The tables are globals, so a test declares a GenerationTables before it loads anything.
    // Starting from empty tables is what puts the fixture motif, form, class and first species at
    // index 0, which the tests use directly.
    static void clear() {
        species_table.clear();
        motif_list.clear();
        form_list.clear();
        cladogram.clear();
        material_class_list.clear();
        symbol_template_list.clear();
    }
};

// Callers set the remaining fields on the returned member. For a member attached to another,
// parent_member is a position in the same set's member list, so the parent has to be pushed at the
// position the child names.
inline std::unique_ptr<ComponentChoice> member(const char* name, int16_t block, int16_t number_min, int16_t number_max,
                                               int32_t size_min, int32_t size_max) {
    auto m = std::make_unique<ComponentChoice>();
    m->name = name;
    m->building_block = block;
    m->number_min = number_min;
    m->number_max = number_max;
    m->size_min = size_min;
    m->size_max = size_max;
    m->size_divisor = 1.0;
    return m;
}

inline std::unique_ptr<FormNodeComponentSet> standard_set() { return std::make_unique<FormNodeComponentSet>(); }

// A group set choosing among other sets by weight.
inline std::unique_ptr<FormNodeComponentSet> group_set(std::initializer_list<std::pair<int16_t, int16_t>> options) {
    auto set = std::make_unique<FormNodeComponentSet>();
    set->kind = COMPONENT_SET_GROUP;
    for (const auto& [block, weight] : options) {
        auto option = std::make_unique<ComponentChoice>();
        // In a group set building_block holds the index of another component set, not a shape, and
        // designation holds the option's weight: {4, 70} offers set 4 with weight 70.
        option->building_block = block;
        option->designation = weight;
        set->members.push_back(std::move(option));
    }
    return set;
}

// The parent is a position in the form's node list, -1 for the root, and number says how many of
// the section the form has.
inline std::unique_ptr<FormNode> node(int16_t type, int16_t parent, int16_t number, int16_t place) {
    auto n = std::make_unique<FormNode>();
    n->type = type;
    n->parent = parent;
    n->number = number;
    n->connection_type = place;
    return n;
}

inline std::unique_ptr<Form> form_of(std::initializer_list<FormNode> nodes) {
    auto form = std::make_unique<Form>();
    form->name = "Test Form";
    // An initializer_list gives only const access to its elements, so each node is copied into its
    // own allocation. List order becomes the node index that parent fields refer to.
    for (const FormNode& n : nodes) form->nodes.push_back(std::make_unique<FormNode>(n));
    return form;
}

// A default motif with no sets of its own: its sections all name set 0 and it allows form 0.
inline std::unique_ptr<Motif> bare_motif() {
    auto motif = std::make_unique<Motif>();
    // The defaults go in first so that the assignments after them have the last word.
    init_default_motif(*motif);
    motif->allowed_forms = {0};
    motif->circulation = CIRCULATION_NONE;
    return motif;
}

// Both numbers are positions: spec in the motif's material_specs, state in that spec's states.
// With flesh_spec as spec 0, state 0 is the raw solid and state 1 the liquid.
inline std::unique_ptr<TissueLayerTemplate> spec_layer(const char* name, int16_t spec, int16_t state) {
    auto layer = std::make_unique<TissueLayerTemplate>();
    layer->name = name;
    layer->material.kind = MATERIAL_CHOICE_SPEC;
    layer->material.spec = spec;
    layer->material.state = state;
    layer->heal_time = {100, 400};
    layer->pain_decrease_time = {50, 90};
    layer->circulation = 3;
    layer->pain = 7;
    layer->nerves = 11;
    return layer;
}

inline std::unique_ptr<MaterialSpecTemplate> flesh_spec() {
    auto spec = std::make_unique<MaterialSpecTemplate>();
    spec->name = "Flesh";
    auto solid = std::make_unique<MaterialStateTemplate>();
    solid->name = "raw";
    solid->type = STATE_SOLID;
    reset_record_by_kind(*solid);
    // The pattern is copied in after the reset so that the reset cannot undo it; the liquid below
    // keeps the same order.
    copy_pattern_spec(solid->pattern, three_colour_spec(0));
    auto liquid = std::make_unique<MaterialStateTemplate>();
    liquid->type = STATE_LIQUID;
    reset_record_by_kind(*liquid);
    copy_pattern_spec(liquid->pattern, three_colour_spec(3));
    // Push order fixes the state numbers, solid 0 and liquid 1. The change record below, the
    // tissue layers and the motif's blood all name states by these numbers.
    spec->states.push_back(std::move(solid));
    spec->states.push_back(std::move(liquid));
    auto melt = std::make_unique<StateChangeTemplate>();
    melt->point_min = 300;
    melt->point_max = 340;
    melt->low_state = 0;
    melt->high_state = 1;
    spec->changes.push_back(std::move(melt));
    // Class 0 is the first entry of material_class_list, which is "Organic" once
    // load_fixture_tables has run. Classes and degrees run in parallel, so an added class needs a
    // degree too.
    spec->classes = {0};
    spec->degrees = {40};
    return spec;
}

inline std::unique_ptr<AdjunctTemplate> adjunct_template(const char* name, int16_t site, int16_t kind,
                                                         int16_t depth_max, bool always) {
    auto t = std::make_unique<AdjunctTemplate>();
    t->name = name;
    t->number_min = 1;
    t->number_max = 3;
    t->depth_min = 0;
    t->depth_max = depth_max;
    t->site_designation = site;
    t->always_place = always ? 1 : 0;
    t->allow_duplicates = 1;
    // This fills the component for the given shape, so it has to come before the size, divisor,
    // chances and layer set below.
    init_default_building_block(t->component, kind);
    t->component.size = {5, 9};
    t->component.divisor = 2.0;
    t->component.connection_chances[1] = 4000;
    t->component.connection_chances[10] = 3000;
    // The layer names material spec 0, so a motif that takes this template needs at least one
    // entry in material_specs.
    t->component.tissue_layers.push_back(spec_layer("Sheath", 0, 0));
    return t;
}

// The fixture motif. Sections: body (set 0), head (set 1), arm (set 2, a group of sets 4 and
// 5), leg (set 3).
inline std::unique_ptr<Motif> fixture_motif() {
    // Nearly everything below is tied together by index, and generation draws from these ranges in
    // turn. Adding, removing or reordering entries can shift the draws and so change the hashes
    // pinned in the golden test.
    auto motif = bare_motif();
    Motif& m = *motif;
    m.name = "Hexapod";
    m.circulation = CIRCULATION_CLOSED;
    // The three chances add up to 10000, the same figure the tests give a single system when they
    // want to force it.
    m.caste_systems[CASTE_SYSTEM_NONE].chance = 2000;
    m.caste_systems[CASTE_SYSTEM_GENDER].chance = 5000;
    m.caste_systems[CASTE_SYSTEM_COMPLEX].chance = 3000;
    // Caste 0 gets no alteration because the other castes are copies of it, altered in size.
    // Systems 1 and 2 both get entries for castes 1 to 3, although the gender system has only two
    // castes.
    for (int caste = 1; caste < 4; ++caste)
        for (int system = 1; system < 3; ++system) {
            auto alteration = std::make_unique<CasteAlteration>();
            // The factors grow with the caste: caste 1 gets 0.6, 1.05 and 1.75, caste 3 gets 0.8,
            // 1.15 and 2.25.
            alteration->min_size_factor = 0.5 + 0.1 * caste;
            alteration->center_size_factor = 1.0 + 0.05 * caste;
            alteration->max_size_factor = 1.5 + 0.25 * caste;
            alteration->number_of_averages = static_cast<int16_t>(caste);
            alteration->caste_affected = static_cast<int16_t>(caste);
            m.caste_systems[static_cast<size_t>(system)].alterations.push_back(std::move(alteration));
        }
    m.body_temperature_min = 3050;
    m.body_temperature_max = 3150;
    m.pass_out_chance = 9000;
    m.nausea_chance = 2500;
    m.stun_chance = 6000;
    m.pain_chance = 9900;
    m.energy_chance = 7000;
    // Divided by 4.0 this range gives total sizes from 10000 to 22500. A roll of 47683, for
    // example, makes 11920.75, the size pinned for seed 7.
    m.size_min = 40000;
    m.size_max = 90000;
    m.size_divisor = 4.0;
    m.variability_min = 110;
    m.variability_max = 170;
    m.averages_min = 2;
    m.averages_max = 6;

    // This has to be spec 0: the blood, the bristles and every layer made here refer to it by that
    // number.
    m.material_specs.push_back(flesh_spec());
    m.circulatory_material.kind = MATERIAL_CHOICE_SPEC;
    m.circulatory_material.spec = 0;
    m.circulatory_material.state = 1;
    // Chances and properties pair up by position: the null property has chance 0, the blood
    // colours have chance 5000.
    m.circulatory_material.special_chances = {0, 5000};
    m.circulatory_material.special_properties.push_back(nullptr);
    auto blood_colours = std::make_unique<PatternTemplate>();
    copy_pattern_spec(*blood_colours, three_colour_spec(2));
    m.circulatory_material.special_properties.push_back(std::move(blood_colours));

    auto bristle = std::make_unique<GrowthDefinition>();
    bristle->name = "Bristle";
    bristle->group_name = "Bristles";
    bristle->shape_kind = SHAPE_SPIKE;
    set_range(bristle->shape, SPIKE_RANGE.length_to_width, 2.0f, 6.0f);
    set_range(bristle->shape, SPIKE_RANGE.angle, int16_t{0}, int16_t{40});
    set_chances(bristle->shape, SPIKE_RANGE.descriptor, {5000, 5000});
    bristle->material.kind = MATERIAL_CHOICE_SPEC;
    bristle->material.spec = 0;
    // These eight chances add up to 10000, and so do the twelve location chances on the next line.
    // Keep both sums when changing an entry.
    bristle->pattern_chances = {3000, 2000, 1000, 1000, 1000, 1000, 500, 500};
    bristle->location_chances = {4000, 1000, 1000, 0, 0, 1000, 1000, 1000, 0, 0, 500, 500};
    bristle->density = {10, 300};
    // With the divisor of 10 below, bristle sizes run from 1.0 to 3.0.
    bristle->size = {10, 30};
    bristle->divisor = 10.0;
    bristle->heal_time = {10, 20};
    bristle->pain_decrease_time = {5, 6};
    bristle->attack = std::make_unique<AttackPart>(AttackPart{19, 0, 0});
    m.growth_definitions.push_back(std::move(bristle));

    // Building blocks 1 (Sac), 14 (Ball), 0 (Appendage), 32 (Horn) get layers and ranges.
    ComponentTemplate& sac = *m.building_blocks[SHAPE_SAC];
    // The default motif already owns a template for each of these shapes, and the references edit
    // them in place. Members that name the shape as their building block share the result.
    sac.tissue_layers.push_back(spec_layer("Hide", 0, 0));
    auto bristles = std::make_unique<GrowthEntryTemplate>();
    bristles->growth_definition = 0;
    bristles->existence_chance = 80;
    bristles->uniqueness_chance = 30;
    bristles->local_chance = 40;
    bristles->local_tests = 2;
    // At this point "Hide" is the only layer, so front() puts the bristles there and not on
    // "Meat". The entry's growth_definition 0 is the bristle pushed above.
    sac.tissue_layers.front()->growth_entries.push_back(std::move(bristles));
    sac.tissue_layers.push_back(spec_layer("Meat", 0, 0));
    set_range(sac.shape, SAC_RANGE.hollow_percentage, int16_t{10}, int16_t{60});
    set_chances(sac.shape, SAC_RANGE.descriptor, {2500, 2500, 2500, 2500});
    ComponentTemplate& ball = *m.building_blocks[SHAPE_BALL];
    ball.tissue_layers.push_back(spec_layer("Scalp", 0, 0));
    set_range(ball.shape, BALL_RANGE.length_to_width, 0.8f, 1.2f);
    ComponentTemplate& limb = *m.building_blocks[SHAPE_APPENDAGE];
    limb.tissue_layers.push_back(spec_layer("Skin", 0, 0));
    set_range(limb.shape, APPENDAGE_RANGE.length_to_width, 3.0f, 5.0f);
    set_range(limb.shape, APPENDAGE_RANGE.joint_number, int16_t{1}, int16_t{3});
    ComponentTemplate& horn = *m.building_blocks[SHAPE_HORN];
    horn.tissue_layers.push_back(spec_layer("Keratin", 0, 0));
    set_range(horn.shape, HORN_RANGE.length_to_width, 4.0f, 9.0f);

    // Set 0: the body, a thorax with a tail of three segments.
    auto body = standard_set();
    auto thorax = member("Thorax", SHAPE_SAC, 1, 1, 2000, 3000);
    // The designation is what the "Nail" adjunct template looks for as its site; the head's sense
    // centre does the same for "Gland".
    thorax->designation = DESIGNATION_MAIN_CENTER;
    thorax->connection_type = FORM_PLACE_LINEAR;
    body->members.push_back(std::move(thorax));
    // Three segments and the thorax fill body parts 0 to 3, which is why the golden test reads
    // part names from part 4 on.
    auto tail = member("Tail", SHAPE_APPENDAGE, 3, 3, 300, 500);
    tail->parent_member = 0;
    tail->arrange_linearly = 1;
    tail->connection_location = SIDE_BACK_BOTTOM;
    body->members.push_back(std::move(tail));
    m.component_sets.push_back(std::move(body));
    // Set 1: the head with a pair of eyes (one adjunct) and one or two horns.
    auto head_set = standard_set();
    auto head = member("Head", SHAPE_BALL, 1, 1, 600, 900);
    head->designation = DESIGNATION_SENSE_CENTER;
    head->connection_location = SIDE_TOP;
    head_set->members.push_back(std::move(head));
    auto eyes = member("Eye", SHAPE_EYE, 2, 2, 20, 30);
    eyes->parent_member = 0;
    // Being adjuncts, the eyes hang on the head and take no entry of their own in the part list:
    // the pinned names go from "Head" straight to the horns.
    eyes->adjunct_part = 1;
    head_set->members.push_back(std::move(eyes));
    auto horns = member("Horn", SHAPE_HORN, 1, 2, 40, 120);
    horns->parent_member = 0;
    horns->attack = std::make_unique<AttackPart>(AttackPart{17, 1, 0});
    horns->connection_location = SIDE_RIGHT_LEFT_TOP;
    head_set->members.push_back(std::move(horns));
    m.component_sets.push_back(std::move(head_set));
    // Set 2: an arm of one kind or the other.
    m.component_sets.push_back(group_set({{4, 70}, {5, 30}}));
    // Set 3: a leg with a foot that grasps.
    auto leg_set = standard_set();
    auto leg = member("Leg", SHAPE_APPENDAGE, 1, 1, 400, 700);
    leg->mobility_group = MOBILITY_ONE;
    leg->stance_part = 1;
    leg->primary_stance = 1;
    leg->connection_location = SIDE_RIGHT_LEFT_BOTTOM;
    leg_set->members.push_back(std::move(leg));
    auto foot = member("Foot", SHAPE_APPENDAGE, 1, 1, 100, 160);
    foot->parent_member = 0;
    foot->primary_grasp = 1;
    foot->held_rigid = 1;
    leg_set->members.push_back(std::move(foot));
    m.component_sets.push_back(std::move(leg_set));
    // Sets 4 and 5: a clawed arm, or a two-part arm.
    auto clawed = standard_set();
    auto arm = member("Arm", SHAPE_APPENDAGE, 1, 1, 500, 800);
    arm->mobility_group = MOBILITY_TWO;
    arm->connection_location = SIDE_RIGHT_LEFT;
    arm->primary_grasp = 1;
    clawed->members.push_back(std::move(arm));
    auto claws = member("Claw", SHAPE_CLAW, 2, 3, 10, 25);
    claws->parent_member = 0;
    claws->adjunct_part = 1;
    claws->arrange_linearly = 1;
    claws->attack = std::make_unique<AttackPart>(AttackPart{22, 1, 0});
    clawed->members.push_back(std::move(claws));
    m.component_sets.push_back(std::move(clawed));
    auto jointed = standard_set();
    auto upper = member("Arm", SHAPE_APPENDAGE, 2, 2, 300, 450);
    // Two members in a line are told apart by name as upper and lower, as in "Right Upper Arm" and
    // "Right Lower Arm" of seed 5.
    upper->arrange_linearly = 1;
    upper->connection_location = SIDE_RIGHT_LEFT;
    jointed->members.push_back(std::move(upper));
    m.component_sets.push_back(std::move(jointed));
    // bare_motif leaves the sections at set 0, so without this fill a section not listed below
    // would be built from the body's set.
    m.section_component_sets.fill(-1);
    m.section_component_sets[SECTION_BODY] = 0;
    m.section_component_sets[SECTION_HEAD] = 1;
    m.section_component_sets[SECTION_ARM] = 2;
    m.section_component_sets[SECTION_LEG] = 3;

    // Push order numbers the templates: "Nail" 0, "Gland" 1, "Vessel" 2. The cluster, the relation
    // and the tract nodes use these numbers.
    m.adjunct_templates.push_back(adjunct_template("Nail", DESIGNATION_MAIN_CENTER, SHAPE_CLAW, 0, true));
    m.adjunct_templates.back()->component.attack = std::make_unique<AttackPart>(AttackPart{22, 0, 0});
    m.adjunct_templates.push_back(adjunct_template("Gland", DESIGNATION_SENSE_CENTER, SHAPE_SAC, 2, true));
    m.adjunct_templates.push_back(adjunct_template("Vessel", DESIGNATION_NONE, SHAPE_TUBE, 0, false));
    m.adjunct_templates.back()->embedded = 1;

    auto cluster = std::make_unique<ClusterTemplate>();
    cluster->name = "Nail Bed";
    cluster->members = {0, 1};
    m.clusters.push_back(std::move(cluster));
    m.relations.push_back(std::make_unique<RelationTemplate>(RelationTemplate{0, 1, RELATION_CONNECT, 35}));
    auto tract = std::make_unique<TractTemplate>();
    tract->type = TRACT_CIRCULATORY;
    auto tract_node = [](int16_t adjunct, int16_t passaging, std::vector<int16_t> connections, int16_t role) {
        auto n = std::make_unique<TractNodeTemplate>();
        n->adjunct_template = adjunct;
        n->passaging = passaging;
        n->connections = std::move(connections);
        n->roles = {role};
        return n;
    };
    tract->nodes.push_back(tract_node(0, PASSAGING_NONE, {1}, ROLE_CIRCULATORY_PUMP));
    // Connections are positions among the tract's nodes, not template numbers. This node uses
    // template 2 but is node 1, and it joins the pump, node 0, to node 2; each link is listed from
    // both ends.
    tract->nodes.push_back(tract_node(2, PASSAGING_NORMAL, {0, 2}, ROLE_CIRCULATORY_OUT));
    tract->nodes.push_back(tract_node(1, PASSAGING_NONE, {1}, ROLE_CIRCULATORY_IN));
    m.tracts.push_back(std::move(tract));

    // What the four values mean depends on the type: the addition passes its place as the fourth
    // value, the movement as the second.
    auto alteration = [](int16_t type, int16_t probability, int16_t v1, int16_t v2, int16_t v3, int16_t v4,
                         uint8_t child) {
        auto a = std::make_unique<MotifAlteration>();
        a->type = type;
        a->probability = probability;
        a->value1 = v1;
        a->value2 = v2;
        a->value3 = v3;
        a->value4 = v4;
        a->child = child;
        return a;
    };
    // A second head now and then; legs that sometimes join lower; a flip of the arms.
    m.alterations.push_back(alteration(ALTERATION_ADDITION, 30, SECTION_HEAD, 1, SECTION_BODY, FORM_PLACE_CENTRAL, 1));
    m.alterations.push_back(alteration(ALTERATION_MOVEMENT, 50, SECTION_LEG, FORM_PLACE_NONE, 1, 0, 0));
    m.alterations.push_back(alteration(ALTERATION_MOBILITY_GROUP_FLIP, 40, SECTION_ARM, FORM_PLACE_NONE, 0, 0, 0));

    for (int i = 0; i < PHYSICAL_ATTRIBUTE_COUNT; ++i) {
        AttributeTemplate& t = m.physical[static_cast<size_t>(i)];
        // Each attribute gets values of its own: attribute 0 has {10, 40, 0}, attribute 3 has
        // {310, 43, 3}. They are the centre, the largest deviation and the number of extra draws
        // of which the smallest counts.
        t.modifier = {100 * i + 10, 40 + i, i};
    }
    return motif;
}

// Body, head, two arms and four legs.
inline std::unique_ptr<Form> fixture_form() {
    return form_of({{SECTION_BODY, -1, 1, FORM_PLACE_NONE},
                    {SECTION_HEAD, 0, 1, FORM_PLACE_CENTRAL},
                    {SECTION_ARM, 0, 2, FORM_PLACE_CENTRAL},
                    {SECTION_LEG, 0, 4, FORM_PLACE_CENTRAL}});
}

inline void add_material_class(const char* name) {
    auto c = std::make_unique<MaterialClass>();
    c->name = name;
    material_class_list.push_back(std::move(c));
}

// A generated species of the given seed at cladogram node `clade` (-1: a random motif).
inline int32_t add_species(int32_t seed, int32_t clade) {
    auto s = std::make_unique<Species>();
    s->name = "Test Species";
    s->seed = seed;
    s->clade_index = clade;
    // Only this type is generated on demand. The entry has no castes until
    // ensure_species_generated is called on the returned index.
    s->type = SPECIES_GENERATED;
    species_table.push_back(std::move(s));
    return static_cast<int32_t>(species_table.size() - 1);
}

// The fixture motif and form in the tables, with one material class; returns nothing.
inline void load_fixture_tables() {
    // Call this once, on empty tables: flesh_spec names class 0 and bare_motif allows form 0,
    // which must be the entries added here.
    motif_list.push_back(fixture_motif());
    form_list.push_back(fixture_form());
    add_material_class("Organic");
}

// A body plan run over a motif of the test's own, outside any species.
struct DirectRun {
    Motif motif;
    BodyDefinition body;
    CasteSet set;
    std::vector<int32_t> seeds;
    // Members are initialised in declaration order, so the motif, body, set and seeds that this
    // initialiser uses must stay declared above it.
    BodyPlanRun run{body, motif, nullptr, ComponentContext{motif, set, 0, seeds, body.colour_variations},
                    {},   {},    {},      {}};
    DirectRun() {
        init_default_motif(motif);
        set.species_index = 0;
    }
};

// Every stored field of every caste (the species record's own layout) and the ranked features,
// which are not stored: two sets with equal bytes are the same castes.
inline std::vector<uint8_t> caste_set_bytes(const CasteSet& set) {
    ByteWriter out;
    out.write_u8(set.caste_system);
    out.write_i32(set.species_index);
    for (const auto& caste : set.castes) {
        write_caste(out, *caste);
        // A caste without a body still adds its stored record to the bytes; only the ranked
        // features are skipped.
        if (!caste->body) continue;
        for (const RankedFeature& f : caste->body->features) {
            for (int16_t k : f.keys) out.write_i16(k);
            out.write_u8(f.kind);
            out.write_i16(f.type);
            out.write_i32(f.weight);
            out.write_i32(f.value);
        }
    }
    return out.bytes();
}

inline uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    // The product wraps modulo 2^64, which is well defined for an unsigned type. The result
    // depends on byte order, so a change in the order of the writes above changes the pinned
    // hashes.
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// The first caste's body of a species generated now (null when it has none).
inline const BodyDefinition* generated_body(int32_t species, int caste = 0) {
    ensure_species_generated(species);
    const auto& set = species_table[static_cast<size_t>(species)]->castes;
    // A negative caste turns into a huge size_t and fails the same bounds check as one past the
    // end.
    if (!set || static_cast<size_t>(caste) >= set->castes.size()) return nullptr;
    return set->castes[static_cast<size_t>(caste)]->body.get();
}

inline std::vector<std::string> part_names(const BodyDefinition& body) {
    std::vector<std::string> names;
    // A part without a name still adds an entry, so positions in the result match positions in
    // body.parts.
    for (const auto& part : body.parts) names.push_back(text_or_empty(part->name));
    return names;
}

}  // namespace gen_fixture
