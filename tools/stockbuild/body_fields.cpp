/*
 * Translates the JSON source of component templates, growth definitions and the shape, material,
 * pattern and attack records inside them into structs, and writes them back. Most of it is field
 * tables: a table pairs a key with a reader and a writer, is built once on first call, and is
 * handed to read_record and write_record, with tables nesting where records do. Word tables turn
 * stored codes into words and back. The read_..._source functions run ahead of read_record to set
 * what the fields depend on, such as defaults and the shape kind that decides how a shape block is
 * laid out. Form nodes are kept apart in a map by file: register_form_nodes fills it, and
 * form_nodes finds nothing for a file that has not been registered.
 */
#include "body_fields.h"

#include <cctype>
#include <map>
#include <memory>

#include "defs/motif.h"
#include "material_fields.h"

namespace {

// Gives the names consecutive codes in list order, starting at first. The position of a name is
// therefore its stored code, so inserting or moving a name changes what existing data means.
template <class Names>
WordTable words_of(const Names& names, int64_t first = 0) {
    WordTable t;
    int64_t v = first;
    for (const char* n : names) t.words.emplace_back(n, v++);
    return t;
}

// Makes a JSON key from a display name: space, hyphen and slash become underscores, dots, brackets
// and question marks vanish, and the rest is lowercased. "Max. Size (x/y)" gives "max_size_x_y".
// Two separators in a row give two underscores. Reading and writing of shape ranges both go
// through here, so a change renames keys in both directions.
std::string snake_case(const std::string& name) {
    std::string out;
    for (char ch : name) {
        if (ch == ' ' || ch == '-' || ch == '/') out += '_';
        else if (ch != '.' && ch != '(' && ch != ')' && ch != '?') out += static_cast<char>(std::tolower(ch));
    }
    return out;
}

// A list of (symbol, chance) pairs stored as two parallel lists.
void read_symbol_chances(BuildContext& c, const Json& v, std::vector<int16_t>& symbols, std::vector<int16_t>& chances) {
    const Json& a = require_array(c, v);
    // Old entries are dropped first, so the source list replaces what was there instead of adding
    // to it.
    symbols.clear();
    chances.clear();
    for (size_t i = 0; i < a.size(); ++i) {
        PathScope p(c, i);
        require_object(c, a[i]);
        // A key left out of an entry counts as 0. Both values are pushed after the loop whatever
        // was given, which keeps the two lists the same length and index i in one matched to index
        // i in the other.
        int16_t symbol = 0, chance = 0;
        for (auto it = a[i].begin(); it != a[i].end(); ++it) {
            PathScope q(c, it.key());
            if (it.key() == "symbol") symbol = static_cast<int16_t>(resolve_name(c, "sym", listed_files(c, "sym"), read_string(c, it.value())));
            else if (it.key() == "chance") read_number(c, it.value(), chance);
            else c.fail("no such field");
        }
        symbols.push_back(symbol);
        chances.push_back(chance);
    }
}

// Runs to the end of the longer list and writes null for the side that has run out, so entries
// without a partner still show. With 3 symbols and 2 chances, the third entry has its symbol and a
// null chance.
Json write_symbol_chances(const BuildContext& c, const std::vector<int16_t>& symbols, const std::vector<int16_t>& chances) {
    Json a = Json::array();
    for (size_t i = 0; i < symbols.size() || i < chances.size(); ++i) {
        Json e = Json::object();
        e["symbol"] = i < symbols.size() ? Json(name_at(c, "sym", listed_files(c, "sym"), symbols[i])) : Json(nullptr);
        e["chance"] = i < chances.size() ? Json(chances[i]) : Json(nullptr);
        a.push_back(e);
    }
    return a;
}

// Chances keyed by the words of a table: {"top": 10000}; every other code 0.
template <class R, class A>
Field<R> keyed_chances(std::string name, A R::*member, const WordTable& table) {
    // Both lambdas hold the word table by reference, so the table has to live as long as the
    // field. The callers pass function-level statics for that reason.
    return {std::move(name),
            [member, &table](BuildContext& c, const Json& v, R& r) {
                require_object(c, v);
                (r.*member).fill(0);
                // The array was just zeroed, so a word that is not mentioned ends up at 0 and no
                // earlier or default chance survives.
                for (auto it = v.begin(); it != v.end(); ++it) {
                    PathScope p(c, it.key());
                    const int64_t code = table.value_of(c, Json(it.key()));
                    // A word can be valid in the table and still have a code beyond this array, so
                    // the code is checked before it is used as an index.
                    if (code < 0 || code >= static_cast<int64_t>((r.*member).size())) c.fail("no such code");
                    read_number(c, it.value(), (r.*member)[static_cast<size_t>(code)]);
                }
            },
            [member, &table](const BuildContext&, const R& r) {
                // Zero chances are left out. Reading sets unmentioned codes to 0, so nothing is
                // lost by that.
                Json o = Json::object();
                for (size_t i = 0; i < (r.*member).size(); ++i)
                    if ((r.*member)[i] != 0) o[table.word_of(static_cast<int64_t>(i))] = write_number((r.*member)[i]);
                return o;
            }};
}

// A pointer list of pattern templates, each starting from the editor's new template; null
// entries stand for "no special properties".
template <class R>
Field<R> pattern_list(std::string name, RecordList<PatternTemplate> R::*member) {
    return {std::move(name),
            [member](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                (r.*member).clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    if (a[i].is_null()) {
                        (r.*member).push_back(nullptr);
                        // The null is kept as an entry of its own, so later patterns stay at their
                        // positions in the list.
                        continue;
                    }
                    auto t = std::make_unique<PatternTemplate>();
                    read_pattern_template_source(c, a[i], *t);
                    (r.*member).push_back(std::move(t));
                }
            },
            [member](const BuildContext& c, const R& r) {
                Json a = Json::array();
                for (const auto& t : r.*member) a.push_back(t ? write_record(c, *t, pattern_template_fields()) : Json(nullptr));
                return a;
            }};
}

template <class R>
Field<R> pattern(std::string name, PatternTemplate R::*member) {
    return {std::move(name),
            [member](BuildContext& c, const Json& v, R& r) { read_pattern_template_source(c, v, r.*member); },
            [member](const BuildContext& c, const R& r) { return write_record(c, r.*member, pattern_template_fields()); }};
}

// An owned material choice, null for none (a scar material).
template <class R>
Field<R> optional_choice(std::string name, std::unique_ptr<MaterialChoice> R::*member) {
    return optional_record(std::move(name), member, material_choice_fields());
}

// The colour entries inside a pattern's "colours" list use this table. A new entry starts as a
// default-built VariationColour, not from the editor's template.
const Fields<VariationColour>& variation_colour_fields() {
    using V = VariationColour;
    static const Fields<V> fields = {
        reference("colour", &V::colour, "col"),
        number("chance", &V::chance),
        pair("shininess", &V::shininess),
        pair("lightness", &V::lightness),
        pair("transparency", &V::transparency),
    };
    return fields;
}

// A std::array of numbers; fewer values leave the rest.
template <class R, class T, size_t N>
Field<R> array_numbers(std::string name, std::array<T, N> R::*member) {
    return {std::move(name),
            [member](BuildContext& c, const Json& v, R& r) {
                // Unlike keyed_chances, this does not clear the array first. Giving 2 values
                // changes slots 0 and 1 and leaves the others as the defaults set them.
                const Json& a = require_array(c, v);
                // The limit has to be checked before the loop, which indexes the fixed-size array
                // directly.
                if (a.size() > N) c.fail("at most " + std::to_string(N) + " values");
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    read_number(c, a[i], (r.*member)[i]);
                }
            },
            [member](const BuildContext&, const R& r) {
                Json a = Json::array();
                for (const T& x : r.*member) a.push_back(write_number(x));
                return a;
            }};
}

// The source-only "name" of a block or growth definition: read by the names pass, not stored.
template <class R>
Field<R> source_name() {
    // The value is still read as a string so that the key is accepted and its type checked, but
    // the result is dropped. Nothing is kept in the record, so the writer can only give null.
    return custom<R>("name", [](BuildContext& c, const Json& v, R&) { read_string(c, v); },
                     [](const BuildContext&, const R&) { return Json(nullptr); });
}

// Building this table calls the tables of its nested records, such as tissue layers, which in turn
// call the growth entry table. Those must not call back to this one while being built, since
// re-entering the initialisation of a function's static is undefined behaviour. The "shape" field
// reads with t.shape_kind, so the kind has to be right before that field is reached.
const Fields<ComponentTemplate>& component_template_fields() {
    using T = ComponentTemplate;
    static const Fields<T> fields = {
        source_name<T>(),
        word("shape_kind", &T::shape_kind, shape_kind_words()),
        custom<T>("shape", [](BuildContext& c, const Json& v, T& t) { read_shape_range(c, v, t.shape, t.shape_kind); },
                  [](const BuildContext& c, const T& t) { return write_shape_range(c, t.shape, t.shape_kind); }),
        records("tissue_layers", &T::tissue_layers, tissue_layer_template_fields()),
        records("functions", &T::functions, function_template_fields()),
        number("stance_part", &T::stance_part),
        number("primary_stance", &T::primary_stance),
        word("mobility_group", &T::mobility_group, mobility_group_words()),
        number("held_rigid", &T::held_rigid),
        flag_words("mobility_flags", &T::mobility_flags, mobility_flag_words()),
        optional_record("attack", &T::attack, attack_part_fields()),
        number("primary_grasp", &T::primary_grasp),
        number("template_value", &T::template_value),
        keyed_chances("connection_chances", &T::connection_chances, [] () -> const WordTable& {
            // Static because keyed_chances keeps a reference to it. The surrounding lambda is
            // called on the spot and only serves to give the table a home.
            static const WordTable t = words_of(CONNECTION_LOCATION_NAMES);
            return t;
        }()),
        word("muscles", &T::muscles, muscle_control_words()),
        pair("size", &T::size),
        number("divisor", &T::divisor),
        number("socket", &T::socket),
        pair("socket_force", &T::socket_force),
        text("model_file", &T::model_file),
        pair("body_temperature_modifier", &T::body_temperature_modifier),
    };
    return fields;
}

const Fields<GrowthDefinition>& growth_definition_fields() {
    using G = GrowthDefinition;
    // Codes run from 0 for Monotone to 7 for Symbol and index pattern_chances of a growth
    // definition. The order differs from the one noted for the pattern_chances of a
    // PatternTemplate, so positions cannot be carried over from one to the other.
    static const WordTable pattern_words = words_of(
        std::array{"Monotone", "Stripes", "Mottled", "Fades", "Checkered", "Diamonds", "Spots", "Symbol"});
    // Like pattern_words, this must be static, as the field built below refers to it after this
    // function has returned.
    static const WordTable location_words = words_of(GROWTH_LOCATION_NAMES);
    static const Fields<G> fields = {
        text("name", &G::name),
        text("group_name", &G::group_name),
        word("shape_kind", &G::shape_kind, shape_kind_words()),
        custom<G>("shape", [](BuildContext& c, const Json& v, G& g) { read_shape_range(c, v, g.shape, g.shape_kind); },
                  [](const BuildContext& c, const G& g) { return write_shape_range(c, g.shape, g.shape_kind); }),
        record("material", &G::material, material_choice_fields()),
        keyed_chances("pattern_chances", &G::pattern_chances, pattern_words),
        keyed_chances("location_chances", &G::location_chances, location_words),
        pair("density", &G::density),
        number("circulation", &G::circulation),
        number("pain", &G::pain),
        number("nerves", &G::nerves),
        optional_choice("scar_material", &G::scar_material),
        pair("heal_time", &G::heal_time),
        pair("pain_decrease_time", &G::pain_decrease_time),
        number("scar_depth_low", &G::scar_depth_low),
        number("scar_depth_high", &G::scar_depth_high),
        optional_record("attack", &G::attack, attack_part_fields()),
        number("force_attack", &G::force_attack),
        number("socket", &G::socket),
        pair("socket_force", &G::socket_force),
        pair("size", &G::size),
        number("divisor", &G::divisor),
    };
    return fields;
}

// Maps a source file to its forms, and each form to its nodes. The map is created on the first
// call, so it is ready no matter which caller comes first.
std::map<std::string, std::vector<std::vector<FormNode>>>& forms_by_file() {
    static std::map<std::string, std::vector<std::vector<FormNode>>> m;
    return m;
}

}  // namespace

const WordTable& body_section_words() {
    static const WordTable t = [] {
        WordTable w = words_of(std::array{"Body", "Head", "Arm", "Leg", "Hand", "Foot"});
        // Codes from 6 up to the section count have no name of their own but still need a word
        // that can be written and read back. With a count of 8 this would add "Not Used 6" and
        // "Not Used 7".
        for (int i = 6; i < BODY_SECTION_COUNT; ++i) w.words.emplace_back("Not Used " + std::to_string(i), i);
        return w;
    }();
    return t;
}
const WordTable& form_node_place_words() {
    static const WordTable t = words_of(FORM_NODE_PLACE_NAMES);
    return t;
}
const WordTable& shape_kind_words() {
    static const WordTable t = words_of(SHAPE_KIND_NAMES);
    return t;
}
const WordTable& mobility_group_words() {
    static const WordTable t = words_of(MOBILITY_GROUP_NAMES);
    return t;
}
const WordTable& mobility_flag_words() {
    // These codes are flag constants, not list positions, so the order of the entries carries no
    // meaning here.
    static const WordTable t = {{{"Bend Forward on Ground", MOBILITY_BEND_FORWARD_ON_GROUND},
                                 {"Always Seek Up", MOBILITY_SEEK_UP},
                                 {"Always Seek Down", MOBILITY_SEEK_DOWN}}};
    return t;
}
const WordTable& muscle_control_words() {
    static const WordTable t = words_of(MUSCLE_CONTROL_NAMES);
    return t;
}
const WordTable& function_type_words() {
    static const WordTable t = words_of(FUNCTION_TYPE_NAMES);
    return t;
}
const WordTable& impair_damage_words() {
    static const WordTable t = words_of(IMPAIR_DAMAGE_NAMES);
    return t;
}
const WordTable& function_temperature_words() {
    static const WordTable t = {{{"Low", FUNCTION_LOW_TEMPERATURE}, {"High", FUNCTION_HIGH_TEMPERATURE}}};
    return t;
}
const WordTable& attack_skill_words() {
    // Codes start at 15, not 0: Punching is 15, Kicking 16, and so on to Clawing at 22.
    static const WordTable t = words_of(
        std::array{"Punching", "Kicking", "Elbowing", "Biting", "Kneeing", "Butting", "Bumping", "Clawing"}, 15);
    return t;
}
const WordTable& part_designation_words() {
    static const WordTable t = words_of(PART_DESIGNATION_NAMES);
    return t;
}

// Fills a shape block from its JSON object. The kind decides which keys exist and where their
// values lie, so it must be the same kind the block is later written with. Symbol lists and colour
// patterns are handled by name; every other key is looked up in the field list of the kind and
// stored at that field's offset.
void read_shape_range(BuildContext& c, const Json& value, ShapeRangeBlock& block, int16_t kind) {
    require_object(c, value);
    // The parts are released while the block still refers to them; the assignment that follows
    // then blanks it. Any shape defaults set earlier go as well, so a key left out of the source
    // keeps the blank block's value, not the default building block's.
    free_shape_range_parts(block);
    block = ShapeRangeBlock{};
    const auto fields = shape_range_fields(kind);
    for (auto it = value.begin(); it != value.end(); ++it) {
        PathScope p(c, it.key());
        const Json& v = it.value();
        if (kind == SHAPE_COMPLEX_SHAPE && it.key() == "possible_shapes") {
            read_symbol_chances(c, v, block.complex_shapes, block.complex_shape_chances);
            continue;
        }
        if (kind == SHAPE_EYE && it.key() == "pupil_shapes") {
            read_symbol_chances(c, v, block.pupil_shapes, block.pupil_shape_chances);
            continue;
        }
        // Colour patterns are members of the block and not offset fields, so they are matched
        // here, before the field list is searched. Each key counts only for its own kind:
        // "iris_colours" on a flower falls through and fails as an unknown field.
        PatternTemplate* colours = nullptr;
        if (kind == SHAPE_EYE && it.key() == "iris_colours") colours = &block.iris_colours;
        if (kind == SHAPE_EYE && it.key() == "pupil_colours") colours = &block.pupil_colours;
        if (kind == SHAPE_FLOWER && it.key() == "stamen_colours") colours = &block.stamen_colours;
        if (kind == SHAPE_FLOWER && it.key() == "pistil_colours") colours = &block.pistil_colours;
        if (colours) {
            read_pattern_template_source(c, v, *colours);
            continue;
        }
        const ShapeRangeFieldInfo* field = nullptr;
        for (const ShapeRangeFieldInfo& f : fields)
            if (snake_case(f.name) == it.key()) field = &f;
        // The switch below uses field without another test, so this relies on fail not returning.
        if (!field) c.fail("no such field for shape kind " + shape_kind_words().word_of(kind));
        // Offsets are in bytes, and an int16 takes two: for a field at offset 8, value 3 lies at 8
        // + 2 * 3 = 14. The sum is stored in a uint8_t, so it has to stay below 256.
        auto int16_at = [&](size_t i) { return ShapeField<int16_t>{static_cast<uint8_t>(field->offset + 2 * i)}; };
        switch (field->item) {
        case ShapeRangeItem::FLOAT_PAIR: {
            const Json& a = require_array(c, v);
            if (a.size() != 2) c.fail("expected [low, high]");
            set_shape_field(block, ShapeField<float>{field->offset}, static_cast<float>(read_double(c, a[0])));
            // The high value directly follows the low one, 4 bytes on, the size of a float.
            set_shape_field(block, ShapeField<float>{static_cast<uint8_t>(field->offset + 4)},
                            static_cast<float>(read_double(c, a[1])));
            break;
        }
        case ShapeRangeItem::INT16_PAIR: {
            const Json& a = require_array(c, v);
            if (a.size() != 2) c.fail("expected [low, high]");
            for (size_t i = 0; i < 2; ++i) {
                PathScope q(c, i);
                set_shape_field(block, int16_at(i), static_cast<int16_t>(read_integer(c, a[i], INT16_MIN, INT16_MAX)));
            }
            break;
        }
        case ShapeRangeItem::CHANCES: {
            const Json& a = require_array(c, v);
            // More values than the field has room for would be written over whatever follows it in
            // the block. Fewer are allowed and leave the remaining slots as the reset left them.
            if (a.size() > field->count) c.fail("at most " + std::to_string(field->count) + " chances");
            for (size_t i = 0; i < a.size(); ++i) {
                PathScope q(c, i);
                // Chances in a list run to 10000, while a single percent chance, below, runs only
                // to 100.
                set_shape_field(block, int16_at(i), static_cast<int16_t>(read_integer(c, a[i], 0, 10000)));
            }
            break;
        }
        case ShapeRangeItem::PERCENT_CHANCE:
            set_shape_field(block, int16_at(0), static_cast<int16_t>(read_integer(c, v, 0, 100)));
            break;
        }
    }
    // An iris, pupil, stamens or pistils that exist store their colours: without any given they
    // get the editor's new template, as they would in the editor.
    auto present = [&](PatternTemplate& colours, bool exists) {
        // Only a missing colour list triggers the template. An empty list counts as given and is
        // kept; a null one does not, and the whole pattern is then set up anew.
        if (exists && !colours.colours) init_material_template(colours);
    };
    // This has to wait until all keys are read, because the chance that decides whether an iris
    // exists may come after or without its colours.
    if (kind == SHAPE_EYE) {
        present(block.iris_colours, get_shape_field(block, EYE_RANGE.iris_chance) > 0);
        present(block.pupil_colours, get_shape_field(block, EYE_RANGE.pupil_chance) > 0);
    }
    if (kind == SHAPE_FLOWER) {
        // The high end of the range decides: [0, 3] can give stamens and so needs colours, [0, 0]
        // cannot.
        present(block.stamen_colours, get_shape_field(block, FLOWER_RANGE.number_of_stamens.high()) > 0);
        present(block.pistil_colours, get_shape_field(block, FLOWER_RANGE.number_of_pistils.high()) > 0);
    }
}

// The reverse of read_shape_range: it goes through the same field list and makes keys with the
// same snake_case, so the reader finds them again. A field kind added to one switch needs its
// counterpart in the other.
Json write_shape_range(const BuildContext& c, const ShapeRangeBlock& block, int16_t kind) {
    Json o = Json::object();
    for (const ShapeRangeFieldInfo& f : shape_range_fields(kind)) {
        auto int16_at = [&](size_t i) { return get_shape_field(block, ShapeField<int16_t>{static_cast<uint8_t>(f.offset + 2 * i)}); };
        const std::string key = snake_case(f.name);
        switch (f.item) {
        case ShapeRangeItem::FLOAT_PAIR:
            o[key] = Json::array({static_cast<double>(get_shape_field(block, ShapeField<float>{f.offset})),
                                  static_cast<double>(get_shape_field(block, ShapeField<float>{static_cast<uint8_t>(f.offset + 4)}))});
            break;
        case ShapeRangeItem::INT16_PAIR: o[key] = Json::array({int16_at(0), int16_at(1)}); break;
        case ShapeRangeItem::CHANCES: {
            Json a = Json::array();
            // All slots are written, including those the source never gave, so the output can be
            // longer than the list that was read.
            for (size_t i = 0; i < f.count; ++i) a.push_back(int16_at(i));
            o[key] = a;
            break;
        }
        case ShapeRangeItem::PERCENT_CHANCE: o[key] = int16_at(0); break;
        }
    }
    if (kind == SHAPE_COMPLEX_SHAPE) o["possible_shapes"] = write_symbol_chances(c, block.complex_shapes, block.complex_shape_chances);
    if (kind == SHAPE_EYE) {
        // Written for every eye, whether or not its chances let an iris or pupil exist.
        o["iris_colours"] = write_record(c, block.iris_colours, pattern_template_fields());
        o["pupil_colours"] = write_record(c, block.pupil_colours, pattern_template_fields());
        o["pupil_shapes"] = write_symbol_chances(c, block.pupil_shapes, block.pupil_shape_chances);
    }
    if (kind == SHAPE_FLOWER) {
        o["stamen_colours"] = write_record(c, block.stamen_colours, pattern_template_fields());
        o["pistil_colours"] = write_record(c, block.pistil_colours, pattern_template_fields());
    }
    return o;
}

const Fields<AttackPart>& attack_part_fields() {
    static const Fields<AttackPart> fields = {
        word("attack_skill", &AttackPart::attack_skill, attack_skill_words()),
        number("primary_attacker", &AttackPart::primary_attacker),
    };
    return fields;
}

const Fields<PatternTemplate>& pattern_template_fields() {
    using P = PatternTemplate;
    static const Fields<P> fields = {
        custom<P>("colours",
                  [](BuildContext& c, const Json& v, P& p) {
                      // Null and an empty list are different states: null means there is no list
                      // at all, [] means a list with no colours. The writer keeps them apart in
                      // the same way.
                      if (v.is_null()) {
                          p.colours.reset();
                          return;
                      }
                      const Json& a = require_array(c, v);
                      // Starts a fresh list, so colours from the template set up beforehand are
                      // replaced and not added to.
                      p.colours.emplace();
                      for (size_t i = 0; i < a.size(); ++i) {
                          PathScope q(c, i);
                          auto colour = std::make_unique<VariationColour>();
                          read_record(c, a[i], *colour, variation_colour_fields());
                          p.colours->push_back(std::move(colour));
                      }
                  },
                  [](const BuildContext& c, const P& p) {
                      if (!p.colours) return Json(nullptr);
                      Json a = Json::array();
                      for (const auto& colour : *p.colours)
                          a.push_back(colour ? write_record(c, *colour, variation_colour_fields()) : Json(nullptr));
                      return a;
                  }),
        // Monotone, Striped, Fades, Checkered, Mottled, Spots, Diamonds, Symbol.
        array_numbers("pattern_chances", &P::pattern_chances),
        pair("pattern_detail", &P::pattern_detail),
        pair("roughness", &P::roughness),
        pair("moistness", &P::moistness),
        custom<P>("further_ranges",
                  [](BuildContext& c, const Json& v, P& p) {
                      const Json& a = require_array(c, v);
                      // The ranges sit in a fixed array, so the count is checked before indexing.
                      // Fewer ranges leave the later ones unchanged.
                      if (a.size() > p.further_ranges.size()) c.fail("at most 3 ranges");
                      for (size_t i = 0; i < a.size(); ++i) {
                          PathScope q(c, i);
                          const Json& r = require_array(c, a[i]);
                          if (r.size() != 2) c.fail("expected [low, high]");
                          read_number(c, r[0], p.further_ranges[i].low);
                          read_number(c, r[1], p.further_ranges[i].high);
                      }
                  },
                  [](const BuildContext&, const P& p) {
                      Json a = Json::array();
                      for (const Int16Pair& r : p.further_ranges) a.push_back(Json::array({r.low, r.high}));
                      return a;
                  }),
        number("further_value", &P::further_value),
        number("pattern_variability", &P::pattern_variability),
    };
    return fields;
}

// The template is set up first and the source laid over it, so a field left out keeps the editor's
// value. In the other order the template would overwrite what was read.
void read_pattern_template_source(BuildContext& c, const Json& value, PatternTemplate& pattern) {
    init_material_template(pattern);
    read_record(c, value, pattern, pattern_template_fields());
}

// The "material" and "motif_material" fields exclude each other, and reading either also sets the
// kind, so the source need not give "kind". On writing, at least one of the two is null, depending
// on the kind.
const Fields<MaterialChoice>& material_choice_fields() {
    using M = MaterialChoice;
    static const WordTable kind_words = {{{"fixed", MATERIAL_CHOICE_FIXED}, {"motif material", MATERIAL_CHOICE_SPEC}}};
    static const Fields<M> fields = {
        word("kind", &M::kind, kind_words),
        custom<M>("material",
                  [](BuildContext& c, const Json& v, M& m) {
                      // A fixed choice stores neither a motif material nor a state of its own.
                      m.kind = MATERIAL_CHOICE_FIXED;
                      m.spec = 0;
                      // A "state" read after this field stands, while one read before it is zeroed
                      // here.
                      m.state = 0;
                      m.material = std::make_unique<MaterialRef>();
                      // The new reference gets its starting values before the source is read into
                      // it, and is checked only once all its fields are in.
                      init_material_ref(*m.material);
                      read_record(c, v, *m.material, material_ref_fields());
                      check_material_ref(c, *m.material);
                  },
                  [](const BuildContext& c, const M& m) {
                      if (m.kind != MATERIAL_CHOICE_FIXED || !m.material) return Json(nullptr);
                      return write_record(c, *m.material, material_ref_fields());
                  }),
        custom<M>("motif_material",
                  [](BuildContext& c, const Json& v, M& m) {
                      m.kind = MATERIAL_CHOICE_SPEC;
                      // Stored as a number found from the listed files, not as the name. The
                      // writer's name_at turns it back using the same list, so the list must be
                      // the same for both.
                      m.spec = static_cast<int16_t>(resolve_name(c, SPEC_KIND, listed_files(c, SPEC_KIND), read_string(c, v)));
                  },
                  [](const BuildContext& c, const M& m) {
                      if (m.kind == MATERIAL_CHOICE_FIXED) return Json(nullptr);
                      return Json(name_at(c, SPEC_KIND, listed_files(c, SPEC_KIND), m.spec));
                  }),
        number("state", &M::state),
        number_list("special_chances", &M::special_chances),
        pattern_list("special_properties", &M::special_properties),
    };
    return fields;
}

const Fields<FunctionTemplate>& function_template_fields() {
    using F = FunctionTemplate;
    static const Fields<F> fields = {
        word("type", &F::type, function_type_words()),
        word("damage_to_impair", &F::damage_to_impair, impair_damage_words()),
        number("tissue_layer", &F::tissue_layer),
        number("growth", &F::growth),
        flag_words("temperature_flags", &F::temperature_flags, function_temperature_words()),
        pair("start_min_temp", &F::start_min_temp),
        pair("end_min_temp", &F::end_min_temp),
        pair("start_max_temp", &F::start_max_temp),
        pair("end_max_temp", &F::end_max_temp),
        number("field", &F::field),
    };
    return fields;
}

const Fields<GrowthEntryTemplate>& growth_entry_template_fields() {
    using G = GrowthEntryTemplate;
    static const Fields<G> fields = {
        text("name", &G::name),
        text("group_name", &G::group_name),
        reference("growth_definition", &G::growth_definition, GROWTH_KIND),
        number("symmetry_tie", &G::symmetry_tie),
        number("uniqueness_chance", &G::uniqueness_chance),
        reference("forced_location", &G::forced_location, ADJUNCT_KIND, true),
        // Only the Above chance is stored.
        custom<G>("above_chance", [](BuildContext& c, const Json& v, G& g) { read_number(c, v, g.location_chances[0]); },
                  [](const BuildContext&, const G& g) { return Json(g.location_chances[0]); }),
        number("existence_chance", &G::existence_chance),
        number("local_chance", &G::local_chance),
        number("local_tests", &G::local_tests),
    };
    return fields;
}

// Used for the "tissue_layers" records of a component template. The layer's own "growth_entries"
// are read through the growth entry table, one level further down.
const Fields<TissueLayerTemplate>& tissue_layer_template_fields() {
    using L = TissueLayerTemplate;
    static const Fields<L> fields = {
        text("name", &L::name),
        record("material", &L::material, material_choice_fields()),
        number("depth", &L::depth),
        number("circulation", &L::circulation),
        number("pain", &L::pain),
        number("nerves", &L::nerves),
        optional_choice("scar_material", &L::scar_material),
        pair("heal_time", &L::heal_time),
        pair("pain_decrease_time", &L::pain_decrease_time),
        number("scar_depth_low", &L::scar_depth_low),
        number("scar_depth_high", &L::scar_depth_high),
        number("connector", &L::connector),
        records("growth_entries", &L::growth_entries, growth_entry_template_fields()),
    };
    return fields;
}

void read_component_template_source(BuildContext& c, const Json& value, ComponentTemplate& block) {
    require_object(c, value);
    // The kind is needed before anything else, as it picks the default block and the layout that
    // the "shape" field is read with. It is therefore taken from the source ahead of read_record,
    // which later meets "shape_kind" again as an ordinary field. Without one the block is an
    // appendage.
    int16_t kind = SHAPE_APPENDAGE;
    if (value.contains("shape_kind")) {
        PathScope p(c, "shape_kind");
        kind = static_cast<int16_t>(shape_kind_words().value_of(c, value["shape_kind"]));
    }
    init_default_building_block(block, kind);
    read_record(c, value, block, component_template_fields());
}

Json write_component_template_source(const BuildContext& c, const ComponentTemplate& block) {
    return write_record(c, block, component_template_fields());
}

// Sets the shape kind early so that "shape" is read with the right layout whichever field comes
// first. No defaults are set here: fields the source leaves out, the kind included, keep what the
// caller put in growth.
void read_growth_definition_source(BuildContext& c, const Json& value, GrowthDefinition& growth) {
    require_object(c, value);
    if (value.contains("shape_kind")) {
        PathScope p(c, "shape_kind");
        growth.shape_kind = static_cast<int16_t>(shape_kind_words().value_of(c, value["shape_kind"]));
    }
    read_record(c, value, growth, growth_definition_fields());
}

Json write_growth_definition_source(const BuildContext& c, const GrowthDefinition& growth) {
    return write_record(c, growth, growth_definition_fields());
}

// Registering a file again replaces its forms, which leaves pointers got from form_nodes for that
// file dangling. Pointers into other files' forms stay valid, since map entries do not move.
void register_form_nodes(const std::string& file, std::vector<std::vector<FormNode>> forms) {
    forms_by_file()[file] = std::move(forms);
}

// Finds a form by its number counted across all files in order. With files of 3 and 2 forms, form
// 4 is not in 0 to 2, the base becomes 3, and it is entry 4 - 3 = 1 of the second file. The files
// must come in the order the numbering was made with. A negative or too large number gives null,
// and the map keeps ownership of the result.
const std::vector<FormNode>* form_nodes(const std::vector<std::string>& files, int32_t form) {
    int32_t base = 0;
    for (const std::string& f : files) {
        auto it = forms_by_file().find(f);
        // Without this file's count the base for all later files is unknown, so the search stops
        // here instead of skipping on and returning the wrong form.
        if (it == forms_by_file().end()) return nullptr;
        if (form >= base && form < base + static_cast<int32_t>(it->second.size()))
            return &it->second[static_cast<size_t>(form - base)];
        base += static_cast<int32_t>(it->second.size());
    }
    return nullptr;
}
