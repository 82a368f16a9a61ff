// Place names, personal names and life histories: the documented draws give the documented
// words, every name keeps its shape, and histories respect the caste system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "defs/species.h"
#include "gen/names.h"
#include "platform/random.h"

namespace {

// The state after one draw.
int32_t state_after(int32_t state) {
    const int32_t saved = random_state;
    random_state = state;
    step_random();
    const int32_t out = random_state;
    random_state = saved;
    return out;
}

// Whether the draws from `start` on are the wanted (bound, value) pairs, with the generator's
// rule written out so that a search over millions of starts stays quick; the end state in `end`.
bool draws_match(int32_t start, const std::vector<std::pair<uint32_t, int32_t>>& draws, int32_t& end) {
    uint32_t s = static_cast<uint32_t>(start);
    for (auto [n, v] : draws) {
        s = (s * 907725u + 99979777u) & 0x7FFFFFFFu;
        if (static_cast<int32_t>(static_cast<double>(s) * (1.0 / 2147483648.0) * n) != v) return false;
    }
    end = static_cast<int32_t>(s);
    return true;
}

// The first start from 1 on whose draws are the wanted ones, or -1.
int32_t find_start(const std::vector<std::pair<uint32_t, int32_t>>& draws, int32_t& end) {
    for (int32_t start = 1; start < INT32_MAX; ++start)
        if (draws_match(start, draws, end)) return start;
    return -1;
}

class NamesTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = random_state; }
    void TearDown() override {
        random_state = saved_;
        species_table.clear();
    }
    int32_t saved_ = 0;
};

// Given draws give the documented words in the documented pattern.
TEST_F(NamesTest, PlaceNamePatternsFollowTheirDraws) {
    struct Case {
        std::vector<std::pair<uint32_t, int32_t>> draws;  // (bound, value) in draw order
        const char* name;
    };
    const Case cases[] = {
        {{{31, 0}, {31, 29}, {10, 5}, {22, 18}, {2, 1}, {5, 0}, {2, 1}, {2, 0}}, "King Of The Happy Oak"},
        {{{31, 0}, {31, 29}, {10, 5}, {22, 18}, {2, 1}, {5, 0}, {2, 1}, {2, 1}}, "Happy King Of The Oak"},
        {{{31, 30}, {31, 3}, {10, 9}, {22, 21}, {2, 0}}, "Ignorant Pine"},
        {{{31, 26}, {31, 27}, {10, 0}, {22, 0}, {2, 1}, {5, 3}}, "Beastly Dragon"},
        {{{31, 1}, {31, 12}, {10, 3}, {22, 11}, {2, 1}, {5, 0}, {2, 0}}, "Bellows Under The Hurricane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t end = 0;
        const int32_t start = find_start(c.draws, end);
        ASSERT_GE(start, 0);
        random_state = start;
        OwnedText name;
        make_place_name(name);
        EXPECT_EQ(random_state, end);
        EXPECT_EQ(name, std::string(c.name));
    }
}

TEST_F(NamesTest, PlaceNamesAreCapitalisedAndAtMostFortyCharacters) {
    random_state = 5;
    for (int i = 0; i < 2000; ++i) {
        OwnedText name;
        make_place_name(name);
        ASSERT_TRUE(name.has_value());
        EXPECT_LE(name->size(), 40u);
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>((*name)[0])));
        const size_t words = static_cast<size_t>(std::count(name->begin(), name->end(), ' ')) + 1;
        EXPECT_TRUE(words >= 2 && words <= 6) << *name;  // prepositions bring "The"
    }
}

TEST_F(NamesTest, PersonalNamesHaveOneToThreeSyllablesNeverVowelToVowel) {
    random_state = 17;
    const std::string vowels = "eiayuo";
    for (int i = 0; i < 3000; ++i) {
        char buffer[PERSONAL_NAME_SIZE];
        std::memset(buffer, 'x', sizeof buffer);
        make_personal_name(buffer);
        const size_t length = std::strlen(buffer);
        ASSERT_LT(length, PERSONAL_NAME_SIZE);
        EXPECT_GE(length, 2u);
        EXPECT_LE(length, 18u);
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(buffer[0]))) << buffer;
        for (size_t k = 1; k < length; ++k) EXPECT_TRUE(std::islower(static_cast<unsigned char>(buffer[k]))) << buffer;
        // A name opening on a vowel (y is also an onset) has a coda in its first syllable, so
        // its second letter is no vowel.
        if (std::string("EIAUO").find(buffer[0]) != std::string::npos) {
            EXPECT_EQ(vowels.find(buffer[1]), std::string::npos) << buffer;
        }
    }
}

// One syllable: onset 20 (none) costs the random(20) for the coda; the name is an upper-case
// vowel with its coda.
TEST_F(NamesTest, SyllableWithoutOnsetDrawsItsCodaAgain) {
    const std::vector<std::pair<uint32_t, int32_t>> draws = {{3, 0}, {25, 22}, {10, 8}, {25, 24}, {20, 18}};
    int32_t end = 0;
    const int32_t start = find_start(draws, end);
    ASSERT_GE(start, 0);
    random_state = start;
    char buffer[PERSONAL_NAME_SIZE];
    make_personal_name(buffer);
    EXPECT_STREQ(buffer, "Ong");
    EXPECT_EQ(random_state, end);  // exactly five draws
}

std::unique_ptr<Species> species_with(uint8_t caste_system) {
    auto species = std::make_unique<Species>();
    species->castes = std::make_unique<CasteSet>();
    species->castes->caste_system = caste_system;
    return species;
}

TEST_F(NamesTest, LifeHistoryFollowsTheCasteSystem) {
    species_table.push_back(species_with(CASTE_SYSTEM_NONE));
    species_table.push_back(species_with(CASTE_SYSTEM_GENDER));
    species_table.push_back(species_with(CASTE_SYSTEM_COMPLEX));
    species_table.push_back(std::make_unique<Species>());  // castes not generated
    struct Case {
        int32_t species;
        int parents;
    };
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 1}}) {
        SCOPED_TRACE(c.species);
        int most_lost = 0;
        for (int32_t seed = 1; seed < 400; ++seed) {
            random_state = seed * 7919;
            RecordList<LifeEvent> events;
            make_life_history(events, c.species, 1000);
            ASSERT_GE(events.size(), static_cast<size_t>(1 + c.parents));
            EXPECT_EQ(events[0]->kind, LIFE_BIRTH);
            EXPECT_EQ(events[0]->day, 1000);
            int parents = 0, lost = 0;
            std::vector<int32_t> lost_indices;
            for (size_t i = 0; i < events.size(); ++i) {
                const LifeEvent& e = *events[i];
                if (e.kind == LIFE_PARENT) {
                    ++parents;
                    EXPECT_EQ(e.caste, static_cast<int32_t>(i) - 1);
                    EXPECT_EQ(e.species, c.species);
                    EXPECT_EQ(e.value, PARENT_EVENT_VALUE);
                    EXPECT_TRUE(e.name.has_value());
                } else if (e.kind == LIFE_PARENT_LOST) {
                    ++lost;
                    EXPECT_EQ(e.flag, 1);
                    ASSERT_GE(e.value, 1);
                    EXPECT_EQ(events[static_cast<size_t>(e.value)]->kind, LIFE_PARENT);
                    EXPECT_EQ(std::count(lost_indices.begin(), lost_indices.end(), e.value), 0);
                    lost_indices.push_back(e.value);
                } else if (e.kind == LIFE_MISFORTUNE) {
                    EXPECT_TRUE(e.value == MISFORTUNE_ILLNESS || e.value == MISFORTUNE_CURSED);
                }
                if (i > 0 && e.kind != LIFE_PARENT) {
                    EXPECT_GE(e.day, 1000);
                    EXPECT_LE(e.day, 1000 + 7 * 1095 + 364);
                }
            }
            EXPECT_EQ(parents, c.parents);
            EXPECT_LE(lost, c.parents);
            most_lost = std::max(most_lost, lost);
        }
        if (c.parents == 2) {
            EXPECT_EQ(most_lost, 2);  // both parents can be lost
        }
    }
    RecordList<LifeEvent> none;
    random_state = 3;
    make_life_history(none, 3, 0);
    make_life_history(none, 17, 0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(random_state, 3);
}

// Without parents the draws are exactly two per span: nine spans, eighteen draws.
TEST_F(NamesTest, LifeHistoryDrawsTwicePerSpan) {
    species_table.push_back(species_with(CASTE_SYSTEM_NONE));
    random_state = 555;
    RecordList<LifeEvent> events;
    make_life_history(events, 0, 0);
    int32_t s = 555;
    for (int i = 0; i < 18; ++i) s = state_after(s);
    EXPECT_EQ(random_state, s);
    free_life_events(events);
    EXPECT_TRUE(events.empty());
}

}  // namespace
