// The quiet list loading that item classes and wield trees use when a universe is made or
// loaded and when the editors reload them: no box and no version test, only the version and the
// records; the trailing name lists are not read. The records are still read with bounds, so a
// truncated or damaged file gives nothing rather than a part of itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stock/def_file.h"

// Parses version, count and records with the kind's record reader at the stored version,
// whatever it is. False, `out` empty and `failure` telling where, when the records are damaged.
template <class T>
bool parse_def_records_silently(const DefRecordIo<T>& io, const uint8_t* data, size_t size, RecordList<T>& out,
                                std::string* failure = nullptr) {
    out.clear();
    ByteReader in(data, size);
    int32_t version = 0;
    int32_t count = 0;
    bool ok = in.read_i32(version) && in.read_i32(count);
    if (ok && count > 0) ok = in.check_count(count, io.min_record_bytes, "record count larger than the file");
    RecordList<T> records;
    for (int32_t i = 0; ok && i < count; ++i) {
        auto record = std::make_unique<T>();
        ok = io.read_record(in, *record, version) && !in.failed();
        if (ok) records.push_back(std::move(record));
    }
    if (!ok) {
        if (!in.failed()) in.fail("damaged record");
        if (failure) *failure = in.failure();
        return false;
    }
    out = std::move(records);
    return true;
}

// Reads stock/name + extension and parses it silently. A missing, unreadable or damaged file
// gives false and an empty `out`.
template <class T>
bool load_def_records_silently(const DefRecordIo<T>& io, const std::string& name, RecordList<T>& out) {
    out.clear();
    std::vector<uint8_t> bytes;
    if (!read_def_file_bytes(*io.kind, name, bytes)) return false;
    return parse_def_records_silently(io, bytes.data(), bytes.size(), out);
}
