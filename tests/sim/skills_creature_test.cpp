// The skill operations that look at items, bodies and creatures.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "defs/species.h"
#include "gen/fighting_styles.h"
#include "items/item_class.h"
#include "items/item_world.h"
#include "items/wield_tree.h"
#include "sim/creature.h"
#include "sim/skills.h"
#include "sim/strike_option.h"
#include "stock/ability_file.h"

namespace {

// Wield tree 0 <- 1 <- 2 and 3 alone; class 0 of node 2, class 1 of node 3. Item 501 of class 0,
// item 502 of no class. A species 0 at cladogram node 6 with one caste whose body has motif 4
// and form 9.
class SkillsWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        wield_tree_parents = {-1, 0, 1, -1};
        for (int32_t t : {2, 3}) {
            auto c = std::make_unique<ItemClass>();
            c->wield_type = t;
            item_classes.push_back(std::move(c));
        }
        auto item = std::make_unique<ItemInstance>();
        item->id = 501;
        item->class_index = 0;
        world_items.push_back(std::move(item));
        item = std::make_unique<ItemInstance>();
        item->id = 502;
        world_items.push_back(std::move(item));

        auto species = std::make_unique<Species>();
        species->clade_index = 6;
        species_table.push_back(std::move(species));
        definition.motif = 4;
        definition.form = 9;
        body.species = 0;
        body.caste = 1;
        body.serial = 3303;
        body.body_definition = &definition;
    }
    void TearDown() override {
        world_items.clear();
        item_classes.clear();
        wield_tree_parents.clear();
        species_table.clear();
    }
    ItemInstance& item(size_t i) { return *world_items[i]; }
    BodyDefinition definition;
    CreatureBody body;
};

TEST_F(SkillsWorldTest, WieldingByItemIdLooksUpTheClass) {
    SkillList skills;
    add_wielding_skills(501, 0, skills);
    EXPECT_EQ(skills.size(), 5u);  // item, class, nodes 2, 1, 0
    add_wielding_skills(502, 0, skills);
    EXPECT_EQ(skills.size(), 6u);  // an item without class: its own record only
    add_wielding_skills(999, 0, skills);
    EXPECT_EQ(skills.size(), 7u);  // a lost item: the record keyed by its id
    for (auto& r : skills) r->value.cost_factor = 0;
    exercise_wielding_skills(501, 2, skills);
    int trained = 0;
    for (const auto& r : skills) trained += r->value.level == 2;
    EXPECT_EQ(trained, 5);
    // Records of no node sort first: the lost item's and 502's, then node 0, the root.
    ASSERT_EQ(skills[2]->key.first, 0);
    ASSERT_EQ(key_wield_subkind(skills[2]->key), WIELD_SKILL_NODE);
    skills[2]->value.level = 9;
    EXPECT_EQ(best_wielding_skill(501, skills), 2);
    EXPECT_EQ(best_wielding_skill(502, skills), best_wielding_skill_for(502, -1, skills));
}

TEST_F(SkillsWorldTest, HeldStyleRequirements) {
    struct Case {
        HeldStyleRequirement requirement;
        size_t item;
        bool met;
    };
    const Case cases[] = {
        {{1, -1, -1, HELD_STYLE_WIELD_NODE}, 0, true},   // class 0's node 2 lies below node 1
        {{2, -1, -1, HELD_STYLE_WIELD_NODE}, 0, true},   // its own node
        {{3, -1, -1, HELD_STYLE_WIELD_NODE}, 0, false},  // another branch
        {{0, -1, -1, HELD_STYLE_WIELD_NODE}, 1, false},  // no class
        {{-1, 0, -1, HELD_STYLE_ITEM_CLASS}, 0, true},
        {{-1, 1, -1, HELD_STYLE_ITEM_CLASS}, 0, false},
        {{-1, -1, 502, HELD_STYLE_ONE_ITEM}, 1, true},
        {{-1, 0, 501, HELD_STYLE_ONE_ITEM}, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(item_meets_style_requirement(item(c.item), c.requirement), c.met)
            << int(c.requirement.kind) << " " << c.requirement.wield_node << " item " << c.item;
}

TEST_F(SkillsWorldTest, NaturalStyleRequirements) {
    struct Case {
        NaturalStyleRequirement requirement;
        bool met;
    };
    const Case cases[] = {
        {{NATURAL_STYLE_MOTIF, 4, -1, 0}, true},      {{NATURAL_STYLE_MOTIF, 9, -1, 0}, false},
        {{NATURAL_STYLE_FORM, 9, -1, 0}, true},       {{NATURAL_STYLE_FORM, 4, -1, 0}, false},
        {{NATURAL_STYLE_SPECIES, 0, -1, 0}, true},    {{NATURAL_STYLE_SPECIES, 0, 1, 0}, true},
        {{NATURAL_STYLE_SPECIES, 0, 2, 0}, false},    {{NATURAL_STYLE_SPECIES, 1, -1, 0}, false},
        {{NATURAL_STYLE_BODY, 0, -1, 3303}, true},    {{NATURAL_STYLE_BODY, 3303, -1, 0}, false},
        {{NATURAL_STYLE_CLADE_NODE, 6, -1, 0}, true}, {{NATURAL_STYLE_CLADE_NODE, 4, -1, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(body_meets_style_requirement(body, c.requirement), c.met)
            << int(c.requirement.kind) << " " << c.requirement.value;
}

TEST_F(SkillsWorldTest, StyleFitsOnlyAMeleeStrikeOfItsOwnSort) {
    FightingStyle held;
    held.held = {-1, 0, -1, HELD_STYLE_ITEM_CLASS};
    FightingStyle natural;
    natural.natural = 1;
    natural.natural_requirement = {NATURAL_STYLE_FORM, 9, -1, 0};

    StrikeOption with_item;
    with_item.melee.held.item = &item(0);
    StrikeOption with_body;
    with_body.melee.natural = 1;
    StrikeOption thrown;
    thrown.kind = STRIKE_THROW;
    thrown.melee.held.item = &item(0);
    StrikeOption empty_handed;  // a held strike that holds nothing

    EXPECT_TRUE(style_fits_strike(held, with_item, body));
    EXPECT_FALSE(style_fits_strike(held, with_body, body));
    EXPECT_FALSE(style_fits_strike(held, thrown, body));
    EXPECT_FALSE(style_fits_strike(held, empty_handed, body));
    EXPECT_TRUE(style_fits_strike(natural, with_body, body));
    EXPECT_FALSE(style_fits_strike(natural, with_item, body));
    natural.natural_requirement.value = 4;
    EXPECT_FALSE(style_fits_strike(natural, with_body, body));
}

// A creature whose body and current mind each have records of two abilities; the first ability
// of each pair appears twice, so only the first match may move.
TEST(ExerciseAbility, AdvancesTheFirstRecordInTheRightListOnlyWhenItCanImprove) {
    Ability body_ability, soul_ability, fixed_ability;
    body_ability.flags = ABILITY_CAN_IMPROVE;
    soul_ability.flags = ABILITY_CAN_IMPROVE | ABILITY_ATTACHED_TO_SOUL;
    fixed_ability.flags = 0;
    auto record = [](Ability* a, uint16_t level) {
        auto r = std::make_unique<CreatureAbility>();
        r->ability = a;
        r->value.level = level;
        r->value.maximum = 12;
        return r;
    };
    Creature creature;
    creature.body = std::make_unique<CreatureBody>();
    creature.body->abilities.push_back(record(&fixed_ability, 1));
    creature.body->abilities.push_back(record(&body_ability, 2));
    creature.body->abilities.push_back(record(&body_ability, 3));
    creature.body->abilities.push_back(record(&soul_ability, 4));
    creature.minds.push_back(std::make_unique<CreatureMind>());
    creature.minds.push_back(std::make_unique<CreatureMind>());
    creature.current_mind = 1;
    creature.minds[1]->abilities.push_back(record(&soul_ability, 5));
    creature.minds[0]->abilities.push_back(record(&soul_ability, 6));
    for (auto* list : {&creature.body->abilities, &creature.minds[0]->abilities, &creature.minds[1]->abilities})
        for (auto& r : *list) r->value.cost_factor = 0;  // one point a level

    exercise_ability(fixed_ability, 4, creature);
    exercise_ability(body_ability, 4, creature);
    exercise_ability(soul_ability, 40, creature);  // held by the record's maximum 12
    const auto& b = creature.body->abilities;
    EXPECT_EQ(b[0]->value.level, 1);
    EXPECT_EQ(b[1]->value.level, 6);
    EXPECT_EQ(b[2]->value.level, 3);
    EXPECT_EQ(b[3]->value.level, 4);  // a soul ability is not looked for in the body
    EXPECT_EQ(creature.minds[1]->abilities[0]->value.level, 12);
    EXPECT_EQ(creature.minds[0]->abilities[0]->value.level, 6);

    // Through ability_list; an index outside it is nothing.
    ability_list.push_back(std::make_unique<Ability>());
    ability_list[0]->flags = ABILITY_CAN_IMPROVE;
    creature.body->abilities.push_back(record(ability_list[0].get(), 0));
    creature.body->abilities.back()->value.cost_factor = 0;
    exercise_global_ability(0, 3, creature);
    exercise_global_ability(1, 3, creature);
    exercise_global_ability(-1, 3, creature);
    EXPECT_EQ(creature.body->abilities.back()->value.level, 3);
    exercise_caste_ability(0, 0, 0, 3, creature);  // no species at all
    ability_list.clear();
}

}  // namespace
