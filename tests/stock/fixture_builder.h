// Test helper: builds definition-file images byte by byte, independently of the game's
// ByteWriter, so that fixtures follow the documented layouts rather than our own writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

struct FixtureBytes {
    std::vector<uint8_t> bytes;

    FixtureBytes& u8(unsigned v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    FixtureBytes& i16(int v) {
        uint16_t u = static_cast<uint16_t>(v);
        return u8(u & 0xFF).u8(u >> 8);
    }
    FixtureBytes& i32(int64_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        return u8(u & 0xFF).u8((u >> 8) & 0xFF).u8((u >> 16) & 0xFF).u8(u >> 24);
    }
    FixtureBytes& f64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i) u8(static_cast<unsigned>((u >> (8 * i)) & 0xFF));
        return *this;
    }
    FixtureBytes& zeros(size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    FixtureBytes& raw(std::initializer_list<unsigned> values) {
        for (unsigned v : values) u8(v);
        return *this;
    }
    FixtureBytes& append(const FixtureBytes& other) {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }
    // Has-name string: flag 0 alone, or flag 1, int32 length and the bytes.
    FixtureBytes& no_name() { return u8(0); }
    FixtureBytes& name(const std::string& s) {
        u8(1).i32(static_cast<int32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // int16 length and the bytes.
    FixtureBytes& short_text(const std::string& s) {
        i16(static_cast<int>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // A name list: count, then each entry as an int16-length text ("" is written as length 0).
    FixtureBytes& names(std::initializer_list<std::string> list) {
        i32(static_cast<int32_t>(list.size()));
        for (const std::string& s : list) short_text(s);
        return *this;
    }
    size_t size() const { return bytes.size(); }
};
