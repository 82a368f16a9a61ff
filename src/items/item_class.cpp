/*
 * Reads, writes and frees item class records and loads whole files of them into the one global
 * list, item_classes. The record reader and writer handle a single class and must agree field for
 * field. item_class_file_io bundles them with the smallest record size and the versions of the
 * trailing lists, and the load and append calls hand that bundle to the shared definition-file
 * code. Loading and reloading empty the global list first, while appending keeps what is already
 * there.
 */
#include "items/item_class.h"

#include <algorithm>

#include "items/silent_list_load.h"

// Items keep positions in this list as their class index, so emptying or refilling it changes what
// an existing index means.
RecordList<ItemClass> item_classes;

// Name length, restriction count, component name count, grasp, attack and wield type: the
// fewest bytes a class record of any version takes.
constexpr size_t MIN_ITEM_CLASS_BYTES = 2 + 4 + 2 + 2 + 2 + 4;

// Fills the record in file order as it goes, so a refusal part way leaves it half filled and the
// caller must drop it.
bool read_item_class(ByteReader& in, ItemClass& record, int32_t version) {
    if (!in.read_text16(record.name)) return false;

    // The check precedes the reserve, so a damaged count cannot ask for a huge allocation: a count
    // of 10 needs 120 bytes still unread.
    int32_t restriction_count = 0;
    if (!in.read_i32(restriction_count)) return false;
    if (!in.check_count(restriction_count, ITEM_RESTRICTION_BYTES, "restriction count larger than the file"))
        return false;
    record.restrictions.clear();
    record.restrictions.reserve(static_cast<size_t>(restriction_count));
    for (int32_t i = 0; i < restriction_count; ++i) {
        auto r = std::make_unique<ItemRestriction>();
        // If the bytes run out at one of the first three fields, too few remain for value_b as
        // well, so testing the last read covers all four.
        in.read_i16(r->type);
        in.read_i16(r->component);
        in.read_i32(r->value_a);
        if (!in.read_i32(r->value_b)) return false;
        record.restrictions.push_back(std::move(r));
    }

    // Two bytes is the least a name takes, its length alone, so that is what the count is checked
    // against.
    int16_t name_count = 0;
    if (!in.read_i16(name_count)) return false;
    if (!in.check_count(name_count, 2, "component name count larger than the file")) return false;
    record.component_names.clear();
    record.component_names.reserve(static_cast<size_t>(name_count));
    for (int16_t i = 0; i < name_count; ++i) {
        OwnedText component;
        if (!in.read_text16(component)) return false;
        record.component_names.push_back(std::move(component));
    }

    in.read_i16(record.grasp_component);
    in.read_i16(record.attack_component);
    in.read_i32(record.wield_type);
    // Before 45006 records end at the wield type and the class keeps work_over_combat 0.
    if (version >= ITEM_CLASS_WORK_FLAG_VERSION) in.read_i32(record.work_over_combat);
    // The reads after the names are not tested one by one; a record cut short there is caught
    // here.
    return in.ok();
}

// Always ends with work_over_combat, so the output must go under version 45006 or later. Read back
// as an older version, each record would leave 4 bytes unread and the next one would start in the
// wrong place.
void write_item_class(ByteWriter& out, const ItemClass& record) {
    out.write_short_text(record.name);
    out.write_i32(static_cast<int32_t>(record.restrictions.size()));
    for (const auto& r : record.restrictions) {
        out.write_i16(r->type);
        out.write_i16(r->component);
        out.write_i32(r->value_a);
        out.write_i32(r->value_b);
    }
    // The count is an int16: write no more names than it can say.
    const size_t name_count = std::min<size_t>(record.component_names.size(), INT16_MAX);
    out.write_i16(static_cast<int16_t>(name_count));
    for (size_t i = 0; i < name_count; ++i) out.write_short_text(record.component_names[i]);
    out.write_i16(record.grasp_component);
    out.write_i16(record.attack_component);
    out.write_i32(record.wield_type);
    out.write_i32(record.work_over_combat);
}

// The wield type, the component indices and the work flag keep their values, so a freed record is
// not the same as a new one.
void free_item_class(ItemClass& record) {
    record.name.reset();
    record.restrictions.clear();
    record.component_names.clear();
}

void clear_item_classes(RecordList<ItemClass>& list) {
    for (auto& record : list)
        if (record) free_item_class(*record);
    list.clear();
}

// Built on the first call and kept until the program ends, so the reference stays valid. The two
// versions stand in the order of the trailing lists, material class then wield tree, and
// append_item_class_file passes its lists in that same order.
const DefRecordIo<ItemClass>& item_class_file_io() {
    static const DefRecordIo<ItemClass> io{&ITEM_TYPE_FILE_KIND, MIN_ITEM_CLASS_BYTES, read_item_class,
                                           write_item_class,
                                           {ITEM_CLASS_MATERIAL_CLASS_LIST_VERSION, LIST_ALWAYS_PRESENT}};
    return io;
}

// The old classes go before the file is read, so a failed load cannot fall back on them.
bool load_item_class_file(const std::string& name) {
    clear_item_classes(item_classes);
    return load_def_records_silently(item_class_file_io(), name, item_classes);
}

// Each call of the lambda replaces item_classes with one file's classes, so keeping those of
// earlier files is left to reload_def_list. The lambda also drops the load result, so a file that
// fails is not reported to the caller here.
void reload_item_classes(const StringList& names) {
    clear_item_classes(item_classes);
    reload_def_list(names, item_classes, [](const std::string& n) { load_item_class_file(n); });
}

bool append_item_class_file(const std::string& name, StringList& material_class_files,
                            StringList& wield_tree_files) {
    return append_def_list(item_class_file_io(), name, item_classes, {&material_class_files, &wield_tree_files});
}
