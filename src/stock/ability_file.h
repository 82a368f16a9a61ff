// Abilities (.abl): named traits a creature can have (attributes, skills, innate powers), the
// Ability record's reader and writer (also used by caste ability lists and life files),
// ability_list and its file operations.
//
// Record (unchanged since the oldest accepted version, 40000): has-name flag byte, when set an
// int16 length and the name; five triples of int32 (value, potential, difficulty, rust speed,
// demote speed; each mean, variability, averages); type byte; flags byte. The file stores
// eleven name lists: colour, symbol, material, field, material class, reaction, form, motif,
// creature, item class, wield tree.
#pragma once

#include <cstdint>
#include <string>

#include "platform/owned_text.h"
#include "platform/string_list.h"
#include "stock/def_file.h"

enum ABILITY_TYPE : uint8_t {
    ABILITY_PHYSICAL_ATTRIBUTE = 0,
    ABILITY_MENTAL_ATTRIBUTE = 1,
    ABILITY_INNATE_POWER = 2,
    ABILITY_MENTAL_SKILL = 3,
    ABILITY_PHYSICAL_SKILL = 4,
    ABILITY_SOCIAL_SKILL = 5,
    ABILITY_ITEM_SKILL = 6,
    ABILITY_UNARMED_COMBAT_SKILL = 7,
    ABILITY_MARTIAL_ART_SKILL = 8,
    ABILITY_MISC_COMBAT_SKILL = 9,
    ABILITY_MAGICAL_SKILL = 10,
    ABILITY_BODY_FAMILIARITY_SKILL = 11,
    ABILITY_LOCOMOTIVE_SKILL = 12,
    ABILITY_VOCATIONAL_SKILL = 13,
    ABILITY_MISC_SKILL = 14,
};

constexpr uint8_t ABILITY_CAN_IMPROVE = 0x01;      // "Can improve with practice?"
constexpr uint8_t ABILITY_ATTACHED_TO_SOUL = 0x02;  // "Attached to Soul (not Body)?"

// How one quantity is rolled: the mean plus or minus the smallest of (averages + 1) draws
// from 0 to variability.
struct AttributeTriple {
    int32_t mean = 0;
    int32_t variability = 0;
    int32_t averages = 0;
};

struct Ability {
    OwnedText name;
    AttributeTriple value;
    AttributeTriple potential;
    AttributeTriple difficulty;
    AttributeTriple rust_speed;
    AttributeTriple demote_speed;
    uint8_t type = ABILITY_PHYSICAL_ATTRIBUTE;  // ABILITY_TYPE
    uint8_t flags = 0;
};

extern RecordList<Ability> ability_list;

// The name (or none), the value block, the type and the flags.
void copy_ability(Ability& dst, const Ability& src);

bool read_ability_record(ByteReader& in, Ability& record, int32_t version);
void write_ability_record(ByteWriter& out, const Ability& record);
// The same as read_ability_record / write_ability_record, for the ability file operations.
bool read_ability(ByteReader& in, Ability& record, int32_t version);
void write_ability(ByteWriter& out, const Ability& record);

const DefRecordIo<Ability>& ability_file_io();

// Editor open: the records into ability_list, the eleven lists into the ability editor's
// lists, then ten of them loaded (the motif list stays names). Refused: ability_list empty,
// the editor's lists untouched and nothing loaded.
bool open_ability_file(const std::string& name);
// List loader: empties ability_list and fills it; reads no trailing list.
bool load_ability_file(const std::string& name, bool clear_first);
// Append loader (catalogue): the eleven lists, in file order, go to the caller's lists. A
// refused file changes nothing.
bool append_ability_file(const std::string& name, StringList& color_files, StringList& symbol_files,
                         StringList& material_files, StringList& field_files, StringList& material_class_files,
                         StringList& reaction_files, StringList& form_files, StringList& motif_files,
                         StringList& creature_files, StringList& item_class_files, StringList& wield_tree_files);
void reload_ability_list(const StringList& names);
// Writes ability_list and the editor's eleven lists; false (old file kept) when it failed.
bool save_ability_file(const std::string& name);
void clear_ability_list();
