// Field templates (.fld): {"colour_files", "symbol_files", "material_files", "field_files",
// "fields": [{"name": "Temperature", "average": 3150, ...}]}. A field starts from the record the
// loaders create (flags: varies with time, can flow locally, depends on something, dependences
// vary with time; range 0 to 100, average 50). Lists default to ["stock"]; a file that names no
// other field files gives "field_files": []. A dependence's field is its number among the
// fields of the listed field files, then the file's own (as the field editor counts them).
#include <memory>

#include "def_round_trip.h"
#include "editors/editor_file_lists.h"
#include "material_fields.h"
#include "stock/field_file.h"
#include "stock_kinds.h"

namespace {

// Reads field templates from a JSON source into FieldDescriptor records, checks their ranges and
// passes them to a shared round trip together with the function that saves the .fld file. The
// tables pair JSON keys with record members, and one table serves both reading and writing back.
// In build_field_file the file lists are read first, then the records, and the lists reach the
// editor's globals before the round trip starts. The order of the keys in this function matters,
// because build_field_file copies the lists by position, 0 to 3.
const std::vector<FileListKey>& field_lists() {
    static const std::vector<FileListKey> keys = {
        {"colour_files", "col"}, {"symbol_files", "sym"}, {"material_files", "mat"}, {"field_files", "fld"}};
    return keys;
}

// The table is a function-local static, built on the first call and kept until the program ends,
// so the returned reference stays valid. The other tables here work the same way.
const WordTable& dependence_words() {
    static const WordTable t{{{"field", DEPENDS_ON_FIELD},
                              {"subfield", DEPENDS_ON_SUBFIELD},
                              {"altitude", DEPENDS_ON_ALTITUDE},
                              {"latitude", DEPENDS_ON_LATITUDE},
                              {"time of day", DEPENDS_ON_TIME_OF_DAY},
                              {"time of year", DEPENDS_ON_TIME_OF_YEAR}}};
    return t;
}
const WordTable& flow_speed_words() {
    static const WordTable t{{{"second", FLOW_PER_SECOND},
                              {"minute", FLOW_PER_MINUTE},
                              {"hour", FLOW_PER_HOUR},
                              {"day", FLOW_PER_DAY},
                              {"month", FLOW_PER_MONTH},
                              {"year", FLOW_PER_YEAR},
                              {"decade", FLOW_PER_DECADE},
                              {"century", FLOW_PER_CENTURY}}};
    return t;
}
// Serves two keys, "resolution" and "flow_resolution", so a word added here is accepted by both.
const WordTable& resolution_words() {
    static const WordTable t{{{"world", FIELD_RESOLUTION_WORLD},
                              {"regional", FIELD_RESOLUTION_REGIONAL},
                              {"area", FIELD_RESOLUTION_AREA},
                              {"local", FIELD_RESOLUTION_LOCAL}}};
    return t;
}
// Serves both "update_frequency" and "second_update_byte", so the two members take the same four
// words.
const WordTable& update_words() {
    static const WordTable t{
        {{"hourly", UPDATE_HOURLY}, {"daily", UPDATE_DAILY}, {"monthly", UPDATE_MONTHLY}, {"yearly", UPDATE_YEARLY}}};
    return t;
}
const WordTable& field_flag_words() {
    static const WordTable t{{{"varies with time", FIELD_VARIES_WITH_TIME},
                              {"can flow locally", FIELD_CAN_FLOW_LOCALLY},
                              {"depends on something", FIELD_DEPENDS_ON_SOMETHING},
                              {"dependencies vary with time", FIELD_DEPENDENCES_VARY_WITH_TIME},
                              {"modifies flavors", FIELD_MODIFIES_FLAVORS},
                              {"manifests as material", FIELD_MANIFESTS_AS_MATERIAL}}};
    return t;
}

// The type is given as a word, but the field is a plain number: nothing here turns a field's name
// into its index, so reordering the fields of a listed file changes what a source's "field_index"
// points at.
const Fields<FieldDependence>& dependence_fields() {
    static const Fields<FieldDependence> fields = {
        word("type", &FieldDependence::type, dependence_words()),
        number("field_index", &FieldDependence::field),
        number("modifier", &FieldDependence::modifier),
    };
    return fields;
}

// Makes the table entry for one element of flavor_modifiers. The index is a template argument, so
// the two lambdas can use it without capturing anything, and reader and writer are bound to the
// same element.
template <int I>
Field<FieldDescriptor> flavor(std::string name) {
    return {std::move(name),
            [](BuildContext& c, const Json& v, FieldDescriptor& f) { read_number(c, v, f.flavor_modifiers[I]); },
            [](const BuildContext&, const FieldDescriptor& f) { return write_number(f.flavor_modifiers[I]); }};
}
// Same scheme as flavor, for the variances array: field_fields uses index 0 for the world, 1 for
// the region and 2 for the area, and swapping them would exchange the values without any error
// here.
template <int I>
Field<FieldDescriptor> variance(std::string name) {
    return {std::move(name), [](BuildContext& c, const Json& v, FieldDescriptor& f) { read_number(c, v, f.variances[I]); },
            [](const BuildContext&, const FieldDescriptor& f) { return write_number(f.variances[I]); }};
}

// Gives the JSON form of a whole field. build_field_file passes this table both to the reading of
// the records and to the round trip, so a new member needs one entry here to be read and written.
const Fields<FieldDescriptor>& field_fields() {
    using F = FieldDescriptor;
    static const Fields<F> fields = {
        text("name", &F::name),
        records("dependences", &F::dependences, dependence_fields()),
        word("flow_speed", &F::flow_speed, flow_speed_words()),
        word("resolution", &F::resolution, resolution_words()),
        word("flow_resolution", &F::flow_resolution, resolution_words()),
        flavor<FLAVOR_CHEERFUL>("cheerful_gloomy_mod"),
        flavor<FLAVOR_COZY>("cozy_stark_mod"),
        flavor<FLAVOR_LIGHT>("light_dark_mod"),
        flavor<FLAVOR_SMOOTH>("smooth_jagged_mod"),
        flavor<FLAVOR_LIVE>("live_dead_mod"),
        flavor<FLAVOR_OLD>("old_new_mod"),
        word("update_frequency", &F::update_frequency, update_words()),
        word("second_update_byte", &F::second_update, update_words()),
        number("light_modifier", &F::light_modifier),
        number("light_red", &F::light_red),
        number("light_green", &F::light_green),
        number("light_blue", &F::light_blue),
        number("temperature_modifier", &F::temperature_modifier),
        number("wind_modifier", &F::wind_modifier),
        flag_words("flags", &F::flags, field_flag_words()),
        material_ref("manifested_material", &F::manifested),
        number("manifests_above", &F::manifests_above),
        number("maximum", &F::maximum),
        number("minimum", &F::minimum),
        number("average", &F::average),
        variance<0>("world_variance"),
        variance<1>("region_variance"),
        variance<2>("area_variance"),
    };
    return fields;
}

// Runs as a callback of read_def_records. It looks at the values a record ends up with, so
// defaults left by omitted keys are checked along with the given ones.
void check_field(BuildContext& c, const FieldDescriptor& f) {
    if (!f.name) c.fail("a field needs a name");
    // With the default range of 0 to 100, a source that gives only "average": 3150 is refused
    // because 3150 > 100; it must also give a "maximum" of at least 3150. An average equal to
    // either end passes.
    if (f.minimum > f.maximum || f.average < f.minimum || f.average > f.maximum) {
        PathScope p(c, "average");
        c.fail("the average must lie between the minimum and the maximum");
    }
    // Both ends are allowed: 100000 passes and 100001 is refused.
    for (int k = 0; k < FLAVOR_COUNT; ++k)
        if (f.flavor_modifiers[k] < -100000 || f.flavor_modifiers[k] > 100000) c.fail("a flavour mod runs -100000 to 100000");
    if (f.temperature_modifier < -10000 || f.temperature_modifier > 10000) {
        PathScope p(c, "temperature_modifier");
        c.fail("runs from -10000 to 10000");
    }
    // The two scopes add the list's key and the position to the path, so a failure in the second
    // dependence is reported under "dependences", 1. They end with each turn of the loop, which
    // keeps the path from growing.
    for (size_t i = 0; i < f.dependences.size(); ++i) {
        PathScope p(c, "dependences");
        PathScope q(c, i);
        if (f.dependences[i]->modifier < -10000 || f.dependences[i]->modifier > 10000) c.fail("modifier runs -10000 to 10000");
    }
}

}  // namespace

// Reads just the names, straight from the source, so they can be had before the file itself is
// built.
std::vector<std::string> field_names(BuildContext& c, const Json& source) {
    return unique_record_names(c, source, "fields");
}

// Builds one file through globals shared with the editor: its file lists, user_fields and
// referenced_fields. Builds therefore have to run one after another, not at the same time.
void build_field_file(BuildContext& c, const std::string& name, const Json& source) {
    std::vector<StringList> lists;
    read_file_lists(c, source, field_lists(), lists);
    RecordList<FieldDescriptor> built = read_def_records(c, source, "fields", field_lists(), field_fields(), check_field);
    // The saver is handed on as a bare function, so the lists are put in the editor's globals
    // before the round trip can call it. Set later, they would still be those of an earlier build.
    FieldEditorFileLists& editor = editor_file_lists.field;
    editor.color_files = lists[0];
    editor.symbol_files = lists[1];
    editor.material_files = lists[2];
    editor.field_files = lists[3];
    // The records are moved into the call, so built must not be used after it.
    round_trip_def_file(c, name, name + ".fld", field_file_io(), user_fields, std::move(built), field_fields(),
                        field_lists(), lists, save_field_file);
    // Emptied at the end so that entries from this build do not carry over into the next one.
    referenced_fields.clear();
}
