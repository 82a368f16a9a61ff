// The wield tree (.iwt, "Item Wield Tree"): a named tree of kinds of wielded things, kept as two
// parallel arrays with one entry per node (wield_tree_parents, wield_tree_names); an item
// class's wield type and the skill records name a node by its position. Also the ancestor test
// over it, the clear, and the list loaders (quiet replace, reload, append).
//
// File: int32 version, int32 count, then per node an int32 parent index and an int16 name
// length with the name; no trailing lists. Oldest accepted version: 45001.
//
// Parent indices are kept as stored, even outside the tree or in a loop (removing a node in
// the editor leaves the others' parents as they were), so every walk goes through
// is_on_parent_chain, which stops at such a parent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/binary_io.h"
#include "platform/owned_text.h"
#include "platform/string_list.h"
#include "stock/def_file.h"

// Per node: its parent's index, -1 for a root.
extern std::vector<int32_t> wield_tree_parents;
// Per node: its name (absent for a node not yet named).
extern StringList wield_tree_names;

// 1 when ancestor is node itself or one of its ancestors in the tree of `parents`, else 0
// (also for node -1, and when the walk meets a parent outside the tree or a loop).
int16_t is_on_parent_chain(int32_t node, int32_t ancestor, const std::vector<int32_t>& parents);

// Frees every node's name and empties both arrays.
void clear_wield_trees(std::vector<int32_t>& parents, StringList& names);

// One node as a file stores it.
struct WieldTreeNode {
    int32_t parent = -1;
    OwnedText name;  // a length of 0 reads as an empty name
};

bool read_wield_tree_node(ByteReader& in, WieldTreeNode& node, int32_t version);
// An absent name is written with length 0.
void write_wield_tree_node(ByteWriter& out, const WieldTreeNode& node);
const DefRecordIo<WieldTreeNode>& wield_tree_file_io();

// The arrays as file nodes (for the writer), and the nodes moved onto the end of both arrays.
RecordList<WieldTreeNode> wield_tree_nodes();
void append_wield_tree_nodes(RecordList<WieldTreeNode>& nodes);

// Replace loading: empties both arrays, then fills them with the file's nodes. Shows no box
// and makes no version test. A missing or damaged file leaves them empty (false).
bool load_wield_tree_file(const std::string& name);
// Empties both arrays and loads every named file quietly, file by file; parents in later files
// stay as stored, relative to their own file.
void reload_wield_trees(const StringList& names);
// Append loading (catalogue): appends every node to both arrays. "Unable to Load" or "Version
// Conflict" titled "Item Wield Tree" and false when refused, and then nothing changes.
bool append_wield_tree_file(const std::string& name);
