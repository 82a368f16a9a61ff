// Creature motifs (.mtf), one motif per file. The motif is named by its file name, which is how
// groupings files list it ("mtf").
//
// The source is the motif record with the file's lists beside it:
//   "form_files", "material_files", "reaction_files", "field_files", "colour_files",
//   "symbol_files", "material_class_files": each defaults to ["stock"];
//   every other key is a motif field, starting from the motif editor's New Motif (so omitted
//   attributes, chances and size ranges are the editor's; its 34 default building blocks, one
//   per shape kind, come first, named as the editor heads them: "Default Sac", "Default Wing").
// Names the motif's own parts refer to: "building_blocks" (custom blocks after the defaults,
// each with a "name"), "material_specs", "growth_definitions", "component_sets" and
// "adjunct_templates" are named by their "name" keys, and references among them use those
// names ("building_block": "upper arm", "motif_material": "ichor", "growth_definition": "head hair",
// "adjunct_template": "brain"). Forms are form names among the form files.
// A component set is {"name", "kind": "standard", "members": [...]} or, for a choice,
// {"name", "kind": "group", "options": [{"set": "tusked head", "probability": 50}]}. A member's
// "parent_member" is the index of an earlier member of the same set (-1 none).
// "section_component_sets" maps body section words to set names: {"body": "torso", "head": ...}.
// Attributes: "strength", "dexterity", "endurance": {"modifier": [mean, variability, averages],
// "value": [[low triple], [high triple]], "potential", "difficulty", "rust_speed",
// "demote_speed" likewise}.
#include <memory>
#include <set>

#include "body_fields.h"
#include "defs/form.h"
#include "defs/motif.h"
#include "editors/editor_file_lists.h"
#include "material_fields.h"
#include "motif_checks.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "stock/motif_file.h"
#include "stock_kinds.h"

namespace {

// The order is shared by four tables: LIST_KINDS below, list_members in build_motif_file, and the
// lists of the reloaded file are all indexed by the same i. Moving or adding a key means changing
// each of them alike.
constexpr const char* LIST_KEYS[MOTIF_LIST_COUNT] = {"form_files",   "material_files", "reaction_files",
                                                     "field_files",  "colour_files",   "symbol_files",
                                                     "material_class_files"};
// The kind words of the files each list names, for references.
constexpr const char* LIST_KINDS[MOTIF_LIST_COUNT] = {"frm", "mat", "mtr", "fld", "col", "sym", "mtc"};

template <class Names>
WordTable words_of(const Names& names, int64_t first = 0) {
    // Numbers the names by position, counting up from first. With first at 0 the third name gets
    // 2, so the order of a name array must be the order of the codes it stands for.
    WordTable t;
    int64_t v = first;
    for (const char* n : names) t.words.emplace_back(n, v++);
    return t;
}

// This table and those that follow are built on first use and live until the program ends. That
// matters because fields such as word_list keep a reference to the table, not a copy.
const WordTable& caste_alteration_type_words() {
    static const WordTable t = words_of(CASTE_ALTERATION_TYPE_NAMES);
    return t;
}
const WordTable& alteration_type_words() {
    static const WordTable t = words_of(ALTERATION_TYPE_NAMES);
    return t;
}
const WordTable& set_kind_words() {
    static const WordTable t = words_of(COMPONENT_SET_KIND_NAMES);
    return t;
}
const WordTable& connection_side_words() {
    static const WordTable t = words_of(CONNECTION_SIDE_NAMES);
    return t;
}
const WordTable& tract_type_words() {
    static const WordTable t = words_of(TRACT_TYPE_NAMES);
    return t;
}
const WordTable& tract_role_words() {
    static const WordTable t = words_of(TRACT_NODE_ROLE_NAMES);
    return t;
}
const WordTable& passaging_words() {
    static const WordTable t = words_of(PASSAGING_NAMES);
    return t;
}
const WordTable& relation_kind_words() {
    static const WordTable t = words_of(RELATION_KIND_NAMES);
    return t;
}
const WordTable& circulation_words() {
    static const WordTable t = words_of(CIRCULATION_KIND_NAMES);
    return t;
}
const WordTable& respiration_words() {
    static const WordTable t = words_of(RESPIRATION_KIND_NAMES);
    return t;
}
const WordTable& consciousness_words() {
    static const WordTable t = words_of(CONSCIOUSNESS_KIND_NAMES);
    return t;
}

// Two members as one [low, high] list.
template <class R, class T>
Field<R> bounds(std::string name, T R::*low, T R::*high) {
    // The member pointers are captured by value, since the field and its two functions live on
    // after this call returns.
    return {std::move(name),
            [low, high](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                // The reads below index a[0] and a[1] without a further test, so they count on
                // fail not returning.
                if (a.size() != 2) c.fail("expected [low, high]");
                read_number(c, a[0], r.*low);
                read_number(c, a[1], r.*high);
            },
            [low, high](const BuildContext&, const R& r) {
                return Json::array({write_number(r.*low), write_number(r.*high)});
            }};
}

// A list of names of records of `kind`, stored as indices.
template <class R, class T>
Field<R> reference_list(std::string name, std::vector<T> R::*member, std::string kind) {
    // Names become indices while the record is being read, so the names of the kind and its entry
    // in the context's lists must be in place by then. build_motif_file sets both up before it
    // calls read_record.
    return {std::move(name),
            [member, kind](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                (r.*member).clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    (r.*member).push_back(static_cast<T>(resolve_name(c, kind, listed_files(c, kind), read_string(c, a[i]))));
                }
            },
            [member, kind](const BuildContext& c, const R& r) {
                Json a = Json::array();
                // Writes names back instead of bare indices, so a mismatch found after the reload
                // shows up as a different name.
                for (T x : r.*member) a.push_back(name_at(c, kind, listed_files(c, kind), x));
                return a;
            }};
}

// A list of the words of a table.
template <class R, class T>
Field<R> word_list(std::string name, std::vector<T> R::*member, const WordTable& table) {
    // The table is held by reference and must outlive the field; callers pass the static tables
    // above.
    return {std::move(name),
            [member, &table](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                (r.*member).clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    (r.*member).push_back(static_cast<T>(table.value_of(c, a[i])));
                }
            },
            [member, &table](const BuildContext&, const R& r) {
                Json a = Json::array();
                for (T x : r.*member) a.push_back(table.word_of(x));
                return a;
            }};
}

// A list of records read by the caller's reader (component templates, growth definitions).
template <class R, class S>
Field<R> source_records(std::string name, RecordList<S> R::*member, void (*read)(BuildContext&, const Json&, S&),
                        Json (*write)(const BuildContext&, const S&)) {
    // For records whose source form a plain field table cannot read, such as a component set whose
    // kind decides how its members are read. The reader gets a newly made record and must set up
    // whatever defaults it wants itself.
    return {std::move(name),
            [member, read](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                (r.*member).clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    auto s = std::make_unique<S>();
                    read(c, a[i], *s);
                    (r.*member).push_back(std::move(s));
                }
            },
            [member, write](const BuildContext& c, const R& r) {
                Json a = Json::array();
                // An empty slot is written as null, not skipped, so the records after it keep
                // their positions.
                for (const auto& s : r.*member) a.push_back(s ? write(c, *s) : Json(nullptr));
                return a;
            }};
}

// ---- Small records ----------------------------------------------------------------------------

const Fields<CasteAlteration>& caste_alteration_fields() {
    using A = CasteAlteration;
    static const Fields<A> fields = {
        number("min_size_factor", &A::min_size_factor),
        number("center_size_factor", &A::center_size_factor),
        number("max_size_factor", &A::max_size_factor),
        number("number_of_averages", &A::number_of_averages),
        word("type", &A::type, caste_alteration_type_words()),
        number("caste_affected", &A::caste_affected),
    };
    return fields;
}

const Fields<MotifCasteSystem>& caste_system_fields() {
    static const Fields<MotifCasteSystem> fields = {
        number("chance", &MotifCasteSystem::chance),
        records("alterations", &MotifCasteSystem::alterations, caste_alteration_fields()),
    };
    return fields;
}

const Fields<MotifAlteration>& alteration_fields() {
    using A = MotifAlteration;
    static const Fields<A> fields = {
        word("type", &A::type, alteration_type_words()),
        number("value1", &A::value1),
        number("value2", &A::value2),
        number("value3", &A::value3),
        number("value4", &A::value4),
        number("child", &A::child),
        number("probability", &A::probability),
    };
    return fields;
}

const Fields<StateChangeTemplate>& state_change_template_fields() {
    using S = StateChangeTemplate;
    // Two pairs of names share the slots low_state and high_state. Reading fills the slot of
    // whichever name is given, without looking at the type. Writing goes by the type: a
    // temperature change writes the two states and null for "damage_type" and "onset_severity",
    // and another type does the reverse.
    static const Fields<S> fields = {
        word("type", &S::type, state_change_type_words()),
        bounds("point", &S::point_min, &S::point_max),
        // A temperature change names its low and high states; a damage change keeps its damage
        // type and onset severity in the same two slots.
        custom<S>("low_state", [](BuildContext& c, const Json& v, S& s) { read_number(c, v, s.low_state); },
                  [](const BuildContext&, const S& s) { return s.type == CHANGE_TEMPERATURE ? Json(s.low_state) : Json(nullptr); }),
        custom<S>("high_state", [](BuildContext& c, const Json& v, S& s) { read_number(c, v, s.high_state); },
                  [](const BuildContext&, const S& s) { return s.type == CHANGE_TEMPERATURE ? Json(s.high_state) : Json(nullptr); }),
        custom<S>("damage_type",
                  [](BuildContext& c, const Json& v, S& s) { s.low_state = static_cast<int16_t>(damage_type_words().value_of(c, v)); },
                  [](const BuildContext&, const S& s) {
                      // Outside a temperature change low_state holds a damage type code, so it
                      // goes through the word table and not out as a number.
                      return s.type == CHANGE_TEMPERATURE ? Json(nullptr) : Json(damage_type_words().word_of(s.low_state));
                  }),
        custom<S>("onset_severity", [](BuildContext& c, const Json& v, S& s) { read_number(c, v, s.high_state); },
                  [](const BuildContext&, const S& s) { return s.type == CHANGE_TEMPERATURE ? Json(nullptr) : Json(s.high_state); }),
    };
    return fields;
}

// ---- Material specs ---------------------------------------------------------------------------

std::string snake(const char* name) {
    // Turns a field's display name into its source key. Spaces, hyphens and slashes become
    // underscores, the marks . ( ) ? = are dropped and the rest is lowercased: "Min. size (high)"
    // would give "min_size_high". Reader and writer both use it, so the keys they know are the
    // same.
    std::string out;
    for (const char* p = name; *p; ++p) {
        if (*p == ' ' || *p == '-' || *p == '/') out += '_';
        else if (*p != '.' && *p != '(' && *p != ')' && *p != '?' && *p != '=') out += static_cast<char>(std::tolower(*p));
    }
    return out;
}

// A state: {"name", "type": "solid", then the type's property block fields in snake case:
// ranges and double ranges as [low, high], chances as numbers, "pattern": {...}}. The block
// starts from the editor's defaults of the type.
void read_state_template(BuildContext& c, const Json& v, MaterialStateTemplate& s) {
    require_object(c, v);
    s.type = STATE_SOLID;
    // The type is read ahead of the other keys, wherever it stands in the source, because the
    // defaults and the set of allowed fields both depend on it. Without one the state is solid.
    if (v.contains("type")) {
        PathScope p(c, "type");
        s.type = static_cast<int16_t>(state_kind_words().value_of(c, v["type"]));
    }
    init_material_template(s.pattern);
    // Must come after the type is set and before the loop: it resets the record by its kind, and
    // values read earlier would be lost.
    reset_record_by_kind(s);
    const auto block = state_block_fields(s.type);
    for (auto it = v.begin(); it != v.end(); ++it) {
        PathScope p(c, it.key());
        // Already taken above; without this skip it would be looked up as a block field and fail.
        if (it.key() == "type") continue;
        if (it.key() == "name") {
            // A null name means no name at all, which is kept apart from an empty string.
            if (it.value().is_null()) s.name = std::nullopt;
            else s.name = read_string(c, it.value());
            continue;
        }
        if (it.key() == "pattern") {
            read_pattern_template_source(c, it.value(), s.pattern);
            continue;
        }
        const StateBlockFieldInfo* field = nullptr;
        for (const StateBlockFieldInfo& f : block)
            if (snake(f.name) == it.key()) field = &f;
        // Fields are looked up among those of this state's type only, so a key that suits another
        // kind of state fails here instead of being ignored.
        if (!field) c.fail("no such field for a " + state_kind_words().word_of(s.type) + " state");
        switch (field->item) {
        case StateBlockItem::RANGE: {
            const Json& a = require_array(c, it.value());
            if (a.size() != 2) c.fail("expected [low, high]");
            // The block is addressed by byte offset. A range is two 16-bit values side by side,
            // the low one at the offset and the high one 2 bytes on: offset 8 puts them at 8 and
            // 10. The limits given to read_integer make the casts lossless.
            set_state_block_int16(s, field->offset, static_cast<int16_t>(read_integer(c, a[0], INT16_MIN, INT16_MAX)));
            set_state_block_int16(s, field->offset + 2, static_cast<int16_t>(read_integer(c, a[1], INT16_MIN, INT16_MAX)));
            break;
        }
        case StateBlockItem::DOUBLE_RANGE: {
            const Json& a = require_array(c, it.value());
            if (a.size() != 2) c.fail("expected [low, high]");
            set_state_block_double(s, field->offset, read_double(c, a[0]));
            // A double takes 8 bytes, so the high end lies 8 past the low one.
            set_state_block_double(s, field->offset + 8, read_double(c, a[1]));
            break;
        }
        case StateBlockItem::CHANCE:
            // Chances run from 0 to 10000, which fits the 16-bit slot, so the cast cannot change
            // the value.
            set_state_block_int16(s, field->offset, static_cast<int16_t>(read_integer(c, it.value(), 0, 10000)));
            break;
        }
    }
}

// The counterpart of read_state_template: it walks the same field list for the type and uses the
// same offsets, 2 apart for ranges and 8 apart for double ranges. A new item kind needs a case in
// both functions.
Json write_state_template(const BuildContext& c, const MaterialStateTemplate& s) {
    Json o = Json::object();
    o["name"] = s.name ? Json(*s.name) : Json(nullptr);
    o["type"] = state_kind_words().word_of(s.type);
    for (const StateBlockFieldInfo& f : state_block_fields(s.type)) {
        switch (f.item) {
        case StateBlockItem::RANGE:
            o[snake(f.name)] = Json::array({get_state_block_int16(s, f.offset), get_state_block_int16(s, f.offset + 2)});
            break;
        case StateBlockItem::DOUBLE_RANGE:
            o[snake(f.name)] = Json::array({get_state_block_double(s, f.offset), get_state_block_double(s, f.offset + 8)});
            break;
        case StateBlockItem::CHANCE: o[snake(f.name)] = get_state_block_int16(s, f.offset); break;
        }
    }
    o["pattern"] = write_record(c, s.pattern, pattern_template_fields());
    return o;
}

const Fields<MaterialSpecTemplate>& material_spec_fields() {
    using S = MaterialSpecTemplate;
    static const Fields<S> fields = {
        text("name", &S::name),
        source_records("states", &S::states, read_state_template, write_state_template),
        records("changes", &S::changes, state_change_template_fields()),
        // [{"class": "flesh", "degree": 100}]: classes among the material class files.
        custom<S>("classes",
                  [](BuildContext& c, const Json& v, S& s) {
                      const Json& a = require_array(c, v);
                      // classes and degrees run side by side, entry i of one belonging to entry i
                      // of the other, so they are cleared together here and filled together below.
                      s.classes.clear();
                      s.degrees.clear();
                      for (size_t i = 0; i < a.size(); ++i) {
                          PathScope p(c, i);
                          require_object(c, a[i]);
                          int16_t cls = 0;
                          // An entry that gives no degree gets 0.
                          int32_t degree = 0;
                          for (auto it = a[i].begin(); it != a[i].end(); ++it) {
                              PathScope q(c, it.key());
                              if (it.key() == "class") cls = static_cast<int16_t>(resolve_name(c, "mtc", listed_files(c, "mtc"), read_string(c, it.value())));
                              else if (it.key() == "degree") read_number(c, it.value(), degree);
                              else c.fail("no such field");
                          }
                          // Both are pushed once per entry, after its keys have been read, so the
                          // order of "class" and "degree" in the source does not matter and the
                          // two lists stay the same length.
                          s.classes.push_back(cls);
                          s.degrees.push_back(degree);
                      }
                  },
                  [](const BuildContext& c, const S& s) {
                      Json a = Json::array();
                      // Goes by the length of classes; if degrees were shorter, the entries past
                      // its end would be written with degree 0 instead of being read out of
                      // bounds.
                      for (size_t i = 0; i < s.classes.size(); ++i)
                          a.push_back({{"class", name_at(c, "mtc", listed_files(c, "mtc"), s.classes[i])},
                                       {"degree", i < s.degrees.size() ? s.degrees[i] : 0}});
                      return a;
                  }),
    };
    return fields;
}

// ---- Component sets, adjuncts, tracts ---------------------------------------------------------

const Fields<ComponentChoice>& standard_member_fields() {
    using M = ComponentChoice;
    // "building_block" resolves among the motif's own blocks, while "parent_member",
    // "adjunct_part" and "stance_part" are plain numbers. Members have no names registered for
    // references, so they can only be pointed at by number.
    static const Fields<M> fields = {
        text("name", &M::name),
        reference("building_block", &M::building_block, BLOCK_KIND),
        word("designation", &M::designation, part_designation_words()),
        number("adjunct_part", &M::adjunct_part),
        number("embedded", &M::embedded),
        number("extra_value", &M::extra_value),
        number("stance_part", &M::stance_part),
        number("primary_stance", &M::primary_stance),
        optional_record("attack", &M::attack, attack_part_fields()),
        number("primary_grasp", &M::primary_grasp),
        word("mobility_group", &M::mobility_group, mobility_group_words()),
        number("held_rigid", &M::held_rigid),
        flag_words("mobility_flags", &M::mobility_flags, mobility_flag_words()),
        bounds("size", &M::size_min, &M::size_max),
        number("size_divisor", &M::size_divisor),
        word("connection_location", &M::connection_location, connection_side_words()),
        number("socket", &M::socket),
        bounds("socket_force", &M::socket_force_min, &M::socket_force_max),
        text("model_file", &M::model_file),
        number("parent_member", &M::parent_member),
        number("arrange_linearly", &M::arrange_linearly),
        bounds("number", &M::number_min, &M::number_max),
        word("connection_type", &M::connection_type, form_node_place_words()),
    };
    return fields;
}

// A group set's option: the set it picks and its probability out of 100.
const Fields<ComponentChoice>& group_option_fields() {
    using M = ComponentChoice;
    // A group option uses the same record as a standard member with two slots put to other use:
    // building_block holds the index of a set and designation holds the probability. {"set":
    // "tusked head", "probability": 50}, with that set at index 3, is stored as building_block 3
    // and designation 50. Code that reads members must therefore look at the set's kind first.
    static const Fields<M> fields = {
        reference("set", &M::building_block, SET_KIND),
        number("probability", &M::designation),
    };
    return fields;
}

// Works in two passes. The first takes the kind and refuses unknown keys; the second reads the
// members, since the kind decides which field table applies and may come after them in the source.
void read_component_set(BuildContext& c, const Json& v, FormNodeComponentSet& s) {
    require_object(c, v);
    for (auto it = v.begin(); it != v.end(); ++it) {
        PathScope p(c, it.key());
        // Only checked to be a string. The record does not keep it: references to the set were
        // given their names by own_names and are stored as indices.
        if (it.key() == "name") read_string(c, it.value());
        else if (it.key() == "kind") s.kind = static_cast<int16_t>(set_kind_words().value_of(c, it.value()));
        else if (it.key() != "members" && it.key() != "options") c.fail("no such field");
    }
    const char* key = s.kind == COMPONENT_SET_GROUP ? "options" : "members";
    const char* other = s.kind == COMPONENT_SET_GROUP ? "members" : "options";
    // A list under the wrong key is refused outright, since the pass below would never look at it
    // and its entries would vanish unnoticed.
    if (v.contains(other)) {
        PathScope p(c, other);
        c.fail(std::string("a ") + (s.kind == COMPONENT_SET_GROUP ? "group" : "standard") + " set gives " + key);
    }
    // A set without its list is allowed and stays empty.
    if (!v.contains(key)) return;
    PathScope p(c, key);
    const Json& a = require_array(c, v[key]);
    const Fields<ComponentChoice>& fields = s.kind == COMPONENT_SET_GROUP ? group_option_fields() : standard_member_fields();
    for (size_t i = 0; i < a.size(); ++i) {
        PathScope q(c, i);
        auto m = std::make_unique<ComponentChoice>();
        read_record(c, a[i], *m, fields);
        s.members.push_back(std::move(m));
    }
}

// The set's name is left out because the record has none, so comparing two written sets covers
// their kind and their members in order.
Json write_component_set(const BuildContext& c, const FormNodeComponentSet& s) {
    Json o = Json::object();
    o["kind"] = set_kind_words().word_of(s.kind);
    const bool group = s.kind == COMPONENT_SET_GROUP;
    Json a = Json::array();
    for (const auto& m : s.members)
        a.push_back(m ? write_record(c, *m, group ? group_option_fields() : standard_member_fields()) : Json(nullptr));
    o[group ? "options" : "members"] = a;
    return o;
}

const Fields<AdjunctTemplate>& adjunct_template_fields() {
    using A = AdjunctTemplate;
    // "symmetry_tie" refers to another template of the same list, which may stand later in the
    // source. That works because the names of the whole list are registered before any template is
    // read.
    static const Fields<A> fields = {
        text("name", &A::name),
        bounds("number", &A::number_min, &A::number_max),
        bounds("depth", &A::depth_min, &A::depth_max),
        word("site_designation", &A::site_designation, part_designation_words()),
        number("always_place", &A::always_place),
        number("allow_duplicates", &A::allow_duplicates),
        number("embedded", &A::embedded),
        reference("symmetry_tie", &A::symmetry_tie, ADJUNCT_KIND, true),
        number("symmetry_operation", &A::symmetry_operation),
        custom<A>("component",
                  [](BuildContext& c, const Json& v, A& a) { read_component_template_source(c, v, a.component); },
                  [](const BuildContext& c, const A& a) { return write_component_template_source(c, a.component); }),
    };
    return fields;
}

void read_adjunct_template(BuildContext& c, const Json& v, AdjunctTemplate& a) {
    // A template given no component still gets a well-formed default block.
    init_default_building_block(a.component, SHAPE_SAC);
    // Reads over the default block just set up, so a "component" given in the source takes effect
    // and must not be followed by another reset.
    read_record(c, v, a, adjunct_template_fields());
}
Json write_adjunct_template(const BuildContext& c, const AdjunctTemplate& a) {
    return write_record(c, a, adjunct_template_fields());
}

const Fields<TractNodeTemplate>& tract_node_fields() {
    using N = TractNodeTemplate;
    // Nodes carry no names, so "connections" holds plain numbers, while "adjunct_template" is
    // resolved by name among the motif's templates.
    static const Fields<N> fields = {
        reference("adjunct_template", &N::adjunct_template, ADJUNCT_KIND),
        number_list("connections", &N::connections),
        word_list("roles", &N::roles, tract_role_words()),
        word("passaging", &N::passaging, passaging_words()),
    };
    return fields;
}

const Fields<TractTemplate>& tract_fields() {
    static const Fields<TractTemplate> fields = {
        word("type", &TractTemplate::type, tract_type_words()),
        records("nodes", &TractTemplate::nodes, tract_node_fields()),
    };
    return fields;
}

const Fields<ClusterTemplate>& cluster_fields() {
    static const Fields<ClusterTemplate> fields = {
        text("name", &ClusterTemplate::name),
        reference_list("members", &ClusterTemplate::members, ADJUNCT_KIND),
    };
    return fields;
}

const Fields<RelationTemplate>& relation_fields() {
    using R = RelationTemplate;
    // Both ends of a relation are adjunct templates of this motif, given by name and stored as
    // indices; swapping the two fields would turn the relation round.
    static const Fields<R> fields = {
        reference("over_extra", &R::over_extra, ADJUNCT_KIND),
        reference("under_extra", &R::under_extra, ADJUNCT_KIND),
        word("relation", &R::relation, relation_kind_words()),
        number("degree", &R::degree),
    };
    return fields;
}

// ---- Attributes -------------------------------------------------------------------------------

void read_triple(BuildContext& c, const Json& v, AttributeTriple& t) {
    const Json& a = require_array(c, v);
    // Exactly three numbers, in the order write_triple gives them back. The reads below rely on
    // fail not returning when the count is wrong.
    if (a.size() != 3) c.fail("expected [mean, variability, averages]");
    read_number(c, a[0], t.mean);
    read_number(c, a[1], t.variability);
    read_number(c, a[2], t.averages);
}
Json write_triple(const AttributeTriple& t) { return Json::array({t.mean, t.variability, t.averages}); }

// The position of a key here is its index into the low and high arrays of an attribute:
// "difficulty" is 2, so its triples go to low[2] and high[2]. "modifier" is not among them because
// it has one triple instead of a low and a high one.
constexpr const char* TRIPLE_KEYS[5] = {"value", "potential", "difficulty", "rust_speed", "demote_speed"};

// The index picks the entry of the motif's physical array: motif_fields uses 0 for strength, 1 for
// dexterity and 2 for endurance. Reading changes just the keys given, so the others keep the
// values the motif had before.
Field<Motif> attribute(std::string name, size_t index) {
    return {std::move(name),
            [index](BuildContext& c, const Json& v, Motif& m) {
                AttributeTemplate& t = m.physical[index];
                require_object(c, v);
                for (auto it = v.begin(); it != v.end(); ++it) {
                    PathScope p(c, it.key());
                    if (it.key() == "modifier") {
                        read_triple(c, it.value(), t.modifier);
                        continue;
                    }
                    // Linear search in which k stops at 5 when no key matches. The bound is tested
                    // before the key is compared, so the search does not run past the table.
                    size_t k = 0;
                    while (k < 5 && it.key() != TRIPLE_KEYS[k]) ++k;
                    if (k == 5) c.fail("no such field");
                    const Json& a = require_array(c, it.value());
                    if (a.size() != 2) c.fail("expected [[low triple], [high triple]]");
                    read_triple(c, a[0], t.low[k]);
                    read_triple(c, a[1], t.high[k]);
                }
            },
            [index](const BuildContext&, const Motif& m) {
                const AttributeTemplate& t = m.physical[index];
                Json o = Json::object();
                o["modifier"] = write_triple(t.modifier);
                for (size_t k = 0; k < 5; ++k) o[TRIPLE_KEYS[k]] = Json::array({write_triple(t.low[k]), write_triple(t.high[k])});
                return o;
            }};
}

// The index selects one of the motif's caste systems, which is read in place instead of being
// built anew and swapped in.
Field<Motif> caste_system(std::string name, size_t index) {
    return {std::move(name),
            [index](BuildContext& c, const Json& v, Motif& m) { read_record(c, v, m.caste_systems[index], caste_system_fields()); },
            [index](const BuildContext& c, const Motif& m) { return write_record(c, m.caste_systems[index], caste_system_fields()); }};
}

// ---- The motif --------------------------------------------------------------------------------

const Fields<Motif>& motif_fields() {
    // Static so that the functions of "diet_frequencies" can use it without capturing it, and so
    // that it lasts as long as the fields do.
    static const WordTable diet_words = words_of(DIET_NAMES);
    static const Fields<Motif> fields = {
        text("name", &Motif::name),
        text("adjective", &Motif::adjective),
        text("plural", &Motif::plural),
        reference_list("allowed_forms", &Motif::allowed_forms, "frm"),
        caste_system("casteless", CASTE_SYSTEM_NONE),
        caste_system("genders", CASTE_SYSTEM_GENDER),
        caste_system("complex", CASTE_SYSTEM_COMPLEX),
        // The source gives the custom blocks; the 34 default blocks stay in front of them.
        {"building_blocks",
         [](BuildContext& c, const Json& v, Motif& m) {
             const Json& a = require_array(c, v);
             // Cuts the list back to the default blocks before the custom ones are added. From a
             // new motif all 34 stay; a list of 36 would lose its last two. Taking the smaller
             // count keeps resize from padding a shorter list with empty pointers. The first
             // custom block thus lands at index 34, which is the index its name is registered
             // under in build_motif_file.
             m.building_blocks.resize(std::min<size_t>(m.building_blocks.size(), SHAPE_KIND_COUNT));
             for (size_t i = 0; i < a.size(); ++i) {
                 PathScope p(c, i);
                 auto b = std::make_unique<ComponentTemplate>();
                 read_component_template_source(c, a[i], *b);
                 m.building_blocks.push_back(std::move(b));
             }
         },
         [](const BuildContext& c, const Motif& m) {
             Json a = Json::array();
             // Writes the default blocks as well as the custom ones, so the comparison after the
             // reload covers both.
             for (const auto& b : m.building_blocks) a.push_back(b ? write_component_template_source(c, *b) : Json(nullptr));
             return a;
         }},
        records("material_specs", &Motif::material_specs, material_spec_fields()),
        source_records("growth_definitions", &Motif::growth_definitions, read_growth_definition_source,
                       write_growth_definition_source),
        records("alterations", &Motif::alterations, alteration_fields()),
        source_records("component_sets", &Motif::component_sets, read_component_set, write_component_set),
        {"section_component_sets",
         [](BuildContext& c, const Json& v, Motif& m) {
             require_object(c, v);
             for (auto it = v.begin(); it != v.end(); ++it) {
                 PathScope p(c, it.key());
                 // The key itself is the section word. It is wrapped as a Json value so the word
                 // table can look it up like any other word, and the code it yields is the index
                 // into the array.
                 const int64_t section = body_section_words().value_of(c, Json(it.key()));
                 // Sections the source leaves out keep the set index they already had.
                 m.section_component_sets[static_cast<size_t>(section)] =
                     static_cast<int16_t>(resolve_name(c, SET_KIND, listed_files(c, SET_KIND), read_string(c, it.value())));
             }
         },
         [](const BuildContext& c, const Motif& m) {
             Json o = Json::object();
             // Goes over the whole array and not just the sections the source named, so the reload
             // comparison also sees sections left at their default.
             for (size_t i = 0; i < m.section_component_sets.size(); ++i)
                 o[body_section_words().word_of(static_cast<int64_t>(i))] =
                     name_at(c, SET_KIND, listed_files(c, SET_KIND), m.section_component_sets[i]);
             return o;
         }},
        source_records("adjunct_templates", &Motif::adjunct_templates, read_adjunct_template, write_adjunct_template),
        records("tracts", &Motif::tracts, tract_fields()),
        records("clusters", &Motif::clusters, cluster_fields()),
        records("relations", &Motif::relations, relation_fields()),
        word("muscles", &Motif::muscles, muscle_control_words()),
        word("circulation", &Motif::circulation, circulation_words()),
        word("respiration", &Motif::respiration, respiration_words()),
        word("consciousness", &Motif::consciousness, consciousness_words()),
        bounds("body_temperature", &Motif::body_temperature_min, &Motif::body_temperature_max),
        number("pass_out_chance", &Motif::pass_out_chance),
        number("nausea_chance", &Motif::nausea_chance),
        number("stun_chance", &Motif::stun_chance),
        number("pain_chance", &Motif::pain_chance),
        number("energy_chance", &Motif::energy_chance),
        record("circulatory_material", &Motif::circulatory_material, material_choice_fields()),
        attribute("strength", 0),
        attribute("dexterity", 1),
        attribute("endurance", 2),
        bounds("size", &Motif::size_min, &Motif::size_max),
        number("size_divisor", &Motif::size_divisor),
        bounds("variability", &Motif::variability_min, &Motif::variability_max),
        bounds("averages", &Motif::averages_min, &Motif::averages_max),
        {"diet_frequencies",
         [](BuildContext& c, const Json& v, Motif& m) {
             require_object(c, v);
             // Giving this key replaces the default diet entirely: a source that names one diet
             // leaves the rest at 0, where most other keys leave what they do not mention as it
             // was.
             m.diet_frequencies.fill(0);
             for (auto it = v.begin(); it != v.end(); ++it) {
                 PathScope p(c, it.key());
                 const int64_t diet = diet_words.value_of(c, Json(it.key()));
                 read_number(c, it.value(), m.diet_frequencies[static_cast<size_t>(diet)]);
             }
         },
         [](const BuildContext&, const Motif& m) {
             Json o = Json::object();
             // A zero frequency is left out, which reads back the same, since the reader clears
             // the array first.
             for (size_t i = 0; i < m.diet_frequencies.size(); ++i)
                 if (m.diet_frequencies[i] != 0) o[diet_words.word_of(static_cast<int64_t>(i))] = m.diet_frequencies[i];
             return o;
         }},
    };
    return fields;
}

// The source's own record names under `key`, in order; a record without a name gets "#<i>".
std::vector<std::string> own_names(BuildContext& c, const Json& source, const char* key) {
    std::vector<std::string> names;
    // A missing list is not an error; the kind is then registered without names of its own.
    if (!source.contains(key)) return names;
    PathScope p(c, key);
    const Json& a = require_array(c, source[key]);
    // The position of a name in the result is the index a reference to it resolves to, so records
    // must be neither skipped nor reordered here.
    for (size_t i = 0; i < a.size(); ++i) {
        PathScope q(c, i);
        require_object(c, a[i]);
        // A record without a name stops the build; no substitute name is made up for it.
        if (!a[i].contains("name")) c.fail("a record others refer to needs a \"name\"");
        PathScope r(c, "name");
        names.push_back(read_string(c, a[i]["name"]));
    }
    // Names compare without regard to case, as references resolve them.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (names_equal(names[i], names[k])) c.fail("two records named \"" + names[i] + "\"");
    // By now each name has been compared with those before it, so the caller gets a list in which
    // a name stands for one index.
    return names;
}

// Cuts the nine characters of the suffix: "ogre.mtf.json" has 13, which leaves "ogre". A name no
// longer than the suffix comes back whole. The ending is not compared, so the caller must pass the
// name of a motif source.
std::string motif_name_of(const std::string& source_file) {
    const std::string suffix = ".mtf.json";
    return source_file.size() > suffix.size() ? source_file.substr(0, source_file.size() - suffix.size()) : source_file;
}

}  // namespace

// A file holds one motif, so there is one name, and it comes from the file name; the motif's own
// "name" field plays no part in it.
std::vector<std::string> motif_names(BuildContext& c, const Json& source) {
    require_object(c, source);
    return {motif_name_of(c.source_file)};
}

// The order of the steps matters. The file lists come first and the names of the motif's own parts
// next, because reading the record resolves references against both. Then the record is read over
// the defaults and checked, saved, loaded again and compared field by field, and the loaded copy
// is saved once more, which must give the same bytes. The steps work through the editor's shared
// lists and motif_list, so two motifs cannot be built at the same time.
void build_motif_file(BuildContext& c, const std::string& name, const Json& source) {
    require_object(c, source);
    // The file's lists first: references resolve against them.
    MotifEditorFileLists& lists = editor_file_lists.motif;
    // Pointers into the editor's own lists, in the order of LIST_KEYS, so filling them in the loop
    // below changes the editor's state directly.
    StringList* list_members[MOTIF_LIST_COUNT] = {&lists.form_files,  &lists.material_files, &lists.reaction_files,
                                                  &lists.field_files, &lists.color_files,    &lists.symbol_files,
                                                  &lists.material_class_files};
    for (int i = 0; i < MOTIF_LIST_COUNT; ++i) {
        std::vector<std::string> files = {"stock"};
        if (source.contains(LIST_KEYS[i])) {
            PathScope p(c, LIST_KEYS[i]);
            const Json& a = require_array(c, source[LIST_KEYS[i]]);
            // A list that is given replaces the default, even when it is empty: [] means no files,
            // not "stock".
            files.clear();
            for (size_t k = 0; k < a.size(); ++k) {
                PathScope q(c, k);
                files.push_back(read_string(c, a[k]));
            }
        }
        list_members[i]->clear();
        for (const std::string& f : files) list_members[i]->push_back(f);
        // Kept twice: the editor's list is compared with the reloaded file further down, and this
        // copy, under the kind word, is what references and form_nodes look files up by.
        c.lists[LIST_KINDS[i]] = files;
    }
    // The order of these names must match the order of the blocks in the record: the defaults by
    // shape kind, then the custom ones as the source lists them. The names are built by a function
    // called on the spot.
    register_names(c, BLOCK_KIND, name, [&] {
        std::vector<std::string> n;
        // As the motif editor heads them; a custom block may not take a default block's name.
        for (const char* w : SHAPE_KIND_NAMES) n.push_back(std::string("Default ") + w);
        for (std::string& x : own_names(c, source, "building_blocks")) {
            // Compares with the default names only, at the front of n; custom names were already
            // compared with one another in own_names.
            for (size_t i = 0; i < SHAPE_KIND_COUNT; ++i)
                if (names_equal(n[i], x)) {
                    PathScope p(c, "building_blocks");
                    c.fail("\"" + x + "\" is the name of a default block");
                }
            n.push_back(std::move(x));
        }
        return n;
    }());
    // The kinds are registered in full before the record is read, so a part may refer to one that
    // comes later, such as a group option naming a set further down the list.
    register_names(c, SPEC_KIND, name, own_names(c, source, "material_specs"));
    register_names(c, GROWTH_KIND, name, own_names(c, source, "growth_definitions"));
    register_names(c, SET_KIND, name, own_names(c, source, "component_sets"));
    register_names(c, ADJUNCT_KIND, name, own_names(c, source, "adjunct_templates"));
    // For its own parts the motif is the one file listed, so these references resolve within this
    // motif and not in another built by the same run.
    for (const char* kind : {BLOCK_KIND, SPEC_KIND, GROWTH_KIND, SET_KIND, ADJUNCT_KIND}) c.lists[kind] = {name};

    // The file lists are not fields of the motif, so they are taken out before the record is read.
    // Other keys are passed on, known or not, and are left to read_record to judge.
    Json record = Json::object();
    for (auto it = source.begin(); it != source.end(); ++it) {
        bool list_key = false;
        for (const char* k : LIST_KEYS) list_key = list_key || it.key() == k;
        if (!list_key) record[it.key()] = it.value();
    }
    auto built = std::make_unique<Motif>();
    // Must come before the read: what the source leaves out keeps the values set here, and the
    // default blocks have to be in place for the custom ones to follow.
    init_default_motif(*built);
    read_record(c, record, *built, motif_fields());
    check_motif(c, *built);
    {
        // The sections the source maps, and the nodes of the forms it allows.
        std::set<int64_t> mapped;
        // Taken from the source and not from the built motif, whose array has a value for every
        // section and cannot tell one that was given from one left at its default.
        if (record.contains("section_component_sets") && record["section_component_sets"].is_object())
            for (auto it = record["section_component_sets"].begin(); it != record["section_component_sets"].end(); ++it)
                mapped.insert(body_section_words().value_of(c, Json(it.key())));
        std::vector<std::vector<FormNode>> forms;
        // A form whose nodes are not known yields a null pointer and is passed over, so the check
        // below covers the forms that could be found.
        for (int32_t f : built->allowed_forms)
            if (const std::vector<FormNode>* nodes = form_nodes(c.lists["frm"], f)) forms.push_back(*nodes);
        check_motif_forms(c, *built, forms, mapped);
    }
    const std::string file = name + ".mtf";

    // save_motif_file is given just a name, so the motif has to be put in motif_list for it. The
    // list is emptied first so that this motif is the only one in it.
    clear_motif_list();
    motif_list.push_back(std::move(built));
    const bool saved = save_motif_file(name);
    // Ownership goes back to built before the result of the save is looked at, so a failure does
    // not leave the motif behind in the shared list. The slot left over holds an empty pointer,
    // which the plain clear drops.
    built = std::move(motif_list[0]);
    motif_list.clear();
    if (!saved) c.fail("cannot write stock/" + file);
    // Read now because the second save below writes to the same file.
    const std::vector<uint8_t> first = read_built_file(c, file);

    ParsedMotifFile parsed;
    require_loaded(c, read_motif_file(name, parsed), "stock/" + file);
    for (int i = 0; i < MOTIF_LIST_COUNT; ++i) {
        PathScope p(c, LIST_KEYS[i]);
        // The count is tested before the index is used, so a file that reloads with too few lists
        // fails with this message instead of reading past the end.
        if (static_cast<size_t>(i) >= parsed.lists.size() || parsed.lists[i] != *list_members[i])
            c.fail("stock/" + file + " does not reload its list as built");
    }
    // Both motifs are written out through the same fields and the results compared. This finds a
    // value that the save or the load changes, but only in what the fields write.
    require_same(c, write_record(c, *built, motif_fields()), write_record(c, *parsed.record, motif_fields()),
                 "stock/" + file);
    // The reloaded motif has to pass the same rules as the built one.
    check_motif(c, *parsed.record);

    clear_motif_list();
    // The loaded record moves into the list, and parsed.record is empty from here on.
    motif_list.push_back(std::move(parsed.record));
    if (!save_motif_file(name)) c.fail("cannot write stock/" + file);
    // Saving what was loaded must give the first file again byte for byte. That also catches a
    // difference in data the field comparison does not cover.
    require_same_bytes(c, first, read_built_file(c, file), file);
    clear_motif_list();
    // built was taken back out of motif_list after the first save, so clearing the list does not
    // reach it and its contents are released here.
    free_motif_contents(*built);
}
