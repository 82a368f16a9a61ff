// A new creature's attack skills from its body plan and its natural fighting style.
#include "gen/creature_training.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "defs/species.h"
#include "gen/fighting_styles.h"
#include "platform/random.h"
#include "sim/creature.h"
#include "sim/skills.h"

namespace {

// How many draws took the generator from `before` to the current state (at most 1000).
int draws_since(int32_t before) {
    const int32_t after = random_state;
    random_state = before;
    int n = 0;
    while (random_state != after && n < 1000) {
        step_random();
        ++n;
    }
    // Puts the generator back where the tested code left it, so measuring has no effect on later
    // draws.
    random_state = after;
    return n;
}

std::unique_ptr<AttackPart> attack(int16_t skill, bool primary) {
    auto a = std::make_unique<AttackPart>();
    a->attack_skill = skill;
    a->primary_attacker = primary ? 1 : 0;
    return a;
}

// Takes pointers because the elements of an initializer_list are const and can't be moved from. A
// null pointer makes a growth without an attack; any other has its attack moved out, leaving the
// caller's variable empty.
void add_growths(BodyComponent& component, std::initializer_list<std::unique_ptr<AttackPart>*> attacks) {
    auto layer = std::make_unique<TissueLayer>();
    for (auto* a : attacks) {
        auto growth = std::make_unique<Growth>();
        if (a) growth->attack = std::move(*a);
        layer->growths.push_back(std::move(growth));
    }
    component.tissue_layers.push_back(std::move(layer));
}

// Species 0 at cladogram node 6; caste 1's body has motif 4 and form 9. Mind 0 has a natural
// and a held-item melee strike option.
class TrainingTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto species = std::make_unique<Species>();
        // Node 6, motif 4, form 9, caste 1 and serial 3303 are what the natural style requirements
        // are matched against in the tests below.
        species->clade_index = 6;
        species_table.push_back(std::move(species));
        definition.motif = 4;
        definition.form = 9;
        handle.creature = std::make_unique<Creature>();
        handle.creature->body = std::make_unique<CreatureBody>();
        body().species = 0;
        body().caste = 1;
        body().serial = 3303;
        body().body_definition = &definition;
        handle.creature->minds.push_back(std::make_unique<CreatureMind>());
        handle.creature->intents.push_back(std::make_unique<MindIntent>());
        // Option 0 is natural and option 1 is not; the checks on which option receives a style
        // count on this order.
        for (int16_t natural : {1, 0}) {
            auto option = std::make_unique<StrikeOption>();
            option->melee.natural = natural;
            handle.creature->intents[0]->strike_options.push_back(std::move(option));
        }
        random_state = 1234567;
    }
    void TearDown() override {
        species_table.clear();
        fighting_style_list.clear();
    }
    CreatureBody& body() { return *handle.creature->body; }
    SkillList& skills() { return handle.creature->minds[0]->skills; }
    StrikeOption& option(size_t i) { return *handle.creature->intents[0]->strike_options[i]; }

    // Comes before the handle so that it outlives the creature, whose body holds a plain pointer
    // to it.
    BodyDefinition definition;
    CreatureHandle handle;
};

TEST_F(TrainingTest, AttackSkillsFollowTheBodyPlanInOrderAndRewardPrimaryAttackers) {
    // Part 0: its own Punching (primary), layer growths Biting and none, a second layer with
    // Kicking (primary); its adjunct Clawing with a growth Punching again (primary). Part 1
    // nothing, part 2 Kicking (not primary).
    auto part0 = std::make_unique<BodyPartDef>();
    part0->component.attack = attack(SKILL_PUNCHING, true);
    auto biting = attack(SKILL_BITING, false);
    add_growths(part0->component, {&biting, nullptr});
    auto kicking = attack(SKILL_KICKING, true);
    add_growths(part0->component, {&kicking});
    // The adjunct comes after all the layers of its own part and before the next part, which puts
    // Clawing fourth in the expected order.
    auto adjunct = std::make_unique<AdjunctDef>();
    adjunct->component.attack = attack(SKILL_CLAWING, false);
    auto punching = attack(SKILL_PUNCHING, true);
    add_growths(adjunct->component, {&punching});
    part0->adjuncts.push_back(std::move(adjunct));
    definition.parts.push_back(std::move(part0));
    definition.parts.push_back(std::make_unique<BodyPartDef>());
    auto part2 = std::make_unique<BodyPartDef>();
    part2->component.attack = attack(SKILL_KICKING, false);
    definition.parts.push_back(std::move(part2));

    // The same gains replayed in the order the plan lists them.
    const std::pair<int32_t, bool> order[] = {
        {SKILL_PUNCHING, true}, {SKILL_BITING, false},  {SKILL_KICKING, true},
        {SKILL_CLAWING, false}, {SKILL_PUNCHING, true}, {SKILL_KICKING, false},
    };
    // One value per kind: Punching and Kicking come up twice and build on their earlier gain, so
    // six attacks end as four records.
    std::map<int32_t, AdvancingValue> expected;
    random_state = 99;
    for (const auto& [kind, primary] : order) {
        AdvancingValue& v = expected[kind];
        v.rust_rate = 3000;
        v.demote_rate = 3000;
        v.cost_factor = 1800;
        // A primary attacker earns 100 points plus a draw below 100, any other 5 plus a draw below
        // 5. Draws come from one stream, so visiting the attacks in another order would change
        // every later gain.
        advance_skill(v, primary ? 100 + random_below(100) : 5 + random_below(5), SKILL_MAXIMUM);
    }
    const int32_t replayed = random_state;

    random_state = 99;
    add_attack_skills_from_body_plan(handle);
    // Matching end states show that the tested code drew neither more nor less than the replay.
    EXPECT_EQ(random_state, replayed);
    ASSERT_EQ(skills().size(), expected.size());
    for (const auto& record : skills()) {
        // Must precede the lookup below, because indexing a map with an unknown kind would quietly
        // insert an empty value.
        ASSERT_TRUE(expected.count(record->kind)) << record->kind;
        const AdvancingValue& want = expected[record->kind];
        EXPECT_EQ(record->value.level, want.level) << record->kind;
        EXPECT_EQ(record->value.progress, want.progress) << record->kind;
        EXPECT_EQ(record->value.cost_factor, 1800);
        EXPECT_EQ(record->value.rust_rate, 3000);
        EXPECT_EQ(record->value.demote_rate, 3000);
    }
    // Punching collects at least 200 points from two primary attacks, Clawing at most 9.
    EXPECT_GT(expected[SKILL_PUNCHING].level, expected[SKILL_CLAWING].level);
}

TEST_F(TrainingTest, NoBodyPlanOrNoMindTrainsNothingAndDrawsNothing) {
    body().body_definition = nullptr;
    add_attack_skills_from_body_plan(handle);
    learn_natural_fighting_style(handle);
    // The argument is the seed that SetUp stored. Both functions have to give up before their
    // first draw, or creatures made later from the same stream would change.
    EXPECT_EQ(draws_since(1234567), 0);
    EXPECT_TRUE(skills().empty());
}

// Every lesson gets its own cost, which lets a test tell where a record came from. With cost 2000,
// three schools and ten techniques, the style costs 2000, the schools 2010 to 2012 and the
// techniques 2100 to 2109. A caste of -1 accepts any caste, and the serial always matches the
// fixture's body.
FightingStyle natural_style(uint8_t kind, int32_t value, int32_t caste, int schools, int techniques, int16_t cost) {
    FightingStyle style;
    style.natural = 1;
    style.cost_factor = cost;
    style.natural_requirement.kind = kind;
    style.natural_requirement.value = value;
    style.natural_requirement.caste = caste;
    style.natural_requirement.body_serial = 3303;
    for (int i = 0; i < schools; ++i) {
        style.schools.emplace_back();
        style.schools.back().cost_factor = static_cast<int16_t>(cost + 10 + i);
    }
    for (int i = 0; i < techniques; ++i) {
        style.techniques.emplace_back();
        style.techniques.back().cost_factor = static_cast<int16_t>(cost + 100 + i);
    }
    return style;
}

// The school pointers refer to records owned by the skill list and are good only until it is
// cleared. A style of -1 means no style record was seen.
struct Learnt {
    int32_t style = -1;
    std::vector<const SkillRecord*> schools;
    std::set<int32_t> techniques;
};

// Sorts the records by the subkind in their key and checks each one on the way. In the key k1 is
// the style's index, and k2 is the school or technique within it, or -1 for the style's own
// record.
Learnt learnt_of(const SkillList& skills) {
    Learnt l;
    for (const auto& r : skills) {
        EXPECT_EQ(r->kind, SKILL_FIGHTING_STYLE);
        EXPECT_EQ(r->key.k3, STYLE_SKILL_K3);
        EXPECT_EQ(r->value.rust_rate, 2000);
        EXPECT_GT(r->value.level, 0);
        switch (key_subkind(r->key)) {
            case STYLE_SKILL_STYLE: l.style = r->key.k1; EXPECT_EQ(r->key.k2, -1); break;
            case STYLE_SKILL_SCHOOL: l.schools.push_back(r.get()); break;
            case STYLE_SKILL_TECHNIQUE: l.techniques.insert(r->key.k2); break;
        }
    }
    return l;
}

TEST_F(TrainingTest, OnlyFittingNaturalStylesAreChosenAndTheirLessonsEnd) {
    FightingStyle held;
    held.schools.resize(2);
    fighting_style_list.push_back(std::move(held));                                               // 0 not natural
    fighting_style_list.push_back(natural_style(NATURAL_STYLE_BODY, 0, -1, 2, 4, 1000));          // 1 never at creation
    fighting_style_list.push_back(natural_style(NATURAL_STYLE_MOTIF, 4, -1, 3, 10, 2000));        // 2
    fighting_style_list.push_back(natural_style(NATURAL_STYLE_FORM, 9, -1, 1, 2, 3000));          // 3
    fighting_style_list.push_back(natural_style(NATURAL_STYLE_SPECIES, 0, 2, 2, 4, 4000));        // 4 other caste
    fighting_style_list.push_back(natural_style(NATURAL_STYLE_CLADE_NODE, 6, -1, 0, 4, 5000));    // 5 no school
    std::set<int32_t> chosen;
    std::set<size_t> school_counts_of_2;
    for (int32_t seed = 1; seed <= 300; ++seed) {
        skills().clear();
        // The option may still point at a school record from the previous seed, which clearing the
        // skills has just destroyed.
        option(0).melee.style = nullptr;
        random_state = seed * 7919;
        learn_natural_fighting_style(handle);
        const Learnt l = learnt_of(skills());
        chosen.insert(l.style);
        const FightingStyle& style = fighting_style_list[static_cast<size_t>(l.style)];
        for (const auto& r : skills()) {
            const uint8_t sub = key_subkind(r->key);
            // The subkind decides which list k2 indexes, so the cost proves that each record took
            // its factor from its own lesson and not from the style as a whole.
            const int16_t cost = sub == STYLE_SKILL_STYLE    ? style.cost_factor
                                 : sub == STYLE_SKILL_SCHOOL ? style.schools[static_cast<size_t>(r->key.k2)].cost_factor
                                                             : style.techniques[static_cast<size_t>(r->key.k2)].cost_factor;
            EXPECT_EQ(r->value.cost_factor, static_cast<uint16_t>(cost));
        }
        // Between 3 and 8 techniques are learnt, limited by what the style has: style 2 with ten
        // gives 3 to 8, style 3 with two gives exactly 2, and style 5 with four gives 3 or 4.
        const size_t wanted_max = std::min<size_t>(8, style.techniques.size());
        EXPECT_GE(l.techniques.size(), std::min<size_t>(3, style.techniques.size()));
        EXPECT_LE(l.techniques.size(), wanted_max);
        EXPECT_EQ(option(1).melee.style, nullptr);  // the held-item option keeps none
        // Only style 5 gets here. Without a school there is nothing to attach, so the natural
        // option stays without a style.
        if (style.schools.empty()) {
            EXPECT_TRUE(l.schools.empty());
            EXPECT_EQ(option(0).melee.style, nullptr);
            continue;
        }
        ASSERT_FALSE(l.schools.empty());
        // Two schools at most, and style 3 has just one to give.
        EXPECT_LE(l.schools.size(), std::min<size_t>(2, style.schools.size()));
        if (l.style == 2) school_counts_of_2.insert(l.schools.size());
        // The natural option takes a school of the style (the first one drawn).
        ASSERT_NE(option(0).melee.style, nullptr);
        EXPECT_EQ(key_subkind(option(0).melee.style->key), STYLE_SKILL_SCHOOL);
    }
    // Over 300 seeds every fitting style turns up and no other does. Style 4 names the right
    // species but caste 2, while the body is caste 1.
    EXPECT_EQ(chosen, (std::set<int32_t>{2, 3, 5}));
    // Style 2 has three schools, so the second one is left to chance, and both outcomes have to
    // occur.
    EXPECT_EQ(school_counts_of_2, (std::set<size_t>{1, 2}));
}

TEST_F(TrainingTest, SchoolStepDrawsByTheNumberOfSchools) {
    // Draws: the pick, every gain two (its points and its own), the school index, the 1-in-3
    // chance of a second school, the technique count, each technique's index.
    struct Case {
        int schools;
        int techniques;
        int draws;
    };
    // The first row adds up to 1 + 2 + 3 + 1 + 1 + 6 = 14 draws, the second to 10 and the third to
    // 4. The chance of a second school is drawn even when only one exists, and the technique count
    // even when there are none.
    const Case cases[] = {
        {1, 2, 1 + 2 + (1 + 2) + 1 + 1 + 2 * 3},  // one school: the chance is drawn, no second
        {0, 2, 1 + 2 + 1 + 2 * 3},                // none: no school step at all
        {0, 0, 1 + 2 + 1},
    };
    for (const Case& c : cases) {
        fighting_style_list.clear();
        fighting_style_list.push_back(natural_style(NATURAL_STYLE_MOTIF, 4, -1, c.schools, c.techniques, 1500));
        for (int32_t seed : {11, 222, 3333, 44444}) {
            skills().clear();
            random_state = seed;
            learn_natural_fighting_style(handle);
            // The total is the same for every seed because a style with two techniques always
            // teaches both. Each takes one index draw, so a technique already learnt is never
            // drawn and thrown away.
            EXPECT_EQ(draws_since(seed), c.draws) << c.schools << " schools, seed " << seed;
            const Learnt l = learnt_of(skills());
            EXPECT_EQ(l.style, 0);
            EXPECT_EQ(l.schools.size(), static_cast<size_t>(c.schools));
            EXPECT_EQ(l.techniques.size(), static_cast<size_t>(c.techniques));
        }
    }
}

TEST_F(TrainingTest, NoFittingStyleDrawsNothing) {
    // Asks for motif 5 while the body has 4. The next style carries the body's own serial, yet its
    // kind is never picked at creation, so no candidate is left and even the first pick must not
    // draw.
    fighting_style_list.push_back(natural_style(NATURAL_STYLE_MOTIF, 5, -1, 2, 2, 1500));
    fighting_style_list.push_back(natural_style(NATURAL_STYLE_BODY, 0, -1, 2, 2, 1500));
    learn_natural_fighting_style(handle);
    EXPECT_EQ(draws_since(1234567), 0);
    EXPECT_TRUE(skills().empty());
}

}  // namespace
