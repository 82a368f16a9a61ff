// Seeds of forms, motif files and groupings files, written by the game's own writers (the old
// layouts by hand).
#include "defs/clade.h"
#include "defs/form.h"
#include "defs/motif.h"
#include "seed_build.h"
#include "stock/groupings_file.h"
#include "stock/motif_file.h"

// ---- Forms ----------------------------------------------------------------------------------

static std::unique_ptr<FormNode> make_form_node(int16_t type, int16_t parent, int16_t number, int16_t connection) {
    // The parent is a position in the form's node list, with -1 for a node that has none. Nothing
    // is checked here.
    auto node = std::make_unique<FormNode>();
    node->type = type;
    node->parent = parent;
    node->number = number;
    node->connection_type = connection;
    return node;
}

// "biped" with four nodes and "serpent" with an empty adjective and one node.
static RecordList<Form> make_seed_forms() {
    RecordList<Form> forms;
    auto biped = std::make_unique<Form>();
    biped->name = "biped";
    biped->adjective = "bipedal";
    biped->plural = "bipeds";
    // The body has to stay first, because the three nodes after it name it as parent 0.
    biped->nodes.push_back(make_form_node(SECTION_BODY, -1, 1, FORM_PLACE_CENTRAL));
    biped->nodes.push_back(make_form_node(SECTION_HEAD, 0, 1, FORM_PLACE_OUTER));
    biped->nodes.push_back(make_form_node(SECTION_ARM, 0, 2, FORM_PLACE_ALL));
    biped->nodes.push_back(make_form_node(SECTION_LEG, 0, 3, FORM_PLACE_LINEAR));
    forms.push_back(std::move(biped));
    auto serpent = std::make_unique<Form>();
    serpent->name = "serpent";
    serpent->adjective = "";
    serpent->plural = "serpents";
    // 30000 is close to the top of int16, which ends at 32767.
    serpent->nodes.push_back(make_form_node(12, -1, 30000, FORM_PLACE_NONE));
    forms.push_back(std::move(serpent));
    return forms;
}

// One file without records and one with both forms. Neither is given any name lists.
void add_form_seeds(std::vector<SeedFile>& seeds) {
    seeds.push_back({"form", "empty.frm", def_file_bytes(form_file_io(), {}, {})});
    seeds.push_back({"form", "two.frm", def_file_bytes(form_file_io(), make_seed_forms(), {})});
}

// ---- Motifs ---------------------------------------------------------------------------------

static void fill_seed_pattern_template(PatternTemplate& pattern, int base) {
    // The colours are reached through a pointer that this function never sets, so the
    // initialisation has to come before the first append.
    init_material_template(pattern);
    for (int c = 0; c < 2; ++c) {
        auto colour = std::make_unique<VariationColour>();
        colour->colour = static_cast<int16_t>(c + 1);
        // Each colour takes its own block of ten. With base 3000 the first has chance 3001 and
        // ranges 3002-3003, 3004-3005 and 3006-3007; the second starts at 3011. In each range the
        // low end comes first.
        colour->chance = static_cast<int16_t>(base + 10 * c + 1);
        colour->shininess = {static_cast<int16_t>(base + 10 * c + 2), static_cast<int16_t>(base + 10 * c + 3)};
        colour->lightness = {static_cast<int16_t>(base + 10 * c + 4), static_cast<int16_t>(base + 10 * c + 5)};
        colour->transparency = {static_cast<int16_t>(base + 10 * c + 6), static_cast<int16_t>(base + 10 * c + 7)};
        pattern.colours->push_back(std::move(colour));
    }
    // Chances start at base + 30 and the detail range at base + 40, so up to ten chances fit
    // without sharing a number.
    for (int i = 0; i < PATTERN_TEMPLATE_CHANCE_COUNT; ++i)
        pattern.pattern_chances[i] = static_cast<int16_t>(base + 30 + i);
    pattern.pattern_detail = {static_cast<int16_t>(base + 40), static_cast<int16_t>(base + 41)};
    pattern.pattern_variability = static_cast<int16_t>(base + 42);
}

// "ichor": a solid named "clotted", an unnamed liquid and gas, two changes, two classes.
static std::unique_ptr<MaterialSpecTemplate> make_seed_spec() {
    auto spec = std::make_unique<MaterialSpecTemplate>();
    spec->name = "ichor";
    const int16_t types[] = {STATE_SOLID, STATE_LIQUID, STATE_GAS};
    for (int i = 0; i < 3; ++i) {
        auto state = std::make_unique<MaterialStateTemplate>();
        state->type = types[i];
        init_material_template(state->pattern);
        // The reset is handed only the record, so the type is stored before it. The block values
        // and the pattern come after it, so that it can't replace them.
        reset_record_by_kind(*state);
        // Slot 0 gets 1001, 1002, 1003 and slot 2 gets 2001, 2002, 2003 for solid, liquid and gas.
        set_state_block_int16(*state, 0, static_cast<int16_t>(1001 + i));
        set_state_block_int16(*state, 2, static_cast<int16_t>(2001 + i));
        // Steps of 100 leave room for the pattern's highest offset, 42, so the three states share
        // no pattern value.
        fill_seed_pattern_template(state->pattern, 3000 + 100 * i);
        spec->states.push_back(std::move(state));
    }
    spec->states[0]->name = "clotted";
    for (int i = 0; i < 2; ++i) {
        auto change = std::make_unique<StateChangeTemplate>();
        change->type = CHANGE_TEMPERATURE;
        // The first change covers 273 to 300 and joins states 0 and 1, the second 373 to 400 and
        // joins 1 and 2. These are positions in the types array above, so reordering it changes
        // what each transition means.
        change->point_min = 273 + 100 * i;
        change->point_max = 300 + 100 * i;
        change->low_state = static_cast<int16_t>(i);
        change->high_state = static_cast<int16_t>(i + 1);
        spec->changes.push_back(std::move(change));
    }
    spec->classes = {5, 9};
    // A negative low end, and a high end that needs more than 16 bits.
    spec->degrees = {-70, 2000000};
    return spec;
}

// Builds a choice that names a material spec and one of its states by position, plus one chance
// and one pattern for each state. The count should match the spec: callers pass 3 because "ichor"
// has three states.
static MaterialChoice make_spec_choice(int16_t spec, int16_t state, int states) {
    MaterialChoice choice;
    choice.kind = MATERIAL_CHOICE_SPEC;
    choice.spec = spec;
    choice.state = state;
    for (int i = 0; i < states; ++i) {
        // With three states the chances are 500, 0 and 502.
        choice.special_chances.push_back(static_cast<int16_t>(i == 1 ? 0 : 500 + i));
        if (i == 1) {
            // State 1 has no pattern, but a null still goes in so that both lists keep one entry
            // per state and the same positions.
            choice.special_properties.push_back(nullptr);
        } else {
            auto pattern = std::make_unique<PatternTemplate>();
            fill_seed_pattern_template(*pattern, 5000 + 100 * i);
            choice.special_properties.push_back(std::move(pattern));
        }
    }
    return choice;
}

// Builds a choice that owns a reference to one listed material. The reference is initialised
// first, then given the index and state 1; its other fields keep what the initialisation left.
static MaterialChoice make_fixed_choice(int32_t index) {
    MaterialChoice choice;
    choice.kind = MATERIAL_CHOICE_FIXED;
    choice.material = std::make_unique<MaterialRef>();
    init_material_ref(*choice.material);
    choice.material->index = index;
    choice.material->state = 1;
    return choice;
}

// An arm: two tissue layers (a fixed material with a scar of the motif's spec, and the spec
// itself), a growth entry, a function, an attack part and a model.
static void fill_seed_arm(ComponentTemplate& block) {
    // Defaults come first and the lines below replace some of them. The shape kind given here must
    // agree with the APPENDAGE_RANGE field set next.
    init_default_building_block(block, SHAPE_APPENDAGE);
    set_shape_field(block.shape, APPENDAGE_RANGE.descriptor.at(1), 2500);
    block.template_value = 4242;
    block.stance_part = 1;
    block.mobility_group = MOBILITY_ONE;
    block.connection_chances[7] = 333;
    block.size = {200, 900};
    block.divisor = 2.5;
    block.attack = std::make_unique<AttackPart>();
    block.attack->attack_skill = 17;
    block.attack->primary_attacker = 1;
    block.model_file = "arm";
    block.body_temperature_modifier = {-30, 45};
    auto skin = std::make_unique<TissueLayerTemplate>();
    skin->material = make_fixed_choice(3);
    // State 2 of spec 0 is the gas of "ichor", so the arm depends on fill_seed_motif adding that
    // spec to the same motif.
    skin->scar_material = std::make_unique<MaterialChoice>(make_spec_choice(0, 2, 3));
    skin->depth = 2;
    skin->heal_time = {100, 200};
    skin->pain_decrease_time = {300, 400};
    skin->name = "skin";
    auto hair = std::make_unique<GrowthEntryTemplate>();
    // Position 0 in the motif's growth definitions, which fill_seed_motif fills with "horns"; the
    // name "hair" belongs to this entry alone.
    hair->growth_definition = 0;
    hair->existence_chance = 75;
    hair->name = "hair";
    skin->growth_entries.push_back(std::move(hair));
    block.tissue_layers.push_back(std::move(skin));
    auto flesh = std::make_unique<TissueLayerTemplate>();
    // The same spec as the scar above, but in state 1, the liquid.
    flesh->material = make_spec_choice(0, 1, 3);
    flesh->connector = 1;
    block.tissue_layers.push_back(std::move(flesh));
    auto function = std::make_unique<FunctionTemplate>();
    function->type = FUNCTION_MOVEMENT;
    function->damage_to_impair = IMPAIR_SERIOUS;
    function->temperature_flags = FUNCTION_LOW_TEMPERATURE;
    // The end range, 2800 to 2850, lies wholly under the start range, 2900 to 2950.
    function->start_min_temp = {2900, 2950};
    function->end_min_temp = {2800, 2850};
    block.functions.push_back(std::move(function));
}

// Gives a component choice with most fields set by hand. In the motif it stands next to a
// default-built one, so a single set holds both extremes.
static std::unique_ptr<ComponentChoice> make_standard_member() {
    auto c = std::make_unique<ComponentChoice>();
    c->building_block = 34;
    c->designation = DESIGNATION_MAIN_CENTER;
    c->name = "upper arm";
    // Four different bytes, so a swapped byte order shows in the result.
    c->extra_value = 0x12345678;
    c->stance_part = 1;
    c->attack = std::make_unique<AttackPart>();
    c->attack->attack_skill = 18;
    c->attack->primary_attacker = 1;
    c->mobility_group = MOBILITY_TWO;
    c->mobility_flags = MOBILITY_SEEK_UP;
    c->size_min = 500;
    c->size_max = 900;
    c->size_divisor = 2.5;
    c->connection_location = SIDE_RIGHT_LEFT;
    c->socket = 1;
    // Both forces are sums of powers of two and so are stored exactly.
    c->socket_force_min = 0.125;
    c->socket_force_max = 0.625;
    c->model_file = "arm";
    c->parent_member = -1;
    c->number_min = 2;
    c->number_max = 4;
    c->connection_type = FORM_PLACE_OUTER;
    return c;
}

// The default motif with every list filled.
static void fill_seed_motif(Motif& m) {
    // Everything below adds to or replaces parts of the default motif, so this call has to stay
    // first. Records refer to one another by position: moving a spec, growth definition or adjunct
    // template changes what the other records point to.
    init_default_motif(m);
    m.name = "Wyrm";
    m.adjective = "Wyrmish";
    m.plural = "Wyrms";
    m.allowed_forms = {0, 1};
    m.caste_systems[CASTE_SYSTEM_GENDER].chance = 2500;
    for (int i = 0; i < 2; ++i) {
        auto a = std::make_unique<CasteAlteration>();
        // The first alteration has 0.5, 1.25 and 2.75, the second 1.5, 2.25 and 3.75, so minimum,
        // center and maximum stay in ascending order.
        a->min_size_factor = 0.5 + i;
        a->center_size_factor = 1.25 + i;
        a->max_size_factor = 2.75 + i;
        a->number_of_averages = static_cast<int16_t>(3 + i);
        a->caste_affected = static_cast<int16_t>(1 + i);
        m.caste_systems[CASTE_SYSTEM_GENDER].alterations.push_back(std::move(a));
    }
    auto arm = std::make_unique<ComponentTemplate>();
    fill_seed_arm(*arm);
    m.building_blocks.push_back(std::move(arm));
    m.material_specs.push_back(make_seed_spec());
    // One alteration for each type from 0 to 5. Type 5 gets the values 6, 7, 8, 9 and probability
    // 55.
    for (int16_t type = 0; type <= 5; ++type) {
        auto a = std::make_unique<MotifAlteration>();
        a->type = type;
        a->value1 = static_cast<int16_t>(type + 1);
        a->value2 = static_cast<int16_t>(type + 2);
        a->value3 = static_cast<int16_t>(type + 3);
        a->value4 = static_cast<int16_t>(type + 4);
        a->child = 1;
        a->probability = static_cast<int16_t>(50 + type);
        m.alterations.push_back(std::move(a));
    }
    auto standard = std::make_unique<FormNodeComponentSet>();
    standard->members.push_back(make_standard_member());
    // Left exactly as constructed, beside the filled member.
    standard->members.push_back(std::make_unique<ComponentChoice>());
    m.component_sets.push_back(std::move(standard));
    auto group = std::make_unique<FormNodeComponentSet>();
    group->kind = COMPONENT_SET_GROUP;
    group->members.push_back(std::make_unique<ComponentChoice>());
    group->members[0]->building_block = 0;
    group->members[0]->designation = 45;
    m.component_sets.push_back(std::move(group));
    // Even sections use component set 0 and odd ones set 1, the two sets pushed above.
    for (int i = 0; i < BODY_SECTION_COUNT; ++i) m.section_component_sets[i] = static_cast<int16_t>(i % 2);
    auto claw = std::make_unique<AdjunctTemplate>();
    claw->name = "claw";
    claw->number_min = 1;
    claw->number_max = 3;
    claw->depth_max = 2;
    claw->site_designation = DESIGNATION_ADJUNCT_CENTER;
    claw->embedded = 1;
    // The component is part of the claw template itself, so it is initialised in place before its
    // tissue layer is added.
    init_default_building_block(claw->component, SHAPE_CLAW);
    claw->component.tissue_layers.push_back(std::make_unique<TissueLayerTemplate>());
    claw->component.tissue_layers[0]->material = make_fixed_choice(1);
    m.adjunct_templates.push_back(std::move(claw));
    auto horns = std::make_unique<GrowthDefinition>();
    horns->shape_kind = SHAPE_HORN;
    // The twistiness range has separate low and high fields; only the high one is set here.
    set_shape_field(horns->shape, HORN_RANGE.twistiness.high(), 40);
    horns->material = make_spec_choice(0, 0, 3);
    horns->pattern_chances[2] = 100;
    horns->location_chances[5] = 200;
    horns->density = {1, 10};
    horns->attack = std::make_unique<AttackPart>();
    horns->attack->attack_skill = 19;
    horns->size = {10, 20};
    horns->divisor = 1.0;
    horns->name = "horns";
    horns->group_name = "crown";
    m.growth_definitions.push_back(std::move(horns));
    auto tract = std::make_unique<TractTemplate>();
    tract->type = TRACT_NERVOUS;
    for (int i = 0; i < 2; ++i) {
        auto node = std::make_unique<TractNodeTemplate>();
        node->adjunct_template = 0;
        // Node 0 connects to 1 and node 1 to 0, which makes a loop. The expression 1 - i works for
        // exactly two nodes.
        node->connections = {static_cast<int16_t>(1 - i)};
        // The second role depends on the node: the first takes ROLE_NERVOUS_THOUGHT, the second
        // the number right after it.
        node->roles = {ROLE_NERVOUS_PASSAGE, static_cast<int16_t>(ROLE_NERVOUS_THOUGHT + i)};
        node->passaging = PASSAGING_NORMAL;
        tract->nodes.push_back(std::move(node));
    }
    m.tracts.push_back(std::move(tract));
    auto cluster = std::make_unique<ClusterTemplate>();
    cluster->name = "talons";
    cluster->members = {0};
    m.clusters.push_back(std::move(cluster));
    auto relation = std::make_unique<RelationTemplate>();
    relation->relation = RELATION_CONNECT;
    relation->degree = 75;
    m.relations.push_back(std::move(relation));
    // The liquid state of "ichor" serves as the circulating material.
    m.circulatory_material = make_spec_choice(0, 1, 3);
}

// Returns pointers into the caller's vector without owning anything. That vector must outlive the
// result and must not grow meanwhile, or the pointers dangle.
static std::vector<const StringList*> list_pointers(const std::vector<StringList>& lists) {
    std::vector<const StringList*> pointers;
    for (const StringList& l : lists) pointers.push_back(&l);
    return pointers;
}

static std::vector<uint8_t> motif_seed_bytes(Motif& motif) {
    // Kept in a named variable because the writer gets pointers into it. The labels end up only
    // inside the names, so the order of the seven lists is what tells one from another.
    const std::vector<StringList> lists =
        make_seed_lists({"forms", "materials", "reactions", "fields", "colors", "symbols", "classes"});
    ByteWriter out;
    write_motif_file(out, list_pointers(lists), motif);
    return out.bytes();
}

// A flat appearance record of old specs (mode 0) whose values grow from base.
static void write_old_appearance(ByteWriter& out, int16_t base, double density) {
    // The second and third values get an extra 100 and 200: base 600 gives 600, 701, 802, then 603
    // to 608.
    for (int16_t i = 0; i < 9; ++i) out.write_i16(static_cast<int16_t>(base + 100 * (i == 1) + 200 * (i == 2) + i));
    // Each state has its own lead-in before the shared pattern and feel: the solid just a density,
    // the liquid two int16 and a density, the gas one int16 and a density. A density of 2.5
    // becomes 2.5, 1.25 and 0.625.
    for (int state = 0; state < 3; ++state) {
        if (state == 0) out.write_f64(density);
        if (state == 1) {
            out.write_i16(static_cast<int16_t>(base + 10));
            out.write_i16(static_cast<int16_t>(base + 11));
            out.write_f64(density / 2);
        }
        if (state == 2) {
            out.write_i16(static_cast<int16_t>(base + 12));
            out.write_f64(density / 4);
        }
        // With a count of 0 no colour entries follow, so the next three values come straight after
        // it.
        out.write_i16(0);  // a pattern without entries: count, clarity, kind, symbol
        out.write_i16(1);
        out.write_i16(0);
        out.write_i16(0);
        out.write_i32(0x00050003);  // the feel word
    }
}

// A motif file of version 39999 by the old layout: only the form and material lists, then a
// motif with no body temperature, one old material spec, a circulatory choice with the old
// per-state blocks and the flagged attribute templates.
static std::vector<uint8_t> old_motif_bytes() {
    // Nothing in this layout is labelled. Each write must keep its width and place, since one
    // value too many or too few shifts all that follows.
    ByteWriter out;
    out.write_i32(39999);
    // The temporary vector lives until the loop ends, so referring to its elements is valid. Here
    // too the first list has an absent third name.
    for (const StringList& list : make_seed_lists({"old_forms", "old_materials"})) write_string_list(list, out);
    for (const char* name : {"Old Wyrm", "Old Wyrmish", "Old Wyrms"}) out.write_short_text(std::string(name));
    for (int16_t v : {2, 1, 1, 1}) out.write_i16(v);
    for (int i = 0; i < 7; ++i) out.write_i16(static_cast<int16_t>(i == 2 ? 10000 : 0));
    for (int i = 0; i < 5; ++i) out.write_i16(static_cast<int16_t>(9000 + i));
    out.write_i32(0);  // allowed forms
    // The three chances add up to 10000. An int32 zero follows each one.
    for (int16_t chance : {7000, 3000, 0}) {
        out.write_i16(chance);
        out.write_i32(0);
    }
    out.write_i32(0);  // building blocks
    // One spec follows: its name, an int16 mode of 0 and two appearance records, with bases 600
    // and 500.
    out.write_i32(1);
    out.write_short_text(std::string("old blood"));
    out.write_i16(0);
    write_old_appearance(out, 600, 2.5);
    write_old_appearance(out, 500, 2.0);
    // Three tables of 176 int16. Entry 4 is 100, 200 or 300 according to the table, entry 27 is 40
    // in each, and the rest are 0.
    for (int table = 0; table < 3; ++table)
        for (int i = 0; i < 176; ++i) out.write_i16(static_cast<int16_t>(i == 4 ? 100 * (table + 1) : i == 27 ? 40 : 0));
    out.write_i32(0);  // alterations
    out.write_i32(0);  // component sets
    for (int i = 0; i < BODY_SECTION_COUNT; ++i) out.write_i16(0);
    for (int list = 0; list < 5; ++list) out.write_i32(0);  // adjuncts, growths, tracts, clusters, relations
    // The blood: spec 0; before 40000 three counted blocks that are skipped.
    out.write_u8(MATERIAL_CHOICE_SPEC);
    out.write_i16(0);
    // The first block count is 1 and its 352 bytes follow, the size of one table of 176 int16. The
    // other two counts are 0 and have no bytes after them.
    out.write_i16(1);
    out.write_zeros(352);
    out.write_i16(0);
    out.write_i16(0);
    // Strength and endurance have their blocks; dexterity has none.
    for (int attribute = 0; attribute < 3; ++attribute) {
        // The flag decides whether 33 int32 follow. Strength gets 1000 to 1032 and endurance 3000
        // to 3032, while dexterity is the single byte 0.
        out.write_u8(attribute == 1 ? 0 : 1);
        if (attribute == 1) continue;
        for (int i = 0; i < 33; ++i) out.write_i32(1000 * (attribute + 1) + i);
    }
    out.write_i32(150);
    out.write_i32(450000);
    out.write_f64(3.5);
    out.write_i32(120);
    out.write_i32(900);
    out.write_i32(2);
    out.write_i32(9);
    return out.bytes();
}

// Adds the motif three times over: untouched defaults, one with its lists filled, and the older
// layout built by hand.
void add_motif_seeds(std::vector<SeedFile>& seeds) {
    Motif defaults;
    init_default_motif(defaults);
    seeds.push_back({"motif", "default.mtf", motif_seed_bytes(defaults)});
    Motif full;
    fill_seed_motif(full);
    seeds.push_back({"motif", "wyrm.mtf", motif_seed_bytes(full)});
    seeds.push_back({"motif", "old_39999.mtf", old_motif_bytes()});
}

// ---- Cladograms -----------------------------------------------------------------------------

static std::unique_ptr<CladeModifier> make_modifier(int16_t type) {
    // The type is passed on to init_clade_modifier, which prepares the payload;
    // add_cladogram_seeds then reads that payload with std::get according to the type.
    auto modifier = std::make_unique<CladeModifier>();
    init_clade_modifier(*modifier, type);
    return modifier;
}

// A clade with modifiers of every type (an Eye description among them) and of type 7, caste
// alterations and extra records; a motif node; a node of kind 2.
void add_cladogram_seeds(std::vector<SeedFile>& seeds) {
    RecordList<CladeNode> nodes;
    auto drake = std::make_unique<CladeNode>();
    drake->kind = CLADE_NODE_CLADE;
    drake->clade = std::make_unique<Clade>();
    // The clade sits on the heap behind its node, so this reference stays valid when the node is
    // moved into the list later.
    Clade& c = *drake->clade;
    init_new_clade(c);
    c.name = "Drake";
    c.plural = "Drakes";
    c.adjective = "Drakish";
    c.motif = 1;
    c.form = 2;
    c.sentient = 1;
    c.caste_system = CASTE_SYSTEM_GENDER;
    c.occurrence = GROUP_SIZE_SMALL_GROUPS;
    c.diet = DIET_OMNIVORE;
    c.diet_breadth = 60;
    c.use_ecological_information = 1;
    // Pushing in type order makes a modifier's position equal to its type, and the two lookups
    // below index by type on that ground. std::get throws if the payload found there is of another
    // kind.
    for (int16_t type = 0; type < CLADE_MODIFIER_TYPE_COUNT; ++type) c.modifiers.push_back(make_modifier(type));
    auto& eye = std::get<CladePartDescription>(c.modifiers[CLADE_MODIFIER_PART_DESCRIPTION]->payload);
    // The shape kind is set before the iris field, which belongs to the eye's range.
    eye.shape_kind = SHAPE_EYE;
    set_shape_field(eye.shape, EYE_RANGE.iris_chance, 55);
    fill_seed_pattern_template(eye.shape.iris_colours, 7000);
    eye.part.adjunct_template = 2;
    auto& model = std::get<CladePartModel>(c.modifiers[CLADE_MODIFIER_PART_MODEL]->payload);
    model.model_file = "tail";
    // Two deformations, and two entries in each of the degree and average lists below.
    model.deformations = {4, 5};
    model.degree_min = {-1.5f, 2.5f};
    model.mid_point = {0.25f, 0.75f};
    model.degree_max = {3.0f, 4.0f};
    model.averages = {10, 20};
    // A second part description with another shape kind, added after the loop so that it doesn't
    // disturb the positions used above.
    auto ear = make_modifier(CLADE_MODIFIER_PART_DESCRIPTION);
    std::get<CladePartDescription>(ear->payload).shape_kind = SHAPE_EAR;
    c.modifiers.push_back(std::move(ear));
    c.modifiers.push_back(make_modifier(7));
    auto alteration = std::make_unique<CasteAlteration>();
    alteration->max_size_factor = 1.5;
    alteration->caste_affected = 1;
    c.caste_alterations.push_back(std::move(alteration));
    auto extra = std::make_unique<CladeExtraRecord>();
    extra->type = 4;
    extra->weight = 1234;
    c.extra_records.push_back(std::move(extra));
    nodes.push_back(std::move(drake));
    auto motif = std::make_unique<CladeNode>();
    motif->kind = CLADE_NODE_MOTIF;
    // Parents are positions in the node list: this node hangs under the drake at 0 and the last
    // one under this node at 1, a chain three deep. Reordering the pushes would break it.
    motif->parent = 0;
    motif->motif = 3;
    nodes.push_back(std::move(motif));
    auto other = std::make_unique<CladeNode>();
    other->kind = 2;
    other->parent = 1;
    nodes.push_back(std::move(other));
    // Named so that the pointers handed to the writer stay valid during the call.
    const std::vector<StringList> lists =
        make_seed_lists({"colors", "symbols", "materials", "classes", "forms", "motifs"});
    ByteWriter out;
    write_groupings_file(out, list_pointers(lists), nodes);
    seeds.push_back({"groupings", "three.cld", out.bytes()});
    ByteWriter none;
    // Without nodes and without name lists, so even the lists of the current layout are missing
    // here.
    write_groupings_file(none, {}, {});
    seeds.push_back({"groupings", "empty.cld", none.bytes()});

    // Before 40000 only the form and motif lists precede the nodes.
    ByteWriter old;
    old.write_i32(39999);
    for (const StringList& list : make_seed_lists({"old_forms", "old_motifs"})) write_string_list(list, old);
    // The node count: one node follows, made of a kind byte, an int16 of -1 and an int32.
    old.write_i32(1);
    old.write_u8(CLADE_NODE_MOTIF);
    old.write_i16(-1);
    old.write_i32(6);
    seeds.push_back({"groupings", "old_39999.cld", old.bytes()});
}
