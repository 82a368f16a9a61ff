/*
 * Reads and writes groupings files, in which the name lists come first and the cladogram's nodes
 * follow. The layout and the editor's list table describe the same six lists, and the parsing,
 * loading and writing all go through that layout. Opening a file replaces the global cladogram and
 * reloads what the lists name; loading one adds its nodes to those already there.
 */
#include "stock/groupings_file.h"

#include "defs/form.h"
#include "editors/editor_file_lists.h"
#include "stock/color_template.h"
#include "stock/material_class_file.h"
#include "stock/material_file.h"
#include "stock/symbol_template.h"

// The six entries must keep the order of groupings_editor_lists, because lists and entries are
// paired by position.
const LeadingFileLayout& groupings_file_layout() {
    static const LeadingFileLayout layout{&GROUPINGS_FILE_KIND,
                                          false,
                                          {{COLOR_LISTS_SINCE, false},
                                           {COLOR_LISTS_SINCE, false},
                                           {COLOR_LISTS_SINCE, false},
                                           {COLOR_LISTS_SINCE, false},
                                           {},
                                           {}}};
    return layout;
}

static bool read_nodes(ByteReader& in, RecordList<CladeNode>& nodes, int32_t version) {
    return read_cladogram_loading(in, nodes, version);
}

DefFileResult parse_groupings_file(const uint8_t* data, size_t size, ParsedGroupingsFile& out) {
    return parse_leading_file(groupings_file_layout(), data, size, out, read_nodes);
}

bool read_groupings_file(const std::string& name, ParsedGroupingsFile& out) {
    return load_leading_file(groupings_file_layout(), name, out, read_nodes);
}

void write_groupings_file(ByteWriter& out, const std::vector<const StringList*>& lists,
                          const RecordList<CladeNode>& nodes) {
    write_leading_file_head(out, groupings_file_layout(), OwnedText(), lists);
    write_cladogram(out, nodes);
}

// The groupings editor's lists in file order, each with the reload the editor open gives it
// (none for the motif list, which stays names).
static std::vector<EditorListLoad> groupings_editor_lists() {
    GroupingsEditorFileLists& l = editor_file_lists.groupings;
    return {{&l.color_files, reload_color_list},
            {&l.symbol_files, reload_symbol_list},
            {&l.material_files, reload_material_list},
            {&l.material_class_files, reload_material_class_list},
            {&l.form_files, reload_form_list},
            {&l.motif_files, nullptr}};
}

bool open_groupings_file(const std::string& name) {
    ParsedGroupingsFile parsed;
    if (!read_groupings_file(name, parsed)) return false;
    // The old nodes are freed only once the file has been read whole, so a refused file leaves the
    // cladogram and the editor's lists as they were.
    free_cladogram_nodes(cladogram);
    take_and_reload_leading_lists(parsed, groupings_editor_lists());
    cladogram = std::move(*parsed.record);
    return true;
}

bool load_groupings_file(const std::string& name) {
    ParsedGroupingsFile parsed;
    if (!read_groupings_file(name, parsed)) return false;
    // Only the names are taken here, and none of the paired reload functions is run.
    take_leading_lists(parsed, editor_list_destinations(groupings_editor_lists()));
    // Appends without looking for duplicates: 4 entries in the cladogram and 3 in the file give 7.
    for (auto& node : *parsed.record) cladogram.push_back(std::move(node));
    return true;
}

bool save_groupings_file(const std::string& name) {
    std::vector<const StringList*> lists;
    // Taking the lists from the table the open uses keeps the saved order equal to the order read
    // back.
    for (const EditorListLoad& l : groupings_editor_lists()) lists.push_back(l.list);
    ByteWriter out;
    write_groupings_file(out, lists, cladogram);
    return save_def_file_bytes(GROUPINGS_FILE_KIND, name, out.bytes());
}
