// Creature forms: the body plans that motifs and clades choose from, each a tree of nodes that
// stand for body sections, form_list with the forms of every loaded form file in load order,
// the form record, and the .frm file with its list loader, append loader, reload and save.
//
// A .frm file is the grammar's list kind without trailing lists: int32 version (35000 to
// 45100), int32 form count, the forms. A form: name, adjective and plural as int16-length
// names (a length of 0 or less reads as an empty name), int32 node count, per node four
// int16 (type, parent node, number, connection type). The layout has not changed since the
// oldest accepted version.
#pragma once

#include <cstdint>
#include <string>

#include "platform/binary_io.h"
#include "platform/owned_text.h"
#include "platform/string_list.h"
#include "stock/def_file.h"

constexpr size_t FORM_NODE_BYTES = 4 * 2;

// One body section of a form, "copies" times.
struct FormNode {
    int16_t type = 0;     // BODY_SECTION, 0 to 16
    int16_t parent = -1;  // another node of the same form, -1 none
    int16_t number = 0;   // how many copies, 0 to 30000
    int16_t connection_type = 0;  // FORM_NODE_PLACE
};

struct Form {
    RecordList<FormNode> nodes;
    OwnedText name;
    OwnedText adjective;
    OwnedText plural;
};

extern RecordList<Form> form_list;

// The names a form made in the forms editor starts with ("New Form", "New Formish",
// "New Forms"); no nodes.
void init_new_form(Form& form);
// The three names become none and every node is deleted.
void free_form_contents(Form& form);
// Empties form_list (world clearing).
void clear_form_list();

// One form record; false, with the reader failed, when it is cut short or holds a node count
// the file cannot hold.
bool read_form(ByteReader& in, Form& form);
void write_form(ByteWriter& out, const Form& form);

// The record reader and writer of the kind (no trailing lists).
const DefRecordIo<Form>& form_file_io();

// List loader (and, with clear_first, the editors' open): empties form_list and fills it with
// the file's forms. form_list owns its forms, so they are freed whether or not clear_first is
// set. Refused ("Unable to Load" or "Version Conflict", caption "Creature Forms"): form_list
// stays empty.
bool load_form_file(const std::string& name, bool clear_first);
// Append loader (catalogue): appends the file's forms; a refused file changes nothing.
bool append_form_file(const std::string& name);
// Frees every form, then loads each non-null name in order; form_list ends with the forms of
// every file that loaded, file by file.
void reload_form_list(const StringList& names);
// Writes form_list; false (old file kept) when it could not be written. The game's save stays
// silent either way.
bool save_form_file(const std::string& name);
