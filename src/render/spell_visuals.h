// Spell visuals of the world view: the pass over the active spells that gathers the appearances
// of each target and cursor by the step that made it, and the drawing of one appearance on a
// creature (ground symbol, glow shell) or at a located shape (crackle bolts, dots, symbols and
// flames circling a point).
#pragma once

#include <cstdint>
#include <vector>

struct ActiveSpell;
struct Appearance;
struct MagicArt;
struct SpellCursor;
struct ThingRef;

// The camera reference of the frame: positions are drawn relative to it.
struct SpellFrameReference {
    float tile[3] = {0, 0, 0};
    float offset[3] = {0, 0, 0};
};

// The appearances of the spell at step `step` (-1 the caster, which adds the art's caster
// appearances first): the step's effect's and effect skill's, emptied when an appearance entry
// of the spell's design or spell entry for that step replaces them, then those entries added.
// False, with `out` empty, when an index read from the spell names no record.
bool spell_step_appearances(const ActiveSpell& spell, int32_t step, std::vector<const Appearance*>& out);

// Every active spell from the last to the first: its targets, then its cursors. Leaves the
// alpha test and blending on and texturing off.
void draw_active_spells(const SpellFrameReference& reference);

// One appearance on a target: a location target as particles, a creature by the kind.
void draw_spell_visual(const ThingRef& target, const Appearance& appearance, const SpellFrameReference& reference,
                       const MagicArt& art);
// One appearance at a located shape; shapes above the cone draw nothing.
void draw_spell_particles(const SpellCursor& location, const Appearance& appearance,
                          const SpellFrameReference& reference, const MagicArt& art);
