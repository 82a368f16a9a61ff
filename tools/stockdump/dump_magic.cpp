// Dumpers of spell templates and magic arts. Each step and effect prints the fields its type
// stores.
#include "dump.h"
#include "dump_material.h"
#include "dump_print.h"
#include "magic/magic_art.h"
#include "magic/spell_template.h"

// Prints spell template files and magic art files as indented text, one line per stored value.
// Each entry point loads the file, gives up through print_refusal if that fails, and otherwise
// prints version, count, records and last the file lists. Steps and effects are told apart by the
// same STEP_ types, and a switch on the type picks which members of one wide struct are shown.
// Helpers take the depth d at which they print and hand d + 1 to whatever lies below a heading, so
// they can be reused at different levels.
template <class T>
static void dump_lists(const ParsedDefFile<T>& file, std::initializer_list<const char*> labels) {
    size_t i = 0;
    for (const char* label : labels) {
        // The size test comes first because list_present may not be read past the lists the file
        // has; labels beyond the end are passed over.
        if (i < file.lists.size() && file.list_present[i]) print_names(0, label, file.lists[i]);
        // The index moves on for a skipped list too, since label and list are paired by position.
        // In a spell template file with list 2 absent, "material files" is left out and "field
        // files" still prints list 3.
        ++i;
    }
}

// Numbers the labels from 0, so "position" with n = 3 gives "position 0" to "position 2". The
// length cannot be checked here: n must not be larger than the array passed in.
template <class T>
static void print_values(int d, const std::string& label, const T* values, size_t n) {
    for (size_t i = 0; i < n; ++i) print_field(d, label + " " + std::to_string(i), values[i]);
}

static void print_range(int d, int32_t min, int32_t max) {
    print_field(d, "range min", min);
    print_field(d, "range max", max);
}

// ---- Spell templates ------------------------------------------------------------------------

static void dump_step_fields(int d, int16_t type, const SpellStepFields& f) {
    // The type decides which members have a meaning, so only those are printed. A type without a
    // case prints nothing here, and the caller still goes on with the flags and step numbers that
    // all steps share.
    switch (type) {
        case STEP_TARGET:
            print_field(d, "target type", f.target_type);
            print_field(d, "source step", f.source_step);
            break;
        case STEP_TRIGGER:
            print_field(d, "trigger type", f.trigger_type);
            print_field(d, "value", f.value);
            print_field(d, "value flags", f.value_flags);
            // The range belongs to randomized values only; without the flag both range lines are
            // left out, which is how the text shows a fixed value.
            if (f.value_flags & STEP_RANDOMIZE) print_range(d, f.range_min, f.range_max);
            print_field(d, "next if true", f.next_if_true);
            print_field(d, "variable step", f.variable_step);
            break;
        case STEP_HEAL:
        case STEP_DAMAGE:
        case STEP_CHANGE_TEMPERATURE:
        case STEP_VIEW:
        case STEP_TRANSFORM: print_field(d, "subject step", f.subject_step); break;
        case STEP_WAIT:
        case STEP_CREATE_VARIABLE:
            // Both types print the same lines except for the first, which differs in label and in
            // source: a wait step shows f.amount, a variable step f.value. The two conditions must
            // stay alike, or a label would stand beside the other member's number.
            print_field(d, type == STEP_WAIT ? "amount" : "value", type == STEP_WAIT ? f.amount : f.value);
            print_field(d, "value flags", f.value_flags);
            if (f.value_flags & STEP_RANDOMIZE) print_range(d, f.range_min, f.range_max);
            break;
        case STEP_DRAIN:
            print_field(d, "subject step", f.subject_step);
            print_field(d, "drain type", f.drain_type);
            break;
        case STEP_SUMMON_CREATURE: print_field(d, "location step", f.location_step); break;
        case STEP_CHANGE_VARIABLE:
            print_field(d, "variable step", f.variable_step);
            print_field(d, "value", f.value);
            print_field(d, "value flags", f.value_flags);
            // Changing a variable tests its own flag constant, STEP_CHANGE_RANDOMIZE, and not the
            // STEP_RANDOMIZE of the cases above, so this case cannot simply be merged with them.
            if (f.value_flags & STEP_CHANGE_RANDOMIZE) print_range(d, f.range_min, f.range_max);
            break;
        case STEP_CREATE_CURSOR:
            print_field(d, "cursor shape", f.cursor_shape);
            print_field(d, "source step", f.source_step);
            print_values(d, "dimension", f.dimension, 3);
            // The braces allow widening to double but no narrowing, and they fix which print_field
            // overload is chosen.
            for (int i = 0; i < 3; ++i) print_field(d, "fine dimension " + std::to_string(i), double{f.fine_dimension[i]});
            print_field(d, "cone angle", double{f.cone_angle});
            print_field(d, "line flags", f.line_flags);
            break;
        case STEP_MOVE_CURSOR:
            print_field(d, "cursor step", f.cursor_step);
            print_field(d, "movement type", f.movement_type);
            // The position is shown for MOVE_POSITION alone, while the three offsets below are
            // printed for every movement type.
            if (f.movement_type == MOVE_POSITION) print_values(d, "position", f.position, 3);
            for (int i = 0; i < 3; ++i) print_field(d, "offset " + std::to_string(i), double{f.offset[i]});
            break;
        case STEP_TELEPORT:
            print_field(d, "subject step", f.subject_step);
            print_field(d, "location step", f.location_step);
            break;
        default: break;
    }
}

// Walks the templates and, within each, the steps: template fields stand at depth 1, step fields
// at depth 2. Step numbers in the headings restart at 0 for each template.
int dump_spell_template_file(const std::string& name) {
    ParsedDefFile<SpellTemplate> file;
    if (!load_def_file(spell_template_file_io(), name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "count", static_cast<int64_t>(file.records.size()));
    for (size_t i = 0; i < file.records.size(); ++i) {
        const SpellTemplate& t = *file.records[i];
        print_heading(0, "spell template", static_cast<int64_t>(i));
        print_field(1, "name", t.name);
        print_field(1, "steps", static_cast<int64_t>(t.steps.size()));
        for (size_t k = 0; k < t.steps.size(); ++k) {
            const SpellStep& s = *t.steps[k];
            print_heading(1, "step", static_cast<int64_t>(k));
            print_field(2, "name", s.name);
            print_field(2, "type", s.type);
            // The type is printed just before this call, so a reader of the text knows which set
            // of fields follows. The flags, the override steps and the next step come after it for
            // every type.
            dump_step_fields(2, s.type, s.fields);
            print_field(2, "step flags", s.step_flags);
            print_values(2, "override step", s.override_steps, 3);
            print_field(2, "next step", s.next_step);
        }
        print_field(1, "icon", t.icon_index);
        print_values(1, "icon colour", t.icon_colour, 3);
        print_field(1, "first step", t.first_step);
    }
    // The order of these labels must match the order of the lists in a spell template file,
    // because dump_lists pairs them by position only. A label put in the middle would shift all
    // the names after it.
    dump_lists(file, {"colour files", "symbol files", "material files", "field files", "material class files",
                      "reaction files", "form files", "motif files", "creature files", "item class files",
                      "wield tree files", "martial arts files"});
    return 0;
}

// ---- Magic arts -----------------------------------------------------------------------------

static void dump_appearance(int d, const Appearance& a) {
    print_field(d, "appearance kind", a.kind);
    // An appearance of kind APPEARANCE_NONE shows no pattern, but its number and feedback are
    // still printed. The pattern heading has the fixed index 0 because an appearance holds just
    // one.
    if (a.kind != APPEARANCE_NONE) {
        print_heading(d, "pattern", 0);
        print_colour_pattern(d + 1, a.pattern);
    }
    print_field(d, "number", a.number);
    print_field(d, "appearance feedback", a.feedback);
}

// Prints no count of its own, so an empty list leaves no trace in the text unless the caller
// prints the size, as is done for the caster appearances of a magic art.
static void dump_appearances(int d, const RecordList<Appearance>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        print_heading(d, "appearance", static_cast<int64_t>(i));
        dump_appearance(d + 1, *list[i]);
    }
}

static void dump_step_appearances(int d, const RecordList<StepAppearance>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        print_heading(d, "step appearance", static_cast<int64_t>(i));
        // The wrapped appearance is printed at the same depth as the step and flags after it, so
        // the text shows one flat record and not a nested one.
        dump_appearance(d + 1, list[i]->appearance);
        print_field(d + 1, "step", list[i]->step);
        print_field(d + 1, "appearance flags", list[i]->appearance_flags);
    }
}

// Prints the fields without a heading. That leaves the heading to the caller and lets
// dump_spell_skill add the step of a modifier at the same depth.
static void dump_modifier(int d, const MagicModifier& m) {
    print_field(d, "modifier type", m.type);
    print_field(d, "onset value", m.onset_value);
    print_field(d, "onset modifier", m.onset_modifier);
    print_field(d, "increase", m.increase);
    print_field(d, "every", m.every);
    print_field(d, "contributors", m.contributors);
}

static void dump_modifiers(int d, const RecordList<MagicModifier>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        print_heading(d, "modifier", static_cast<int64_t>(i));
        dump_modifier(d + 1, *list[i]);
    }
}

// Works for any record with members named skill_requirements and attribute_requirements. Here
// these are power sources, effect skills, spell skills and the magic art itself, which have no
// need of a common base for it. Neither list prints a count, so a record without requirements adds
// no lines.
template <class R>
static void dump_requirements(int d, const R& record) {
    for (size_t i = 0; i < record.skill_requirements.size(); ++i) {
        const SkillRequirement& r = *record.skill_requirements[i];
        print_heading(d, "skill requirement", static_cast<int64_t>(i));
        print_field(d + 1, "subkind", r.subkind);
        print_field(d + 1, "key 1", r.key1);
        print_field(d + 1, "key 2", r.key2);
        print_field(d + 1, "key 3", r.key3);
        print_field(d + 1, "skill kind", r.skill_kind);
        print_field(d + 1, "amount required", r.amount_required);
        print_field(d + 1, "middle value", r.middle_value);
        print_field(d + 1, "modifier above", r.modifier_above);
        print_field(d + 1, "points above", r.points_above);
        print_field(d + 1, "modifier below", r.modifier_below);
        print_field(d + 1, "points below", r.points_below);
    }
    // Attribute requirements are numbered from 0 again, apart from the skill requirements. The
    // headings differ in name, so the two series stay distinct.
    for (size_t i = 0; i < record.attribute_requirements.size(); ++i) {
        const AttributeRequirement& r = *record.attribute_requirements[i];
        print_heading(d, "attribute requirement", static_cast<int64_t>(i));
        print_field(d + 1, "type", r.type);
        print_field(d + 1, "index", r.index);
        print_field(d + 1, "species", r.species);
        print_field(d + 1, "caste", r.caste);
        print_field(d + 1, "amount required", r.amount_required);
        print_field(d + 1, "middle value", r.middle_value);
        print_field(d + 1, "modifier above", r.modifier_above);
        print_field(d + 1, "points above", r.points_above);
        print_field(d + 1, "modifier below", r.modifier_below);
        print_field(d + 1, "points below", r.points_below);
    }
}

static void dump_effect_data(int d, int32_t type, const ArtEffectData& e) {
    // Uses the same STEP_ types as the spell steps but reads ArtEffectData, so the fields under
    // one type differ from those in dump_step_fields. Ranges are printed here whatever the flags
    // say, whereas the spell steps show them only when a flag is set.
    switch (type) {
        case STEP_TARGET:
            print_field(d, "target count min", e.target_count_min);
            print_field(d, "target count max", e.target_count_max);
            print_field(d, "target flags", e.target_flags);
            print_values(d, "target min range", e.target_min_range, 2);
            print_values(d, "target max range", e.target_max_range, 2);
            break;
        case STEP_TRIGGER:
            print_field(d, "trigger type", e.trigger_type);
            print_field(d, "value", e.value);
            print_field(d, "override flags", e.override_flags);
            print_range(d, e.range_min, e.range_max);
            break;
        case STEP_HEAL:
            print_field(d, "heal flags", e.heal_flags);
            print_field(d, "heal amount min", e.heal_amount_min);
            print_field(d, "heal amount max", e.heal_amount_max);
            print_field(d, "heal severity limit", e.heal_severity_limit);
            print_field(d, "pain stop chance", e.pain_stop_chance);
            print_field(d, "bleed stop chance", e.bleed_stop_chance);
            print_field(d, "nerve heal chance", e.nerve_heal_chance);
            print_field(d, "regrow count min", e.regrow_count_min);
            print_field(d, "regrow count max", e.regrow_count_max);
            break;
        case STEP_DAMAGE:
            print_field(d, "damage kind", e.damage_kind);
            print_field(d, "damage gloss", e.damage_gloss);
            print_field(d, "damage severity", e.damage_severity);
            print_field(d, "damage flags", e.damage_flags);
            print_field(d, "severity min", e.severity_min);
            print_field(d, "severity max", e.severity_max);
            break;
        case STEP_CHANGE_TEMPERATURE:
        case STEP_WAIT:
        case STEP_DRAIN:
            print_field(d, "amount", e.amount);
            print_field(d, "value flags", e.value_flags);
            print_range(d, e.range_min, e.range_max);
            break;
        case STEP_SUMMON_CREATURE:
            print_field(d, "creature index", e.creature_index);
            print_field(d, "value flags", e.value_flags);
            break;
        case STEP_CREATE_VARIABLE:
        case STEP_CHANGE_VARIABLE:
            print_field(d, "value", e.value);
            // Only a variable change has replace flags. Their line stands between the value and
            // the value flags, which is why the test sits in the middle of the shared case.
            if (type == STEP_CHANGE_VARIABLE) print_field(d, "replace flags", e.replace_flags);
            print_field(d, "value flags", e.value_flags);
            print_range(d, e.range_min, e.range_max);
            break;
        case STEP_MOVE_CURSOR:
            print_field(d, "value flags", e.value_flags);
            print_field(d, "max value", e.max_value);
            break;
        case STEP_TELEPORT: print_field(d, "teleport value", e.teleport_value); break;
        case STEP_VIEW:
            print_field(d, "view kind", e.view_kind);
            print_field(d, "view flags", e.view_flags);
            break;
        case STEP_TRANSFORM:
            print_field(d, "material spec", e.material_spec);
            print_field(d, "material state", e.material_state);
            print_field(d, "material form", e.material_form);
            print_field(d, "transform flags", e.transform_flags);
            break;
        // STEP_CREATE_CURSOR has no case above, so such an effect prints its name and type and
        // then goes straight on to the constraints.
        default: break;
    }
}

static void dump_effect(int d, const ArtEffect& e) {
    print_field(d, "name", e.name);
    print_field(d, "type", e.type);
    // The stored type is passed along because the data struct is read according to it.
    dump_effect_data(d, e.type, e.data);
    // Plain values have no heading: the index becomes part of the label, as in "constraint 0".
    // Lists of records, such as the links below, get a heading and a deeper level instead.
    for (size_t i = 0; i < e.constraints.size(); ++i) print_field(d, "constraint " + std::to_string(i), e.constraints[i]);
    dump_modifiers(d, e.modifiers);
    for (size_t i = 0; i < e.links.size(); ++i) {
        const EffectLink& l = *e.links[i];
        print_heading(d, "link", static_cast<int64_t>(i));
        print_field(d + 1, "kind", l.kind);
        print_field(d + 1, "index", l.index);
        print_field(d + 1, "chance", l.chance);
        print_field(d + 1, "link flag", l.link_flag);
        print_field(d + 1, "parent", l.parent);
    }
    for (size_t i = 0; i < e.costs.size(); ++i) print_field(d, "cost " + std::to_string(i), e.costs[i]);
    dump_appearances(d, e.appearances);
    print_field(d, "feedback", e.feedback);
}

static void dump_spell(int d, const ArtSpell& s) {
    print_field(d, "name", s.name);
    print_field(d, "template", s.template_index);
    // The two step lists are each walked by their own size, so nothing here relies on their being
    // equally long.
    for (size_t i = 0; i < s.step_effects.size(); ++i) print_field(d, "step effect " + std::to_string(i), s.step_effects[i]);
    for (size_t i = 0; i < s.step_uses_skill.size(); ++i)
        print_field(d, "step uses skill " + std::to_string(i), s.step_uses_skill[i]);
    print_field(d, "icon", s.icon_index);
    print_values(d, "icon colour", s.icon_colour, 3);
    dump_step_appearances(d, s.appearances);
}

static void dump_power_source(int d, const PowerSource& p) {
    print_field(d, "name", p.name);
    print_field(d, "type", p.type);
    print_field(d, "amount", p.amount);
    for (size_t i = 0; i < p.target_modifiers.size(); ++i)
        print_field(d, "target modifier " + std::to_string(i), p.target_modifiers[i]);
    print_field(d, "skill flags", p.skill_flags);
    print_field(d, "difficulty", p.difficulty);
    dump_requirements(d, p);
}

// Constraints and modifiers of an effect skill apply without a step, so they are printed as a
// plain list and through dump_modifiers. A spell skill stores a step with each of them and needs
// its own loops.
static void dump_effect_skill(int d, const EffectSkill& k) {
    print_field(d, "name", k.name);
    print_field(d, "effect", k.effect_index);
    for (size_t i = 0; i < k.constraints.size(); ++i) print_field(d, "constraint " + std::to_string(i), k.constraints[i]);
    dump_modifiers(d, k.modifiers);
    print_field(d, "difficulty", k.difficulty);
    dump_requirements(d, k);
    dump_appearances(d, k.appearances);
    print_field(d, "skill flags", k.skill_flags);
}

static void dump_spell_skill(int d, const SpellSkill& k) {
    print_field(d, "name", k.name);
    print_field(d, "spell", k.spell_index);
    for (size_t i = 0; i < k.constraints.size(); ++i) {
        print_heading(d, "step constraint", static_cast<int64_t>(i));
        print_field(d + 1, "constraint", k.constraints[i]->constraint);
        print_field(d + 1, "step", k.constraints[i]->step);
    }
    // Each entry wraps a modifier together with a step. The heading reads "step modifier" to set
    // it apart from the "modifier" heading used for effects and effect skills.
    for (size_t i = 0; i < k.modifiers.size(); ++i) {
        print_heading(d, "step modifier", static_cast<int64_t>(i));
        dump_modifier(d + 1, k.modifiers[i]->modifier);
        print_field(d + 1, "step", k.modifiers[i]->step);
    }
    print_field(d, "difficulty", k.difficulty);
    dump_requirements(d, k);
    dump_step_appearances(d, k.appearances);
}

// Prints the size under the label with an "s" added, then each record under its own heading. With
// the label "effect skill" and two records the text has "effect skills" with 2, then headings 0
// and 1, each followed by fields one level deeper. The label must therefore form its plural with a
// plain "s". T is deduced from the list and from the function, so a dumper for another record type
// does not compile.
template <class T>
static void dump_entries(int d, const char* label, const RecordList<T>& list, void (*dump)(int, const T&)) {
    print_field(d, std::string(label) + "s", static_cast<int64_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        print_heading(d, label, static_cast<int64_t>(i));
        dump(d + 1, *list[i]);
    }
}

// The effects are printed before the spells and skills, whose effect, template and spell numbers
// are shown as stored and not looked up.
int dump_magic_art_file(const std::string& name) {
    ParsedDefFile<MagicArt> file;
    if (!load_def_file(magic_art_file_io(), name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "count", static_cast<int64_t>(file.records.size()));
    for (size_t i = 0; i < file.records.size(); ++i) {
        const MagicArt& a = *file.records[i];
        print_heading(0, "magic art", static_cast<int64_t>(i));
        print_field(1, "name", a.name);
        dump_entries(1, "effect", a.effects, dump_effect);
        dump_entries(1, "spell", a.spells, dump_spell);
        dump_entries(1, "power source", a.power_sources, dump_power_source);
        dump_entries(1, "effect skill", a.effect_skills, dump_effect_skill);
        dump_entries(1, "spell skill", a.spell_skills, dump_spell_skill);
        print_field(1, "difficulty", a.difficulty);
        // The art carries requirements of its own, printed at the depth of its other fields.
        dump_requirements(1, a);
        // dump_appearances prints no count, so the size is given here and the entries follow one
        // level deeper.
        print_field(1, "caster appearances", static_cast<int64_t>(a.caster_appearances.size()));
        dump_appearances(2, a.caster_appearances);
    }
    // This order differs from that of spell template files: place 8, counted from 0, is "groupings
    // files" here but "creature files" there. The two label lists cannot be shared.
    dump_lists(file, {"colour files", "symbol files", "material files", "field files", "material class files",
                      "reaction files", "form files", "motif files", "groupings files", "creature files",
                      "item class files", "wield tree files", "ability files", "martial arts files", "spell files",
                      "ritual files"});
    return 0;
}
