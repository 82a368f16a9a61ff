/*
 * Checks the skill record functions with tables of small cases: gain, loss, disuse and rust of one
 * value, then finding or adding a record in a sorted list, then training a record together with
 * the broader ones it belongs to. Most tests build a fresh SkillList through record and list_of,
 * call one function, and compare levels, positions or list size. Setting the cost factor to 0
 * makes one point worth one level, so a trained record shows its points as its level. The
 * functions also read global tables (random_state, wield_tree_parents, item_classes,
 * magic_art_list), so a test fills what it needs before the call, and the tree, class and art
 * tables are emptied again afterwards.
 */
#include "sim/skills.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "items/item_class.h"
#include "items/wield_tree.h"
#include "magic/magic_art.h"
#include "platform/random.h"
#include "stock/ability_requirement.h"

namespace {

// A random_state whose next random_below(bound) gives `value`.
int32_t seed_giving(uint32_t bound, int32_t value) {
    // Seeds are tried from 1 upward and the first that fits is returned. The trial draw has
    // already moved random_state on, so the caller must store the returned seed again before using
    // it. The value must be one that random_below(bound) can give, because a match is the loop's
    // only exit.
    for (int32_t s = 1;; ++s) {
        random_state = s;
        if (random_below(bound) == value) return s;
    }
}

// The argument order is the column order of the advance table. Expected rows leave the last three
// arguments at 0, because the test compares both rates and the cost factor with the start value
// instead.
AdvancingValue value_of(uint16_t level, uint16_t progress, uint16_t rust, uint16_t disuse, uint16_t rust_rate,
                        uint16_t demote_rate, uint16_t cost_factor) {
    AdvancingValue v;
    v.level = level;
    v.progress = progress;
    v.rust = rust;
    v.disuse = disuse;
    v.rust_rate = rust_rate;
    v.demote_rate = demote_rate;
    v.cost_factor = cost_factor;
    return v;
}

// Selects which of the three functions with the same argument shape a row runs, so gains, losses,
// disuse and rust can share one table and one set of checks.
enum class Op { Advance, Disuse, Rust };

// One row: the value before, the call to make, and the value after. Loss rows use Op::Advance with
// a negative amount and a draw of -1.
struct AdvanceCase {
    const char* name;
    AdvancingValue start;
    Op op;
    int32_t amount;
    uint16_t maximum;
    int32_t draw;  // the gain's random_below(2), or -1 when none is made
    AdvancingValue expected;
};

class AdvanceTable : public ::testing::TestWithParam<AdvanceCase> {};

// Besides the resulting value, each row checks how much randomness was used, since an additional
// or missing draw would shift every later result taken from the same generator.
TEST_P(AdvanceTable, GivesTheExpectedValue) {
    const AdvanceCase& c = GetParam();
    // A gain row needs a seed whose next draw is the one named in the row. For the other rows the
    // number itself does not matter, only that the state is known and can be compared afterwards.
    const int32_t before = c.draw >= 0 ? seed_giving(2, c.draw) : 12345;
    random_state = before;
    AdvancingValue v = c.start;
    switch (c.op) {
        // Rust is paid off before the level moves: with rust 3, a gain of 10 leaves 7 points,
        // which pay 3 for level 2 and 4 for level 3 and end at level 4 with no progress. A loss
        // runs backwards: level 5 with progress 1 losing 9 uses that 1, then the 5 points of level
        // 4, then 3 of the 4 points of level 3, which leaves level 3 with progress 1.
        case Op::Advance: advance_skill(v, c.amount, c.maximum); break;
        // The rows expect whole multiples of the rust rate to become rust and the counter to
        // restart at half the rate: disuse 10 plus 11 is 21, which at rate 4 gives 5 rust and
        // leaves disuse 2. With rate 0 the counter stops at 65535 instead of wrapping, as in 60000
        // plus 70000.
        case Op::Disuse: pass_disuse_time(v, c.amount, c.maximum); break;
        // The same pattern one stage on: rust 9 plus 6 is 15, which at demote rate 5 becomes a
        // loss of 3 points and leaves rust 2. Level 3 without progress then drops to level 2,
        // whose 3 points are all used up.
        case Op::Rust: apply_rust(v, c.amount, c.maximum); break;
    }
    // Must be read before the replay below, which overwrites random_state.
    const int32_t after = random_state;
    EXPECT_EQ(v.level, c.expected.level);
    EXPECT_EQ(v.progress, c.expected.progress);
    EXPECT_EQ(v.rust, c.expected.rust);
    EXPECT_EQ(v.disuse, c.expected.disuse);
    // The rates and the cost factor are settings of the record; advancing, disuse and rust may
    // read them but must leave them as they were.
    EXPECT_EQ(v.rust_rate, c.start.rust_rate);
    EXPECT_EQ(v.demote_rate, c.start.demote_rate);
    EXPECT_EQ(v.cost_factor, c.start.cost_factor);
    // A gain draws exactly once, even when its draw is not needed; nothing else draws.
    random_state = before;
    // Replays the draws the call should have made from the same seed. For a row with draw -1
    // nothing is replayed, so the state after the call must equal the state before it.
    if (c.draw >= 0) random_below(2);
    EXPECT_EQ(after, random_state);
}

// Cost with cost factor 30000 and maximum 30000: level L costs L + 1.
const AdvanceCase advance_cases[] = {
    {"AtMaximumRustTakesTheWholeGain", value_of(40, 0, 4, 9, 100, 100, 3000), Op::Advance, 10, 40, 1,
     value_of(40, 0, 0, 0, 0, 0, 0)},
    {"OnePointWithDrawOneIsAbsorbed", value_of(3, 1, 2, 7, 100, 100, 30000), Op::Advance, 1, 30000, 1,
     value_of(3, 1, 1, 0, 0, 0, 0)},
    {"OnePointWithDrawZeroGains", value_of(3, 1, 2, 7, 100, 100, 30000), Op::Advance, 1, 30000, 0,
     value_of(3, 2, 2, 0, 0, 0, 0)},
    {"RustAbsorbsPartOfAGain", value_of(2, 0, 3, 0, 100, 100, 30000), Op::Advance, 10, 30000, 1,
     value_of(4, 0, 0, 0, 0, 0, 0)},
    {"ManyLevelsAtOnce", value_of(0, 0, 0, 0, 100, 100, 1800), Op::Advance, 105, 30000, 0,
     value_of(51, 2, 0, 0, 0, 0, 0)},
    {"ReachingTheMaximumClearsProgress", value_of(8, 0, 0, 0, 100, 100, 10), Op::Advance, 50, 10, 0,
     value_of(10, 0, 0, 0, 0, 0, 0)},
    {"LossWithinTheLevel", value_of(4, 6, 1, 5, 100, 100, 30000), Op::Advance, -4, 30000, -1,
     value_of(4, 2, 1, 5, 0, 0, 0)},
    {"LossOverSeveralLevels", value_of(5, 1, 0, 0, 100, 100, 30000), Op::Advance, -9, 30000, -1,
     value_of(3, 1, 0, 0, 0, 0, 0)},
    {"LossBeyondEveryLevel", value_of(2, 0, 0, 0, 100, 100, 30000), Op::Advance, -100, 30000, -1,
     value_of(0, 0, 0, 0, 0, 0, 0)},
    {"LossAtLevelZero", value_of(0, 3, 0, 0, 100, 100, 30000), Op::Advance, -5, 30000, -1,
     value_of(0, 0, 0, 0, 0, 0, 0)},
    {"ZeroPointsDoNothing", value_of(6, 2, 3, 4, 100, 100, 30000), Op::Advance, 0, 30000, -1,
     value_of(6, 2, 3, 4, 0, 0, 0)},
    {"DisuseStep", value_of(5, 2, 0, 0, 2000, 2000, 30000), Op::Disuse, 1, 30000, -1,
     value_of(5, 2, 0, 1, 0, 0, 0)},
    {"DisuseReachingTheRustRate", value_of(5, 2, 0, 1999, 2000, 2000, 30000), Op::Disuse, 1, 30000, -1,
     value_of(5, 2, 1, 1000, 0, 0, 0)},
    {"DisuseBecomingAnExperienceLoss", value_of(5, 2, 2, 1999, 2000, 3, 30000), Op::Disuse, 1, 30000, -1,
     value_of(5, 1, 1, 1000, 0, 0, 0)},
    {"SeveralRustPointsAtOnce", value_of(5, 2, 0, 10, 4, 100, 30000), Op::Disuse, 11, 30000, -1,
     value_of(5, 2, 5, 2, 0, 0, 0)},
    {"RustRateZeroNeverRusts", value_of(5, 2, 0, 60000, 0, 2000, 30000), Op::Disuse, 70000, 30000, -1,
     value_of(5, 2, 0, 65535, 0, 0, 0)},
    {"RustToLoss", value_of(3, 0, 9, 0, 100, 5, 30000), Op::Rust, 6, 30000, -1,
     value_of(2, 0, 2, 0, 0, 0, 0)},
    {"DemoteRateZeroNeverLoses", value_of(3, 1, 9, 0, 100, 0, 30000), Op::Rust, 6, 30000, -1,
     value_of(3, 1, 15, 0, 0, 0, 0)},
};

// The row's name becomes part of the test name, so names have to be unique and made of letters and
// digits, or GoogleTest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Values, AdvanceTable, ::testing::ValuesIn(advance_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- find_or_add_skill ------------------------------------------------------------------------

SkillKey key(int32_t first, int32_t k1, int32_t k2, int32_t k3) { return SkillKey{first, k1, k2, k3}; }

// Copies each record into its own allocation, so a fixture vector stays unchanged and can be
// turned into a fresh list again for the next check.
SkillList list_of(const std::vector<SkillRecord>& records) {
    SkillList list;
    for (const SkillRecord& r : records) list.push_back(std::make_unique<SkillRecord>(r));
    return list;
}

// Fields of the value other than the level keep their defaults. A test that depends on the cost
// factor sets it itself.
SkillRecord record(int32_t kind, SkillKey k, uint16_t level = 0) {
    SkillRecord r;
    r.kind = kind;
    r.key = k;
    r.value.level = level;
    return r;
}

// `have` is the key of the record already in the list, `want` the key of the template that is
// looked up. Their differences show which key words count for that kind and subkind.
struct MatchCase {
    const char* name;
    int32_t kind;
    SkillKey have;
    SkillKey want;
    bool match;
};

TEST(FindOrAddSkill, MatchRulesPerKind) {
    const MatchCase cases[] = {
        {"KnowledgeAllKeys", SKILL_KNOWLEDGE, key(3, 7, 2, 9), key(3, 7, 2, 9), true},
        {"KnowledgeK3Differs", SKILL_KNOWLEDGE, key(3, 7, 2, 9), key(3, 7, 2, 8), false},
        {"KnowledgeSubkindDiffers", SKILL_KNOWLEDGE, key(3, 7, 2, 9), key(8, 7, 2, 9), false},
        {"FamiliarityK2Differs", SKILL_BODY_FAMILIARITY, key(2, 7, -1, -1), key(2, 7, 4, -1), false},
        {"StyleIgnoresK2AndK3", SKILL_FIGHTING_STYLE, key(0, 4, 6, 60), key(0, 4, -1, 0), true},
        {"StyleOtherStyle", SKILL_FIGHTING_STYLE, key(0, 4, -1, 60), key(0, 5, -1, 60), false},
        {"SchoolNeedsK2", SKILL_FIGHTING_STYLE, key(1, 4, 6, 60), key(1, 4, 7, 60), false},
        {"SchoolIgnoresK3", SKILL_FIGHTING_STYLE, key(1, 4, 6, 60), key(1, 4, 6, 0), true},
        {"TechniqueIsNotSchool", SKILL_FIGHTING_STYLE, key(1, 4, 6, 60), key(2, 4, 6, 60), false},
        {"ToolShortFirstWordOnly", SKILL_TOOL_USE, key(3, 1, 2, 3), key(0x70003, 9, 8, 7), true},
        {"ToolOtherTool", SKILL_TOOL_USE, key(3, 1, 2, 3), key(2, 1, 2, 3), false},
        {"OperatingShortFirstWord", SKILL_OPERATING, key(1, 0, 0, 0), key(1, 5, 5, 5), true},
        {"WieldNodeByNode", SKILL_WIELDING, key(5, -1, -1, 0), key(5, 3, 9, 0), true},
        {"WieldNodeOtherNode", SKILL_WIELDING, key(5, -1, -1, 0), key(6, -1, -1, 0), false},
        {"WieldClassIgnoresNode", SKILL_WIELDING, key(5, 3, -1, 1), key(6, 3, -1, 1), true},
        {"WieldItemByClassAndId", SKILL_WIELDING, key(5, 3, 40, 2), key(5, 3, 41, 2), false},
        {"WieldSubkindDiffers", SKILL_WIELDING, key(5, 3, -1, 1), key(5, 3, -1, 2), false},
        {"ArtIgnoresK2", SKILL_MAGIC, key(0, 2, 5, 0), key(0, 2, 6, 1), true},
        {"SpellNeedsK2", SKILL_MAGIC, key(2, 2, 5, 0), key(2, 2, 6, 0), false},
        {"SpellOtherArt", SKILL_MAGIC, key(2, 2, 5, 0), key(2, 3, 5, 0), false},
        {"PlainKindAlone", SKILL_DODGING, key(1, 2, 3, 4), key(9, 8, 7, 6), true},
    };
    for (const MatchCase& c : cases) {
        // The walking record in front puts the candidate at index 1, so a search that wrongly took
        // the first record would return 0 and be noticed. Level 17 marks the old record and level
        // 3 the template.
        SkillList skills = list_of({record(SKILL_WALKING, key(0, 0, 0, 0)), record(c.kind, c.have, 17)});
        SkillRecord t = record(c.kind, c.want, 3);
        int32_t at = find_or_add_skill(t, skills);
        if (c.match) {
            EXPECT_EQ(at, 1) << c.name;
            EXPECT_EQ(skills.size(), 2u) << c.name;
            EXPECT_EQ(skills[1]->value.level, 17) << c.name << ": an existing record is not changed";
        } else {
            // Only the growth of the list and the copied level are checked here. Where the new
            // record lands depends on the kind and its keys, which the insertion table below
            // covers.
            EXPECT_EQ(skills.size(), 3u) << c.name;
            // Stops the test before a negative index is cast to size_t and used on the list.
            ASSERT_GE(at, 0) << c.name;
            EXPECT_EQ(skills[static_cast<size_t>(at)]->value.level, 3) << c.name << ": the whole template is copied";
        }
    }
}

// Equal keys are not enough. Jumping is added behind Walking at index 1, and the second lookup
// must still find Walking at 0 and not the Jumping record with the same keys.
TEST(FindOrAddSkill, KindMustAgree) {
    SkillList skills = list_of({record(SKILL_WALKING, key(0, 0, 0, 0))});
    EXPECT_EQ(find_or_add_skill(record(SKILL_JUMPING, key(0, 0, 0, 0)), skills), 1);
    EXPECT_EQ(find_or_add_skill(record(SKILL_WALKING, key(0, 0, 0, 0)), skills), 0);
}

// Where a new record lands: a fixture list, then the kinds of the list afterwards.
struct InsertCase {
    // `list` is used in the order written, `added` is a template with no match in it, and `index`
    // is both the expected return value and the place of the new record.
    const char* name;
    std::vector<SkillRecord> list;
    SkillRecord added;
    int32_t index;
};

TEST(FindOrAddSkill, InsertionKeepsRelatedRecordsTogether) {
    const SkillRecord walk = record(SKILL_WALKING, key(0, 0, 0, 0));
    // Subkind 0 is the style itself, 1 a school of it and 2 a technique. The fixed 60 in the last
    // word has no part in matching these records.
    auto style = [](uint8_t s, int32_t st, int32_t k2) { return record(SKILL_FIGHTING_STYLE, key(s, st, k2, 60)); };
    auto art = [](uint8_t s, int32_t a, int32_t k2) { return record(SKILL_MAGIC, key(s, a, k2, 0)); };
    auto fam = [](uint8_t s, int32_t k1, int32_t k2, int32_t k3) { return record(SKILL_BODY_FAMILIARITY, key(s, k1, k2, k3)); };
    // Takes the words in their sorting order (node, class, item id), with the subkind last because
    // it is stored in the fourth key word.
    auto wield = [](int32_t node, int32_t cls, int32_t id, uint8_t s) { return record(SKILL_WIELDING, key(node, cls, id, s)); };
    // Wielding records go before the first greater key: (4, -1, 7) passes (2, -1, -1) and (4, -1,
    // -1) and stops at (4, 1, -1), index 3. Styles and arts follow their run of neighbouring
    // related records instead. A record of another kind ends the run, so in PowerSourceAfterArtRun
    // the new record goes to 3, ahead of Walking, although the same art appears once more behind
    // it.
    const InsertCase cases[] = {
        {"WieldBeforeFirstGreater", {walk, wield(2, -1, -1, 0), wield(4, -1, -1, 0), wield(4, 1, -1, 1)},
         wield(4, -1, 7, 2), 3},
        {"WieldComparesClassAfterNode", {wield(3, 1, -1, 1), wield(3, 5, -1, 1), walk}, wield(3, 2, -1, 1), 1},
        {"WieldAtTheEndWhenNoneGreater", {wield(1, -1, -1, 0), walk}, wield(2, -1, -1, 0), 2},
        {"SchoolAfterStyleAndSchools", {style(0, 3, -1), style(1, 3, 0), style(2, 3, 1), walk}, style(1, 3, 4), 2},
        {"TechniqueAfterWholeStyleRun", {style(0, 3, -1), style(1, 3, 0), style(2, 3, 1), walk, style(2, 3, 2)},
         style(2, 3, 5), 3},
        {"SchoolOfOtherStyleNotInRun", {style(0, 4, -1), style(0, 3, -1), walk}, style(1, 3, 0), 2},
        {"StyleAtTheEnd", {style(0, 4, -1), walk}, style(0, 3, -1), 2},
        {"SchoolWithoutRunAtTheEnd", {walk, style(0, 4, -1)}, style(1, 3, 0), 2},
        {"PowerSourceAfterArtRun", {art(0, 1, -1), art(2, 1, 0), art(3, 1, 0), walk, art(1, 1, 0)}, art(1, 1, 3), 3},
        {"SpellAfterArtAndSpells", {art(0, 1, -1), art(2, 1, 0), art(3, 1, 0), walk}, art(2, 1, 1), 2},
        {"EffectSkillAfterArtSpellsEffects", {art(0, 1, -1), art(2, 1, 0), art(3, 1, 0), art(1, 1, 0), walk},
         art(3, 1, 4), 3},
        {"FormAfterForms", {fam(1, 2, -1, -1), fam(0, 5, -1, -1), walk}, fam(1, 3, -1, -1), 1},
        {"FormAtTheFrontWithoutRun", {walk, fam(2, 5, -1, -1)}, fam(1, 3, -1, -1), 0},
        {"MotifAfterFormsAndMotifs", {walk, fam(1, 2, -1, -1), fam(0, 5, -1, -1), walk}, fam(0, 6, -1, -1), 3},
        {"CladeAfterFormsMotifsClades", {fam(1, 2, -1, -1), fam(0, 5, -1, -1), fam(4, 8, -1, -1), walk},
         fam(4, 9, -1, -1), 3},
        {"SpeciesAfterNotGreaterSpecies", {fam(2, 1, -1, -1), fam(2, 3, 0, -1), fam(2, 5, -1, -1)},
         fam(2, 4, -1, -1), 2},
        {"SpeciesWithoutRunAtTheEnd", {fam(2, 6, -1, -1), walk}, fam(2, 4, -1, -1), 2},
        {"IndividualAfterItsCaste", {fam(2, 4, -1, -1), fam(2, 4, 1, -1), fam(3, 4, 1, 10), fam(2, 4, 2, -1)},
         fam(3, 4, 1, 20), 3},
        {"OtherKindAtTheEnd", {walk, record(SKILL_DODGING, key(0, 0, 0, 0))}, record(SKILL_JUMPING, key(0, 0, 0, 0)),
         2},
    };
    // Without a run to join, the place depends on the subkind: a form goes to the front at index
    // 0, while a species goes to the end, even when the only species present has a greater number,
    // as 6 against 4.
    for (const InsertCase& c : cases) {
        SkillList skills = list_of(c.list);
        int32_t at = find_or_add_skill(c.added, skills);
        EXPECT_EQ(at, c.index) << c.name;
        // Exactly one record may be added. The check is fatal because the lines after it index the
        // list.
        ASSERT_EQ(skills.size(), c.list.size() + 1) << c.name;
        EXPECT_EQ(skills[static_cast<size_t>(at)]->key.k2, c.added.key.k2) << c.name;
        EXPECT_EQ(skills[static_cast<size_t>(at)]->key.first, c.added.key.first) << c.name;
    }
}

// ---- Wielding -----------------------------------------------------------------------------------

// A wield tree 0 <- 1 <- 2 (2 the deepest) and 3 on its own; classes: 0 of node 2, 1 of node 3,
// 2 of no node.
class WieldingTest : public ::testing::Test {
protected:
    // A class's index is its position in types, so the order of the pushes matters. Type -1 makes
    // class 2 a class that hangs on no node of the tree.
    void SetUp() override {
        wield_tree_parents = {-1, 0, 1, -1};
        const int32_t types[] = {2, 3, -1};
        for (int32_t t : types) {
            auto c = std::make_unique<ItemClass>();
            c->wield_type = t;
            item_classes.push_back(std::move(c));
        }
    }
    // Both tables are globals and outlive the fixture; left filled, they would change the wield
    // chains seen by later tests, and the class indices would be shifted by the next SetUp.
    void TearDown() override {
        wield_tree_parents.clear();
        item_classes.clear();
    }
};

// Class 0 sits on node 2, whose chain is 2, 1, 0. Three node records, one for the class and one
// for the item make five. The cost factor falls by 2000 with each step from the root to the single
// item, from 10000 down to 2000, so the more specific a skill is, the cheaper its levels are.
TEST_F(WieldingTest, ItemOfClassWithTwoWieldAncestorsGetsFiveRecords) {
    SkillList skills = list_of({record(SKILL_DODGING, key(0, 0, 0, 0))});
    add_wielding_skills_for(77, 0, 0, skills);
    struct Want {
        int32_t node, cls, id;
        uint8_t subkind;
        uint16_t cost;
    };
    // Sorted by (node, class, item id).
    const Want want[] = {{0, -1, -1, WIELD_SKILL_NODE, 10000}, {1, -1, -1, WIELD_SKILL_NODE, 8000},
                         {2, -1, -1, WIELD_SKILL_NODE, 6000}, {2, 0, -1, WIELD_SKILL_CLASS, 4000},
                         {2, 0, 77, WIELD_SKILL_ITEM, 2000}};
    ASSERT_EQ(skills.size(), 6u);
    // Inserting wielding records must not push aside a record of another kind that stood first.
    EXPECT_EQ(skills[0]->kind, SKILL_DODGING);
    for (size_t i = 0; i < 5; ++i) {
        const SkillRecord& r = *skills[i + 1];
        EXPECT_EQ(r.kind, SKILL_WIELDING) << i;
        EXPECT_EQ(r.key.first, want[i].node) << i;
        EXPECT_EQ(r.key.k1, want[i].cls) << i;
        EXPECT_EQ(r.key.k2, want[i].id) << i;
        EXPECT_EQ(key_wield_subkind(r.key), want[i].subkind) << i;
        EXPECT_EQ(r.value.cost_factor, want[i].cost) << i;
        EXPECT_EQ(r.value.rust_rate, 2000) << i;
        EXPECT_EQ(r.value.demote_rate, 2000) << i;
        EXPECT_EQ(r.value.level, 0) << i;
    }
}

TEST_F(WieldingTest, ExistingRecordsAreAdvancedOnceAndNotReplaced) {
    SkillList skills;
    add_wielding_skills_for(77, 0, 0, skills);
    // Another item of another class shares nothing; the same class shares class and nodes.
    add_wielding_skills_for(78, 1, 0, skills);
    // Class 1 lies on node 3, which has no parent, so its chain adds a single node record and the
    // total rises by three to 8.
    EXPECT_EQ(skills.size(), 8u);  // five, then item, class and node 3
    // Class 0 and nodes 2, 1 and 0 already have records from item 77, so item 79 adds only its
    // own.
    add_wielding_skills_for(79, 0, 0, skills);
    EXPECT_EQ(skills.size(), 9u);  // only the new item record

    // cost factor 30000 / maximum 30000 would be slow; give every record cost 0: one point a level.
    for (auto& rp : skills) rp->value.cost_factor = 0;
    // Trains records that exist and adds none, which the unchanged size of 9 at the end confirms.
    exercise_wielding_skills_for(77, 0, 4, skills);
    for (const auto& rp : skills) {
        const SkillRecord& r = *rp;
        // Item 79 shares the class and nodes of item 77 but keeps level 0 on its own record. A
        // level of exactly 4 also shows that a shared record was advanced once and not once per
        // item.
        const bool applies = (key_wield_subkind(r.key) == WIELD_SKILL_ITEM && r.key.k2 == 77) ||
                             (key_wield_subkind(r.key) == WIELD_SKILL_CLASS && r.key.k1 == 0) ||
                             (key_wield_subkind(r.key) == WIELD_SKILL_NODE && r.key.first <= 2);
        // A gain of 4 without rust is 4 levels at one point each.
        EXPECT_EQ(r.value.level, applies ? 4 : 0) << r.key.first << "/" << r.key.k1 << "/" << r.key.k2;
    }
    EXPECT_EQ(skills.size(), 9u);
}

TEST_F(WieldingTest, BestWieldingSkill) {
    SkillList skills;
    // The result is an index into the list, and -1 means that no record applies, so callers have
    // to test for it before indexing.
    EXPECT_EQ(best_wielding_skill_for(77, 0, skills), -1);
    // Built directly through list_of, so the records are not in the order insertion would give;
    // the search must not depend on sorting. The unrelated Dodging record has the highest level
    // and must still lose.
    skills = list_of({record(SKILL_WIELDING, key(3, -1, -1, 0), 50),   // node of another branch
              record(SKILL_WIELDING, key(2, 0, 78, 2), 40),    // another item
              record(SKILL_WIELDING, key(1, -1, -1, 0), 12),   // an ancestor node
              record(SKILL_WIELDING, key(2, 0, -1, 1), 12),    // the class: a tie keeps the first
              record(SKILL_DODGING, key(0, 0, 0, 0), 99)});
    // Levels 50 and 40 belong to node 3 and item 78, which do not apply to item 77 of class 0.
    // That leaves the two records of level 12, and the earlier one at index 2 wins.
    EXPECT_EQ(best_wielding_skill_for(77, 0, skills), 2);
    EXPECT_EQ(best_wielding_skill_for(77, 1, skills), 0);  // class 1 is of node 3
    // An item whose class is unknown only has its own record.
    EXPECT_EQ(best_wielding_skill_for(78, -1, skills), 1);
}

TEST_F(WieldingTest, ItemWithoutClassOrLostGetsOnlyItsOwnRecord) {
    SkillList skills;
    add_wielding_skills_for(5, 2, 0, skills);   // class of no node: item and class, no nodes
    EXPECT_EQ(skills.size(), 2u);
    add_wielding_skills_for(6, -1, 0, skills);  // no class at all
    ASSERT_EQ(skills.size(), 3u);
    // Item 6 is stored with -1 for both node and class, which sorts before the records made with
    // class 2, so it moves to the front although it was added last.
    EXPECT_EQ(skills[0]->key.first, -1);
    EXPECT_EQ(skills[0]->key.k2, 6);
}

TEST_F(WieldingTest, ChainStopsAtLoopAndOutsideParent) {
    // Replaces the fixture's tree. Nodes 0 and 1 are each other's parent, and node 2 names a
    // parent 9 beyond the three entries.
    wield_tree_parents = {1, 0, 9};
    // The walk starts with the node itself and ends before repeating one, so the loop yields 0 and
    // 1 once each instead of running forever.
    EXPECT_EQ(wield_chain(0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(wield_chain(2), (std::vector<int32_t>{2}));
    // A start outside the tree, below or above, gives an empty chain and not an error; that is how
    // a class of no node ends up without node records.
    EXPECT_TRUE(wield_chain(-1).empty());
    EXPECT_TRUE(wield_chain(3).empty());
}

// ---- exercise_required_skill ------------------------------------------------------------------

SkillReference reference(int32_t kind, SkillKey k) { return SkillReference{k, kind}; }

// Levels after exercising: every record starts at level 0 with cost 0 (one point a level), so a
// record trained once by 3 points ends at level 3.
std::vector<int> levels_after(const std::vector<SkillRecord>& records, const SkillReference& ref) {
    SkillList skills = list_of(records);
    // Clears the whole value and not just the level, because a cost factor or rust left over would
    // change how many levels 3 points buy.
    for (auto& r : skills) r->value = AdvancingValue{};
    exercise_required_skill(ref, 3, skills, nullptr);
    // Levels come out in list order, so each expected vector lines up with the rows of its
    // fixture. A record added by the call would show up as an additional entry.
    std::vector<int> out;
    for (const auto& r : skills) out.push_back(r->value.level);
    return out;
}

TEST(ExerciseRequiredSkill, KnowingACreatureTrainsItsCasteAndSpecies) {
    const std::vector<SkillRecord> skills = {
        record(SKILL_KNOWLEDGE, key(KNOW_CREATURE_BODY, 4, 1, 900)),  // this creature
        record(SKILL_KNOWLEDGE, key(KNOW_CREATURE_BODY, 4, 1, 901)),  // another
        record(SKILL_KNOWLEDGE, key(KNOW_SPECIES_BODY, 4, 1, -1)),    // its caste
        record(SKILL_KNOWLEDGE, key(KNOW_SPECIES_BODY, 4, -1, -1)),   // its species
        record(SKILL_KNOWLEDGE, key(KNOW_SPECIES_BODY, 4, 2, -1)),    // another caste
        record(SKILL_KNOWLEDGE, key(KNOW_SPECIES_MIND, 4, 1, -1)),    // about the mind
        record(SKILL_BODY_FAMILIARITY, key(KNOW_SPECIES_BODY, 4, 1, -1)),
    };
    // Training goes from the narrow to the broad: creature 900, then caste 1, then species 4.
    // Creature 901, caste 2, the mind record and the familiarity record with the same keys stay at
    // 0.
    EXPECT_EQ(levels_after(skills, reference(SKILL_KNOWLEDGE, key(KNOW_CREATURE_BODY, 4, 1, 900))),
              (std::vector<int>{3, 0, 3, 3, 0, 0, 0}));
    // The path never leads back down: a caste trains itself and its species, but not the creatures
    // of that caste.
    EXPECT_EQ(levels_after(skills, reference(SKILL_KNOWLEDGE, key(KNOW_SPECIES_BODY, 4, 1, -1))),
              (std::vector<int>{0, 0, 3, 3, 0, 0, 0}));
    // Body and mind knowledge are separate subjects, so the body records of the same species and
    // caste gain nothing.
    EXPECT_EQ(levels_after(skills, reference(SKILL_KNOWLEDGE, key(KNOW_SPECIES_MIND, 4, 1, -1))),
              (std::vector<int>{0, 0, 0, 0, 0, 3, 0}));
}

TEST(ExerciseRequiredSkill, KnowledgeOfItemsAndMaterials) {
    wield_tree_parents = {-1, 0, 1};
    const std::vector<SkillRecord> skills = {
        record(SKILL_KNOWLEDGE, key(KNOW_ONE_ITEM, -1, -1, 55)),
        record(SKILL_KNOWLEDGE, key(KNOW_ITEM_CLASS, -1, 6, -1)),
        record(SKILL_KNOWLEDGE, key(KNOW_WIELD_NODE, 0, -1, -1)),
        record(SKILL_KNOWLEDGE, key(KNOW_WIELD_NODE, 2, -1, -1)),
        record(SKILL_KNOWLEDGE, key(KNOW_MATERIAL, 8, -1, -1)),
        record(SKILL_KNOWLEDGE, key(KNOW_CASTE_MATERIAL, 8, 1, 3)),
    };
    // The reference names node 1, class 6 and item 55. Node 1 has no record, but the climb
    // continues to its parent 0, which is trained. Node 2 lies below node 1 and is left alone.
    EXPECT_EQ(levels_after(skills, reference(SKILL_KNOWLEDGE, key(KNOW_ONE_ITEM, 1, 6, 55))),
              (std::vector<int>{3, 3, 3, 0, 0, 0}));
    EXPECT_EQ(levels_after(skills, reference(SKILL_KNOWLEDGE, key(KNOW_WIELD_NODE, 2, -1, -1))),
              (std::vector<int>{0, 0, 3, 3, 0, 0}));
    // For a material only the first key word counts; the 1 and 3 in the reference do not make it
    // reach the caste material record.
    EXPECT_EQ(levels_after(skills, reference(SKILL_KNOWLEDGE, key(KNOW_MATERIAL, 8, 1, 3))),
              (std::vector<int>{0, 0, 0, 0, 3, 0}));
    EXPECT_EQ(levels_after(skills, reference(SKILL_KNOWLEDGE, key(KNOW_CASTE_MATERIAL, 8, 1, 3))),
              (std::vector<int>{0, 0, 0, 0, 0, 3}));
    // There is no fixture here to clear the global tree, so the test does it itself.
    wield_tree_parents.clear();
}

TEST(ExerciseRequiredSkill, StylesSchoolsAndTechniques) {
    const std::vector<SkillRecord> skills = {
        record(SKILL_FIGHTING_STYLE, key(0, 2, -1, 60)), record(SKILL_FIGHTING_STYLE, key(1, 2, 0, 60)),
        record(SKILL_FIGHTING_STYLE, key(1, 2, 1, 60)),  record(SKILL_FIGHTING_STYLE, key(2, 2, 0, 60)),
        record(SKILL_FIGHTING_STYLE, key(2, 2, 3, 60)),  record(SKILL_FIGHTING_STYLE, key(0, 5, -1, 60)),
        record(SKILL_FIGHTING_STYLE, key(2, 5, 3, 60)),
    };
    // A style is the exception that trains downward: all five records of style 2 gain, its schools
    // and techniques included, and nothing of style 5 does.
    EXPECT_EQ(levels_after(skills, reference(SKILL_FIGHTING_STYLE, key(0, 2, -1, 60))),
              (std::vector<int>{3, 3, 3, 3, 3, 0, 0}));
    // A technique trains itself and its style but no school. Technique 3 of style 5 shares the
    // number only and stays at 0.
    EXPECT_EQ(levels_after(skills, reference(SKILL_FIGHTING_STYLE, key(2, 2, 3, 60))),
              (std::vector<int>{3, 0, 0, 0, 3, 0, 0}));
    EXPECT_EQ(levels_after(skills, reference(SKILL_FIGHTING_STYLE, key(1, 2, 0, 60))),
              (std::vector<int>{3, 3, 0, 0, 0, 0, 0}));
}

TEST(ExerciseRequiredSkill, FamiliarityWieldingAndPlainKinds) {
    wield_tree_parents = {-1, 0, 1, -1};
    const std::vector<SkillRecord> fam = {
        record(SKILL_BODY_FAMILIARITY, key(3, 4, 1, 900)), record(SKILL_BODY_FAMILIARITY, key(2, 4, 1, -1)),
        record(SKILL_BODY_FAMILIARITY, key(2, 4, -1, -1)), record(SKILL_BODY_FAMILIARITY, key(2, 4, 2, -1)),
        record(SKILL_BODY_FAMILIARITY, key(4, 4, -1, -1)),
    };
    // The individual, its caste and its species are trained. The last record also has 4 as its
    // first number, but under subkind 4 that number does not mean the species, so it gains
    // nothing.
    EXPECT_EQ(levels_after(fam, reference(SKILL_BODY_FAMILIARITY, key(3, 4, 1, 900))),
              (std::vector<int>{3, 3, 3, 0, 0}));
    EXPECT_EQ(levels_after(fam, reference(SKILL_BODY_FAMILIARITY, key(4, 4, -1, -1))),
              (std::vector<int>{0, 0, 0, 0, 3}));

    const std::vector<SkillRecord> wield = {
        record(SKILL_WIELDING, key(2, 6, 55, 2)), record(SKILL_WIELDING, key(2, 6, -1, 1)),
        record(SKILL_WIELDING, key(0, -1, -1, 0)), record(SKILL_WIELDING, key(3, -1, -1, 0)),
        record(SKILL_WIELDING, key(2, 7, -1, 1)),
    };
    // No item classes are filled in here, so class 6 and node 2 are taken from the keys
    // themselves. Node 0 is reached through node 1, which has no record.
    EXPECT_EQ(levels_after(wield, reference(SKILL_WIELDING, key(2, 6, 55, 2))), (std::vector<int>{3, 3, 3, 0, 0}));
    // From node 1 only the ancestor 0 is left to train; the class and item records on node 2 lie
    // below it.
    EXPECT_EQ(levels_after(wield, reference(SKILL_WIELDING, key(1, -1, -1, 0))), (std::vector<int>{0, 0, 3, 0, 0}));

    const std::vector<SkillRecord> plain = {record(SKILL_DODGING, key(0, 0, 0, 0)),
                                            record(SKILL_DODGING, key(1, 0, 0, 0)),
                                            record(SKILL_WALKING, key(0, 0, 0, 0))};
    // For a plain kind the keys are ignored and the first record of the kind is taken, so the
    // second Dodging record stays at 0.
    EXPECT_EQ(levels_after(plain, reference(SKILL_DODGING, key(9, 9, 9, 9))), (std::vector<int>{3, 0, 0}));
    // Training a skill the list does not hold does nothing; no record is created for it.
    EXPECT_EQ(levels_after(plain, reference(SKILL_JUMPING, key(0, 0, 0, 0))), (std::vector<int>{0, 0, 0}));
    wield_tree_parents.clear();
}

// Art 0 requires Dodging and its own art skill (a cycle); its spell skill 0 requires art 0; its
// effect skill 0 requires Dodging.
class MagicAwardTest : public ::testing::Test {
protected:
    // The art, the spell skill and the effect skill are each the first of their list, so index 0
    // in a key names them. The requirement lists are what an award follows from one skill to the
    // next.
    void SetUp() override {
        auto art = std::make_unique<MagicArt>();
        art->skill_requirements.push_back(requirement(SKILL_DODGING, 0, 0, 0));
        art->skill_requirements.push_back(requirement(SKILL_MAGIC, 0, 0, -1));
        auto spell = std::make_unique<SpellSkill>();
        spell->skill_requirements.push_back(requirement(SKILL_MAGIC, 0, 0, -1));
        art->spell_skills.push_back(std::move(spell));
        auto effect = std::make_unique<EffectSkill>();
        effect->skill_requirements.push_back(requirement(SKILL_DODGING, 0, 0, 0));
        art->effect_skills.push_back(std::move(effect));
        magic_art_list.push_back(std::move(art));
    }
    void TearDown() override { magic_art_list.clear(); }
    static std::unique_ptr<SkillRequirement> requirement(int32_t kind, uint8_t s, int32_t k1, int32_t k2) {
        auto r = std::make_unique<SkillRequirement>();
        r->skill_kind = kind;
        r->subkind = s;
        r->key1 = k1;
        r->key2 = k2;
        return r;
    }
};

TEST_F(MagicAwardTest, AwardsTrainTheEntryAndItsRequirementsAndEndOnACycle) {
    // The third record names spell skill 1, which the art does not have; it shows that training
    // spell skill 0 leaves other spell records of the same art alone. Each trained record ends at
    // 3, so no requirement is paid twice.
    const std::vector<SkillRecord> skills = {
        record(SKILL_MAGIC, key(0, 0, -1, 0)), record(SKILL_MAGIC, key(2, 0, 0, 0)),
        record(SKILL_MAGIC, key(2, 0, 1, 0)), record(SKILL_DODGING, key(0, 0, 0, 0)),
    };
    // The art: itself once (its self-requirement ends the cycle) and Dodging.
    EXPECT_EQ(levels_after(skills, reference(SKILL_MAGIC, key(0, 0, -1, 0))), (std::vector<int>{3, 0, 0, 3}));
    // The spell skill: itself, then the art it requires and the art's Dodging.
    EXPECT_EQ(levels_after(skills, reference(SKILL_MAGIC, key(2, 0, 0, 0))), (std::vector<int>{3, 3, 0, 3}));
    // A tool-use reference awards the effect skill its keys name once per magic record whose first
    // word equals its own (3: the effect-skill record).
    const std::vector<SkillRecord> effects = {record(SKILL_MAGIC, key(3, 0, 0, 0)), record(SKILL_DODGING, key(0, 0, 0, 0)),
                                              record(SKILL_TOOL_USE, key(3, 0, 0, 0))};
    // The tool-use record itself gains nothing; its reference only leads to effect skill 0 of art
    // 0, which trains its own record and the Dodging it requires.
    EXPECT_EQ(levels_after(effects, reference(SKILL_TOOL_USE, key(3, 0, 0, 0))), (std::vector<int>{3, 3, 0}));
    // No magic record here starts with 2, so there is nothing to set off an award.
    EXPECT_EQ(levels_after(effects, reference(SKILL_TOOL_USE, key(2, 0, 0, 0))), (std::vector<int>{0, 0, 0}));
    // An art outside the list awards nothing.
    EXPECT_EQ(levels_after(skills, reference(SKILL_MAGIC, key(2, 4, 0, 0))), (std::vector<int>{0, 0, 0, 0}));
}

TEST(ScaledDifference, StepsAboveAndBelowTheMiddle) {
    struct Case {
        int32_t value, middle, up, up_step, down, down_step, want;
    };
    // Steps are whole and rounded toward zero on both sides: in the last row -65525 / 7 gives
    // -9360, and 5 times that, negated, is 46800. A step of 0 yields 0, so it never reaches the
    // division.
    const Case cases[] = {
        {170, 100, 3, 20, 5, 7, 9},    // 70 above: three whole steps of 20
        {100, 100, 3, 20, 5, 7, 0},    // at the middle
        {150, 100, 3, 0, 5, 7, 0},     // no up step
        {86, 100, 3, 20, 5, 7, 10},    // 14 below: -(5 * -2)
        {86, 100, 3, 20, 5, 0, 0},     // no down step
        {10, -1, 3, 2, 5, 7, 46800},   // the middle is read as 65535: 65525 below
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaled_difference(c.value, c.middle, c.up, c.up_step, c.down, c.down_step),
                  c.want)
            << c.value << " " << c.middle;
}

TEST(GainToolSkill, FindsOrAddsThenAdvances) {
    SkillList skills = list_of({record(SKILL_TOOL_USE, key(TOOL_HAMMERING, 0, 0, 0), 4)});
    // With cost factor 0 a point is a level, so 2 points take the existing record from 4 to 6.
    skills[0]->value.cost_factor = 0;
    gain_tool_skill(skills, TOOL_HAMMERING, 2);
    ASSERT_EQ(skills.size(), 1u);
    EXPECT_EQ(skills[0]->value.level, 6);
    // Even a gain of 0 points adds the missing record, which makes its starting cost factor and
    // rates visible before any training.
    gain_tool_skill(skills, TOOL_CARVING, 0);
    ASSERT_EQ(skills.size(), 2u);
    EXPECT_EQ(key_short(skills[1]->key), TOOL_CARVING);
    EXPECT_EQ(skills[1]->value.cost_factor, 5000);
    EXPECT_EQ(skills[1]->value.rust_rate, 2000);
    EXPECT_EQ(skills[1]->value.demote_rate, 2000);
}

TEST(SkillWords, FixedAndComposedKinds) {
    EXPECT_STREQ(skill_kind_word(SKILL_COORDINATION), "Coordination");
    EXPECT_STREQ(skill_kind_word(SKILL_ANALYZE), "Analyze");
    EXPECT_STREQ(skill_kind_word(SKILL_CLAWING), "Clawing");
    EXPECT_STREQ(skill_kind_word(SKILL_OPERATING), "Operating");
    // Kinds without a fixed word return a null pointer and not an empty string, so a caller must
    // check the result before printing it.
    EXPECT_EQ(skill_kind_word(SKILL_KNOWLEDGE), nullptr);
    EXPECT_EQ(skill_kind_word(SKILL_WIELDING), nullptr);
    EXPECT_EQ(skill_kind_word(36), nullptr);
    EXPECT_STREQ(tool_kind_word(TOOL_CHISELING), "Chiseling");
    EXPECT_EQ(tool_kind_word(5), nullptr);
}

TEST(SkillReference, ReadFromARequirementKeepsTheFirstWord) {
    SkillRequirement r;
    r.subkind = 2;
    // This byte follows the subkind in the first key word. It has to survive the conversion,
    // because a tool is identified by the two-byte value and not by the subkind alone.
    r.spare_1[0] = 1;
    r.key1 = 7;
    r.key2 = -3;
    r.key3 = 11;
    r.skill_kind = SKILL_TOOL_USE;
    SkillReference ref = skill_reference_of(r);
    EXPECT_EQ(key_subkind(ref.key), 2);
    // Low byte 2 from the subkind plus 1 * 256 from the byte after it gives 0x102, while
    // key_subkind above sees only the 2.
    EXPECT_EQ(key_short(ref.key), 0x102);
    EXPECT_EQ(ref.key.k1, 7);
    EXPECT_EQ(ref.key.k2, -3);
    EXPECT_EQ(ref.key.k3, 11);
    EXPECT_EQ(ref.kind, SKILL_TOOL_USE);
}

}  // namespace
