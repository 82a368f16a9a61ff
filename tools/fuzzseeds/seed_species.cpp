// Seeds of creature files (.cre): the groupings file name, the eight lists and one species.
#include "defs/species_file.h"
#include "seed_build.h"
#include "stock/creature_file.h"

// Builds three creature files in memory and appends them to the caller's seed list. Two come from
// one species object: make_seed_species fills its body parts and adjuncts through
// fill_seed_component, which takes a tissue layer from make_seed_layer, and creature_seed_bytes
// hands the result to the game's writer. The third is written field by field in add_species_seeds,
// so there the order and width of the writes are the format itself. A base number passed down the
// helpers makes values differ from part to part.
static std::vector<uint8_t> creature_seed_bytes(const OwnedText& groupings, const Species& species) {
    const std::vector<StringList> lists =
        make_seed_lists({"motifs", "forms", "materials", "reactions", "fields", "colors", "symbols", "classes"});
    // The writer takes pointers into lists, so lists must stay alive and unresized until
    // write_creature_file returns.
    std::vector<const StringList*> pointers;
    for (const StringList& l : lists) pointers.push_back(&l);
    ByteWriter out;
    write_creature_file(out, groupings, pointers, species);
    return out.bytes();
}

// init_material_ref must come first: the three assignments then replace its values, and a field
// not named here keeps what it set.
static MaterialRef seed_ref(uint8_t kind, int32_t index, int16_t state) {
    MaterialRef r;
    init_material_ref(r);
    r.kind = kind;
    r.index = index;
    r.state = state;
    return r;
}

// A tissue layer with a scar and one growth of the given shape kind.
static std::unique_ptr<TissueLayer> make_seed_layer(const char* name, int16_t growth_kind, int base) {
    auto layer = std::make_unique<TissueLayer>();
    layer->name = name;
    layer->material = seed_ref(REF_SPECIES_MATERIAL, 0, 1);
    layer->depth = 2;
    // The eye's component passes 1000 + 10 as base, giving circulation 1011, pain 1012, heal_time
    // 1013 and growth number 1015. Bases reach 2012 at most, for the third barb, so the int16_t
    // casts lose nothing.
    layer->circulation = static_cast<int16_t>(base + 1);
    layer->pain = static_cast<int16_t>(base + 2);
    layer->nerves = 40;
    layer->scar_material = std::make_unique<MaterialRef>(seed_ref(REF_MATERIAL_LIST, 3, 0));
    layer->heal_time = base + 3;
    layer->pain_decrease_time = base + 4;
    layer->scar_depth_low = 1;
    layer->scar_depth_high = 3;
    layer->structural = 1;
    layer->material_variations = {0, -1};
    layer->scar_variations = {0};
    auto growth = std::make_unique<Growth>();
    // Both names also stand at position 0 of the body's growth_names and growth_group_names, so
    // change them together with shared_name_index.
    growth->name = "bristle";
    growth->group_name = "bristles";
    growth->shared_name_index = 0;
    growth->shape_kind = growth_kind;
    growth->material = seed_ref(REF_MATERIAL_LIST, 2, 0);
    growth->pattern_type = GROWTH_PATTERN_STRIPES;
    growth->number = static_cast<int16_t>(base + 5);
    growth->attack = std::make_unique<AttackPart>(AttackPart{20, 1, 0});
    growth->size = base + 0.5;
    growth->material_variations = {-1};
    growth->model_frill = 2;
    layer->growths.push_back(std::move(growth));
    return layer;
}

// Serves body parts and adjuncts alike. The kind decides only how the shape is filled; model may
// be null.
static void fill_seed_component(BodyComponent& c, int16_t kind, const char* model, int base) {
    c.shape_kind = kind;
    if (kind == SHAPE_EYE) {
        set_shape_field(c.shape, EYE_SHAPE.has_iris, uint8_t{1});
        set_shape_field(c.shape, EYE_SHAPE.has_pupil, uint8_t{1});
        set_shape_field(c.shape, EYE_SHAPE.number_of_facets, int16_t{3});
        c.shape.iris_pattern = std::make_unique<ColourPattern>();
        fill_seed_pattern(*c.shape.iris_pattern, base);
        c.shape.pupil_pattern = std::make_unique<ColourPattern>();
        fill_seed_pattern(*c.shape.pupil_pattern, base + 100);
    } else if (kind == SHAPE_FLOWER) {
        set_shape_field(c.shape, FLOWER_SHAPE.number_of_petals, int16_t{5});
        set_shape_field(c.shape, FLOWER_SHAPE.number_of_stamens, int16_t{2});
        set_shape_field(c.shape, FLOWER_SHAPE.petal_length_to_width, 1.5f);
        c.shape.stamen_pattern = std::make_unique<ColourPattern>();
        fill_seed_pattern(*c.shape.stamen_pattern, base + 200);
    } else {
        // Other kinds get raw bytes. The cast keeps base + i modulo 256, so the beak with base
        // 1200 gets 176 to 211 and the first barb with base 2000 gets 208 to 243.
        for (size_t i = 0; i < 36; ++i) c.shape.bytes[i] = static_cast<uint8_t>(base + i);
    }
    c.size = base + 0.25;
    c.stance_part = 1;
    c.attack = std::make_unique<AttackPart>(AttackPart{16, 0, 0});
    c.connection_location = 12;
    // The remainder is 0 for all three parts (1000, 1100, 1200) and 0, 1 and 2 for their barbs
    // (2000 to 2002).
    c.model_number = static_cast<int16_t>(base % 100);
    c.template_value = base + 6;
    c.body_temperature_modifier = -base;
    c.tissue_layers.push_back(make_seed_layer("skin", SHAPE_FEATHER, base + 10));
    auto f = std::make_unique<PartFunction>();
    f->type = FUNCTION_SENSE_CUSTOM_FIELD;
    f->temperature_flags = FUNCTION_LOW_TEMPERATURE;
    f->start_min_temp = 2911;
    f->end_min_temp = 2812;
    f->field = 1;
    c.functions.push_back(std::move(f));
    // Only the beak passes a model; the eye, the bloom and the barbs keep these fields at their
    // defaults. The five deformation lists hold one entry each, so extend them together.
    if (model) {
        c.model_file = model;
        c.deformation_types = {1};
        c.deformation_degree_low = {-2};
        c.deformation_mid_point = {0.5f};
        c.deformation_degree_high = {3};
        c.deformation_averages = {4};
        c.rotation_high = 0.5f;
    }
    auto texture = std::make_unique<CustomTexture>();
    texture->file_name = "moss";
    texture->chance = 3;
    c.custom_textures.push_back(std::move(texture));
}

// Returns a species with two castes, a detailed queen and a nearly bare drone. Parts, materials
// and growth names are referred to by position, so inserting or reordering entries means
// renumbering the references.
static std::unique_ptr<Species> make_seed_species() {
    auto s = std::make_unique<Species>();
    s->name = "Thornback";
    s->plural = "Thornbacks";
    s->adjective = "Thornbacked";
    s->seed = 918273;
    s->occurrence = GROUP_SIZE_CIVILIZATIONS;
    s->diet_breadth = 64;
    s->diet = DIET_LITHOVORE;
    s->clade_index = 12;
    s->type = SPECIES_FULLY_SPECIFIED;
    s->castes = std::make_unique<CasteSet>();
    s->castes->caste_system = CASTE_SYSTEM_GENDER;

    auto queen = std::make_unique<Caste>();
    queen->name = "Queen";
    queen->adjective = "Queenly";
    queen->plural = "Queens";
    queen->pronoun = PRONOUN_SHE;
    auto body = std::make_unique<BodyDefinition>();
    const int16_t kinds[] = {SHAPE_EYE, SHAPE_FLOWER, SHAPE_BEAK};
    for (int p = 0; p < 3; ++p) {
        auto part = std::make_unique<BodyPartDef>();
        part->name = p == 0 ? "eye" : p == 1 ? "bloom" : "beak";
        // Makes a chain: the eye gets -1 and so has no parent, the bloom hangs on part 0 and the
        // beak on part 1.
        part->parent = static_cast<int16_t>(p - 1);
        part->designation = DESIGNATION_SENSE_CENTER;
        part->form_group = static_cast<int16_t>(21 + p);
        part->form_node_type = 4;
        part->form_node_place = FORM_PLACE_OUTER;
        fill_seed_component(part->component, kinds[p], p == 2 ? "beak" : nullptr, 1000 + 100 * p);
        auto adjunct = std::make_unique<AdjunctDef>();
        adjunct->name = "barb";
        adjunct->number = 6;
        adjunct->embedded = 1;
        adjunct->depth = 1;
        fill_seed_component(adjunct->component, SHAPE_TOOTH, nullptr, 2000 + p);
        part->adjuncts.push_back(std::move(adjunct));
        body->parts.push_back(std::move(part));
    }
    auto cluster = std::make_unique<BodyCluster>();
    cluster->name = "face";
    // Pairs of part and adjunct index: the eye itself, with -1 for no adjunct, and the barb of the
    // beak. Each part has one adjunct, so 0 is the only adjunct index in range. The relation,
    // stance and contact entries below use the same numbering.
    cluster->members = {{0, -1}, {2, 0}};
    cluster->host_part = 2;
    body->clusters.push_back(std::move(cluster));
    body->relations.push_back(std::make_unique<BodyRelation>(BodyRelation{0, -1, 2, 0, RELATION_ENCASE, 35}));
    auto spec = std::make_unique<MaterialSpec>();
    // This is the body's only material spec, so index 0 is the only one that the species material
    // references of the skin and the circulatory material can use.
    fill_seed_material(spec->material, "ichor", {{STATE_SOLID, 3000}, {STATE_LIQUID, 4000}});
    spec->classes = {2};
    spec->degrees = {80};
    body->material_specs.push_back(std::move(spec));
    auto tract = std::make_unique<Tract>();
    tract->type = TRACT_CIRCULATORY;
    // The two nodes name each other: node 0 lists 1 and node 1 lists 0.
    tract->nodes.push_back(std::make_unique<TractNode>(TractNode{1, -1, {1}, {ROLE_CIRCULATORY_PUMP}}));
    tract->nodes.push_back(std::make_unique<TractNode>(TractNode{2, 0, {0}, {ROLE_CIRCULATORY_OUT}}));
    body->tracts.push_back(std::move(tract));
    body->growth_names = {"bristle"};
    body->growth_group_names = {"bristles"};
    body->physical[1].modifier = 250;
    body->circulatory_material = std::make_unique<MaterialRef>(seed_ref(REF_SPECIES_MATERIAL, 0, 1));
    body->circulatory_variations = {-1, 0};
    body->blood_amount = 0.625;
    body->consciousness = CONSCIOUSNESS_CENTRALIZED;
    body->respiration = RESPIRATION_BY_ORGAN;
    body->circulation = CIRCULATION_CLOSED;
    body->body_temperature = 3125;
    body->can_pass_out = 1;
    body->feels_pain = 1;
    body->stance_parts = {2};
    body->stance_adjuncts = {-1};
    body->default_attacks.push_back(std::make_unique<DefaultAttack>(DefaultAttack{2, 0, 0, -1, 70}));
    body->contacts.push_back(std::make_unique<BodyContact>(BodyContact{{0, 2}, {-1, 0}}));
    auto variation = std::make_unique<ColourVariation>();
    variation->source_key[0] = 9;
    variation->pattern_weights[PATTERN_SPOTS] = 400;
    variation->pattern_detail = {20, 80};
    variation->colours.push_back(std::make_shared<VariationColour>(VariationColour{1, 900, {5, 50}, {10, 90}, {0, 30}}));
    body->colour_variations.push_back(std::move(variation));
    body->size = 7.75;
    body->size_variability = 200;
    body->size_averages = 3;
    body->motif = 1;
    body->form = 2;
    // The move leaves body empty, so every body setting has to come before this line.
    queen->body = std::move(body);
    queen->mental = std::make_unique<AttributeBlock>();
    (*queen->mental)[3].modifier = -1234;
    auto ability = std::make_unique<Ability>();
    ability->name = "Burrow";
    ability->value = {11, 12, 13};
    ability->type = ABILITY_INNATE_POWER;
    queen->abilities.push_back(std::move(ability));
    s->castes->castes.push_back(std::move(queen));

    // Its body and mental pointers stay null, so the writer meets a caste with neither beside the
    // full one.
    auto drone = std::make_unique<Caste>();
    drone->name = "Drone";
    drone->pronoun = PRONOUN_HE;
    s->castes->castes.push_back(std::move(drone));
    return s;
}

void add_species_seeds(std::vector<SeedFile>& seeds) {
    auto species = make_seed_species();
    seeds.push_back({"creature", "full.cre", creature_seed_bytes("clans", *species)});
    // The bytes of full.cre are already a separate copy, so the same species can be changed and
    // written again. Only the type and the absent groupings name differ between the two calls.
    species->type = SPECIES_GENERATED;
    seeds.push_back({"creature", "generated.cre", creature_seed_bytes(std::nullopt, *species)});

    // The oldest layout, by hand: only the motif, form and material lists (the file gives the
    // colour, symbol and material class lists "stock"); no ecology, a caste with neither body nor
    // mind, no abilities.
    ByteWriter old;
    old.write_i32(35003);
    old.write_short_text(std::string("old_clans"));
    for (const StringList& list : make_seed_lists({"old_motifs", "old_forms", "old_materials"}))
        write_string_list(list, old);
    // Singular, adjective, then plural, first for the species and again below for its one caste.
    for (const char* text : {"Mossling", "Mossy", "Mosslings"}) old.write_short_text(std::string(text));
    old.write_i32(77);
    old.write_i32(-1);
    old.write_u8(SPECIES_FULLY_SPECIFIED);
    old.write_u8(CASTE_SYSTEM_NONE);
    // The caste count, which must match the number of caste records written after it.
    old.write_i32(1);
    for (const char* text : {"Mossling", "Mossy", "Mosslings"}) old.write_short_text(std::string(text));
    old.write_u8(PRONOUN_IT);
    old.write_u8(0);
    old.write_u8(0);
    seeds.push_back({"creature", "old_35003.cre", old.bytes()});
}
