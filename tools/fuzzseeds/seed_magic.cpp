// Seeds of spell templates and magic arts: files of the newest layout through the game's writers,
// with a step and an effect of every type, and a few older files built by their layouts.
#include "magic/magic_art.h"
#include "magic/spell_template.h"
#include "seed_build.h"
#include "stock/material_file.h"

// ---- Spell templates ------------------------------------------------------------------------

static SpellStep& add_step(SpellTemplate& t, int16_t type, const char* name, int base) {
    // Appends a step and derives its common numbers from base. Base 100 gives override_steps 101
    // and -103, with the middle one left at its default, and next_step 100 % 23 = 8. next_step is
    // not tied to the number of steps: base 110 gives 18, past the last step of the seed template.
    auto s = std::make_unique<SpellStep>();
    s->type = type;
    if (name) s->name = name;
    // The defaults come first and the caller changes single fields through the returned reference,
    // so a field that make_seed_template doesn't mention holds the default for its type.
    s->fields = spell_step_type_defaults(type);
    s->step_flags = static_cast<uint8_t>(base % 2 ? STEP_ART : 0);
    s->override_steps[0] = base + 1;
    s->override_steps[2] = -(base + 3);
    s->next_step = static_cast<int16_t>(base % 23);
    t.steps.push_back(std::move(s));
    // s is empty after the move, so the step is reached through the list. The list holds pointers,
    // so the reference stays valid when later steps make it grow.
    return *t.steps.back();
}

// Builds the template with a step of every type. Several fields refer to other steps by index,
// counted from 0 in the order of the add_step calls, so a step inserted in the middle shifts the
// targets of those after it.
static std::unique_ptr<SpellTemplate> make_seed_template() {
    auto t = std::make_unique<SpellTemplate>();
    t->name = "Cinder Lance";
    // f is set anew after each add_step call whose step needs several fields; steps with a single
    // field use the returned reference directly.
    SpellStepFields* f = &add_step(*t, STEP_TARGET, "aim", 100).fields;
    f->target_type = TARGET_LINE;
    f->source_step = -1;
    f = &add_step(*t, STEP_TRIGGER, "roll", 110).fields;
    f->trigger_type = TRIGGER_CHANCE_AT_MOST;
    f->value = 4321;
    // The randomize flag goes together with the range below it, here -111 to 112, which includes a
    // negative lower end.
    f->value_flags = STEP_RANDOMIZE;
    f->range_min = -111;
    f->range_max = 112;
    f->next_if_true = 7;
    f->variable_step = 5;
    add_step(*t, STEP_HEAL, "mend", 120).fields.subject_step = 3;
    add_step(*t, STEP_DAMAGE, "sear", 130).fields.subject_step = 4;
    add_step(*t, STEP_CHANGE_TEMPERATURE, "warm", 140).fields.subject_step = 5;
    f = &add_step(*t, STEP_WAIT, "hold", 150).fields;
    f->amount = 151;
    f->value_flags = STEP_RANDOMIZE;
    f->range_min = 152;
    f->range_max = 153;
    // The one step of this template without a name; add_step skips the assignment for a null
    // pointer.
    f = &add_step(*t, STEP_DRAIN, nullptr, 160).fields;
    f->subject_step = 6;
    f->drain_type = DRAIN_ENERGY;
    add_step(*t, STEP_SUMMON_CREATURE, "call", 170).fields.location_step = 2;
    add_step(*t, STEP_CREATE_VARIABLE, "count", 180).fields.value = -181;
    f = &add_step(*t, STEP_CHANGE_VARIABLE, "tick", 190).fields;
    // Index 8 is "count", the Create Variable step just above, so this step changes a variable
    // that the template really creates.
    f->variable_step = 8;
    f->value = 191;
    f->value_flags = STEP_REPLACE_VALUE | STEP_CHANGE_RANDOMIZE;
    f->range_min = 192;
    f->range_max = 193;
    f = &add_step(*t, STEP_CREATE_CURSOR, "spread", 200).fields;
    f->cursor_shape = CURSOR_CONE;
    // Step 0 is "aim", the Target step at the start.
    f->source_step = 0;
    f->dimension[0] = 201;
    f->dimension[1] = -202;
    f->dimension[2] = 203;
    // These fractions, like the cone angle and the offsets further down, are sums of powers of
    // two. A float holds them exactly, so they can be compared after a round trip without a
    // tolerance.
    f->fine_dimension[0] = 2.5f;
    f->fine_dimension[1] = -3.75f;
    f->fine_dimension[2] = 19.5f;
    f->cone_angle = 45.25f;
    f->line_flags = LINE_CONTINUES_DIR_2;
    f = &add_step(*t, STEP_MOVE_CURSOR, "slide", 210).fields;
    // Index 10 is "spread", the Create Cursor step above; "speed" below moves the same cursor.
    f->cursor_step = 10;
    f->position[0] = 211;
    f->position[1] = -212;
    f->position[2] = 213;
    f->offset[0] = 0.75f;
    // A second Move Cursor step, because movement_type is one choice per step: "slide" keeps the
    // default and this one sets acceleration.
    f = &add_step(*t, STEP_MOVE_CURSOR, "speed", 220).fields;
    f->cursor_step = 10;
    f->movement_type = MOVE_ACCELERATION;
    f->offset[1] = -6.5f;
    f = &add_step(*t, STEP_TELEPORT, "jump", 230).fields;
    f->subject_step = 9;
    f->location_step = 11;
    add_step(*t, STEP_VIEW, "look", 240).fields.subject_step = -1;
    add_step(*t, STEP_TRANSFORM, "glass", 250).fields.subject_step = 12;
    t->icon_index = 17;
    t->icon_colour[0] = 201;
    t->icon_colour[1] = 102;
    t->icon_colour[2] = 3;
    t->first_step = 1;
    return t;
}

// A 40017 file: Trigger steps without a variable, Summon Creature, Teleport and Transform steps
// without fields, and no first step.
static std::vector<uint8_t> old_spell_file() {
    // The bytes are written by hand in file order: header, name, four steps, the template's own
    // values, then the name lists.
    ByteWriter out;
    out.write_i32(40017);
    out.write_i32(1);
    out.write_flagged_short_text(OwnedText("Old Ward"));
    // Must match the steps written below: one Trigger and the three from the loop.
    out.write_i32(4);
    // Writes the end that all four steps share: a zero byte, three override steps and the next
    // step. It must come after the fields that belong to the type.
    auto step_end = [&](int16_t next) {
        out.write_u8(0);
        for (int32_t o : {-1, 5, -1}) out.write_i32(o);
        out.write_i16(next);
    };
    out.write_u8(0);
    out.write_i16(STEP_TRIGGER);
    out.write_i16(TRIGGER_EQUAL);
    out.write_i32(77);
    out.write_u16(0);
    out.write_i16(2);
    // Steps count from 0, so 1 leads from the Trigger to the Summon Creature step.
    step_end(1);
    for (int16_t type : {STEP_SUMMON_CREATURE, STEP_TELEPORT, STEP_TRANSFORM}) {
        out.write_u8(0);
        out.write_i16(type);
        // Summon Creature and Teleport go on to step 3, which is Transform, the last one;
        // Transform itself has -1.
        step_end(static_cast<int16_t>(type == STEP_TRANSFORM ? -1 : 3));
    }
    out.write_i32(9);
    for (uint8_t c : {12, 34, 56}) out.write_u8(c);
    // The same twelve labels in the same order as the list in add_spell_seeds; the two must be
    // changed together if the lists are to stay alike.
    for (const StringList& l : make_seed_lists({"colors", "symbols", "materials", "fields", "classes", "reactions",
                                                "forms", "motifs", "creatures", "items", "wield", "martial"}))
        write_string_list(l, out);
    return out.bytes();
}

void add_spell_seeds(std::vector<SeedFile>& seeds) {
    const std::vector<StringList> lists = make_seed_lists({"colors", "symbols", "materials", "fields", "classes",
                                                           "reactions", "forms", "motifs", "creatures", "items",
                                                           "wield", "martial"});
    seeds.push_back({"spell", "empty.spl", def_file_bytes(spell_template_file_io(), {}, lists)});
    RecordList<SpellTemplate> templates;
    templates.push_back(make_seed_template());
    // A template with no name set and a single step whose type is the bare number 99. It passes
    // through add_step like the others, so its fields are whatever spell_step_type_defaults
    // returns for 99.
    auto second = std::make_unique<SpellTemplate>();
    add_step(*second, 99, "unknown", 260);
    templates.push_back(std::move(second));
    seeds.push_back({"spell", "two.spl", def_file_bytes(spell_template_file_io(), templates, lists)});
    seeds.push_back({"spell", "old_40017.spl", old_spell_file()});
}

// ---- Magic arts -----------------------------------------------------------------------------

static std::unique_ptr<Appearance> make_seed_appearance(int16_t kind, int base) {
    // Builds an appearance whose numbers follow from base. Base 1000 gives number 1000 % 21 = 13
    // and feedback 1000 % 3 = 1; the remainders keep them within 0 to 20 and 0 to 2 however large
    // the base is.
    auto a = std::make_unique<Appearance>();
    a->kind = kind;
    // An appearance of kind none keeps the default pattern.
    if (kind != APPEARANCE_NONE) fill_seed_pattern(a->pattern, base);
    a->number = static_cast<int16_t>(base % 21);
    a->feedback = static_cast<uint8_t>(base % 3);
    return a;
}

// Numbers the values base + 1 to base + 7. Base 4200 gives key3 4201, amount 4202, middle value
// 4203, then 4204, 4205, -4206 and 4207. Two of them are cast to int16, so base must not exceed
// 32764.
static std::unique_ptr<SkillRequirement> make_seed_requirement(int base) {
    auto r = std::make_unique<SkillRequirement>();
    r->subkind = 1;
    r->key1 = 0;
    r->key2 = base % 3;
    r->key3 = base + 1;
    r->skill_kind = SKILL_MAGIC;
    r->amount_required = static_cast<int16_t>(base + 2);
    r->middle_value = static_cast<int16_t>(base + 3);
    r->modifier_above = base + 4;
    r->points_above = base + 5;
    r->modifier_below = -(base + 6);
    r->points_below = base + 7;
    return r;
}

// The same numbering as in make_seed_requirement with index in the place of key3, except that
// modifier_below stays positive here.
static std::unique_ptr<AttributeRequirement> make_seed_attribute(int base) {
    auto r = std::make_unique<AttributeRequirement>();
    r->type = REQUIRE_GENERAL_ABILITY;
    r->index = static_cast<int16_t>(base + 1);
    r->amount_required = static_cast<int16_t>(base + 2);
    r->middle_value = static_cast<int16_t>(base + 3);
    r->modifier_above = base + 4;
    r->points_above = base + 5;
    r->modifier_below = base + 6;
    r->points_below = base + 7;
    return r;
}

// A template because power sources, effect skills, spell skills and the art itself have no common
// type in use here; it needs only the two requirement lists.
template <class R>
static void add_seed_requirements(R& record, int base) {
    record.skill_requirements.push_back(make_seed_requirement(base));
    // The shift by 10 keeps the two records apart: the skill uses up to base + 7, the attribute
    // base + 11 to base + 17.
    record.attribute_requirements.push_back(make_seed_attribute(base + 10));
}

// Uses base + 1 to base + 4, so callers can place other values from base + 5 on.
static std::unique_ptr<MagicModifier> make_seed_modifier(int16_t type, int base) {
    auto m = std::make_unique<MagicModifier>();
    m->type = type;
    m->onset_value = base + 1;
    m->onset_modifier = base + 2;
    m->increase = base + 3;
    m->every = base + 4;
    m->contributors = SPELL_SKILL_CONTRIBUTES | ART_SKILL_CONTRIBUTES;
    return m;
}

// Appends an effect with one entry in the appearance, constraint, modifier and link lists and two
// costs. Returns its type-specific data, which starts from the defaults of the type, for the
// caller to change.
static ArtEffectData& add_effect(MagicArt& art, int32_t type, const char* name, int base) {
    auto e = std::make_unique<ArtEffect>();
    e->type = type;
    e->name = name;
    e->data = art_effect_type_defaults(type);
    e->appearances.push_back(make_seed_appearance(APPEARANCE_FLOATING_SYMBOL, base));
    e->feedback = static_cast<uint8_t>(base % 3);
    e->costs = {base % 4, (base + 1) % 4};
    e->constraints = {CONSTRAINT_NOT_CASTER};
    // With base 1000 the modifier takes 1021 to 1024, the link chance below is 1030, and the
    // pattern of the appearance uses 1041 to 1049. Values a caller sets from base + 1 on therefore
    // have room up to base + 20.
    e->modifiers.push_back(make_seed_modifier(MODIFIER_VALUE, base + 20));
    auto link = std::make_unique<EffectLink>();
    link->kind = LINK_SPELL;
    link->index = 1;
    link->chance = static_cast<int16_t>(base + 30);
    link->link_flag = 1;
    e->links.push_back(std::move(link));
    art.effects.push_back(std::move(e));
    // Taken from the list because e is empty after the move. The effect lives on the heap, so the
    // reference outlasts the growth of the list.
    return art.effects.back()->data;
}

// Fills every list of an art. Effects are numbered from 0 in the order of the add_effect calls,
// and the spell and the effect skill below refer to them by that number, so new effects belong at
// the end.
static std::unique_ptr<MagicArt> make_seed_art() {
    auto art = std::make_unique<MagicArt>();
    art->name = "Geomancy";
    ArtEffectData* d = &add_effect(*art, STEP_TARGET, "pick", 1000);
    d->target_count_min = 2;
    d->target_count_max = 5;
    d->target_flags = TARGET_RANDOMIZE_MIN | TARGET_RANDOMIZE_MAX | TARGET_SPECIFIC_PARTS;
    d->target_min_range[0] = 1;
    d->target_min_range[1] = 3;
    d->target_max_range[0] = 4;
    d->target_max_range[1] = 9;
    // Each effect gets a base 100 above the one before, which is more than add_effect uses, so no
    // pattern, modifier or link chance comes up twice among the effects.
    d = &add_effect(*art, STEP_TRIGGER, "gate", 1100);
    d->trigger_type = TRIGGER_LESS;
    d->value = 1101;
    d->override_flags = EFFECT_RANDOMIZE | EFFECT_OVERRIDE_TYPE;
    d->range_min = 1102;
    d->range_max = 1103;
    d = &add_effect(*art, STEP_HEAL, "knit", 1200);
    d->heal_flags = HEAL_INSTANT | HEAL_RESTORE_GROWTHS;
    d->heal_amount_min = 1201;
    d->heal_amount_max = 1202;
    d->heal_severity_limit = 123;
    d->pain_stop_chance = 1204;
    d->bleed_stop_chance = 1205;
    d->nerve_heal_chance = 1206;
    d->regrow_count_min = 7;
    d->regrow_count_max = 8;
    d = &add_effect(*art, STEP_DAMAGE, "crush", 1300);
    d->damage_kind = DAMAGE_TISSUE;
    d->damage_gloss = 1;
    d->damage_severity = 9;
    d->damage_flags = DAMAGE_RANDOM_SEVERITY | DAMAGE_REMOVE_GROWTHS;
    d->severity_min = 3;
    d->severity_max = 14;
    d = &add_effect(*art, STEP_CHANGE_TEMPERATURE, "bake", 1400);
    d->amount = -1401;
    d->value_flags = EFFECT_RANDOMIZE;
    d->range_min = -1402;
    d->range_max = 1403;
    // A single field is set straight on the returned reference, and d still points to the effect
    // before it.
    add_effect(*art, STEP_WAIT, "rest", 1500).amount = 1501;
    d = &add_effect(*art, STEP_DRAIN, "sap", 1600);
    d->amount = 1601;
    d->value_flags = EFFECT_RANDOMIZE;
    d->range_min = 1602;
    d->range_max = 1603;
    d = &add_effect(*art, STEP_SUMMON_CREATURE, "raise", 1700);
    d->creature_index = 1;
    d->value_flags = EFFECT_RANDOMIZE;
    d = &add_effect(*art, STEP_CREATE_VARIABLE, "seed", 1800);
    d->value = 1801;
    d->value_flags = EFFECT_OVERRIDE;
    d = &add_effect(*art, STEP_CHANGE_VARIABLE, "grow", 1900);
    d->value = 1901;
    d->replace_flags = EFFECT_REPLACE_VALUE;
    d->value_flags = EFFECT_RANDOMIZE | EFFECT_OVERRIDE_REPLACE;
    d->range_min = 1902;
    d->range_max = 1903;
    add_effect(*art, STEP_CREATE_CURSOR, "stake", 2000);
    d = &add_effect(*art, STEP_MOVE_CURSOR, "roll", 2100);
    d->value_flags = EFFECT_RANDOMIZE;
    d->max_value = 2101;
    add_effect(*art, STEP_TELEPORT, "step", 2200).teleport_value = 2201;
    d = &add_effect(*art, STEP_VIEW, "scry", 2300);
    d->view_flags = VIEW_PAIN | VIEW_BLEEDING;
    d = &add_effect(*art, STEP_TRANSFORM, "calcify", 2400);
    d->material_spec = 2401;
    d->material_state = 2;
    d->material_form = 5;
    d->transform_flags = TRANSFORM_STASIS;

    auto spell = std::make_unique<ArtSpell>();
    spell->name = "Quake";
    // Index 0 and, in step_effects below, indices 0 and 2, which are the effects "pick" and
    // "knit"; -1 names no effect.
    spell->template_index = 0;
    spell->step_effects = {0, 2, -1};
    // Runs parallel to step_effects, so both need the same length: the middle step pairs effect 2
    // with the skill flag.
    spell->step_uses_skill = {0, STEP_USES_SKILL, 0};
    spell->icon_index = 4;
    spell->icon_colour[0] = 90;
    spell->icon_colour[1] = 80;
    spell->icon_colour[2] = 70;
    auto step_appearance = std::make_unique<StepAppearance>();
    // The helper returns a pointer but the member is a value, so the appearance is copied out
    // before the temporary is destroyed at the end of the statement.
    step_appearance->appearance = *make_seed_appearance(APPEARANCE_GROUND_SYMBOL, 2500);
    step_appearance->step = -1;
    step_appearance->appearance_flags = OVERRIDE_EFFECT_APPEARANCES;
    spell->appearances.push_back(std::move(step_appearance));
    art->spells.push_back(std::move(spell));

    // The element type is spelt out so that each constant is converted to int16_t; plain braces
    // would need all four to have one and the same type.
    for (int16_t type : std::initializer_list<int16_t>{POWER_RITUAL, POWER_CHANGE_BLOOD, POWER_SPELL, POWER_CONCENTRATION}) {
        auto p = std::make_unique<PowerSource>();
        p->type = type;
        p->name = "font " + std::to_string(type);
        // Only the blood source has an amount other than 0, and it is negative.
        p->amount = type == POWER_CHANGE_BLOOD ? -2600 : 0;
        if (type == POWER_RITUAL) p->target_modifiers = {TARGET_MOD_CASTER, TARGET_MOD_SECOND_EFFECT};
        p->skill_flags = type == POWER_RITUAL ? POWER_IS_SKILL : 0;
        p->difficulty = static_cast<int16_t>(2700 + type);
        // The types are different numbers, so the bases lie at least 100 apart, while
        // add_seed_requirements uses no more than base + 17. No two sources share a requirement
        // value.
        add_seed_requirements(*p, 2800 + 100 * type);
        art->power_sources.push_back(std::move(p));
    }

    auto effect_skill = std::make_unique<EffectSkill>();
    effect_skill->name = "Tremor Sense";
    // Effect 3 is "crush", counted from 0 in the order above.
    effect_skill->effect_index = 3;
    effect_skill->constraints = {CONSTRAINT_CASTER_ONLY};
    effect_skill->modifiers.push_back(make_seed_modifier(MODIFIER_PAIN_STOP_CHANCE, 3300));
    effect_skill->difficulty = 3400;
    add_seed_requirements(*effect_skill, 3500);
    effect_skill->appearances.push_back(make_seed_appearance(APPEARANCE_CRACKLE, 3600));
    effect_skill->skill_flags = EFFECT_SKILL_CUSTOM;
    art->effect_skills.push_back(std::move(effect_skill));

    auto spell_skill = std::make_unique<SpellSkill>();
    spell_skill->name = "Quake Lore";
    auto constraint = std::make_unique<StepConstraint>();
    constraint->constraint = CONSTRAINT_NOT_CASTER;
    // The constraint, the modifier and the appearance of this skill name steps 2, 1 and 0, so a
    // reader that mixed up the three lists would give different step numbers. All three lie within
    // the three steps of "Quake".
    constraint->step = 2;
    spell_skill->constraints.push_back(std::move(constraint));
    auto step_modifier = std::make_unique<StepModifier>();
    step_modifier->modifier = *make_seed_modifier(MODIFIER_MAXIMUM_DIMENSION, 3700);
    step_modifier->step = 1;
    spell_skill->modifiers.push_back(std::move(step_modifier));
    spell_skill->difficulty = 3800;
    add_seed_requirements(*spell_skill, 3900);
    auto skill_appearance = std::make_unique<StepAppearance>();
    skill_appearance->appearance = *make_seed_appearance(APPEARANCE_FLAMES, 4000);
    skill_appearance->step = 0;
    spell_skill->appearances.push_back(std::move(skill_appearance));
    art->spell_skills.push_back(std::move(spell_skill));

    art->difficulty = 4100;
    add_seed_requirements(*art, 4200);
    art->caster_appearances.push_back(make_seed_appearance(APPEARANCE_GLOW, 4300));
    return art;
}

// An art in an older layout: before 40022 a Target effect with the unused int16 and its three
// bytes and before 40021 an old Heal; from 40022 to 40024 one appearance per effect without a
// count.
static std::vector<uint8_t> old_art_file(int32_t version) {
    // The version both goes into the header and picks the layout. With 40017 the effects have no
    // appearance, Target has its extra bytes and Heal is the old one; with 40023 each of the three
    // is the other way round.
    ByteWriter out;
    out.write_i32(version);
    out.write_i32(1);
    out.write_flagged_short_text(OwnedText("Old Hearth"));
    // Two effects follow, the Target and the Heal; the count must change with them.
    out.write_i16(2);
    // Writes what follows the type-specific data of either effect. The appearance comes first and
    // has no count in front of it, so a reader can tell that it is there only from the version.
    auto effect_tail = [&] {
        if (version >= 40022) {
            out.write_i16(APPEARANCE_DOTS);
            ColourPattern p;
            fill_seed_pattern(p, 5000);
            write_colour_pattern(out, p);
            out.write_u8(1);  // feedback
        }
        // A count of one and then a single cost of 0; the three zeros after it are the counts of
        // empty lists.
        out.write_i16(1);
        out.write_i32(0);  // costs
        out.write_i16(0);  // constraints
        out.write_i16(0);  // modifiers
        out.write_i16(0);  // links
    };
    out.write_flagged_short_text(OwnedText("point"));
    out.write_i32(STEP_TARGET);
    // int{} turns the flag into an int, so that all three elements have one type and the braces
    // can be used in the loop. Each is then stored in two bytes.
    for (int v : {1, 3, int{TARGET_RANDOMIZE_MAX}}) out.write_i16(static_cast<int16_t>(v));
    if (version < 40022) {
        out.write_i16(1);
        for (uint8_t b : {9, 9, 9}) out.write_u8(b);
    }
    out.write_i16(2);
    out.write_i16(6);
    effect_tail();
    out.write_flagged_short_text(OwnedText("warm hands"));
    out.write_i32(STEP_HEAL);
    // The leading 3 has bits 0 and 1 set, and bit 1 is what makes the range 5004 to 5005 count in
    // the old layout.
    for (int v : {3, 5001, 5002, 5003}) out.write_i16(static_cast<int16_t>(v));
    if (version < 40021) {
        // The low half is 0x42, that is 66, the same limit the newer branch writes as an int16;
        // the 7 in the high half has no effect. Here the limit comes before the range, in the
        // newer layout after it.
        out.write_i32(0x00070042);  // the severity limit: only the low half counts
        out.write_i32(5004);        // the range, under flag bit 1
        out.write_i32(5005);
    } else {
        out.write_i32(5004);
        out.write_i32(5005);
        for (int v : {66, 2, 4}) out.write_i16(static_cast<int16_t>(v));  // limit, regrowth range
    }
    effect_tail();
    // Four zero counts, one for each list of the art that follows its effects; the order is fixed
    // even when they are all empty.
    out.write_i16(0);  // spells
    out.write_i16(0);  // power sources
    out.write_i16(0);  // effect skills
    out.write_i16(0);  // spell skills
    out.write_i16(2500);
    out.write_i16(0);
    out.write_i16(0);
    // Fifteen lists: no groupings list before 45008.
    for (const StringList& l : make_seed_lists({"colors", "symbols", "materials", "fields", "classes", "reactions",
                                                "forms", "motifs", "creatures", "items", "wield", "abilities",
                                                "martial", "spells", "rituals"}))
        write_string_list(l, out);
    return out.bytes();
}

void add_magic_art_seeds(std::vector<SeedFile>& seeds) {
    // Sixteen lists, with groupings between motifs and creatures; old_art_file writes the same
    // labels without that one.
    const std::vector<StringList> lists =
        make_seed_lists({"colors", "symbols", "materials", "fields", "classes", "reactions", "forms", "motifs",
                         "groupings", "creatures", "items", "wield", "abilities", "martial", "spells", "rituals"});
    seeds.push_back({"magic_art", "empty.mag", def_file_bytes(magic_art_file_io(), {}, lists)});
    RecordList<MagicArt> arts;
    arts.push_back(make_seed_art());
    // An art with nothing set, so the file also has a record with no name and with its lists as a
    // new MagicArt leaves them.
    arts.push_back(std::make_unique<MagicArt>());
    seeds.push_back({"magic_art", "two.mag", def_file_bytes(magic_art_file_io(), arts, lists)});
    // The two versions stand on either side of 40021 and 40022, so together they take both sides
    // of each version test in old_art_file.
    seeds.push_back({"magic_art", "old_40017.mag", old_art_file(40017)});
    seeds.push_back({"magic_art", "old_40023.mag", old_art_file(40023)});
}
