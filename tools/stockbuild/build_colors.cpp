// Colour templates (.col): {"colors": [{"name": "crimson", "low_red": 90, ...}]}.
#include <memory>

#include "def_round_trip.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "stock/color_template.h"
#include "stock_kinds.h"

namespace {

// The same fields read the source and write both sides of the comparison in build_color_file, so a
// member left out here would be neither read nor compared.
const Fields<ColorTemplate>& color_fields() {
    static const Fields<ColorTemplate> fields = {
        text("name", &ColorTemplate::name),
        number("low_red", &ColorTemplate::low_red),
        number("low_green", &ColorTemplate::low_green),
        number("low_blue", &ColorTemplate::low_blue),
        number("high_red", &ColorTemplate::high_red),
        number("high_green", &ColorTemplate::high_green),
        number("high_blue", &ColorTemplate::high_blue),
    };
    return fields;
}

struct ColorSource {
    RecordList<ColorTemplate> colors;
};

const Fields<ColorSource>& color_source_fields() {
    static const Fields<ColorSource> fields = {records("colors", &ColorSource::colors, color_fields())};
    return fields;
}

}  // namespace

std::vector<std::string> color_names(BuildContext& c, const Json& source) {
    return unique_record_names(c, source, "colors");
}

// Saves the colours, loads them back and compares the records, then saves the loaded ones and
// compares the bytes.
void build_color_file(BuildContext& c, const std::string& name, const Json& source) {
    ColorSource built;
    read_record(c, source, built, color_source_fields());
    const std::string file = name + ".col";

    clear_color_template_list();
    for (const auto& t : built.colors) {
        // The global list gets copies because built must stay whole for the comparison after the
        // reload.
        auto copy = std::make_unique<ColorTemplate>(*t);
        color_template_list.push_back(std::move(copy));
    }
    if (!save_color_file(name)) c.fail("cannot write stock/" + file);
    // These bytes have to be read now, since the second save overwrites the same file.
    const std::vector<uint8_t> first = read_built_file(c, file);

    require_loaded(c, load_color_file(name, true), "stock/" + file);
    ColorSource reloaded;
    reloaded.colors = std::move(color_template_list);
    // A moved-from list is not guaranteed to be empty, so it is cleared explicitly.
    color_template_list.clear();
    require_same(c, write_record(c, built, color_source_fields()), write_record(c, reloaded, color_source_fields()),
                 "stock/" + file);

    // The move empties reloaded, so it has to come after the record comparison.
    color_template_list = std::move(reloaded.colors);
    if (!save_color_file(name)) c.fail("cannot write stock/" + file);
    require_same_bytes(c, first, read_built_file(c, file), file);
    clear_color_template_list();
}
