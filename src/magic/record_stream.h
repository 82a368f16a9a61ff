// The two directions of the magic records' file forms. Each record is described once, by a
// transfer function templated on the stream: a ReadStream fills a freshly made record from a
// file of some version, a WriteStream writes a record in the newest layout (its version is
// file_version, so every version-gated field is written). Flag-gated groups test the value just
// read or about to be written, so reader and writer cannot disagree about them.
//
// Stored counts are checked against the bytes left before anything is allocated; a negative
// count fails the reader, since no writer ever stores one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/binary_io.h"
#include "platform/owned_text.h"
#include "stock/ability_requirement.h"
#include "stock/def_file.h"
#include "stock/material.h"
#include "stock/material_file.h"

struct ReadStream {
    static constexpr bool reading = true;
    ByteReader& in;
    int32_t version;

    bool ok() const { return in.ok(); }
    void u8(uint8_t& v) { in.read_u8(v); }
    void i16(int16_t& v) { in.read_i16(v); }
    void u16(uint16_t& v) { in.read_u16(v); }
    void i32(int32_t& v) { in.read_i32(v); }
    void f32(float& v) { in.read_f32(v); }
    void bytes(uint8_t* p, size_t n) { in.read_bytes(p, n); }
    // Has-name flag byte, then (when set) an int16 length and the bytes.
    void name(OwnedText& t) { in.read_flagged_short_text(t); }
    void pattern(ColourPattern& p) { read_colour_pattern(in, p); }
    void skill_requirement(SkillRequirement& r) { read_skill_requirement(in, r); }
    void attribute_requirement(AttributeRequirement& r) { read_attribute_requirement(in, r, version); }

    // A list of owned records after an int16 (or int32) count; each record is made with its
    // defaults and then read by `each`.
    template <class T, class Each>
    void list16(RecordList<T>& list, size_t min_bytes, Each each) {
        int16_t n = 0;
        in.read_i16(n);
        fill_list(list, n, min_bytes, each);
    }
    template <class T, class Each>
    void list32(RecordList<T>& list, size_t min_bytes, Each each) {
        int32_t n = 0;
        in.read_i32(n);
        fill_list(list, n, min_bytes, each);
    }
    // A plain vector after an int16 count, each element read by `each`.
    template <class V, class Each>
    void values16(std::vector<V>& values, size_t bytes_each, Each each) {
        int16_t n = 0;
        in.read_i16(n);
        values.clear();
        if (!check(n, bytes_each)) return;
        values.resize(static_cast<size_t>(n));
        for (V& v : values) each(v);
    }

private:
    bool check(int64_t n, size_t min_bytes) {
        if (!in.ok()) return false;
        if (n < 0) return in.fail("negative count");
        return in.check_count(n, min_bytes, "count larger than the file");
    }
    template <class T, class Each>
    void fill_list(RecordList<T>& list, int64_t n, size_t min_bytes, Each each) {
        list.clear();
        if (!check(n, min_bytes)) return;
        list.reserve(static_cast<size_t>(n));
        for (int64_t i = 0; i < n && in.ok(); ++i) {
            auto record = std::make_unique<T>();
            each(*record);
            list.push_back(std::move(record));
        }
    }
};

struct WriteStream {
    static constexpr bool reading = false;
    ByteWriter& out;
    int32_t version = file_version;

    bool ok() const { return true; }
    void u8(uint8_t v) { out.write_u8(v); }
    void i16(int16_t v) { out.write_i16(v); }
    void u16(uint16_t v) { out.write_u16(v); }
    void i32(int32_t v) { out.write_i32(v); }
    void f32(float v) { out.write_f32(v); }
    void bytes(const uint8_t* p, size_t n) { out.write_bytes(p, n); }
    void name(const OwnedText& t) { out.write_flagged_short_text(t); }
    void pattern(const ColourPattern& p) { write_colour_pattern(out, p); }
    void skill_requirement(const SkillRequirement& r) { write_skill_requirement(out, r); }
    void attribute_requirement(const AttributeRequirement& r) { write_attribute_requirement(out, r); }

    // int16 counts hold at most 32767 entries; the count written always matches the entries
    // that follow (savers refuse records that do not fit, see magic_art_fits_file).
    template <class T, class Each>
    void list16(const RecordList<T>& list, size_t, Each each) {
        const size_t n = std::min<size_t>(list.size(), INT16_MAX);
        out.write_i16(static_cast<int16_t>(n));
        for (size_t i = 0; i < n; ++i) each(static_cast<const T&>(*list[i]));
    }
    template <class T, class Each>
    void list32(const RecordList<T>& list, size_t, Each each) {
        const size_t n = std::min<size_t>(list.size(), INT32_MAX);
        out.write_i32(static_cast<int32_t>(n));
        for (size_t i = 0; i < n; ++i) each(static_cast<const T&>(*list[i]));
    }
    template <class V, class Each>
    void values16(const std::vector<V>& values, size_t, Each each) {
        const size_t n = std::min<size_t>(values.size(), INT16_MAX);
        out.write_i16(static_cast<int16_t>(n));
        for (size_t i = 0; i < n; ++i) each(values[i]);
    }
};
