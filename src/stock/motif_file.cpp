/*
 * Moves one motif, and the seven name lists stored before it, between a file and the motif editor
 * or a caller's record. Both loaders parse the whole file into a local ParsedMotifFile and touch
 * motif_list, the editor's lists or the caller's motif only after the read succeeds. The layout,
 * motif_editor_lists and the MOTIF_LIST enum give the same seven lists in the same order, so a
 * change to one needs the others changed too.
 */
#include "stock/motif_file.h"

#include "defs/form.h"
#include "editors/editor_file_lists.h"
#include "stock/color_template.h"
#include "stock/field_file.h"
#include "stock/material_class_file.h"
#include "stock/material_file.h"
#include "stock/reaction_file.h"
#include "stock/symbol_template.h"

const LeadingFileLayout& motif_file_layout() {
    // One entry per list, by position. The flag is true for the last three, the lists that an
    // older file fills with "stock".
    static const LeadingFileLayout layout{&MOTIF_FILE_KIND,
                                          false,
                                          {{},
                                           {},
                                           {REACTION_FIELD_LISTS_SINCE, false},
                                           {REACTION_FIELD_LISTS_SINCE, false},
                                           {COLOR_LISTS_SINCE, true},
                                           {COLOR_LISTS_SINCE, true},
                                           {COLOR_LISTS_SINCE, true}}};
    return layout;
}

DefFileResult parse_motif_file(const uint8_t* data, size_t size, ParsedMotifFile& out) {
    return parse_leading_file(motif_file_layout(), data, size, out, read_motif);
}

bool read_motif_file(const std::string& name, ParsedMotifFile& out) {
    return load_leading_file(motif_file_layout(), name, out, read_motif);
}

void write_motif_file(ByteWriter& out, const std::vector<const StringList*>& lists, Motif& motif) {
    write_leading_file_head(out, motif_file_layout(), OwnedText(), lists);
    write_motif(out, motif);
}

// The motif editor's lists in file order, each with the reload the editor open gives it.
static std::vector<EditorListLoad> motif_editor_lists() {
    // The entries point into the shared editor_file_lists, so filling a list through one changes
    // the editor's own list.
    MotifEditorFileLists& l = editor_file_lists.motif;
    return {{&l.form_files, reload_form_list},
            {&l.material_files, reload_material_list},
            {&l.reaction_files, reload_reaction_list},
            {&l.field_files, reload_field_list},
            {&l.color_files, reload_color_list},
            {&l.symbol_files, reload_symbol_list},
            {&l.material_class_files, reload_material_class_list}};
}

bool open_motif_file(const std::string& name) {
    ParsedMotifFile parsed;
    if (!read_motif_file(name, parsed)) return false;
    // Must stay below the read, or a refused file would cost the editor its current motif.
    clear_motif_list();
    take_and_reload_leading_lists(parsed, motif_editor_lists());
    // Ownership moves out of the temporary; save_motif_file later takes this record as element 0.
    motif_list.push_back(std::move(parsed.record));
    return true;
}

bool load_motif_file(const std::string& name, Motif& motif) {
    ParsedMotifFile parsed;
    if (!read_motif_file(name, parsed)) return false;
    take_leading_lists(parsed, editor_list_destinations(motif_editor_lists()));
    // The caller's record may already hold a motif, so its contents are released before the new
    // one is moved in.
    free_motif_contents(motif);
    motif = std::move(*parsed.record);
    return true;
}

bool save_motif_file(const std::string& name) {
    if (motif_list.empty() || !motif_list[0]) return false;
    std::vector<const StringList*> lists;
    // The collected pointers outlive the temporary vector because they point into
    // editor_file_lists.
    for (const EditorListLoad& l : motif_editor_lists()) lists.push_back(l.list);
    ByteWriter out;
    write_motif_file(out, lists, *motif_list[0]);
    return save_def_file_bytes(MOTIF_FILE_KIND, name, out.bytes());
}
