/*
 * Loads ritual templates into the shared ritual_template_list, either replacing its contents or
 * appending to them. Both ways use the same record reader through two tables that differ only in
 * their file kind. Templates must pass through clear_ritual before their records are dropped, so
 * the replacing paths call clear_ritual_template_list before the generic loader runs.
 */
#include "stock/ritual_file.h"

#include "save/world_teardown.h"

RecordList<RitualTemplate> ritual_template_list;

bool read_ritual_entry(ByteReader& in, RitualEntry& entry) {
    in.read_flagged_short_text(entry.text);
    // The kind must be known before going on, because it decides how many bytes the value takes.
    // With an absent text, an entry of kind 0 is 1 + 2 + 2 + 2 = 7 bytes, one of kind 1 is 9 and
    // one of kind 5 is 5.
    if (!in.read_i16(entry.kind)) return false;
    if (entry.kind == 0 || entry.kind == 2) {
        // Read through an int16 local because entry.value is 32 bits wide; the widening keeps the
        // sign, so -1 stays -1.
        int16_t value = 0;
        in.read_i16(value);
        entry.value = value;
    } else if (entry.kind == 1) {
        in.read_i32(entry.value);
    }  // any other kind stores no value
    return in.read_i16(entry.extra);
}

bool read_ritual_template(ByteReader& in, RitualTemplate& record, int32_t) {
    in.read_flagged_short_text(record.name);
    int32_t count = 0;
    if (!in.read_i32(count)) return false;
    // A count of zero or less is accepted as a template without entries, not refused.
    if (count <= 0) return true;
    // Smallest entry: an absent text, the kind and extra.
    if (!in.check_count(count, 1 + 2 + 2, "ritual entry count larger than the file")) return false;
    // Reached only after the count check: 100 entries need at least 500 bytes of file.
    record.entries.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<RitualEntry>();
        if (!read_ritual_entry(in, *entry)) return false;
        record.entries.push_back(std::move(entry));
    }
    return true;
}

// Ritual files are never written: the grammar's writer slot has nothing to do.
static void write_no_ritual(ByteWriter&, const RitualTemplate&) {}

// The table keeps a pointer to kind, so the kind must outlive it. The 12 must equal the number of
// lists append_ritual_file passes.
static DefRecordIo<RitualTemplate> make_ritual_io(const DefFileKind& kind) {
    // Smallest record: an absent name and the entry count.
    return DefRecordIo<RitualTemplate>{&kind, 1 + 4, read_ritual_template, write_no_ritual,
                                       std::vector<int32_t>(12, LIST_ALWAYS_PRESENT)};
}

const DefRecordIo<RitualTemplate>& ritual_file_io() {
    static const DefRecordIo<RitualTemplate> io = make_ritual_io(RITUAL_FILE_KIND);
    return io;
}

const DefRecordIo<RitualTemplate>& ritual_template_file_io() {
    static const DefRecordIo<RitualTemplate> io = make_ritual_io(RITUAL_TEMPLATE_FILE_KIND);
    return io;
}

bool load_ritual_file(const std::string& name, bool) {
    // Each template is freed with clear_ritual before its record goes.
    clear_ritual_template_list();
    return load_def_list(ritual_file_io(), name, ritual_template_list);
}

void reload_ritual_list(const StringList& names) {
    // Cleared here as well, so the old templates go through clear_ritual whatever names holds.
    clear_ritual_template_list();
    reload_def_list(names, ritual_template_list, [](const std::string& n) { load_ritual_file(n, false); });
}

bool append_ritual_file(const std::string& name, StringList& color_files, StringList& symbol_files,
                        StringList& material_files, StringList& field_files, StringList& material_class_files,
                        StringList& reaction_files, StringList& form_files, StringList& motif_files,
                        StringList& creature_files, StringList& item_class_files, StringList& wield_tree_files,
                        StringList& martial_art_files) {
    // Adds to the templates already loaded, so there is no clear here. The lists are matched by
    // position and share one type; keep them in file order.
    return append_def_list(ritual_template_file_io(), name, ritual_template_list,
                           {&color_files, &symbol_files, &material_files, &field_files, &material_class_files,
                            &reaction_files, &form_files, &motif_files, &creature_files, &item_class_files,
                            &wield_tree_files, &martial_art_files});
}

void clear_ritual_template_list() {
    // Has to run before the clear below, which destroys the records it works on.
    for (auto& record : ritual_template_list) clear_ritual(*record);
    ritual_template_list.clear();
}
