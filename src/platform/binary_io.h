// The one bounded little-endian reader and writer behind every binary file of the game
// (definition, universe and life files). The reader knows how many bytes remain: a short read,
// or a count or length that needs more bytes than are left, fails it, and the failure sticks so
// that a record reader can read on and check once. Writers build the file in memory; it reaches
// the disk through save_file_safely.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/owned_text.h"

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<uint8_t>& bytes) : data_(bytes.data()), size_(bytes.size()) {}

    bool ok() const { return !failed_; }
    bool failed() const { return failed_; }
    size_t offset() const { return pos_; }
    size_t remaining() const { return failed_ ? 0 : size_ - pos_; }
    bool at_end() const { return pos_ >= size_; }
    // Where and why reading stopped, for logs and tests.
    const std::string& failure() const { return failure_; }

    // Marks the reader failed (a record reader that found a value it cannot take).
    bool fail(const char* why);

    // Each read returns false and leaves out zeroed once the reader has failed.
    bool read_u8(uint8_t& out);
    bool read_i8(int8_t& out);
    bool read_i16(int16_t& out);
    bool read_u16(uint16_t& out);
    bool read_i32(int32_t& out);
    bool read_u32(uint32_t& out);
    bool read_f32(float& out);
    bool read_f64(double& out);
    bool read_bytes(void* out, size_t n);
    bool skip(size_t n);

    // True when `count` entries of at least `min_bytes_each` bytes can still follow; fails the
    // reader otherwise. Call before allocating for a stored count.
    bool check_count(int64_t count, size_t min_bytes_each, const char* what);

    // Flag byte, then (when non-zero) an int32 length and the bytes. Absent text: nullopt.
    bool read_has_name(OwnedText& out);
    // int16 length, then the bytes; a length of 0 or less gives nullopt.
    bool read_short_text(OwnedText& out);
    // int16 length, then the bytes; a length of 0 gives an empty text, a negative one fails.
    bool read_text16(OwnedText& out);
    // Flag byte, then (when non-zero) an int16-length text as read_text16 reads it.
    bool read_flagged_short_text(OwnedText& out);

private:
    bool need(size_t n, const char* what);

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
    std::string failure_;
};

class ByteWriter {
public:
    std::vector<uint8_t>& bytes() { return bytes_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }

    void write_u8(uint8_t v) { bytes_.push_back(v); }
    void write_i8(int8_t v) { bytes_.push_back(static_cast<uint8_t>(v)); }
    void write_i16(int16_t v) { write_le(static_cast<uint16_t>(v), 2); }
    void write_u16(uint16_t v) { write_le(v, 2); }
    void write_i32(int32_t v) { write_le(static_cast<uint32_t>(v), 4); }
    void write_u32(uint32_t v) { write_le(v, 4); }
    void write_f32(float v);
    void write_f64(double v);
    void write_bytes(const void* p, size_t n);
    void write_zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }

    void write_has_name(const OwnedText& t);
    // Texts longer than 32767 bytes are cut so that the length and the bytes agree.
    void write_short_text(const OwnedText& t);
    void write_flagged_short_text(const OwnedText& t);

private:
    void write_le(uint64_t v, int n);
    std::vector<uint8_t> bytes_;
};
