// How attributes, abilities and skills advance with use and fade with disuse, how a skill is
// found or added in a skill list, the Wielding skills of an item, the fighting-style requirement
// tests, and the one way a skill reference exercises every skill it names.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/skill_record.h"

struct Ability;
struct Creature;
struct CreatureBody;
struct CreatureMind;
struct FightingStyle;
struct HeldStyleRequirement;
struct ItemInstance;
struct NaturalStyleRequirement;
struct SkillRequirement;
struct StrikeOption;

// ---- Advancing values -------------------------------------------------------------------------

// Adds (points > 0) or removes (points < 0) experience; 0 does nothing. A gain draws once from the
// generator and rust absorbs part of it; a loss may drop several levels, never below level 0.
void advance_skill(AdvancingValue& value, int32_t points, uint16_t maximum);
// Idle time: every rust_rate steps become one rust point (rust rate 0: never).
void pass_disuse_time(AdvancingValue& value, int32_t steps, uint16_t maximum);
// Every demote_rate rust points become one lost experience point (demote rate 0: never).
void apply_rust(AdvancingValue& value, int32_t rust_points, uint16_t maximum);

// ---- Skill lists ------------------------------------------------------------------------------

// Whether two records of the same kind name the same skill (the match rules per kind).
bool skill_keys_match(int32_t kind, const SkillKey& a, const SkillKey& b);
// The index of the record with the template's kind and key; when there is none, a copy of the
// whole template is inserted where related records stay together and its index returned.
int32_t find_or_add_skill(const SkillRecord& skill, SkillList& skills);

// The fixed display word of a kind ("Walking"), or null for the kinds whose name is composed
// from their key (5, 7, 27, 33, 34, 35).
const char* skill_kind_word(int32_t kind);
// The fixed pieces of the composed names: "Knowledge: " and the subject, which ends in " (Phys)"
// for subjects 0 to 4 and " (Ment)" for 5 to 9; the subject and " Body Familiarity"; the
// wield-tree node, class or item and " Wielding".
constexpr const char* KNOWLEDGE_WORD = "Knowledge: ";
constexpr const char* BODY_SUBJECT_WORD = " (Phys)";
constexpr const char* MIND_SUBJECT_WORD = " (Ment)";
constexpr const char* FAMILIARITY_WORD = " Body Familiarity";
constexpr const char* WIELDING_WORD = " Wielding";
// "Cutting" ... "Carving" for tool kinds 0 to 4, else null.
const char* tool_kind_word(int32_t tool_kind);

// A reference read from a skill requirement (its first five fields).
SkillReference skill_reference_of(const SkillRequirement& requirement);

// ---- Wielding -----------------------------------------------------------------------------------

// The wield-tree nodes from `node` up to the root (empty for -1); stops at a parent outside the
// tree and at a loop.
std::vector<int32_t> wield_chain(int32_t node);

// The forms taking the item's class directly (-1: no class, or the item no longer exists).
void add_wielding_skills_for(int32_t item_id, int32_t item_class, int32_t points,
                             SkillList& skills);
void exercise_wielding_skills_for(int32_t item_id, int32_t item_class, int32_t points,
                                  SkillList& skills);
int32_t best_wielding_skill_for(int32_t item_id, int32_t item_class,
                                const SkillList& skills);

// Adds the missing Wielding records for an item: the item, its class and every wield-tree node
// from the class's wield type to the root, each advanced by the points when new.
void add_wielding_skills(int32_t item_id, int32_t points, SkillList& skills);
// Advances the Wielding records that apply to the item, then adds the missing ones.
void exercise_wielding_skills(int32_t item_id, int32_t points, SkillList& skills);
// The index of the applying Wielding record with the highest level (the first on ties), or -1.
int32_t best_wielding_skill(int32_t item_id, const SkillList& skills);

// ---- Fighting-style requirements ---------------------------------------------------------------

bool item_meets_style_requirement(const ItemInstance& item, const HeldStyleRequirement& requirement);
bool body_meets_style_requirement(const CreatureBody& body,
                                  const NaturalStyleRequirement& requirement);
// Only strike options of kind 8: a held-item strike with a held-item style the struck-with item
// meets, or a natural strike with a natural style the body meets.
bool style_fits_strike(const FightingStyle& style, const StrikeOption& strike,
                       const CreatureBody& body);

// ---- Abilities ----------------------------------------------------------------------------------

// Advances the creature's record of the ability (the current mind's list for a soul ability,
// else the body's) by the points with the record's own maximum; nothing for an ability that
// cannot improve with practice or that the creature lacks.
void exercise_ability(const Ability& ability, int32_t points, Creature& creature);
// The ability of the species' caste list; nothing for an index outside it.
void exercise_caste_ability(int32_t species, int32_t caste, int32_t ability_index, int32_t points,
                            Creature& creature);
// The ability of ability_list; nothing for an index outside it.
void exercise_global_ability(int32_t ability_index, int32_t points, Creature& creature);

// ---- Exercising skills ----------------------------------------------------------------------------

// Advances every skill of the list that the reference names (each at most once), by the points
// with the skill maximum. Knowing one creature also trains knowledge of its caste and species;
// a style trains its schools and techniques; magic goes through the magic awards.
void exercise_required_skill(const SkillReference& reference, int32_t points,
                             SkillList& skills, Creature* caster);

// An attribute's distance from a middle value as a modifier in whole steps.
int32_t scaled_difference(int32_t value, int32_t middle, int32_t up, int32_t up_step, int32_t down,
                          int32_t down_step);

// Finds or adds the tool-use skill of the tool kind and advances it by the points.
void gain_tool_skill(SkillList& skills, int16_t tool_kind, int32_t points);
void gain_tool_skill(CreatureMind& mind, int16_t tool_kind, int32_t points);
