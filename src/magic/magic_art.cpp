// Magic art records: defaults and destructors.
#include "magic/magic_art.h"

#include "magic/spell_template.h"

RecordList<MagicArt> magic_art_list;

// Starts from the member defaults, which are those of a Target step, and zeroes the target count
// and ranges for the other types. A type outside 0 to SPELL_STEP_TYPE_COUNT - 1 gets Target's
// defaults unchanged.
ArtEffectData art_effect_type_defaults(int32_t type) {
    ArtEffectData d;  // Target's defaults, every other field 0
    if (type == STEP_TARGET || type < 0 || type >= SPELL_STEP_TYPE_COUNT) return d;
    d.target_count_min = d.target_count_max = 0;
    d.target_min_range[0] = d.target_min_range[1] = 0;
    d.target_max_range[0] = d.target_max_range[1] = 0;
    // The two types with a default of their own that is not zero.
    if (type == STEP_HEAL) d.heal_flags = HEAL_INSTANT;
    if (type == STEP_MOVE_CURSOR) d.max_value = 20;
    return d;
}

// These three assign a freshly made record, so the defaults live in the member initialisers alone
// and whatever the record held before is let go.
void init_appearance(Appearance& appearance) { appearance = Appearance(); }
void init_magic_modifier(MagicModifier& modifier) { modifier = MagicModifier(); }
void init_step_constraint(StepConstraint& constraint) { constraint = StepConstraint(); }

// Amount 0 with a middle value of 50, and 1 for each modifier and points field on both sides of
// it.
void init_skill_requirement(SkillRequirement& r) {
    r.skill_kind = 0;
    r.amount_required = 0;
    r.middle_value = 50;
    r.modifier_above = r.points_above = r.modifier_below = r.points_below = 1;
}

void init_attribute_requirement(AttributeRequirement& r) {
    r.type = 0;
    r.index = r.species = r.caste = 0;
    r.amount_required = 0;
    r.middle_value = 50;
    r.modifier_above = r.points_above = r.modifier_below = r.points_below = 1;
}

// ---- Freeing --------------------------------------------------------------------------------

// Clears a vector and gives its storage back.
template <class V>
static void release(V& v) {
    // The temporary leaves with the old storage and `v` takes its empty state; clear() alone would
    // keep the capacity.
    V().swap(v);
}

// Like the destructors below, this empties the name and the lists but leaves the record itself and
// its plain fields in place; the owner of the record frees it.
void destroy_art_effect(ArtEffect& effect) {
    effect.name.reset();
    release(effect.constraints);
    release(effect.modifiers);
    release(effect.links);
    release(effect.appearances);
    release(effect.costs);
}

void destroy_art_spell(ArtSpell& spell) {
    spell.name.reset();
    release(spell.appearances);
    release(spell.step_effects);
    release(spell.step_uses_skill);
}

void destroy_art_power_source(PowerSource& source) {
    source.name.reset();
    release(source.skill_requirements);
    release(source.attribute_requirements);
    release(source.target_modifiers);
}

void destroy_art_effect_skill(EffectSkill& skill) {
    skill.name.reset();
    release(skill.skill_requirements);
    release(skill.attribute_requirements);
    release(skill.constraints);
    release(skill.modifiers);
    release(skill.appearances);
}

void destroy_art_spell_skill(SpellSkill& skill) {
    skill.name.reset();
    release(skill.skill_requirements);
    release(skill.attribute_requirements);
    release(skill.constraints);
    release(skill.modifiers);
    release(skill.appearances);
}

// Each list is freed by its own entry type's destructor.
template <class T>
static void destroy_entries(RecordList<T>& list, void (*destroy)(T&)) {
    // Null entries are skipped. The entry destructor runs first, because release then frees the
    // records themselves.
    for (auto& entry : list)
        if (entry) destroy(*entry);
    release(list);
}

// Works from the art's own lists through its nested records to the textures. Each list ends up
// empty, so a second call finds nothing left to free.
void destroy_magic_art(MagicArt& art) {
    art.name.reset();
    release(art.skill_requirements);
    release(art.attribute_requirements);
    destroy_entries(art.effects, destroy_art_effect);
    destroy_entries(art.spells, destroy_art_spell);
    destroy_entries(art.effect_skills, destroy_art_effect_skill);
    destroy_entries(art.spell_skills, destroy_art_spell_skill);
    destroy_entries(art.power_sources, destroy_art_power_source);
    release(art.caster_appearances);
    // destroy_texture needs the texture record, so it runs before the list that owns the records
    // is released.
    for (auto& texture : art.symbol_textures)
        if (texture) destroy_texture(*texture);
    release(art.symbol_textures);
    // The owners are the entries' appearances, freed with them above.
    release(art.symbol_texture_owners);
}

// Each art's contents are destroyed before clear() drops the records; empty slots are passed over.
void clear_magic_art_list() {
    for (auto& art : magic_art_list)
        if (art) destroy_magic_art(*art);
    magic_art_list.clear();
}
