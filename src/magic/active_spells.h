// The spells being cast and their step machine.
#pragma once

#include <cstdint>

struct ThingRef;

// Runs every active spell one tick (once per world advance).
void tick_active_spells();

// Begins a cast of spell skill `spell_skill` of magic art `art` (an index in magic_art_list) by
// the creature the caster reference (kind 0) names; returns the cast's index in the active
// spells.
int32_t start_spell(ThingRef* caster, int32_t art, int32_t spell_skill);
