// The combat training a new creature is born with: attack skills from its body plan and a
// natural fighting style, and the shared way a chosen style's mastery, schools and techniques
// are learnt (the held-item style of the starting weapon goes the same way). Every gain draws
// from random_state, so the order of these calls is part of creature creation's draw order.
#pragma once

#include <cstdint>

struct CreatureHandle;
struct FightingStyle;
struct ItemInstance;

// Mind 0 finds or adds the attack skill of every attack record of the caste's body plan (each
// part's own, then its layers' growths', then each adjunct's and its growths'), advanced by
// 100 + random(100) for a primary attacker, else 5 + random(5). Nothing without a body plan or
// a mind.
void add_attack_skills_from_body_plan(CreatureHandle& handle);

// Mind 0 learns one of the natural styles of fighting_style_list that the body meets (chosen by
// random(count); none fitting: no draw). Its first school becomes the style entry of every
// natural melee strike option of mind 0. A style with no school takes no school step; a second
// school is drawn only from two schools up.
void learn_natural_fighting_style(CreatureHandle& handle);

// The same for the held-item styles the item meets; the first school goes to mind 0's held-item
// melee strike options.
void learn_held_item_style(CreatureHandle& handle, const ItemInstance& item);

// Mind 0 learns the style at style_index of fighting_style_list: its mastery, a school, maybe a
// second, then three to eight techniques, each advanced by 100 + random(100). The first school's
// record becomes the style entry of mind 0's melee strike options whose natural flag equals
// `natural`.
void learn_fighting_style(CreatureHandle& handle, int32_t style_index, int16_t natural);
