/*
 * Gives skill points for using magic. The public functions look up the art and the entry by index
 * and hand the entry's requirements to award, which raises the matching magic record and then
 * exercises each requirement with the same points. That can lead back into award, so
 * running_awards keeps the chain of awards under way and a repeat within the chain stops.
 */
#include "magic/magic_awards.h"

#include <algorithm>
#include <tuple>

#include "magic/magic_art.h"
#include "magic/magic_art_removal.h"
#include "sim/skills.h"

namespace {

using AwardKey = std::tuple<uint8_t, int32_t, int32_t>;

// The awards running now, innermost last.
std::vector<AwardKey> running_awards;

template <typename T>
const T* entry_at(const RecordList<T>& list, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

void award(uint8_t subkind, int32_t art, int32_t entry, const RecordList<SkillRequirement>& requirements,
           int32_t points, SkillList& skills, Creature* caster) {
    const AwardKey key{subkind, art, subkind == MAGIC_SKILL_ART ? -1 : entry};
    if (std::find(running_awards.begin(), running_awards.end(), key) != running_awards.end()) return;
    // Only the first matching record advances, and none is created when there is no match; the
    // requirements are exercised either way.
    for (auto& r : skills)
        if (r->kind == SKILL_MAGIC && key_subkind(r->key) == subkind && r->key.k1 == art &&
            (subkind == MAGIC_SKILL_ART || r->key.k2 == entry)) {
            advance_skill(r->value, points, SKILL_MAXIMUM);
            break;
        }
    // The key stays listed until the requirements are done. If art 0 and art 1 require each other,
    // an award to 0 reaches 1 and then 0 again, which returns at the check above. Two routes to
    // one entry that do not nest both count.
    running_awards.push_back(key);
    // Copied first: exercising may award again and the entry's list is not ours to hold.
    std::vector<SkillReference> refs;
    for (const auto& requirement : requirements) refs.push_back(skill_reference_of(*requirement));
    for (const SkillReference& ref : refs) exercise_required_skill(ref, points, skills, caster);
    running_awards.pop_back();
}

const MagicArt* art_at(int32_t art) { return entry_at(magic_art_list, art); }

}  // namespace

void award_art_skill(int32_t art, int32_t points, SkillList& skills, Creature* caster) {
    if (const MagicArt* a = art_at(art)) award(MAGIC_SKILL_ART, art, -1, a->skill_requirements, points, skills, caster);
}

void award_power_source_skill(int32_t art, int32_t entry, int32_t points, SkillList& skills,
                              Creature* caster) {
    const MagicArt* a = art_at(art);
    if (!a) return;
    if (const PowerSource* e = entry_at(a->power_sources, entry))
        award(MAGIC_SKILL_POWER_SOURCE, art, entry, e->skill_requirements, points, skills, caster);
}

void award_spell_skill(int32_t art, int32_t entry, int32_t points, SkillList& skills,
                       Creature* caster) {
    const MagicArt* a = art_at(art);
    if (!a) return;
    if (const SpellSkill* e = entry_at(a->spell_skills, entry))
        award(MAGIC_SKILL_SPELL_SKILL, art, entry, e->skill_requirements, points, skills, caster);
}

void award_effect_skill(int32_t art, int32_t entry, int32_t points, SkillList& skills,
                        Creature* caster) {
    const MagicArt* a = art_at(art);
    if (!a) return;
    if (const EffectSkill* e = entry_at(a->effect_skills, entry))
        award(MAGIC_SKILL_EFFECT_SKILL, art, entry, e->skill_requirements, points, skills, caster);
}
