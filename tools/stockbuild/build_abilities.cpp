// Abilities (.abl): {"abilities": [{"name": "Grit", "type": "Mental Attribute",
// "flags": ["Can improve with practice"], "value": {"mean": 50, "variability": 20, "averages": 1},
// "potential": {...}, ...}]} and the eleven trailing lists (file_lists.h). Omitted fields keep the
// record's zeros, as a new ability starts. Every creature receives every ability of the file its
// universe names, so the values are rolled for every creature born.
#include "magic_sources.h"
#include "stock/ability_file.h"
#include "stock_kinds.h"

#include "editors/editor_file_lists.h"

namespace {

// The table ties each type word of the source to its stored code, and the word field of
// ability_fields() uses it in both directions. Changing a word here breaks sources that spell it
// the old way.
const WordTable& ability_type_words() {
    static const WordTable t{{{"Physical Attribute", ABILITY_PHYSICAL_ATTRIBUTE},
                              {"Mental Attribute", ABILITY_MENTAL_ATTRIBUTE},
                              {"Innate Power", ABILITY_INNATE_POWER},
                              {"Mental Skill", ABILITY_MENTAL_SKILL},
                              {"Physical Skill", ABILITY_PHYSICAL_SKILL},
                              {"Social Skill", ABILITY_SOCIAL_SKILL},
                              {"Item Skill", ABILITY_ITEM_SKILL},
                              {"Unarmed Combat Skill", ABILITY_UNARMED_COMBAT_SKILL},
                              {"Martial Art Skill", ABILITY_MARTIAL_ART_SKILL},
                              {"Misc. Combat Skill", ABILITY_MISC_COMBAT_SKILL},
                              {"Magical Skill", ABILITY_MAGICAL_SKILL},
                              {"Body Familiarity Skill", ABILITY_BODY_FAMILIARITY_SKILL},
                              {"Locomotive Skill", ABILITY_LOCOMOTIVE_SKILL},
                              {"Vocational Skill", ABILITY_VOCATIONAL_SKILL},
                              {"Misc. Skill", ABILITY_MISC_SKILL}}};
    return t;
}

// Flag words stand for bits that combine in Ability::flags. check_ability tests the
// ABILITY_CAN_IMPROVE bit to decide which triples may be filled in.
const WordTable& ability_flag_words() {
    static const WordTable t{
        {{"Can improve with practice", ABILITY_CAN_IMPROVE}, {"Attached to Soul", ABILITY_ATTACHED_TO_SOUL}}};
    return t;
}

// One description serves all five triples of an ability. It is built at the first call and lives
// until the program ends, so the returned reference stays valid.
const Fields<AttributeTriple>& triple_fields() {
    static const Fields<AttributeTriple> fields = {
        number("mean", &AttributeTriple::mean),
        number("variability", &AttributeTriple::variability),
        number("averages", &AttributeTriple::averages),
    };
    return fields;
}

const Fields<Ability>& ability_fields() {
    static const Fields<Ability> fields = {
        text("name", &Ability::name),
        record("value", &Ability::value, triple_fields()),
        record("potential", &Ability::potential, triple_fields()),
        record("difficulty", &Ability::difficulty, triple_fields()),
        record("rust_speed", &Ability::rust_speed, triple_fields()),
        record("demote_speed", &Ability::demote_speed, triple_fields()),
        word("type", &Ability::type, ability_type_words()),
        flag_words("flags", &Ability::flags, ability_flag_words()),
    };
    return fields;
}

// A roll draws random(variability + 1) once and then `averages` times more: a negative
// variability or a large number of averages is a content mistake the game would not report.
void check_triple(BuildContext& c, const char* what, const AttributeTriple& t) {
    // The scope adds the triple's name to the error path until the function returns, so a failure
    // points at "potential" rather than just at the ability.
    PathScope p(c, what);
    if (t.variability < 0) c.fail("variability " + std::to_string(t.variability) + " is negative");
    if (t.averages < 0 || t.averages > 10) c.fail("averages " + std::to_string(t.averages) + " is not 0 to 10");
}

// Runs on one ability at a time, handed to the list reader by ability_source_fields(). The name is
// tested for being absent before it is looked into, as an omitted name holds no text.
void check_ability(BuildContext& c, const Ability& a) {
    if (!a.name || a.name->empty()) c.fail("an ability needs a name");
    check_triple(c, "value", a.value);
    // The lowest roll is taken as mean less variability: mean 50 with variability 20 gives 30 and
    // passes, while mean 10 with variability 20 gives -10 and fails. Exactly 0 is allowed. Only
    // the value has this limit, not the other four triples.
    if (a.value.mean - a.value.variability < 0) c.fail("value can roll below 0");
    if (a.flags & ABILITY_CAN_IMPROVE) {
        check_triple(c, "potential", a.potential);
        check_triple(c, "difficulty", a.difficulty);
        check_triple(c, "rust_speed", a.rust_speed);
        check_triple(c, "demote_speed", a.demote_speed);
    } else {
        // Only the value is rolled for an ability that cannot improve; the rest would be dead data.
        const AttributeTriple zero;
        // Omitted triples keep their defaults and so pass. One differing number in one of the four
        // is enough to fail, even if it is written out by mistake beside a missing "Can improve
        // with practice" flag.
        for (const AttributeTriple* t : {&a.potential, &a.difficulty, &a.rust_speed, &a.demote_speed})
            if (t->mean != zero.mean || t->variability != zero.variability || t->averages != zero.averages)
                c.fail("only the value of an ability that cannot improve with practice is used");
    }
}

struct AbilitySource {
    RecordList<Ability> abilities;
};

const Fields<AbilitySource>& ability_source_fields() {
    static const Fields<AbilitySource> fields = {
        checked_records<AbilitySource, Ability>("abilities", &AbilitySource::abilities, ability_fields(), nullptr,
                                                nullptr, check_ability)};
    return fields;
}

}  // namespace

std::vector<std::string> ability_names(BuildContext& c, const Json& source) {
    return names_of_records(c, source, "abilities");
}

// Reads the source, puts the lists and records into the editor's global state, then has the file
// written and checked from there. The state must be filled before the round trip, because the save
// call is given only the file name.
void build_ability_file(BuildContext& c, const std::string& name, const Json& source) {
    std::vector<StringList> lists;
    read_file_lists(c, source, ability_trailing_lists(), lists);
    AbilitySource built;
    // ability_source_fields() knows only the "abilities" key, so the trailing lists, already read
    // above, are taken out of the object first.
    read_record(c, without_trailing_lists(source, ability_trailing_lists()), built, ability_source_fields());

    AbilityEditorFileLists& editor = editor_file_lists.ability;
    // Lists are matched by position, so this order must follow ability_trailing_lists(): lists[0]
    // goes to color_files and lists[10] to wield_tree_files. A list added there needs an entry
    // here as well, or the loop runs past the end of the array.
    StringList* into[] = {&editor.color_files,    &editor.symbol_files,   &editor.material_files,
                          &editor.field_files,    &editor.material_class_files, &editor.reaction_files,
                          &editor.form_files,     &editor.motif_files,    &editor.creature_files,
                          &editor.item_class_files, &editor.wield_tree_files};
    for (size_t i = 0; i < lists.size(); ++i) *into[i] = lists[i];

    clear_ability_list();
    ability_list = std::move(built.abilities);
    round_trip_list_file<Ability>(
        c, name + ".abl", ability_list, ability_fields(), lists, ability_trailing_lists(),
        [&] { return save_ability_file(name); },
        [&](std::vector<StringList>& l) {
            // The eleven lists are passed one by one in the same order as above, so l must hold at
            // least eleven entries.
            return append_ability_file(name, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10]);
        });
    // Empties the global list so that this file's abilities do not linger into whatever is built
    // next.
    clear_ability_list();
}
