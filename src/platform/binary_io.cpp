/*
 * Turns bytes into little-endian numbers and length-prefixed texts, and back again. Number reads
 * end in read_bytes, which asks need for room before it copies and moves the position. Text reads
 * clear their output first, take a flag or a length, and pass check_count before a string is
 * allocated. The writer appends to one growing vector, lowest byte first.
 */
#include "platform/binary_io.h"

#include <cstdio>

bool ByteReader::fail(const char* why) {
    // Only the first failure is recorded, so the message keeps the offset where reading first went
    // wrong.
    if (!failed_) {
        failed_ = true;
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s at offset %zu", why, pos_);
        failure_ = buf;
    }
    return false;
}

bool ByteReader::need(size_t n, const char* what) {
    if (failed_) return false;
    // Subtracting cannot wrap, because pos_ moves only after this check and so stays within size_;
    // pos_ + n could overflow for a huge n.
    if (n > size_ - pos_) return fail(what);
    return true;
}

bool ByteReader::read_bytes(void* out, size_t n) {
    if (!need(n, "short read")) {
        // The wider reads assemble their value without looking at the result, so the zeros here
        // are what make their output 0 on failure.
        if (n) std::memset(out, 0, n);
        return false;
    }
    if (n) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
}

bool ByteReader::skip(size_t n) {
    if (!need(n, "short read")) return false;
    pos_ += n;
    return true;
}

bool ByteReader::read_u8(uint8_t& out) { return read_bytes(&out, 1); }
bool ByteReader::read_i8(int8_t& out) { return read_bytes(&out, 1); }

bool ByteReader::read_u16(uint16_t& out) {
    uint8_t b[2];
    bool r = read_bytes(b, 2);
    out = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return r;
}
bool ByteReader::read_i16(int16_t& out) {
    uint16_t u;
    bool r = read_u16(u);
    out = static_cast<int16_t>(u);
    return r;
}
bool ByteReader::read_u32(uint32_t& out) {
    uint8_t b[4];
    bool r = read_bytes(b, 4);
    // Each byte is widened before shifting, since a promoted int would have its sign bit hit by a
    // top byte of 128 or more.
    out = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
          (static_cast<uint32_t>(b[3]) << 24);
    return r;
}
bool ByteReader::read_i32(int32_t& out) {
    uint32_t u;
    bool r = read_u32(u);
    out = static_cast<int32_t>(u);
    return r;
}
bool ByteReader::read_f32(float& out) {
    uint32_t u;
    bool r = read_u32(u);
    std::memcpy(&out, &u, 4);
    return r;
}
bool ByteReader::read_f64(double& out) {
    uint32_t lo = 0, hi = 0;
    bool r = read_u32(lo) && read_u32(hi);
    uint64_t u = (static_cast<uint64_t>(hi) << 32) | lo;
    // If only the second half is missing, lo already holds real bytes; clearing both gives 0.0
    // instead of a stray value.
    if (!r) u = 0;
    std::memcpy(&out, &u, 8);
    return r;
}

bool ByteReader::check_count(int64_t count, size_t min_bytes_each, const char* what) {
    if (failed_) return false;
    if (count < 0) return fail(what);
    if (min_bytes_each == 0) min_bytes_each = 1;
    // Dividing avoids an overflowing product. With 10 bytes left and 4 per entry, 10 / 4 gives 2,
    // so a count of 3 fails.
    if (static_cast<uint64_t>(count) > (size_ - pos_) / min_bytes_each) return fail(what);
    return true;
}

static bool read_text_of(ByteReader& r, int64_t len, OwnedText& out) {
    if (!r.check_count(len, 1, "text longer than the file")) return false;
    std::string s(static_cast<size_t>(len), '\0');
    if (!r.read_bytes(s.data(), s.size())) return false;
    // Assigned only after a full read, so a failure leaves the nullopt set by the caller's reset.
    out = std::move(s);
    return true;
}

bool ByteReader::read_has_name(OwnedText& out) {
    out.reset();
    uint8_t flag;
    if (!read_u8(flag)) return false;
    if (!flag) return true;
    int32_t len;
    if (!read_i32(len)) return false;
    if (len < 0) return fail("negative text length");
    return read_text_of(*this, len, out);
}

bool ByteReader::read_short_text(OwnedText& out) {
    out.reset();
    int16_t len;
    if (!read_i16(len)) return false;
    if (len <= 0) return true;
    return read_text_of(*this, len, out);
}

bool ByteReader::read_text16(OwnedText& out) {
    out.reset();
    int16_t len;
    if (!read_i16(len)) return false;
    if (len < 0) return fail("negative text length");
    return read_text_of(*this, len, out);
}

bool ByteReader::read_flagged_short_text(OwnedText& out) {
    out.reset();
    uint8_t flag;
    if (!read_u8(flag)) return false;
    if (!flag) return true;
    // The flag says a text is there: a length of 0 is an empty text, not a missing one.
    return read_text16(out);
}

void ByteWriter::write_le(uint64_t v, int n) {
    // 0x1234 with n = 2 is stored as 0x34, 0x12.
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void ByteWriter::write_f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    write_le(u, 4);
}
void ByteWriter::write_f64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    write_le(u, 8);
}
void ByteWriter::write_bytes(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
}
void ByteWriter::write_has_name(const OwnedText& t) {
    if (!t) {
        write_u8(0);
        return;
    }
    write_u8(1);
    write_i32(static_cast<int32_t>(t->size()));
    write_bytes(t->data(), t->size());
}
void ByteWriter::write_short_text(const OwnedText& t) {
    size_t n = t ? t->size() : 0;
    // An int16 length of 40000 would be stored as -25536 and read back as no text.
    if (n > 32767) n = 32767;
    write_i16(static_cast<int16_t>(n));
    if (n) write_bytes(t->data(), n);
}
void ByteWriter::write_flagged_short_text(const OwnedText& t) {
    if (!t) {
        write_u8(0);
        return;
    }
    // The flag keeps an empty text (1, then length 0) distinct from an absent one (0 alone).
    write_u8(1);
    write_short_text(t);
}
