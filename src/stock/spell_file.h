// The editors' whole-file open and save of spell template (.spl) and magic art (.mag) files: the
// records go to spell_template_list or magic_art_list, the trailing lists to the editor's own
// name lists (editor_file_lists), and the open loads what the editor shows from them. The
// records, their readers and the other loaders belong to magic/spell_template.h and
// magic/magic_art.h.
#pragma once

#include <string>

// Frees every template, reads the file into spell_template_list and its twelve lists into the
// spell template editor's lists, then loads ten of them (colours, symbols, materials, fields,
// material classes, reactions, forms, creatures, item classes, wield trees; the motif and
// martial-arts lists stay names). Refused ("Spell Template"): the list is empty, the editor's
// lists are untouched and nothing is loaded.
bool open_spell_template_file(const std::string& name);
// Writes spell_template_list and the editor's twelve lists; false (old file kept) on failure.
bool save_spell_template_file(const std::string& name);

// Destroys every art, reads the file into magic_art_list and its lists into the magic art
// editor's sixteen (a file older than 45008 leaves the groupings list as it was), then rebuilds
// the editors' catalogue. Refused ("Magic Art"): the list is empty, the editor's lists are
// untouched and nothing is rebuilt.
bool open_magic_art_file(const std::string& name);
// Writes magic_art_list and the editor's sixteen lists; false (old file kept) when it could not
// be written or an art holds a list longer than its int16 count can store.
bool save_magic_art_file(const std::string& name);
