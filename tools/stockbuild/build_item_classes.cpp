// Item classes (.itm): {"classes": [{"name": "knife", "component_names": ["blade", "handle"],
// "grasp_component": "handle", "attack_component": "blade", "wield_type": "knives",
// "work_over_combat": 1, "restrictions": [{"type": "Type", "component": "blade",
// "value_a": "Simple Blade"}, ...]}], "material_class_files": ["stock"],
// "wield_tree_files": ["stock"]}.
//
// Components are named by the class's own component names (component_names comes before the
// fields that name them) or given by index; a restriction's values are words where its type
// gives them a meaning: the component kind of "Type", the shape of "Shape (Simple)", the blade
// form of "Shape (SBlade)", body section and form node place of "Creature Node Type", the
// construction mode, the parent component of the connection rules with the connection type or
// the sides (a list of side words), the sides of "Has Notch" and the material class of
// "Material Class" (by name among the listed material class files). wield_type names a node of
// the listed wield tree files (null: none). Omitted fields keep the defaults a new class starts
// with (wield type -1, grasp and attack component 0). The trailing lists default to ["stock"].
// The names other files refer to are the class names, in file order.
#include <memory>

#include "file_lists.h"
#include "items/item_class.h"
#include "platform/game_files.h"
#include "stock_kinds.h"

namespace {

// The numbers are the type values stored in a restriction, and value_forms switches on the
// RESTRICT_ constants with those values, so an entry here and its constant have to agree. The
// table is a function-local static, built on the first call, so references to it stay good for as
// long as the build runs.
const WordTable& restriction_words() {
    static const WordTable t{{{"Type", 0},
                              {"Shape (Simple)", 1},
                              {"Shape (SBlade)", 2},
                              {"Length/Radius", 3},
                              {"Width/Height", 4},
                              {"Thickness", 5},
                              {"ABlade: Width at Blade", 6},
                              {"Creature Node Type", 7},
                              {"Construction Mode", 8},
                              {"Connection", 9},
                              {"Connection Type", 10},
                              {"Connection Place", 11},
                              {"Connection Type 2", 12},
                              {"Connection Place 2", 13},
                              {"Connect Hollow Portions", 14},
                              {"Material Rigidity", 15},
                              {"Material Edge Max", 16},
                              {"Hollowness (LenRad)", 17},
                              {"Hollowness (WidHeight)", 18},
                              {"Hollowness (Thickness)", 19},
                              {"Curvature (Main/Side/Taper)", 20},
                              {"Curvature (Top)", 21},
                              {"Curvature (Bottom)", 22},
                              {"Has Notch", 23},
                              {"Material Class", 24}}};
    return t;
}
const WordTable& component_kind_words() {
    static const WordTable t{{{"Simple", 0},
                              {"Simple Blade", 1},
                              {"Advanced Blade", 2},
                              {"Buckle", 3},
                              {"Binder", 4},
                              {"Simple Creature Rep.", 5},
                              {"Advanced creature Rep.", 6}}};
    return t;
}
const WordTable& simple_shape_words() {
    static const WordTable t{{{"Rectangle", 0},           {"Sphere", 1},
                              {"Disk", 2},                {"Amorphous", 3},
                              {"Handle", 4},              {"Crystal, Column", 5},
                              {"Crystal, Needle", 6},     {"Crystal, Octahedral", 7},
                              {"Crystal, Tetrahedral", 8}, {"Crystal, Cubic", 9},
                              {"Crystral, Dendrite", 10}, {"Crystal, Flat", 11},
                              {"Dust", 12},               {"Flake", 13},
                              {"Globules", 14},           {"Cylinder", 15},
                              {"Chain", 16}}};
    return t;
}
const WordTable& blade_form_words() {
    static const WordTable t{{{"blade", 0}, {"spike", 1}}};
    return t;
}
const WordTable& body_section_words() {
    static const WordTable t{{{"Body", 0}, {"Head", 1}, {"Arm", 2}, {"Leg", 3}, {"Hand", 4}, {"Foot", 5}}};
    return t;
}
const WordTable& node_place_words() {
    static const WordTable t{{{"None", 0}, {"Central", 1}, {"Outer", 2}, {"All", 3}, {"Linear", 4}}};
    return t;
}
const WordTable& construction_words() {
    static const WordTable t{{{"Solid", 0}, {"Woven", 1}, {"Chain Links", 2}}};
    return t;
}
const WordTable& connection_type_words() {
    static const WordTable t{{{"Notched", 0},
                              {"Seamless", 1},
                              {"Stitched", 2},
                              {"Tied (Child Knotted)", 3},
                              {"Tied (Parent Knotted)", 4},
                              {"Tied (Both Knotted)", 5}}};
    return t;
}
// Each side has a bit of its own, so a set of sides is the bits of its words put together: top and
// left give 1 | 4 = 5. The six bits make 63, the mask write_value uses to find bits without a
// word; a seventh side would need that mask widened.
const WordTable& side_words() {
    static const WordTable t{{{"top", 1}, {"bottom", 2}, {"left", 4}, {"right", 8}, {"front", 16}, {"back", 32}}};
    return t;
}

// How a restriction type's two values read in the source.
enum class ValueForm { number, word, component, sides, material_class };
// A word table goes with a value exactly when its form is ValueForm::word; read_value and
// write_value follow the pointer in that form without testing it. The pointers lead to the static
// tables above, so a copy of this struct owns nothing.
struct ValueForms {
    ValueForm a = ValueForm::number;
    ValueForm b = ValueForm::number;
    const WordTable* a_words = nullptr;
    const WordTable* b_words = nullptr;
};

// Reading and writing both ask this function about the stored type, so a value is printed in the
// form it was read in. A type without a case here gets two plain numbers.
ValueForms value_forms(int16_t type) {
    switch (type) {
    case RESTRICT_TYPE: return {ValueForm::word, ValueForm::number, &component_kind_words(), nullptr};
    case RESTRICT_SHAPE_SIMPLE: return {ValueForm::word, ValueForm::number, &simple_shape_words(), nullptr};
    case RESTRICT_SHAPE_SBLADE: return {ValueForm::word, ValueForm::number, &blade_form_words(), nullptr};
    case RESTRICT_CREATURE_NODE_TYPE:
        return {ValueForm::word, ValueForm::word, &body_section_words(), &node_place_words()};
    case RESTRICT_CONSTRUCTION_MODE: return {ValueForm::word, ValueForm::number, &construction_words(), nullptr};
    case RESTRICT_CONNECTION:
    // These two name a component in value_a, but their value_b has no words and stays a plain
    // number.
    case RESTRICT_CONNECT_HOLLOW_PORTIONS: return {ValueForm::component, ValueForm::number, nullptr, nullptr};
    case RESTRICT_CONNECTION_TYPE:
    case RESTRICT_CONNECTION_TYPE_2:
        return {ValueForm::component, ValueForm::word, nullptr, &connection_type_words()};
    case RESTRICT_CONNECTION_PLACE:
    case RESTRICT_CONNECTION_PLACE_2: return {ValueForm::component, ValueForm::sides, nullptr, nullptr};
    // The sides sit in value_b here, and value_a is read as a plain number.
    case RESTRICT_HAS_NOTCH: return {ValueForm::number, ValueForm::sides, nullptr, nullptr};
    case RESTRICT_MATERIAL_CLASS: return {ValueForm::material_class, ValueForm::number, nullptr, nullptr};
    default: return {};
    }
}

// A component given by name among the class's component names, or by index.
int64_t read_component(BuildContext& c, const Json& v, const ItemClass& k) {
    // An index is held to the range of int16_t because the component fields are that wide. It is
    // not compared with the number of components, and negative values pass.
    if (v.is_number_integer()) return read_integer(c, v, INT16_MIN, INT16_MAX);
    const std::string name = read_string(c, v);
    // The first match wins if two components share a name, and entries without a name are passed
    // over.
    for (size_t i = 0; i < k.component_names.size(); ++i)
        if (k.component_names[i] && names_equal(*k.component_names[i], name)) return static_cast<int64_t>(i);
    // No return follows, so the function counts on fail not coming back. The usual cause is a
    // source that gives component_names after a field that uses them, while the list is still
    // empty.
    c.fail("no component named \"" + name + "\" (component_names must come first)");
}
// The reverse of read_component. With the components blade and handle, 1 is written as "handle",
// while 5, or the index of a component without a name, stays a number so that the comparison still
// shows it.
Json write_component(int64_t index, const ItemClass& k) {
    if (index >= 0 && index < static_cast<int64_t>(k.component_names.size()) && k.component_names[index])
        return Json(*k.component_names[index]);
    return Json(index);
}

// Turns one JSON value into the stored 32-bit number. The form and the words must come from
// value_forms for the restriction's own type, and k must already hold its component names for the
// component form.
int32_t read_value(BuildContext& c, const Json& v, ValueForm form, const WordTable* words, const ItemClass& k) {
    switch (form) {
    case ValueForm::number: return static_cast<int32_t>(read_integer(c, v, INT32_MIN, INT32_MAX));
    case ValueForm::word:
        // A number may stand in place of a word, so a value that has no word can still be given.
        if (v.is_number_integer()) return static_cast<int32_t>(read_integer(c, v, INT32_MIN, INT32_MAX));
        return static_cast<int32_t>(words->value_of(c, v));
    case ValueForm::component: return static_cast<int32_t>(read_component(c, v, k));
    case ValueForm::sides: {
        const Json& a = require_array(c, v);
        int32_t bits = 0;
        // The words are joined with OR, so their order does not matter and a repeated side changes
        // nothing: ["top", "back"] gives 1 | 32 = 33, and an empty list gives 0.
        for (size_t i = 0; i < a.size(); ++i) {
            PathScope p(c, i);
            bits |= static_cast<int32_t>(side_words().value_of(c, a[i]));
        }
        return bits;
    }
    case ValueForm::material_class:
        // The result is an index counted over the listed material class files, so those lists have
        // to be read before the restrictions are.
        return resolve_name(c, "mtc", listed_files(c, "mtc"), read_string(c, v));
    }
    return 0;
}
Json write_value(const BuildContext& c, int32_t value, ValueForm form, const WordTable* words, const ItemClass& k) {
    switch (form) {
    case ValueForm::number: return Json(value);
    case ValueForm::word: return Json(words->word_of(value));
    case ValueForm::component: return write_component(value, k);
    case ValueForm::sides: {
        Json a = Json::array();
        for (const auto& [w, bit] : side_words().words)
            if (value & bit) a.push_back(w);
        // Bits outside the six sides are kept as one number, so 65 becomes ["top", "#64"].
        // Dropping them would let two different values compare as equal.
        if (value & ~63) a.push_back("#" + std::to_string(value & ~63));
        return a;
    }
    case ValueForm::material_class: return Json(name_at(c, "mtc", listed_files(c, "mtc"), value));
    }
    return Json(value);
}

void read_restrictions(BuildContext& c, const Json& v, ItemClass& k) {
    const Json& list = require_array(c, v);
    // The source's list replaces whatever the class held; it is not added to it.
    k.restrictions.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope p(c, i);
        const Json& o = require_object(c, list[i]);
        auto r = std::make_unique<ItemRestriction>();
        // The type is fetched ahead of the loop because it decides how value_a and value_b are
        // read, so the source may put the three keys in whatever order it likes. Without a type
        // the restriction keeps the one it was created with.
        if (o.contains("type")) {
            PathScope q(c, "type");
            r->type = static_cast<int16_t>(restriction_words().value_of(c, o["type"]));
        }
        const ValueForms forms = value_forms(r->type);
        for (auto it = o.begin(); it != o.end(); ++it) {
            PathScope q(c, it.key());
            // This key was dealt with before the loop; without the skip it would end in the
            // failure for unknown fields.
            if (it.key() == "type") continue;
            if (it.key() == "component") r->component = static_cast<int16_t>(read_component(c, it.value(), k));
            else if (it.key() == "value_a") r->value_a = read_value(c, it.value(), forms.a, forms.a_words, k);
            else if (it.key() == "value_b") r->value_b = read_value(c, it.value(), forms.b, forms.b_words, k);
            else c.fail("no such field");
        }
        k.restrictions.push_back(std::move(r));
    }
}
// Writes all four members of each restriction, defaults included, so the built and the reloaded
// class are compared in full even where the source left a field out.
Json write_restrictions(const BuildContext& c, const ItemClass& k) {
    Json list = Json::array();
    for (const auto& r : k.restrictions) {
        const ValueForms forms = value_forms(r->type);
        Json o = Json::object();
        o["type"] = restriction_words().word_of(r->type);
        o["component"] = write_component(r->component, k);
        o["value_a"] = write_value(c, r->value_a, forms.a, forms.a_words, k);
        o["value_b"] = write_value(c, r->value_b, forms.b, forms.b_words, k);
        list.push_back(o);
    }
    return list;
}

template <int16_t ItemClass::*Member>
Field<ItemClass> component_field(std::string name) {
    // The member is a template argument, so the two lambdas need no captures. Null in the source
    // and -1 in the class stand for each other; other values pass through the component functions.
    return custom<ItemClass>(
        std::move(name),
        [](BuildContext& c, const Json& v, ItemClass& k) {
            k.*Member = v.is_null() ? int16_t{-1} : static_cast<int16_t>(read_component(c, v, k));
        },
        [](const BuildContext&, const ItemClass& k) {
            return k.*Member == -1 ? Json(nullptr) : write_component(k.*Member, k);
        });
}

const Fields<ItemClass>& class_fields() {
    // The same table reads the source and writes both sides of the comparison in
    // build_item_class_file. A member of ItemClass without an entry here can therefore neither be
    // given in a source nor be noticed there when it changes on the way through the file.
    static const Fields<ItemClass> fields = {
        text("name", &ItemClass::name),
        name_list("component_names", &ItemClass::component_names),
        custom<ItemClass>("restrictions", read_restrictions, write_restrictions),
        component_field<&ItemClass::grasp_component>("grasp_component"),
        component_field<&ItemClass::attack_component>("attack_component"),
        reference("wield_type", &ItemClass::wield_type, "iwt", true),
        number("work_over_combat", &ItemClass::work_over_combat),
    };
    return fields;
}

struct ClassSource {
    RecordList<ItemClass> classes;
};

const Fields<ClassSource>& source_fields() {
    static const Fields<ClassSource> fields = {records("classes", &ClassSource::classes, class_fields())};
    return fields;
}

const std::vector<FileListKey>& list_keys() {
    // The order is part of the contract: build_item_class_file hands lists[0] and lists[1] to
    // save_def_list by position. Swapping the two entries would save the wield tree files as
    // material class files.
    static const std::vector<FileListKey> keys = {{"material_class_files", "mtc"}, {"wield_tree_files", "iwt"}};
    return keys;
}

}  // namespace

std::vector<std::string> item_class_names(BuildContext& c, const Json& source) {
    return names_of_records(c, source, "classes");
}

// Reads the source, saves it, loads the saved file and compares the two as JSON, then saves what
// was loaded and compares the bytes of both files. The first comparison catches values the file
// changes, the second a load and save that do not agree byte for byte.
void build_item_class_file(BuildContext& c, const std::string& name, const Json& source) {
    std::vector<StringList> lists;
    // This comes before the classes because their material class and wield type names are looked
    // up in the listed files.
    read_file_lists(c, source, list_keys(), lists);
    Json records = source;
    // The list keys are taken out of a copy, since source_fields knows only "classes" and the
    // lists have already been read.
    for (const FileListKey& k : list_keys()) records.erase(k.key);
    ClassSource built;
    read_record(c, records, built, source_fields());
    const std::string file = name + ".itm";

    if (!save_def_list(item_class_file_io(), name, built.classes, {&lists[0], &lists[1]}))
        c.fail("cannot write stock/" + file);
    // The bytes are kept now because the second save below writes to the same name.
    const std::vector<uint8_t> first = read_built_file(c, file);

    ParsedDefFile<ItemClass> parsed;
    require_loaded(c, load_def_file(item_class_file_io(), name, parsed), "stock/" + file);
    ClassSource reloaded;
    reloaded.classes = std::move(parsed.records);
    Json built_json = write_record(c, built, source_fields());
    Json reloaded_json = write_record(c, reloaded, source_fields());
    // The file lists are not part of source_fields, so they are added by hand to both sides;
    // otherwise a list lost in the file would pass the comparison.
    built_json["lists"] = write_file_lists(list_keys(), lists);
    reloaded_json["lists"] = write_file_lists(list_keys(), parsed.lists);
    require_same(c, built_json, reloaded_json, "stock/" + file);

    // This save uses the loaded classes and the loaded lists, not the built ones, so it tests what
    // the loader produced.
    if (!save_def_list(item_class_file_io(), name, reloaded.classes, {&parsed.lists[0], &parsed.lists[1]}))
        c.fail("cannot write stock/" + file);
    require_same_bytes(c, first, read_built_file(c, file), file);
}
