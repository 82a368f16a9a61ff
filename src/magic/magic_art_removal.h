// Removing entries of magic arts (the magic art editor's deletions). Everything inside an art
// names other entries by index, and the magic-skill requirements (SKILL_KIND 35) of every art
// name arts and their entries, so a removal also removes what cannot stand without the entry
// and lowers every index above it: afterwards each remaining reference names the same entry as
// before, or -1 where the rules say so. Links of the third kind are never renumbered.
//
// Order of calls for each deletion:
//   power source k  remove_art_power_source (art, k); fix_power_source_refs (art index, k)
//   effect skill k  remove_art_effect_skill (art, k); fix_effect_skill_refs (art index, k)
//   spell skill k   remove_art_spell_skill (art, k); fix_spell_skill_refs (art index, k)
//   effect k        remove_art_effect (art, k), which removes its dependent effect skills
//   spell k         remove_art_spell (art, k), which removes its dependent spell skills
//   art k           remove_magic_art (k)
// An index outside its list removes nothing.
#pragma once

#include <cstdint>

#include "magic/magic_art.h"

// The magic sub-kinds of a SkillRequirement of SKILL_MAGIC: its first byte; its first key is the
// art index and its second key the entry index.
enum MAGIC_SKILL_SUBKIND : uint8_t {
    MAGIC_SKILL_ART = 0,
    MAGIC_SKILL_POWER_SOURCE = 1,
    MAGIC_SKILL_SPELL_SKILL = 2,
    MAGIC_SKILL_EFFECT_SKILL = 3,
};

void remove_art_power_source(MagicArt& art, int32_t k);
void remove_art_effect_skill(MagicArt& art, int32_t k);
// Also removes every power source of type Spell that draws on it (their requirements repaired).
void remove_art_spell_skill(MagicArt& art, int32_t k);
// Also removes every effect skill that uses it, and the effect links to it.
void remove_art_effect(MagicArt& art, int32_t k);
// Also removes every spell skill that casts it, and the effect links to it.
void remove_art_spell(MagicArt& art, int32_t k);
// Frees art k, erases it from magic_art_list and repairs every art's requirements.
void remove_magic_art(int32_t k);

// Repairs the magic-skill requirements of every art in magic_art_list (the art's own and those
// of its spell skills, effect skills and power sources) after entry e of sub-kind s of art a was
// removed: requirements naming it go, those naming a later entry of the same kind and art are
// lowered. For a removed art (sub-kind 0, entry -1) every requirement naming the art goes,
// whatever its sub-kind, and every later art index is lowered.
void fix_magic_skill_refs(uint8_t subkind, int32_t art_index, int32_t entry_index);
void fix_art_refs(int32_t art_index);
void fix_power_source_refs(int32_t art_index, int32_t k);
void fix_spell_skill_refs(int32_t art_index, int32_t k);
void fix_effect_skill_refs(int32_t art_index, int32_t k);
// fix_power_source_refs for the art's position in magic_art_list; nothing when it is not there.
void fix_power_source_refs_for_art(const MagicArt& art, int32_t k);
