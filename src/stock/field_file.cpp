/*
 * Reads and writes field records and keeps them in two global lists. Every loader here fills
 * user_fields; referenced_fields gets its records by lending user_fields to the same loader and
 * then putting the edited records back. Opening a file replaces the editor's four name lists first
 * and then reloads what they name, while the append loader hands the names to its caller instead.
 */
#include "stock/field_file.h"

#include "editors/editor_file_lists.h"
#include "stock/color_template.h"
#include "stock/material_file.h"
#include "stock/symbol_template.h"

RecordList<FieldDescriptor> user_fields;
RecordList<FieldDescriptor> referenced_fields;

bool read_field_dependence(ByteReader& in, FieldDependence& dependence) {
    in.read_i16(dependence.type);
    in.read_i16(dependence.field);
    // Only the last read is reported, which counts on the reader staying failed once a read has
    // run short.
    return in.read_i16(dependence.modifier);
}

void write_field_dependence(ByteWriter& out, const FieldDependence& dependence) {
    out.write_i16(dependence.type);
    out.write_i16(dependence.field);
    out.write_i16(dependence.modifier);
}

bool read_field_descriptor(ByteReader& in, FieldDescriptor& record, int32_t version) {
    in.read_has_name(record.name);
    int32_t count = 0;
    if (!in.read_i32(count)) return false;
    if (count > 0) {
        // The count is checked before the reserve, so a damaged one cannot ask for a huge block:
        // 1000 dependences need 6000 bytes still unread. A count of zero or less leaves the list
        // empty.
        if (!in.check_count(count, FIELD_DEPENDENCE_BYTES, "dependence count larger than the file")) return false;
        record.dependences.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            auto dependence = std::make_unique<FieldDependence>();
            if (!read_field_dependence(in, *dependence)) return false;
            record.dependences.push_back(std::move(dependence));
        }
    }
    in.read_u8(record.flow_speed);
    in.read_i16(record.resolution);
    in.read_i16(record.flow_resolution);
    for (int32_t& m : record.flavor_modifiers) in.read_i32(m);
    in.read_u8(record.update_frequency);
    in.read_u8(record.second_update);
    in.read_i16(record.light_modifier);
    in.read_u8(record.light_red);
    in.read_u8(record.light_green);
    in.read_u8(record.light_blue);
    in.read_i16(record.temperature_modifier);
    in.read_i16(record.wind_modifier);
    // Stops here on a short file, before the material reference, the one part whose layout depends
    // on the version.
    if (!in.read_u8(record.flags)) return false;
    if (!read_material_ref(in, record.manifested, version)) return false;
    in.read_i32(record.manifests_above);
    in.read_i32(record.maximum);
    in.read_i32(record.minimum);
    in.read_i32(record.average);
    for (int32_t& v : record.variances) in.read_i32(v);
    return in.ok();
}

// Must write in exactly the order read_field_descriptor reads, since nothing in the file marks
// where a value begins. It takes no version because only the newest layout is written.
void write_field_descriptor(ByteWriter& out, const FieldDescriptor& record) {
    out.write_has_name(record.name);
    out.write_i32(static_cast<int32_t>(record.dependences.size()));
    for (const auto& dependence : record.dependences) write_field_dependence(out, *dependence);
    out.write_u8(record.flow_speed);
    out.write_i16(record.resolution);
    out.write_i16(record.flow_resolution);
    for (int32_t m : record.flavor_modifiers) out.write_i32(m);
    out.write_u8(record.update_frequency);
    out.write_u8(record.second_update);
    out.write_i16(record.light_modifier);
    out.write_u8(record.light_red);
    out.write_u8(record.light_green);
    out.write_u8(record.light_blue);
    out.write_i16(record.temperature_modifier);
    out.write_i16(record.wind_modifier);
    out.write_u8(record.flags);
    write_material_ref(out, record.manifested);
    out.write_i32(record.manifests_above);
    out.write_i32(record.maximum);
    out.write_i32(record.minimum);
    out.write_i32(record.average);
    for (int32_t v : record.variances) out.write_i32(v);
}

void destroy_field_descriptor(FieldDescriptor& record) {
    record.name.reset();
    record.dependences.clear();
    free_material_ref_contents(record.manifested);
}

// The 41 bytes are four single bytes, five int16, three light colour bytes and six int32
// modifiers. The whole sum is 91, so a file that claims 10 records with fewer than 910 bytes left
// is refused before the first is read. A value added to the record for all versions must be added
// here too.
const DefRecordIo<FieldDescriptor>& field_file_io() {
    // Smallest record: absent name, no dependences, 41 bytes of settings, the oldest and
    // smallest material reference (17 bytes) and seven int32.
    static const DefRecordIo<FieldDescriptor> io{
        &FIELD_FILE_KIND,
        1 + 4 + 41 + 17 + 7 * 4,
        read_field_descriptor,
        write_field_descriptor,
        {LIST_ALWAYS_PRESENT, LIST_ALWAYS_PRESENT, LIST_ALWAYS_PRESENT, LIST_ALWAYS_PRESENT}};
    return io;
}

bool open_field_file(const std::string& name) {
    FieldEditorFileLists& lists = editor_file_lists.field;
    if (!load_def_list(field_file_io(), name, user_fields,
                       {&lists.color_files, &lists.symbol_files, &lists.material_files, &lists.field_files}))
        return false;
    reload_color_list(lists.color_files);
    reload_symbol_list(lists.symbol_files);
    reload_material_list(lists.material_files);
    // The nested reload is needed here: reload_field_list would replace the records just opened in
    // user_fields.
    reload_nested_field_list(lists.field_files);
    return true;
}

bool load_field_file(const std::string& name, bool) { return load_def_list(field_file_io(), name, user_fields); }

bool append_field_file(const std::string& name, StringList& field_files, StringList& material_files,
                       StringList& symbol_files, StringList& color_files) {
    // Destinations are matched by position, so they stand in file order, the reverse of the
    // parameters. Swapping two would still compile and would put names in the wrong list.
    return append_def_list(field_file_io(), name, user_fields,
                           {&color_files, &symbol_files, &material_files, &field_files});
}

void reload_field_list(const StringList& names) {
    // The loader has to fill the same list that is passed in, because the reload collects the
    // records from it after each name.
    reload_def_list(names, user_fields, [](const std::string& n) { load_field_file(n, false); });
}

void reload_nested_field_list(const StringList& names) {
    referenced_fields.clear();
    // Sets the edited records aside, since load_field_file can only fill user_fields. With 3
    // edited fields and two named files of 5 and 2 records, user_fields ends with its 3 again and
    // referenced_fields holds 7.
    RecordList<FieldDescriptor> edited = std::move(user_fields);
    user_fields.clear();
    reload_field_list(names);
    referenced_fields = std::move(user_fields);
    user_fields = std::move(edited);
}

bool save_field_file(const std::string& name) {
    const FieldEditorFileLists& lists = editor_file_lists.field;
    return save_def_list(field_file_io(), name, user_fields,
                         {&lists.color_files, &lists.symbol_files, &lists.material_files, &lists.field_files});
}

void clear_field_lists() {
    user_fields.clear();
    referenced_fields.clear();
}
