// What every reader and writer of universe and life files shares: the version rule, counts
// checked against the bytes left, fixed-width texts with their terminator forced, names that
// must be plain file names, and references between records as positions in their lists.
// Everything else uses the ByteReader / ByteWriter forms directly (strings are int16-length
// texts: write_short_text / read_short_text, where an empty text reads back as none).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/binary_io.h"
#include "platform/string_list.h"

// The version rule: only versions from the kind's minimum up to file_version are read.
bool is_universe_file_version(int32_t version);
bool is_life_file_version(int32_t version);

// An int32 count, then (by the caller) that many elements of at least min_bytes_each bytes:
// a negative count, or one the bytes left cannot hold, fails the reader.
bool read_count(ByteReader& in, int32_t& count, size_t min_bytes_each, const char* what);
void write_count(ByteWriter& out, size_t count);

// A char array stored whole, terminator and the bytes after it included. The reader forces the
// last byte to 0, so the field always holds a terminated text.
void write_fixed_text(ByteWriter& out, const char* field, size_t size);
bool read_fixed_text(ByteReader& in, char* field, size_t size);
// A fixed text that names a file: empty, or a plain file name; anything else fails the reader.
bool read_fixed_file_name(ByteReader& in, char* field, size_t size);
// A string list of file names: every entry none or a plain file name, else the reader fails.
bool read_file_name_list(ByteReader& in, StringList& list);
bool file_names_are_plain(const StringList& list);

// A reference: the position of a record in a list of list_size records, -1 for none. A value
// outside the list fails the reader unless the reference is optional, when it becomes -1.
bool read_reference(ByteReader& in, int32_t& index, size_t list_size, bool optional, const char* what);
// Position as an int32 reference, -1 for none.
void write_reference(ByteWriter& out, int32_t index);

// Lists of raw records of fixed width: an int32 count, then the records byte for byte.
template <size_t N>
void write_raw_list(ByteWriter& out, const std::vector<std::array<uint8_t, N>>& list) {
    write_count(out, list.size());
    for (const auto& r : list) out.write_bytes(r.data(), N);
}
template <size_t N>
bool read_raw_list(ByteReader& in, std::vector<std::array<uint8_t, N>>& list, const char* what) {
    list.clear();
    int32_t count = 0;
    if (!read_count(in, count, N, what)) return false;
    list.resize(static_cast<size_t>(count));
    for (auto& r : list) in.read_bytes(r.data(), N);
    return in.ok();
}
void write_byte_list(ByteWriter& out, const std::vector<uint8_t>& list);
bool read_byte_list(ByteReader& in, std::vector<uint8_t>& list, const char* what);
void write_i32_list(ByteWriter& out, const std::vector<int32_t>& list);
bool read_i32_list(ByteReader& in, std::vector<int32_t>& list, const char* what);
void write_i16_list(ByteWriter& out, const std::vector<int16_t>& list);
bool read_i16_list(ByteReader& in, std::vector<int16_t>& list, const char* what);
