/*
 * Holds what the readers of ability, spell, ritual and magic art sources share: tables of trailing
 * list keys, small JSON helpers, lookups by number across several files, and the field tables of
 * requirements, appearances and modifiers. The lookups rest on state that lasts for the whole run:
 * a file's templates or entry counts are registered first, and later an index counted across the
 * listed files is turned back into a file and a place within it. Expected art references gather in
 * a similar run-long list. The word and field tables are built once, on first use, and handed out
 * by reference.
 */
#include "magic_sources.h"

#include <map>

#include "material_fields.h"
#include "platform/game_files.h"

const TrailingLists& ability_trailing_lists() {
    // The order matters as much as the keys: read_file_lists and write_file_lists pair a key with
    // its list by position, so moving an entry moves its list too.
    static const TrailingLists keys = {
        {"colour_files", "col"},  {"symbol_files", "sym"},         {"material_files", "mat"},
        {"field_files", "fld"},   {"material_class_files", "mtc"}, {"reaction_files", "mtr"},
        {"form_files", "frm"},    {"motif_files", "mtf"},          {"creature_files", "cre"},
        {"item_class_files", "itm"}, {"wield_tree_files", "iwt"},
    };
    return keys;
}

const TrailingLists& spell_trailing_lists() {
    static const TrailingLists keys = [] {
        // Taken as a copy, so the push_back leaves the shared ability table at eleven entries
        // while this one has twelve.
        TrailingLists k = ability_trailing_lists();
        k.push_back({"martial_art_files", ""});
        return k;
    }();
    return keys;
}

const TrailingLists& magic_art_trailing_lists() {
    // This cannot be the ability table with entries appended: groupings_files takes position 8,
    // right after motif_files, which moves creature_files from 8 to 9.
    static const TrailingLists keys = {
        {"colour_files", "col"},     {"symbol_files", "sym"},         {"material_files", "mat"},
        {"field_files", "fld"},      {"material_class_files", "mtc"}, {"reaction_files", "mtr"},
        {"form_files", "frm"},       {"motif_files", "mtf"},          {"groupings_files", "cld"},
        {"creature_files", "cre"},   {"item_class_files", "itm"},     {"wield_tree_files", "iwt"},
        {"ability_files", "abl"},    {"martial_art_files", ""},       {"spell_files", "spl"},
        {"ritual_files", "rit"},
    };
    return keys;
}

// Leaves a source's own fields once its file lists are set aside. Here `order` serves only as a
// set of keys; the result follows the source's iteration order.
Json without_trailing_lists(const Json& source, const TrailingLists& order) {
    Json out = Json::object();
    // A value that is not an object is handed back unchanged, not refused here.
    if (!source.is_object()) return source;
    for (auto it = source.begin(); it != source.end(); ++it) {
        bool list = false;
        for (const FileListKey& k : order)
            if (it.key() == k.key) list = true;
        if (!list) out[it.key()] = it.value();
    }
    return out;
}

std::string source_file_name(const BuildContext& c, const std::string& extension) {
    const std::string suffix = extension + ".json";
    const std::string& f = c.source_file;
    // With the extension ".spl" the suffix is ".spl.json", nine characters, so "fire.spl.json"
    // gives "fire". The strict size test keeps a name that is nothing but the suffix whole, where
    // cutting it would leave an empty name.
    if (f.size() > suffix.size() && f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0)
        return f.substr(0, f.size() - suffix.size());
    return f;
}

// Rebuilds the object with `key` ahead of the rest, which shows only as far as Json keeps
// insertion order. An object without the key comes back as it is.
Json with_key_first(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) return object;
    Json out = Json::object();
    out[key] = object[key];
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key() != key) out[it.key()] = it.value();
    return out;
}

// ---- Gathered spell templates ---------------------------------------------------------------

namespace {
// Keyed by file name. Being a static inside a function, the map is constructed at the first call,
// so no order of static initialisation has to be kept.
std::map<std::string, std::vector<GatheredTemplate>>& gathered_spell_files() {
    static std::map<std::string, std::vector<GatheredTemplate>> files;
    return files;
}
}  // namespace

// Must run for a file before its templates are looked up. Registering the same name again replaces
// the earlier vector, and references that gathered_template returned into it are then dangling.
void register_spell_templates(const std::string& file, std::vector<GatheredTemplate> templates) {
    gathered_spell_files()[file] = std::move(templates);
}

// The index counts through the templates of the listed spell files, in list order. With files of 3
// and 5 templates, index 4 is not below 3, so base becomes 3 and 4 - 3 gives template 1 of the
// second file.
const GatheredTemplate& gathered_template(const BuildContext& c, int32_t index) {
    int32_t base = 0;
    for (const std::string& file : listed_files(c, "spl")) {
        for (const auto& [name, templates] : gathered_spell_files()) {
            // Names are matched with names_equal and not by the map's own exact key comparison,
            // hence the scan in place of a find.
            if (!names_equal(name, file)) continue;
            if (index - base < static_cast<int32_t>(templates.size())) return templates[static_cast<size_t>(index - base)];
            base += static_cast<int32_t>(templates.size());
            // One registered entry per listed file: going on could add a second matching name to
            // the base and shift the indices that follow.
            break;
        }
    }
    // Reached when the index lies past the last listed template. There is no value to return after
    // it, so this relies on fail not returning.
    c.fail("no spell template " + std::to_string(index) + " among the listed spell files");
}

// Accepts a step by number or by name and gives its position in `t.steps`. The caster is -1,
// written as null or -1, and is accepted only where `allow_caster` is set.
int32_t step_of_template(const BuildContext& c, const GatheredTemplate& t, const Json& v, bool allow_caster) {
    if (v.is_null()) {
        if (allow_caster) return -1;
        c.fail("a step of \"" + t.name + "\" is needed here");
    }
    if (v.is_number_integer()) {
        // Compared at 64 bits before narrowing: 4294967296 cast straight to int32_t would become 0
        // and pass for the first step.
        const int64_t i = v.get<int64_t>();
        if (i >= 0 && i < static_cast<int64_t>(t.steps.size())) return static_cast<int32_t>(i);
        if (i == -1 && allow_caster) return -1;
        c.fail("\"" + t.name + "\" has no step " + std::to_string(i));
    }
    const std::string name = read_string(c, v);
    std::string known;
    for (size_t i = 0; i < t.steps.size(); ++i) {
        // The first match wins, so of two steps sharing a name the later one can be reached only
        // by its number.
        if (names_equal(t.steps[i].name, name)) return static_cast<int32_t>(i);
        // Gathers the names passed over, so that the failure below can list the choices.
        known += (known.empty() ? "" : ", ") + ("\"" + t.steps[i].name + "\"");
    }
    c.fail("\"" + t.name + "\" has no step named \"" + name + "\" (its steps: " + known + ")");
}

namespace {
std::map<std::string, std::vector<size_t>>& ritual_counts() {
    static std::map<std::string, std::vector<size_t>> files;
    return files;
}
}  // namespace

// As with spell templates, a file's counts must be registered before they are asked for, and a
// second call for the same name replaces the first.
void register_ritual_entry_counts(const std::string& file, std::vector<size_t> counts) {
    ritual_counts()[file] = std::move(counts);
}

// Finds the ritual as gathered_template finds a template, by subtracting the sizes of the earlier
// files. With counts {2, 4} and then {7}, index 2 moves base to 2 and returns 7.
size_t ritual_entry_count(const BuildContext& c, int32_t index) {
    int32_t base = 0;
    for (const std::string& file : listed_files(c, "rit")) {
        for (const auto& [name, counts] : ritual_counts()) {
            if (!names_equal(name, file)) continue;
            if (index - base < static_cast<int32_t>(counts.size())) return counts[static_cast<size_t>(index - base)];
            base += static_cast<int32_t>(counts.size());
            break;
        }
    }
    c.fail("no ritual " + std::to_string(index) + " among the listed ritual files");
}

namespace {
std::vector<ExpectedArtReference>& art_references() {
    static std::vector<ExpectedArtReference> references;
    return references;
}
}  // namespace

// References pile up in call order, and nothing here removes them. The list handed out below is
// the live one, so a later call may move its elements in memory.
void expect_art_reference(ExpectedArtReference reference) { art_references().push_back(std::move(reference)); }
const std::vector<ExpectedArtReference>& expected_art_references() { return art_references(); }

// ---- Requirements ---------------------------------------------------------------------------

const Fields<SkillRequirement>& skill_requirement_fields() {
    // All of these are plain numbers: unlike the attribute requirement's type, subkind and
    // skill_kind have no words here.
    static const Fields<SkillRequirement> fields = {
        number("subkind", &SkillRequirement::subkind),
        number("key1", &SkillRequirement::key1),
        number("key2", &SkillRequirement::key2),
        number("key3", &SkillRequirement::key3),
        number("skill_kind", &SkillRequirement::skill_kind),
        number("amount_required", &SkillRequirement::amount_required),
        number("middle_value", &SkillRequirement::middle_value),
        number("modifier_above", &SkillRequirement::modifier_above),
        number("points_above", &SkillRequirement::points_above),
        number("modifier_below", &SkillRequirement::modifier_below),
        number("points_below", &SkillRequirement::points_below),
    };
    return fields;
}

namespace {
const WordTable& attribute_requirement_type_words() {
    static const WordTable t{{{"Physical Att.", REQUIRE_PHYSICAL_ATTRIBUTE},
                              {"Mental Att.", REQUIRE_MENTAL_ATTRIBUTE},
                              {"Species Ability", REQUIRE_SPECIES_ABILITY},
                              {"General Ability", REQUIRE_GENERAL_ABILITY}}};
    return t;
}
const WordTable& physical_attribute_words() {
    static const WordTable t{{{"Strength", 0}, {"Dexterity", 1}, {"Endurance", 2}}};
    return t;
}
const WordTable& mental_attribute_words() {
    // These numbers are stored as the requirement's index, so they mean something only beside the
    // mental type; 2 is Willpower here but Endurance in the physical table.
    static const WordTable t{{{"Rationality", 0}, {"Focus", 1}, {"Willpower", 2}, {"Creativity", 3},
                              {"Intuition", 4}, {"Patience", 5}, {"Memory", 6}}};
    return t;
}

// The type is read before the index, whatever the source's key order, since the index's words
// depend on it.
void read_attribute_requirement_index(BuildContext& c, const Json& v, AttributeRequirement& r) {
    // Type "Mental Att." with index "Patience" stores 5, while under "Physical Att." that word is
    // not in the table consulted.
    switch (r.type) {
        case REQUIRE_PHYSICAL_ATTRIBUTE: r.index = static_cast<int16_t>(physical_attribute_words().value_of(c, v)); return;
        case REQUIRE_MENTAL_ATTRIBUTE: r.index = static_cast<int16_t>(mental_attribute_words().value_of(c, v)); return;
        case REQUIRE_GENERAL_ABILITY:
            // An ability is given by name and stored as the number it resolves to among the listed
            // ability files, so those lists have to be read before the requirement.
            r.index = static_cast<int16_t>(resolve_name(c, "abl", listed_files(c, "abl"), read_string(c, v)));
            return;
        default: read_number(c, v, r.index); return;  // an ability of a caste, by number
    }
}
}  // namespace

const Fields<AttributeRequirement>& attribute_requirement_fields() {
    // Keep type ahead of index in this table, since the index reader switches on `r.type`. The
    // index is written back as its bare number whatever the type, so written records compare by
    // stored value and not by name.
    static const Fields<AttributeRequirement> fields = {
        custom<AttributeRequirement>(
            "type",
            [](BuildContext& c, const Json& v, AttributeRequirement& r) {
                r.type = static_cast<uint8_t>(attribute_requirement_type_words().value_of(c, v));
            },
            [](const BuildContext&, const AttributeRequirement& r) {
                return Json(attribute_requirement_type_words().word_of(r.type));
            }),
        custom<AttributeRequirement>("index", read_attribute_requirement_index,
                                     [](const BuildContext&, const AttributeRequirement& r) { return Json(r.index); }),
        number("species", &AttributeRequirement::species),
        number("caste", &AttributeRequirement::caste),
        number("amount_required", &AttributeRequirement::amount_required),
        number("middle_value", &AttributeRequirement::middle_value),
        number("modifier_above", &AttributeRequirement::modifier_above),
        number("points_above", &AttributeRequirement::points_above),
        number("modifier_below", &AttributeRequirement::modifier_below),
        number("points_below", &AttributeRequirement::points_below),
    };
    return fields;
}

// ---- Appearances and modifiers --------------------------------------------------------------

namespace {
const WordTable& appearance_kind_words() {
    static const WordTable t{{{"None", APPEARANCE_NONE},
                              {"Crackle", APPEARANCE_CRACKLE},
                              {"Dots", APPEARANCE_DOTS},
                              {"Ground Symbol", APPEARANCE_GROUND_SYMBOL},
                              {"Floating Symbol", APPEARANCE_FLOATING_SYMBOL},
                              {"Glow", APPEARANCE_GLOW},
                              {"Flames", APPEARANCE_FLAMES},
                              {"Flickering Glow", APPEARANCE_FLICKERING_GLOW}}};
    return t;
}
const WordTable& modifier_type_words() {
    static const WordTable t{{{"Bleed Stop Chance", MODIFIER_BLEED_STOP_CHANCE},
                              {"Pain Stop Chance", MODIFIER_PAIN_STOP_CHANCE},
                              {"Nerve Heal Chance", MODIFIER_NERVE_HEAL_CHANCE},
                              {"Value", MODIFIER_VALUE},
                              {"Maximum Distance", MODIFIER_MAXIMUM_DISTANCE},
                              {"Maximum Dimension", MODIFIER_MAXIMUM_DIMENSION},
                              {"Maximum Angle", MODIFIER_MAXIMUM_ANGLE}}};
    return t;
}
const WordTable& modifier_contributor_words() {
    // Used with flag_words, so these values are bits of one field, unlike the modifier types
    // above, of which a modifier has just one.
    static const WordTable t{{{"Effect Skill Contributes", EFFECT_SKILL_CONTRIBUTES},
                              {"Spell Skill Contributes", SPELL_SKILL_CONTRIBUTES},
                              {"Magic Art Skill Contributes", ART_SKILL_CONTRIBUTES}}};
    return t;
}
}  // namespace

const WordTable& constraint_words() {
    static const WordTable t{{{"Caster Only", CONSTRAINT_CASTER_ONLY}, {"Not Caster", CONSTRAINT_NOT_CASTER}}};
    return t;
}

const Fields<Appearance>& appearance_fields() {
    // An appearance of kind None stores no pattern, so a pattern given to one would be lost.
    static const Fields<Appearance> fields = {
        word("kind", &Appearance::kind, appearance_kind_words()),
        custom<Appearance>(
            "pattern",
            [](BuildContext& c, const Json& v, Appearance& a) { read_record(c, v, a.pattern, colour_pattern_fields()); },
            [](const BuildContext& c, const Appearance& a) {
                // Null stands in for whatever pattern a None appearance holds, so comparing
                // written records cannot reveal a stray one; check_appearance has to catch it.
                return a.kind == APPEARANCE_NONE ? Json(nullptr) : write_record(c, a.pattern, colour_pattern_fields());
            }),
        number("number", &Appearance::number),
        number("feedback", &Appearance::feedback),
    };
    return fields;
}

// Needs the finished record, because the pattern rule depends on kind and pattern together.
void check_appearance(BuildContext& c, const Appearance& a) {
    // Supplies the default pattern kind to compare with, so a pattern spelled out with only
    // default values is still accepted for kind None.
    const Appearance plain;
    if (a.kind == APPEARANCE_NONE && (a.pattern.count != 0 || !a.pattern.entries.empty() ||
                                      a.pattern.kind != plain.pattern.kind || a.pattern.symbol != 0))
        c.fail("an appearance of kind None stores no pattern");
    // Both ends are allowed: 0 and 20 pass, 21 and -1 fail.
    if (a.number < 0 || a.number > 20) c.fail("number " + std::to_string(a.number) + " is not 0 to 20");
    if (a.feedback > 2) c.fail("feedback " + std::to_string(a.feedback) + " is not 0 to 2");
}

const Fields<MagicModifier>& magic_modifier_fields() {
    // `type` takes a single word, while `contributors` combines words into flags; the other four
    // are plain numbers with no range checked here.
    static const Fields<MagicModifier> fields = {
        word("type", &MagicModifier::type, modifier_type_words()),
        number("onset_value", &MagicModifier::onset_value),
        number("onset_modifier", &MagicModifier::onset_modifier),
        number("increase", &MagicModifier::increase),
        number("every", &MagicModifier::every),
        flag_words("contributors", &MagicModifier::contributors, modifier_contributor_words()),
    };
    return fields;
}
