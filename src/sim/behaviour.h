// The per-tick decisions of non-player creatures (fear, keeping and finding a target, walking to
// it and striking), turning a strike option into an attack order, and whether a creature is free
// to act. The behaviour only sets targets and queues orders; it never touches a body.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/creature.h"

// What a mind with a creature target does this tick (MindIntent::behaviour_mode).
enum BEHAVIOUR_MODE : uint8_t {
    BEHAVIOUR_MODE_DECIDE = 0,       // walk toward the target when out of reach, strike within it
    BEHAVIOUR_MODE_RANDOM_STEP = 1,  // take one random step, then BEHAVIOUR_MODE_STEPPING
    BEHAVIOUR_MODE_STEPPING = 2,     // wait until no move is left or the target is within reach
};

// The kinds of body part an attack may be aimed at; the index of a mind's attack category
// weights and flags.
enum ATTACK_CATEGORY : uint8_t {
    ATTACK_AT_CENTRES = 0,  // parts designated main or adjunct centre
    ATTACK_AT_SENSES = 1,   // parts designated sense centre
    ATTACK_AT_EYES = 2,     // parts and adjuncts that see, once per vision function
    ATTACK_AT_STANCE = 3,   // parts and adjuncts the body stands on
    ATTACK_AT_GRASPS = 4,   // the target's own parts that hold something
};

// Squared distance in world units within which a creature strikes rather than walks.
constexpr float ATTACK_REACH_SQUARED = 625.0f;
// Manhattan distance in world tiles beyond which no creature is considered as a target.
constexpr int32_t TARGET_SEARCH_TILES = 100;
// Energy a creature needs before it walks toward its target.
constexpr int32_t APPROACH_ENERGY = 400000;

// A body part, or one of its adjuncts, an attack is aimed at.
struct AimedPart {
    int16_t part = -1;
    int16_t adjunct = -1;  // -1 the part itself
};

// The candidates of one category on the target's body, in body part order (each part, then its
// adjuncts); destroyed and severed parts count too.
std::vector<AimedPart> attack_candidates(const CreatureEntry& target, int32_t category);

// One tick of decisions for the creature at creature_list[index] with its mind of that index.
// The player's entry is left alone.
void update_creature_behaviour(int32_t index, int32_t mind_index);

// Queues one attack, throw or fire order of mind mind_index of creature_list[index] against the
// target entry, aimed by the mind's attack categories and with a technique of its style. False,
// with nothing queued, when no strike option can be used. option_index names the one option to
// use, -1 any; ranged_only leaves out the melee options.
bool plan_attack(int32_t index, CreatureEntry& target, int32_t mind_index, uint8_t ranged_only, int32_t option_index);

// True when no action in progress occupies the creature: apply pressure, a block recovery
// whose payload byte is set, and moves when allow_moving is non-zero do not.
bool is_creature_idle(const CreatureHandle& handle, uint8_t allow_moving);
