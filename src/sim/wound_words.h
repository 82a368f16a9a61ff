// The word a blow's report uses for what it did to a component: by damage type and by how many
// tissue layers it wounded ("It is gashed.").
#pragma once

#include <cstdint>

// The word for `layer_wounds` wounded layers (1, 2, or 3 and more) of DAMAGE_TYPE
// `damage_type`; a custom wound (11) takes the words of material reaction `reaction`, or the burn
// words without one. Null when there is no word: no layer wounded, a type outside the table, or
// a reaction without that word.
const char* wound_word(int32_t damage_type, int32_t layer_wounds, int32_t reaction);
