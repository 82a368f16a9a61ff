// Spell templates: the programs of spells. A SpellTemplate is a named list of SpellStep records
// of fifteen types, linked by step index; a magic art binds the steps to its effects. This
// header owns the records with their code tables and defaults, the .spl record reader and
// writer, spell_template_list and its three loaders (replacing, reload of several files,
// appending for the catalogue). The editors' whole-file open and save are in stock/spell_file.h.
//
// .spl record versions (oldest accepted 40017):
//   40018  a Trigger step stores its variable step (before: 0)
//   40020  a Summon Creature step stores its location step, a Teleport step its subject and
//          location steps (before: 0, and 0 and -1)
//   40021  a template stores its first step (before: 0)
//   40028  a Transform step stores its subject step (before: 0); from here the reader and the
//          writer agree field for field, and the writer always writes this layout
// The file: int32 version, int32 template count, the templates, then twelve name lists:
// colour, symbol, material, field, material class, reaction, form, motif, creature, item class,
// wield tree and martial arts files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/binary_io.h"
#include "platform/owned_text.h"
#include "platform/string_list.h"
#include "stock/def_file.h"

// ---- Code tables ----------------------------------------------------------------------------

enum SPELL_STEP_TYPE : int16_t {
    STEP_TARGET = 0,
    STEP_TRIGGER = 1,
    STEP_HEAL = 2,
    STEP_DAMAGE = 3,
    STEP_CHANGE_TEMPERATURE = 4,
    STEP_WAIT = 5,
    STEP_DRAIN = 6,
    STEP_SUMMON_CREATURE = 7,
    STEP_CREATE_VARIABLE = 8,
    STEP_CHANGE_VARIABLE = 9,
    STEP_CREATE_CURSOR = 10,
    STEP_MOVE_CURSOR = 11,
    STEP_TELEPORT = 12,
    STEP_VIEW = 13,
    STEP_TRANSFORM = 14,
};
constexpr int SPELL_STEP_TYPE_COUNT = 15;

enum TARGET_TYPE : int16_t {
    TARGET_CREATURE = 0,
    TARGET_BODY_PART = 1,
    TARGET_POINT = 2,
    TARGET_RECTANGLE = 3,
    TARGET_SPHERE = 4,
    TARGET_LINE = 5,
    TARGET_CONE = 6,
};

enum TRIGGER_TYPE : int16_t {
    TRIGGER_CREATURE_WITHIN = 0,
    TRIGGER_EQUAL = 1,
    TRIGGER_NOT_EQUAL = 2,
    TRIGGER_LESS = 3,
    TRIGGER_GREATER = 4,
    TRIGGER_LESS_OR_EQUAL = 5,
    TRIGGER_GREATER_OR_EQUAL = 6,
    TRIGGER_CHANCE_AT_MOST = 7,   // "0-9999 <= Value"
    TRIGGER_CHANCE_AT_LEAST = 8,  // "0-9999 >= Value"
};

enum CURSOR_SHAPE : uint8_t { CURSOR_POINT = 0, CURSOR_RECTANGLE = 1, CURSOR_SPHERE = 2, CURSOR_LINE = 3, CURSOR_CONE = 4 };
enum CURSOR_MOVEMENT : uint8_t { MOVE_POSITION = 0, MOVE_VELOCITY = 1, MOVE_ACCELERATION = 2 };
enum DRAIN_TYPE : uint8_t { DRAIN_BLOOD = 0, DRAIN_ENERGY = 1 };

// step_flags
constexpr uint8_t STEP_ART = 0x01;  // "Magical Art Step?": the bound art effect gives the values
// value_flags of Trigger, Wait and Create Variable steps
constexpr uint16_t STEP_RANDOMIZE = 0x01;
// value_flags of Change Variable steps
constexpr uint16_t STEP_REPLACE_VALUE = 0x01;
constexpr uint16_t STEP_CHANGE_RANDOMIZE = 0x02;
// line_flags of Create Cursor steps
constexpr uint8_t LINE_CONTINUES_DIR_1 = 0x01;
constexpr uint8_t LINE_CONTINUES_DIR_2 = 0x02;

// ---- Records --------------------------------------------------------------------------------

// The parameters of a step; only those of the step's type are stored and meaningful. Step
// references hold step indices of the same template (-1: the caster, none, or the end of the
// spell, by the kind of reference). Override slots 1 to 3 (the step's override_steps) name
// variables that can replace the numbers marked below.
struct SpellStepFields {
    // Target (0); Create Cursor (10) shares source_step
    int16_t target_type = TARGET_CREATURE;  // TARGET_TYPE
    int16_t source_step = -1;               // Target, Trigger or Create Cursor step supplying the place
    // Trigger (1)
    int16_t trigger_type = TRIGGER_CREATURE_WITHIN;  // TRIGGER_TYPE
    int16_t next_if_true = 0;                        // -1 ends the spell
    // Trigger, Create Variable (8), Change Variable (9): slot 1
    int32_t value = 0;
    // Wait (5): slot 1
    int32_t amount = 0;
    // Trigger, Wait, Create Variable, Change Variable
    uint16_t value_flags = 0;
    int32_t range_min = 0;  // slot 2; stored only while the randomize bit is set
    int32_t range_max = 0;  // slot 3
    // Trigger types 1 to 6 and Change Variable: a Create Variable step; Trigger type 0: the
    // reference point (a Target or Trigger step, -1 the caster)
    int16_t variable_step = 0;
    // Heal, Damage, Change Temperature, View, Transform, Drain, Teleport: -1 the caster
    int16_t subject_step = 0;
    // Drain (6)
    uint8_t drain_type = DRAIN_BLOOD;  // DRAIN_TYPE
    // Summon Creature (7), Teleport (12)
    int16_t location_step = 0;
    // Create Cursor (10)
    uint8_t cursor_shape = CURSOR_POINT;  // CURSOR_SHAPE
    int32_t dimension[3] = {};            // tiles; slots 1 to 3
    float fine_dimension[3] = {};         // fractions of a tile, -20 to 20
    float cone_angle = 0;                 // degrees in the editor, 0 to 90
    uint8_t line_flags = 0;
    // Move Cursor (11)
    int16_t cursor_step = 0;                // the Create Cursor step whose cursor moves
    uint8_t movement_type = MOVE_POSITION;  // CURSOR_MOVEMENT
    int32_t position[3] = {};               // tiles, Position only; slots 1 to 3
    float offset[3] = {};                   // Position: fine offsets; else the speed or change; slots 1 to 3
};

struct SpellStep {
    SpellStepFields fields;
    int16_t type = STEP_TARGET;  // SPELL_STEP_TYPE; another value has no fields and is kept as it is
    OwnedText name;
    uint8_t step_flags = 0;                 // STEP_ART
    int32_t override_steps[3] = {-1, -1, -1};  // Create Variable steps, -1 none
    int16_t next_step = -1;                 // -1 ends the spell; for a Trigger, the step taken when false
};

struct SpellTemplate {
    std::vector<std::unique_ptr<SpellStep>> steps;  // a step is named by its position
    OwnedText name;
    int32_t icon_index = 0;         // into spell_icons
    uint8_t icon_colour[3] = {};  // red, green, blue
    int16_t first_step = 0;
};

extern RecordList<SpellTemplate> spell_template_list;

// The fields a step of the type starts with when an editor gives a step that type.
SpellStepFields spell_step_type_defaults(int16_t type);

// ---- Freeing --------------------------------------------------------------------------------

// Frees the step's name; the caller deletes the step.
void destroy_spell_step(SpellStep& step);
// Frees the name and every step with its name, leaving the step list empty; the caller deletes
// the template.
void free_spell_template(SpellTemplate& spell_template);
void clear_spell_template_list();

// ---- File form ------------------------------------------------------------------------------

// One template of the file's version into a new template; false (the reader failed) for a
// truncated or damaged record, a negative step count among them.
bool read_spell_template(ByteReader& in, SpellTemplate& spell_template, int32_t version);
void write_spell_template(ByteWriter& out, const SpellTemplate& spell_template);

const DefRecordIo<SpellTemplate>& spell_template_file_io();

// Replacing loader: empties spell_template_list and fills it with the file's templates; reads
// no trailing list. Refused ("Spell Template"): the list stays empty.
bool load_spell_template_file(const std::string& name, bool clear_first);
// spell_template_list becomes the templates of every named file that loads, file by file.
void reload_spell_templates(const StringList& names);
// Appending loader (catalogue): appends the templates and hands the twelve lists, in file
// order, to the caller. A refused file changes nothing.
bool append_spell_template_file(const std::string& name, StringList& color_files, StringList& symbol_files,
                                StringList& material_files, StringList& field_files,
                                StringList& material_class_files, StringList& reaction_files,
                                StringList& form_files, StringList& motif_files, StringList& creature_files,
                                StringList& item_class_files, StringList& wield_tree_files,
                                StringList& martial_art_files);
