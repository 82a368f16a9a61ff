// The editors' open and save of item class (.itm) and wield tree (.iwt) files: the file's
// records into item_classes or the two wield-tree arrays, with the version test and the boxes,
// and the item class editor's two name lists (material class, wield tree) read and written.
#pragma once

#include <string>

// Empties item_classes, then reads the file into it; the material class list (only from a
// file that stores it) and the wield tree list go to the item class editor's lists. Then the
// editors' catalogue is rebuilt from them. Refused ("Item List"): the list stays empty, the
// editor's lists are untouched and nothing is rebuilt.
bool open_item_type_file(const std::string& name);
// Writes item_classes and the item class editor's two lists; false (old file kept) when it
// could not be written.
bool save_item_type_file(const std::string& name);

// Empties both wield-tree arrays, then reads the file into them. Refused ("Item Wield Tree"):
// they stay empty.
bool open_wield_tree_file(const std::string& name);
// Writes both arrays, one node per entry; false (old file kept) when it could not be written.
bool save_wield_tree_file(const std::string& name);
