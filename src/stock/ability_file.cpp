/*
 * Keeps the abilities in ability_list and moves them to and from files. ability_file_io bundles
 * the record reader and writer with the sizes the general list functions need, and those functions
 * do the file work. Editor open and save also carry eleven name lists, whose order comes from
 * ability_editor_lists_in_file_order. Opening takes the records and names first and then loads the
 * definitions behind the names.
 */
#include "stock/ability_file.h"

#include "defs/form.h"
#include "editors/editor_file_lists.h"
#include "items/item_class.h"
#include "items/wield_tree.h"
#include "stock/color_template.h"
#include "stock/creature_file.h"
#include "stock/field_file.h"
#include "stock/material_class_file.h"
#include "stock/material_file.h"
#include "stock/reaction_file.h"
#include "stock/symbol_template.h"

RecordList<Ability> ability_list;

// Reads 12 bytes; the field order has to stay the same as in write_triple.
static void read_triple(ByteReader& in, AttributeTriple& triple) {
    in.read_i32(triple.mean);
    in.read_i32(triple.variability);
    in.read_i32(triple.averages);
}

static void write_triple(ByteWriter& out, const AttributeTriple& triple) {
    out.write_i32(triple.mean);
    out.write_i32(triple.variability);
    out.write_i32(triple.averages);
}

// Assigning the whole record also covers fields added to Ability later.
void copy_ability(Ability& dst, const Ability& src) { dst = src; }

// The version goes unused because the layout is the same for every accepted version. The outcome
// of the last read stands for the whole record.
bool read_ability_record(ByteReader& in, Ability& record, int32_t) {
    in.read_flagged_short_text(record.name);
    read_triple(in, record.value);
    read_triple(in, record.potential);
    read_triple(in, record.difficulty);
    read_triple(in, record.rust_speed);
    read_triple(in, record.demote_speed);
    in.read_u8(record.type);
    return in.read_u8(record.flags);
}

// Must mirror read_ability_record field by field, as the file has no tags to find a field by.
void write_ability_record(ByteWriter& out, const Ability& record) {
    out.write_flagged_short_text(record.name);
    write_triple(out, record.value);
    write_triple(out, record.potential);
    write_triple(out, record.difficulty);
    write_triple(out, record.rust_speed);
    write_triple(out, record.demote_speed);
    out.write_u8(record.type);
    out.write_u8(record.flags);
}

bool read_ability(ByteReader& in, Ability& record, int32_t version) { return read_ability_record(in, record, version); }
void write_ability(ByteWriter& out, const Ability& record) { write_ability_record(out, record); }

// The static is built on the first call and shared afterwards. The size comes to 63 bytes: 1 for
// the flag, 5 x 12 for the triples, 2 for type and flags. The eleven vector entries stand for the
// eleven name lists, so a new list needs one more.
const DefRecordIo<Ability>& ability_file_io() {
    // Smallest record: an absent name, the five triples, type and flags.
    static const DefRecordIo<Ability> io{&ABILITY_FILE_KIND, 1 + 60 + 2, read_ability, write_ability,
                                         std::vector<int32_t>(11, LIST_ALWAYS_PRESENT)};
    return io;
}

// Open and save both use this order, so a list moved here would receive another kind's names from
// existing files. The pointers lead into the global editor lists, which open fills in place.
static std::vector<StringList*> ability_editor_lists_in_file_order() {
    AbilityEditorFileLists& l = editor_file_lists.ability;
    return {&l.color_files,    &l.symbol_files,   &l.material_files, &l.field_files,
            &l.material_class_files, &l.reaction_files, &l.form_files, &l.motif_files,
            &l.creature_files, &l.item_class_files, &l.wield_tree_files};
}

bool open_ability_file(const std::string& name) {
    if (!load_def_list(ability_file_io(), name, ability_list, ability_editor_lists_in_file_order())) return false;
    const AbilityEditorFileLists& l = editor_file_lists.ability;
    // Reached after the file was accepted, so a refused file leaves the loaded definitions alone.
    reload_color_list(l.color_files);
    reload_symbol_list(l.symbol_files);
    reload_material_list(l.material_files);
    reload_field_list(l.field_files);
    reload_material_class_list(l.material_class_files);
    reload_reaction_list(l.reaction_files);
    reload_form_list(l.form_files);
    reload_creature_list(l.creature_files);
    reload_item_classes(l.item_class_files);
    reload_wield_trees(l.wield_tree_files);
    return true;
}

// Both values of the flag give the same load.
bool load_ability_file(const std::string& name, bool) { return load_def_list(ability_file_io(), name, ability_list); }

bool append_ability_file(const std::string& name, StringList& color_files, StringList& symbol_files,
                         StringList& material_files, StringList& field_files, StringList& material_class_files,
                         StringList& reaction_files, StringList& form_files, StringList& motif_files,
                         StringList& creature_files, StringList& item_class_files, StringList& wield_tree_files) {
    // This order must match ability_editor_lists_in_file_order, since both describe the same file.
    return append_def_list(ability_file_io(), name, ability_list,
                           {&color_files, &symbol_files, &material_files, &field_files, &material_class_files,
                            &reaction_files, &form_files, &motif_files, &creature_files, &item_class_files,
                            &wield_tree_files});
}

void reload_ability_list(const StringList& names) {
    // The lambda fits the two-parameter loader to a callback that gets just the name.
    reload_def_list(names, ability_list, [](const std::string& n) { load_ability_file(n, false); });
}

bool save_ability_file(const std::string& name) {
    std::vector<const StringList*> lists;
    // A vector of plain pointers does not convert to a vector of const pointers, so they are
    // copied one by one.
    for (StringList* l : ability_editor_lists_in_file_order()) lists.push_back(l);
    return save_def_list(ability_file_io(), name, ability_list, lists);
}

void clear_ability_list() { ability_list.clear(); }
