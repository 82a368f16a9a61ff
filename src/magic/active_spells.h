// The spells being cast, the movable places they make, and the step machine that runs them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "magic/spell_template.h"
#include "sim/thing_ref.h"

// A movable place of a spell: the place (the same seven fields, in the same order, as a place
// reference holds) followed by its motion.
struct SpellCursor {
    uint8_t shape = CURSOR_POINT;   // CURSOR_SHAPE
    int32_t tile[3] = {0, 0, 0};    // world tile of the first point
    float offset[3] = {0, 0, 0};    // inside its tile, 0 to 20
    int32_t far_tile[3] = {0, 0, 0};  // the second point: far corner, rim point or end
    float far_offset[3] = {0, 0, 0};
    float cone_angle = 0.0f;
    uint8_t line_flags = 0;  // LINE_CONTINUES_DIR_1 past the first point, _DIR_2 past the second
    float velocity[3] = {0, 0, 0};      // world units added to the moving point every tick
    float acceleration[3] = {0, 0, 0};  // added to the velocity every tick
};

// One cast of one spell of one magic art. `targets` and `target_steps` (as the variable and
// cursor pairs) always have the same length.
struct ActiveSpell {
    std::vector<std::unique_ptr<ThingRef>> targets;  // the caster first
    std::vector<int32_t> target_steps;               // the step that produced each, -1 the caster
    std::vector<int32_t> variable_values;
    std::vector<int32_t> variable_steps;  // the Create Variable step that made each
    std::vector<std::unique_ptr<SpellCursor>> cursors;
    std::vector<int32_t> cursor_steps;  // the Create Cursor step that made each
    int16_t current_step = 0;  // in the template's steps; -1 once ended
    int16_t cost_index = 0;    // power-source costs of the current step paid so far
    int32_t art_index = 0;     // into magic_art_list
    int32_t spell_index = 0;   // with SPELL_FROM_SKILL into the art's spell_skills, else its spells
    uint8_t spell_flags = 0;
    std::vector<std::unique_ptr<ThingRef>> candidates;  // offered to the current Target step
    uint8_t awaiting_target = 0;
    uint8_t cancel_requested = 0;
    void* linked_record = nullptr;  // never read by the step machine; not saved
    int32_t countdown = -1;  // a Wait step's ticks left, or the picks still wanted; -1 idle
};

constexpr uint8_t SPELL_FROM_SKILL = 0x1;  // spell_flags

// In the order the casts began; nothing fills it before the spell driver lands.
extern std::vector<std::unique_ptr<ActiveSpell>> active_spells;

// A place reference (kind 1) turned into a cursor, and a cursor into a place reference (its kind
// set to a location): the place fields are copied, the cursor's motion stays as it is.
void cursor_from_place(const ThingRef& place, SpellCursor& cursor);
void place_from_cursor(const SpellCursor& cursor, ThingRef& place);

// Runs every active spell one tick (once per world advance).
void tick_active_spells();

// Begins a cast of spell skill `spell_skill` of magic art `art` (an index in magic_art_list) by
// the creature the caster reference (kind 0) names; returns the cast's index in the active
// spells.
int32_t start_spell(ThingRef* caster, int32_t art, int32_t spell_skill);
