// Fighting styles: the documented draws give the documented names, every style keeps its shape
// and rows, styles repeat from the same seed, and a fighter's lessons end for any style.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gen/fighting_styles.h"
#include "items/item_class.h"
#include "items/wield_tree.h"
#include "platform/random.h"

namespace {

// Runs the fighting style generator and the drawing of style lessons from fixed random states, and
// checks the names, links, counts, effect rows and order of draws that come out. The generator
// works through globals: a test fills the item classes and the wield tree, sets random_state,
// calls make_fighting_styles and reads fighting_style_list, so the fixture empties those lists
// before and after each test and puts the random state back. The lesson tests need none of these
// lists. They build a style by hand and collect the lessons through a callback.
class FightingStylesTest : public ::testing::Test {
protected:
    // The state is saved before anything else, because the tests overwrite the global generator
    // state and later tests in the same program would otherwise depend on which ones ran first.
    void SetUp() override {
        saved_state_ = random_state;
        reset();
    }
    void TearDown() override {
        reset();
        random_state = saved_state_;
    }
    static void reset() {
        fighting_style_list.clear();
        item_classes.clear();
        clear_wield_trees(wield_tree_parents, wield_tree_names);
    }
    // The position at which a class is added is the item_class index its styles must carry, and
    // wield_type is the number that must turn up as their wield_node.
    static void add_class(const char* name, int32_t wield_type) {
        item_classes.push_back(std::make_unique<ItemClass>());
        item_classes.back()->name = name;
        item_classes.back()->wield_type = wield_type;
    }
    // Name and parent share one index, so both lists must grow together. A parent is the index of
    // a node added earlier, or -1: "Long Blades" with parent 0 hangs under "Blades".
    static void add_node(const char* name, int32_t parent) {
        wield_tree_names.push_back(OwnedText(name));
        wield_tree_parents.push_back(parent);
    }

private:
    int32_t saved_state_ = 0;
};

// (minimum, base, multiplier, divisor, kind) of each row.
using RowShape = std::vector<std::tuple<int, int, int, int, int>>;
// The override kind is checked here because the tuple has no place for it. A wrong one is
// reported, but the shape is still returned so that the caller's comparison also runs.
RowShape shape_of(const std::vector<StyleEffectRow>& rows) {
    RowShape out;
    for (const StyleEffectRow& r : rows) {
        EXPECT_EQ(r.override_kind, 0);
        out.emplace_back(r.minimum_level, r.base, r.multiplier, r.divisor, r.effect_kind);
    }
    return out;
}

// The length is compared first, since the unsigned subtraction would wrap round for a string
// shorter than the tail.
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const std::set<std::string> kSecondWords = {"Strike", "Jolt",  "Oneness", "Death",       "Night", "Blessing", "Fire",
                                            "Ice",    "Edict", "Torment", "Affliction",  "Light", "Agony",    "Misery",
                                            "Needle", "Crucifixion", "Curse", "Plague", "Prayer", "Gift"};

// An unchanged state shows that no draw was made, because a draw would have moved it on from 4242.
TEST_F(FightingStylesTest, NoClassesAndNoNodesMakeNoStyleAndDrawNothing) {
    random_state = 4242;
    make_fighting_styles();
    EXPECT_TRUE(fighting_style_list.empty());
    EXPECT_EQ(random_state, 4242);
}

// Every style over many seeds: its subject's requirement and name, two to four schools, ten to
// fifteen techniques, the documented rows and cost factors; class styles come before node styles.
TEST_F(FightingStylesTest, EveryStyleHasItsSubjectSchoolsTechniquesAndRows) {
    add_class("Sword", 1);
    add_class("Axe", 0);
    add_node("Blades", -1);
    add_node("Long Blades", 0);
    add_node("Hafted", -1);
    const RowShape school_rows = {{0, 0, 1, 10, 0}, {0, 0, 1, 1, 1}, {100, 0, 1, 3, 3}};
    const RowShape technique_rows = {{0, 0, 1, 10, 0}, {0, 0, 1, 1, 1}};
    RowShape style_rows_with_fourth = school_rows;
    // The fourth row is optional and comes last. It reads as minimum level 200, base 1, multiplier
    // 1, divisor 200, kind 5, after the same three rows a school has.
    style_rows_with_fourth.emplace_back(200, 1, 1, 200, 5);
    std::set<size_t> school_counts, technique_counts, style_counts;
    bool fourth_row_seen = false, personal_name_seen = false;
    for (int32_t seed = 1; seed <= 60; ++seed) {
        fighting_style_list.clear();
        // Sixty fixed starts, from 7919 to 475140, give the same styles on each run while being
        // enough for the rarer outcomes checked after the loop to turn up.
        random_state = seed * 7919;
        make_fighting_styles();
        // (kind, subject) of each style in order: runs of one to three per subject.
        std::vector<std::pair<int, int32_t>> subjects;
        for (const FightingStyle& s : fighting_style_list) {
            EXPECT_EQ(s.natural, 0);
            EXPECT_EQ(s.cost_factor, 5000);
            EXPECT_EQ(s.held.item_id, -1);
            const std::string name = text_or_empty(s.name);
            // The index is asserted to be in range before it is used on the lists, so a bad link
            // ends the test and does not read past their end.
            if (s.held.kind == HELD_STYLE_ITEM_CLASS) {
                ASSERT_GE(s.held.item_class, 0);
                ASSERT_LT(s.held.item_class, 2);
                EXPECT_EQ(s.held.wield_node, item_classes[s.held.item_class]->wield_type);
                EXPECT_EQ(name, std::string(text_or_empty(item_classes[s.held.item_class]->name)) + " Fighting");
                // The first number keeps class 0 and node 0 apart; with the index alone their runs
                // could not be told from each other.
                subjects.emplace_back(1, s.held.item_class);
            } else {
                ASSERT_EQ(s.held.kind, HELD_STYLE_WIELD_NODE);
                EXPECT_EQ(s.held.item_class, -1);
                ASSERT_GE(s.held.wield_node, 0);
                ASSERT_LT(s.held.wield_node, 3);
                EXPECT_EQ(name, std::string(text_or_empty(wield_tree_names[s.held.wield_node])) + " Fighting");
                subjects.emplace_back(0, s.held.wield_node);
            }
            school_counts.insert(s.schools.size());
            technique_counts.insert(s.techniques.size());
            for (const FightingSchool& school : s.schools) {
                EXPECT_EQ(school.cost_factor, 6000);
                EXPECT_EQ(shape_of(school.effect_rows), school_rows);
                const std::string n = text_or_empty(school.name);
                EXPECT_TRUE(n.rfind("Way of ", 0) == 0 || n.find(' ') != std::string::npos) << n;
            }
            for (const FightingTechnique& t : s.techniques) {
                EXPECT_EQ(t.cost_factor, 2000);
                EXPECT_EQ(t.attack_kind, 0);
                EXPECT_EQ(shape_of(t.effect_rows), technique_rows);
                const std::string n = text_or_empty(t.name);
                // Splitting at the last blank isolates the second word whatever comes before it:
                // "Heaven's Edict" gives "Edict".
                const size_t blank = n.rfind(' ');
                ASSERT_NE(blank, std::string::npos) << n;
                EXPECT_EQ(kSecondWords.count(n.substr(blank + 1)), 1u) << n;
                if (ends_with(n.substr(0, blank), "'s")) personal_name_seen = true;
            }
            const RowShape own = shape_of(s.effect_rows);
            if (own.size() == 4) {
                fourth_row_seen = true;
                EXPECT_EQ(own, style_rows_with_fourth);
            } else {
                EXPECT_EQ(own, school_rows);
            }
        }
        // Class 0, class 1, node 0, node 1, node 2: each one to three styles, in that order.
        const std::vector<std::pair<int, int32_t>> order = {{1, 0}, {1, 1}, {0, 0}, {0, 1}, {0, 2}};
        size_t at = 0;
        for (const auto& subject : order) {
            // The walk never goes back, so a style out of order breaks it: its subject's run comes
            // out as 0, or styles are left over. Subjects (1,0), (1,0), (1,1) give a run of 2 and
            // then one of 1.
            size_t run = 0;
            while (at < subjects.size() && subjects[at] == subject) ++at, ++run;
            EXPECT_GE(run, 1u);
            EXPECT_LE(run, 3u);
            style_counts.insert(run);
        }
        // Styles left after the last subject would mean a wrong order or a subject that nobody
        // added.
        EXPECT_EQ(at, subjects.size());
    }
    // Comparing the whole set checks both limits and also that each count between them really
    // occurs.
    EXPECT_EQ(school_counts, (std::set<size_t>{2, 3, 4}));
    // The set is sorted, so its ends are the smallest and largest count. The counts between 10 and
    // 15 need not all occur.
    EXPECT_EQ(*technique_counts.begin(), 10u);
    EXPECT_EQ(*technique_counts.rbegin(), 15u);
    EXPECT_EQ(style_counts, (std::set<size_t>{1, 2, 3}));
    EXPECT_TRUE(fourth_row_seen);
    EXPECT_TRUE(personal_name_seen);
}

// The first start from 1 on whose draws are the wanted (bound, value) pairs, with the
// generator's rule written out so the search stays quick; the state after them in `end`.
int32_t find_start(const std::vector<std::pair<uint32_t, int32_t>>& draws, int32_t& end) {
    for (int32_t start = 1; start > 0; ++start) {
        uint32_t s = static_cast<uint32_t>(start);
        bool match = true;
        for (auto [n, v] : draws) {
            // Unsigned arithmetic may wrap here without harm, as only the low 31 bits are kept.
            // From start 1 the new state is 907725 + 99979777 = 100887502.
            s = (s * 907725u + 99979777u) & 0x7FFFFFFFu;
            // The state is scaled to a fraction below 1, so the result runs from 0 to n - 1. State
            // 100887502 is about 0.047 of the range, which gives 0 for a bound of 3.
            if (static_cast<int32_t>(static_cast<double>(s) * (1.0 / 2147483648.0) * n) != v) {
                match = false;
                break;
            }
        }
        if (match) {
            end = static_cast<int32_t>(s);
            return start;
        }
    }
    // A failed search gives a value the caller's check for a positive start rejects.
    return -1;
}

// One class, its style loop drawing 0 (one style); school loop 0, then "Mountain School"
// (v 1, prefix 1, word 2); loop 0, "Way of the Bear" (v 0, object 2); loop 0 ends at two
// schools; then the technique loop and the first technique's words follow.
TEST_F(FightingStylesTest, DrawsFollowTheDocumentedOrder) {
    add_class("Mace", 3);
    int32_t end = 0;
    // The product of the nine bounds is 324000, so about one start in that many fits, which is why
    // the search avoids calling the real generator.
    const int32_t start =
        find_start({{3, 0}, {3, 0}, {2, 1}, {10, 1}, {10, 2}, {3, 0}, {2, 0}, {10, 2}, {3, 0}}, end);
    ASSERT_GT(start, 0);
    random_state = start;
    make_fighting_styles();
    ASSERT_EQ(fighting_style_list.size(), 1u);
    const FightingStyle& s = fighting_style_list[0];
    EXPECT_EQ(text_or_empty(s.name), std::string("Mace Fighting"));
    EXPECT_EQ(s.held.wield_node, 3);
    EXPECT_EQ(s.held.item_class, 0);
    ASSERT_EQ(s.schools.size(), 2u);
    EXPECT_EQ(text_or_empty(s.schools[0].name), std::string("Mountain School"));
    EXPECT_EQ(text_or_empty(s.schools[1].name), std::string("Way of the Bear"));

    // The technique loop's first check, then the first technique's first word.
    random_state = end;
    // Only the step matters, so the value is dropped. Without it the next draw would be compared
    // with the wrong place in the sequence.
    random_below(6);
    // Of the 26 outcomes, 0 to 19 pick a word from the list below and 20 to 25 lead to a personal
    // name in the possessive.
    const int32_t first = random_below(26);
    const char* const kFirstWords[20] = {"Dragon",   "Rabbit", "Bear",   "Dog",   "Tiger",    "Demon",   "Hunting",
                                         "Vorrath",  "Righteous", "Hidden", "Swift", "Cold",   "Forbidden", "Angry",
                                         "Imperial", "Heaven's", "Hell's", "Vile",  "Pure",     "Swallow"};
    ASSERT_FALSE(s.techniques.empty());
    const std::string technique = text_or_empty(s.techniques[0].name);
    if (first < 20) {
        EXPECT_EQ(technique.substr(0, technique.find(' ')), kFirstWords[first]) << technique;
    } else {
        EXPECT_NE(technique.find("'s "), std::string::npos) << technique;
    }
}

TEST_F(FightingStylesTest, SameSeedSameStyles) {
    add_class("Spear", 2);
    add_node("Polearms", -1);
    random_state = 31337;
    make_fighting_styles();
    std::vector<FightingStyle> first = std::move(fighting_style_list);
    // A moved-from vector is only promised to be valid, not empty, so it is cleared before the
    // second run.
    fighting_style_list.clear();
    random_state = 31337;
    make_fighting_styles();
    ASSERT_EQ(first.size(), fighting_style_list.size());
    for (size_t i = 0; i < first.size(); ++i) {
        const FightingStyle& a = first[i];
        const FightingStyle& b = fighting_style_list[i];
        EXPECT_EQ(a.name, b.name);
        ASSERT_EQ(a.schools.size(), b.schools.size());
        for (size_t k = 0; k < a.schools.size(); ++k) EXPECT_EQ(a.schools[k].name, b.schools[k].name);
        ASSERT_EQ(a.techniques.size(), b.techniques.size());
        for (size_t k = 0; k < a.techniques.size(); ++k) EXPECT_EQ(a.techniques[k].name, b.techniques[k].name);
        EXPECT_EQ(shape_of(a.effect_rows), shape_of(b.effect_rows));
    }
}

// The lessons of styles with no, one, two and many schools and techniques: they end, name each
// school and technique at most once and within the style, and draw exactly the documented
// number of times when nothing else draws.
struct LessonCase {
    size_t schools;
    size_t techniques;
};

class StyleLessonsTest : public ::testing::TestWithParam<LessonCase> {};

struct Learned {
    std::vector<int32_t> schools;
    std::vector<int32_t> techniques;
    int draws_seen = 0;
};

// The context must point to a Learned, since the cast cannot be checked. Any subkind other than a
// school is recorded as a technique.
void record_lesson(void* context, uint8_t subkind, int32_t index) {
    auto& learned = *static_cast<Learned*>(context);
    (subkind == STYLE_LESSON_SCHOOL ? learned.schools : learned.techniques).push_back(index);
}

TEST_P(StyleLessonsTest, EndAndNameEachLessonOnce) {
    const LessonCase c = GetParam();
    FightingStyle style;
    style.schools.resize(c.schools);
    style.techniques.resize(c.techniques);
    const int32_t saved = random_state;
    bool second_school_seen = false;
    for (int32_t seed = 1; seed <= 300; ++seed) {
        random_state = seed;
        Learned learned;
        draw_style_lessons(style, record_lesson, &learned);
        EXPECT_EQ(learned.schools.size() > 0, c.schools > 0);
        EXPECT_LE(learned.schools.size(), std::min<size_t>(2, c.schools));
        if (learned.schools.size() == 2) {
            second_school_seen = true;
            EXPECT_NE(learned.schools[0], learned.schools[1]);
        }
        // The cast also catches negative indices, because -1 becomes a huge number and fails the
        // comparison.
        for (int32_t s : learned.schools) EXPECT_LT(static_cast<size_t>(s), c.schools);
        std::set<int32_t> distinct(learned.techniques.begin(), learned.techniques.end());
        EXPECT_EQ(distinct.size(), learned.techniques.size());
        for (int32_t t : learned.techniques) EXPECT_LT(static_cast<size_t>(t), c.techniques);
        EXPECT_LE(learned.techniques.size(), std::min<size_t>(8, c.techniques));
        // The lower limit of three is only asked of styles with at least eight techniques; a style
        // with five is held only to the upper limit of five.
        if (c.techniques >= 8) {
            EXPECT_GE(learned.techniques.size(), 3u);
        }
        if (c.schools <= 1 && c.techniques == 0) {
            // No school: only the technique count; one school: its draw, the 1-in-3 and the count.
            int32_t expected = seed;
            random_state = expected;
            // Each draw moves the state one step whatever its bound, so plain steps stand in for
            // the real draws: one for case {0, 0}, three for {1, 0}.
            for (size_t i = 0; i < (c.schools == 0 ? 1u : 3u); ++i) step_random();
            expected = random_state;
            random_state = seed;
            // The lessons are drawn again from the seed because working out the expected state
            // overwrote the one the first run left.
            Learned again;
            draw_style_lessons(style, record_lesson, &again);
            EXPECT_EQ(random_state, expected);
        }
    }
    if (c.schools >= 2) {
        EXPECT_TRUE(second_school_seen);
    }
    random_state = saved;
}

// {0, 0} and {1, 0} reach the exact draw count, {1, 2} and {2, 5} have fewer techniques than the
// cap of eight, and {4, 15} is as large as a generated style gets.
INSTANTIATE_TEST_SUITE_P(Styles, StyleLessonsTest,
                         ::testing::Values(LessonCase{0, 0}, LessonCase{1, 0}, LessonCase{0, 12}, LessonCase{1, 2},
                                           LessonCase{2, 5}, LessonCase{4, 15}));

}  // namespace
