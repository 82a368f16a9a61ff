/*
 * Gives a creature's first mind its starting combat skills. Body plan attacks are trained
 * directly, while a style is chosen by gathering the positions of the fitting styles, drawing one
 * and passing it to learn_fighting_style. That function trains the mastery and then lets
 * draw_style_lessons call back into learn_lesson for each school and technique. Skill gains go
 * through find_or_add into the mind's skill list and then through advance_skill. The first
 * intent's strike options must exist before a style is learnt, because the first school is
 * attached to them during the lessons.
 */
#include "gen/creature_training.h"

#include <vector>

#include "gen/fighting_styles.h"
#include "items/item_instance.h"
#include "platform/random.h"
#include "sim/creature.h"
#include "sim/skills.h"

namespace {

CreatureMind* first_mind(CreatureHandle& handle) {
    Creature* creature = handle.creature.get();
    if (!creature || creature->minds.empty()) return nullptr;
    return creature->minds.front().get();
}

// The list holds pointers, so the reference names the record itself and not a slot of the list.
// learn_lesson relies on this when it stores the record's address in a strike option.
SkillRecord& find_or_add(const SkillRecord& skill, SkillList& skills) {
    return *skills[static_cast<size_t>(find_or_add_skill(skill, skills))];
}

// The attack skill of one attack record, trained more for a primary attacker.
void train_attack(const AttackPart* attack, SkillList& skills) {
    if (!attack) return;
    SkillRecord skill;
    skill.kind = attack->attack_skill;
    skill.value.rust_rate = 3000;
    skill.value.demote_rate = 3000;
    skill.value.cost_factor = 1800;
    SkillRecord& record = find_or_add(skill, skills);
    // One draw is made either way: a primary attacker gains 100 to 199 points, any other attack 5
    // to 9.
    const int32_t points = attack->primary_attacker ? 100 + random_below(100) : 5 + random_below(5);
    advance_skill(record.value, points, SKILL_MAXIMUM);
}

void train_component_attacks(const BodyComponent& component, SkillList& skills) {
    train_attack(component.attack.get(), skills);
    for (const auto& layer : component.tissue_layers)
        for (const auto& growth : layer->growths) train_attack(growth->attack.get(), skills);
}

// Travels through draw_style_lessons as an untyped context pointer. It borrows everything it
// points to and lives on the stack of learn_fighting_style, so it must not be kept after that
// call.
struct StyleLessons {
    CreatureHandle* handle;
    SkillList* skills;
    const FightingStyle* style;
    int32_t style_index;
    int16_t natural;
    bool school_given;  // the first school went to the strike options
};

// The subkind in key.first keeps records apart that share a style and a position: school 2 and
// technique 2 of one style both have k2 = 2. The mastery has no position and uses -1.
SkillRecord style_skill(int32_t style_index, uint8_t subkind, int32_t index, int16_t cost_factor) {
    SkillRecord skill;
    skill.kind = SKILL_FIGHTING_STYLE;
    skill.key.first = subkind;
    skill.key.k1 = style_index;
    skill.key.k2 = index;
    skill.key.k3 = STYLE_SKILL_K3;
    skill.value.rust_rate = 2000;
    skill.value.demote_rate = 2000;
    skill.value.cost_factor = static_cast<uint16_t>(cost_factor);
    return skill;
}

void learn_lesson(void* context, uint8_t subkind, int32_t index) {
    auto& lessons = *static_cast<StyleLessons*>(context);
    const bool school = subkind == STYLE_LESSON_SCHOOL;
    const int16_t cost = school ? lessons.style->schools[static_cast<size_t>(index)].cost_factor
                                : lessons.style->techniques[static_cast<size_t>(index)].cost_factor;
    const SkillRecord skill = style_skill(lessons.style_index, school ? STYLE_SKILL_SCHOOL : STYLE_SKILL_TECHNIQUE, index, cost);
    SkillRecord& record = find_or_add(skill, *lessons.skills);
    advance_skill(record.value, 100 + random_below(100), SKILL_MAXIMUM);
    if (!school || lessons.school_given) return;
    // Set before the intents are checked, so a second school is not attached even when the first
    // found no strike options.
    lessons.school_given = true;
    Creature& creature = *lessons.handle->creature;
    if (creature.intents.empty()) return;
    // Options of the other natural flag keep their style, so a natural style and a held-item style
    // can stand side by side in one intent.
    for (auto& option : creature.intents.front()->strike_options)
        if (option->kind == STRIKE_MELEE && option->melee.natural == lessons.natural) option->melee.style = &record;
}

// Picks one of the fitting styles (one draw when there is any) and learns it.
void learn_one_of(CreatureHandle& handle, const std::vector<int32_t>& fitting, int16_t natural) {
    if (fitting.empty()) return;
    const int32_t pick = random_below(static_cast<uint32_t>(fitting.size()));
    learn_fighting_style(handle, fitting[static_cast<size_t>(pick)], natural);
}

}  // namespace

void add_attack_skills_from_body_plan(CreatureHandle& handle) {
    CreatureMind* mind = first_mind(handle);
    if (!mind || !handle.creature->body || !handle.creature->body->body_definition) return;
    for (const auto& part : handle.creature->body->body_definition->parts) {
        train_component_attacks(part->component, mind->skills);
        for (const auto& adjunct : part->adjuncts) train_component_attacks(adjunct->component, mind->skills);
    }
}

void learn_fighting_style(CreatureHandle& handle, int32_t style_index, int16_t natural) {
    CreatureMind* mind = first_mind(handle);
    // A bad index returns before any draw, leaving the random sequence untouched.
    if (!mind || style_index < 0 || static_cast<size_t>(style_index) >= fighting_style_list.size()) return;
    const FightingStyle& style = fighting_style_list[static_cast<size_t>(style_index)];
    SkillRecord& mastery = find_or_add(style_skill(style_index, STYLE_SKILL_STYLE, -1, style.cost_factor), mind->skills);
    advance_skill(mastery.value, 100 + random_below(100), SKILL_MAXIMUM);
    StyleLessons lessons{&handle, &mind->skills, &style, style_index, natural, false};
    draw_style_lessons(style, learn_lesson, &lessons);
}

void learn_natural_fighting_style(CreatureHandle& handle) {
    if (!first_mind(handle) || !handle.creature->body) return;
    const CreatureBody& body = *handle.creature->body;
    // Holds positions in fighting_style_list, not positions among the natural styles, so the pick
    // can go straight to learn_fighting_style.
    std::vector<int32_t> fitting;
    for (size_t i = 0; i < fighting_style_list.size(); ++i) {
        const FightingStyle& style = fighting_style_list[i];
        // A new body's serial is named by no style yet.
        if (style.natural != 1 || style.natural_requirement.kind == NATURAL_STYLE_BODY) continue;
        if (body_meets_style_requirement(body, style.natural_requirement)) fitting.push_back(static_cast<int32_t>(i));
    }
    learn_one_of(handle, fitting, 1);
}

void learn_held_item_style(CreatureHandle& handle, const ItemInstance& item) {
    if (!first_mind(handle)) return;
    std::vector<int32_t> fitting;
    for (size_t i = 0; i < fighting_style_list.size(); ++i) {
        const FightingStyle& style = fighting_style_list[i];
        if (style.natural == 0 && item_meets_style_requirement(item, style.held)) fitting.push_back(static_cast<int32_t>(i));
    }
    learn_one_of(handle, fitting, 0);
}
