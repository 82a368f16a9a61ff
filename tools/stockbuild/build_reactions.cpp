// Material reactions (.mtr): {"field_files", "material_files", "material_class_files",
// "reactions": [{"name": "burning", "reactors": [{"material_class": "flammable"}, ...], ...}]}.
// A reactor names its material ("material"), class ("material_class") or user field ("field")
// among the listed files, which also sets its type; the other types give "type" and, where it
// matters, "index". Lists default to ["stock"].
#include <memory>

#include "def_round_trip.h"
#include "editors/editor_file_lists.h"
#include "material_fields.h"
#include "stock/reaction_file.h"
#include "stock_kinds.h"

namespace {

// Builds a reaction file from its JSON source. Field tables pair a JSON key with a reader and a
// writer over MaterialReaction and Reactor, so the same tables parse the source and turn records
// back into JSON. build_reaction_file reads the three file lists, then the records, running
// check_reaction on them, and hands both to the round trip with the game's own save function. The
// lists travel by position, in the order given here, and names in reactors are resolved against
// the files they list.
const std::vector<FileListKey>& reaction_lists() {
    static const std::vector<FileListKey> keys = {
        {"field_files", "fld"}, {"material_files", "mat"}, {"material_class_files", "mtc"}};
    return keys;
}

const WordTable& reactor_type_words() {
    static const WordTable t{{{"material", REACTOR_MATERIAL},
                              {"material class", REACTOR_MATERIAL_CLASS},
                              {"pressure", REACTOR_PRESSURE},
                              {"rubbing", REACTOR_RUBBING},
                              {"custom field", REACTOR_CUSTOM_FIELD},
                              {"light", REACTOR_LIGHT},
                              {"wind", REACTOR_WIND},
                              {"temperature", REACTOR_TEMPERATURE},
                              {"species mat.", REACTOR_SPECIES_MATERIAL}}};
    return t;
}
const WordTable& role_words() {
    static const WordTable t{{{"reagent", ROLE_REAGENT},
                              {"product", ROLE_PRODUCT},
                              {"solvent", ROLE_SOLVENT},
                              {"solute", ROLE_SOLUTE},
                              {"catalyst", ROLE_CATALYST},
                              {"inhibitor", ROLE_INHIBITOR},
                              {"rate increaser", ROLE_RATE_INCREASER},
                              {"rate decreaser", ROLE_RATE_DECREASER},
                              {"product, retain shape", ROLE_PRODUCT_RETAIN_SHAPE},
                              {"product, in stasis", ROLE_PRODUCT_IN_STASIS},
                              {"reagent, leave stasis", ROLE_REAGENT_LEAVE_STASIS}}};
    return t;
}
const WordTable& unit_words() {
    static const WordTable t{{{"instant", RATE_INSTANT},
                              {"second", RATE_PER_SECOND},
                              {"minute", RATE_PER_MINUTE},
                              {"hour", RATE_PER_HOUR},
                              {"day", RATE_PER_DAY},
                              {"week", RATE_PER_WEEK},
                              {"month", RATE_PER_MONTH},
                              {"year", RATE_PER_YEAR},
                              {"decade", RATE_PER_DECADE},
                              {"century", RATE_PER_CENTURY}}};
    return t;
}
const WordTable& damage_flag_words() {
    static const WordTable t{{{"can cause damage", REACTION_CAN_DAMAGE}}};
    return t;
}

// The reactor's index by name under `kind` when its type is `type`; null otherwise.
Field<Reactor> named_index(const char* key, int16_t type, const char* kind) {
    // One key fills both type and index: {"material_class": "flammable"} sets
    // REACTOR_MATERIAL_CLASS and the index resolve_name finds for "flammable" in the listed "mtc"
    // files, so such a reactor needs no "type" of its own.
    return {key,
            [type, kind](BuildContext& c, const Json& v, Reactor& r) {
                // Null has to leave before the type is set. The writer below gives null for the
                // name keys that don't match the reactor, and reading such a null must not change
                // the type or index.
                if (v.is_null()) return;
                r.type = type;
                r.index = resolve_name(c, kind, listed_files(c, kind), read_string(c, v));
            },
            [type, kind](const BuildContext& c, const Reactor& r) {
                // The index means a place in this kind's names only while the type matches, so the
                // lookup is skipped for other types.
                return r.type == type ? Json(name_at(c, kind, listed_files(c, kind), r.index)) : Json(nullptr);
            }};
}

// These are the types that have a named_index row in reactor_fields. Keep the two in step: a type
// listed here writes its "index" as null, so without a name row its index would not be written at
// all.
bool named_type(int16_t type) {
    return type == REACTOR_MATERIAL || type == REACTOR_MATERIAL_CLASS || type == REACTOR_CUSTOM_FIELD;
}

const Fields<Reactor>& reactor_fields() {
    // A reactor's index is written once, by name or by number. A wind reactor with index 3 writes
    // null for "material", "material_class" and "field" and 3 for "index"; a material reactor
    // writes its name and a null "index". On reading, a null "index" leaves alone what a name key
    // has set. "value_2" and "value_3" are extra[0] and extra[1].
    static const Fields<Reactor> fields = {
        word("type", &Reactor::type, reactor_type_words()),
        named_index("material", REACTOR_MATERIAL, "mat"),
        named_index("material_class", REACTOR_MATERIAL_CLASS, "mtc"),
        named_index("field", REACTOR_CUSTOM_FIELD, "fld"),
        custom<Reactor>(
            "index", [](BuildContext& c, const Json& v, Reactor& r) { if (!v.is_null()) read_number(c, v, r.index); },
            [](const BuildContext&, const Reactor& r) { return named_type(r.type) ? Json(nullptr) : Json(r.index); }),
        custom<Reactor>(
            "value_2", [](BuildContext& c, const Json& v, Reactor& r) { read_number(c, v, r.extra[0]); },
            [](const BuildContext&, const Reactor& r) { return write_number(r.extra[0]); }),
        custom<Reactor>(
            "value_3", [](BuildContext& c, const Json& v, Reactor& r) { read_number(c, v, r.extra[1]); },
            [](const BuildContext&, const Reactor& r) { return write_number(r.extra[1]); }),
        number("state", &Reactor::state),
        number("amount", &Reactor::amount),
        number("rate_change", &Reactor::rate_change),
        word("role", &Reactor::role, role_words()),
    };
    return fields;
}

// The severity is a template argument and the tense a member pointer, so one function serves all
// the verb rows: "verb_past_light" reaches verb_past[SEVERITY_LIGHT].
template <int S>
Field<MaterialReaction> verb(std::string name, OwnedText (MaterialReaction::*list)[SEVERITY_COUNT]) {
    return {std::move(name),
            [list](BuildContext& c, const Json& v, MaterialReaction& r) {
                // Null clears the text, which differs from an empty string: the empty string is
                // stored as a text that is present and is written back as "" rather than null.
                if (v.is_null()) (r.*list)[S] = std::nullopt;
                else (r.*list)[S] = read_string(c, v);
            },
            [list](const BuildContext&, const MaterialReaction& r) {
                return (r.*list)[S] ? Json(*(r.*list)[S]) : Json(nullptr);
            }};
}

const Fields<MaterialReaction>& reaction_fields() {
    using R = MaterialReaction;
    static const Fields<R> fields = {
        text("name", &R::name),
        text("damage_name", &R::damage_name),
        verb<SEVERITY_LIGHT>("verb_past_light", &R::verb_past),
        verb<SEVERITY_MEDIUM>("verb_past_medium", &R::verb_past),
        verb<SEVERITY_HEAVY>("verb_past_heavy", &R::verb_past),
        verb<SEVERITY_LIGHT>("verb_present_singular_light", &R::verb_present_singular),
        verb<SEVERITY_MEDIUM>("verb_present_singular_medium", &R::verb_present_singular),
        verb<SEVERITY_HEAVY>("verb_present_singular_heavy", &R::verb_present_singular),
        verb<SEVERITY_LIGHT>("verb_present_plural_light", &R::verb_present_plural),
        verb<SEVERITY_MEDIUM>("verb_present_plural_medium", &R::verb_present_plural),
        verb<SEVERITY_HEAVY>("verb_present_plural_heavy", &R::verb_present_plural),
        records("reactors", &R::reactors, reactor_fields()),
        number("post_reagents", &R::post_reagents),
        flag_words("damage_flags", &R::damage_flags, damage_flag_words()),
        word("damage_type", &R::damage_type, damage_type_words()),
        number("chance", &R::chance),
        number("rate", &R::rate),
        word("unit", &R::unit, unit_words()),
    };
    return fields;
}

// Runs on a reaction whose fields are already read, since several rules compare one field with
// another or need the whole reactor list.
void check_reaction(BuildContext& c, const MaterialReaction& r) {
    if (!r.name) c.fail("a reaction needs a name");
    if (r.reactors.empty()) c.fail("a reaction needs reactors");
    // Both ends are allowed here and in the limits below: a chance of 0 or 10000 passes and 10001
    // fails. Rate, unlike chance, starts at 1.
    if (r.chance < 0 || r.chance > 10000) c.fail("chance runs 0 to 10000");
    if (r.rate < 1 || r.rate > 10000) c.fail("rate runs 1 to 10000");
    if (r.post_reagents < 0 || r.post_reagents > 10000000) c.fail("post_reagents runs 0 to 10000000");
    // The name is demanded only when the type is DAMAGE_CUSTOM and the damage flag is set;
    // dropping either one lifts the demand.
    if (r.damage_type == DAMAGE_CUSTOM && (r.damage_flags & REACTION_CAN_DAMAGE) && !r.damage_name)
        c.fail("a custom damage needs its damage_name and verbs");
    // The scopes add the field and the reactor's position to the path of a failure, so they must
    // be named locals that live as long as the checks under them.
    PathScope p(c, "reactors");
    for (size_t i = 0; i < r.reactors.size(); ++i) {
        PathScope q(c, i);
        const Reactor& x = *r.reactors[i];
        if (x.amount < 1 || x.amount > 1000000) c.fail("amount runs 1 to 1000000");
        if (x.rate_change < 1 || x.rate_change > 1000000) c.fail("rate_change runs 1 to 1000000");
        // A state of -1 is exempt, and so are reactors of other types, whose index does not point
        // at a material.
        if (x.type == REACTOR_MATERIAL && x.state != -1) {
            const int count = material_state_count(c, x.index);
            // A negative count skips the comparison. Otherwise states run from 0 to count - 1:
            // with a count of 4, state 3 passes and state 4 fails.
            if (count >= 0 && x.state >= count) {
                PathScope s(c, "state");
                c.fail("not a state of material \"" + name_at(c, "mat", listed_files(c, "mat"), x.index) + "\"");
            }
        }
    }
}

}  // namespace

std::vector<std::string> reaction_names(BuildContext& c, const Json& source) {
    return unique_record_names(c, source, "reactions");
}

void build_reaction_file(BuildContext& c, const std::string& name, const Json& source) {
    std::vector<StringList> lists;
    // The lists come back in the order of reaction_lists(), which the numbered accesses below
    // depend on.
    read_file_lists(c, source, reaction_lists(), lists);
    RecordList<MaterialReaction> built =
        read_def_records(c, source, "reactions", reaction_lists(), reaction_fields(), check_reaction);
    ReactionEditorFileLists& editor = editor_file_lists.reaction;
    // Positions 0, 1 and 2 are the "fld", "mat" and "mtc" lists. Reordering reaction_lists()
    // without changing these lines would put lists in the wrong editor slots. They are copied, not
    // moved, because the round trip below still needs them.
    editor.field_files = lists[0];
    editor.material_files = lists[1];
    editor.material_class_files = lists[2];
    // The records are moved out here, so built must not be used after this call.
    round_trip_def_file(c, name, name + ".mtr", reaction_file_io(), reaction_list, std::move(built), reaction_fields(),
                        reaction_lists(), lists, save_reaction_file);
}
