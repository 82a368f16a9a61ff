// Creature files (.cre): one species with the groupings file name and the name lists before
// it, the editor open (which opens the named groupings file first), the loaders and reload of
// species_table, the save, and the conversion between file units and the creature editor's.
//
// Layout: int32 version (35000 to 45100); groupings file name (int16 length, below 1 = none);
// motif, form and material lists; reaction and field lists (newer than 40012); colour, symbol
// and material class lists (from 40000; an older file gives each the one entry "stock"); then
// one species record (defs/species_file.h), read as species 0.
//
// Files hold a body's absolute blood amount and rotation angles in radians; the creature editor
// holds the blood as a fraction of the body's size and the angles in degrees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "defs/species.h"
#include "stock/leading_lists.h"

// The eight lists in file order.
enum CREATURE_LIST : int {
    CREATURE_MOTIF_LIST = 0,
    CREATURE_FORM_LIST,
    CREATURE_MATERIAL_LIST,
    CREATURE_REACTION_LIST,
    CREATURE_FIELD_LIST,
    CREATURE_COLOR_LIST,
    CREATURE_SYMBOL_LIST,
    CREATURE_MATERIAL_CLASS_LIST,
    CREATURE_LIST_COUNT
};

using ParsedCreatureFile = ParsedLeadingFile<Species>;

const LeadingFileLayout& creature_file_layout();
// Parses a whole file into temporaries, the species in file units; shows no box.
DefFileResult parse_creature_file(const uint8_t* data, size_t size, ParsedCreatureFile& out);
// Reads stock/name.cre whole into temporaries; on refusal shows the "Creature" box and returns
// false.
bool read_creature_file(const std::string& name, ParsedCreatureFile& out);
// The bytes of a whole file: file_version, the groupings name (length 0 for none), the eight
// lists, the species as it stands (no conversion).
void write_creature_file(ByteWriter& out, const OwnedText& groupings_name, const std::vector<const StringList*>& lists,
                         const Species& species);

// Editor open: species_table becomes exactly the file's species, in editor units. The named
// groupings file is opened first (its own refusal shows its box and the open goes on); then
// each list the file holds replaces the creature editor's and is loaded right after (the motif
// list stays names), so the creature file's lists replace those the groupings file loaded.
// Refused ("Creature"): nothing changes and no groupings file is opened.
bool open_creature_file(const std::string& name);
// Catalogue loader: the groupings name and the lists into the creature editor's without
// opening or loading any, the species into the caller's record in file units. Refused:
// nothing changes.
bool load_creature_file(const std::string& name, Species& species);
// List loader: species_table emptied (its species freed), then the file's species as its only
// element; refused: the table stays empty.
bool append_creature_file(const std::string& name, bool clear_first);
// Frees every species, then appends the species of each named file that loads, in list order.
void reload_creature_list(const StringList& names);
// Writes element 0 of species_table in file units with the creature editor's name and lists,
// then returns the species to editor units (saving recomputes the body sizes). False, with
// nothing converted, when species_table is empty or the name is not a plain file name; false
// (old file kept) when the file could not be written.
bool save_creature_file(const std::string& name);

// File units to editor units, for every caste that has a body: blood becomes a fraction of the
// body's size (1.0 at most; 0.04 for a body of size 0 or less) and the rotation range of every
// part and adjunct becomes degrees, in single precision.
void fix_species_after_load(Species& species);
// Editor units to file units: each body's size is recomputed from its parts and its adjuncts
// that are not embedded, the blood becomes fraction x size (at least 1.0), and the rotations
// become radians, in single precision.
void fix_species_before_save(Species& species);
