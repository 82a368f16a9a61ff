// Test helper: .mag images built byte by byte from the record layout of any version (not with
// the game's writer), a sample art with an effect of every type and every list non-empty, all
// values different, and what a file of an older version loads as.
//
// Comparing fixture bytes of two sets of arts compares every stored field by its place in the
// file, so a reader that swaps two fields shows up even if the writer swaps them back.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "magic/magic_art.h"
#include "magic/spell_template.h"
#include "stock/fixture_builder.h"

namespace art_fixture {

// An absent name is the single byte 0. An empty one still writes the 1 and its text of length
// zero, so the two stay distinct in the file.
inline void flagged_name(FixtureBytes& b, const OwnedText& name) {
    if (!name) {
        b.u8(0);
        return;
    }
    b.u8(1).short_text(*name);
}

// The entry list decides the count when it has entries. With none, a negative count is kept and a
// positive one becomes 0: -1 writes -1, while 3 writes 0, because a positive count would make the
// reader expect entries that are not there.
inline void pattern(FixtureBytes& b, const ColourPattern& p) {
    b.i16(p.entries.empty() ? std::min<int>(p.count, 0) : static_cast<int>(p.entries.size()));
    for (const ColourEntry& e : p.entries) b.i16(e.colour).i16(e.shine).i16(e.lightness).i16(e.transparency);
    b.i16(p.clarity).i16(p.kind).i16(p.symbol);
}

inline void appearance(FixtureBytes& b, const Appearance& a, int32_t layout) {
    b.i16(a.kind);
    // Kind 0 stores no pattern at all, so whatever the record holds in its pattern does not reach
    // the file.
    if (a.kind != 0) pattern(b, a.pattern);
    // The two later fields arrived one version apart: a 40025 file has the number but no feedback
    // byte, and a 40024 file has neither.
    if (layout >= 40025) b.i16(a.number);
    if (layout >= 40026) b.u8(a.feedback);
}

inline void appearances(FixtureBytes& b, const RecordList<Appearance>& list, int32_t layout) {
    b.i16(static_cast<int>(list.size()));
    for (const auto& a : list) appearance(b, *a, layout);
}

inline void step_appearances(FixtureBytes& b, const RecordList<StepAppearance>& list, int32_t layout) {
    b.i16(static_cast<int>(list.size()));
    // The step and its flags come after the whole appearance, and so after a part whose length
    // depends on the kind and the layout. They are written for each entry at every layout.
    for (const auto& a : list) {
        appearance(b, a->appearance, layout);
        b.i32(a->step).i16(a->appearance_flags);
    }
}

inline void modifier(FixtureBytes& b, const MagicModifier& m) {
    b.i16(m.type);
    // Types 0 to 6 carry four 32-bit values. Any other type goes straight from the type to the
    // contributors byte, so type 9 takes 3 bytes and type 6 takes 19.
    if (m.type >= 0 && m.type <= 6) b.i32(m.onset_value).i32(m.onset_modifier).i32(m.increase).i32(m.every);
    b.u8(m.contributors);
}

inline void requirements(FixtureBytes& b, const RecordList<SkillRequirement>& skills,
                         const RecordList<AttributeRequirement>& attributes) {
    // Two lists with a count each, skills first; an empty list still writes its 0. A skill record
    // takes 40 bytes, and its spare bytes are written as held so that a reader which drops or
    // clears them shows up.
    b.i16(static_cast<int>(skills.size()));
    for (const auto& r : skills)
        b.u8(r->subkind)
            .raw({r->spare_1[0], r->spare_1[1], r->spare_1[2]})
            .i32(r->key1)
            .i32(r->key2)
            .i32(r->key3)
            .i32(r->skill_kind)
            .i16(r->amount_required)
            .i16(r->middle_value)
            .i32(r->modifier_above)
            .i32(r->points_above)
            .i32(r->modifier_below)
            .i32(r->points_below);
    // An attribute record takes 28 bytes. It opens with a type and one spare byte, where a skill
    // record has a subkind and three, so the two cannot share one reading routine.
    b.i16(static_cast<int>(attributes.size()));
    for (const auto& r : attributes)
        b.u8(r->type)
            .u8(r->spare_1)
            .i16(r->index)
            .i16(r->species)
            .i16(r->caste)
            .i16(r->amount_required)
            .i16(r->middle_value)
            .i32(r->modifier_above)
            .i32(r->points_above)
            .i32(r->modifier_below)
            .i32(r->points_below);
}

// The caller passes its flag test as `stored`; without the flag the range takes no bytes, not two
// zeros.
inline void range(FixtureBytes& b, const ArtEffectData& d, bool stored) {
    if (stored) b.i32(d.range_min).i32(d.range_max);
}

// The number of bytes depends on the type, on the flags just written and on the layout, and no
// length is stored. A reader that takes a wrong branch therefore misreads everything after it.
inline void effect_data(FixtureBytes& b, int32_t type, const ArtEffectData& d, int32_t layout) {
    switch (type) {
        case STEP_TARGET:
            b.i16(d.target_count_min).i16(d.target_count_max).i16(d.target_flags);
            // The filler is deliberately not zero, so a reader that takes it for the ranges below
            // gets wrong numbers instead of harmless zeros.
            if (layout < 40022) b.i16(7).raw({0xAB, 0xCD, 0xEF});  // unused, with its three bytes
            // The two ranges have a flag each, so a file may hold either one alone. With only 64
            // set, the maximum pair follows the target flags directly, or the filler in an old
            // file.
            if (d.target_flags & 32) b.i16(d.target_min_range[0]).i16(d.target_min_range[1]);
            if (d.target_flags & 64) b.i16(d.target_max_range[0]).i16(d.target_max_range[1]);
            break;
        case STEP_TRIGGER:
            b.i16(d.trigger_type).i32(d.value).i16(d.override_flags);
            range(b, d, d.override_flags & 1);
            break;
        case STEP_HEAL:
            // From 40021 the amounts are stored whatever the flags say, and they come before the
            // severity limit. Older files put the limit first, store the amounts only with flag 2
            // and have no regrow counts.
            if (layout >= 40021) {
                b.i16(d.heal_flags).i16(d.pain_stop_chance).i16(d.bleed_stop_chance).i16(d.nerve_heal_chance);
                b.i32(d.heal_amount_min).i32(d.heal_amount_max).i16(d.heal_severity_limit);
                b.i16(d.regrow_count_min).i16(d.regrow_count_max);
            } else {
                // The limit that follows gets a filled upper half: 130 is written as 0x005A0082,
                // and a reader that keeps the whole number instead of its low 16 bits is found
                // out.
                b.i16(d.heal_flags).i16(d.pain_stop_chance).i16(d.bleed_stop_chance).i16(d.nerve_heal_chance);
                // An int32 of which only the low half counts.
                b.i32((static_cast<int64_t>(0x5A) << 16) | static_cast<uint16_t>(d.heal_severity_limit));
                if (d.heal_flags & 2) b.i32(d.heal_amount_min).i32(d.heal_amount_max);
            }
            break;
        case STEP_DAMAGE:
            b.u8(d.damage_kind).i16(d.damage_gloss).i16(d.damage_severity).i16(d.damage_flags);
            if (d.damage_flags & 1) b.i16(d.severity_min).i16(d.severity_max);
            break;
        case STEP_CHANGE_TEMPERATURE:
        case STEP_WAIT:
        case STEP_DRAIN:
            // Three types share this layout. STEP_CREATE_VARIABLE below has the same shape but
            // takes its number from `value`, so a reader must not fill `amount` for it.
            b.i32(d.amount).i16(d.value_flags);
            range(b, d, d.value_flags & 1);
            break;
        case STEP_CREATE_VARIABLE:
            b.i32(d.value).i16(d.value_flags);
            range(b, d, d.value_flags & 1);
            break;
        // No range follows here, whatever the flags hold, unlike the neighbouring types that use
        // value_flags.
        case STEP_SUMMON_CREATURE: b.i32(d.creature_index).i16(d.value_flags); break;
        case STEP_CHANGE_VARIABLE:
            // The replace byte sits between the value and the flags, so this case cannot be merged
            // with the one for creating a variable.
            b.i32(d.value).u8(d.replace_flags).i16(d.value_flags);
            range(b, d, d.value_flags & 1);
            break;
        case STEP_CREATE_CURSOR:
            if (layout < 40022) b.i16(0);  // unused, without the three bytes
            break;
        case STEP_MOVE_CURSOR:
            b.i16(d.value_flags);
            if (d.value_flags & 1) b.i32(d.max_value);
            break;
        case STEP_TELEPORT: b.i16(d.teleport_value); break;
        case STEP_VIEW: b.i16(d.view_kind).i16(d.view_flags); break;
        case STEP_TRANSFORM:
            // Before 40028 this type stored nothing. The form added at 45009 goes between the
            // state and the flags, not at the end, so a reader that appends it would swap the two.
            if (layout >= 40028) {
                b.i32(d.material_spec).i16(d.material_state);
                if (layout >= 45009) b.i16(d.material_form);
                b.i16(d.transform_flags);
            }
            break;
        // A type without a case writes no data; the unknown type 21 in the sample depends on that.
        default: break;
    }
}

inline void effect(FixtureBytes& b, const ArtEffect& e, int32_t layout) {
    flagged_name(b, e.name);
    b.i32(e.type);
    effect_data(b, e.type, e.data, layout);
    // Three eras: from 40025 a counted list, from 40022 to 40024 exactly one appearance without a
    // count, and before that none. The middle era has no way to say "none", so an effect without
    // appearances writes a default one.
    if (layout >= 40025)
        appearances(b, e.appearances, layout);
    else if (layout >= 40022)
        appearance(b, e.appearances.empty() ? Appearance() : *e.appearances[0], layout);
    if (layout >= 40022) b.u8(e.feedback);
    b.i16(static_cast<int>(e.costs.size()));
    for (int32_t c : e.costs) b.i32(c);
    b.i16(static_cast<int>(e.constraints.size()));
    for (int16_t c : e.constraints) b.i16(c);
    b.i16(static_cast<int>(e.modifiers.size()));
    for (const auto& m : e.modifiers) modifier(b, *m);
    b.i16(static_cast<int>(e.links.size()));
    for (const auto& l : e.links) {
        b.i32(l->kind);
        // Only kinds 0 to 2 have an index. The chance, flag and parent follow for every kind, so
        // they start four bytes earlier for kind 7.
        if (l->kind >= 0 && l->kind <= 2) b.i32(l->index);
        b.i16(l->chance).u8(l->link_flag).i32(l->parent);
    }
}

inline void art(FixtureBytes& b, const MagicArt& a, int32_t layout) {
    flagged_name(b, a.name);
    b.i16(static_cast<int>(a.effects.size()));
    for (const auto& e : a.effects) effect(b, *e, layout);
    b.i16(static_cast<int>(a.spells.size()));
    for (const auto& s : a.spells) {
        flagged_name(b, s->name);
        b.i32(s->template_index);
        // The two step lists have their own counts, so the format does not require them to be
        // equally long.
        b.i16(static_cast<int>(s->step_effects.size()));
        for (int32_t v : s->step_effects) b.i32(v);
        b.i16(static_cast<int>(s->step_uses_skill.size()));
        for (uint8_t v : s->step_uses_skill) b.u8(v);
        b.i32(s->icon_index).u8(s->icon_colour[0]).u8(s->icon_colour[1]).u8(s->icon_colour[2]);
        if (layout >= 40025) step_appearances(b, s->appearances, layout);
    }
    b.i16(static_cast<int>(a.power_sources.size()));
    for (const auto& p : a.power_sources) {
        flagged_name(b, p->name);
        b.i16(p->type);
        // Two separate rules apply: types 0 to 5 store an amount, and only 0 and 5 store target
        // modifiers. For those two an empty list still writes its count; for the rest even the
        // count is left out.
        if (p->type >= 0 && p->type <= 5) b.i32(p->amount);
        b.u8(p->skill_flags);
        if (p->type == 0 || p->type == 5) {
            b.i16(static_cast<int>(p->target_modifiers.size()));
            for (uint8_t v : p->target_modifiers) b.u8(v);
        }
        b.i16(p->difficulty);
        requirements(b, p->skill_requirements, p->attribute_requirements);
    }
    b.i16(static_cast<int>(a.effect_skills.size()));
    for (const auto& k : a.effect_skills) {
        flagged_name(b, k->name);
        b.i32(k->effect_index).u8(k->skill_flags);
        // Before 40019 the count is missing too, not just zero, so a reader must skip the whole
        // list by version.
        if (layout >= 40019) {
            b.i16(static_cast<int>(k->constraints.size()));
            for (int16_t c : k->constraints) b.i16(c);
        }
        b.i16(static_cast<int>(k->modifiers.size()));
        for (const auto& m : k->modifiers) modifier(b, *m);
        b.i16(k->difficulty);
        requirements(b, k->skill_requirements, k->attribute_requirements);
        if (layout >= 40025) appearances(b, k->appearances, layout);
    }
    b.i16(static_cast<int>(a.spell_skills.size()));
    for (const auto& k : a.spell_skills) {
        flagged_name(b, k->name);
        b.i32(k->spell_index);
        if (layout >= 40019) {
            // Here each constraint comes with the step it applies to, six bytes in place of the
            // two an effect skill uses.
            b.i16(static_cast<int>(k->constraints.size()));
            for (const auto& c : k->constraints) b.i16(c->constraint).i32(c->step);
        }
        b.i16(static_cast<int>(k->modifiers.size()));
        for (const auto& m : k->modifiers) {
            // The step follows the modifier's contributors byte, so its place depends on whether
            // the type stored its four values.
            modifier(b, m->modifier);
            b.i32(m->step);
        }
        b.i16(k->difficulty);
        requirements(b, k->skill_requirements, k->attribute_requirements);
        if (layout >= 40025) step_appearances(b, k->appearances, layout);
    }
    // The art's own difficulty and requirements come after all five lists, and the caster
    // appearances are the last thing in an art.
    b.i16(a.difficulty);
    requirements(b, a.skill_requirements, a.attribute_requirements);
    if (layout >= 40025) appearances(b, a.caster_appearances, layout);
}

// The sixteen trailing lists in file order, each with names of its own.
inline const char* const LIST_NAMES[16] = {"col", "sym", "mat", "fld", "mtc", "mtr", "frm", "mtf",
                                           "cld", "cre", "itm", "iwt", "abl", "kata", "spl", "rit"};

// The file at `layout`; its groupings list (stored from 45008) holds names only when
// `groupings_names` is set.
inline std::vector<uint8_t> file_bytes(const RecordList<MagicArt>& arts, int32_t layout, bool groupings_names = true) {
    FixtureBytes b;
    // The same number goes into the header and picks the fields written below, so the version a
    // reader sees always matches the bytes that follow.
    b.i32(layout).i32(static_cast<int64_t>(arts.size()));
    for (const auto& a : arts) art(b, *a, layout);
    // List 8 does not exist before 45008, so those files end with fifteen lists. From 45008 it is
    // present and may be empty, which is a different thing from being left out. Each other list
    // holds two names, such as "col" and "col_2".
    for (int i = 0; i < 16; ++i) {
        if (i == 8 && layout < 45008) continue;
        if (i == 8 && !groupings_names)
            b.names({});
        else
            b.names({LIST_NAMES[i], std::string(LIST_NAMES[i]) + "_2"});
    }
    return b.bytes;
}

// ---- The sample -----------------------------------------------------------------------------

// Hands out values that never repeat, so that no two fields hold the same number.
struct Counter {
    int v = 100;
    // Counts before returning, so the first value handed out is 101, clear of the small numbers
    // that defaults and flags use.
    int next() { return ++v; }
    int16_t s16() { return static_cast<int16_t>(next()); }
};

inline std::unique_ptr<Appearance> make_appearance(Counter& n, int16_t kind, int entries) {
    auto a = std::make_unique<Appearance>();
    a->kind = kind;
    // Values inside braces are evaluated from left to right, so the four draws of an entry have a
    // fixed order.
    for (int i = 0; i < entries; ++i)
        a->pattern.entries.push_back(ColourEntry{n.s16(), n.s16(), n.s16(), n.s16()});
    a->pattern.count = static_cast<int16_t>(entries);
    // The remainder keeps this between 0 and 7, and the number below between 0 and 20, so these
    // fields may repeat values found elsewhere.
    a->pattern.kind = static_cast<int16_t>(n.next() % 8);
    a->pattern.symbol = n.s16();
    a->pattern.clarity = n.s16();
    a->number = static_cast<int16_t>(n.next() % 21);
    a->feedback = static_cast<uint8_t>(n.next() % 2);  // never the old default 2
    return a;
}

inline std::unique_ptr<StepAppearance> make_step_appearance(Counter& n, int16_t kind) {
    auto a = std::make_unique<StepAppearance>();
    // The appearance is moved out of the temporary record, which is then destroyed; the step
    // record holds it by value.
    a->appearance = std::move(*make_appearance(n, kind, 2));
    a->step = n.next();
    a->appearance_flags = static_cast<uint16_t>(n.next());
    return a;
}

inline std::unique_ptr<MagicModifier> make_modifier(Counter& n, int16_t type) {
    auto m = std::make_unique<MagicModifier>();
    m->type = type;
    m->onset_value = n.next();
    // A negative value in a signed field shows up a reader that takes it as unsigned.
    m->onset_modifier = -n.next();
    m->increase = n.next();
    m->every = n.next();
    m->contributors = static_cast<uint8_t>(n.next() % 8);
    // The file stores none of the four values for such a type, so the record is given what the
    // reader is expected to fill in. The new record is built before the assignment, so the
    // contributors drawn above are kept.
    if (type < 0 || type > 6) *m = MagicModifier{100, 1, 1, 50, type, m->contributors};  // stores no values
    return m;
}

inline std::unique_ptr<SkillRequirement> make_skill_requirement(Counter& n, uint8_t subkind, int32_t art,
                                                                int32_t entry) {
    auto r = std::make_unique<SkillRequirement>();
    r->subkind = subkind;
    // Spare bytes get values other than zero, because a reader that skips them would otherwise
    // pass the comparison.
    r->spare_1[0] = 0x11;
    r->spare_1[2] = 0x33;
    r->key1 = art;
    r->key2 = entry;
    r->key3 = n.next();
    r->skill_kind = SKILL_MAGIC;
    r->amount_required = n.s16();
    r->middle_value = n.s16();
    r->modifier_above = n.next();
    r->points_above = n.next();
    r->modifier_below = -n.next();
    r->points_below = n.next();
    return r;
}

inline std::unique_ptr<AttributeRequirement> make_attribute_requirement(Counter& n) {
    auto r = std::make_unique<AttributeRequirement>();
    r->type = REQUIRE_SPECIES_ABILITY;
    r->spare_1 = 0x5A;
    r->index = n.s16();
    r->species = n.s16();
    r->caste = n.s16();
    r->amount_required = n.s16();
    r->middle_value = n.s16();
    r->modifier_above = n.next();
    r->points_above = n.next();
    r->modifier_below = n.next();
    // The minus is on the points here and on the modifier in a skill requirement, so both signed
    // fields are tried with a negative value.
    r->points_below = -n.next();
    return r;
}

// Works on any record with these two list members: power sources, both kinds of skill and the art
// itself.
template <class R>
void add_requirements(Counter& n, R& record) {
    // The order in which the two n.next() arguments are evaluated is not fixed by the language.
    // The keys always differ, but which one gets the lower number may depend on the compiler, so
    // no test should expect exact values.
    record.skill_requirements.push_back(make_skill_requirement(n, 2, n.next(), n.next()));
    record.skill_requirements.push_back(make_skill_requirement(n, 0, n.next(), n.next()));
    record.attribute_requirements.push_back(make_attribute_requirement(n));
}

inline std::unique_ptr<ArtEffect> make_effect(Counter& n, int32_t type, const char* name) {
    auto e = std::make_unique<ArtEffect>();
    e->type = type;
    e->name = name;
    // Starting from the type's defaults matters: fields that the type or its flags do not store
    // must already hold what a reader leaves in them.
    e->data = art_effect_type_defaults(type);
    e->appearances.push_back(make_appearance(n, APPEARANCE_FLOATING_SYMBOL, 2));
    // The second appearance is there to be lost: layouts 40022 to 40024 keep only the first.
    e->appearances.push_back(make_appearance(n, APPEARANCE_NONE, 0));
    // Gives 1 or 2 but never 0, because 0 is what a file older than 40022 loads as and the
    // difference would not show.
    e->feedback = static_cast<uint8_t>(1 + n.next() % 2);
    e->costs = {n.next(), -1, n.next()};
    e->constraints = {CONSTRAINT_NOT_CASTER, CONSTRAINT_CASTER_ONLY, static_cast<int16_t>(n.next())};
    e->modifiers.push_back(make_modifier(n, MODIFIER_MAXIMUM_ANGLE));
    // Type 9 lies outside 0 to 6, so the short form without values is written next to a named
    // type.
    e->modifiers.push_back(make_modifier(n, 9));
    for (int32_t kind : std::initializer_list<int32_t>{LINK_EFFECT, LINK_SPELL, LINK_THIRD_KIND, 7}) {
        auto l = std::make_unique<EffectLink>();
        l->kind = kind;
        l->index = kind == 7 ? 0 : n.next();  // a kind beyond 2 stores no index
        l->chance = n.s16();
        l->link_flag = static_cast<uint8_t>(n.next());
        l->parent = kind == LINK_EFFECT ? -1 : 0;
        e->links.push_back(std::move(l));
    }
    return e;
}

// One art with every list non-empty and an effect of every type (two of several, to cover both
// sides of their flags), and a second art with nothing in it but its difficulty.
inline RecordList<MagicArt> sample_arts() {
    // One counter runs through both arts, so values differ between records as well as within one.
    // An added draw shifts all later numbers.
    Counter n;
    auto a = std::make_unique<MagicArt>();
    a->name = "Pyromancy";
    // The reference stays good when more effects are added, since the list holds pointers and only
    // those move when it grows.
    auto add = [&](int32_t type, const char* name) -> ArtEffectData& {
        a->effects.push_back(make_effect(n, type, name));
        return a->effects.back()->data;
    };
    // `d` is pointed at a new effect by each add, so an effect's fields must be set before the
    // next one is added.
    ArtEffectData* d = &add(STEP_TARGET, "seek");
    d->target_count_min = n.s16();
    d->target_count_max = n.s16();
    d->target_flags = TARGET_RANDOMIZE_MIN | TARGET_RANDOMIZE_MAX | TARGET_INNARDS;
    d->target_min_range[0] = n.s16();
    d->target_min_range[1] = n.s16();
    d->target_max_range[0] = n.s16();
    d->target_max_range[1] = n.s16();
    // Sets neither range and leaves both at the type's defaults, as a reader does when the flags
    // say that none is stored.
    d = &add(STEP_TARGET, "glance");
    d->target_count_max = n.s16();
    d->target_flags = TARGET_SPECIFIC_PARTS;
    d = &add(STEP_TRIGGER, "test");
    d->trigger_type = 6;
    d->value = -n.next();
    d->override_flags = EFFECT_RANDOMIZE | EFFECT_OVERRIDE_VALUE;
    d->range_min = -n.next();
    d->range_max = n.next();
    d = &add(STEP_TRIGGER, "quick");
    d->trigger_type = 2;
    d->value = n.next();
    d->override_flags = EFFECT_OVERRIDE_TYPE;
    d = &add(STEP_HEAL, "mend");  // flag bit 1 set: older files store its range
    d->heal_flags = HEAL_INSTANT | HEAL_RESTORE_GROWTHS | HEAL_INNER_FIRST;
    d->pain_stop_chance = n.s16();
    d->bleed_stop_chance = n.s16();
    d->nerve_heal_chance = n.s16();
    d->heal_amount_min = n.next();
    d->heal_amount_max = n.next();
    d->heal_severity_limit = n.s16();
    d->regrow_count_min = n.s16();
    d->regrow_count_max = n.s16();
    d = &add(STEP_HEAL, "soothe");  // without bit 1
    d->heal_flags = HEAL_INSTANT | HEAL_RANDOM_ORDER;
    d->pain_stop_chance = n.s16();
    d->bleed_stop_chance = n.s16();
    d->nerve_heal_chance = n.s16();
    // These amounts are stored from 40021 on but not in older files, where the missing flag makes
    // both load as 1.
    d->heal_amount_min = n.next();
    d->heal_amount_max = n.next();
    d->heal_severity_limit = n.s16();
    d->regrow_count_min = n.s16();
    d->regrow_count_max = n.s16();
    d = &add(STEP_DAMAGE, "scorch");
    d->damage_kind = DAMAGE_TISSUE;
    d->damage_gloss = n.s16();
    d->damage_severity = n.s16();
    d->damage_flags = DAMAGE_RANDOM_SEVERITY | DAMAGE_FLAY;
    d->severity_min = n.s16();
    d->severity_max = n.s16();
    d = &add(STEP_DAMAGE, "shock");
    d->damage_kind = DAMAGE_NERVE;
    d->damage_gloss = n.s16();
    d->damage_severity = n.s16();
    d->damage_flags = DAMAGE_REMOVE_INNER;
    d = &add(STEP_CHANGE_TEMPERATURE, "frost");
    // A negative amount and lower bound check that the sign survives for a type whose other two
    // samples are positive.
    d->amount = -n.next();
    d->value_flags = EFFECT_RANDOMIZE;
    d->range_min = -n.next();
    d->range_max = n.next();
    d = &add(STEP_WAIT, "linger");
    d->amount = n.next();
    d->value_flags = EFFECT_OVERRIDE;
    d = &add(STEP_DRAIN, "leech");
    d->amount = n.next();
    d->value_flags = EFFECT_RANDOMIZE;
    d->range_min = n.next();
    d->range_max = n.next();
    d = &add(STEP_SUMMON_CREATURE, "beckon");
    d->creature_index = n.next();
    // The flag is set but no range is filled in, because this type has none in the file.
    d->value_flags = EFFECT_RANDOMIZE;
    d = &add(STEP_CREATE_VARIABLE, "tally");
    d->value = n.next();
    d->value_flags = EFFECT_RANDOMIZE | EFFECT_OVERRIDE;
    d->range_min = n.next();
    d->range_max = n.next();
    d = &add(STEP_CHANGE_VARIABLE, "nudge");
    d->value = -n.next();
    d->replace_flags = EFFECT_REPLACE_VALUE;
    d->value_flags = EFFECT_RANDOMIZE | EFFECT_OVERRIDE_REPLACE;
    d->range_min = n.next();
    d->range_max = n.next();
    add(STEP_CREATE_CURSOR, "mark");
    d = &add(STEP_MOVE_CURSOR, "push");
    d->value_flags = EFFECT_RANDOMIZE;
    d->max_value = n.next();
    d = &add(STEP_MOVE_CURSOR, "creep");
    // Other flag bits without bit 0 mean that no maximum is stored, so max_value is left at its
    // default.
    d->value_flags = 0x8;
    add(STEP_TELEPORT, "hop").teleport_value = n.s16();
    d = &add(STEP_VIEW, "peer");
    d->view_kind = n.s16();
    d->view_flags = VIEW_INTERNAL | VIEW_NERVES | VIEW_WOUNDS_FLAG;
    d = &add(STEP_TRANSFORM, "petrify");
    d->material_spec = n.next();
    d->material_state = n.s16();
    // Not zero, so that the 0 which files older than 45009 load as can be told from the stored
    // value.
    d->material_form = 13;
    d->transform_flags = TRANSFORM_STASIS;
    add(21, "odd");  // an unknown type: no data

    for (const char* name : {"Fire Bolt", "Ember"}) {
        auto s = std::make_unique<ArtSpell>();
        s->template_index = n.next();
        s->name = name;
        s->step_effects = {n.next(), -1, n.next()};
        // Three entries to match the three steps above. The byte 0x80 shows that unnamed bits are
        // kept and not reduced to true or false.
        s->step_uses_skill = {0, STEP_USES_SKILL, 0x80};
        s->icon_index = n.next();
        s->icon_colour[0] = static_cast<uint8_t>(n.next());
        s->icon_colour[1] = static_cast<uint8_t>(n.next());
        s->icon_colour[2] = static_cast<uint8_t>(n.next());
        s->appearances.push_back(make_step_appearance(n, APPEARANCE_GROUND_SYMBOL));
        s->appearances.push_back(make_step_appearance(n, APPEARANCE_NONE));
        a->spells.push_back(std::move(s));
    }

    // Ritual, spell and an unknown type around two plain ones: only the first two keep target
    // modifiers (the spell source with an empty list), the unknown one stores no amount.
    for (int16_t type : std::initializer_list<int16_t>{POWER_RITUAL, POWER_DAMAGE_BODY, POWER_SPELL, 9, POWER_CONCENTRATION}) {
        auto p = std::make_unique<PowerSource>();
        p->type = type;
        p->name = "source " + std::to_string(type);
        // An amount that is not stored must hold the reader's default, so type 9 takes 1 instead
        // of a drawn value.
        p->amount = type == 9 ? 1 : n.next();
        if (type == POWER_RITUAL) p->target_modifiers = {TARGET_MOD_CASTER, TARGET_MOD_THIRD_EFFECT, 0};
        p->skill_flags = POWER_IS_SKILL;
        p->difficulty = n.s16();
        add_requirements(n, *p);
        a->power_sources.push_back(std::move(p));
    }
    // Index 3 is the source of type 9. Taking its name away tests the single 0 byte in the middle
    // of a list, where a slip would spoil the source after it.
    a->power_sources[3]->name.reset();

    for (const char* name : {"Kindling", "Smother"}) {
        auto k = std::make_unique<EffectSkill>();
        k->name = name;
        k->effect_index = n.next();
        // The reverse of the order used in make_effect, so a reader that sorts constraints or
        // fills in a fixed pair is noticed.
        k->constraints = {CONSTRAINT_CASTER_ONLY, CONSTRAINT_NOT_CASTER};
        k->modifiers.push_back(make_modifier(n, MODIFIER_BLEED_STOP_CHANCE));
        add_requirements(n, *k);
        k->difficulty = n.s16();
        k->appearances.push_back(make_appearance(n, APPEARANCE_FLAMES, 1));
        k->skill_flags = EFFECT_SKILL_CUSTOM;
        a->effect_skills.push_back(std::move(k));
    }
    for (const char* name : {"Bolt Casting", "Ember Casting"}) {
        auto k = std::make_unique<SpellSkill>();
        k->name = name;
        k->spell_index = n.next();
        auto c = std::make_unique<StepConstraint>();
        c->constraint = CONSTRAINT_NOT_CASTER;
        c->step = n.next();
        k->constraints.push_back(std::move(c));
        auto m = std::make_unique<StepModifier>();
        // The modifier is moved into the step record by value, and the step drawn next belongs to
        // the wrapper, not to the modifier.
        m->modifier = std::move(*make_modifier(n, MODIFIER_MAXIMUM_DISTANCE));
        m->step = n.next();
        k->modifiers.push_back(std::move(m));
        add_requirements(n, *k);
        k->difficulty = n.s16();
        k->appearances.push_back(make_step_appearance(n, APPEARANCE_DOTS));
        a->spell_skills.push_back(std::move(k));
    }
    a->difficulty = n.s16();
    add_requirements(n, *a);
    a->caster_appearances.push_back(make_appearance(n, APPEARANCE_GLOW, 3));
    a->caster_appearances.push_back(make_appearance(n, APPEARANCE_GROUND_SYMBOL, 1));

    RecordList<MagicArt> arts;
    arts.push_back(std::move(a));
    auto empty = std::make_unique<MagicArt>();
    // Every list of this art is only a count of 0, so its difficulty reads correctly only if each
    // count is taken exactly once and the long art before it ended at the right byte.
    empty->difficulty = n.s16();
    arts.push_back(std::move(empty));
    return arts;
}

// The arts as a file of `version` loads them: what it does not store takes the defaults of its
// record (an effect's those of its own type) and the old layouts' conversions apply.
inline void downgrade(RecordList<MagicArt>& arts, int32_t version) {
    // At 40025 only the feedback changes to 2, since the number is already stored; below 40025 the
    // number becomes 1 as well.
    auto appearance_defaults = [&](Appearance& a) {
        if (version < 40025) a.number = 1;
        if (version < 40026) a.feedback = 2;
    };
    // Works in place and drops data for good, so each version to be tested needs a fresh sample.
    for (auto& a : arts) {
        for (auto& e : a->effects) {
            ArtEffectData& d = e->data;
            if (e->type == STEP_HEAL && version < 40021) {
                // Must come before the next line, which keeps only HEAL_INSTANT and so clears the
                // bit tested here. For 40020 "mend" keeps its amounts, while "soothe" gets 1 and
                // 1.
                if (!(d.heal_flags & 2)) d.heal_amount_min = d.heal_amount_max = 1;
                d.heal_flags &= HEAL_INSTANT;
                d.regrow_count_min = d.regrow_count_max = 0;
            }
            // Before 40028 the whole data falls back to the defaults. From 40028 up to 45008 only
            // the form is lost, which the next line handles.
            if (e->type == STEP_TRANSFORM && version < 40028) d = art_effect_type_defaults(STEP_TRANSFORM);
            if (e->type == STEP_TRANSFORM && version < 45009) d.material_form = 0;
            if (version < 40022) {
                e->appearances.clear();
                e->feedback = 0;
            } else if (version < 40025) {
                // Relies on effects that hold at least one appearance, as make_effect gives them,
                // because shrinking is all that is meant here.
                e->appearances.resize(1);
            }
            // Runs after the trimming, so for 40022 to 40024 the one appearance that is left gets
            // number 1 and feedback 2.
            for (auto& ap : e->appearances) appearance_defaults(*ap);
        }
        for (auto& s : a->spells) {
            // Once older versions are cleared here, the loop below changes something only for
            // 40025, where the feedback byte was not yet stored.
            if (version < 40025) s->appearances.clear();
            for (auto& ap : s->appearances) appearance_defaults(ap->appearance);
        }
        for (auto& k : a->effect_skills) {
            if (version < 40019) k->constraints.clear();
            if (version < 40025) k->appearances.clear();
            for (auto& ap : k->appearances) appearance_defaults(*ap);
        }
        for (auto& k : a->spell_skills) {
            if (version < 40019) k->constraints.clear();
            if (version < 40025) k->appearances.clear();
            for (auto& ap : k->appearances) appearance_defaults(ap->appearance);
        }
        // The art's own requirements and difficulty need no conversion, as they are stored the
        // same way at every layout.
        if (version < 40025) a->caster_appearances.clear();
        for (auto& ap : a->caster_appearances) appearance_defaults(*ap);
    }
}

}  // namespace art_fixture
