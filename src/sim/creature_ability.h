// An ability a creature has: where its definition lives and how far the creature has got in it.
#pragma once

#include <cstdint>
#include <memory>

#include "sim/skill_record.h"
#include "stock/ability_file.h"

enum ABILITY_SOURCE : uint8_t {
    ABILITY_GLOBAL = 0,  // an entry of ability_list
    ABILITY_CASTE = 1,   // an entry of the caste's ability list
    ABILITY_OWN = 2,     // an Ability owned by the record itself
};

// Abilities whose definition is attached to the soul live in the mind's list, all others in the
// body's list.
struct CreatureAbility {
    uint8_t source = ABILITY_GLOBAL;  // ABILITY_SOURCE
    int16_t ability_index = 0;        // in its list
    int16_t species = 0;              // caste abilities only; else 0
    int16_t caste = 0;                // caste abilities only; else 0
    AdvancingValue value;
    Ability* ability = nullptr;  // the definition; for ABILITY_OWN it is owned_ability
    std::unique_ptr<Ability> owned_ability;  // set for ABILITY_OWN only
};
