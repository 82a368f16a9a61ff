// StringList: a list of file names as every file that names other files stores it: an int32
// count, then per entry an int16 length (0 or less = no name) and the bytes.
#pragma once

#include <vector>

#include "platform/binary_io.h"
#include "platform/owned_text.h"

using StringList = std::vector<OwnedText>;

// Replaces the list with the stored entries. A count that needs more bytes than remain fails
// the reader and leaves the list empty.
bool read_string_list(StringList& list, ByteReader& in);
// Empty names are written with length 0, so they read back as no name.
void write_string_list(const StringList& list, ByteWriter& out);
// Appends each non-empty source name that the destination lacks (compared without case).
void merge_string_list(StringList& dest, const StringList& source);
