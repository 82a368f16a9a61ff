// Materials (.mat): {"colour_files": [...], "symbol_files": [...], "materials": [{"name": ...,
// "rarity": 5000, "states": [...], "changes": [...]}]}. The lists default to ["stock"]; a state
// starts from the material editor's new state of its kind. Every state change must name states
// the material has.
#include <memory>

#include "editors/editor_file_lists.h"
#include "def_round_trip.h"
#include "material_fields.h"
#include "stock/material_file.h"
#include "stock_kinds.h"

namespace {

const std::vector<FileListKey>& material_lists() {
    static const std::vector<FileListKey> keys = {{"colour_files", "col"}, {"symbol_files", "sym"}};
    return keys;
}

// A material field of the list entry, given at the entry's level beside the rarity.
Field<MaterialListEntry> of_material(const Field<Material>& f) {
    return {f.name,
            [&f](BuildContext& c, const Json& v, MaterialListEntry& e) { f.read(c, v, e.material); },
            [&f](const BuildContext& c, const MaterialListEntry& e) { return f.write(c, e.material); }};
}

const Fields<MaterialListEntry>& entry_fields() {
    static const Fields<MaterialListEntry> fields = [] {
        Fields<MaterialListEntry> f;
        for (const Field<Material>& m : material_fields()) f.push_back(of_material(m));
        f.push_back(number("rarity", &MaterialListEntry::rarity));
        return f;
    }();
    return fields;
}

}  // namespace

std::vector<std::string> material_names(BuildContext& c, const Json& source) {
    std::vector<std::string> names = unique_record_names(c, source, "materials");
    // The state counts let other files' references be checked against the states they name.
    std::vector<int> counts;
    if (source.contains("materials") && source["materials"].is_array())
        for (const Json& m : source["materials"])
            counts.push_back(m.contains("states") && m["states"].is_array() ? static_cast<int>(m["states"].size()) : 0);
    register_material_state_counts(c.source_file.substr(0, c.source_file.find('.')), std::move(counts));
    return names;
}

namespace {
void check_material_entry(BuildContext& c, const MaterialListEntry& e) {
    if (!e.material.name) c.fail("a material needs a name");
    if (e.material.states.empty()) c.fail("a material needs at least one state");
    if (e.rarity < 1 || e.rarity > 10000) {
        PathScope r(c, "rarity");
        c.fail("rarity runs from 1 to 10000, not " + std::to_string(e.rarity));
    }
    check_material_states(c, e.material);
}
}  // namespace

void build_material_file(BuildContext& c, const std::string& name, const Json& source) {
    std::vector<StringList> lists;
    read_file_lists(c, source, material_lists(), lists);
    RecordList<MaterialListEntry> built =
        read_def_records(c, source, "materials", material_lists(), entry_fields(), check_material_entry);
    MaterialEditorFileLists& editor = editor_file_lists.material;
    editor.color_files = lists[0];
    editor.symbol_files = lists[1];
    round_trip_def_file(c, name, name + ".mat", material_file_io(), material_list, std::move(built), entry_fields(),
                        material_lists(), lists, save_material_file);
}
