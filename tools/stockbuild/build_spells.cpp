// Spell templates (.spl): {"spell_templates": [{"name": "Mend", "icon_index": 2, "icon_colour":
// [90, 200, 120], "first_step": "touch", "steps": [{"name": "touch", "type": "Target",
// "target_type": "Creature", "step_flags": ["Magical Art Step"], "next_step": "mend"}, ...]}]}
// and the twelve trailing lists (file_lists.h).
//
// A step's "type" is read first and the step starts from that type's defaults (the template
// editor's new step of the type); only the fields the type stores may be given, flat in the
// step. References to steps (next_step, source_step, subject_step, override_steps, ...) name a
// step of the same template by its name or index; null is -1 (the caster, none, or the end of
// the spell, by the field). A range is stored only under its randomize flag and a Move Cursor
// position only for Position movement, so giving one otherwise fails. Each reference must name a
// step of a type the game reads there (a Heal's subject a Target or Trigger, a Change Variable's
// variable a Create Variable, ...): the game would run such a spell without a word and do nothing.
#include "editors/editor_file_lists.h"
#include "magic/spell_template.h"
#include "magic_sources.h"
#include "platform/game_files.h"
#include "platform/picture_names.h"
#include "stock/spell_file.h"
#include "stock_kinds.h"

namespace {

// Builds a spell file from its JSON source and keeps a summary of each template's steps for other
// builders. spell_names registers names, step types and art marks; build_spell_file reads the
// lists and templates, checks them, puts them in the shared editor and template state, and runs a
// save and reload on them. While a template is read, current_steps points at its raw JSON steps so
// that a reference can name a step that comes later. A step's type must be known before its other
// fields, because it sets their defaults and decides which of them are allowed.
const WordTable& step_type_words() {
    static const WordTable t{{{"Target", STEP_TARGET},
                              {"Trigger", STEP_TRIGGER},
                              {"Heal", STEP_HEAL},
                              {"Damage", STEP_DAMAGE},
                              {"Change Temperature", STEP_CHANGE_TEMPERATURE},
                              {"Wait", STEP_WAIT},
                              {"Drain", STEP_DRAIN},
                              {"Summon Creature", STEP_SUMMON_CREATURE},
                              {"Create Variable", STEP_CREATE_VARIABLE},
                              {"Change Variable", STEP_CHANGE_VARIABLE},
                              {"Create Cursor", STEP_CREATE_CURSOR},
                              {"Move Cursor", STEP_MOVE_CURSOR},
                              {"Teleport", STEP_TELEPORT},
                              {"View", STEP_VIEW},
                              {"Transform", STEP_TRANSFORM}}};
    return t;
}
const WordTable& target_type_words() {
    static const WordTable t{{{"Creature", TARGET_CREATURE},
                              {"Creature - Body Part", TARGET_BODY_PART},
                              {"Location - Point", TARGET_POINT},
                              {"Location - Rectangle", TARGET_RECTANGLE},
                              {"Location - Sphere", TARGET_SPHERE},
                              {"Location - Line", TARGET_LINE},
                              {"Location - Cone", TARGET_CONE}}};
    return t;
}
const WordTable& trigger_type_words() {
    static const WordTable t{{{"Creature Within Distance", TRIGGER_CREATURE_WITHIN},
                              {"Variable = Value", TRIGGER_EQUAL},
                              {"Variable Not = Value", TRIGGER_NOT_EQUAL},
                              {"Variable < Value", TRIGGER_LESS},
                              {"Variable > Value", TRIGGER_GREATER},
                              {"Variable <= Value", TRIGGER_LESS_OR_EQUAL},
                              {"Variable >= Value", TRIGGER_GREATER_OR_EQUAL},
                              {"0-9999 <= Value", TRIGGER_CHANCE_AT_MOST},
                              {"0-9999 >= Value", TRIGGER_CHANCE_AT_LEAST}}};
    return t;
}
const WordTable& cursor_shape_words() {
    static const WordTable t{{{"Point", CURSOR_POINT},
                              {"Rectangle", CURSOR_RECTANGLE},
                              {"Sphere", CURSOR_SPHERE},
                              {"Line", CURSOR_LINE},
                              {"Cone", CURSOR_CONE}}};
    return t;
}
const WordTable& cursor_movement_words() {
    static const WordTable t{{{"Position", MOVE_POSITION}, {"Velocity", MOVE_VELOCITY}, {"Acceleration", MOVE_ACCELERATION}}};
    return t;
}
const WordTable& drain_type_words() {
    static const WordTable t{{{"Blood", DRAIN_BLOOD}, {"Energy", DRAIN_ENERGY}}};
    return t;
}
const WordTable& step_flag_words() {
    static const WordTable t{{{"Magical Art Step", STEP_ART}}};
    return t;
}
const WordTable& line_flag_words() {
    static const WordTable t{{{"Line Continues Dir 1", LINE_CONTINUES_DIR_1}, {"Line Continues Dir 2", LINE_CONTINUES_DIR_2}}};
    return t;
}
// value_flags by step type.
const WordTable& randomize_value_words() {
    static const WordTable t{{{"Randomize Value", STEP_RANDOMIZE}}};
    return t;
}
const WordTable& randomize_amount_words() {
    static const WordTable t{{{"Randomize Amount", STEP_RANDOMIZE}}};
    return t;
}
// Change Variable has its own randomize bit, STEP_CHANGE_RANDOMIZE, although the word is the same
// "Randomize Value" that maps to STEP_RANDOMIZE for other steps. Using the wrong table would set
// the wrong bit.
const WordTable& change_variable_flag_words() {
    static const WordTable t{{{"Replace by Value", STEP_REPLACE_VALUE}, {"Randomize Value", STEP_CHANGE_RANDOMIZE}}};
    return t;
}
// The caller has already limited the type to RANGE_TYPES, so the last return serves Trigger and
// Create Variable.
const WordTable& value_flag_words(int16_t type) {
    if (type == STEP_WAIT) return randomize_amount_words();
    if (type == STEP_CHANGE_VARIABLE) return change_variable_flag_words();
    return randomize_value_words();
}

using TypeMask = uint32_t;
// A type outside 0 to 31 gives 0, which matches no mask and avoids an undefined shift. For example
// bit(3) is 8, while bit(-1) and bit(32) are both 0.
constexpr TypeMask bit(int16_t type) { return type >= 0 && type < 32 ? TypeMask{1} << type : 0; }
// The step types that may give subject_step. check_template_references tests the subject of these
// types too, Teleport in its own case and the rest in its default case.
constexpr TypeMask SUBJECT_TYPES = bit(STEP_HEAL) | bit(STEP_DAMAGE) | bit(STEP_CHANGE_TEMPERATURE) | bit(STEP_VIEW) |
                                   bit(STEP_TRANSFORM) | bit(STEP_DRAIN) | bit(STEP_TELEPORT);
// The step types that may give value_flags, range_min and range_max.
constexpr TypeMask RANGE_TYPES = bit(STEP_TRIGGER) | bit(STEP_WAIT) | bit(STEP_CREATE_VARIABLE) | bit(STEP_CHANGE_VARIABLE);

// The randomize bit under which a step's range is stored.
uint16_t range_flag(int16_t type) { return type == STEP_CHANGE_VARIABLE ? STEP_CHANGE_RANDOMIZE : STEP_RANDOMIZE; }
// Both the type and its own randomize bit must agree. A Change Variable step whose only flag is
// "Replace by Value" has value_flags set but still stores no range.
bool stores_range(const SpellStep& s) { return (bit(s.type) & RANGE_TYPES) && (s.fields.value_flags & range_flag(s.type)); }

// The steps of the template being read, for references by name.
const Json* current_steps = nullptr;

// Turns null, a number or a name into a step index. It searches the raw JSON rather than the steps
// built so far, so a step may refer to one further down: with steps "touch" and "mend", "mend"
// gives 1 even while "touch" is being read, and the number 2 fails.
int16_t step_reference(BuildContext& c, const Json& v, bool allow_none) {
    if (v.is_null()) {
        if (!allow_none) c.fail("a step is needed here");
        return -1;
    }
    // With no template at hand the count is 0, so every name and every index other than an allowed
    // -1 fails.
    const size_t count = current_steps ? current_steps->size() : 0;
    if (v.is_number_integer()) {
        // Read as 64 bits so that the range test sees the number as given; narrowing first could
        // turn a large number into a valid index.
        const int64_t i = v.get<int64_t>();
        if (i == -1 && allow_none) return -1;
        if (i < 0 || i >= static_cast<int64_t>(count)) c.fail("no step " + std::to_string(i));
        return static_cast<int16_t>(i);
    }
    const std::string name = read_string(c, v);
    for (size_t i = 0; i < count; ++i) {
        const Json& s = (*current_steps)[i];
        // The steps have not been validated at this point, so an entry that is no object, or has
        // no text name, is passed over here. The first match wins; check_template later refuses
        // templates in which two steps share a name.
        if (s.is_object() && s.contains("name") && s["name"].is_string() && names_equal(s["name"].get<std::string>(), name))
            return static_cast<int16_t>(i);
    }
    // No return follows, so this function relies on fail never coming back to its caller.
    c.fail("no step named \"" + name + "\" in this template");
}

// Looks at the type already stored in the step, so it is meaningful only once "type" has been
// read.
void require_type(BuildContext& c, const SpellStep& s, TypeMask mask) {
    if (!(mask & bit(s.type))) c.fail("not a field of a " + step_type_words().word_of(s.type) + " step");
}

// The mask works in both directions: reading the field on a step of another type fails, and
// writing it there gives null. The type is tested before the value is looked at.
template <class T>
Field<SpellStep> step_number(std::string name, T SpellStepFields::*m, TypeMask mask) {
    return {std::move(name),
            [m, mask](BuildContext& c, const Json& v, SpellStep& s) {
                require_type(c, s, mask);
                read_number(c, v, s.fields.*m);
            },
            [m, mask](const BuildContext&, const SpellStep& s) {
                return (mask & bit(s.type)) ? write_number(s.fields.*m) : Json(nullptr);
            }};
}

// The word table is captured by reference and must outlive the field. The tables above are
// function statics, so that holds; a temporary table would leave a dangling reference.
template <class T>
Field<SpellStep> step_word(std::string name, T SpellStepFields::*m, TypeMask mask, const WordTable& words) {
    return {std::move(name),
            [m, mask, &words](BuildContext& c, const Json& v, SpellStep& s) {
                require_type(c, s, mask);
                s.fields.*m = static_cast<T>(words.value_of(c, v));
            },
            [m, mask, &words](const BuildContext&, const SpellStep& s) {
                return (mask & bit(s.type)) ? Json(words.word_of(s.fields.*m)) : Json(nullptr);
            }};
}

// N is deduced from the member array, so the number of values demanded follows the struct when the
// array's size changes.
template <class T, size_t N>
Field<SpellStep> step_numbers(std::string name, T (SpellStepFields::*m)[N], TypeMask mask) {
    return {std::move(name),
            [m, mask](BuildContext& c, const Json& v, SpellStep& s) {
                require_type(c, s, mask);
                const Json& a = require_array(c, v);
                // The count must match exactly. A shorter array would otherwise leave the type's
                // defaults in the remaining places unnoticed.
                if (a.size() != N) c.fail("give " + std::to_string(N) + " values");
                for (size_t i = 0; i < N; ++i) {
                    PathScope p(c, i);
                    read_number(c, a[i], (s.fields.*m)[i]);
                }
            },
            [m, mask](const BuildContext&, const SpellStep& s) {
                if (!(mask & bit(s.type))) return Json(nullptr);
                Json a = Json::array();
                for (size_t i = 0; i < N; ++i) a.push_back(write_number((s.fields.*m)[i]));
                return a;
            }};
}

// allow_none affects reading only. The index is written back, never the name, so a reference given
// as "mend" and one given as 1 produce the same output when "mend" is step 1.
Field<SpellStep> step_ref(std::string name, int16_t SpellStepFields::*m, TypeMask mask, bool allow_none) {
    return {std::move(name),
            [m, mask, allow_none](BuildContext& c, const Json& v, SpellStep& s) {
                require_type(c, s, mask);
                s.fields.*m = step_reference(c, v, allow_none);
            },
            [m, mask](const BuildContext&, const SpellStep& s) {
                return (mask & bit(s.type)) ? Json(s.fields.*m) : Json(nullptr);
            }};
}

// Range ends: only under the randomize flag, which the source may give after them; the check
// after the step is read refuses a range without its flag.
Field<SpellStep> step_range(std::string name, int32_t SpellStepFields::*m) {
    return {std::move(name),
            [m](BuildContext& c, const Json& v, SpellStep& s) {
                require_type(c, s, RANGE_TYPES);
                read_number(c, v, s.fields.*m);
            },
            [m](const BuildContext&, const SpellStep& s) {
                // A step that could have a range but lacks its flag writes null, the same as a
                // step of a type without ranges.
                return stores_range(s) ? write_number(s.fields.*m) : Json(nullptr);
            }};
}

const Fields<SpellStep>& step_fields() {
    static const Fields<SpellStep> fields = {
        text("name", &SpellStep::name),
        custom<SpellStep>(
            "type",
            [](BuildContext& c, const Json& v, SpellStep& s) {
                // Setting the type replaces the whole fields struct with that type's defaults, so
                // a field read earlier would be lost. This is why template_fields passes "type" to
                // checked_records as the key to read first.
                s.type = static_cast<int16_t>(step_type_words().value_of(c, v));
                s.fields = spell_step_type_defaults(s.type);
            },
            [](const BuildContext&, const SpellStep& s) { return Json(step_type_words().word_of(s.type)); }),
        flag_words("step_flags", &SpellStep::step_flags, step_flag_words()),
        custom<SpellStep>(
            "override_steps",
            [](BuildContext& c, const Json& v, SpellStep& s) {
                const Json& a = require_array(c, v);
                // override_steps has three slots. A shorter array fills the first ones and leaves
                // the others as they were.
                if (a.size() > 3) c.fail("at most 3 override steps");
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    s.override_steps[i] = step_reference(c, a[i], true);
                }
            },
            [](const BuildContext&, const SpellStep& s) {
                // All three slots are written, so a source that gives one step comes back as an
                // array of three.
                return Json::array({s.override_steps[0], s.override_steps[1], s.override_steps[2]});
            }),
        custom<SpellStep>(
            "next_step", [](BuildContext& c, const Json& v, SpellStep& s) { s.next_step = step_reference(c, v, true); },
            [](const BuildContext&, const SpellStep& s) { return Json(s.next_step); }),
        // Target
        step_word("target_type", &SpellStepFields::target_type, bit(STEP_TARGET), target_type_words()),
        step_ref("source_step", &SpellStepFields::source_step, bit(STEP_TARGET) | bit(STEP_CREATE_CURSOR), true),
        // Trigger
        step_word("trigger_type", &SpellStepFields::trigger_type, bit(STEP_TRIGGER), trigger_type_words()),
        step_number("value", &SpellStepFields::value,
                    bit(STEP_TRIGGER) | bit(STEP_CREATE_VARIABLE) | bit(STEP_CHANGE_VARIABLE)),
        step_number("amount", &SpellStepFields::amount, bit(STEP_WAIT)),
        custom<SpellStep>(
            "value_flags",
            [](BuildContext& c, const Json& v, SpellStep& s) {
                require_type(c, s, RANGE_TYPES);
                // The same word can mean a different bit for another type, so the table is chosen
                // from the step's type.
                const WordTable& words = value_flag_words(s.type);
                const Json& a = require_array(c, v);
                // The bits are collected from zero and then replace the stored flags, so the array
                // is the full set: an empty array clears flags that the type's defaults had set.
                uint16_t bits = 0;
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    bits = static_cast<uint16_t>(bits | words.value_of(c, a[i]));
                }
                s.fields.value_flags = bits;
            },
            [](const BuildContext&, const SpellStep& s) {
                if (!(bit(s.type) & RANGE_TYPES)) return Json(nullptr);
                // Written as the raw number, not as words; a comparison of written records
                // therefore sees the bits themselves.
                return Json(s.fields.value_flags);
            }),
        step_range("range_min", &SpellStepFields::range_min),
        step_range("range_max", &SpellStepFields::range_max),
        step_ref("next_if_true", &SpellStepFields::next_if_true, bit(STEP_TRIGGER), true),
        step_ref("variable_step", &SpellStepFields::variable_step, bit(STEP_TRIGGER) | bit(STEP_CHANGE_VARIABLE), true),
        // Effect steps
        step_ref("subject_step", &SpellStepFields::subject_step, SUBJECT_TYPES, true),
        step_word("drain_type", &SpellStepFields::drain_type, bit(STEP_DRAIN), drain_type_words()),
        step_ref("location_step", &SpellStepFields::location_step, bit(STEP_SUMMON_CREATURE) | bit(STEP_TELEPORT), false),
        // Create Cursor
        step_word("cursor_shape", &SpellStepFields::cursor_shape, bit(STEP_CREATE_CURSOR), cursor_shape_words()),
        step_numbers("dimension", &SpellStepFields::dimension, bit(STEP_CREATE_CURSOR)),
        step_numbers("fine_dimension", &SpellStepFields::fine_dimension, bit(STEP_CREATE_CURSOR)),
        step_number("cone_angle", &SpellStepFields::cone_angle, bit(STEP_CREATE_CURSOR)),
        custom<SpellStep>(
            "line_flags",
            [](BuildContext& c, const Json& v, SpellStep& s) {
                // The test is on the step type alone, so line flags are accepted whatever the
                // cursor_shape.
                require_type(c, s, bit(STEP_CREATE_CURSOR));
                const Json& a = require_array(c, v);
                uint8_t bits = 0;
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    bits = static_cast<uint8_t>(bits | line_flag_words().value_of(c, a[i]));
                }
                s.fields.line_flags = bits;
            },
            [](const BuildContext&, const SpellStep& s) {
                return s.type == STEP_CREATE_CURSOR ? Json(s.fields.line_flags) : Json(nullptr);
            }),
        // Move Cursor
        step_ref("cursor_step", &SpellStepFields::cursor_step, bit(STEP_MOVE_CURSOR), false),
        step_word("movement_type", &SpellStepFields::movement_type, bit(STEP_MOVE_CURSOR), cursor_movement_words()),
        step_numbers("position", &SpellStepFields::position, bit(STEP_MOVE_CURSOR)),
        step_numbers("offset", &SpellStepFields::offset, bit(STEP_MOVE_CURSOR)),
    };
    return fields;
}

void check_step(BuildContext& c, const SpellStep& s) {
    // Runs after the whole step is read, because the range and its flag may come in either order.
    // Only nonzero ends are refused: a Wait with range_max 5 and no "Randomize Amount" fails,
    // while 0 and 0 pass.
    if ((bit(s.type) & RANGE_TYPES) && !stores_range(s) && (s.fields.range_min != 0 || s.fields.range_max != 0))
        c.fail("a range is stored only with the randomize flag");
    // Likewise, zeros pass under Velocity or Acceleration, and a single nonzero coordinate fails.
    if (s.type == STEP_MOVE_CURSOR && s.fields.movement_type != MOVE_POSITION)
        for (int32_t p : s.fields.position)
            if (p != 0) c.fail("a position is stored only for Position movement");
    if (s.type == STEP_CREATE_CURSOR && (s.fields.cone_angle < 0 || s.fields.cone_angle > 90))
        c.fail("cone_angle is not 0 to 90");
}

// What a reference must name for the game to read anything from it.
void check_template_references(BuildContext& c, const SpellTemplate& t) {
    // Indexes the steps without a range test, so the caller must have checked the index first.
    auto type_of = [&](int32_t i) { return t.steps[static_cast<size_t>(i)]->type; };
    auto require = [&](const char* field, int32_t i, TypeMask allowed, bool caster_ok, const char* what) {
        // Where -1 is not allowed it goes on to the next test and fails there as a negative index.
        if (i == -1 && caster_ok) return;
        // The order of the conditions matters: the range tests come before type_of, which would
        // otherwise read outside the steps.
        if (i < 0 || i >= static_cast<int32_t>(t.steps.size()) || !(allowed & bit(type_of(i)))) {
            PathScope p(c, field);
            c.fail(std::string("must name ") + what + (caster_ok ? " (or null)" : ""));
        }
    };
    // A Create Cursor step may serve as a source but not as a subject or a location, which is why
    // the two masks are separate.
    const TypeMask places = bit(STEP_TARGET) | bit(STEP_TRIGGER);
    const TypeMask sources = places | bit(STEP_CREATE_CURSOR);
    const TypeMask variables = bit(STEP_CREATE_VARIABLE);
    // Runs over finished steps, so a reference may point forward or backward. It compares types
    // only; references that set the order of steps, such as next_step and next_if_true, are not
    // looked at here.
    for (size_t k = 0; k < t.steps.size(); ++k) {
        const SpellStep& s = *t.steps[k];
        const SpellStepFields& f = s.fields;
        PathScope steps(c, "steps");
        PathScope at(c, k);
        switch (s.type) {
            case STEP_TARGET: require("source_step", f.source_step, sources, true, "a Target, Trigger or Create Cursor step"); break;
            case STEP_TRIGGER:
                // variable_step has two meanings in a Trigger. The comparisons need a Create
                // Variable step, while the distance trigger takes a place to measure from, with
                // null for the caster. For other trigger types it is left unchecked. The range
                // test relies on the comparison constants being consecutive from TRIGGER_EQUAL to
                // TRIGGER_GREATER_OR_EQUAL.
                if (f.trigger_type >= TRIGGER_EQUAL && f.trigger_type <= TRIGGER_GREATER_OR_EQUAL)
                    require("variable_step", f.variable_step, variables, false, "a Create Variable step");
                else if (f.trigger_type == TRIGGER_CREATURE_WITHIN)
                    require("variable_step", f.variable_step, sources, true, "a Target, Trigger or Create Cursor step");
                break;
            case STEP_CHANGE_VARIABLE: require("variable_step", f.variable_step, variables, false, "a Create Variable step"); break;
            case STEP_CREATE_CURSOR: require("source_step", f.source_step, sources, true, "a Target, Trigger or Create Cursor step"); break;
            case STEP_MOVE_CURSOR: require("cursor_step", f.cursor_step, bit(STEP_CREATE_CURSOR), false, "a Create Cursor step"); break;
            case STEP_SUMMON_CREATURE: require("location_step", f.location_step, places, false, "a Target or Trigger step"); break;
            // Teleport has two references with different rules: the subject may be null, the
            // location may not.
            case STEP_TELEPORT:
                require("subject_step", f.subject_step, places, true, "a Target or Trigger step");
                require("location_step", f.location_step, places, false, "a Target or Trigger step");
                break;
            default:
                // Catches Heal, Damage, Change Temperature, Drain, View and Transform. Wait and
                // Create Variable also arrive here but are not in SUBJECT_TYPES, so nothing is
                // tested for them. A new type with a subject is covered once it is added to that
                // mask.
                if (bit(s.type) & SUBJECT_TYPES) require("subject_step", f.subject_step, places, true, "a Target or Trigger step");
                break;
        }
        for (int i = 0; i < 3; ++i) {
            const int32_t o = s.override_steps[i];
            // -1 marks an unused slot, and slots may be unused in any position, so the loop goes
            // on instead of stopping.
            if (o == -1) continue;
            PathScope p(c, "override_steps");
            PathScope q(c, static_cast<size_t>(i));
            if (o < 0 || o >= static_cast<int32_t>(t.steps.size()) || type_of(o) != STEP_CREATE_VARIABLE)
                c.fail("must name a Create Variable step (or null)");
        }
    }
}

const Fields<SpellTemplate>& template_fields() {
    // Null is refused for first_step, unlike next_step, where it ends the spell. Because names are
    // looked up in the raw JSON, first_step can be resolved whether or not the steps have been
    // built yet.
    static const Fields<SpellTemplate> fields = {
        text("name", &SpellTemplate::name),
        checked_records<SpellTemplate, SpellStep>("steps", &SpellTemplate::steps, step_fields(), "type", nullptr,
                                                  check_step),
        number("icon_index", &SpellTemplate::icon_index),
        numbers("icon_colour", &SpellTemplate::icon_colour),
        custom<SpellTemplate>(
            "first_step",
            [](BuildContext& c, const Json& v, SpellTemplate& t) { t.first_step = step_reference(c, v, false); },
            [](const BuildContext&, const SpellTemplate& t) { return Json(t.first_step); }),
    };
    return fields;
}

void check_template(BuildContext& c, const SpellTemplate& t) {
    if (!t.name || t.name->empty()) c.fail("a spell template needs a name");
    if (t.steps.empty()) c.fail("a spell template needs steps");
    // Valid icons run from 0 to SPELL_ICON_COUNT - 1.
    if (t.icon_index < 0 || t.icon_index >= SPELL_ICON_COUNT)
        c.fail("icon_index " + std::to_string(t.icon_index) + " is not one of the " + std::to_string(SPELL_ICON_COUNT) +
               " spell icons");
    // Compares each pair once, the later step against the earlier ones. Unnamed steps are skipped,
    // so several may be unnamed. Two equal names must fail because step_reference would take the
    // first of them without notice.
    for (size_t i = 0; i < t.steps.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (t.steps[i]->name && t.steps[k]->name && names_equal(*t.steps[i]->name, *t.steps[k]->name))
                c.fail("two steps are named \"" + *t.steps[i]->name + "\"");
    // Comes last, when the template is known to have steps and distinct step names.
    check_template_references(c, t);
}

struct SpellSource {
    RecordList<SpellTemplate> spell_templates;
};

// Each template is read with its own steps at hand for references by name.
const Fields<SpellSource>& spell_source_fields() {
    // The templates are read by hand rather than through checked_records because current_steps has
    // to be set and reset around each one.
    static const Fields<SpellSource> fields = {custom<SpellSource>(
        "spell_templates",
        [](BuildContext& c, const Json& v, SpellSource& r) {
            const Json& a = require_array(c, v);
            for (size_t i = 0; i < a.size(); ++i) {
                PathScope p(c, i);
                // Must come before contains and the lookup by key, which expect an object.
                require_object(c, a[i]);
                static const Json no_steps = Json::array();
                // Points into the source JSON and owns nothing, so the source must stay alive and
                // unchanged during the read. If "steps" is missing or no array, the empty stand-by
                // array is used and no reference resolves; it is static so that its address stays
                // valid.
                current_steps = a[i].contains("steps") && a[i]["steps"].is_array() ? &a[i]["steps"] : &no_steps;
                auto t = std::make_unique<SpellTemplate>();
                read_record(c, a[i], *t, template_fields());
                // Reset so that later code cannot resolve names against this template's steps.
                // check_template does not need the pointer, since references are indices by now.
                current_steps = nullptr;
                check_template(c, *t);
                // Added only after the checks, so the list never holds a template that failed
                // them.
                r.spell_templates.push_back(std::move(t));
            }
        },
        [](const BuildContext& c, const SpellSource& r) {
            Json a = Json::array();
            for (const auto& t : r.spell_templates) a.push_back(write_record(c, *t, template_fields()));
            return a;
        })};
    return fields;
}

}  // namespace

std::vector<std::string> spell_names(BuildContext& c, const Json& source) {
    // The loop below uses one index for both names and the JSON list, so it depends on one name
    // per template, in source order.
    std::vector<std::string> names = names_of_records(c, source, "spell_templates");
    // The arts bind their effects to the templates' steps by name: keep each template's steps.
    std::vector<GatheredTemplate> gathered;
    PathScope p(c, "spell_templates");
    static const Json none = Json::array();
    // Both choices are const lvalues, so this binds to the existing JSON without copying it. The
    // empty array covers a source without templates.
    const Json& list = source.contains("spell_templates") ? source["spell_templates"] : none;
    for (size_t i = 0; i < names.size(); ++i) {
        PathScope q(c, i);
        GatheredTemplate t;
        t.name = names[i];
        // A template without "steps" is still registered, with an empty step list, so its name
        // remains known.
        if (list[i].contains("steps")) {
            PathScope r(c, "steps");
            const Json& steps = require_array(c, list[i]["steps"]);
            for (size_t k = 0; k < steps.size(); ++k) {
                PathScope s(c, k);
                require_object(c, steps[k]);
                GatheredStep g;
                // An unnamed step keeps its default name but is still added below, so a position
                // in the gathered steps equals the step's index in the source.
                if (steps[k].contains("name") && steps[k]["name"].is_string()) g.name = steps[k]["name"].get<std::string>();
                if (steps[k].contains("type")) g.type = static_cast<int16_t>(step_type_words().value_of(c, steps[k]["type"]));
                // The step counts as an art step when one of its flag words has the value
                // STEP_ART. A word the table does not know is left to value_of to deal with.
                if (steps[k].contains("step_flags") && steps[k]["step_flags"].is_array())
                    for (const Json& w : steps[k]["step_flags"])
                        if (step_flag_words().value_of(c, w) == STEP_ART) g.art = true;
                t.steps.push_back(std::move(g));
            }
        }
        gathered.push_back(std::move(t));
    }
    // The gathered list is moved out and is filed under the source's .spl name.
    register_spell_templates(source_file_name(c, ".spl"), std::move(gathered));
    return names;
}

void build_spell_file(BuildContext& c, const std::string& name, const Json& source) {
    std::vector<StringList> lists;
    read_file_lists(c, source, spell_trailing_lists(), lists);
    SpellSource built;
    // The trailing lists were read above and are taken out here, because the field table knows
    // only "spell_templates".
    read_record(c, without_trailing_lists(source, spell_trailing_lists()), built, spell_source_fields());

    SpellTemplateEditorFileLists& editor = editor_file_lists.spell_template;
    // Pairs list positions with editor slots, so the order must match spell_trailing_lists(). A
    // change there has to be made here and in the reload call below too; lists may not hold more
    // entries than this array, as the loop runs to the size of lists.
    StringList* into[] = {&editor.color_files,      &editor.symbol_files,     &editor.material_files,
                          &editor.field_files,      &editor.material_class_files, &editor.reaction_files,
                          &editor.form_files,       &editor.motif_files,      &editor.creature_files,
                          &editor.item_class_files, &editor.wield_tree_files, &editor.martial_art_files};
    // Copied rather than moved, since the round trip still takes lists.
    for (size_t i = 0; i < lists.size(); ++i) *into[i] = lists[i];

    clear_spell_template_list();
    // The save call below is given only the file name, so the templates and the editor lists must
    // be in the shared state before it runs.
    spell_template_list = std::move(built.spell_templates);
    // The reload lambda takes its twelve lists by position, so the vector passed to it must hold
    // at least twelve. Both lambdas capture locals by reference and must not be kept after this
    // function returns.
    round_trip_list_file<SpellTemplate>(
        c, name + ".spl", spell_template_list, template_fields(), lists, spell_trailing_lists(),
        [&] { return save_spell_template_file(name); },
        [&](std::vector<StringList>& l) {
            return append_spell_template_file(name, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10],
                                              l[11]);
        });
    // Empties the shared list so that this file's templates do not stay behind for the next build.
    clear_spell_template_list();
}
