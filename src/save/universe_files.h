// Universe files save/<name>.uni and life files save/<name>.sav as the title uses them:
// creating, saving and loading a universe, and the probes that read only what the title's lists
// show (the universe definition of a universe file, the header of a life file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "save/universe_definition.h"

struct UniverseState;

constexpr size_t SAVE_HEADER_TEXT_SIZE = 80;

// The 240-byte header of a life file.
struct SaveHeader {
    char character_name[SAVE_HEADER_TEXT_SIZE] = {};
    char species_name[SAVE_HEADER_TEXT_SIZE] = {};
    char caste_name[SAVE_HEADER_TEXT_SIZE] = {};
};

// The header last read by read_save_header.
extern SaveHeader save_header;
// The file name (with ".uni") of the loaded universe; empty when none is loaded.
extern std::string universe_file_name;

// The letters and digits of a universe name, at most 8 of them, or "universe" when it has none;
// the stem of the universe's file names.
std::string make_universe_file_stem(const char* name);
// The life file that belongs to a universe file: the last four characters become ".sav".
std::string life_file_name_of(const std::string& universe_file);

// Replaces the universe state's twelve definition file lists with the definition's.
void take_definition_files(const UniverseDefinition& definition, UniverseState& state);
// Copies the definition into universe_definition (life_count 0), generates the universe and
// writes it as save/<stem>.uni under a name no existing universe file has. It stays loaded.
void create_universe(const UniverseDefinition& definition);
// Writes the loaded universe to save/<file_name>, with its life in the life file when keep_life,
// else deleting any life file of that universe. Both files are written to temporary files first
// and replace the old ones only when both are complete; a failure keeps the old files, shows
// "Unable to Save" ("Universe or Save File") and gives false.
bool save_universe(const std::string& file_name, bool keep_life);
// Test hook: when set, called with each temporary file once it is written; false fails the
// save there, as a full disk would.
extern bool (*universe_save_check)(const std::string& temporary_path);
// Reads save/<file_name> and, with with_life, its life file, which resumes the life in play.
// The universe file is read whole before the world changes: a refused one changes nothing.
// Then the catalogue loads what it names and the sky and field layers are made from their
// seeds. Failures show their box and give false.
bool load_universe(const std::string& file_name, bool with_life);
// Reads the version and the universe definition of save/<file_name> into the record and sets the
// title's universe_has_life; "Unable to Load" or "Version Conflict" ("Universe Stats") and false.
bool probe_universe_file(const std::string& file_name, UniverseDefinition& definition);
// Reads the version and the header of the life file save/<file_name>; "Unable to Load" or
// "Version Conflict" ("Save Stats") and false.
bool read_save_header(const std::string& file_name, SaveHeader& header);
