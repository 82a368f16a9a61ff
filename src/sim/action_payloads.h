// The payload of every order and action kind. An order and the action it becomes share one
// layout unless two are given (move, the waits). The universe files write these field for field
// and the interface builds them, so the order and widths of the fields are fixed.
//
// Ownership: a payload owns its lists and every ThingRef in its ThingRef lists (each one
// allocated on its own). Items, grasp sets and grasps are only pointed at; whoever points at one
// is registered on it through a BackRef, so the order or action goes before the thing does.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "sim/strike_option.h"
#include "sim/thing_ref.h"

struct Grasp;
struct GraspSet;
struct ItemInstance;

using ThingRefList = std::vector<std::unique_ptr<ThingRef>>;

// Pick up (order 0, action 0).
struct PickUpPayload {
    ThingRefList grasping_parts;  // body parts that take hold
    ThingRefList things;          // only the first is taken: an item, or a map location to break
    int16_t grip = 0;             // the new grasp's second mode field
};

// Drop (order 1, action 1).
struct DropPayload {
    ItemInstance* item = nullptr;
    GraspSet* grasp_set = nullptr;  // the set that holds it
    std::vector<Grasp*> grasps;     // the grasps of that set that hold it
};

// Put on (order 2, action 2). parts, adjuncts and the two item index lists run in step: one
// entry per tie. No parts: the item is taken off and falls.
struct PutOnPayload {
    ThingRef target;  // the creature the item goes on
    ItemInstance* item = nullptr;
    GraspSet* grasp_set = nullptr;  // the target's set; the ties are added to it
    std::vector<Grasp*> grasps;     // grasps of that set that now hold the item
    std::vector<int32_t> parts;
    std::vector<int32_t> adjuncts;            // -1 the part itself
    std::vector<int32_t> first_item_indices;  // the item reference the tie holds
    std::vector<int32_t> second_item_indices;
};

// Change stance (order 3, action 3).
struct StancePayload {
    int16_t creature = 0;  // index in creature_list of the body that changes stance
    std::vector<int32_t> parts;     // the parts to stand on
    std::vector<int32_t> adjuncts;  // -1 the part itself
};

// The next kinds' fields are copied from order to action unchanged and read by nothing after.

// Look inside (order 4, action 4).
struct LookInsidePayload {
    int16_t shorts[6] = {};
    int32_t number = 0;
    int16_t last = 0;
};

// Put it in (order 5, action 6).
struct PutInPayload {
    int32_t numbers[2] = {};
};

// Take it out (order 6, action 5).
struct TakeOutPayload {
    int16_t shorts[5] = {};
    int32_t number = 0;
};

// Order 7 (action 7).
struct Order7Payload {
    int16_t value = 0;
};

// Pull it free (9) and twist it (11).
struct ManipulatePayload {
    int16_t part = 0;  // handed to the manipulation hook
};

// Grasp it (order 10, action 10).
struct GraspItPayload {
    int16_t part = 0;  // handed to the manipulation hook
    int16_t shorts[3] = {};
};

// Take it out, second form (order 13, action 13).
struct TakeOutSecondPayload {
    int16_t shorts[4] = {};
    int32_t numbers[3] = {};
};

// Attack (order 8, action 8): the kind-8 strike block of the option, then the target.
struct AttackPayload {
    MeleeStrikeBlock strike;
    ThingRef target;
};

// Move, order 12.
struct MoveOrderPayload {
    float dx = 0.0f;  // wanted displacement in world units (20 a tile)
    float dy = 0.0f;
    float dz = 0.0f;  // kept, not used by movement
    int16_t mode = 0;  // the mobility mode
    float pace = 0.0f;
};

// Move, action 12.
struct MoveActionPayload {
    float dx = 0.0f;  // still to go; every step lowers it
    float dy = 0.0f;
    float dz = 0.0f;
    float ux = 0.0f;  // unit direction of (dx, dy) when the move began or was redirected
    float uy = 0.0f;
    int16_t mode = 0;
    float pace = 0.0f;
};

// Begin casting (order 14, action 14).
struct CastPayload {
    int16_t magic_art = 0;
    int16_t spell = 0;
};

// Waits, orders 16 and 17. Their actions (18, 19) keep the ticks as their remaining ticks and
// carry no payload content.
struct WaitPayload {
    int32_t ticks = 0;
};

// Dodge recovery (action 16); nothing reads it.
struct DodgeRecoveryPayload {
    uint8_t unread[2] = {};
};

// Block recovery (action 17).
struct BlockRecoveryPayload {
    uint8_t blocked = 1;
};

// Apply pressure (order 18, action 20).
struct PressurePayload {
    ThingRefList hands;  // the body parts that press
    ThingRef wound;      // the body part pressed on
};

enum PROCESS_OP : int16_t {
    PROCESS_GUT = 0,
    PROCESS_SKIN = 1,
    PROCESS_BUTCHER = 2,
    PROCESS_MUTILATE = 3,
};

// Process a corpse part (order 19, action 21).
struct ProcessPartPayload {
    ThingRefList implements;  // the tools; item entries are the items used
    // An item component holding a body: first index the component (-1 means 0), third the body
    // part, fourth the adjunct (-1 the whole part).
    ThingRef target;
    int16_t operation = PROCESS_GUT;  // PROCESS_OP
};

// Throw (order 20, action 22): the kind-22 strike block, then the target.
struct ThrowPayload {
    ThrowStrikeBlock strike;
    ThingRef target;
};

// Fire (order 21, action 23): the kind-23 strike block, then the target.
struct FirePayload {
    FireStrikeBlock strike;
    ThingRef target;
};

constexpr int MAKE_ITEM_CHOICE_LISTS = 5;

// Make an item (order 22, action 24).
struct MakeItemPayload {
    ThingRefList first_things;  // both lists are handed to item making
    ThingRefList second_things;
    int32_t item_class = 0;  // index into item_classes
    std::vector<int16_t> choices[MAKE_ITEM_CHOICE_LISTS];  // the maker's choices per component
    int16_t material_species = -1;  // whose caste supplies the materials, -1 the maker's own
    int16_t material_caste = -1;
    int16_t spare = 0;  // copied, not read
};

// No payload, or one with no content (the wait actions, order 15).
using NoPayload = std::monostate;

using ActionPayload =
    std::variant<NoPayload, PickUpPayload, DropPayload, PutOnPayload, StancePayload, LookInsidePayload,
                 PutInPayload, TakeOutPayload, Order7Payload, ManipulatePayload, GraspItPayload,
                 TakeOutSecondPayload, AttackPayload, MoveOrderPayload, MoveActionPayload, CastPayload,
                 WaitPayload, DodgeRecoveryPayload, BlockRecoveryPayload, PressurePayload,
                 ProcessPartPayload, ThrowPayload, FirePayload, MakeItemPayload>;
