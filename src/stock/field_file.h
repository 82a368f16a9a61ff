// Field templates (.fld): the user fields of a universe in user_fields, the fields an edited
// field file refers to in referenced_fields, the field record's reader and writer, and the
// file operations.
//
// Record: has-name string; int32 dependence count and 6-byte dependences; flow speed byte;
// resolution and flow resolution int16; six int32 flavour modifiers; update frequency and a
// second update byte; light modifier int16; light colour red, green, blue; temperature and
// wind modifiers int16; flags byte; the manifested MaterialRef in its file form (which is
// where the versions differ: see read_material_ref); int32 manifests-above, maximum, minimum,
// average and the three variances. Since the oldest accepted version, 40000, only the material
// reference inside has changed. The file stores colour, symbol, material and field lists.
#pragma once

#include <cstdint>
#include <string>

#include "platform/string_list.h"
#include "stock/def_file.h"
#include "world/field_descriptor.h"

extern RecordList<FieldDescriptor> user_fields;
// The fields the field editor's open file names in its field list (the editor's own fields
// stay in user_fields).
extern RecordList<FieldDescriptor> referenced_fields;

constexpr size_t FIELD_DEPENDENCE_BYTES = 6;

bool read_field_dependence(ByteReader& in, FieldDependence& dependence);
void write_field_dependence(ByteWriter& out, const FieldDependence& dependence);
bool read_field_descriptor(ByteReader& in, FieldDescriptor& record, int32_t version);
void write_field_descriptor(ByteWriter& out, const FieldDescriptor& record);
// Frees the name, every dependence and what the manifested reference owns.
void destroy_field_descriptor(FieldDescriptor& record);

// The record reader, writer and trailing lists of the kind.
const DefRecordIo<FieldDescriptor>& field_file_io();

// Editor open: the records into user_fields, the four lists into the field editor's lists,
// then colours, symbols and materials reloaded from them and the field list loaded into
// referenced_fields. Refused: user_fields empty, the editor's lists untouched and nothing
// reloaded.
bool open_field_file(const std::string& name);
// List loader: empties user_fields and fills it; reads no trailing list. The list owns its
// records, so they are freed whether or not clear_first is set.
bool load_field_file(const std::string& name, bool clear_first);
// Append loader (catalogue): the lists go to the caller's lists, given in the order field,
// material, symbol, colour (the file stores colour, symbol, material, field). A refused file
// changes nothing.
bool append_field_file(const std::string& name, StringList& field_files, StringList& material_files,
                       StringList& symbol_files, StringList& color_files);
void reload_field_list(const StringList& names);
// Loads the named field files into referenced_fields, leaving user_fields as it was.
void reload_nested_field_list(const StringList& names);
// Writes user_fields and the field editor's four lists; false (old file kept) when it failed.
bool save_field_file(const std::string& name);
// Empties user_fields and referenced_fields.
void clear_field_lists();
