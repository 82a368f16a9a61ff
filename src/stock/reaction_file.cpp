/*
 * Reads and writes material reactions and keeps the shared reaction_list. The record reader and
 * writer mirror each other, and reaction_file_io hands both to the generic load, append and save
 * functions. Calls that pass the trailing name lists give them in file order: field, material,
 * material class. The editor open then loads the stock those lists name, while the plain loader
 * takes no lists at all.
 */
#include "stock/reaction_file.h"

#include "editors/editor_file_lists.h"
#include "stock/field_file.h"
#include "stock/material_class_file.h"
#include "stock/material_file.h"

RecordList<MaterialReaction> reaction_list;

// Fills the 32-byte image in file order: type at 0, index at 4, extra at 8 and 12, state at 16,
// amount at 20, rate_change at 24 and role at 28, with spare bytes at 2, 17 and 29. Only the last
// read's result is returned, so the function relies on the reader staying failed after an earlier
// read fails.
bool read_reactor(ByteReader& in, Reactor& reactor) {
    in.read_i16(reactor.type);
    in.read_bytes(reactor.spare_2, sizeof reactor.spare_2);
    in.read_i32(reactor.index);
    in.read_i32(reactor.extra[0]);
    in.read_i32(reactor.extra[1]);
    in.read_i8(reactor.state);
    in.read_bytes(reactor.spare_17, sizeof reactor.spare_17);
    in.read_i32(reactor.amount);
    in.read_i32(reactor.rate_change);
    in.read_u8(reactor.role);
    return in.read_bytes(reactor.spare_29, sizeof reactor.spare_29);
}

// Must match read_reactor in order and widths. The spare bytes are written back as they were read,
// so an unchanged reactor keeps its image.
void write_reactor(ByteWriter& out, const Reactor& reactor) {
    out.write_i16(reactor.type);
    out.write_bytes(reactor.spare_2, sizeof reactor.spare_2);
    out.write_i32(reactor.index);
    out.write_i32(reactor.extra[0]);
    out.write_i32(reactor.extra[1]);
    out.write_i8(reactor.state);
    out.write_bytes(reactor.spare_17, sizeof reactor.spare_17);
    out.write_i32(reactor.amount);
    out.write_i32(reactor.rate_change);
    out.write_u8(reactor.role);
    out.write_bytes(reactor.spare_29, sizeof reactor.spare_29);
}

// The eleven texts in file order.
template <class R, class Text>
static void visit_reaction_texts(R& record, Text each) {
    // One name, one damage name and three severities in each of three verb forms make 2 + 9 = 11
    // texts. The record type is a template parameter so that the reader can pass a mutable record
    // and the writer a const one, and the two cannot drift apart in order.
    each(record.name);
    each(record.damage_name);
    for (auto& t : record.verb_past) each(t);
    for (auto& t : record.verb_present_singular) each(t);
    for (auto& t : record.verb_present_plural) each(t);
}

bool read_reaction(ByteReader& in, MaterialReaction& record, int32_t) {
    visit_reaction_texts(record, [&](OwnedText& t) { in.read_has_name(t); });
    int32_t count = 0;
    if (!in.read_i32(count)) return false;
    // A zero or negative count adds no reactors, and reading goes on with the trailing values.
    if (count > 0) {
        // The count is checked before the reserve, so a damaged one cannot ask for a huge
        // allocation: 1000000 reactors would need 32000000 bytes of file.
        if (!in.check_count(count, REACTOR_BYTES, "reactor count larger than the file")) return false;
        record.reactors.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            auto reactor = std::make_unique<Reactor>();
            if (!read_reactor(in, *reactor)) return false;
            record.reactors.push_back(std::move(reactor));
        }
    }
    in.read_i32(record.post_reagents);
    in.read_u8(record.damage_flags);
    in.read_i16(record.damage_type);
    in.read_i16(record.chance);
    in.read_i16(record.rate);
    return in.read_i16(record.unit);
}

void write_reaction(ByteWriter& out, const MaterialReaction& record) {
    visit_reaction_texts(record, [&](const OwnedText& t) { out.write_has_name(t); });
    // The count comes from the vector itself. Each element is dereferenced below, so none may be
    // null.
    out.write_i32(static_cast<int32_t>(record.reactors.size()));
    for (const auto& reactor : record.reactors) write_reactor(out, *reactor);
    out.write_i32(record.post_reagents);
    out.write_u8(record.damage_flags);
    out.write_i16(record.damage_type);
    out.write_i16(record.chance);
    out.write_i16(record.rate);
    out.write_i16(record.unit);
}

// Assigning a fresh record drops the reactors and texts and brings back the defaults, such as
// chance 10000 and rate 1 per minute.
void destroy_material_reaction(MaterialReaction& record) { record = MaterialReaction(); }

// Leaves the reaction's own name, damage_type and damage_flags as they are.
void destroy_reaction_texts(MaterialReaction& record) {
    record.damage_name.reset();
    for (auto& t : record.verb_past) t.reset();
    for (auto& t : record.verb_present_singular) t.reset();
    for (auto& t : record.verb_present_plural) t.reset();
}

// The smallest record is 28 bytes: 11 text flags, 4 for the reactor count, 4 for post_reagents, 1
// for damage_flags and 8 for the four int16 values. Change the sum whenever the record layout
// changes.
const DefRecordIo<MaterialReaction>& reaction_file_io() {
    // Smallest record: eleven absent texts, no reactors and the trailing values.
    static const DefRecordIo<MaterialReaction> io{&REACTION_FILE_KIND,
                                                  11 + 4 + 4 + 1 + 2 * 4,
                                                  read_reaction,
                                                  write_reaction,
                                                  {LIST_ALWAYS_PRESENT, LIST_ALWAYS_PRESENT, LIST_ALWAYS_PRESENT}};
    return io;
}

bool open_reaction_file(const std::string& name) {
    ReactionEditorFileLists& lists = editor_file_lists.reaction;
    if (!load_def_list(reaction_file_io(), name, reaction_list,
                       {&lists.field_files, &lists.material_files, &lists.material_class_files}))
        return false;
    // Materials first: fields and classes refer to them.
    reload_material_list(lists.material_files);
    reload_field_list(lists.field_files);
    reload_material_class_list(lists.material_class_files);
    return true;
}

// The bool is ignored, so true and false load alike.
bool load_reaction_file(const std::string& name, bool) {
    return load_def_list(reaction_file_io(), name, reaction_list);
}

bool append_reaction_file(const std::string& name, StringList& material_files, StringList& field_files,
                          StringList& material_class_files) {
    // The first two lists are swapped here, from the parameter order to the file order. They share
    // one type, so the compiler would not notice a mix-up.
    return append_def_list(reaction_file_io(), name, reaction_list,
                           {&field_files, &material_files, &material_class_files});
}

void reload_reaction_list(const StringList& names) {
    // The lambda fits the two-argument loader to a callback that takes just a name.
    reload_def_list(names, reaction_list, [](const std::string& n) { load_reaction_file(n, false); });
}

bool save_reaction_file(const std::string& name) {
    const ReactionEditorFileLists& lists = editor_file_lists.reaction;
    return save_def_list(reaction_file_io(), name, reaction_list,
                         {&lists.field_files, &lists.material_files, &lists.material_class_files});
}

void clear_reaction_list() { reaction_list.clear(); }
