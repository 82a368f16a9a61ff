// Magic arts (.mag): {"magic_arts": [{"name": ..., "effects": [...], "spells": [...],
// "power_sources": [...], "effect_skills": [...], "spell_skills": [...], "difficulty": 4000,
// "skill_requirements": [...], "attribute_requirements": [...], "caster_appearances": [...]}]}
// and the sixteen trailing lists (file_lists.h).
//
// Inside an art, entries name each other by name: an effect's costs name power sources, an
// effect skill names its effect, a spell names its template (among the listed spell files) and
// binds effects to the template's art steps by step name ("step_effects": {"touch": "reach"},
// or "step_skills": {"mend": "Wound Closing"} through an effect skill), a spell skill names its
// spell and the steps its constraints, modifiers and appearances apply to. An effect's "type" is
// read first and its data starts from that type's defaults; only the data the type stores may be
// given, flat in the effect. A Summon Creature effect names a creature file of the art's creature
// list; a Transform effect names a material of its material lists (an index into the game's
// material table, which the catalogue does not rewrite: checks_magic.cpp checks it there).
//
// The checks here refuse what the game would run without a word and get wrong: an art step bound
// to nothing or to an effect of another type, a binding of a step that is not an art step, a
// cost, effect or spell that does not exist, target modifiers that do not follow the ritual's or
// spell's steps, and values outside what the effects read.
#include "editors/editor_file_lists.h"
#include "magic/magic_art.h"
#include "magic/spell_template.h"
#include "magic_sources.h"
#include "material_fields.h"
#include "platform/game_files.h"
#include "platform/picture_names.h"
#include "stock/spell_file.h"
#include "stock_kinds.h"

namespace {

// ---- Names inside the art being read --------------------------------------------------------

const Json* current_art = nullptr;

// A list of the art's source, empty when absent.
const Json& art_entries(const char* list) {
    // The shared empty array lets callers loop over the result or take its size without testing
    // for an art, a missing key or a value of the wrong kind. Otherwise the reference points into
    // the source JSON and is good only while that JSON lives.
    static const Json none = Json::array();
    if (!current_art || !current_art->contains(list) || !(*current_art)[list].is_array()) return none;
    return (*current_art)[list];
}

// Turns a reference inside the art into an index of the named list. It searches the source JSON
// and not the records read so far, so an effect can name a power source that is read after it.
int32_t entry_named(BuildContext& c, const char* list, const Json& v) {
    // A plain index only has to be 0 or more here. Whether such an entry exists is left to later
    // checks, such as the one in bound_effect_type.
    if (v.is_number_integer()) return static_cast<int32_t>(read_integer(c, v, 0, INT32_MAX));
    const std::string name = read_string(c, v);
    {
        const Json& a = art_entries(list);
        // The first match is taken; check_unique_names has already refused a second entry of the
        // same name in these lists. Entries that are not objects or have no text for a name cannot
        // be found by name but still count, so the index matches the position in the file.
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].is_object() && a[i].contains("name") && a[i]["name"].is_string() &&
                names_equal(a[i]["name"].get<std::string>(), name))
                return static_cast<int32_t>(i);
    }
    c.fail(std::string("the art has no ") + list + " entry named \"" + name + "\"");
}

// The template of a spell of the art (by its index in the art's spells), from its source.
const GatheredTemplate& template_of_spell(BuildContext& c, int32_t spell) {
    // The template is found through the source JSON, so a spell skill or a power source can ask
    // for it even when the art's spells have not been read into records yet.
    const Json& spells = art_entries("spells");
    // Both an index outside the list and a spell without a template end here, so the lookups below
    // can rely on the key being there.
    if (spell < 0 || static_cast<size_t>(spell) >= spells.size() || !spells[spell].contains("template"))
        c.fail("spell " + std::to_string(spell) + " names no template");
    PathScope p(c, "template");
    const Json& t = spells[spell]["template"];
    // A number is taken as the index itself; a name is looked up among the listed spell files.
    const int32_t index =
        t.is_number_integer() ? static_cast<int32_t>(t.get<int64_t>()) : resolve_name(c, "spl", listed_files(c, "spl"), read_string(c, t));
    return gathered_template(c, index);
}

// The template of the spell being read (set by the spell reader), and of the spell skill's spell.
const GatheredTemplate* current_template = nullptr;
// Which steps of the spell being read the source bound.
std::vector<bool> current_bound;

// The file name of entry `index` of the art's creature list, for the comparison.
std::string name_at_list(const BuildContext& c, int32_t index) {
    // A creature index counts the entries of the file list itself, not records inside those files.
    // With two files listed, 1 gives the second file's name and 5 gives "#5", so an index out of
    // range still shows in the comparison.
    const auto& files = listed_files(c, "cre");
    return index >= 0 && static_cast<size_t>(index) < files.size() ? files[static_cast<size_t>(index)]
                                                                   : "#" + std::to_string(index);
}

int32_t template_step(BuildContext& c, const Json& v, bool allow_caster) {
    // Steps are named relative to one template, so the field that sets it has to be read first.
    // art_list sees to that by moving "template" or "spell" to the front of the entry and by
    // clearing the pointer between entries.
    if (!current_template) c.fail("name the template (or spell) before its steps");
    // allow_caster is true for appearances and false for constraints and modifiers.
    return step_of_template(c, *current_template, v, allow_caster);
}

// ---- Words ----------------------------------------------------------------------------------

const WordTable& effect_type_words() {
    // Effects and template steps share these STEP_ numbers, so check_spell can compare an effect's
    // type with a step's type directly and use this table to name both. A new type also needs a
    // place in the type masks below before fields such as amount, value or range_min are accepted
    // for it.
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
const WordTable& target_flag_words() {
    // These are bits that may be combined. The two Randomize words also decide whether
    // target_min_range and target_max_range are stored, as data_pair and check_effect show.
    static const WordTable t{{{"Highlight Wounded Parts", TARGET_HIGHLIGHT_WOUNDED},
                              {"Can target all BPs below a point", TARGET_ALL_BELOW_POINT},
                              {"Can target specific BPs", TARGET_SPECIFIC_PARTS},
                              {"Continue Line Dir 1", TARGET_LINE_DIR_1},
                              {"Continue Line Dir 2", TARGET_LINE_DIR_2},
                              {"Randomize Min Target Num", TARGET_RANDOMIZE_MIN},
                              {"Randomize Max Target Num", TARGET_RANDOMIZE_MAX},
                              {"Can target all adjuncts within a BP", TARGET_ALL_ADJUNCTS},
                              {"Can target missing parts", TARGET_MISSING_PARTS},
                              {"Can target innards", TARGET_INNARDS}}};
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
const WordTable& trigger_override_words() {
    // A trigger keeps its randomize bit in override_flags, while the other types that store a
    // range keep it in value_flags; stores_range depends on this difference.
    static const WordTable t{{{"Randomize Value", EFFECT_RANDOMIZE},
                              {"Override Type", EFFECT_OVERRIDE_TYPE},
                              {"Override Value", EFFECT_OVERRIDE_VALUE}}};
    return t;
}
const WordTable& heal_flag_words() {
    // "Heals instantly" also tightens a limit: check_effect then holds heal_amount_max to 15.
    static const WordTable t{{{"Heals instantly", HEAL_INSTANT},
                              {"Restores Growths", HEAL_RESTORE_GROWTHS},
                              {"Regrows in random order", HEAL_RANDOM_ORDER},
                              {"Regrows inner first", HEAL_INNER_FIRST}}};
    return t;
}
const WordTable& damage_kind_words() {
    static const WordTable t{{{"Detonate", DAMAGE_DETONATE}, {"Damage Nerve", DAMAGE_NERVE}, {"Damage Tissue", DAMAGE_TISSUE}}};
    return t;
}
const WordTable& damage_flag_words() {
    static const WordTable t{{{"Random Severity", DAMAGE_RANDOM_SEVERITY},
                              {"Flay", DAMAGE_FLAY},
                              {"Remove Inner", DAMAGE_REMOVE_INNER},
                              {"Remove Growths", DAMAGE_REMOVE_GROWTHS}}};
    return t;
}
const WordTable& view_kind_words() {
    static const WordTable t{{{"View Wounds", VIEW_WOUNDS}}};
    return t;
}
const WordTable& view_flag_words() {
    static const WordTable t{{{"Can view internal injuries", VIEW_INTERNAL},
                              {"Can view pain", VIEW_PAIN},
                              {"Can view nerve damage", VIEW_NERVES},
                              {"Can view bleeding", VIEW_BLEEDING},
                              {"Can view wounds", VIEW_WOUNDS_FLAG}}};
    return t;
}
const WordTable& transform_flag_words() {
    static const WordTable t{{{"Put in stasis", TRANSFORM_STASIS}}};
    return t;
}
const WordTable& replace_flag_words() {
    static const WordTable t{{{"Replace by Value", EFFECT_REPLACE_VALUE}}};
    return t;
}
// value_flags by effect type.
const WordTable& value_flag_words(int32_t type) {
    // The same bit reads differently from type to type: EFFECT_RANDOMIZE is "Randomize Amount" for
    // a wait and "Randomize Summoned Creature" for a summon. Keeping one table per type also
    // refuses words that mean nothing for the effect at hand.
    static const WordTable amount{{{"Randomize Amount", EFFECT_RANDOMIZE}}};
    static const WordTable wait{{{"Randomize Amount", EFFECT_RANDOMIZE}, {"Override Amount", EFFECT_OVERRIDE}}};
    static const WordTable summon{{{"Randomize Summoned Creature", EFFECT_RANDOMIZE}}};
    static const WordTable create{{{"Randomize Value", EFFECT_RANDOMIZE}, {"Override Value", EFFECT_OVERRIDE}}};
    static const WordTable change{{{"Randomize Value", EFFECT_RANDOMIZE},
                                   {"Override Value", EFFECT_OVERRIDE},
                                   {"Override Information", EFFECT_OVERRIDE_REPLACE}}};
    static const WordTable cursor{{{"Randomize Value", EFFECT_RANDOMIZE}}};
    switch (type) {
        case STEP_WAIT: return wait;
        case STEP_SUMMON_CREATURE: return summon;
        case STEP_CREATE_VARIABLE: return create;
        case STEP_CHANGE_VARIABLE: return change;
        case STEP_MOVE_CURSOR: return cursor;
        // Of the types in VALUE_FLAG_TYPES, Change Temperature and Drain arrive here. The reader
        // of "value_flags" calls require_type first, so types outside that mask do not get this
        // far.
        default: return amount;
    }
}
const WordTable& power_source_type_words() {
    // The type also decides what the source's amount means: an index of a ritual, an index of a
    // spell skill of the art, or a plain number. The "amount" field and check_power_source both
    // branch on it.
    static const WordTable t{{{"Ritual", POWER_RITUAL},
                              {"Change Blood", POWER_CHANGE_BLOOD},
                              {"Change Energy", POWER_CHANGE_ENERGY},
                              {"Damage Body", POWER_DAMAGE_BODY},
                              {"Concentration", POWER_CONCENTRATION},
                              {"Spell", POWER_SPELL}}};
    return t;
}
const WordTable& target_modifier_words() {
    // A power source holds one of these for each step of its ritual or spell, in step order;
    // check_power_source compares the counts.
    static const WordTable t{{{"No Mod.", TARGET_NO_MOD},
                              {"Target Caster", TARGET_MOD_CASTER},
                              {"1st Effect Targ", TARGET_MOD_FIRST_EFFECT},
                              {"2nd Effect Targ", TARGET_MOD_SECOND_EFFECT},
                              {"3rd Effect Targ", TARGET_MOD_THIRD_EFFECT}}};
    return t;
}
const WordTable& power_flag_words() {
    static const WordTable t{{{"Is a Skill", POWER_IS_SKILL}}};
    return t;
}
const WordTable& effect_skill_flag_words() {
    static const WordTable t{{{"Used in custom spells", EFFECT_SKILL_CUSTOM}}};
    return t;
}
const WordTable& step_appearance_flag_words() {
    static const WordTable t{{{"Override Effect Appearances", OVERRIDE_EFFECT_APPEARANCES}}};
    return t;
}

template <class T>
T read_flags(BuildContext& c, const Json& v, const WordTable& words) {
    const Json& a = require_array(c, v);
    // The words are joined in 64 bits and narrowed to the member's own width at the end. A word
    // given twice changes nothing, and an empty list gives 0, which clears flags a type's defaults
    // may have set.
    int64_t bits = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        PathScope p(c, i);
        bits |= words.value_of(c, a[i]);
    }
    return static_cast<T>(bits);
}

// ---- Effect data ----------------------------------------------------------------------------

using TypeMask = uint32_t;
// A type outside 0 to 31 gives an empty mask, which keeps the shift within the width of TypeMask
// and makes require_type refuse such a type for every field. Type 3, for example, gives 1 << 3 =
// 8.
constexpr TypeMask bit(int32_t type) { return type >= 0 && type < 32 ? TypeMask{1} << type : 0; }
// These masks say which types own a shared field: AMOUNT_TYPES own "amount" and VALUE_TYPES own
// "value". The two sets do not overlap, so an effect may give one or the other but not both.
constexpr TypeMask AMOUNT_TYPES = bit(STEP_CHANGE_TEMPERATURE) | bit(STEP_WAIT) | bit(STEP_DRAIN);
constexpr TypeMask VALUE_TYPES = bit(STEP_TRIGGER) | bit(STEP_CREATE_VARIABLE) | bit(STEP_CHANGE_VARIABLE);
// Trigger is absent on purpose of its layout: its flags are read as "override_flags". Summon
// Creature and Move Cursor have value flags but are in neither of the two masks above, so they
// store no range.
constexpr TypeMask VALUE_FLAG_TYPES = AMOUNT_TYPES | bit(STEP_SUMMON_CREATURE) | bit(STEP_CREATE_VARIABLE) |
                                      bit(STEP_CHANGE_VARIABLE) | bit(STEP_MOVE_CURSOR);
constexpr TypeMask RANGE_TYPES = AMOUNT_TYPES | VALUE_TYPES;

// Whether the file stores the effect's range (each type under its own randomize bit).
bool stores_range(const ArtEffect& e) {
    // The randomize bit alone is not enough. Summon Creature and Move Cursor may set the same bit
    // without having a range, so the type is tested first.
    if (!(bit(e.type) & RANGE_TYPES)) return false;
    // For a trigger the bit is looked up in override_flags, for the other range types in
    // value_flags. Reading the wrong member would lose a trigger's range in the comparison and
    // make check_effect refuse it.
    const uint16_t flags = e.type == STEP_TRIGGER ? e.data.override_flags : e.data.value_flags;
    return flags & EFFECT_RANDOMIZE;
}

void require_type(BuildContext& c, const ArtEffect& e, TypeMask mask) {
    // The test uses the type the effect has at this moment, so the type must be set before its
    // data fields are read; art_list moves "type" to the front for this reason.
    if (!(mask & bit(e.type))) c.fail("not a field of a " + effect_type_words().word_of(e.type) + " effect");
}

// A field stored for the types of `mask` when `stored` holds (by default always).
template <class T>
Field<ArtEffect> data_number(std::string name, T ArtEffectData::*m, TypeMask mask,
                             bool (*stored)(const ArtEffect&) = nullptr) {
    // The returned field refuses the key for effects outside the mask when reading. When writing
    // it gives null for those effects, and also where the stored function says the value is not
    // kept, so that a value the file does not hold cannot make the built and reloaded effects
    // differ.
    return {std::move(name),
            [m, mask](BuildContext& c, const Json& v, ArtEffect& e) {
                require_type(c, e, mask);
                read_number(c, v, e.data.*m);
            },
            [m, mask, stored](const BuildContext&, const ArtEffect& e) {
                // Without a stored function the type alone decides whether the value is written.
                return (mask & bit(e.type)) && (!stored || stored(e)) ? write_number(e.data.*m) : Json(nullptr);
            }};
}

template <class T>
Field<ArtEffect> data_word(std::string name, T ArtEffectData::*m, TypeMask mask, const WordTable& words) {
    // The word table is captured by reference. That works because the callers pass function-local
    // static tables, which outlive the field; a temporary table here would leave the lambdas
    // pointing at nothing.
    return {std::move(name),
            [m, mask, &words](BuildContext& c, const Json& v, ArtEffect& e) {
                require_type(c, e, mask);
                e.data.*m = static_cast<T>(words.value_of(c, v));
            },
            [m, mask, &words](const BuildContext&, const ArtEffect& e) {
                return (mask & bit(e.type)) ? Json(words.word_of(e.data.*m)) : Json(nullptr);
            }};
}

template <class T>
Field<ArtEffect> data_flags(std::string name, T ArtEffectData::*m, TypeMask mask, const WordTable& words) {
    return {std::move(name),
            [m, mask, &words](BuildContext& c, const Json& v, ArtEffect& e) {
                require_type(c, e, mask);
                e.data.*m = read_flags<T>(c, v, words);
            },
            [m, mask](const BuildContext&, const ArtEffect& e) {
                // Flags are written as their number and not as words. The output serves to compare
                // two effects, and the number also shows bits that have no word.
                return (mask & bit(e.type)) ? Json(e.data.*m) : Json(nullptr);
            }};
}

Field<ArtEffect> data_pair(std::string name, int16_t (ArtEffectData::*m)[2], uint16_t flag) {
    return {std::move(name),
            [m](BuildContext& c, const Json& v, ArtEffect& e) {
                // Reading does not look at the flag, since target_flags may come later in the
                // source. check_effect tests the pair against the flag once the whole effect has
                // been read.
                require_type(c, e, bit(STEP_TARGET));
                const Json& a = require_array(c, v);
                if (a.size() != 2) c.fail("give 2 values");
                for (size_t i = 0; i < 2; ++i) {
                    PathScope p(c, i);
                    read_number(c, a[i], (e.data.*m)[i]);
                }
            },
            [m, flag](const BuildContext&, const ArtEffect& e) {
                // Without its flag the pair is written as null, so it plays no part in the
                // comparison.
                if (e.type != STEP_TARGET || !(e.data.target_flags & flag)) return Json(nullptr);
                return Json::array({(e.data.*m)[0], (e.data.*m)[1]});
            }};
}

// Only meaningful for a Move Cursor effect, whose randomize bit brings a single max_value instead
// of a range. The callers test the type themselves.
bool max_value_stored(const ArtEffect& e) { return e.data.value_flags & EFFECT_RANDOMIZE; }
// Only meaningful for a Damage effect; the type is again left to the callers.
bool severity_range_stored(const ArtEffect& e) { return e.data.damage_flags & DAMAGE_RANDOM_SEVERITY; }

const Fields<ArtEffect>& effect_fields() {
    // One table covers every effect type. Fields that belong to certain types test the effect's
    // type as they are read and give null when written for another type, so the fields of one
    // effect can sit flat in a single object.
    static const Fields<ArtEffect> fields = {
        text("name", &ArtEffect::name),
        custom<ArtEffect>(
            "type",
            [](BuildContext& c, const Json& v, ArtEffect& e) {
                e.type = static_cast<int32_t>(effect_type_words().value_of(c, v));
                // Setting the type replaces the whole data block with that type's defaults. Data
                // read before this point would be lost, which is the second reason why "type" goes
                // first.
                e.data = art_effect_type_defaults(e.type);
            },
            [](const BuildContext&, const ArtEffect& e) { return Json(effect_type_words().word_of(e.type)); }),
        // Target
        data_number("target_count_min", &ArtEffectData::target_count_min, bit(STEP_TARGET)),
        data_number("target_count_max", &ArtEffectData::target_count_max, bit(STEP_TARGET)),
        data_flags("target_flags", &ArtEffectData::target_flags, bit(STEP_TARGET), target_flag_words()),
        data_pair("target_min_range", &ArtEffectData::target_min_range, TARGET_RANDOMIZE_MIN),
        data_pair("target_max_range", &ArtEffectData::target_max_range, TARGET_RANDOMIZE_MAX),
        // Trigger
        data_word("trigger_type", &ArtEffectData::trigger_type, bit(STEP_TRIGGER), trigger_type_words()),
        data_flags("override_flags", &ArtEffectData::override_flags, bit(STEP_TRIGGER), trigger_override_words()),
        data_number("value", &ArtEffectData::value, VALUE_TYPES),
        data_number("amount", &ArtEffectData::amount, AMOUNT_TYPES),
        custom<ArtEffect>(
            "value_flags",
            [](BuildContext& c, const Json& v, ArtEffect& e) {
                // The type is tested before the words are chosen, because value_flag_words falls
                // back to the amount words for a type it has no case for.
                require_type(c, e, VALUE_FLAG_TYPES);
                e.data.value_flags = read_flags<uint16_t>(c, v, value_flag_words(e.type));
            },
            [](const BuildContext&, const ArtEffect& e) {
                return (VALUE_FLAG_TYPES & bit(e.type)) ? Json(e.data.value_flags) : Json(nullptr);
            }),
        data_number("range_min", &ArtEffectData::range_min, RANGE_TYPES, stores_range),
        data_number("range_max", &ArtEffectData::range_max, RANGE_TYPES, stores_range),
        // Heal
        data_flags("heal_flags", &ArtEffectData::heal_flags, bit(STEP_HEAL), heal_flag_words()),
        data_number("heal_amount_min", &ArtEffectData::heal_amount_min, bit(STEP_HEAL)),
        data_number("heal_amount_max", &ArtEffectData::heal_amount_max, bit(STEP_HEAL)),
        data_number("heal_severity_limit", &ArtEffectData::heal_severity_limit, bit(STEP_HEAL)),
        data_number("pain_stop_chance", &ArtEffectData::pain_stop_chance, bit(STEP_HEAL)),
        data_number("bleed_stop_chance", &ArtEffectData::bleed_stop_chance, bit(STEP_HEAL)),
        data_number("nerve_heal_chance", &ArtEffectData::nerve_heal_chance, bit(STEP_HEAL)),
        data_number("regrow_count_min", &ArtEffectData::regrow_count_min, bit(STEP_HEAL)),
        data_number("regrow_count_max", &ArtEffectData::regrow_count_max, bit(STEP_HEAL)),
        // Damage
        data_word("damage_kind", &ArtEffectData::damage_kind, bit(STEP_DAMAGE), damage_kind_words()),
        data_word("damage_gloss", &ArtEffectData::damage_gloss, bit(STEP_DAMAGE), damage_type_words()),
        data_number("damage_severity", &ArtEffectData::damage_severity, bit(STEP_DAMAGE)),
        data_flags("damage_flags", &ArtEffectData::damage_flags, bit(STEP_DAMAGE), damage_flag_words()),
        data_number("severity_min", &ArtEffectData::severity_min, bit(STEP_DAMAGE), severity_range_stored),
        data_number("severity_max", &ArtEffectData::severity_max, bit(STEP_DAMAGE), severity_range_stored),
        // Summon Creature: a creature file of the art's creature list, counted as the catalogue's
        // name remap counts it.
        custom<ArtEffect>(
            "creature",
            [](BuildContext& c, const Json& v, ArtEffect& e) {
                require_type(c, e, bit(STEP_SUMMON_CREATURE));
                const std::string name = read_string(c, v);
                const auto& files = listed_files(c, "cre");
                for (size_t i = 0; i < files.size(); ++i)
                    if (names_equal(files[i], name)) {
                        // The index is the position in the list of creature files. This differs
                        // from materials and rituals, whose names go through resolve_name.
                        e.data.creature_index = static_cast<int32_t>(i);
                        return;
                    }
                c.fail("\"" + name + "\" is not in the art's creature_files");
            },
            [](const BuildContext& c, const ArtEffect& e) {
                if (e.type != STEP_SUMMON_CREATURE) return Json(nullptr);
                // The name is written instead of the index, so a mismatch reads as a file name; an
                // index outside the list comes out as "#" and the number.
                return Json(name_at_list(c, e.data.creature_index));
            }),
        data_number("max_value", &ArtEffectData::max_value, bit(STEP_MOVE_CURSOR), max_value_stored),
        data_flags("replace_flags", &ArtEffectData::replace_flags, bit(STEP_CHANGE_VARIABLE), replace_flag_words()),
        data_number("teleport_value", &ArtEffectData::teleport_value, bit(STEP_TELEPORT)),
        data_word("view_kind", &ArtEffectData::view_kind, bit(STEP_VIEW), view_kind_words()),
        data_flags("view_flags", &ArtEffectData::view_flags, bit(STEP_VIEW), view_flag_words()),
        // Transform: a material of the file's material lists.
        custom<ArtEffect>(
            "material",
            [](BuildContext& c, const Json& v, ArtEffect& e) {
                require_type(c, e, bit(STEP_TRANSFORM));
                // The material is looked up by name over the listed material files, and its index
                // is kept. check_effect later uses that index to test material_state.
                e.data.material_spec = resolve_name(c, "mat", listed_files(c, "mat"), read_string(c, v));
            },
            [](const BuildContext& c, const ArtEffect& e) {
                if (e.type != STEP_TRANSFORM) return Json(nullptr);
                return Json(name_at(c, "mat", listed_files(c, "mat"), e.data.material_spec));
            }),
        data_number("material_state", &ArtEffectData::material_state, bit(STEP_TRANSFORM)),
        data_word("material_form", &ArtEffectData::material_form, bit(STEP_TRANSFORM), material_ref_form_words()),
        data_flags("transform_flags", &ArtEffectData::transform_flags, bit(STEP_TRANSFORM), transform_flag_words()),
        // Every type
        custom<ArtEffect>(
            "constraints",
            [](BuildContext& c, const Json& v, ArtEffect& e) {
                const Json& a = require_array(c, v);
                e.constraints.clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    e.constraints.push_back(static_cast<int16_t>(constraint_words().value_of(c, a[i])));
                }
            },
            [](const BuildContext&, const ArtEffect& e) { return Json(e.constraints); }),
        checked_records<ArtEffect, MagicModifier>("modifiers", &ArtEffect::modifiers, magic_modifier_fields()),
        custom<ArtEffect>(
            "costs",
            [](BuildContext& c, const Json& v, ArtEffect& e) {
                const Json& a = require_array(c, v);
                e.costs.clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    // Costs become indexes into the art's power sources. The lookup goes to the
                    // source JSON, so it does not matter that the art's power sources may not have
                    // been read yet.
                    e.costs.push_back(entry_named(c, "power_sources", a[i]));
                }
            },
            [](const BuildContext&, const ArtEffect& e) { return Json(e.costs); }),
        checked_records<ArtEffect, Appearance>("appearances", &ArtEffect::appearances, appearance_fields(), "kind",
                                               nullptr, check_appearance),
        number("feedback", &ArtEffect::feedback),
    };
    return fields;
}

void require_between(BuildContext& c, const char* field, int64_t value, int64_t low, int64_t high) {
    // Both ends are allowed: for 0 to 15, the values 0 and 15 pass and 16 fails. The path gains
    // the field's name only on failure, because by now the field's own reader has finished and the
    // path points at the whole entry.
    if (value >= low && value <= high) return;
    PathScope p(c, field);
    c.fail(std::to_string(value) + " is not " + std::to_string(low) + " to " + std::to_string(high));
}

void require_ordered(BuildContext& c, const char* low_field, int64_t low, int64_t high) {
    // Equal values pass, so a fixed amount can be given as the same least and greatest. The
    // failure is reported at the field with the lower value.
    if (low <= high) return;
    PathScope p(c, low_field);
    c.fail("the least " + std::to_string(low) + " is above the greatest " + std::to_string(high));
}

// Runs after the whole effect has been read, so limits that depend on two fields work whatever
// order the source gives them in. art_list calls it before the effect joins the art.
void check_effect(BuildContext& c, const ArtEffect& e) {
    const ArtEffectData& d = e.data;
    if (!e.name || e.name->empty()) c.fail("an effect needs a name (spells bind it by name)");
    require_between(c, "feedback", e.feedback, 0, 2);
    // Without the randomize flag the range would not reach the file. A range other than 0 to 0 is
    // refused here, so the author of the source learns that the flag is missing; 0 and 0 cannot be
    // told from a range that was not given.
    if ((bit(e.type) & RANGE_TYPES) && !stores_range(e) && (d.range_min != 0 || d.range_max != 0))
        c.fail("a range is stored only with the randomize flag");
    // The order of the two ends matters only when the range is stored.
    if (stores_range(e)) require_ordered(c, "range_min", d.range_min, d.range_max);
    // Values stored only under a flag are lost without it.
    if (e.type == STEP_DAMAGE && !severity_range_stored(e) && (d.severity_min != 0 || d.severity_max != 0))
        c.fail("a severity range is stored only with Random Severity");
    // The comparison is with the type's default and not with 0, since an effect that does not
    // mention max_value holds the default. Giving exactly the default without the flag therefore
    // passes.
    if (e.type == STEP_MOVE_CURSOR && !max_value_stored(e) && d.max_value != art_effect_type_defaults(e.type).max_value)
        c.fail("max_value is stored only with Randomize Value");
    // As with max_value, a pair that still equals the defaults of a Target effect counts as not
    // given.
    const ArtEffectData target_defaults = art_effect_type_defaults(STEP_TARGET);
    if (e.type == STEP_TARGET && !(d.target_flags & TARGET_RANDOMIZE_MIN) &&
        (d.target_min_range[0] != target_defaults.target_min_range[0] || d.target_min_range[1] != target_defaults.target_min_range[1]))
        c.fail("target_min_range is stored only with Randomize Min Target Num");
    if (e.type == STEP_TARGET && !(d.target_flags & TARGET_RANDOMIZE_MAX) &&
        (d.target_max_range[0] != target_defaults.target_max_range[0] || d.target_max_range[1] != target_defaults.target_max_range[1]))
        c.fail("target_max_range is stored only with Randomize Max Target Num");
    switch (e.type) {
        case STEP_TARGET:
            require_between(c, "target_count_min", d.target_count_min, 1, 100);
            require_between(c, "target_count_max", d.target_count_max, 1, 100);
            // Both counts lie in 1 to 100 by now, so 3 and 5 pass, while 5 and 3 fail at
            // target_count_min.
            require_ordered(c, "target_count_min", d.target_count_min, d.target_count_max);
            break;
        case STEP_HEAL:
            require_between(c, "pain_stop_chance", d.pain_stop_chance, 0, 10000);
            require_between(c, "bleed_stop_chance", d.bleed_stop_chance, 0, 10000);
            require_between(c, "nerve_heal_chance", d.nerve_heal_chance, 0, 10000);
            require_between(c, "heal_severity_limit", d.heal_severity_limit, 0, 225);
            require_ordered(c, "heal_amount_min", d.heal_amount_min, d.heal_amount_max);
            // The limit on the greatest amount depends on the flag: 4 to 20 passes for an ordinary
            // heal and fails for an instant one. The order test just above already keeps the least
            // amount from exceeding the greatest.
            if (d.heal_flags & HEAL_INSTANT) require_between(c, "heal_amount_max", d.heal_amount_max, 0, 15);
            require_between(c, "regrow_count_max", d.regrow_count_max, 0, 100);
            require_ordered(c, "regrow_count_min", d.regrow_count_min, d.regrow_count_max);
            break;
        case STEP_DAMAGE:
            require_between(c, "damage_severity", d.damage_severity, 0, 15);
            // The range has limits of its own only when Random Severity is set; damage_severity is
            // tested either way.
            if (severity_range_stored(e)) {
                require_between(c, "severity_max", d.severity_max, 0, 15);
                require_ordered(c, "severity_min", d.severity_min, d.severity_max);
            }
            break;
        case STEP_CHANGE_TEMPERATURE:
            require_between(c, "amount", d.amount, -100000, 100000);
            break;
        case STEP_MOVE_CURSOR:
            // max_value is tested only where the randomize flag makes it part of the file.
            if (max_value_stored(e)) require_between(c, "max_value", d.max_value, 1, 1000000);
            break;
        case STEP_TRANSFORM: {
            require_between(c, "material_form", d.material_form, 0, 16);
            // A negative count skips the state check. Otherwise states run from 0 to one less than
            // the count, so a material with 3 states accepts 0, 1 and 2.
            const int states = material_state_count(c, d.material_spec);
            if (states >= 0 && (d.material_state < 0 || d.material_state >= states)) {
                PathScope p(c, "material_state");
                c.fail("the material has no state " + std::to_string(d.material_state));
            }
            break;
        }
        default: break;
    }
}

// ---- Spells ---------------------------------------------------------------------------------

// Appearance fields forwarded into a StepAppearance, plus its step and flags.
const Fields<StepAppearance>& step_appearance_fields() {
    // The table is made once by a lambda called on the spot. Each appearance field is wrapped so
    // that it reads and writes the appearance inside the StepAppearance, which means a field added
    // to appearance_fields() turns up here without further work.
    static const Fields<StepAppearance> fields = [] {
        Fields<StepAppearance> f;
        // The lambdas keep references to the elements of this table, so appearance_fields() has to
        // return a lasting table that is not changed afterwards. Capturing by reference here
        // refers to the element itself and not to the loop variable.
        for (const Field<Appearance>& a : appearance_fields())
            f.push_back(custom<StepAppearance>(
                a.name, [&a](BuildContext& c, const Json& v, StepAppearance& s) { a.read(c, v, s.appearance); },
                [&a](const BuildContext& c, const StepAppearance& s) { return a.write(c, s.appearance); }));
        // Appearances may name the caster in place of a step, hence the true passed to
        // template_step.
        f.push_back(custom<StepAppearance>(
            "step", [](BuildContext& c, const Json& v, StepAppearance& s) { s.step = template_step(c, v, true); },
            [](const BuildContext&, const StepAppearance& s) { return Json(s.step); }));
        f.push_back(flag_words("appearance_flags", &StepAppearance::appearance_flags, step_appearance_flag_words()));
        return f;
    }();
    return fields;
}

void check_step_appearance(BuildContext& c, const StepAppearance& s) { check_appearance(c, s.appearance); }

// A binding of template steps to entries: {"<step>": "<entry name>"}.
void read_bindings(BuildContext& c, const Json& v, ArtSpell& spell, const char* list, bool skill) {
    // Without a template there are no step names to look up and current_bound has no size for this
    // spell, so a binding cannot be read.
    if (!current_template) c.fail("name the template before binding its steps");
    const Json& o = require_object(c, v);
    for (auto it = o.begin(); it != o.end(); ++it) {
        PathScope p(c, it.key());
        // The key is turned into a step index. The false means that the caster is not accepted,
        // since a binding needs a real step to index the vectors below.
        const int32_t step = step_of_template(c, *current_template, Json(it.key()), false);
        // current_bound is shared by "step_effects" and "step_skills", so a step named in both is
        // caught as well as one named twice in the same object.
        if (current_bound[static_cast<size_t>(step)]) c.fail("the step is bound twice");
        current_bound[static_cast<size_t>(step)] = true;
        // The index is stored in step_effects for both kinds of binding, and step_uses_skill says
        // which list it counts in. "reach" as the third effect gives 2 with flag 0; "Wound
        // Closing" as the first effect skill gives 0 with STEP_USES_SKILL.
        spell.step_effects[static_cast<size_t>(step)] = entry_named(c, list, it.value());
        spell.step_uses_skill[static_cast<size_t>(step)] = skill ? STEP_USES_SKILL : 0;
    }
}

const Fields<ArtSpell>& spell_fields() {
    static const Fields<ArtSpell> fields = {
        text("name", &ArtSpell::name),
        custom<ArtSpell>(
            "template",
            [](BuildContext& c, const Json& v, ArtSpell& s) {
                s.template_index = v.is_number_integer() ? static_cast<int32_t>(read_integer(c, v, 0, INT32_MAX))
                                                         : resolve_name(c, "spl", listed_files(c, "spl"), read_string(c, v));
                // Later fields of the spell, namely the bindings and the appearances, look up
                // their steps through this pointer, and so does check_spell. It stays set until
                // art_list clears it after the check.
                current_template = &gathered_template(c, s.template_index);
                // As the editor sizes them when a template is chosen: one entry per step, all 0.
                s.step_effects.assign(current_template->steps.size(), 0);
                // This vector runs parallel to step_effects, and read_bindings and check_spell
                // index both by step number, so the two must keep the same length.
                s.step_uses_skill.assign(current_template->steps.size(), 0);
                // A 0 in step_effects may mean an unbound step or the art's first effect. This
                // vector records the difference for check_spell.
                current_bound.assign(current_template->steps.size(), false);
            },
            [](const BuildContext&, const ArtSpell& s) { return Json(s.template_index); }),
        custom<ArtSpell>(
            "step_effects", [](BuildContext& c, const Json& v, ArtSpell& s) { read_bindings(c, v, s, "effects", false); },
            [](const BuildContext&, const ArtSpell& s) { return Json(s.step_effects); }),
        custom<ArtSpell>(
            "step_skills", [](BuildContext& c, const Json& v, ArtSpell& s) { read_bindings(c, v, s, "effect_skills", true); },
            [](const BuildContext&, const ArtSpell& s) { return Json(s.step_uses_skill); }),
        number("icon_index", &ArtSpell::icon_index),
        numbers("icon_colour", &ArtSpell::icon_colour),
        checked_records<ArtSpell, StepAppearance>("appearances", &ArtSpell::appearances, step_appearance_fields(),
                                                  "kind", nullptr, check_step_appearance),
    };
    return fields;
}

// The type of the effect an entry of `list` ("effects", or "effect_skills" through its effect) has.
int32_t bound_effect_type(BuildContext& c, const char* list, int32_t index) {
    // The type is taken from the source JSON because the art's effect skills may not have been
    // read into records yet when a spell is checked.
    const Json& entries = art_entries(list);
    // entry_named lets a plain index through without comparing it with the list, so an index past
    // the end is stopped here, before it is used.
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) c.fail("no such entry");
    const Json* effect = &entries[static_cast<size_t>(index)];
    // An effect skill has no type of its own, so one more step leads from the skill to the effect
    // it names. The pointer then refers to that effect and the lines below serve both lists.
    if (std::string(list) == "effect_skills") {
        if (!effect->contains("effect")) c.fail("the effect skill names no effect");
        const int32_t e = entry_named(c, "effects", (*effect)["effect"]);
        effect = &art_entries("effects")[static_cast<size_t>(e)];
    }
    // An effect that gives no type counts as a Target effect.
    if (!effect->contains("type")) return STEP_TARGET;
    return static_cast<int32_t>(effect_type_words().value_of(c, (*effect)["type"]));
}

void check_spell(BuildContext& c, const ArtSpell& s) {
    if (!s.name || s.name->empty()) c.fail("a spell needs a name");
    if (s.icon_index < 0 || s.icon_index >= SPELL_ICON_COUNT)
        c.fail("icon_index " + std::to_string(s.icon_index) + " is not one of the " + std::to_string(SPELL_ICON_COUNT) +
               " spell icons");
    // The pointer was cleared before this spell was read, so null here means that this spell gave
    // no template.
    if (!current_template) c.fail("a spell needs a template");
    const GatheredTemplate& t = *current_template;
    // current_bound, step_effects and step_uses_skill were sized from this same template, so one
    // index serves all of them.
    for (size_t i = 0; i < t.steps.size(); ++i) {
        const GatheredStep& step = t.steps[i];
        // A step without a name is shown by its number, so the message still points at one step.
        const std::string label = "step \"" + (step.name.empty() ? std::to_string(i) : step.name) + "\"";
        if (step.art && !current_bound[i]) c.fail(label + " is a Magical Art Step bound to no effect");
        if (!step.art && current_bound[i]) c.fail(label + " is not a Magical Art Step: its binding would be ignored");
        // After the two tests above, an unbound step is also not an art step, so there is no
        // effect to compare.
        if (!current_bound[i]) continue;
        // The flag picks the list in which the stored index counts. Looking in the wrong one could
        // find an unrelated entry and compare its type.
        const bool skill = s.step_uses_skill[i] & STEP_USES_SKILL;
        const int32_t type = bound_effect_type(c, skill ? "effect_skills" : "effects", s.step_effects[i]);
        // Step and effect must have the same type: a Heal step bound to a Damage effect is refused
        // with both types named in the message.
        if (type != step.type)
            c.fail(label + " is a " + effect_type_words().word_of(step.type) + " step bound to a " +
                   effect_type_words().word_of(type) + " effect");
    }
}

// ---- Power sources and skills ---------------------------------------------------------------

const Fields<PowerSource>& power_source_fields() {
    static const Fields<PowerSource> fields = {
        text("name", &PowerSource::name),
        custom<PowerSource>(
            "type",
            [](BuildContext& c, const Json& v, PowerSource& p) {
                p.type = static_cast<int16_t>(power_source_type_words().value_of(c, v));
                // As the editor sets it when the type changes.
                p.amount = p.type == POWER_RITUAL || p.type == POWER_SPELL ? 0 : 1;
            },
            [](const BuildContext&, const PowerSource& p) { return Json(power_source_type_words().word_of(p.type)); }),
        custom<PowerSource>(
            "amount",
            [](BuildContext& c, const Json& v, PowerSource& p) {
                // What a text means depends on the type: a ritual of the listed files, or a spell
                // skill of this art. A number is accepted for all types, and for these two it is
                // the index itself.
                if (p.type == POWER_RITUAL && v.is_string())
                    p.amount = resolve_name(c, "rit", listed_files(c, "rit"), read_string(c, v));
                else if (p.type == POWER_SPELL && v.is_string())
                    p.amount = entry_named(c, "spell_skills", v);
                else
                    read_number(c, v, p.amount);
            },
            [](const BuildContext&, const PowerSource& p) {
                // A type outside the known range writes no amount, so the comparison leaves it
                // out.
                return p.type >= 0 && p.type < POWER_SOURCE_TYPE_COUNT ? Json(p.amount) : Json(nullptr);
            }),
        custom<PowerSource>(
            "target_modifiers",
            [](BuildContext& c, const Json& v, PowerSource& p) {
                // The list replaces the old one and keeps the source's order, since a modifier
                // belongs to a step by its position. Its length is tested later, in
                // check_power_source.
                const Json& a = require_array(c, v);
                p.target_modifiers.clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope q(c, i);
                    p.target_modifiers.push_back(static_cast<uint8_t>(target_modifier_words().value_of(c, a[i])));
                }
            },
            [](const BuildContext&, const PowerSource& p) {
                // For other types the list is left out of the comparison; check_power_source
                // refuses a source that gives one there.
                return p.type == POWER_RITUAL || p.type == POWER_SPELL ? Json(p.target_modifiers) : Json(nullptr);
            }),
        flag_words("skill_flags", &PowerSource::skill_flags, power_flag_words()),
        number("difficulty", &PowerSource::difficulty),
        checked_records<PowerSource, SkillRequirement>("skill_requirements", &PowerSource::skill_requirements,
                                                       skill_requirement_fields(), nullptr, init_skill_requirement),
        checked_records<PowerSource, AttributeRequirement>("attribute_requirements",
                                                           &PowerSource::attribute_requirements,
                                                           attribute_requirement_fields(), "type",
                                                           init_attribute_requirement),
    };
    return fields;
}

void check_power_source(BuildContext& c, const PowerSource& p) {
    if (!p.name || p.name->empty()) c.fail("a power source needs a name (effects name their costs)");
    require_between(c, "difficulty", p.difficulty, 0, 30000);
    // The number of steps the target modifiers have to match comes from the ritual or from the
    // spell's template.
    size_t steps = 0;
    if (p.type == POWER_RITUAL) {
        steps = ritual_entry_count(c, p.amount);
    } else if (p.type == POWER_SPELL) {
        // A Spell source reaches its steps in several hops: amount picks a spell skill, its
        // "spell" names a spell, and that spell's template has the steps. All of it is read from
        // the source JSON, so the spell skills may stand after the power sources.
        const Json& skills = art_entries("spell_skills");
        // The amount may have been given as a plain number, so it is tested against the list
        // before it is used as an index.
        if (p.amount < 0 || static_cast<size_t>(p.amount) >= skills.size() || !skills[p.amount].contains("spell"))
            c.fail("amount names no spell skill of the art");
        steps = template_of_spell(c, entry_named(c, "spells", skills[p.amount]["spell"])).steps.size();
    } else {
        if (!p.target_modifiers.empty()) c.fail("only a Ritual or Spell source has target modifiers");
        // Other types have no steps, so the count test below does not apply to them.
        return;
    }
    // A template with 3 steps needs exactly 3 modifiers. A step that needs none still takes its
    // place in the list with "No Mod.", since leaving it out would shift the ones after it.
    if (p.target_modifiers.size() != steps)
        c.fail("give one target modifier per step of its ritual or spell (" + std::to_string(steps) + ")");
}

std::vector<int16_t> read_constraints(BuildContext& c, const Json& v) {
    const Json& a = require_array(c, v);
    std::vector<int16_t> out;
    for (size_t i = 0; i < a.size(); ++i) {
        PathScope p(c, i);
        out.push_back(static_cast<int16_t>(constraint_words().value_of(c, a[i])));
    }
    return out;
}

const Fields<EffectSkill>& effect_skill_fields() {
    // No field here depends on another having been read, so art_list gets no first key for effect
    // skills and reads them in the order given.
    static const Fields<EffectSkill> fields = {
        text("name", &EffectSkill::name),
        custom<EffectSkill>(
            "effect", [](BuildContext& c, const Json& v, EffectSkill& k) { k.effect_index = entry_named(c, "effects", v); },
            [](const BuildContext&, const EffectSkill& k) { return Json(k.effect_index); }),
        custom<EffectSkill>(
            "constraints", [](BuildContext& c, const Json& v, EffectSkill& k) { k.constraints = read_constraints(c, v); },
            [](const BuildContext&, const EffectSkill& k) { return Json(k.constraints); }),
        checked_records<EffectSkill, MagicModifier>("modifiers", &EffectSkill::modifiers, magic_modifier_fields()),
        number("difficulty", &EffectSkill::difficulty),
        checked_records<EffectSkill, SkillRequirement>("skill_requirements", &EffectSkill::skill_requirements,
                                                       skill_requirement_fields(), nullptr, init_skill_requirement),
        checked_records<EffectSkill, AttributeRequirement>("attribute_requirements",
                                                           &EffectSkill::attribute_requirements,
                                                           attribute_requirement_fields(), "type",
                                                           init_attribute_requirement),
        checked_records<EffectSkill, Appearance>("appearances", &EffectSkill::appearances, appearance_fields(), "kind",
                                                 nullptr, check_appearance),
        flag_words("skill_flags", &EffectSkill::skill_flags, effect_skill_flag_words()),
    };
    return fields;
}

void check_effect_skill(BuildContext& c, const EffectSkill& k) {
    if (!k.name || k.name->empty()) c.fail("an effect skill needs a name");
    require_between(c, "difficulty", k.difficulty, 0, 30000);
}

const Fields<StepConstraint>& step_constraint_fields() {
    // The step is stored as an index into the template of the skill's spell. A constraint applies
    // to a real step, so template_step is told not to accept the caster.
    static const Fields<StepConstraint> fields = {
        word("constraint", &StepConstraint::constraint, constraint_words()),
        custom<StepConstraint>(
            "step", [](BuildContext& c, const Json& v, StepConstraint& s) { s.step = template_step(c, v, false); },
            [](const BuildContext&, const StepConstraint& s) { return Json(s.step); }),
    };
    return fields;
}

const Fields<StepModifier>& step_modifier_fields() {
    // Built in the same way as step_appearance_fields: the modifier's fields are wrapped and a
    // step is added. The lambdas hold references into magic_modifier_fields(), so that table must
    // last as long as this one.
    static const Fields<StepModifier> fields = [] {
        Fields<StepModifier> f;
        for (const Field<MagicModifier>& m : magic_modifier_fields())
            f.push_back(custom<StepModifier>(
                m.name, [&m](BuildContext& c, const Json& v, StepModifier& s) { m.read(c, v, s.modifier); },
                [&m](const BuildContext& c, const StepModifier& s) { return m.write(c, s.modifier); }));
        f.push_back(custom<StepModifier>(
            "step", [](BuildContext& c, const Json& v, StepModifier& s) { s.step = template_step(c, v, false); },
            [](const BuildContext&, const StepModifier& s) { return Json(s.step); }));
        return f;
    }();
    return fields;
}

const Fields<SpellSkill>& spell_skill_fields() {
    static const Fields<SpellSkill> fields = {
        text("name", &SpellSkill::name),
        custom<SpellSkill>(
            "spell",
            [](BuildContext& c, const Json& v, SpellSkill& k) {
                k.spell_index = entry_named(c, "spells", v);
                // Constraints, modifiers and appearances of the skill name steps of the spell's
                // template. Setting the pointer here is what lets template_step find them, so
                // "spell" is read before those fields.
                current_template = &template_of_spell(c, k.spell_index);
            },
            [](const BuildContext&, const SpellSkill& k) { return Json(k.spell_index); }),
        checked_records<SpellSkill, StepConstraint>("constraints", &SpellSkill::constraints, step_constraint_fields()),
        checked_records<SpellSkill, StepModifier>("modifiers", &SpellSkill::modifiers, step_modifier_fields()),
        number("difficulty", &SpellSkill::difficulty),
        checked_records<SpellSkill, SkillRequirement>("skill_requirements", &SpellSkill::skill_requirements,
                                                      skill_requirement_fields(), nullptr, init_skill_requirement),
        checked_records<SpellSkill, AttributeRequirement>("attribute_requirements",
                                                          &SpellSkill::attribute_requirements,
                                                          attribute_requirement_fields(), "type",
                                                          init_attribute_requirement),
        checked_records<SpellSkill, StepAppearance>("appearances", &SpellSkill::appearances, step_appearance_fields(),
                                                    "kind", nullptr, check_step_appearance),
    };
    return fields;
}

void check_spell_skill(BuildContext& c, const SpellSkill& k) {
    if (!k.name || k.name->empty()) c.fail("a spell skill needs a name");
    require_between(c, "difficulty", k.difficulty, 0, 30000);
}

// ---- The art --------------------------------------------------------------------------------

// Reads a list of the art with the key that the others depend on first, one entry at a time.
template <class S>
Field<MagicArt> art_list(std::string name, RecordList<S> MagicArt::*member, const Fields<S>& (*fields)(),
                         const char* first_key, void (*check)(BuildContext&, const S&)) {
    // The table is passed as a function and called when it is needed, and each list supplies its
    // own check. The check runs on a complete entry, so it can compare fields with each other.
    return {std::move(name),
            [member, fields, first_key, check](BuildContext& c, const Json& v, MagicArt& art) {
                const Json& a = require_array(c, v);
                (art.*member).clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    auto s = std::make_unique<S>();
                    // Clearing the pointer first keeps an entry that names no template from
                    // silently using the template of the entry before it.
                    current_template = nullptr;
                    // The key that the other fields depend on is moved to the front, so the source
                    // may give the keys in another order. A null first_key leaves the entry as it
                    // is.
                    read_record(c, first_key ? with_key_first(a[i], first_key) : a[i], *s, fields());
                    // The check has to run before the pointer is cleared below, because
                    // check_spell reads current_template and current_bound.
                    check(c, *s);
                    current_template = nullptr;
                    (art.*member).push_back(std::move(s));
                }
            },
            [member, fields](const BuildContext& c, const MagicArt& art) {
                Json a = Json::array();
                for (const auto& s : art.*member) a.push_back(write_record(c, *s, fields()));
                return a;
            }};
}

const Fields<MagicArt>& art_fields() {
    // Adding a list whose entries are named from elsewhere in the art also means adding it to
    // check_unique_names, since entry_named takes the first match without a word.
    static const Fields<MagicArt> fields = {
        text("name", &MagicArt::name),
        art_list("effects", &MagicArt::effects, effect_fields, "type", check_effect),
        art_list("spells", &MagicArt::spells, spell_fields, "template", check_spell),
        art_list("power_sources", &MagicArt::power_sources, power_source_fields, "type", check_power_source),
        art_list("effect_skills", &MagicArt::effect_skills, effect_skill_fields, nullptr, check_effect_skill),
        art_list("spell_skills", &MagicArt::spell_skills, spell_skill_fields, "spell", check_spell_skill),
        checked_records<MagicArt, SkillRequirement>("skill_requirements", &MagicArt::skill_requirements,
                                                    skill_requirement_fields(), nullptr, init_skill_requirement),
        number("difficulty", &MagicArt::difficulty),
        checked_records<MagicArt, AttributeRequirement>("attribute_requirements", &MagicArt::attribute_requirements,
                                                        attribute_requirement_fields(), "type",
                                                        init_attribute_requirement),
        checked_records<MagicArt, Appearance>("caster_appearances", &MagicArt::caster_appearances, appearance_fields(),
                                              "kind", nullptr, check_appearance),
    };
    return fields;
}

// Names that entries use to refer to each other must be unique within their list.
void check_unique_names(BuildContext& c, const Json& art) {
    // Runs on the source before the art is read. A duplicate would otherwise not be noticed,
    // because entry_named would keep choosing the first of the two.
    for (const char* list : {"effects", "spells", "power_sources", "effect_skills", "spell_skills"}) {
        if (!art.contains(list) || !art[list].is_array()) continue;
        const Json& a = art[list];
        // Each entry is compared with the ones before it, using the same names_equal as the
        // lookup, so names the lookup would confuse are the names refused here. The failure is
        // reported at the later entry of the pair.
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t k = 0; k < i; ++k)
                if (a[i].contains("name") && a[k].contains("name") && a[i]["name"].is_string() &&
                    a[k]["name"].is_string() &&
                    names_equal(a[i]["name"].get<std::string>(), a[k]["name"].get<std::string>())) {
                    PathScope p(c, list);
                    PathScope q(c, i);
                    c.fail("a second entry named \"" + a[i]["name"].get<std::string>() + "\"");
                }
    }
}

void check_art(BuildContext& c, const MagicArt& art) {
    if (!art.name || art.name->empty()) c.fail("a magic art needs a name");
    // Runs after the art's lists have been read, so the size test that follows sees their final
    // lengths.
    require_between(c, "difficulty", art.difficulty, 0, 30000);
    if (!magic_art_fits_file(art)) c.fail("a list of the art is longer than its file can count");
}

struct ArtSource {
    RecordList<MagicArt> magic_arts;
};

const Fields<ArtSource>& art_source_fields() {
    static const Fields<ArtSource> fields = {custom<ArtSource>(
        "magic_arts",
        [](BuildContext& c, const Json& v, ArtSource& r) {
            const Json& a = require_array(c, v);
            for (size_t i = 0; i < a.size(); ++i) {
                PathScope p(c, i);
                require_object(c, a[i]);
                // This has to pass before the art is read, since lookups by name start with the
                // first field that refers to another entry.
                check_unique_names(c, a[i]);
                // art_entries and the lookups built on it search this art until the pointer is
                // cleared. It points into the source JSON, which outlives the loop.
                current_art = &a[i];
                auto art = std::make_unique<MagicArt>();
                read_record(c, a[i], *art, art_fields());
                check_art(c, *art);
                // Cleared once the checks are done, so a lookup made outside an art finds empty
                // lists instead of the previous art's entries.
                current_art = nullptr;
                r.magic_arts.push_back(std::move(art));
            }
        },
        [](const BuildContext& c, const ArtSource& r) {
            Json a = Json::array();
            for (const auto& art : r.magic_arts) a.push_back(write_record(c, *art, art_fields()));
            return a;
        })};
    return fields;
}

// What the catalogue must resolve for the arts as the source meant them (checks_magic.cpp).
void expect_references(const BuildContext& c, const MagicArt& art) {
    // The name can be followed without a test because check_art has refused an art without one.
    const std::string name = *art.name;
    // Records the name a reference had in the source, together with a function that fetches the
    // index from a MagicArt again. The function runs later on another art object, so the lambdas
    // capture positions by value and hold no reference to this art.
    auto expect = [&](std::string where, const char* kind, int64_t index, std::function<int64_t(const MagicArt&)> of) {
        // Creature indexes count files and the other kinds count records, so the two need
        // different ways back to a name.
        const std::string target =
            std::string(kind) == "cre" ? name_at_list(c, static_cast<int32_t>(index)) : name_at(c, kind, listed_files(c, kind), index);
        expect_art_reference({name, std::move(where), kind, target, std::move(of)});
    };
    for (size_t i = 0; i < art.effects.size(); ++i) {
        const ArtEffect& e = *art.effects[i];
        const std::string at = "effects[" + std::to_string(i) + "]";
        if (e.type == STEP_TRANSFORM)
            expect(at + ".material", "mat", e.data.material_spec, [i](const MagicArt& a) { return a.effects[i]->data.material_spec; });
        // A summon with the randomize flag is left out, so no expectation is recorded for its
        // creature_index.
        if (e.type == STEP_SUMMON_CREATURE && !(e.data.value_flags & EFFECT_RANDOMIZE))
            expect(at + ".creature", "cre", e.data.creature_index, [i](const MagicArt& a) { return a.effects[i]->data.creature_index; });
    }
    for (size_t i = 0; i < art.spells.size(); ++i)
        expect("spells[" + std::to_string(i) + "].template", "spl", art.spells[i]->template_index,
               [i](const MagicArt& a) { return a.spells[i]->template_index; });
    // Only a ritual's amount points outside the art. The amount of a Spell source is an index into
    // the art's own spell skills and needs no expectation.
    for (size_t i = 0; i < art.power_sources.size(); ++i)
        if (art.power_sources[i]->type == POWER_RITUAL)
            expect("power_sources[" + std::to_string(i) + "].amount", "rit", art.power_sources[i]->amount,
                   [i](const MagicArt& a) { return a.power_sources[i]->amount; });
    // Four kinds of owner carry attribute requirements, so the walk is shared. The caller gives
    // the path in front and a function that finds the same list in another art.
    auto abilities = [&](const std::string& at, const RecordList<AttributeRequirement>& list,
                         std::function<const RecordList<AttributeRequirement>&(const MagicArt&)> of) {
        // Only requirements of type REQUIRE_GENERAL_ABILITY have an index that counts in the "abl"
        // files; the others are passed over.
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k]->type == REQUIRE_GENERAL_ABILITY)
                expect(at + "attribute_requirements[" + std::to_string(k) + "].index", "abl", list[k]->index,
                       [of, k](const MagicArt& a) { return of(a)[k]->index; });
    };
    abilities("", art.attribute_requirements, [](const MagicArt& a) -> const auto& { return a.attribute_requirements; });
    // The return type is spelled out as a reference. Without it the lambda would return a copy,
    // and the std::function, which promises a reference, would refer to a temporary that is
    // already gone.
    for (size_t i = 0; i < art.power_sources.size(); ++i)
        abilities("power_sources[" + std::to_string(i) + "].", art.power_sources[i]->attribute_requirements,
                  [i](const MagicArt& a) -> const auto& { return a.power_sources[i]->attribute_requirements; });
    for (size_t i = 0; i < art.effect_skills.size(); ++i)
        abilities("effect_skills[" + std::to_string(i) + "].", art.effect_skills[i]->attribute_requirements,
                  [i](const MagicArt& a) -> const auto& { return a.effect_skills[i]->attribute_requirements; });
    for (size_t i = 0; i < art.spell_skills.size(); ++i)
        abilities("spell_skills[" + std::to_string(i) + "].", art.spell_skills[i]->attribute_requirements,
                  [i](const MagicArt& a) -> const auto& { return a.spell_skills[i]->attribute_requirements; });
}

}  // namespace

std::vector<std::string> magic_art_names(BuildContext& c, const Json& source) {
    return names_of_records(c, source, "magic_arts");
}

void build_magic_art_file(BuildContext& c, const std::string& name, const Json& source) {
    std::vector<StringList> lists;
    // The lists are read before the arts because names of spells, rituals, materials and creatures
    // are looked up in them during the reading.
    read_file_lists(c, source, magic_art_trailing_lists(), lists);
    ArtSource built;
    read_record(c, without_trailing_lists(source, magic_art_trailing_lists()), built, art_source_fields());

    MagicArtEditorFileLists& e = editor_file_lists.magic_art;
    // The positions must follow magic_art_trailing_lists(), since lists[i] is copied into into[i].
    // An entry in the wrong place would put, for example, the spell files where the form files
    // belong, without a failure at this point.
    StringList* into[] = {&e.color_files,    &e.symbol_files,     &e.material_files,  &e.field_files,
                          &e.material_class_files, &e.reaction_files, &e.form_files, &e.motif_files,
                          &e.groupings_files, &e.creature_files,  &e.item_class_files, &e.wield_tree_files,
                          &e.ability_files,  &e.martial_art_files, &e.spell_files,    &e.ritual_files};
    for (size_t i = 0; i < lists.size(); ++i) *into[i] = lists[i];

    // Done while built still owns the arts; the move below leaves that list empty.
    for (const auto& art : built.magic_arts) expect_references(c, *art);

    clear_magic_art_list();
    // The save function takes only a name, so the arts go into the global list and their file
    // lists into editor_file_lists before it is called.
    magic_art_list = std::move(built.magic_arts);
    // The two callbacks save and load the file under the same name. The load callback places each
    // list by its ART_LIST_ index, because the loader takes its lists in another order than the
    // file's trailing lists.
    round_trip_list_file<MagicArt>(
        c, name + ".mag", magic_art_list, art_fields(), lists, magic_art_trailing_lists(),
        [&] { return save_magic_art_file(name); },
        [&](std::vector<StringList>& l) {
            // The loader hands the lists in the catalogue's order (spells after reactions).
            return append_magic_art_file(name, l[ART_LIST_COLOR], l[ART_LIST_SYMBOL], l[ART_LIST_MATERIAL],
                                         l[ART_LIST_FIELD], l[ART_LIST_MATERIAL_CLASS], l[ART_LIST_REACTION],
                                         l[ART_LIST_SPELL], l[ART_LIST_FORM], l[ART_LIST_MOTIF],
                                         l[ART_LIST_GROUPINGS], l[ART_LIST_CREATURE], l[ART_LIST_ITEM_CLASS],
                                         l[ART_LIST_WIELD_TREE], l[ART_LIST_ABILITY], l[ART_LIST_MARTIAL_ART],
                                         l[ART_LIST_RITUAL]);
        });
    // The list is global, so it is emptied again to keep these arts out of whatever uses it next.
    clear_magic_art_list();
}
