// Seeds of fields, material classes, reactions, abilities and rituals.
#include "seed_build.h"
#include "stock/ability_file.h"
#include "stock/field_file.h"
#include "stock/material_class_file.h"
#include "stock/reaction_file.h"
#include "stock/ritual_file.h"

// ---- Fields ---------------------------------------------------------------------------------

static std::unique_ptr<FieldDependence> make_dependence(int16_t type, int16_t field, int16_t modifier) {
    // Builds one dependence from plain numbers; the caller takes ownership and pushes it into a
    // descriptor.
    auto d = std::make_unique<FieldDependence>();
    d->type = type;
    d->field = field;
    d->modifier = modifier;
    return d;
}

// Writes one file without records and one with two descriptors whose manifested materials take
// different routes: a list reference with an embedded material, and a body tissue with a path.
// Both files end with the same four name lists.
void add_field_seeds(std::vector<SeedFile>& seeds) {
    const std::vector<StringList> lists = make_seed_lists({"colors", "symbols", "materials", "fields"});
    seeds.push_back({"field", "empty.fld", def_file_bytes(field_file_io(), {}, lists)});

    RecordList<FieldDescriptor> fields;
    // "aether" manifests as a listed material with an embedded copy and two overrides.
    auto aether = std::make_unique<FieldDescriptor>();
    aether->name = "aether";
    aether->dependences.push_back(make_dependence(DEPENDS_ON_ALTITUDE, 3, -250));
    aether->dependences.push_back(make_dependence(DEPENDS_ON_FIELD, 1, 777));
    aether->flow_speed = FLOW_PER_HOUR;
    aether->resolution = FIELD_RESOLUTION_AREA;
    aether->flow_resolution = FIELD_RESOLUTION_LOCAL;
    // The braces give one value per flavour, six in all, with signs alternating so that negative
    // values are stored too. A larger FLAVOR_COUNT would leave zeros at the end, and a smaller one
    // would not compile.
    const int32_t aether_flavors[FLAVOR_COUNT] = {1101, -1102, 1103, -1104, 1105, -1106};
    for (int i = 0; i < FLAVOR_COUNT; ++i) aether->flavor_modifiers[i] = aether_flavors[i];
    aether->update_frequency = UPDATE_MONTHLY;
    aether->second_update = 7;
    aether->light_modifier = 1107;
    aether->light_red = 31;
    aether->light_green = 32;
    aether->light_blue = 33;
    aether->temperature_modifier = -1108;
    aether->wind_modifier = 1109;
    aether->flags = FIELD_VARIES_WITH_TIME | FIELD_MODIFIES_FLAVORS | FIELD_MANIFESTS_AS_MATERIAL;
    // The reference names the member inside the descriptor, so the assignments below fill aether
    // itself. The kind is not set here and keeps its default, unlike the tissue reference further
    // down.
    MaterialRef& quicksilver = aether->manifested;
    quicksilver.index = 3;
    quicksilver.species = 5;
    quicksilver.caste = 6;
    quicksilver.state = 1;
    quicksilver.form = FORM_GLOBULES;
    quicksilver.embedded = std::make_unique<Material>();
    // The two states get bases 1000 apart. Their values count upward from the base, the block from
    // 5001 and the pattern from 5041, so the solid's numbers stay clear of the liquid's, which
    // start at 6001.
    fill_seed_material(*quicksilver.embedded, "quicksilver", {{STATE_SOLID, 5000}, {STATE_LIQUID, 6000}});
    quicksilver.overrides.push_back(std::make_unique<ColourPattern>());
    // Base 7000 gives shine 7041, lightness 7042 and transparency 7043 for the first entry, 7044
    // to 7046 for the second, and clarity 7049.
    fill_seed_pattern(*quicksilver.overrides.back(), 7000);
    // The second override is a null entry, so the list holds two entries but only one pattern, and
    // the writer has to handle both cases.
    quicksilver.overrides.push_back(nullptr);
    aether->manifests_above = 1110;
    aether->maximum = 1300;
    aether->minimum = -1112;
    aether->average = 1113;
    aether->variances[0] = 1114;
    aether->variances[1] = 1115;
    aether->variances[2] = 1116;
    // The list takes ownership here; aether is null afterwards, so everything it should hold has
    // to be set above this line.
    fields.push_back(std::move(aether));

    // "miasma" manifests as the tissue of a species' body, found by a path.
    auto miasma = std::make_unique<FieldDescriptor>();
    miasma->name = "miasma";
    miasma->dependences.push_back(make_dependence(DEPENDS_ON_TIME_OF_DAY, 2, -321));
    miasma->flow_speed = FLOW_PER_DECADE;
    miasma->resolution = FIELD_RESOLUTION_WORLD;
    miasma->flow_resolution = FIELD_RESOLUTION_AREA;
    const int32_t miasma_flavors[FLAVOR_COUNT] = {-2101, 2102, -2103, 2104, -2105, 2106};
    for (int i = 0; i < FLAVOR_COUNT; ++i) miasma->flavor_modifiers[i] = miasma_flavors[i];
    miasma->update_frequency = UPDATE_YEARLY;
    miasma->second_update = 8;
    miasma->light_modifier = -2107;
    miasma->light_red = 41;
    miasma->light_green = 42;
    miasma->light_blue = 43;
    miasma->temperature_modifier = 2108;
    miasma->wind_modifier = -2109;
    miasma->flags = FIELD_CAN_FLOW_LOCALLY | FIELD_DEPENDS_ON_SOMETHING | FIELD_MANIFESTS_AS_MATERIAL;
    // The same member as in aether, now with its kind set to REF_BODY_TISSUE. It has no embedded
    // material, and the path below is what singles out the tissue.
    MaterialRef& bile = miasma->manifested;
    bile.kind = REF_BODY_TISSUE;
    bile.index = 8;
    bile.species = 9;
    bile.caste = 10;
    bile.state = 2;
    bile.form = FORM_GAS;
    // The path object has to be created before its steps are set, for the member is a pointer that
    // the other descriptor leaves unset.
    bile.path = std::make_unique<MaterialPath>();
    bile.path->part = {4};
    bile.path->adjunct = {-1};
    bile.path->layer = {2};
    // This is the one step list with two entries; the other four hold one each. The lengths
    // therefore differ within one path, and -1 appears both here and as an adjunct.
    bile.path->growth = {-1, 3};
    bile.path->extra = {77};
    bile.overrides.push_back(std::make_unique<ColourPattern>());
    // Base 8000 keeps this pattern, 8041 to 8049, apart from the override of the first descriptor
    // at 7041 to 7049.
    fill_seed_pattern(*bile.overrides.back(), 8000);
    miasma->manifests_above = 2110;
    miasma->maximum = 2111;
    miasma->minimum = -2112;
    miasma->average = 2113;
    miasma->variances[0] = 2114;
    miasma->variances[1] = 2115;
    miasma->variances[2] = 2116;
    fields.push_back(std::move(miasma));
    seeds.push_back({"field", "two.fld", def_file_bytes(field_file_io(), fields, lists)});
}

// ---- Material classes -----------------------------------------------------------------------

static std::unique_ptr<MaterialClassMember> make_member(uint8_t kind, int32_t index, int32_t species, int32_t caste,
                                                        int8_t state) {
    // Builds one member from its reference numbers. The degree is not part of the member: the
    // class keeps degrees in separate lists, which the caller fills.
    auto m = std::make_unique<MaterialClassMember>();
    m->kind = kind;
    m->index = index;
    m->species = species;
    m->caste = caste;
    m->state = state;
    return m;
}

void add_material_class_seeds(std::vector<SeedFile>& seeds) {
    const std::vector<StringList> lists = make_seed_lists({"materials"});
    seeds.push_back({"material_class", "empty.mtc", def_file_bytes(material_class_file_io(), {}, lists)});

    // One class of each degree width, and a similarity class, which keeps no degrees.
    RecordList<MaterialClass> classes;
    auto metals = std::make_unique<MaterialClass>();
    metals->name = "metals";
    metals->type = CLASS_BYTE_DEGREE;
    metals->basis = SIMILAR_TASTE;
    metals->members.push_back(make_member(REF_MATERIAL_LIST, 3, 11, 12, 1));
    metals->members.push_back(make_member(REF_SPECIES_MATERIAL, 4, 13, 14, -1));
    // Degrees go with members by position, so this list needs as many entries as there are
    // members: 15 belongs to material 3 and -100 to species material 4.
    metals->byte_degrees = {15, -100};
    classes.push_back(std::move(metals));
    auto woods = std::make_unique<MaterialClass>();
    woods->name = "woods";
    woods->type = CLASS_LONG_DEGREE;
    woods->basis = SIMILAR_COLOR;
    woods->members.push_back(make_member(REF_BODY_TISSUE, 5, 16, 17, 0));
    // One member, hence one degree, this time in the long list; the byte list stays empty because
    // the class type decides which of the two is used.
    woods->long_degrees = {18};
    classes.push_back(std::move(woods));
    auto fragrant = std::make_unique<MaterialClass>();
    fragrant->name = "fragrant";
    fragrant->type = CLASS_SIMILARITY;
    fragrant->basis = SIMILAR_COLOR;
    fragrant->members.push_back(make_member(REF_MATERIAL_LIST, 6, 19, 20, 2));
    classes.push_back(std::move(fragrant));
    seeds.push_back({"material_class", "three.mtc", def_file_bytes(material_class_file_io(), classes, lists)});
}

// ---- Reactions ------------------------------------------------------------------------------

static std::unique_ptr<Reactor> make_reactor(int16_t type, int32_t index, int32_t base, int8_t state, uint8_t role) {
    // One base gives four neighbouring values: extra takes base and base + 1, amount base + 2,
    // rate_change base + 3. With base 31 that is 31, 32, 33 and 34, so the next reactor can start
    // at 35 without repeating a number.
    auto r = std::make_unique<Reactor>();
    r->type = type;
    r->index = index;
    r->extra[0] = base;
    r->extra[1] = base + 1;
    r->state = state;
    r->amount = base + 2;
    r->rate_change = base + 3;
    r->role = role;
    return r;
}

// Damage name, then past, present singular and present plural words, light to heavy.
static void set_damage_words(MaterialReaction& r, const char* damage, const char* const (&words)[9]) {
    // The array reference accepts no more than nine words; a shorter list would compile and leave
    // null pointers at the end. The caller must therefore give all nine, grouped by form and not
    // by severity.
    r.damage_name = damage;
    // Each form takes three consecutive words, so SEVERITY_COUNT must not exceed 3 or the last
    // index would leave the array. For rusting, s = 1 picks words 1, 4 and 7: "pitted", "pits" and
    // "pit".
    for (int s = 0; s < SEVERITY_COUNT; ++s) {
        r.verb_past[s] = words[s];
        r.verb_present_singular[s] = words[3 + s];
        r.verb_present_plural[s] = words[6 + s];
    }
}

void add_reaction_seeds(std::vector<SeedFile>& seeds) {
    const std::vector<StringList> lists = make_seed_lists({"fields", "materials", "classes"});
    seeds.push_back({"reaction", "empty.mtr", def_file_bytes(reaction_file_io(), {}, lists)});

    RecordList<MaterialReaction> reactions;
    auto rusting = std::make_unique<MaterialReaction>();
    rusting->name = "rusting";
    set_damage_words(*rusting, "corrosion",
                     {"tarnished", "pitted", "ate away", "tarnishes", "pits", "eats away", "tarnish", "pit",
                      "eat away"});
    rusting->reactors.push_back(make_reactor(REACTOR_CUSTOM_FIELD, 1, 31, 2, ROLE_CATALYST));
    rusting->reactors.push_back(make_reactor(REACTOR_TEMPERATURE, 2, 35, 0, ROLE_RATE_INCREASER));
    // Continues the run of the reactors above, which use 31 to 34 and 35 to 38, so this number is
    // not found in either of them.
    rusting->post_reagents = 39;
    rusting->damage_flags = REACTION_CAN_DAMAGE;
    rusting->damage_type = DAMAGE_BLISTER;
    rusting->chance = 4040;
    rusting->rate = 41;
    rusting->unit = RATE_PER_DAY;
    reactions.push_back(std::move(rusting));
    auto kindling = std::make_unique<MaterialReaction>();
    kindling->name = "kindling";
    set_damage_words(*kindling, "scorching",
                     {"singed", "scorched", "charred", "singes", "scorches", "chars", "singe", "scorch", "char"});
    // The only reactor of this reaction, with values 45 to 48. Together with the two of rusting,
    // the file covers three reactor types and three roles.
    kindling->reactors.push_back(make_reactor(REACTOR_MATERIAL_CLASS, 3, 45, 1, ROLE_PRODUCT));
    kindling->post_reagents = 50;
    kindling->damage_flags = REACTION_CAN_DAMAGE;
    kindling->damage_type = DAMAGE_BURN;
    kindling->chance = 5151;
    kindling->rate = 52;
    kindling->unit = RATE_PER_CENTURY;
    reactions.push_back(std::move(kindling));
    seeds.push_back({"reaction", "two.mtr", def_file_bytes(reaction_file_io(), reactions, lists)});
}

// ---- Abilities ------------------------------------------------------------------------------

void add_ability_seeds(std::vector<SeedFile>& seeds) {
    // The order of the lists is part of the file, as they are written one after another behind the
    // records. Ritual files use the same eleven and add martial_arts at the end.
    const std::vector<StringList> lists =
        make_seed_lists({"colors", "symbols", "materials", "fields", "classes", "reactions", "forms", "motifs",
                         "creatures", "item_classes", "wield_trees"});
    seeds.push_back({"ability", "empty.abl", def_file_bytes(ability_file_io(), {}, lists)});

    // Only what differs by hand between the abilities; the numbers of the triples are counted up
    // in the loop below.
    struct AbilitySeed {
        const char* name;
        uint8_t type;
        uint8_t flags;
    };
    static const AbilitySeed ABILITY_SEEDS[] = {
        {"Willpower", ABILITY_MENTAL_ATTRIBUTE, ABILITY_CAN_IMPROVE | ABILITY_ATTACHED_TO_SOUL},
        {"Swimming", ABILITY_LOCOMOTIVE_SKILL, ABILITY_CAN_IMPROVE},
        {"Ember Breath", ABILITY_INNATE_POWER, ABILITY_ATTACHED_TO_SOUL},
    };
    RecordList<Ability> abilities;
    int32_t next = 51;  // the triples of record k hold 51 + 100k upward
    for (const AbilitySeed& seed : ABILITY_SEEDS) {
        auto a = std::make_unique<Ability>();
        a->name = seed.name;
        // v counts within one record while next keeps the record's start, so the start of the
        // following record does not depend on how many values this one used.
        int32_t v = next;
        // The pointers lead into the new ability, so writing through t fills its members. For the
        // first record value gets 51 to 53, potential 54 to 56, difficulty 57 to 59, rust_speed 60
        // to 62 and demote_speed 63 to 65.
        for (AttributeTriple* t : {&a->value, &a->potential, &a->difficulty, &a->rust_speed, &a->demote_speed}) {
            t->mean = v++;
            t->variability = v++;
            t->averages = v++;
        }
        a->type = seed.type;
        a->flags = seed.flags;
        abilities.push_back(std::move(a));
        // Five triples use 15 numbers, so a step of 100 keeps the records apart: 51 to 65, 151 to
        // 165 and 251 to 265.
        next += 100;
    }
    seeds.push_back({"ability", "three.abl", def_file_bytes(ability_file_io(), abilities, lists)});
}

// ---- Rituals --------------------------------------------------------------------------------

// The game never writes ritual files, so they are built by the record layout.
struct RitualEntrySeed {
    const char* text;  // null: no text
    int16_t kind;
    int32_t value;  // int16 for kinds 0 and 2, int32 for kind 1, not stored for another kind
    int16_t extra;
};

// A record as the table below spells it: an optional name and its entries. Both are turned into
// bytes by ritual_file_bytes, without any record type of the game in between.
struct RitualSeed {
    const char* name;
    std::vector<RitualEntrySeed> entries;
};

// Writes version, count, records and the twelve name lists in file order. The version only goes
// into the header: the records have the same layout for whatever number is passed.
static std::vector<uint8_t> ritual_file_bytes(int32_t version, const std::vector<RitualSeed>& rituals) {
    ByteWriter out;
    out.write_i32(version);
    out.write_i32(static_cast<int32_t>(rituals.size()));
    for (const RitualSeed& r : rituals) {
        out.write_flagged_short_text(r.name ? OwnedText(r.name) : std::nullopt);
        // The entry count comes before the entries and is taken from the vector, so the two cannot
        // disagree when a table row changes.
        out.write_i32(static_cast<int32_t>(r.entries.size()));
        for (const RitualEntrySeed& e : r.entries) {
            out.write_flagged_short_text(e.text ? OwnedText(e.text) : std::nullopt);
            out.write_i16(e.kind);
            // The kind is written first because it tells how wide the value is. "chant", kind 2,
            // stores 300 in two bytes; the kind 1 entry needs four for 70000; the kind 3 entry
            // stores no value and goes on with extra.
            if (e.kind == 0 || e.kind == 2)
                out.write_i16(static_cast<int16_t>(e.value));
            else if (e.kind == 1)
                out.write_i32(e.value);
            out.write_i16(e.extra);
        }
    }
    for (const StringList& list :
         make_seed_lists({"colors", "symbols", "materials", "fields", "classes", "reactions", "forms", "motifs",
                          "creatures", "item_classes", "wield_trees", "martial_arts"}))
        write_string_list(list, out);
    return out.bytes();
}

void add_ritual_seeds(std::vector<SeedFile>& seeds) {
    // Even with no records the file holds the version, a count of 0 and all the name lists.
    seeds.push_back({"ritual", "empty.rit", ritual_file_bytes(file_version, {})});
    // The first ritual has one entry of each kind from 0 to 3, two of them without text. The
    // second repeats kind 1 with a negative value.
    const std::vector<RitualSeed> rituals = {
        {"Dawn Vigil",
         {{"kneel", 0, -5, 11}, {nullptr, 1, 70000, 12}, {"chant", 2, 300, 13}, {nullptr, 3, 0, 14}}},
        {"Dusk Rite", {{"burn incense", 1, -123456, 21}}},
    };
    seeds.push_back({"ritual", "two.rit", ritual_file_bytes(file_version, rituals)});
    // Rituals have no oldest version: even version 0 loads.
    seeds.push_back({"ritual", "ancient.rit", ritual_file_bytes(0, {{"First Rite", {{"bow", 2, 9, 31}}}})});
}
