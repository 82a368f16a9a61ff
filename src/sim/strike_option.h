// StrikeOption: one way a mind may strike (with a body part or a held item, a throw, a shot),
// kept in its intent's strike list. The attack, throw and fire orders embed the same blocks.
#pragma once

#include <cstdint>

#include "sim/thing_ref.h"

struct Grasp;
struct GraspSet;
struct ItemInstance;
struct SkillRecord;

// A held thing as a striker: the item, its striking component, and where it is held.
struct HeldStriker {
    ItemInstance* item = nullptr;
    int16_t component = 0;  // the item class's striking component; 0 without a class
    GraspSet* grasp_set = nullptr;
    Grasp* grasp = nullptr;
    ThingRef* held = nullptr;  // the item's reference in the grasp's held list
};

// Strike kind 8: a body part or a wielded item.
struct MeleeStrikeBlock {
    HeldStriker held;  // a held-item strike
    // A natural strike: the striking tissue (the held striker then carries nothing).
    int16_t part = -1;
    int16_t adjunct = -1;  // -1 the part itself
    int16_t layer = -1;    // -1 the whole component
    int16_t growth = -1;   // -1 the layer itself
    int16_t natural = 0;   // 1 a body part strikes, 0 a held item
    SkillRecord* style = nullptr;      // a style entry, or null
    SkillRecord* technique = nullptr;  // null in an option: chosen per attack
    int16_t force_percent = 100;
};

// Strike kind 22: a throw.
struct ThrowStrikeBlock {
    HeldStriker thrown;
    SkillRecord* style = nullptr;
    SkillRecord* technique = nullptr;  // null in an option: chosen per throw
};

// Strike kind 23: a missile weapon and its ammunition.
struct FireStrikeBlock {
    HeldStriker weapon;
    HeldStriker ammunition;
    SkillRecord* style = nullptr;
    SkillRecord* technique = nullptr;  // null in an option: chosen per shot
};

enum STRIKE_KIND : int16_t {
    STRIKE_MELEE = 8,   // the numbers of the matching action kinds
    STRIKE_THROW = 22,
    STRIKE_FIRE = 23,
};

struct StrikeOption {
    // Only the block of the kind is used.
    MeleeStrikeBlock melee;
    ThrowStrikeBlock thrown;
    FireStrikeBlock fired;
    int16_t kind = STRIKE_MELEE;  // STRIKE_KIND
    int16_t frequency = 0;        // percent chance when drawn; 60 for a held weapon
    uint8_t exclusive = 0;        // 1: taken first without a draw
};
