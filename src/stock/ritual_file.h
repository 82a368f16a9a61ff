// Ritual templates (.rit): named lists of ritual steps, whose names the magic art editor offers;
// ritual_template_list and its loaders. The game only reads ritual files.
//
// Every version from 0 to file_version loads; the layout has not changed. Record: has-name
// flag byte (then an int16 length and the name), int32 entry count, per entry a has-text flag
// (then an int16-length text), int16 kind, the value (int16 for kinds 0 and 2, int32 for
// kind 1, nothing for another kind) and int16 extra. The file stores the twelve name lists of
// a spell template file: colour, symbol, material, field, material class, reaction, form, motif,
// creature, item class, wield tree, martial arts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/owned_text.h"
#include "platform/string_list.h"
#include "stock/def_file.h"

struct RitualEntry {
    int32_t value = 0;
    int16_t kind = 0;
    int16_t extra = 0;
    OwnedText text;
};

struct RitualTemplate {
    std::vector<std::unique_ptr<RitualEntry>> entries;
    OwnedText name;
};

extern RecordList<RitualTemplate> ritual_template_list;

bool read_ritual_entry(ByteReader& in, RitualEntry& entry);
bool read_ritual_template(ByteReader& in, RitualTemplate& record, int32_t version);

// The reader and trailing lists of the kind, with the list loader's caption ("Ritual") or the
// append loader's ("Ritual Template").
const DefRecordIo<RitualTemplate>& ritual_file_io();
const DefRecordIo<RitualTemplate>& ritual_template_file_io();

// List loader ("Ritual"): empties ritual_template_list and fills it; reads no trailing list.
bool load_ritual_file(const std::string& name, bool clear_first);
void reload_ritual_list(const StringList& names);
// Append loader ("Ritual Template", catalogue): the twelve lists, in file order, go to the
// caller's lists. A refused file changes nothing.
bool append_ritual_file(const std::string& name, StringList& color_files, StringList& symbol_files,
                        StringList& material_files, StringList& field_files, StringList& material_class_files,
                        StringList& reaction_files, StringList& form_files, StringList& motif_files,
                        StringList& creature_files, StringList& item_class_files, StringList& wield_tree_files,
                        StringList& martial_art_files);
void clear_ritual_template_list();
