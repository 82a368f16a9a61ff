/*
 * Reads, writes and checks material class records and ties them to the shared definition file
 * code. material_class_file_io bundles the record reader and writer with the file kind, and load,
 * append and save pass it on. Degrees have three widths in memory but take one byte each in the
 * file, so a save first tests that they fit and then drops the lists the record's type does not
 * use. The editor open also loads the materials the file names, while the plain load leaves them
 * alone.
 */
#include "stock/material_class_file.h"

#include <type_traits>

#include "editors/editor_file_lists.h"
#include "stock/material_file.h"

RecordList<MaterialClass> material_class_list;

// A degree list: int32 count (0 or less: none), then one byte per element, which becomes the
// element's value (signed for the int8 list, 0 to 255 for the wider ones).
template <class T>
static bool read_degree_list(ByteReader& in, std::vector<T>& list) {
    list.clear();
    int32_t count = 0;
    if (!in.read_i32(count)) return false;
    if (count <= 0) return true;
    // Tested before the resize, so a damaged count is refused instead of sizing the vector; 1 is
    // the number of bytes per element.
    if (!in.check_count(count, 1, "degree count larger than the file")) return false;
    list.resize(static_cast<size_t>(count), 0);
    for (T& degree : list) {
        uint8_t b = 0;
        if (!in.read_u8(b)) return false;
        // Byte 200 becomes -56 in the int8 list and stays 200 in the wider ones.
        if constexpr (std::is_same_v<T, int8_t>)
            degree = static_cast<int8_t>(b);
        else
            degree = static_cast<T>(b);
    }
    return true;
}

template <class T>
static void write_degree_list(ByteWriter& out, const std::vector<T>& list, bool kept) {
    // A list the type does not use still writes its zero count, since the reader expects three
    // lists whatever the type.
    if (!kept) {
        out.write_i32(0);
        return;
    }
    out.write_i32(static_cast<int32_t>(list.size()));
    // Just the low byte goes out: 300 would come back as 44, hence the range test before a save.
    // In the int8 list -56 goes out as 200 and reads back as -56.
    for (T degree : list) out.write_u8(static_cast<uint8_t>(degree & 0xFF));
}

// Members are appended without clearing, so the record must come in new. On false it may be half
// filled and is not to be used.
bool read_material_class(ByteReader& in, MaterialClass& record, int32_t) {
    in.read_has_name(record.name);
    in.read_i16(record.type);
    in.read_i16(record.basis);
    int32_t count = 0;
    if (!in.read_i32(count)) return false;
    if (count > 0) {
        if (!in.check_count(count, MATERIAL_CLASS_MEMBER_BYTES, "member count larger than the file")) return false;
        record.members.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            auto member = std::make_unique<MaterialClassMember>();
            if (!read_material_class_member(in, *member)) return false;
            record.members.push_back(std::move(member));
        }
    }
    return read_degree_list(in, record.byte_degrees) && read_degree_list(in, record.short_degrees) &&
           read_degree_list(in, record.long_degrees);
}

void write_material_class(ByteWriter& out, const MaterialClass& record) {
    out.write_has_name(record.name);
    out.write_i16(record.type);
    out.write_i16(record.basis);
    out.write_i32(static_cast<int32_t>(record.members.size()));
    for (const auto& member : record.members) write_material_class_member(out, *member);
    write_degree_list(out, record.byte_degrees, record.type == CLASS_BYTE_DEGREE);
    write_degree_list(out, record.short_degrees, record.type == CLASS_SHORT_DEGREE);
    write_degree_list(out, record.long_degrees, record.type == CLASS_LONG_DEGREE);
}

template <class T>
static bool do_degrees_fit_a_byte(const std::vector<T>& list) {
    // The wider lists read back as 0 to 255, so a negative degree is refused too: -1 would return
    // as 255.
    for (T degree : list)
        if (degree < 0 || degree > 255) return false;
    return true;
}

bool are_material_class_degrees_storable(const MaterialClass& record) {
    if (record.type == CLASS_SHORT_DEGREE) return do_degrees_fit_a_byte(record.short_degrees);
    if (record.type == CLASS_LONG_DEGREE) return do_degrees_fit_a_byte(record.long_degrees);
    return true;  // byte degrees always fit; the other types keep no degrees
}

void drop_unused_material_class_degrees(MaterialClass& record) {
    if (record.type != CLASS_BYTE_DEGREE) std::vector<int8_t>().swap(record.byte_degrees);
    if (record.type != CLASS_SHORT_DEGREE) std::vector<int16_t>().swap(record.short_degrees);
    if (record.type != CLASS_LONG_DEGREE) std::vector<int32_t>().swap(record.long_degrees);
}

void destroy_material_class(MaterialClass& record) { record = MaterialClass(); }

const DefRecordIo<MaterialClass>& material_class_file_io() {
    // Smallest record: absent name, type, basis and four zero counts.
    static const DefRecordIo<MaterialClass> io{&MATERIAL_CLASS_FILE_KIND, 1 + 2 + 2 + 4 * 4, read_material_class,
                                               write_material_class, {LIST_ALWAYS_PRESENT}};
    return io;
}

bool open_material_class_file(const std::string& name) {
    MaterialClassEditorFileLists& lists = editor_file_lists.material_class;
    // The names must be taken before the reload uses them; a refused file returns here, before the
    // materials are reloaded.
    if (!load_def_list(material_class_file_io(), name, material_class_list, {&lists.material_files})) return false;
    reload_material_list(lists.material_files);
    return true;
}

bool load_material_class_file(const std::string& name, bool) {
    return load_def_list(material_class_file_io(), name, material_class_list);
}

bool append_material_class_file(const std::string& name, StringList& material_files) {
    return append_def_list(material_class_file_io(), name, material_class_list, {&material_files});
}

void reload_material_class_list(const StringList& names) {
    reload_def_list(names, material_class_list, [](const std::string& n) { load_material_class_file(n, false); });
}

bool save_material_class_file(const std::string& name) {
    // All records are tested before one is changed, so a refusal here leaves both the list and the
    // file as they were.
    for (const auto& record : material_class_list)
        if (!are_material_class_degrees_storable(*record)) return false;
    for (auto& record : material_class_list) drop_unused_material_class_degrees(*record);
    return save_def_list(material_class_file_io(), name, material_class_list,
                         {&editor_file_lists.material_class.material_files});
}

void clear_material_class_list() { material_class_list.clear(); }
