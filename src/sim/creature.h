// Creatures as the simulation keeps them: the entry that places a creature in the loaded map,
// the handle that carries the back-references others hold on it, the creature with its body,
// minds, intents, grasps and actions in progress, and the program-wide creature lists.
// Ownership runs entry -> handle -> creature -> body, minds, intents, actions, grasps.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "items/grasp.h"
#include "platform/owned_text.h"
#include "sim/actions.h"
#include "sim/attributes.h"
#include "sim/back_refs.h"
#include "sim/creature_ability.h"
#include "sim/creature_body.h"
#include "sim/skill_record.h"
#include "sim/strike_option.h"
#include "sim/thing_ref.h"

struct SiteMemberRef;

constexpr int ATTACK_CATEGORY_COUNT = 5;

// What one mind intends: how it moves, whom it aims at, its queued orders and strike options.
struct MindIntent {
    int16_t order_slot = -1;
    int16_t move_mode = 0;     // copied into the move orders the behaviour queues
    float move_pace = 0.25f;   // as above
    ThingRef primary_target;
    ThingRef secondary_target;
    int32_t fear = 0;        // 0 to 100
    int32_t aggression = 0;  // 0 to 100; 100 once attacked
    uint8_t behaviour_mode = 0;
    std::vector<std::unique_ptr<PreparedAction>> prepared_actions;  // first to last
    std::vector<std::unique_ptr<StrikeOption>> strike_options;
    int16_t attack_category_weights[ATTACK_CATEGORY_COUNT] = {60, 60, 60, 60, 60};  // percent
    uint8_t attack_category_flags[ATTACK_CATEGORY_COUNT] = {};  // a flagged category is tried first
};

struct CreatureMind {
    OwnedText name;  // a copy of the body's name
    int32_t mind_id = 0;  // from next_mind_id
    int32_t species = 0;
    int32_t caste = 0;
    // The high-score list keeps the four tallies of the player's current mind.
    int32_t tally1 = 0;
    int32_t tally2 = 0;  // blows landed on a defender able to fight back
    int32_t tally3 = 0;
    int32_t marker = -1;
    int32_t tally4 = 0;  // blows received
    AdvancingValue mental[7];  // MENTAL_ATTRIBUTE order
    std::vector<std::unique_ptr<CreatureAbility>> abilities;  // those attached to the soul
    std::vector<std::unique_ptr<SkillRecord>> skills;
};

struct Creature {
    int32_t id = 0;  // from next_creature_id
    std::unique_ptr<CreatureBody> body;
    std::vector<std::unique_ptr<CreatureMind>> minds;
    std::vector<std::unique_ptr<MindIntent>> intents;  // parallel to minds
    int32_t current_mind = 0;
    GraspSet grasps;
    std::vector<std::unique_ptr<ActiveAction>> active_actions;
};

// Carries the creature and the back-references of every record elsewhere that names it.
struct CreatureHandle {
    std::unique_ptr<Creature> creature;
    uint8_t flag = 0;
    BackRefList back_refs;
};

// A creature's place in the loaded map.
struct CreatureEntry {
    std::unique_ptr<CreatureHandle> handle;
    int32_t block_tile_x = 0;  // tile inside the map block, x and y 0 to 7, z 0 to 3
    int32_t block_tile_y = 0;
    int32_t block_tile_z = 0;
    int32_t block_index = 0;  // in loaded_blocks
    int32_t world_tile_x = 0;
    int32_t world_tile_y = 0;
    int32_t world_tile_z = 0;
    float offset_x = 0.0f;  // inside the tile, 0 to 20 units; 10, 10 is the centre
    float offset_y = 0.0f;
    float offset_z = 0.0f;
    SiteMemberRef* site_member = nullptr;  // the site member it was spawned for, or null
    uint8_t drawn = 0;  // 1 when the last frame drew the creature (its poses are blended then)
    int32_t visual_count = 0;  // glows drawn on it this frame; the frame renderer zeroes it
    int32_t save_index = 0;  // its index when a universe is written
};

extern std::vector<std::unique_ptr<CreatureEntry>> creature_list;
extern int32_t player_index;       // the player's entry in creature_list
extern int32_t player_mind_index;  // the player's current mind and intent
extern int32_t player_creature_id;
// The handle of every loaded creature (not owned: the entries own them).
extern std::vector<CreatureHandle*> creature_handles;

// Id counters of the run; the second settings pass sets them to 0.
extern int32_t next_creature_id;
extern int32_t next_mind_id;
extern int32_t next_body_serial;

// The player's entry, or null when creature_list holds none at player_index.
CreatureEntry* find_player_entry();
// The player's creature, or null.
Creature* find_player_creature();
// The entry's creature, or null when the entry, its handle or the creature is missing.
Creature* creature_of_entry(const CreatureEntry* entry);
