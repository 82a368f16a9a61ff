// Magic arts: schools of magic that turn spell templates into castable spells. A MagicArt holds
// effects (the concrete values of one kind of step), spells (a template with the effect bound to
// each art step), power sources (what effects cost), effect skills and spell skills (what a
// creature learns), its own requirements and difficulty, and how a caster looks. Everything
// inside an art names other entries of the same art by list index (see magic_art_removal.h for
// keeping those right). This header owns the records with their code tables and defaults, their
// destructors, the .mag record reader and writer, magic_art_list and the catalogue's appending
// loader. The editors' whole-file open and save are in stock/spell_file.h.
//
// .mag record versions (oldest accepted 40017; every count inside an art is an int16):
//   40019  effect skills and spell skills store their constraints (before: none)
//   40021  a Heal effect stores its regrowth counts and the new order of its fields (before:
//          the severity limit as an int32, the heal range only under flag bit 1, else 1 to 1,
//          and every flag but "instant" dropped)
//   40022  effects store one appearance and a feedback byte; Target and Create Cursor effects
//          no longer carry an unused int16 (and three bytes when it is not 0)
//   40025  effects store a counted list of appearances; spells, effect skills, spell skills
//          and the art store appearances; an appearance stores its number (before: 1)
//   40026  an appearance stores its feedback (before: 2)
//   40028  a Transform effect stores its material, state and stasis flag (before: nothing)
//   45008  the file stores the groupings list
//   45009  a Transform effect stores its form (before: 0); from here the reader and the writer
//          agree field for field, and the writer always writes this layout
// The file: int32 version, int32 art count, the arts, then the name lists of colour, symbol,
// material, field, material class, reaction, form, motif, groupings (45008 and later),
// creature, item class, wield tree, ability, martial arts, spell and ritual files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/binary_io.h"
#include "platform/gl_window.h"
#include "platform/owned_text.h"
#include "platform/string_list.h"
#include "stock/ability_requirement.h"
#include "stock/def_file.h"
#include "stock/material.h"

// ---- Code tables ----------------------------------------------------------------------------

enum APPEARANCE_KIND : int16_t {
    APPEARANCE_NONE = 0,
    APPEARANCE_CRACKLE = 1,
    APPEARANCE_DOTS = 2,
    APPEARANCE_GROUND_SYMBOL = 3,
    APPEARANCE_FLOATING_SYMBOL = 4,
    APPEARANCE_GLOW = 5,
    APPEARANCE_FLAMES = 6,
    APPEARANCE_FLICKERING_GLOW = 7,
};

enum CONSTRAINT_TYPE : int16_t { CONSTRAINT_CASTER_ONLY = 0, CONSTRAINT_NOT_CASTER = 1 };

enum MAGIC_MODIFIER_TYPE : int16_t {
    MODIFIER_BLEED_STOP_CHANCE = 0,
    MODIFIER_PAIN_STOP_CHANCE = 1,
    MODIFIER_NERVE_HEAL_CHANCE = 2,
    MODIFIER_VALUE = 3,
    MODIFIER_MAXIMUM_DISTANCE = 4,
    MODIFIER_MAXIMUM_DIMENSION = 5,
    MODIFIER_MAXIMUM_ANGLE = 6,
};
constexpr int MAGIC_MODIFIER_TYPE_COUNT = 7;

// MODIFIER_CONTRIBUTOR bits
constexpr uint8_t EFFECT_SKILL_CONTRIBUTES = 0x01;
constexpr uint8_t SPELL_SKILL_CONTRIBUTES = 0x02;
constexpr uint8_t ART_SKILL_CONTRIBUTES = 0x04;

enum POWER_SOURCE_TYPE : int16_t {
    POWER_RITUAL = 0,
    POWER_CHANGE_BLOOD = 1,
    POWER_CHANGE_ENERGY = 2,
    POWER_DAMAGE_BODY = 3,
    POWER_CONCENTRATION = 4,
    POWER_SPELL = 5,
};
constexpr int POWER_SOURCE_TYPE_COUNT = 6;

enum TARGET_MODIFIER : uint8_t {
    TARGET_NO_MOD = 0,
    TARGET_MOD_CASTER = 1,
    TARGET_MOD_FIRST_EFFECT = 2,
    TARGET_MOD_SECOND_EFFECT = 3,
    TARGET_MOD_THIRD_EFFECT = 4,
};

// What an effect link names by its index.
enum EFFECT_LINK_KIND : int32_t { LINK_EFFECT = 0, LINK_SPELL = 1, LINK_THIRD_KIND = 2 };

// TARGET_FLAG
constexpr uint16_t TARGET_HIGHLIGHT_WOUNDED = 0x001;
constexpr uint16_t TARGET_ALL_BELOW_POINT = 0x002;
constexpr uint16_t TARGET_SPECIFIC_PARTS = 0x004;
constexpr uint16_t TARGET_LINE_DIR_1 = 0x008;
constexpr uint16_t TARGET_LINE_DIR_2 = 0x010;
constexpr uint16_t TARGET_RANDOMIZE_MIN = 0x020;
constexpr uint16_t TARGET_RANDOMIZE_MAX = 0x040;
constexpr uint16_t TARGET_ALL_ADJUNCTS = 0x080;
constexpr uint16_t TARGET_MISSING_PARTS = 0x100;
constexpr uint16_t TARGET_INNARDS = 0x200;

// HEAL_FLAG
constexpr uint16_t HEAL_INSTANT = 0x1;
constexpr uint16_t HEAL_RESTORE_GROWTHS = 0x2;
constexpr uint16_t HEAL_RANDOM_ORDER = 0x4;
constexpr uint16_t HEAL_INNER_FIRST = 0x8;

enum DAMAGE_EFFECT_TYPE : uint8_t { DAMAGE_DETONATE = 0, DAMAGE_NERVE = 1, DAMAGE_TISSUE = 2 };

// DAMAGE_FLAG
constexpr uint16_t DAMAGE_RANDOM_SEVERITY = 0x1;
constexpr uint16_t DAMAGE_FLAY = 0x2;
constexpr uint16_t DAMAGE_REMOVE_INNER = 0x4;
constexpr uint16_t DAMAGE_REMOVE_GROWTHS = 0x8;

enum VIEW_KIND : int16_t { VIEW_WOUNDS = 0 };

// VIEW_FLAG (the wounds screen's bits)
constexpr uint16_t VIEW_INTERNAL = 0x01;
constexpr uint16_t VIEW_PAIN = 0x02;
constexpr uint16_t VIEW_NERVES = 0x04;
constexpr uint16_t VIEW_BLEEDING = 0x08;
constexpr uint16_t VIEW_WOUNDS_FLAG = 0x10;

// Bits of an effect's value_flags / override_flags (which of them a type uses, see
// ArtEffectData).
constexpr uint16_t EFFECT_RANDOMIZE = 0x1;
constexpr uint16_t EFFECT_OVERRIDE = 0x2;         // Wait, Create and Change Variable: the amount or value
constexpr uint16_t EFFECT_OVERRIDE_TYPE = 0x2;    // Trigger
constexpr uint16_t EFFECT_OVERRIDE_VALUE = 0x4;   // Trigger
constexpr uint16_t EFFECT_OVERRIDE_REPLACE = 0x4; // Change Variable: "Override Information?"
constexpr uint8_t EFFECT_REPLACE_VALUE = 0x1;     // Change Variable replace_flags
constexpr uint16_t TRANSFORM_STASIS = 0x1;
constexpr uint8_t STEP_USES_SKILL = 0x1;          // ArtSpell step_uses_skill
constexpr uint8_t POWER_IS_SKILL = 0x1;           // PowerSource skill_flags
constexpr uint8_t EFFECT_SKILL_CUSTOM = 0x1;      // EffectSkill skill_flags: "Used in custom spells?"
constexpr uint16_t OVERRIDE_EFFECT_APPEARANCES = 0x1;  // StepAppearance appearance_flags

// ---- Small records --------------------------------------------------------------------------

struct Appearance {
    int16_t kind = APPEARANCE_NONE;  // APPEARANCE_KIND
    ColourPattern pattern;           // its symbol names the symbol of the two symbol kinds
    int16_t number = 1;              // 0 to 20
    uint8_t feedback = 2;            // 0 to 2
};

// An appearance of a spell or spell skill, tied to a step of the spell's template.
struct StepAppearance {
    Appearance appearance;
    int32_t step = 0;  // -1 the caster
    uint16_t appearance_flags = 0;
};

struct MagicModifier {
    int32_t onset_value = 100;
    int32_t onset_modifier = 1;
    int32_t increase = 1;
    int32_t every = 50;
    int16_t type = MODIFIER_VALUE;  // MAGIC_MODIFIER_TYPE; another type stores no values
    uint8_t contributors = EFFECT_SKILL_CONTRIBUTES;
};

struct StepModifier {
    MagicModifier modifier;
    int32_t step = 0;
};

struct StepConstraint {
    int16_t constraint = CONSTRAINT_CASTER_ONLY;  // CONSTRAINT_TYPE
    int32_t step = 0;
};

// Carried through files and renumbered, never shown by the editors.
struct EffectLink {
    int32_t index = 0;  // an effect (kind 0) or spell (kind 1) of the art; stored for kinds 0 to 2
    int32_t kind = LINK_EFFECT;
    int16_t chance = 10000;  // ten-thousandths
    uint8_t link_flag = 0;
    int32_t parent = -1;  // another link of the same list
};

// ---- Entries --------------------------------------------------------------------------------

// The parameters of an effect; only those of the effect's type are stored and meaningful.
// Names shared between types hold the same meaning in each.
struct ArtEffectData {
    // Target (0)
    int16_t target_count_min = 1;  // 1 to 100
    int16_t target_count_max = 1;
    uint16_t target_flags = 0;            // TARGET_FLAG
    int16_t target_min_range[2] = {1, 1};  // the least number drawn from it (TARGET_RANDOMIZE_MIN)
    int16_t target_max_range[2] = {1, 1};  // the greatest number (TARGET_RANDOMIZE_MAX)
    // Trigger (1)
    int16_t trigger_type = 0;     // TRIGGER_TYPE
    uint16_t override_flags = 0;  // EFFECT_RANDOMIZE, EFFECT_OVERRIDE_TYPE, EFFECT_OVERRIDE_VALUE
    // Trigger, Create Variable (8), Change Variable (9)
    int32_t value = 0;
    // Change Temperature (4, tenths of a kelvin), Wait (5), Drain (6)
    int32_t amount = 0;
    // Change Temperature to Change Variable, Move Cursor (11)
    uint16_t value_flags = 0;
    // Trigger, 4, 5, 6, 8, 9: stored only under the randomize bit
    int32_t range_min = 0;
    int32_t range_max = 0;
    // Heal (2)
    uint16_t heal_flags = 0;  // HEAL_FLAG
    int32_t heal_amount_min = 0;
    int32_t heal_amount_max = 0;
    int16_t heal_severity_limit = 0;
    int16_t pain_stop_chance = 0;  // ten-thousandths
    int16_t bleed_stop_chance = 0;
    int16_t nerve_heal_chance = 0;
    int16_t regrow_count_min = 0;
    int16_t regrow_count_max = 0;
    // Damage (3)
    uint8_t damage_kind = DAMAGE_DETONATE;  // DAMAGE_EFFECT_TYPE
    int16_t damage_gloss = 0;               // the DAMAGE_TYPE of the wounds
    int16_t damage_severity = 0;
    uint16_t damage_flags = 0;  // DAMAGE_FLAG
    int16_t severity_min = 0;   // stored only with DAMAGE_RANDOM_SEVERITY
    int16_t severity_max = 0;
    // Summon Creature (7): the file's creature file list, rewritten by the catalogue into
    // species_table
    int32_t creature_index = 0;
    // Change Variable
    uint8_t replace_flags = 0;  // EFFECT_REPLACE_VALUE
    // Move Cursor
    int32_t max_value = 0;  // stored only under EFFECT_RANDOMIZE
    // Teleport (12): stored and never shown
    int16_t teleport_value = 0;
    // View (13)
    int16_t view_kind = VIEW_WOUNDS;  // VIEW_KIND
    uint16_t view_flags = 0;          // VIEW_FLAG
    // Transform (14)
    int32_t material_spec = 0;  // into material_list
    int16_t material_state = 0;
    int16_t material_form = 0;  // 0 to 16
    uint16_t transform_flags = 0;  // TRANSFORM_STASIS
};

struct ArtEffect {
    int32_t type = 0;  // SPELL_STEP_TYPE of the steps it serves
    OwnedText name;
    ArtEffectData data;  // a new effect: Target's defaults
    std::vector<int16_t> constraints;  // CONSTRAINT_TYPE
    RecordList<MagicModifier> modifiers;
    RecordList<EffectLink> links;
    std::vector<int32_t> costs;  // power sources, paid in order
    RecordList<Appearance> appearances;
    uint8_t feedback = 0;  // 0 to 2
};

struct ArtSpell {
    int32_t template_index = 0;  // into spell_template_list
    OwnedText name;
    // One entry per template step: the effect (or, with STEP_USES_SKILL, the effect skill) bound
    // to the step; -1 after the bound entry was removed.
    std::vector<int32_t> step_effects;
    std::vector<uint8_t> step_uses_skill;
    int32_t icon_index = 0;
    uint8_t icon_colour[3] = {};
    RecordList<StepAppearance> appearances;
};

struct PowerSource {
    int32_t amount = 1;  // Ritual: a ritual template; Spell: a spell skill; else the amount
    int16_t type = POWER_CONCENTRATION;  // POWER_SOURCE_TYPE; another type stores no amount
    OwnedText name;
    std::vector<uint8_t> target_modifiers;  // Ritual and Spell only: TARGET_MODIFIER per step
    uint8_t skill_flags = 0;                // POWER_IS_SKILL
    RecordList<SkillRequirement> skill_requirements;
    int16_t difficulty = 3000;  // 0 to 30000
    RecordList<AttributeRequirement> attribute_requirements;
};

struct EffectSkill {
    OwnedText name;
    int32_t effect_index = 0;
    std::vector<int16_t> constraints;  // CONSTRAINT_TYPE
    RecordList<MagicModifier> modifiers;
    RecordList<SkillRequirement> skill_requirements;
    int16_t difficulty = 3000;
    RecordList<AttributeRequirement> attribute_requirements;
    RecordList<Appearance> appearances;
    uint8_t skill_flags = 0;  // EFFECT_SKILL_CUSTOM
};

struct SpellSkill {
    OwnedText name;
    int32_t spell_index = 0;
    RecordList<StepConstraint> constraints;
    RecordList<StepModifier> modifiers;
    RecordList<SkillRequirement> skill_requirements;
    int16_t difficulty = 3000;
    RecordList<AttributeRequirement> attribute_requirements;
    RecordList<StepAppearance> appearances;
};

struct MagicArt {
    OwnedText name;
    RecordList<ArtEffect> effects;
    RecordList<ArtSpell> spells;
    RecordList<PowerSource> power_sources;
    RecordList<EffectSkill> effect_skills;
    RecordList<SpellSkill> spell_skills;
    RecordList<SkillRequirement> skill_requirements;
    int16_t difficulty = 5000;  // 0 to 30000
    RecordList<AttributeRequirement> attribute_requirements;
    RecordList<Appearance> caster_appearances;
    // Built by the catalogue for the symbol appearances, never stored: entry i of the textures
    // belongs to the appearance at entry i of the owners (which the art's entries own).
    std::vector<std::unique_ptr<TextureImage>> symbol_textures;
    std::vector<const Appearance*> symbol_texture_owners;
};

extern RecordList<MagicArt> magic_art_list;

// ---- Defaults -------------------------------------------------------------------------------

// The effect data an effect of the type starts with (an editor's change of type, and every
// effect read from a file, so that what an older file lacks has its own type's values).
ArtEffectData art_effect_type_defaults(int32_t type);

void init_appearance(Appearance& appearance);
void init_magic_modifier(MagicModifier& modifier);
void init_step_constraint(StepConstraint& constraint);
// Kind 0, amount 0, middle value 50 and the four scale words 1; the sub-kind and the three keys
// are left as they are.
void init_skill_requirement(SkillRequirement& requirement);
// Type, index, species, caste and amount 0, middle value 50 and the four scale words 1.
void init_attribute_requirement(AttributeRequirement& requirement);

// ---- Freeing --------------------------------------------------------------------------------

// Each frees what one entry owns; the caller deletes the entry.
void destroy_art_effect(ArtEffect& effect);
void destroy_art_spell(ArtSpell& spell);
void destroy_art_power_source(PowerSource& source);
void destroy_art_effect_skill(EffectSkill& skill);
void destroy_art_spell_skill(SpellSkill& skill);
// Frees everything the art owns, its symbol textures (GL names included) among it, leaving
// every list empty; the caller deletes the art.
void destroy_magic_art(MagicArt& art);
void clear_magic_art_list();

// ---- File form ------------------------------------------------------------------------------

bool read_appearance(ByteReader& in, Appearance& appearance, int32_t version);
void write_appearance(ByteWriter& out, const Appearance& appearance);
bool read_magic_modifier(ByteReader& in, MagicModifier& modifier, int32_t version);
void write_magic_modifier(ByteWriter& out, const MagicModifier& modifier);

// One art of the file's version into a new art; false (the reader failed) for a truncated or
// damaged record, a negative count among them.
bool read_magic_art(ByteReader& in, MagicArt& art, int32_t version);
void write_magic_art(ByteWriter& out, const MagicArt& art);
// False when one of the art's lists holds more entries than an int16 count can store.
bool magic_art_fits_file(const MagicArt& art);

// Positions of the trailing lists in a .mag file.
enum MAGIC_ART_FILE_LIST : int {
    ART_LIST_COLOR, ART_LIST_SYMBOL, ART_LIST_MATERIAL, ART_LIST_FIELD, ART_LIST_MATERIAL_CLASS,
    ART_LIST_REACTION, ART_LIST_FORM, ART_LIST_MOTIF, ART_LIST_GROUPINGS, ART_LIST_CREATURE,
    ART_LIST_ITEM_CLASS, ART_LIST_WIELD_TREE, ART_LIST_ABILITY, ART_LIST_MARTIAL_ART, ART_LIST_SPELL,
    ART_LIST_RITUAL, ART_LIST_COUNT,
};
// The first version whose files store the groupings list.
constexpr int32_t ART_GROUPINGS_LIST_VERSION = 45008;

const DefRecordIo<MagicArt>& magic_art_file_io();

// Appending loader (catalogue): appends the file's arts to magic_art_list and hands its lists
// to the caller's, which come in this order (not the file's): colour, symbol, material, field,
// material class, reaction, spell, form, motif, groupings, creature, item class, wield tree,
// ability, martial arts, ritual. A file older than 45008 leaves the groupings list as it was;
// a refused file ("Magic Art") changes nothing.
bool append_magic_art_file(const std::string& name, StringList& color_files, StringList& symbol_files,
                           StringList& material_files, StringList& field_files, StringList& material_class_files,
                           StringList& reaction_files, StringList& spell_files, StringList& form_files,
                           StringList& motif_files, StringList& groupings_files, StringList& creature_files,
                           StringList& item_class_files, StringList& wield_tree_files, StringList& ability_files,
                           StringList& martial_art_files, StringList& ritual_files);
