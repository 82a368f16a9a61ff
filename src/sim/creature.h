// Creatures as the simulation keeps them: the entry in the loaded map, the handle, the creature
// with its body, minds, intents and actions in progress, and the program-wide creature list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/owned_text.h"
#include "sim/thing_ref.h"

// A value that grows with use (attributes, abilities, skills).
struct AdvancingValue {
    uint16_t level = 0;
    uint16_t progress = 0;
    uint16_t rust = 0;
    uint16_t disuse = 0;
    uint16_t rust_rate = 0;    // disuse steps per rust point
    uint16_t demote_rate = 0;  // rust points per lost experience point
    uint16_t cost_factor = 0;
    uint16_t maximum = 0;
};

// Body state flag bits.
constexpr int16_t BODY_REACTION_SETTLED = 2;  // the reaction check found nothing to do

struct CreatureBody {
    int32_t alive = 1;  // non-zero while alive
    int32_t unconscious = 0;
    int32_t stun = 0;
    int32_t nausea = 0;
    int16_t state_flags = 0;
    AdvancingValue physical[3];  // Strength, Dexterity, Endurance
    double relative_size = 1.0;
    double size_cube_root = 1.0;
};

// An order queued on a mind.
struct PreparedAction {
    int16_t kind = 0;  // PREPARED_KIND
};

enum ACTION_KIND : int16_t {
    ACTION_MOVE = 12,
    ACTION_BLOCK_RECOVERY = 17,
    ACTION_LONG_WAIT = 19,  // the rest wait the time skip counts down
    ACTION_APPLY_PRESSURE = 20,
};

// An action in progress.
struct ActiveAction {
    std::vector<uint8_t> payload;  // the kind's payload record; its layouts come with the actions
    int16_t kind = 0;              // ACTION_KIND
    int32_t remaining = 0;         // ticks left
    uint8_t completing = 0;
};

// What one mind intends: its queued orders and its primary target.
struct MindIntent {
    std::vector<std::unique_ptr<PreparedAction>> prepared_actions;
    ThingRef primary_target;
};

struct CreatureMind {
    OwnedText name;
    int32_t species = -1;
    int32_t caste = -1;
    int32_t counters[4] = {0, 0, 0, 0};  // kept by the high-score list
    AdvancingValue mental[7];  // Rationality, Focus, Willpower, Creativity, Intuition, Patience, Memory
};

struct Creature {
    int32_t id = 0;
    std::unique_ptr<CreatureBody> body;
    std::vector<std::unique_ptr<CreatureMind>> minds;
    std::vector<std::unique_ptr<MindIntent>> intents;  // parallel to minds
    int32_t current_mind = 0;
    std::vector<std::unique_ptr<ActiveAction>> active_actions;
};

// Carries the creature; the back-references to it join it with the simulation.
struct CreatureHandle {
    std::unique_ptr<Creature> creature;
};

// A creature's place in the loaded map.
struct CreatureEntry {
    CreatureHandle handle;
    int16_t block_tile_x = 0;  // tile inside the map block
    int16_t block_tile_y = 0;
    int16_t block_tile_z = 0;
    int32_t block_index = 0;  // in loaded_blocks
    int32_t world_tile_x = 0;
    int32_t world_tile_y = 0;
    int32_t world_tile_z = 0;
    float offset_x = 0.0f;  // inside the tile, 0 to 20 units
    float offset_y = 0.0f;
    float offset_z = 0.0f;
    float spare_value = 0.0f;
    uint8_t spare_flag = 0;
};

extern std::vector<std::unique_ptr<CreatureEntry>> creature_list;
extern int32_t player_index;       // the player's entry in creature_list
extern int32_t player_mind_index;  // the player's current mind and intent
extern int32_t player_creature_id;

// Id counters of the run; the second settings pass sets them to 0.
extern int32_t next_creature_id;
extern int32_t next_mind_id;
extern int32_t next_body_serial;

// The player's entry, or null when creature_list holds none at player_index.
CreatureEntry* find_player_entry();
// The player's creature, or null.
Creature* find_player_creature();
