/*
 * Reads, writes and merges lists of optional names; reading and writing keep an entry for each
 * missing name, while merging skips them.
 */
#include "platform/string_list.h"

#include "platform/game_files.h"

bool read_string_list(StringList& list, ByteReader& in) {
    list.clear();
    uint32_t count;
    if (!in.read_u32(count)) return false;
    // Each entry takes at least its two length bytes.
    if (!in.check_count(count, 2, "name list count larger than the file")) return false;
    // Filled aside, so a failure partway through the entries leaves the caller's list empty, not
    // half read.
    StringList read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        OwnedText name;
        if (!in.read_short_text(name)) return false;
        read.push_back(std::move(name));
    }
    list = std::move(read);
    return true;
}

void write_string_list(const StringList& list, ByteWriter& out) {
    out.write_i32(static_cast<int32_t>(list.size()));
    for (const OwnedText& name : list) out.write_short_text(name);
}

void merge_string_list(StringList& dest, const StringList& source) {
    for (const OwnedText& s : source) {
        if (!s || s->empty()) continue;
        bool found = false;
        // Names appended earlier in this call are searched too: merging "a", "A" into an empty
        // list adds only "a".
        for (const OwnedText& d : dest)
            if (d && names_equal(*d, *s)) {
                found = true;
                break;
            }
        if (!found) dest.push_back(s);
    }
}
