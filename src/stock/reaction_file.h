// Material reactions (.mtr): which reactors (materials, classes, fields, conditions) react at
// which rate, what they produce and the damage they do with its words; reaction_list and its
// operations.
//
// Record (no layout changes since the oldest accepted version, 40000): eleven has-name strings
// (name, damage name, past light/medium/heavy, present singular light/medium/heavy, present
// plural light/medium/heavy), int32 reactor count and 32-byte reactor images, int32
// post-reagents, byte damage flags, int16 damage type, chance, rate, unit. The file stores its
// name lists as field, material, material class.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/owned_text.h"
#include "platform/string_list.h"
#include "stock/def_file.h"

enum REACTOR_TYPE : int16_t {
    REACTOR_MATERIAL = 0,
    REACTOR_MATERIAL_CLASS = 1,
    REACTOR_PRESSURE = 2,
    REACTOR_RUBBING = 3,
    REACTOR_CUSTOM_FIELD = 4,
    REACTOR_LIGHT = 5,
    REACTOR_WIND = 6,
    REACTOR_TEMPERATURE = 7,
    REACTOR_SPECIES_MATERIAL = 8,
};

enum REACTOR_ROLE : uint8_t {
    ROLE_REAGENT = 0,
    ROLE_PRODUCT = 1,
    ROLE_SOLVENT = 2,
    ROLE_SOLUTE = 3,
    ROLE_CATALYST = 4,
    ROLE_INHIBITOR = 5,
    ROLE_RATE_INCREASER = 6,
    ROLE_RATE_DECREASER = 7,
    ROLE_PRODUCT_RETAIN_SHAPE = 8,
    ROLE_PRODUCT_IN_STASIS = 9,
    ROLE_REAGENT_LEAVE_STASIS = 10,
};

enum DAMAGE_TYPE : int16_t {
    DAMAGE_BLUDGEON = 0,
    DAMAGE_SLASH = 1,
    DAMAGE_CELLULAR = 2,
    DAMAGE_GORE = 3,
    DAMAGE_PIERCE = 4,
    DAMAGE_MELT = 5,
    DAMAGE_EXPLODE = 6,
    DAMAGE_BURN = 7,
    DAMAGE_BLISTER = 8,
    DAMAGE_SOLIDIFY = 9,
    DAMAGE_FREEZE = 10,
    DAMAGE_CUSTOM = 11,  // named by the reaction's own damage texts
};

enum REACTION_RATE_UNIT : int16_t {
    RATE_INSTANT = 0,
    RATE_PER_SECOND,
    RATE_PER_MINUTE,
    RATE_PER_HOUR,
    RATE_PER_DAY,
    RATE_PER_WEEK,
    RATE_PER_MONTH,
    RATE_PER_YEAR,
    RATE_PER_DECADE,
    RATE_PER_CENTURY,
};

constexpr uint8_t REACTION_CAN_DAMAGE = 0x01;  // "Can cause damage?"

// One participant of a reaction (32 bytes in files, spare bytes kept).
struct Reactor {
    int16_t type = REACTOR_MATERIAL;  // REACTOR_TYPE
    uint8_t spare_2[2] = {};
    int32_t index = 0;  // the material, class or field, by type
    int32_t extra[2] = {};  // stored and kept for the reaction engine
    int8_t state = -1;      // -1: any state
    uint8_t spare_17[3] = {};
    int32_t amount = 1;       // 1 to 1000000
    int32_t rate_change = 1;  // rate increase (role 6) or decrease (role 7), 1 to 1000000
    uint8_t role = ROLE_REAGENT;  // REACTOR_ROLE
    uint8_t spare_29[3] = {};
};

constexpr size_t REACTOR_BYTES = 32;

// The severities the custom damage words are given for.
enum DAMAGE_SEVERITY : int { SEVERITY_LIGHT = 0, SEVERITY_MEDIUM = 1, SEVERITY_HEAVY = 2, SEVERITY_COUNT = 3 };

struct MaterialReaction {
    OwnedText name;
    std::vector<std::unique_ptr<Reactor>> reactors;
    int32_t post_reagents = 0;  // 0 to 10000000
    int16_t chance = 10000;     // per unit of rate, in 10000
    int16_t rate = 1;           // 1 to 10000
    int16_t unit = RATE_PER_MINUTE;  // REACTION_RATE_UNIT
    uint8_t damage_flags = 0;
    int16_t damage_type = DAMAGE_CUSTOM;  // DAMAGE_TYPE
    // The words of a custom damage (type 11), by DAMAGE_SEVERITY.
    OwnedText damage_name;
    OwnedText verb_past[SEVERITY_COUNT];
    OwnedText verb_present_singular[SEVERITY_COUNT];
    OwnedText verb_present_plural[SEVERITY_COUNT];
};

extern RecordList<MaterialReaction> reaction_list;

bool read_reactor(ByteReader& in, Reactor& reactor);
void write_reactor(ByteWriter& out, const Reactor& reactor);
bool read_reaction(ByteReader& in, MaterialReaction& record, int32_t version);
void write_reaction(ByteWriter& out, const MaterialReaction& record);
void destroy_material_reaction(MaterialReaction& record);
// Frees the ten damage texts and sets them none (the reaction editor).
void destroy_reaction_texts(MaterialReaction& record);

// The record reader, writer and trailing lists (field, material, class files) of the kind.
const DefRecordIo<MaterialReaction>& reaction_file_io();

// Editor open: the records, then the stored field, material and class lists into the editor's
// lists, loaded in the order materials, fields, classes. Refused: reaction_list empty, the
// editor's lists untouched.
bool open_reaction_file(const std::string& name);
// List loader: empties reaction_list and fills it; reads no trailing list.
bool load_reaction_file(const std::string& name, bool clear_first);
// Append loader (catalogue): the lists go to the caller's lists (given in the order material,
// field, class; the file stores field, material, class). A refused file changes nothing.
bool append_reaction_file(const std::string& name, StringList& material_files, StringList& field_files,
                          StringList& material_class_files);
void reload_reaction_list(const StringList& names);
// Writes reaction_list and the editor's three lists; false (old file kept) when it failed.
bool save_reaction_file(const std::string& name);
void clear_reaction_list();
