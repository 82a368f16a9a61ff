// The int16-length names of motif, clade and form records. The records use two readings of a
// stored length: the motif's and clade's own names read a length below 1 as no name
// (ByteReader::read_short_text); every other name (forms, component choices, model files,
// adjunct templates, clusters, material specs) reads it as an empty name. Both are written as
// the length and the bytes, an absent name as length 0 (ByteWriter::write_short_text).
#pragma once

#include <cstdint>

#include "platform/binary_io.h"
#include "platform/owned_text.h"

// int16 length, then the bytes; a length of 0 or less gives an empty (present) name.
inline bool read_text16_or_empty(ByteReader& in, OwnedText& out) {
    out.reset();
    int16_t length = 0;
    if (!in.read_i16(length)) return false;
    if (length <= 0) {
        out = std::string();
        return true;
    }
    if (!in.check_count(length, 1, "name longer than the file")) return false;
    std::string text(static_cast<size_t>(length), '\0');
    if (!in.read_bytes(text.data(), text.size())) return false;
    out = std::move(text);
    return true;
}
