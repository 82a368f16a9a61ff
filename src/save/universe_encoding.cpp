/*
 * Gives the readers and writers of universe and life files their common building blocks. Lists go
 * through read_count, which tests the count against the bytes left before a list is resized;
 * texts, file names and references are checked as they are read. A failed check is recorded in the
 * ByteReader as well as returned, which lets a caller run several reads and ask in.ok() once.
 */
#include "save/universe_encoding.h"

#include <cstring>

#include "platform/game_files.h"
#include "stock/def_file.h"

bool is_universe_file_version(int32_t version) { return version >= min_universe_version && version <= file_version; }
bool is_life_file_version(int32_t version) { return version >= min_save_version && version <= file_version; }

bool read_count(ByteReader& in, int32_t& count, size_t min_bytes_each, const char* what) {
    count = 0;
    if (!in.read_i32(count)) return false;
    if (!in.check_count(count, min_bytes_each, what)) {
        // A refused count becomes 0, so a caller that goes on regardless does not size a list by
        // it.
        count = 0;
        return false;
    }
    return true;
}

void write_count(ByteWriter& out, size_t count) { out.write_i32(static_cast<int32_t>(count)); }

void write_fixed_text(ByteWriter& out, const char* field, size_t size) { out.write_bytes(field, size); }

bool read_fixed_text(ByteReader& in, char* field, size_t size) {
    if (!in.read_bytes(field, size)) return false;
    // The guard keeps size - 1 from wrapping when the field has no bytes.
    if (size > 0) field[size - 1] = '\0';
    return true;
}

bool read_fixed_file_name(ByteReader& in, char* field, size_t size) {
    if (!read_fixed_text(in, field, size)) return false;
    if (field[0] != '\0' && !is_plain_file_name(field)) return in.fail("file name that is not a plain name");
    return true;
}

bool file_names_are_plain(const StringList& list) {
    for (const OwnedText& name : list)
        if (name && !name->empty() && !is_plain_file_name(*name)) return false;
    return true;
}

bool read_file_name_list(ByteReader& in, StringList& list) {
    if (!read_string_list(list, in)) return false;
    if (!file_names_are_plain(list)) return in.fail("file list entry that is not a plain name");
    return true;
}

bool read_reference(ByteReader& in, int32_t& index, size_t list_size, bool optional, const char* what) {
    if (!in.read_i32(index)) return false;
    if (index == -1) return true;
    if (index >= 0 && static_cast<size_t>(index) < list_size) return true;
    // In a list of 5, the valid positions are 0 to 4. A stored 7 becomes -1 in both cases, but
    // only a required reference also fails the reader.
    if (optional) {
        index = -1;
        return true;
    }
    index = -1;
    return in.fail(what);
}

void write_reference(ByteWriter& out, int32_t index) { out.write_i32(index); }

void write_byte_list(ByteWriter& out, const std::vector<uint8_t>& list) {
    write_count(out, list.size());
    out.write_bytes(list.data(), list.size());
}

bool read_byte_list(ByteReader& in, std::vector<uint8_t>& list, const char* what) {
    list.clear();
    int32_t count = 0;
    // The count must pass before the resize below, or a damaged one could ask for a huge
    // allocation.
    if (!read_count(in, count, 1, what)) return false;
    list.resize(static_cast<size_t>(count));
    return in.read_bytes(list.data(), list.size());
}

void write_i32_list(ByteWriter& out, const std::vector<int32_t>& list) {
    write_count(out, list.size());
    for (int32_t v : list) out.write_i32(v);
}

bool read_i32_list(ByteReader& in, std::vector<int32_t>& list, const char* what) {
    list.clear();
    int32_t count = 0;
    // Four bytes per element: with 10 bytes left, a count of 3 is refused.
    if (!read_count(in, count, 4, what)) return false;
    list.resize(static_cast<size_t>(count));
    for (int32_t& v : list) in.read_i32(v);
    return in.ok();
}

void write_i16_list(ByteWriter& out, const std::vector<int16_t>& list) {
    write_count(out, list.size());
    for (int16_t v : list) out.write_i16(v);
}

bool read_i16_list(ByteReader& in, std::vector<int16_t>& list, const char* what) {
    list.clear();
    int32_t count = 0;
    // Two bytes per element here, matching the width written by write_i16_list.
    if (!read_count(in, count, 2, what)) return false;
    list.resize(static_cast<size_t>(count));
    for (int16_t& v : list) in.read_i16(v);
    return in.ok();
}
