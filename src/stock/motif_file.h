// Creature motif files (.mtf): one motif with the name lists before it, the editor open, the
// loader the catalogue uses and the save.
//
// Layout: int32 version (35000 to 45100); form list; material list; reaction and field lists
// (newer than 40012); colour, symbol and material class lists (from 40000; an older file gives
// each the one entry "stock"); then one motif record (defs/motif.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "defs/motif.h"
#include "stock/leading_lists.h"

// The seven lists in file order.
enum MOTIF_LIST : int {
    MOTIF_FORM_LIST = 0,
    MOTIF_MATERIAL_LIST,
    MOTIF_REACTION_LIST,
    MOTIF_FIELD_LIST,
    MOTIF_COLOR_LIST,
    MOTIF_SYMBOL_LIST,
    MOTIF_MATERIAL_CLASS_LIST,
    MOTIF_LIST_COUNT
};

using ParsedMotifFile = ParsedLeadingFile<Motif>;

const LeadingFileLayout& motif_file_layout();
// Parses a whole file into temporaries; shows no box.
DefFileResult parse_motif_file(const uint8_t* data, size_t size, ParsedMotifFile& out);
// Reads stock/name.mtf whole into temporaries; on refusal shows the "Creature Motif" box and
// returns false.
bool read_motif_file(const std::string& name, ParsedMotifFile& out);
// The bytes of a whole file: file_version, the seven lists, the motif (whose material choices
// are checked first, as every motif write does).
void write_motif_file(ByteWriter& out, const std::vector<const StringList*>& lists, Motif& motif);

// Editor open: motif_list becomes exactly the file's motif; the lists into the motif editor's
// lists, each loaded right after it is taken (a list the file's version lacks stays as it was
// and is not loaded). Refused ("Creature Motif"): nothing changes.
bool open_motif_file(const std::string& name);
// Catalogue loader: the lists into the motif editor's lists without loading any, the motif
// into the caller's record. Refused: nothing changes.
bool load_motif_file(const std::string& name, Motif& motif);
// Writes element 0 of motif_list and the editor's seven lists. False (old file kept) when
// motif_list is empty or the file could not be written.
bool save_motif_file(const std::string& name);
