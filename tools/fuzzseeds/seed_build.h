// Helpers the seed builders share: whole files through the grammar's writer, name lists, and
// materials and colour patterns whose every value is different (derived from a base number so
// that no two states, patterns or records hold the same values).
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/binary_io.h"
#include "platform/string_list.h"
#include "seed_files.h"
#include "stock/def_file.h"
#include "stock/material.h"

// The file's bytes: file_version, the count, the records, then one list per trailing list of
// the kind (missing lists written empty).
template <class T>
std::vector<uint8_t> def_file_bytes(const DefRecordIo<T>& io, const RecordList<T>& records,
                                    const std::vector<StringList>& lists) {
    std::vector<const StringList*> pointers;
    for (const StringList& l : lists) pointers.push_back(&l);
    ByteWriter out;
    write_def_file(io, records, pointers, out);
    return out.bytes();
}

// One name list per label: "<label>_a" and "<label>_b"; the first list also holds a null entry,
// which files store as a zero length.
std::vector<StringList> make_seed_lists(std::initializer_list<const char*> labels);

// Every value of the pattern from base: shine base+41, lightness base+42, transparency base+43
// for the first entry and base+44 to base+46 for the second; clarity base+49.
void fill_seed_pattern(ColourPattern& pattern, int base);

// A state of the kind named `name`, its block filled from base + 1 upward, its pattern and feel
// from base + 41 upward (see seed_materials.cpp for the exact values).
std::unique_ptr<MaterialState> make_seed_state(const char* name, int16_t kind, int base);

// A temperature change or a damage change.
std::unique_ptr<StateChange> make_seed_change(int16_t type, int32_t point, int16_t low, int16_t high);

// A material with the given states (each a kind and a base) and two changes.
void fill_seed_material(Material& material, const char* name,
                        std::initializer_list<std::pair<int16_t, int>> state_kinds_and_bases);

// The flat material image of files older than 40000 (name, four int16, then solid, liquid and
// gas with a few values each), its values from base + 1 upward.
void write_flat_material(ByteWriter& out, const char* name, int base);
