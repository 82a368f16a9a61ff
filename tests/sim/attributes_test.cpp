/*
 * Checks two attribute name lookups with one loop over function pointers: each index must give its
 * word, and the indices just outside the table an empty string.
 */
#include "sim/attributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(AttributeNames, DisplayWordsInTableOrderAndNothingOutsideIt) {
    const struct {
        const char* (*name)(int32_t);
        std::vector<std::string> words;
    } cases[] = {
        {physical_attribute_name, {"Strength", "Dexterity", "Endurance"}},
        {mental_attribute_name, {"Rationality", "Focus", "Willpower", "Creativity", "Intuition", "Patience", "Memory"}},
    };
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(c.name(static_cast<int32_t>(i)), c.words[i]);
        EXPECT_STREQ(c.name(-1), "");
        // The size is the first index past the table: 3 for the physical words, 7 for the mental
        // ones.
        EXPECT_STREQ(c.name(static_cast<int32_t>(c.words.size())), "");
    }
    EXPECT_STREQ(physical_attribute_name(ATTRIBUTE_ENDURANCE), "Endurance");
    EXPECT_STREQ(mental_attribute_name(ATTRIBUTE_MEMORY), "Memory");
}
