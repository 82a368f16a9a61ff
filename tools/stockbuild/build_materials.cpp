// Materials (.mat): {"colour_files": [...], "symbol_files": [...], "materials": [{"name": ...,
// "rarity": 5000, "states": [...], "changes": [...]}]}. The lists default to ["stock"]; a state
// starts from the material editor's new state of its kind. Every state change must name states
// the material has.
#include <memory>

#include "editors/editor_file_lists.h"
#include "file_lists.h"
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

struct MaterialSource {
    RecordList<MaterialListEntry> materials;
};

Json write_entries(const BuildContext& c, const RecordList<MaterialListEntry>& list) {
    Json a = Json::array();
    for (const auto& e : list) a.push_back(write_record(c, *e, entry_fields()));
    return a;
}

}  // namespace

std::vector<std::string> material_names(BuildContext& c, const Json& source) {
    std::vector<std::string> names = names_of_records(c, source, "materials");
    // The state counts let other files' references be checked against the states they name.
    std::vector<int> counts;
    if (source.contains("materials") && source["materials"].is_array())
        for (const Json& m : source["materials"])
            counts.push_back(m.contains("states") && m["states"].is_array() ? static_cast<int>(m["states"].size()) : 0);
    register_material_state_counts(c.source_file.substr(0, c.source_file.find('.')), std::move(counts));
    return names;
}

void build_material_file(BuildContext& c, const std::string& name, const Json& source) {
    std::vector<StringList> lists;
    read_file_lists(c, source, material_lists(), lists);
    RecordList<MaterialListEntry> built;
    {
        require_object(c, source);
        for (auto it = source.begin(); it != source.end(); ++it) {
            if (it.key() == "colour_files" || it.key() == "symbol_files") continue;
            PathScope p(c, it.key());
            if (it.key() != "materials") c.fail("no such field");
            const Json& a = require_array(c, it.value());
            for (size_t i = 0; i < a.size(); ++i) {
                PathScope q(c, i);
                auto e = std::make_unique<MaterialListEntry>();
                init_material(e->material);
                read_record(c, a[i], *e, entry_fields());
                if (!e->material.name) c.fail("a material needs a name");
                if (e->material.states.empty()) c.fail("a material needs at least one state");
                if (e->rarity < 1 || e->rarity > 10000) {
                    PathScope r(c, "rarity");
                    c.fail("rarity runs from 1 to 10000, not " + std::to_string(e->rarity));
                }
                check_material_states(c, e->material);
                built.push_back(std::move(e));
            }
        }
    }
    const std::string file = name + ".mat";

    MaterialEditorFileLists& editor = editor_file_lists.material;
    editor.color_files = lists[0];
    editor.symbol_files = lists[1];
    clear_material_list();
    for (const auto& e : built) {
        auto copy = std::make_unique<MaterialListEntry>();
        copy_material(copy->material, e->material);
        copy->rarity = e->rarity;
        material_list.push_back(std::move(copy));
    }
    if (!save_material_file(name)) c.fail("cannot write stock/" + file);
    const std::vector<uint8_t> first = read_built_file(c, file);
    clear_material_list();

    ParsedDefFile<MaterialListEntry> reloaded;
    require_loaded(c, load_def_file(material_file_io(), name, reloaded), "stock/" + file);
    require_same(c, write_entries(c, built), write_entries(c, reloaded.records), "stock/" + file);
    std::vector<StringList> reloaded_lists(reloaded.lists.begin(), reloaded.lists.end());
    require_same(c, write_file_lists(material_lists(), lists), write_file_lists(material_lists(), reloaded_lists),
                 "stock/" + file + " lists");

    material_list = std::move(reloaded.records);
    if (!save_material_file(name)) c.fail("cannot write stock/" + file);
    require_same_bytes(c, first, read_built_file(c, file), file);
    clear_material_list();
}
