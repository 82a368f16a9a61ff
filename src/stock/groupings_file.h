// Creature groupings files (.cld): the cladogram with the name lists before it, the editor
// open, the loader the catalogue uses and the save.
//
// Layout: int32 version (35000 to 45100); colour, symbol, material and material class lists
// (from 40000; older files have none of the four); form list; motif list; then the cladogram
// (defs/clade.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "defs/clade.h"
#include "stock/leading_lists.h"

// The six lists in file order.
enum GROUPINGS_LIST : int {
    GROUPINGS_COLOR_LIST = 0,
    GROUPINGS_SYMBOL_LIST,
    GROUPINGS_MATERIAL_LIST,
    GROUPINGS_MATERIAL_CLASS_LIST,
    GROUPINGS_FORM_LIST,
    GROUPINGS_MOTIF_LIST,
    GROUPINGS_LIST_COUNT
};

using ParsedGroupingsFile = ParsedLeadingFile<RecordList<CladeNode>>;

const LeadingFileLayout& groupings_file_layout();
// Parses a whole file into temporaries; shows no box.
DefFileResult parse_groupings_file(const uint8_t* data, size_t size, ParsedGroupingsFile& out);
// Reads stock/name.cld whole into temporaries; on refusal shows the "Creature Groupings" box and
// returns false.
bool read_groupings_file(const std::string& name, ParsedGroupingsFile& out);
// The bytes of a whole file: file_version, the six lists, the nodes.
void write_groupings_file(ByteWriter& out, const std::vector<const StringList*>& lists,
                          const RecordList<CladeNode>& nodes);

// Editor open: cladogram replaced by the file's nodes; the lists into the groupings editor's
// lists, each loaded right after it is taken (colour, symbol, material, material class, form;
// the motif list stays names). A file before 40000 leaves the editor's first four lists as they
// were and loads none of them. Refused ("Creature Groupings"): nothing changes.
bool open_groupings_file(const std::string& name);
// Catalogue loader: the lists into the groupings editor's lists without loading any, and the
// nodes appended to cladogram. Refused: nothing changes.
bool load_groupings_file(const std::string& name);
// Writes cladogram and the editor's six lists; false (old file kept) when it failed.
bool save_groupings_file(const std::string& name);
