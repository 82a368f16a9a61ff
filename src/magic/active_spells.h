// The spells being cast and their step machine.
#pragma once

#include <cstdint>
#include <vector>

#include "magic/spell_template.h"
#include "sim/thing_ref.h"

// A located shape a spell made: its first point, and a second one (far corner, rim point or end).
struct SpellCursor {
    uint8_t shape = CURSOR_POINT;  // CURSOR_SHAPE
    int32_t tile[3] = {0, 0, 0};   // global tile of the first point
    float offset[3] = {0, 0, 0};   // in-tile offset, 0 to 20
    int32_t second_tile[3] = {0, 0, 0};
    float second_offset[3] = {0, 0, 0};
    float cone = 0.0f;
    uint8_t line_flags = 0;  // LINE_CONTINUES_DIR_1 before the first point, _DIR_2 beyond the second
};

// One spell being cast. Its indices name entries of magic_art_list and of the art's lists.
struct ActiveSpell {
    int32_t art = 0;
    int32_t spell = 0;   // a design of the art, or with bit 0 of flags an entry of its spells
    uint8_t flags = 0;
    int16_t current_step = 0;
    std::vector<ThingRef> targets;       // the caster first
    std::vector<int32_t> target_steps;   // the step that produced each target, -1 the caster
    std::vector<SpellCursor> cursors;
    std::vector<int32_t> cursor_steps;   // the step that made each cursor
    uint8_t awaiting_target = 0;
    int32_t targets_needed = 0;
    uint8_t cancel = 0;
};

constexpr uint8_t ACTIVE_SPELL_FROM_SPELL_ENTRY = 0x1;  // flags

// Nothing fills it before the spell driver lands.
extern std::vector<ActiveSpell> active_spells;

// Runs every active spell one tick (once per world advance).
void tick_active_spells();

// Begins a cast of spell skill `spell_skill` of magic art `art` (an index in magic_art_list) by
// the creature the caster reference (kind 0) names; returns the cast's index in the active
// spells.
int32_t start_spell(ThingRef* caster, int32_t art, int32_t spell_skill);
