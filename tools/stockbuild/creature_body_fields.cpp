/*
 * Turns a creature's body definition from source JSON into the game's records and back again. Each
 * record type has a table of fields, each field pairing a reader with a writer, and the tables
 * nest from the body down through parts, adjuncts and components to tissue layers and growths.
 * References to body parts are written as names and stored as indices, resolved through one list
 * of part names shared by the whole file. The reader and the writer of a body's parts fill that
 * list, so the parts must be handled before any other field that names a part. A shape is read by
 * its kind, which decides the fields it may have.
 */
#include "creature_body_fields.h"

#include <cctype>
#include <limits>
#include <memory>

#include "defs/species_file.h"
#include "material_fields.h"
#include "platform/game_files.h"
#include "species_fields.h"

namespace {

// The part names of the body being read or written, so that the body's references to its parts
// are names. Bodies do not nest, so one list serves.
std::vector<std::string> body_part_names;

// Accepts a part's position or its name. With 12 parts the numbers -1 to 11 are accepted, and -1
// passes through unchanged as no part. The answer depends on body_part_names holding the names of
// the body being read.
int64_t part_index(const BuildContext& c, const Json& v) {
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i < -1 || i >= static_cast<int64_t>(body_part_names.size())) c.fail("no body part " + std::to_string(i));
        return i;
    }
    const std::string name = read_string(c, v);
    // The first match wins, so where two parts share a name the later one has to be given by its
    // number.
    for (size_t i = 0; i < body_part_names.size(); ++i)
        if (names_equal(body_part_names[i], name)) return static_cast<int64_t>(i);
    // The function can end here without a return value because fail does not return.
    c.fail("no body part named \"" + name + "\"");
}

// The reverse of part_index. An index outside the list, -1 above all, is written as a plain
// number, and part_index takes -1 back in the same form.
Json part_name(int64_t i) {
    if (i >= 0 && static_cast<size_t>(i) < body_part_names.size()) return Json(body_part_names[static_cast<size_t>(i)]);
    return Json(i);
}

// A single reference to a body part, stored in whatever integer type the member has. The member
// pointer is captured by value because the two functions live on in the field table after this
// call has returned.
template <class R, class T>
Field<R> part_ref(std::string name, T R::*member) {
    return {std::move(name), [member](BuildContext& c, const Json& v, R& r) { r.*member = static_cast<T>(part_index(c, v)); },
            [member](const BuildContext&, const R& r) { return part_name(static_cast<int64_t>(r.*member)); }};
}

// A list of part references, each entry following the rules of part_ref. Reading replaces the list
// rather than adding to it.
template <class R, class T>
Field<R> part_ref_list(std::string name, std::vector<T> R::*member) {
    return {std::move(name),
            [member](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                (r.*member).clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    // Puts the entry's position on the context's path while the entry is read, and
                    // takes it off again when the scope ends.
                    PathScope p(c, i);
                    (r.*member).push_back(static_cast<T>(part_index(c, a[i])));
                }
            },
            [member](const BuildContext&, const R& r) {
                Json a = Json::array();
                // Each index is named on its own, so a list may mix names with plain numbers such
                // as -1.
                for (T i : r.*member) a.push_back(part_name(i));
                return a;
            }};
}

// A list of words (tract node roles).
template <class R, class T>
Field<R> word_list(std::string name, std::vector<T> R::*member, const WordTable& table) {
    // The table is captured by reference, so it must outlive the field. The word tables below
    // satisfy this because they are function statics; a temporary table would leave the field with
    // a dangling reference.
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

// Three coordinates in the order x, y, z. The size is tested before the loop, which indexes
// exactly three entries of the source array.
template <class R>
Field<R> xyz(std::string name, std::array<float, 3> R::*member) {
    return {std::move(name),
            [member](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                if (a.size() != 3) c.fail("x, y and z");
                for (size_t k = 0; k < 3; ++k) {
                    PathScope p(c, k);
                    read_number(c, a[k], (r.*member)[k]);
                }
            },
            [member](const BuildContext&, const R& r) {
                return Json::array({(r.*member)[0], (r.*member)[1], (r.*member)[2]});
            }};
}

// A MaterialRef behind a pointer (scars, the blood): absent or null for none.
template <class R>
Field<R> optional_material_ref(std::string name, std::unique_ptr<MaterialRef> R::*member) {
    // Null clears the member. Otherwise a new reference is filled and checked on its own, and
    // moved into the record last, so a reference that fails its check never reaches the record.
    return {std::move(name),
            [member](BuildContext& c, const Json& v, R& r) {
                if (v.is_null()) {
                    (r.*member).reset();
                    return;
                }
                auto ref = std::make_unique<MaterialRef>();
                // Sets the starting values first, so that fields the source leaves out hold the
                // values of an initialised reference.
                init_material_ref(*ref);
                read_record(c, v, *ref, material_ref_fields());
                check_material_ref(c, *ref);
                r.*member = std::move(ref);
            },
            [member](const BuildContext& c, const R& r) {
                // A missing reference is written as null, which the reader above turns back into
                // no reference.
                return r.*member ? write_record(c, *(r.*member), material_ref_fields()) : Json(nullptr);
            }};
}

// ---- Word tables ----

const WordTable& shape_kind_words() {
    // The tables in this section are built on first use and kept for the whole run, and the fields
    // that use them hold references to them.
    static const WordTable t = words_of(SHAPE_KIND_NAMES);
    return t;
}
const WordTable& mobility_group_words() {
    static const WordTable t = words_of(MOBILITY_GROUP_NAMES);
    return t;
}
const WordTable& mobility_flag_words() {
    // These values are flag constants rather than positions in a name array, so the words are
    // paired with them by hand.
    static const WordTable t = {{{"bend forward on ground", MOBILITY_BEND_FORWARD_ON_GROUND},
                                 {"always seek up", MOBILITY_SEEK_UP},
                                 {"always seek down", MOBILITY_SEEK_DOWN}}};
    return t;
}
const WordTable& muscle_words() {
    static const WordTable t = words_of(MUSCLE_CONTROL_NAMES);
    return t;
}
const WordTable& connection_location_words() {
    static const WordTable t = words_of(CONNECTION_LOCATION_NAMES);
    return t;
}
// The stored value also serves as an index into FUNCTION_TYPE_NAMES when the species checks word a
// message, so words and values must come from that same array.
const WordTable& function_type_words() {
    static const WordTable t = words_of(FUNCTION_TYPE_NAMES);
    return t;
}
const WordTable& impair_words() {
    static const WordTable t = words_of(IMPAIR_DAMAGE_NAMES);
    return t;
}
const WordTable& temperature_flag_words() {
    // Flags again, paired by hand; a function can carry low, high, both or neither.
    static const WordTable t = {{{"low", FUNCTION_LOW_TEMPERATURE}, {"high", FUNCTION_HIGH_TEMPERATURE}}};
    return t;
}
const WordTable& growth_pattern_words() {
    static const WordTable t = words_of(GROWTH_PATTERN_NAMES);
    return t;
}
const WordTable& growth_location_words() {
    static const WordTable t = words_of(GROWTH_LOCATION_NAMES);
    return t;
}
const WordTable& designation_words() {
    static const WordTable t = words_of(PART_DESIGNATION_NAMES);
    return t;
}
const WordTable& form_place_words() {
    static const WordTable t = words_of(FORM_NODE_PLACE_NAMES);
    return t;
}
const WordTable& relation_words() {
    static const WordTable t = words_of(RELATION_KIND_NAMES);
    return t;
}
const WordTable& tract_type_words() {
    static const WordTable t = words_of(TRACT_TYPE_NAMES);
    return t;
}
// The species checks compare a node's stored roles with the role constants and look their names up
// in this same array, so its order must follow the constants.
const WordTable& tract_role_words() {
    static const WordTable t = words_of(TRACT_NODE_ROLE_NAMES);
    return t;
}
const WordTable& consciousness_words() {
    static const WordTable t = words_of(CONSCIOUSNESS_KIND_NAMES);
    return t;
}
const WordTable& respiration_words() {
    static const WordTable t = words_of(RESPIRATION_KIND_NAMES);
    return t;
}
const WordTable& circulation_words() {
    static const WordTable t = words_of(CIRCULATION_KIND_NAMES);
    return t;
}

// ---- Shapes ----

std::string snake_case(const char* label) {
    // Makes a source key from a field's label: letters become lower case, separators become
    // underscores, and dots and brackets vanish. "Number of petals (max.)" gives
    // "number_of_petals_max". Both read_shape and write_shape go through here, so the key written
    // is the key read back, and a change to the rule changes the source format.
    std::string s;
    for (const char* p = label; *p; ++p) {
        const char ch = *p;
        if (ch == ' ' || ch == '-' || ch == '/') {
            // A run of separators gives one underscore and a leading one gives none: "Width - top"
            // becomes "width_top".
            if (!s.empty() && s.back() != '_') s += '_';
        } else if (ch != '.' && ch != '(' && ch != ')') {
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which a plain char can hold.
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
    }
    return s;
}

// Fills a shape's raw bytes from named fields. The kind comes first, wherever it stands in the
// source, because it decides which fields exist and at which offsets they lie.
void read_shape(BuildContext& c, const Json& v, ShapeBlock& shape, int16_t& kind) {
    require_object(c, v);
    if (!v.contains("kind")) c.fail("a shape gives its \"kind\"");
    {
        PathScope p(c, "kind");
        kind = static_cast<int16_t>(shape_kind_words().value_of(c, v["kind"]));
    }
    // Clears the whole block, so a field the source leaves out is zero and nothing of an earlier
    // shape of another kind remains.
    shape.bytes.fill(0);
    // Goes through the keys given rather than the fields known, so a misspelt key fails instead of
    // being ignored.
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() == "kind") continue;
        PathScope p(c, it.key());
        const ShapeFieldInfo* field = nullptr;
        // Keys are matched against the converted labels. The loop does not stop at a match, so the
        // labels of one kind must stay distinct after conversion or the last one would take the
        // value.
        for (const ShapeFieldInfo& f : shape_fields(kind))
            if (snake_case(f.name) == it.key()) field = &f;
        if (!field) c.fail("no such field of a " + std::string(shape_kind_name(kind)) + " shape");
        double value;
        if (it.value().is_string()) {
            WordTable words;
            // A word's value is its position in the field's list, so the third word is stored as
            // 2.
            for (size_t i = 0; i < field->words.size(); ++i) words.words.push_back({field->words[i], static_cast<int64_t>(i)});
            value = static_cast<double>(words.value_of(c, it.value()));
        } else {
            value = read_double(c, it.value());
        }
        // The range is tested on the double, before the casts below narrow it, and applies to
        // words as well as numbers. Both ends are allowed: with limits 0 and 10, the value 10
        // passes and 10.5 fails.
        if (value < field->low || value > field->high)
            c.fail("outside " + std::to_string(field->low) + " to " + std::to_string(field->high));
        // The type decides how many bytes are stored at the offset and in what form, so it must be
        // the type the field is later read with. The casts to integer types drop a fraction: 2.9
        // would be stored as 2.
        switch (field->type) {
        case ShapeValueType::BYTE: set_shape_field(shape, ShapeField<uint8_t>{field->offset}, static_cast<uint8_t>(value)); break;
        case ShapeValueType::INT16: set_shape_field(shape, ShapeField<int16_t>{field->offset}, static_cast<int16_t>(value)); break;
        case ShapeValueType::INT32: set_shape_field(shape, ShapeField<int32_t>{field->offset}, static_cast<int32_t>(value)); break;
        case ShapeValueType::FLOAT: set_shape_field(shape, ShapeField<float>{field->offset}, static_cast<float>(value)); break;
        }
    }
    // Their colour patterns have no source form.
    if (kind == SHAPE_EYE && (get_shape_field(shape, EYE_SHAPE.has_iris) || get_shape_field(shape, EYE_SHAPE.has_pupil)))
        c.fail("eyes with an iris or pupil are not written by the stock sources");
    // Tested after all keys have been stored, so the order of the keys does not matter, and a
    // count given explicitly as zero is accepted.
    if (kind == SHAPE_FLOWER &&
        (get_shape_field(shape, FLOWER_SHAPE.number_of_stamens) || get_shape_field(shape, FLOWER_SHAPE.number_of_pistils)))
        c.fail("flowers with stamens or pistils are not written by the stock sources");
}

// The reverse of read_shape. Every field of the kind is written, zeros included, so the output
// shows the whole shape even where the source left fields out.
Json write_shape(const ShapeBlock& shape, int16_t kind) {
    Json out = Json::object();
    out["kind"] = shape_kind_words().word_of(kind);
    for (const ShapeFieldInfo& f : shape_fields(kind)) {
        double value = 0;
        switch (f.type) {
        case ShapeValueType::BYTE: value = get_shape_field(shape, ShapeField<uint8_t>{f.offset}); break;
        case ShapeValueType::INT16: value = get_shape_field(shape, ShapeField<int16_t>{f.offset}); break;
        case ShapeValueType::INT32: value = get_shape_field(shape, ShapeField<int32_t>{f.offset}); break;
        case ShapeValueType::FLOAT: value = get_shape_field(shape, ShapeField<float>{f.offset}); break;
        }
        const size_t code = static_cast<size_t>(value);
        // A word is used when the value is a whole number inside the word list. With 3 words, 2 is
        // written as the third word, while 3 and 1.5 are written as numbers.
        if (!f.words.empty() && value >= 0 && code < f.words.size() && static_cast<double>(code) == value)
            out[snake_case(f.name)] = f.words[code];
        else
            out[snake_case(f.name)] = value;
    }
    return out;
}

// One source key fills two members, the block and its kind, because the bytes of a block mean
// nothing without the kind they were written for.
template <class R>
Field<R> shape_field(ShapeBlock R::*shape, int16_t R::*kind) {
    return {"shape", [shape, kind](BuildContext& c, const Json& v, R& r) { read_shape(c, v, r.*shape, r.*kind); },
            [shape, kind](const BuildContext&, const R& r) { return write_shape(r.*shape, r.*kind); }};
}

// ---- Component records ----

const Fields<AttackPart>& attack_fields() {
    static const Fields<AttackPart> fields = {
        number("attack_skill", &AttackPart::attack_skill),
        yes_no("primary_attacker", &AttackPart::primary_attacker),
    };
    return fields;
}

// The shape key covers both the growth's shape and its shape_kind. The scar material may be null.
// A growth's position in its layer's list matters, because functions and default attacks refer to
// it by number.
const Fields<Growth>& growth_fields() {
    static const Fields<Growth> fields = {
        text("name", &Growth::name),
        text("group_name", &Growth::group_name),
        number("shared_name_index", &Growth::shared_name_index),
        material_ref("material", &Growth::material),
        shape_field(&Growth::shape, &Growth::shape_kind),
        word("pattern_type", &Growth::pattern_type, growth_pattern_words()),
        reference("pattern_symbol", &Growth::pattern_symbol, "sym"),
        number("pattern_detail", &Growth::pattern_detail),
        number("pattern_number", &Growth::pattern_number),
        word("location", &Growth::location, growth_location_words()),
        number("location_adjunct", &Growth::location_adjunct),
        number("number", &Growth::number),
        number("circulation", &Growth::circulation),
        number("pain", &Growth::pain),
        number("nerves", &Growth::nerves),
        optional_material_ref("scar_material", &Growth::scar_material),
        number("heal_time", &Growth::heal_time),
        number("pain_decrease_time", &Growth::pain_decrease_time),
        number("scar_depth_low", &Growth::scar_depth_low),
        number("scar_depth_high", &Growth::scar_depth_high),
        optional_record("attack", &Growth::attack, attack_fields()),
        yes_no("force_attack", &Growth::force_attack),
        yes_no("socket", &Growth::socket),
        number("socket_force", &Growth::socket_force),
        number("size", &Growth::size),
        number_list("material_variations", &Growth::material_variations),
        number_list("scar_variations", &Growth::scar_variations),
        number("model_frill", &Growth::model_frill),
    };
    return fields;
}

// The order of the layers in a component is significant: functions and default attacks name a
// layer by its position, so inserting or moving one means renumbering those references.
const Fields<TissueLayer>& tissue_layer_fields() {
    static const Fields<TissueLayer> fields = {
        text("name", &TissueLayer::name),
        material_ref("material", &TissueLayer::material),
        number("depth", &TissueLayer::depth),
        number("circulation", &TissueLayer::circulation),
        number("pain", &TissueLayer::pain),
        number("nerves", &TissueLayer::nerves),
        optional_material_ref("scar_material", &TissueLayer::scar_material),
        number("heal_time", &TissueLayer::heal_time),
        number("pain_decrease_time", &TissueLayer::pain_decrease_time),
        number("scar_depth_low", &TissueLayer::scar_depth_low),
        number("scar_depth_high", &TissueLayer::scar_depth_high),
        yes_no("structural", &TissueLayer::structural),
        number_list("material_variations", &TissueLayer::material_variations),
        number_list("scar_variations", &TissueLayer::scar_variations),
        records("growths", &TissueLayer::growths, growth_fields()),
    };
    return fields;
}

// Both tissue_layer and growth are plain positions within the same component, and a growth of -1
// means the layer itself. They are not tested here; the species checks fail a function whose layer
// or growth does not exist.
const Fields<PartFunction>& function_fields() {
    static const Fields<PartFunction> fields = {
        word("type", &PartFunction::type, function_type_words()),
        word("damage_to_impair", &PartFunction::damage_to_impair, impair_words()),
        number("tissue_layer", &PartFunction::tissue_layer),
        number("growth", &PartFunction::growth),
        flag_words("temperature_flags", &PartFunction::temperature_flags, temperature_flag_words()),
        number("start_min_temp", &PartFunction::start_min_temp),
        number("end_min_temp", &PartFunction::end_min_temp),
        number("start_max_temp", &PartFunction::start_max_temp),
        number("end_max_temp", &PartFunction::end_max_temp),
        number("field", &PartFunction::field),
    };
    return fields;
}

const Fields<CustomTexture>& custom_texture_fields() {
    static const Fields<CustomTexture> fields = {
        text("file_name", &CustomTexture::file_name),
        number("chance", &CustomTexture::chance),
    };
    return fields;
}

// Shared by body parts and their adjuncts, so a field added here becomes available to both. Some
// source keys differ from the member names: deformation_low fills deformation_degree_low, for
// example. The symmetry part is given by name, which needs the part names gathered beforehand,
// while the symmetry adjunct is a plain number.
const Fields<BodyComponent>& component_fields() {
    static const Fields<BodyComponent> fields = {
        shape_field(&BodyComponent::shape, &BodyComponent::shape_kind),
        number("size", &BodyComponent::size),
        yes_no("stance_part", &BodyComponent::stance_part),
        optional_record("attack", &BodyComponent::attack, attack_fields()),
        word("mobility_group", &BodyComponent::mobility_group, mobility_group_words()),
        yes_no("held_rigid", &BodyComponent::held_rigid),
        flag_words("mobility_flags", &BodyComponent::mobility_flags, mobility_flag_words()),
        word("muscles", &BodyComponent::muscles, muscle_words()),
        number("template_value", &BodyComponent::template_value),
        word("connection_location", &BodyComponent::connection_location, connection_location_words()),
        number("model_number", &BodyComponent::model_number),
        number("state_byte", &BodyComponent::state_byte),
        records("tissue_layers", &BodyComponent::tissue_layers, tissue_layer_fields()),
        records("functions", &BodyComponent::functions, function_fields()),
        yes_no("socket", &BodyComponent::socket),
        number("socket_force", &BodyComponent::socket_force),
        number("body_temperature_modifier", &BodyComponent::body_temperature_modifier),
        text("model_file", &BodyComponent::model_file),
        number_list("deformation_type", &BodyComponent::deformation_types),
        number_list("deformation_low", &BodyComponent::deformation_degree_low),
        number_list("deformation_mid_point", &BodyComponent::deformation_mid_point),
        number_list("deformation_high", &BodyComponent::deformation_degree_high),
        number_list("deformation_averages", &BodyComponent::deformation_averages),
        part_ref("symmetry_body_part", &BodyComponent::symmetry_body_part),
        number("symmetry_adjunct", &BodyComponent::symmetry_adjunct),
        number("rotation_low", &BodyComponent::rotation_low),
        number("rotation_mid_point", &BodyComponent::rotation_mid_point),
        number("rotation_high", &BodyComponent::rotation_high),
        number("rotation_averages", &BodyComponent::rotation_averages),
        xyz("direction_low", &BodyComponent::direction_low),
        xyz("direction_mid_point", &BodyComponent::direction_mid_point),
        xyz("direction_high", &BodyComponent::direction_high),
        number("direction_averages", &BodyComponent::direction_averages),
        records("custom_textures", &BodyComponent::custom_textures, custom_texture_fields()),
    };
    return fields;
}

// An adjunct has a name, but references elsewhere in the body give it by its number within the
// part, because the shared name list holds parts alone.
const Fields<AdjunctDef>& adjunct_fields() {
    static const Fields<AdjunctDef> fields = {
        text("name", &AdjunctDef::name),
        number("number", &AdjunctDef::number),
        yes_no("embedded", &AdjunctDef::embedded),
        number("depth", &AdjunctDef::depth),
        record("component", &AdjunctDef::component, component_fields()),
    };
    return fields;
}

// The parent is given by name and may come later in the list, since all names are gathered before
// the first part is read. In a body listing "hand" and then "arm", the hand's parent "arm" is
// stored as 1.
const Fields<BodyPartDef>& part_fields() {
    static const Fields<BodyPartDef> fields = {
        text("name", &BodyPartDef::name),
        part_ref("parent", &BodyPartDef::parent),
        word("designation", &BodyPartDef::designation, designation_words()),
        number("form_group", &BodyPartDef::form_group),
        number("form_node_type", &BodyPartDef::form_node_type),
        word("form_node_place", &BodyPartDef::form_node_place, form_place_words()),
        records("adjuncts", &BodyPartDef::adjuncts, adjunct_fields()),
        record("component", &BodyPartDef::component, component_fields()),
    };
    return fields;
}

// ---- Body records ----

const Fields<ClusterMember>& cluster_member_fields() {
    static const Fields<ClusterMember> fields = {
        part_ref("part", &ClusterMember::part),
        number("adjunct", &ClusterMember::adjunct),
    };
    return fields;
}

// The members and the host are each a part and adjunct pair, with the part named and the adjunct
// numbered.
const Fields<BodyCluster>& cluster_fields() {
    static const Fields<BodyCluster> fields = {
        text("name", &BodyCluster::name),
        records("members", &BodyCluster::members, cluster_member_fields()),
        part_ref("host_part", &BodyCluster::host_part),
        number("host_adjunct", &BodyCluster::host_adjunct),
    };
    return fields;
}

// The two sides of a relation are not interchangeable: each has its own part and adjunct, so
// swapping the keys reverses the relation.
const Fields<BodyRelation>& relation_fields() {
    static const Fields<BodyRelation> fields = {
        part_ref("over_part", &BodyRelation::over_part),
        number("over_adjunct", &BodyRelation::over_adjunct),
        part_ref("under_part", &BodyRelation::under_part),
        number("under_adjunct", &BodyRelation::under_adjunct),
        word("relation", &BodyRelation::relation, relation_words()),
        number("degree", &BodyRelation::degree),
    };
    return fields;
}

// The classes key stands for two parallel lists, classes and degrees, which must stay the same
// length and order. That is why it has its own reader and writer instead of a plain list field.
const Fields<MaterialSpec>& material_spec_fields() {
    static const Fields<MaterialSpec> fields = {
        record("material", &MaterialSpec::material, material_fields()),
        custom<MaterialSpec>(
            "classes",
            [](BuildContext& c, const Json& v, MaterialSpec& r) {
                // [{"class": "flesh", "degree": 100}, ...]
                const Json& a = require_array(c, v);
                // Both lists are emptied together, so entry i of one keeps belonging to entry i of
                // the other.
                r.classes.clear();
                r.degrees.clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    require_object(c, a[i]);
                    // These entries are read by hand, without a field table, so unknown keys have
                    // to be refused here.
                    for (auto it = a[i].begin(); it != a[i].end(); ++it)
                        if (it.key() != "class" && it.key() != "degree") {
                            PathScope q(c, it.key());
                            c.fail("no such field");
                        }
                    if (!a[i].contains("class")) c.fail("a class membership names its \"class\"");
                    PathScope q(c, "class");
                    // The class is named in the source and stored as the number resolve_name finds
                    // for it among the listed material class files, so the number depends on that
                    // list.
                    r.classes.push_back(static_cast<int16_t>(
                        resolve_name(c, "mtc", listed_files(c, "mtc"), read_string(c, a[i]["class"]))));
                    // The degree may be left out and is then 100: an entry with just the class
                    // "flesh" stores that class with degree 100.
                    int32_t degree = 100;
                    if (a[i].contains("degree")) read_number(c, a[i]["degree"], degree);
                    r.degrees.push_back(degree);
                }
            },
            [](const BuildContext& c, const MaterialSpec& r) {
                Json a = Json::array();
                // The class list decides the length. Where the degree list is shorter, null is
                // written rather than reading past its end.
                for (size_t i = 0; i < r.classes.size(); ++i)
                    a.push_back({{"class", name_at(c, "mtc", listed_files(c, "mtc"), r.classes[i])},
                                 {"degree", i < r.degrees.size() ? Json(r.degrees[i]) : Json(nullptr)}});
                return a;
            }),
    };
    return fields;
}

// An adjunct of -1 places the node on the part itself, which is how the species checks look it up.
// The roles are words in the source and are stored as their values.
const Fields<TractNode>& tract_node_fields() {
    static const Fields<TractNode> fields = {
        part_ref("part", &TractNode::part),
        number("adjunct", &TractNode::adjunct),
        number_list("connections", &TractNode::connections),
        word_list("roles", &TractNode::roles, tract_role_words()),
    };
    return fields;
}

const Fields<Tract>& tract_fields() {
    static const Fields<Tract> fields = {
        word("type", &Tract::type, tract_type_words()),
        records("nodes", &Tract::nodes, tract_node_fields()),
    };
    return fields;
}

// The target is narrowed step by step: a named part, then adjunct, tissue layer and growth by
// number. Changing the order of any of those lists changes what the attack points at.
const Fields<DefaultAttack>& default_attack_fields() {
    static const Fields<DefaultAttack> fields = {
        part_ref("part", &DefaultAttack::part),
        number("adjunct", &DefaultAttack::adjunct),
        number("tissue_layer", &DefaultAttack::tissue_layer),
        number("growth", &DefaultAttack::growth),
        number("frequency", &DefaultAttack::frequency),
    };
    return fields;
}

// The parts and their adjuncts are two separate lists in the source too, the first by name and the
// second by number. Neither field compares their lengths.
const Fields<BodyContact>& contact_fields() {
    static const Fields<BodyContact> fields = {
        part_ref_list("parts", &BodyContact::member_parts),
        number_list("adjuncts", &BodyContact::member_adjuncts),
    };
    return fields;
}

// Used five times in each attribute spec, for the value, potential, difficulty, rust speed and
// demote speed.
const Fields<AttributeTriple>& triple_fields() {
    static const Fields<AttributeTriple> fields = {
        number("mean", &AttributeTriple::mean),
        number("variability", &AttributeTriple::variability),
        number("averages", &AttributeTriple::averages),
    };
    return fields;
}

// A list of `N` attribute specs held in a std::array.
template <class R, size_t N>
Field<R> attribute_specs(std::string name, std::array<AttributeSpec, N> R::*member) {
    // The array has a fixed length, so reading fills it from the front and leaves entries past the
    // end of the source list as the record held them. With N of 6, a list of two sets entries 0
    // and 1. Unlike the vector fields, nothing is cleared first.
    return {std::move(name),
            [member](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                // Keeps the loop below inside the std::array, which cannot grow.
                if (a.size() > N) c.fail("at most " + std::to_string(N) + " attributes");
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    read_record(c, a[i], (r.*member)[i], attribute_spec_fields());
                }
            },
            [member](const BuildContext& c, const R& r) {
                Json a = Json::array();
                // All N entries are written, including those the source never gave.
                for (const AttributeSpec& s : r.*member) a.push_back(write_record(c, s, attribute_spec_fields()));
                return a;
            }};
}

}  // namespace

// Visible outside this file's private section, and shared by the physical attributes of a body and
// the mental ones of a caste, so both have the same source form.
const Fields<AttributeSpec>& attribute_spec_fields() {
    static const Fields<AttributeSpec> fields = {
        number("modifier", &AttributeSpec::modifier),
        record("value", &AttributeSpec::value, triple_fields()),
        record("potential", &AttributeSpec::potential, triple_fields()),
        record("difficulty", &AttributeSpec::difficulty, triple_fields()),
        record("rust_speed", &AttributeSpec::rust_speed, triple_fields()),
        record("demote_speed", &AttributeSpec::demote_speed, triple_fields()),
    };
    return fields;
}

// The root table of a body. The parts field stands first and does more than read its list: it
// collects the part names that clusters, relations, tracts, stance parts, default attacks and
// grasps resolve against, and it sets the body's size.
const Fields<BodyDefinition>& body_definition_fields() {
    static const Fields<BodyDefinition> fields = {
        custom<BodyDefinition>(
            "parts",
            [](BuildContext& c, const Json& v, BodyDefinition& r) {
                const Json& a = require_array(c, v);
                // Drops the names of the body handled before, which would otherwise resolve to
                // parts this body does not have.
                body_part_names.clear();
                // The names are taken from the raw JSON in a pass of their own, so parts can refer
                // to parts listed after them. A part without a usable name still adds an empty
                // string, which keeps positions in step: names a, none, b leave b at index 2.
                for (const Json& part : a)
                    body_part_names.push_back(part.is_object() && part.contains("name") && part["name"].is_string()
                                                  ? part["name"].get<std::string>()
                                                  : std::string());
                // The ordinary list field is built on the spot and its reader run, now that the
                // names are in place.
                records("parts", &BodyDefinition::parts, part_fields()).read(c, v, r);
                // The size is derived here and nowhere else in this table, which is why the size
                // key below refuses input and is there for output.
                r.size = sum_part_sizes(r);
            },
            [](const BuildContext& c, const BodyDefinition& r) {
                // Writing needs the names of the body being written, so the list is filled again
                // before any reference to a part is turned into text.
                body_part_names.clear();
                for (const auto& p : r.parts) body_part_names.push_back(p && p->name ? *p->name : std::string());
                return records("parts", &BodyDefinition::parts, part_fields()).write(c, r);
            }),
        records("clusters", &BodyDefinition::clusters, cluster_fields()),
        records("relations", &BodyDefinition::relations, relation_fields()),
        records("material_specs", &BodyDefinition::material_specs, material_spec_fields()),
        records("tracts", &BodyDefinition::tracts, tract_fields()),
        name_list("growth_names", &BodyDefinition::growth_names),
        name_list("growth_group_names", &BodyDefinition::growth_group_names),
        attribute_specs("physical", &BodyDefinition::physical),
        optional_material_ref("circulatory_material", &BodyDefinition::circulatory_material),
        number_list("circulatory_variations", &BodyDefinition::circulatory_variations),
        number("blood_amount", &BodyDefinition::blood_amount),
        word("consciousness", &BodyDefinition::consciousness, consciousness_words()),
        word("respiration", &BodyDefinition::respiration, respiration_words()),
        word("circulation", &BodyDefinition::circulation, circulation_words()),
        number("body_temperature", &BodyDefinition::body_temperature),
        yes_no("can_pass_out", &BodyDefinition::can_pass_out),
        yes_no("can_become_nauseated", &BodyDefinition::can_become_nauseated),
        yes_no("can_be_stunned", &BodyDefinition::can_be_stunned),
        yes_no("feels_pain", &BodyDefinition::feels_pain),
        yes_no("uses_energy", &BodyDefinition::uses_energy),
        part_ref_list("stance_parts", &BodyDefinition::stance_parts),
        number_list("stance_adjuncts", &BodyDefinition::stance_adjuncts),
        records("default_attacks", &BodyDefinition::default_attacks, default_attack_fields()),
        records("grasps", &BodyDefinition::contacts, contact_fields()),
        custom<BodyDefinition>(
            "size", [](BuildContext& c, const Json&, BodyDefinition&) { c.fail("the size is the sum of the parts' sizes"); },
            [](const BuildContext&, const BodyDefinition& r) { return Json(r.size); }),
        number("size_variability", &BodyDefinition::size_variability),
        number("size_averages", &BodyDefinition::size_averages),
    };
    // The table holds references to word tables and other static tables, so it too is built once
    // and handed out by reference.
    return fields;
}

// A caste's mental attributes sit behind a pointer, so the field tells apart a caste with no
// block, given as null, and one whose block has few or no entries, given as a short or empty list.
Field<Caste> mental_block_field(std::string name) {
    return {std::move(name),
            [](BuildContext& c, const Json& v, Caste& r) {
                if (v.is_null()) {
                    r.mental.reset();
                    return;
                }
                // A new block replaces any earlier one, so attributes the list leaves out hold the
                // values of a fresh block rather than those of the old one.
                r.mental = std::make_unique<AttributeBlock>();
                const Json& a = require_array(c, v);
                // The block has MENTAL_ATTRIBUTE_COUNT entries, and this test keeps the loop from
                // indexing past them.
                if (a.size() > MENTAL_ATTRIBUTE_COUNT) c.fail("at most seven mental attributes");
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    read_record(c, a[i], (*r.mental)[i], attribute_spec_fields());
                }
            },
            [](const BuildContext& c, const Caste& r) {
                if (!r.mental) return Json(nullptr);
                Json a = Json::array();
                // Writes the whole block, whatever number of entries the source gave.
                for (const AttributeSpec& s : *r.mental) a.push_back(write_record(c, s, attribute_spec_fields()));
                return a;
            }};
}

// To be called once the body has been read, since it compares against the size that the parts
// reader derives. Both ends are allowed: for a body of size 500, amounts of 1 and 500 pass while 0
// and 501 fail.
void check_body_definition(BuildContext& c, const BodyDefinition& body) {
    // Saving keeps the blood as a fraction of the size, at most all of it, and at least 1.
    PathScope p(c, "blood_amount");
    if (body.blood_amount < 1 || body.blood_amount > body.size)
        c.fail(std::to_string(body.blood_amount) + " is not between 1 and the body's size " +
               std::to_string(body.size));
}
