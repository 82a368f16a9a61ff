// Experience for magic: each award advances the caster's magic skill record for one entry of a
// magic art and exercises every skill the entry's requirements name. A stand-in with the final
// names until the spells land: the amounts passed on to the requirements are the award's own.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/skill_record.h"

struct Creature;

// Arts and entries are indices (magic_art_list and the art's own lists); an index outside them
// awards nothing. An award reached again while it runs (requirements naming each other) does
// nothing, so a cycle of requirements ends.
void award_art_skill(int32_t art, int32_t points, SkillList& skills, Creature* caster);
void award_power_source_skill(int32_t art, int32_t entry, int32_t points, SkillList& skills,
                              Creature* caster);
void award_spell_skill(int32_t art, int32_t entry, int32_t points, SkillList& skills,
                       Creature* caster);
void award_effect_skill(int32_t art, int32_t entry, int32_t points, SkillList& skills,
                        Creature* caster);
