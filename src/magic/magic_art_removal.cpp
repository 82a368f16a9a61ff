/*
 * Deletes one entry of a magic art, or a whole art, and repairs the indices that pointed at or
 * past it. For an entry, the references inside the art are mended first, then its record is freed
 * and erased. Removing an effect or a spell cascades into the skills built on it, and a removed
 * spell skill takes its power sources along; the cascades also repair the requirements that name
 * those dependants. After removing a power source, effect skill or spell skill directly, the
 * caller still has to make the matching fix call.
 */
#include "magic/magic_art_removal.h"

#include "sim/skill_kind.h"

template <class List>
static bool in_range(const List& list, int32_t k) {
    return k >= 0 && static_cast<size_t>(k) < list.size();
}

// For a RecordList this deletes the record as well, so references taken into it are dead after the
// call.
template <class List>
static void erase_at(List& list, size_t at) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
}

// An index equal to the removed one: erase_equal decides; a greater one is lowered.
static void renumber(int32_t& index, int32_t removed) {
    if (index > removed) --index;
}

// Compares addresses, so an art that magic_art_list does not itself hold, such as a copy, gives
// -1, and callers then skip the requirement repair.
static int32_t art_position(const MagicArt& art) {
    for (size_t i = 0; i < magic_art_list.size(); ++i)
        if (magic_art_list[i].get() == &art) return static_cast<int32_t>(i);
    return -1;
}

static const Appearance& appearance_of(const Appearance& a) { return a; }
static const Appearance& appearance_of(const StepAppearance& a) { return a.appearance; }

// A removed entry takes the symbol textures of its appearances with it, so that no owner
// pointer outlives its appearance.
template <class List>
static void drop_symbol_textures(MagicArt& art, const List& appearances) {
    for (const auto& a : appearances) {
        const Appearance* owner = &appearance_of(*a);
        // The two lists run in parallel, so both lose position i together. Walking down keeps the
        // positions still to be visited in place: with owners A, B, A and A removed, 2 goes, then
        // 0, and B ends at 0 with its texture.
        for (size_t i = art.symbol_texture_owners.size(); i-- > 0;) {
            if (art.symbol_texture_owners[i] != owner) continue;
            if (i < art.symbol_textures.size()) {
                if (art.symbol_textures[i]) destroy_texture(*art.symbol_textures[i]);
                erase_at(art.symbol_textures, i);
            }
            erase_at(art.symbol_texture_owners, i);
        }
    }
}

static bool step_uses_skill(const ArtSpell& spell, size_t step) {
    return step < spell.step_uses_skill.size() && (spell.step_uses_skill[step] & STEP_USES_SKILL);
}

// Every spell step bound to an effect (uses_skill false) or an effect skill (true): the removed
// one becomes -1, later ones are lowered.
static void renumber_step_bindings(MagicArt& art, bool uses_skill, int32_t k) {
    for (auto& spell : art.spells)
        for (size_t j = 0; j < spell->step_effects.size(); ++j) {
            // step_effects holds indices into two different lists, so only bindings of the wanted
            // kind may move: with effect 2 removed, a step bound to effect skill 3 stays at 3.
            if (step_uses_skill(*spell, j) != uses_skill) continue;
            int32_t& bound = spell->step_effects[j];
            if (bound == k)
                bound = -1;
            else
                renumber(bound, k);
        }
}

// Erases link p of a list; links whose parent it was lose their parent, later parents are
// lowered.
static void erase_link(RecordList<EffectLink>& links, size_t p) {
    const int32_t removed = static_cast<int32_t>(p);
    // Parents are positions in this same list. Removing link 1 from parents -1, 0, 1, 2 first
    // gives -1, 0, -1, 1, and the erase then leaves -1, -1, 1.
    for (auto& link : links) {
        if (link->parent == removed)
            link->parent = -1;
        else
            renumber(link->parent, removed);
    }
    erase_at(links, p);
}

// Links of the kind naming entry k go; those naming a later entry are lowered.
static void renumber_links(MagicArt& art, int32_t kind, int32_t k) {
    for (auto& effect : art.effects)
        for (size_t i = effect->links.size(); i-- > 0;) {
            EffectLink& link = *effect->links[i];
            if (link.kind != kind) continue;
            if (link.index == k)
                erase_link(effect->links, i);
            else
                renumber(link.index, k);
        }
}

static void erase_power_source(MagicArt& art, int32_t k) {
    // costs holds power source indices; an effect that names source k more than once loses each of
    // those costs.
    for (auto& effect : art.effects)
        for (size_t j = effect->costs.size(); j-- > 0;) {
            if (effect->costs[j] == k)
                erase_at(effect->costs, j);
            else
                renumber(effect->costs[j], k);
        }
    destroy_art_power_source(*art.power_sources[static_cast<size_t>(k)]);
    erase_at(art.power_sources, static_cast<size_t>(k));
}

void remove_art_power_source(MagicArt& art, int32_t k) {
    if (!in_range(art.power_sources, k)) return;
    erase_power_source(art, k);
}

void remove_art_effect_skill(MagicArt& art, int32_t k) {
    if (!in_range(art.effect_skills, k)) return;
    renumber_step_bindings(art, true, k);
    EffectSkill& skill = *art.effect_skills[static_cast<size_t>(k)];
    // Textures are found by the addresses of the skill's appearances, so this has to happen while
    // the skill still holds them.
    drop_symbol_textures(art, skill.appearances);
    destroy_art_effect_skill(skill);
    erase_at(art.effect_skills, static_cast<size_t>(k));
}

void remove_art_spell_skill(MagicArt& art, int32_t k) {
    if (!in_range(art.spell_skills, k)) return;
    for (size_t i = art.power_sources.size(); i-- > 0;) {
        PowerSource& source = *art.power_sources[i];
        // For POWER_SPELL, amount is an index into spell_skills and is renumbered like any other
        // reference; the amounts of other types must not change.
        if (source.type != POWER_SPELL) continue;
        if (source.amount == k) {
            // It draws on the removed spell skill and goes too.
            erase_power_source(art, static_cast<int32_t>(i));
            // Requirements are mended at once, while i is the position the source had; later
            // removals in this loop concern lower positions.
            fix_power_source_refs_for_art(art, static_cast<int32_t>(i));
        } else {
            renumber(source.amount, k);
        }
    }
    SpellSkill& skill = *art.spell_skills[static_cast<size_t>(k)];
    drop_symbol_textures(art, skill.appearances);
    destroy_art_spell_skill(skill);
    erase_at(art.spell_skills, static_cast<size_t>(k));
}

void remove_art_effect(MagicArt& art, int32_t k) {
    if (!in_range(art.effects, k)) return;
    renumber_step_bindings(art, false, k);
    renumber_links(art, LINK_EFFECT, k);
    const int32_t art_index = art_position(art);
    // With skills using effects 2, 5, 2 and effect 2 removed, j = 2 goes, the 5 at j = 1 becomes
    // 4, and j = 0 goes. Counting down means each erase shifts only skills already handled.
    for (size_t j = art.effect_skills.size(); j-- > 0;) {
        int32_t& used = art.effect_skills[j]->effect_index;
        if (used == k) {
            remove_art_effect_skill(art, static_cast<int32_t>(j));
            if (art_index >= 0) fix_effect_skill_refs(art_index, static_cast<int32_t>(j));
        } else {
            renumber(used, k);
        }
    }
    ArtEffect& effect = *art.effects[static_cast<size_t>(k)];
    drop_symbol_textures(art, effect.appearances);
    destroy_art_effect(effect);
    erase_at(art.effects, static_cast<size_t>(k));
}

void remove_art_spell(MagicArt& art, int32_t k) {
    if (!in_range(art.spells, k)) return;
    renumber_links(art, LINK_SPELL, k);
    const int32_t art_index = art_position(art);
    // remove_art_spell_skill repairs the requirements for the power sources it removes; the fix
    // call below covers the spell skill itself.
    for (size_t j = art.spell_skills.size(); j-- > 0;) {
        int32_t& cast = art.spell_skills[j]->spell_index;
        if (cast == k) {
            remove_art_spell_skill(art, static_cast<int32_t>(j));
            if (art_index >= 0) fix_spell_skill_refs(art_index, static_cast<int32_t>(j));
        } else {
            renumber(cast, k);
        }
    }
    ArtSpell& spell = *art.spells[static_cast<size_t>(k)];
    drop_symbol_textures(art, spell.appearances);
    destroy_art_spell(spell);
    erase_at(art.spells, static_cast<size_t>(k));
}

void remove_magic_art(int32_t k) {
    if (!in_range(magic_art_list, k)) return;
    destroy_magic_art(*magic_art_list[static_cast<size_t>(k)]);
    // Erased before fix_art_refs, so the repair walks only the arts that remain; k there still
    // means the old position.
    erase_at(magic_art_list, static_cast<size_t>(k));
    fix_art_refs(k);
}

// ---- Magic-skill requirements ---------------------------------------------------------------

static void fix_requirement_list(RecordList<SkillRequirement>& list, uint8_t s, int32_t a, int32_t e) {
    for (size_t i = list.size(); i-- > 0;) {
        SkillRequirement& r = *list[i];
        if (r.skill_kind != SKILL_MAGIC) continue;
        if (s == MAGIC_SKILL_ART) {
            // Whatever names the removed art goes, its entries too; later arts move down.
            if (r.key1 == a)
                erase_at(list, i);
            else
                renumber(r.key1, a);
        } else if (r.subkind == s && r.key1 == a) {
            // Entry keys count within one art and one sub-kind. With effect skill 2 of art 1
            // removed, a requirement for it goes, one for effect skill 4 of art 1 becomes 3, and
            // one for effect skill 2 of art 0 stays.
            if (r.key2 == e)
                erase_at(list, i);
            else
                renumber(r.key2, e);
        }
    }
}

void fix_magic_skill_refs(uint8_t subkind, int32_t art_index, int32_t entry_index) {
    for (auto& art : magic_art_list) {
        fix_requirement_list(art->skill_requirements, subkind, art_index, entry_index);
        for (auto& skill : art->spell_skills)
            fix_requirement_list(skill->skill_requirements, subkind, art_index, entry_index);
        for (auto& skill : art->effect_skills)
            fix_requirement_list(skill->skill_requirements, subkind, art_index, entry_index);
        for (auto& source : art->power_sources)
            fix_requirement_list(source->skill_requirements, subkind, art_index, entry_index);
    }
}

// The entry -1 is a filler: for a removed art, fix_requirement_list compares key1 alone.
void fix_art_refs(int32_t art_index) { fix_magic_skill_refs(MAGIC_SKILL_ART, art_index, -1); }
void fix_power_source_refs(int32_t art_index, int32_t k) { fix_magic_skill_refs(MAGIC_SKILL_POWER_SOURCE, art_index, k); }
void fix_spell_skill_refs(int32_t art_index, int32_t k) { fix_magic_skill_refs(MAGIC_SKILL_SPELL_SKILL, art_index, k); }
void fix_effect_skill_refs(int32_t art_index, int32_t k) { fix_magic_skill_refs(MAGIC_SKILL_EFFECT_SKILL, art_index, k); }

void fix_power_source_refs_for_art(const MagicArt& art, int32_t k) {
    const int32_t index = art_position(art);
    if (index >= 0) fix_power_source_refs(index, k);
}
