// The universe definition: a universe's name, seeds and the definition files it draws on; its
// copy and clear, its binary form inside universe files, its text file save/<name>.def, and
// unique file names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/binary_io.h"
#include "platform/string_list.h"

constexpr size_t UNIVERSE_NAME_SIZE = 40;  // with the terminator

struct UniverseDefinition {
    char name[UNIVERSE_NAME_SIZE] = {};
    // Bare names of definition files in stock/, without extension.
    StringList clade_files;           // creature groupings (.cld)
    StringList material_files;        // .mat
    StringList creature_files;        // .cre
    StringList color_files;           // .col
    StringList symbol_files;          // .sym
    StringList field_files;           // .fld
    StringList material_class_files;  // .mtc
    StringList reaction_files;        // .mtr
    StringList spell_files;           // .spl
    StringList magic_art_files;       // .mag
    StringList ability_files;         // .abl
    StringList item_class_files;      // .itm
    int32_t land_seed = 0;   // world terrain and sites
    int32_t star_seed = 0;   // the sky
    int32_t style_seed = 0;  // fighting styles
    int32_t field_seed = 0;  // field layers
    int32_t eco_seed = 0;    // population records
    int32_t life_count = 0;  // lives begun in the universe; not in the text file
};

// The loaded universe's definition.
extern UniverseDefinition universe_definition;

// Copies the name, the seeds and the lists (without empty entries and without later entries
// equal to an earlier one, case ignored); life_count stays.
void copy_universe_definition(UniverseDefinition& dest, const UniverseDefinition& source);
// Empties the twelve lists; the name, the seeds and life_count stay.
void clear_universe_definition(UniverseDefinition& definition);

// The form inside universe files: the 40-byte name, the lists (materials first, then clades,
// then the rest in record order), the five seeds and life_count. The reader empties the lists
// first; false when the bytes run out.
bool read_universe_definition(ByteReader& in, UniverseDefinition& definition);
void write_universe_definition(ByteWriter& out, const UniverseDefinition& definition);

// The text file, every line ending in CR LF.
std::string format_definition_text(const UniverseDefinition& definition);
// Writes save/<file_name> (creating save/ when missing) without ever leaving a half-written
// file. False when the name is not a plain file name or the file could not be written.
bool write_definition_text(const std::string& file_name, const UniverseDefinition& definition);
// Reads save/<file_name> into the definition: empties the lists, then applies every line it
// knows. "Unable to Load" (record untouched) or "Version Conflict" (lists emptied, earlier
// lines applied) with the caption "Universe Definition" and false. List entries that are not
// plain file names are skipped.
bool read_definition_text(const std::string& file_name, UniverseDefinition& definition);

// Changes `name` until it differs from every entry of `names`, case ignored, by putting 2, 3, ...
// before its three-letter extension (at its end when it has none); then appends it to `names`.
void make_unique_file_name(std::string& name, std::vector<std::string>& names);
