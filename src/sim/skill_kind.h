// SKILL_KIND: the codes of creature skills, as skill records and skill requirements store them.
#pragma once

#include <cstdint>

enum SKILL_KIND : int32_t {
    SKILL_COORDINATION = 0,
    SKILL_BALANCE = 1,
    SKILL_CONCENTRATION = 2,
    SKILL_KNOWLEDGE_ACQUISITION = 3,
    SKILL_SITUATIONAL_AWARENESS = 4,
    SKILL_KNOWLEDGE = 5,  // keyed by its subject
    SKILL_ANALYZE = 6,
    SKILL_BODY_FAMILIARITY = 7,  // keyed by the body it is about
    SKILL_WALKING = 8,
    SKILL_JUMPING = 9,
    SKILL_SLITHERING = 10,
    SKILL_CRAWLING = 11,
    SKILL_CLIMBING = 12,
    SKILL_SWIMMING = 13,
    SKILL_FLYING = 14,
    // 15 to 22: the attack skills a body part or growth can name.
    SKILL_PUNCHING = 15,
    SKILL_KICKING = 16,
    SKILL_ELBOWING = 17,
    SKILL_BITING = 18,
    SKILL_KNEEING = 19,
    SKILL_BUTTING = 20,
    SKILL_BUMPING = 21,
    SKILL_CLAWING = 22,
    SKILL_FEINTING = 23,
    SKILL_GUARDING = 24,
    SKILL_DISARMING = 25,
    SKILL_DODGING = 26,
    SKILL_FIGHTING_STYLE = 27,
    SKILL_THROWING = 28,
    SKILL_TARGETING = 29,
    SKILL_STEALTH = 30,
    SKILL_MEASURING = 31,
    SKILL_OPERATING = 32,
    SKILL_TOOL_USE = 33,  // keyed by the tool kind
    SKILL_WIELDING = 34,  // keyed by a wield-tree node, item class or item
    SKILL_MAGIC = 35,     // keyed by an art and one of its entries
};
