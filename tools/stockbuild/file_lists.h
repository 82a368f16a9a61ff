// The trailing file lists of a source ("colour_files": ["stock"]): read before the records so
// that references by name resolve among the listed files, and kept for the saved file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/string_list.h"
#include "source_fields.h"

struct FileListKey {
    const char* key;   // the source key, "colour_files"
    const char* kind;  // the kind word the names resolve under, "col"
};

// Reads each key (an array of file names; absent: ["stock"], as the game's own files always
// list the stock file) into `out` (one list per key, in order) and into c.lists.
void read_file_lists(BuildContext& c, const Json& source, const std::vector<FileListKey>& keys,
                     std::vector<StringList>& out);
// The lists as the source gives them, for comparing a reloaded file's lists with the built ones.
Json write_file_lists(const std::vector<FileListKey>& keys, const std::vector<StringList>& lists);
