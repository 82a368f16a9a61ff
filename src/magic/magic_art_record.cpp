// The .mag record: each part of an art described once for reading and writing (see the version
// table in magic_art.h), and the .mag file with its appending loader.
#include "magic/magic_art.h"
#include "magic/record_stream.h"
#include "magic/spell_template.h"

// Versions of the .mag record.
constexpr int32_t SKILL_CONSTRAINTS_VERSION = 40019;
// Each of these constants is the first version with the newer layout, so the transfer functions
// test with >= for new and < for old: a 40020 file takes the old Heal path, a 40021 file the new
// one.
constexpr int32_t HEAL_LAYOUT_VERSION = 40021;
constexpr int32_t EFFECT_APPEARANCE_VERSION = 40022;
constexpr int32_t APPEARANCE_LISTS_VERSION = 40025;
constexpr int32_t APPEARANCE_FEEDBACK_VERSION = 40026;
constexpr int32_t TRANSFORM_DATA_VERSION = 40028;
constexpr int32_t TRANSFORM_FORM_VERSION = 45009;

// Smallest stored forms, for checking counts against the bytes left.
constexpr size_t MIN_APPEARANCE_BYTES = 2;
// These sums leave out whatever a flag, type or version can make absent, so they are lower bounds
// and not usual sizes. A field that becomes optional has to leave its sum, or short but valid
// records would count as too long for the file. Here 2 + 4 + 2 = 8.
constexpr size_t MIN_STEP_APPEARANCE_BYTES = MIN_APPEARANCE_BYTES + 4 + 2;
// Type and contributors only, 3 bytes: a type outside the table stores none of its four values.
constexpr size_t MIN_MODIFIER_BYTES = 2 + 1;
constexpr size_t MIN_STEP_MODIFIER_BYTES = MIN_MODIFIER_BYTES + 4;
constexpr size_t STEP_CONSTRAINT_BYTES = 2 + 4;
// Kind, chance, flag and parent make 11 bytes; the index is missing when the kind is not 0 to 2.
constexpr size_t MIN_LINK_BYTES = 4 + 2 + 1 + 4;
// One byte for the name, the type, and the four counts of costs, constraints, modifiers and links:
// 13. The feedback byte and the appearance count are left out because older versions lack them,
// and the effect data because some types have none.
constexpr size_t MIN_EFFECT_BYTES = 1 + 4 + 2 * 4;
constexpr size_t MIN_SPELL_BYTES = 1 + 4 + 2 + 2 + 4 + 3;
// The amount and the target modifiers are not counted, since both depend on the type; the rest
// comes to 10 bytes.
constexpr size_t MIN_POWER_SOURCE_BYTES = 1 + 2 + 1 + 2 + 2 + 2;
// The constraint count (from 40019) and the appearance count (from 40025) are not in the sum, so
// it holds for the oldest accepted files too. The same goes for spell skills below.
constexpr size_t MIN_EFFECT_SKILL_BYTES = 1 + 4 + 1 + 2 + 2 + 2 + 2;
constexpr size_t MIN_SPELL_SKILL_BYTES = 1 + 4 + 2 + 2 + 2 + 2;
// Name, five entry lists, difficulty and the two requirement counts, 17 bytes; the caster
// appearances came only with 40025.
constexpr size_t MIN_ART_BYTES = 1 + 5 * 2 + 2 + 2 * 2;

// ---- Small records --------------------------------------------------------------------------

template <class S, class A>
static void transfer_appearance(S& s, A& a) {
    // The kind goes first because on reading it has just been filled in when the next line tests
    // it. The same order, deciding field before dependent field, holds throughout these functions.
    s.i16(a.kind);
    if (a.kind != APPEARANCE_NONE) s.pattern(a.pattern);
    // Number and feedback are stored even for kind 0. When the version lacks them the record is
    // left untouched, so the older values 1 and 2 come from the defaults of a fresh Appearance.
    if (s.version >= APPEARANCE_LISTS_VERSION) s.i16(a.number);       // before: 1
    if (s.version >= APPEARANCE_FEEDBACK_VERSION) s.u8(a.feedback);  // before: 2
}

template <class S, class A>
static void transfer_step_appearance(S& s, A& a) {
    transfer_appearance(s, a.appearance);
    s.i32(a.step);
    s.u16(a.appearance_flags);
}

template <class S, class M>
static void transfer_modifier(S& s, M& m) {
    s.i16(m.type);
    // For a type outside 0 to 6 the four values are skipped in both directions: such a modifier
    // takes 3 bytes instead of 19, and its values do not survive a save.
    if (m.type >= 0 && m.type < MAGIC_MODIFIER_TYPE_COUNT) {
        s.i32(m.onset_value);
        s.i32(m.onset_modifier);
        s.i32(m.increase);
        s.i32(m.every);
    }
    s.u8(m.contributors);
}

template <class S, class L>
static void transfer_link(S& s, L& link) {
    s.i32(link.kind);
    // The kind must already be known here. With kind 3, for example, no index is stored and a link
    // being read keeps the one it had.
    if (link.kind >= LINK_EFFECT && link.kind <= LINK_THIRD_KIND) s.i32(link.index);
    s.i16(link.chance);
    s.u8(link.link_flag);
    s.i32(link.parent);
}

template <class S, class List>
static void transfer_appearances(S& s, List& list) {
    s.list16(list, MIN_APPEARANCE_BYTES, [&](auto& a) { transfer_appearance(s, a); });
}
template <class S, class List>
static void transfer_step_appearances(S& s, List& list) {
    s.list16(list, MIN_STEP_APPEARANCE_BYTES, [&](auto& a) { transfer_step_appearance(s, a); });
}
template <class S, class List>
static void transfer_modifiers(S& s, List& list) {
    s.list16(list, MIN_MODIFIER_BYTES, [&](auto& m) { transfer_modifier(s, m); });
}
template <class S, class V>
static void transfer_constraints(S& s, V& values) {
    // Constraints are plain int16 values and not owned records, hence values16, with 2 as the
    // stored size of one value.
    s.values16(values, 2, [&](auto& c) { s.i16(c); });
}
template <class S, class R>
static void transfer_requirements(S& s, R& record) {
    // Shared by power sources, effect skills, spell skills and the art itself, which works because
    // all four use the same two member names. The skill list comes before the attribute list in
    // each.
    s.list16(record.skill_requirements, SKILL_REQUIREMENT_BYTES, [&](auto& r) { s.skill_requirement(r); });
    s.list16(record.attribute_requirements, ATTRIBUTE_REQUIREMENT_BYTES,
             [&](auto& r) { s.attribute_requirement(r); });
}

// ---- Effect data ----------------------------------------------------------------------------

// Before 40022 Target and Create Cursor effects carried an int16 and, when it was not 0, three
// bytes more; nothing reads them.
static void skip_old_cursor_bytes(ByteReader& in) {
    int16_t n = 0;
    in.read_i16(n);
    // The old field therefore takes 2 bytes or 5, and has to be consumed exactly or all that
    // follows in the record would be read out of place.
    if (n != 0) in.skip(3);
}

// A Heal effect before 40021: flags, the three chances, the severity limit as an int32 (its low
// half counts), the heal range only under flag bit 1 (else 1 to 1); every flag but "instant" is
// then dropped and nothing regrows.
static void read_old_heal(ByteReader& in, ArtEffectData& d) {
    // The results of the single reads are not looked at here; the public readers ask in.ok() once,
    // after the whole record.
    in.read_u16(d.heal_flags);
    in.read_i16(d.pain_stop_chance);
    in.read_i16(d.bleed_stop_chance);
    in.read_i16(d.nerve_heal_chance);
    int32_t limit = 0;
    in.read_i32(limit);
    // Going through uint32_t keeps the masking free of sign trouble: a stored 0x00010005 gives 5,
    // and -1 gives 0xFFFF, which becomes -1 again as an int16.
    d.heal_severity_limit = static_cast<int16_t>(static_cast<uint32_t>(limit) & 0xFFFF);
    // In the old layout bit 1 says that a range follows, while the same bit now is
    // HEAL_RESTORE_GROWTHS. It must be tested before the mask below clears it: old flags 0x3 read
    // both amounts and then end as 0x1.
    if (d.heal_flags & 0x2) {
        in.read_i32(d.heal_amount_min);
        in.read_i32(d.heal_amount_max);
    } else {
        d.heal_amount_min = d.heal_amount_max = 1;
    }
    d.heal_flags &= HEAL_INSTANT;
    d.regrow_count_min = d.regrow_count_max = 0;
}

template <class S, class D>
static void transfer_amount_and_range(S& s, D& d, bool uses_value) {
    // Both members are int32_t lvalues, so the conditional yields the member itself and a read
    // stores into it. With differing types it would yield a temporary instead.
    s.i32(uses_value ? d.value : d.amount);
    s.u16(d.value_flags);
    if (d.value_flags & EFFECT_RANDOMIZE) {
        s.i32(d.range_min);
        s.i32(d.range_max);
    }
}

template <class S, class D>
static void transfer_effect_data(S& s, int32_t type, D& d) {
    // Only the fields of the given type are transferred, so the type has to be known before the
    // call, and values left over from another type are not written. Flags always precede the
    // fields they govern.
    switch (type) {
        case STEP_TARGET:
            s.i16(d.target_count_min);
            s.i16(d.target_count_max);
            s.u16(d.target_flags);
            // The old bytes sit between the flags and the ranges, so the skip cannot move. The if
            // constexpr keeps the reader-only call out of the writing instantiation.
            if constexpr (S::reading)
                if (s.version < EFFECT_APPEARANCE_VERSION) skip_old_cursor_bytes(s.in);
            // Each range is two int16 values under its own bit: flags 0x020 make the current form
            // 6 + 4 = 10 bytes, flags 0x060 make it 14.
            if (d.target_flags & TARGET_RANDOMIZE_MIN)
                for (auto& v : d.target_min_range) s.i16(v);
            if (d.target_flags & TARGET_RANDOMIZE_MAX)
                for (auto& v : d.target_max_range) s.i16(v);
            break;
        case STEP_TRIGGER:
            s.i16(d.trigger_type);
            s.i32(d.value);
            s.u16(d.override_flags);
            // A trigger's range hangs on override_flags, unlike the types below, which use
            // value_flags for the same bit.
            if (d.override_flags & EFFECT_RANDOMIZE) {
                s.i32(d.range_min);
                s.i32(d.range_max);
            }
            break;
        case STEP_HEAL:
            if constexpr (S::reading) {
                // The old layout differs in field order and widths, so it is read whole by its own
                // function, and the break leaves the switch before the current layout is tried. It
                // needs a writable record, which is why this sits under if constexpr.
                if (s.version < HEAL_LAYOUT_VERSION) {
                    read_old_heal(s.in, d);
                    break;
                }
            }
            s.u16(d.heal_flags);
            s.i16(d.pain_stop_chance);
            s.i16(d.bleed_stop_chance);
            s.i16(d.nerve_heal_chance);
            s.i32(d.heal_amount_min);
            s.i32(d.heal_amount_max);
            s.i16(d.heal_severity_limit);
            s.i16(d.regrow_count_min);
            s.i16(d.regrow_count_max);
            break;
        case STEP_DAMAGE:
            s.u8(d.damage_kind);
            s.i16(d.damage_gloss);
            s.i16(d.damage_severity);
            s.u16(d.damage_flags);
            // Without the bit the two limits are not stored: 7 bytes, or 11 with it.
            if (d.damage_flags & DAMAGE_RANDOM_SEVERITY) {
                s.i16(d.severity_min);
                s.i16(d.severity_max);
            }
            break;
        case STEP_CHANGE_TEMPERATURE:
        case STEP_WAIT:
        case STEP_DRAIN: transfer_amount_and_range(s, d, false); break;
        case STEP_CREATE_VARIABLE: transfer_amount_and_range(s, d, true); break;
        case STEP_SUMMON_CREATURE:
            s.i32(d.creature_index);
            s.u16(d.value_flags);
            break;
        case STEP_CHANGE_VARIABLE:
            // This cannot use transfer_amount_and_range, because replace_flags lies between the
            // value and value_flags.
            s.i32(d.value);
            s.u8(d.replace_flags);
            s.u16(d.value_flags);
            if (d.value_flags & EFFECT_RANDOMIZE) {
                s.i32(d.range_min);
                s.i32(d.range_max);
            }
            break;
        case STEP_CREATE_CURSOR:
            if constexpr (S::reading)
                if (s.version < EFFECT_APPEARANCE_VERSION) skip_old_cursor_bytes(s.in);
            break;
        case STEP_MOVE_CURSOR:
            s.u16(d.value_flags);
            if (d.value_flags & EFFECT_RANDOMIZE) s.i32(d.max_value);
            break;
        case STEP_TELEPORT: s.i16(d.teleport_value); break;
        case STEP_VIEW:
            s.i16(d.view_kind);
            s.u16(d.view_flags);
            break;
        case STEP_TRANSFORM:
            // Before 40028 nothing, before 45009 no form: those keep Transform's own defaults.
            if (s.version >= TRANSFORM_DATA_VERSION) {
                s.i32(d.material_spec);
                s.i16(d.material_state);
                // The form lies between the state and the flags, so a file from 40028 up to 45008
                // goes straight from one to the other.
                if (s.version >= TRANSFORM_FORM_VERSION) s.i16(d.material_form);
                s.u16(d.transform_flags);
            }
            break;
        // An unknown type consumes and produces no bytes, and the rest of the effect is still
        // transferred.
        default: break;  // no data
    }
}

// ---- Entries --------------------------------------------------------------------------------

template <class S, class E>
static void transfer_effect(S& s, E& e) {
    s.name(e.name);
    // The type must come before both the defaults and the data, since it selects them.
    s.i32(e.type);
    // What the file does not carry takes the defaults of the effect's own type.
    if constexpr (S::reading) e.data = art_effect_type_defaults(e.type);
    transfer_effect_data(s, e.type, e.data);
    if (s.version >= APPEARANCE_LISTS_VERSION) {
        transfer_appearances(s, e.appearances);
    } else if constexpr (S::reading) {
        if (s.version >= EFFECT_APPEARANCE_VERSION) {
            // 40022 to 40024: exactly one appearance, without a count.
            auto a = std::make_unique<Appearance>();
            // These versions store only the kind and, unless it is 0, the pattern; number and
            // feedback stay at the new record's 1 and 2.
            transfer_appearance(s, *a);
            e.appearances.push_back(std::move(a));
        }
    }
    if (s.version >= EFFECT_APPEARANCE_VERSION) s.u8(e.feedback);  // before: 0
    // Costs index the art's power sources, which come later in the file, so the indices cannot be
    // checked against that list at this point.
    s.values16(e.costs, 4, [&](auto& c) { s.i32(c); });
    transfer_constraints(s, e.constraints);
    transfer_modifiers(s, e.modifiers);
    s.list16(e.links, MIN_LINK_BYTES, [&](auto& l) { transfer_link(s, l); });
}

template <class S, class Sp>
static void transfer_spell(S& s, Sp& spell) {
    s.name(spell.name);
    s.i32(spell.template_index);
    // The two per-step lists are stored one after the other, each with its own count, and not
    // interleaved by step.
    s.values16(spell.step_effects, 4, [&](auto& v) { s.i32(v); });
    s.values16(spell.step_uses_skill, 1, [&](auto& v) { s.u8(v); });
    s.i32(spell.icon_index);
    s.bytes(spell.icon_colour, 3);
    if (s.version >= APPEARANCE_LISTS_VERSION) transfer_step_appearances(s, spell.appearances);
}

template <class S, class P>
static void transfer_power_source(S& s, P& p) {
    s.name(p.name);
    s.i16(p.type);
    // An unknown type leaves the amount out, and a source being read then keeps its default of 1.
    if (p.type >= 0 && p.type < POWER_SOURCE_TYPE_COUNT) s.i32(p.amount);
    s.u8(p.skill_flags);
    // For the other types not even a count is stored, so target modifiers left from an earlier
    // type are lost on saving.
    if (p.type == POWER_RITUAL || p.type == POWER_SPELL)
        s.values16(p.target_modifiers, 1, [&](auto& v) { s.u8(v); });
    s.i16(p.difficulty);
    transfer_requirements(s, p);
}

template <class S, class K>
static void transfer_effect_skill(S& s, K& k) {
    s.name(k.name);
    s.i32(k.effect_index);
    s.u8(k.skill_flags);
    // The gate covers the count as well as the values: a 40018 file goes straight from the flags
    // to the modifiers.
    if (s.version >= SKILL_CONSTRAINTS_VERSION) transfer_constraints(s, k.constraints);
    transfer_modifiers(s, k.modifiers);
    s.i16(k.difficulty);
    transfer_requirements(s, k);
    if (s.version >= APPEARANCE_LISTS_VERSION) transfer_appearances(s, k.appearances);
}

template <class S, class K>
static void transfer_spell_skill(S& s, K& k) {
    s.name(k.name);
    s.i32(k.spell_index);
    if (s.version >= SKILL_CONSTRAINTS_VERSION)
        s.list16(k.constraints, STEP_CONSTRAINT_BYTES, [&](auto& c) {
            s.i16(c.constraint);
            s.i32(c.step);
        });
    // The step follows the whole modifier, whose own length varies with its type, so one entry
    // takes 7 or 23 bytes.
    s.list16(k.modifiers, MIN_STEP_MODIFIER_BYTES, [&](auto& m) {
        transfer_modifier(s, m.modifier);
        s.i32(m.step);
    });
    s.i16(k.difficulty);
    transfer_requirements(s, k);
    if (s.version >= APPEARANCE_LISTS_VERSION) transfer_step_appearances(s, k.appearances);
}

template <class S, class Art>
static void transfer_art(S& s, Art& art) {
    s.name(art.name);
    // The order of these calls is the file layout, for reading and writing alike. Adding or moving
    // a field needs a new version with a gate, and a look at the matching minimum size and at
    // magic_art_fits_file.
    s.list16(art.effects, MIN_EFFECT_BYTES, [&](auto& e) { transfer_effect(s, e); });
    s.list16(art.spells, MIN_SPELL_BYTES, [&](auto& e) { transfer_spell(s, e); });
    s.list16(art.power_sources, MIN_POWER_SOURCE_BYTES, [&](auto& e) { transfer_power_source(s, e); });
    s.list16(art.effect_skills, MIN_EFFECT_SKILL_BYTES, [&](auto& e) { transfer_effect_skill(s, e); });
    s.list16(art.spell_skills, MIN_SPELL_SKILL_BYTES, [&](auto& e) { transfer_spell_skill(s, e); });
    s.i16(art.difficulty);
    transfer_requirements(s, art);
    if (s.version >= APPEARANCE_LISTS_VERSION) transfer_appearances(s, art.caster_appearances);
}

// ---- Readers and writers --------------------------------------------------------------------

bool read_appearance(ByteReader& in, Appearance& appearance, int32_t version) {
    ReadStream s{in, version};
    // Fields that the version lacks are not reset, so an appearance that was in use before keeps
    // its old number and feedback.
    transfer_appearance(s, appearance);
    return in.ok();
}

void write_appearance(ByteWriter& out, const Appearance& appearance) {
    WriteStream s{out};
    transfer_appearance(s, appearance);
}

bool read_magic_modifier(ByteReader& in, MagicModifier& modifier, int32_t version) {
    ReadStream s{in, version};
    transfer_modifier(s, modifier);
    return in.ok();
}

void write_magic_modifier(ByteWriter& out, const MagicModifier& modifier) {
    WriteStream s{out};
    transfer_modifier(s, modifier);
}

bool read_magic_art(ByteReader& in, MagicArt& art, int32_t version) {
    ReadStream s{in, version};
    // The art should be new, since what the version lacks is left as it was. After a failure it
    // may be partly filled.
    transfer_art(s, art);
    return in.ok();
}

void write_magic_art(ByteWriter& out, const MagicArt& art) {
    WriteStream s{out};
    transfer_art(s, art);
}

template <class T>
static bool fits(const std::vector<T>& list) {
    // The largest count is 32767; one entry more would wrap to a negative int16, which the reader
    // refuses.
    return list.size() <= static_cast<size_t>(INT16_MAX);
}

bool magic_art_fits_file(const MagicArt& art) {
    // Covers the lists that the transfer functions store with a count, and has to grow with them.
    // It is a separate question for the caller: write_magic_art does not ask it.
    bool ok = fits(art.effects) && fits(art.spells) && fits(art.power_sources) && fits(art.effect_skills) &&
              fits(art.spell_skills) && fits(art.skill_requirements) && fits(art.attribute_requirements) &&
              fits(art.caster_appearances);
    // Once ok is false the && skips the remaining checks, so the loops can only keep or lower the
    // result.
    for (const auto& e : art.effects)
        ok = ok && fits(e->constraints) && fits(e->modifiers) && fits(e->links) && fits(e->costs) &&
             fits(e->appearances);
    for (const auto& sp : art.spells)
        ok = ok && fits(sp->step_effects) && fits(sp->step_uses_skill) && fits(sp->appearances);
    // Target modifiers are checked whatever the source's type, although only Ritual and Spell
    // store them.
    for (const auto& p : art.power_sources)
        ok = ok && fits(p->target_modifiers) && fits(p->skill_requirements) && fits(p->attribute_requirements);
    for (const auto& k : art.effect_skills)
        ok = ok && fits(k->constraints) && fits(k->modifiers) && fits(k->skill_requirements) &&
             fits(k->attribute_requirements) && fits(k->appearances);
    for (const auto& k : art.spell_skills)
        ok = ok && fits(k->constraints) && fits(k->modifiers) && fits(k->skill_requirements) &&
             fits(k->attribute_requirements) && fits(k->appearances);
    return ok;
}

// ---- The .mag file --------------------------------------------------------------------------

const DefRecordIo<MagicArt>& magic_art_file_io() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const DefRecordIo<MagicArt> io = [] {
        // One entry per trailing list, indexed by MAGIC_ART_FILE_LIST. Only groupings has a first
        // version: a 45007 file has 15 lists, a 45008 file 16.
        std::vector<int32_t> since(ART_LIST_COUNT, LIST_ALWAYS_PRESENT);
        since[ART_LIST_GROUPINGS] = ART_GROUPINGS_LIST_VERSION;
        return DefRecordIo<MagicArt>{&MAGIC_ART_FILE_KIND, MIN_ART_BYTES, read_magic_art, write_magic_art, since};
    }();
    return io;
}

bool append_magic_art_file(const std::string& name, StringList& color_files, StringList& symbol_files,
                           StringList& material_files, StringList& field_files, StringList& material_class_files,
                           StringList& reaction_files, StringList& spell_files, StringList& form_files,
                           StringList& motif_files, StringList& groupings_files, StringList& creature_files,
                           StringList& item_class_files, StringList& wield_tree_files, StringList& ability_files,
                           StringList& martial_art_files, StringList& ritual_files) {
    // The file stores the spell list second to last; the caller's order puts it after the
    // reactions.
    return append_def_list(magic_art_file_io(), name, magic_art_list,
                           {&color_files, &symbol_files, &material_files, &field_files, &material_class_files,
                            &reaction_files, &form_files, &motif_files, &groupings_files, &creature_files,
                            &item_class_files, &wield_tree_files, &ability_files, &martial_art_files, &spell_files,
                            &ritual_files});
}
