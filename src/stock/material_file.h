// The file forms of materials: the material record with every older layout it migrates, the
// colour pattern, the material reference, the raw small records (state changes, class members),
// the flat appearance image of old motif files, and the .mat file with its five operations.
#pragma once

#include <cstdint>
#include <string>

#include "platform/binary_io.h"
#include "platform/string_list.h"
#include "stock/def_file.h"
#include "stock/material.h"

// ---- Records --------------------------------------------------------------------------------

// One material record of the file's version into `material` (emptied first); false, with the
// reader failed, when the record is truncated or damaged.
bool read_material(ByteReader& in, Material& material, int32_t version);
// The newest layout.
void write_material(ByteWriter& out, const Material& material);

// The 15-byte feel of the newest layout.
bool read_material_feel(ByteReader& in, MaterialFeel& feel);
void write_material_feel(ByteWriter& out, const MaterialFeel& feel);

// int16 count, count 8-byte entries (none when the count is 0 or less), clarity, kind, symbol.
bool read_colour_pattern(ByteReader& in, ColourPattern& pattern);
void write_colour_pattern(ByteWriter& out, const ColourPattern& pattern);

// The 12-byte state change image.
bool read_state_change(ByteReader& in, StateChange& change);
void write_state_change(ByteWriter& out, const StateChange& change);

// The 20-byte class member image (material class files).
bool read_material_class_member(ByteReader& in, MaterialClassMember& member);
void write_material_class_member(ByteWriter& out, const MaterialClassMember& member);

// A reference of the file's version; `ref` should be fresh from init_material_ref.
bool read_material_ref(ByteReader& in, MaterialRef& ref, int32_t version);
void write_material_ref(ByteWriter& out, const MaterialRef& ref);

// The flat material image of files older than 40000 (motif files), kept as read for the motif
// reader to convert.
struct OldAppearanceRecord {
    OwnedText name;          // mode 2 only
    int16_t mode_value = 0;  // modes 1 and 2
    // An ignored value, melting point, boiling point, then durability, hardness, malleability,
    // maximum edge, rigidity and conductivity of the solid.
    int16_t values[9] = {};
    double solid_density = 0;
    ColourPattern solid_pattern;
    int32_t solid_feel = 0;         // roughness in the low half, moistness in the high half
    int16_t liquid_values[2] = {};  // conductivity, viscosity
    double liquid_density = 0;
    ColourPattern liquid_pattern;
    int32_t liquid_feel = 0;
    int16_t gas_conductivity = 0;
    double gas_mass = 0;
    ColourPattern gas_pattern;
    int32_t gas_feel = 0;
};
bool read_old_appearance_record(ByteReader& in, OldAppearanceRecord& record, int mode);

// ---- The .mat file --------------------------------------------------------------------------

// Material records each followed by the rarity (from 36000), then the colour and symbol file
// lists (from 40000).
const DefRecordIo<MaterialListEntry>& material_file_io();

// Editor open: the list loader with clear_first, then reloads colours and symbols from the
// material editor's lists (also when the file was refused).
bool open_material_file(const std::string& name);
// List loader: material_list gets the file's entries, the material editor's colour and symbol
// lists the file's trailing lists (when the file has them). Refused: material_list empty, the
// editor's lists as they were.
bool load_material_file(const std::string& name, bool clear_first);
// Append loader: appends to material_list and hands the trailing lists to the caller.
bool append_material_file(const std::string& name, StringList& colour_files, StringList& symbol_files);
void reload_material_list(const StringList& names);
// Writes material_list with the material editor's two lists; false when it could not be saved.
bool save_material_file(const std::string& name);
