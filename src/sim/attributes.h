// The attributes of a body (physical) and of a mind (mental), and the words the screens show.
#pragma once

#include <cstdint>

enum PHYSICAL_ATTRIBUTE : int32_t {
    ATTRIBUTE_STRENGTH = 0,
    ATTRIBUTE_DEXTERITY = 1,
    ATTRIBUTE_ENDURANCE = 2,
};

enum MENTAL_ATTRIBUTE : int32_t {
    ATTRIBUTE_RATIONALITY = 0,
    ATTRIBUTE_FOCUS = 1,
    ATTRIBUTE_WILLPOWER = 2,
    ATTRIBUTE_CREATIVITY = 3,
    ATTRIBUTE_INTUITION = 4,
    ATTRIBUTE_PATIENCE = 5,
    ATTRIBUTE_MEMORY = 6,
};

inline constexpr const char* PHYSICAL_ATTRIBUTE_NAMES[] = {"Strength", "Dexterity", "Endurance"};
inline constexpr const char* MENTAL_ATTRIBUTE_NAMES[] = {"Rationality", "Focus",    "Willpower", "Creativity",
                                                         "Intuition",   "Patience", "Memory"};

// The display word, or "" for a number outside the table.
const char* physical_attribute_name(int32_t attribute);
const char* mental_attribute_name(int32_t attribute);
