// Orders queued on a mind (PreparedAction) and actions in progress on a creature
// (ActiveAction): the two tables of kinds, the records, and their small constructors,
// destructors and copies. Queueing and removing them, with their back-references, is in
// sim/action_queues.h; beginning, driving and completing them come with the action driver.
#pragma once

#include <cstdint>

#include "platform/owned_pointers.h"
#include "sim/action_payloads.h"

struct CreatureHandle;

// What an order asks for.
enum PREPARED_KIND : int16_t {
    ORDER_PICK_UP = 0,
    ORDER_DROP = 1,
    ORDER_PUT_ON = 2,
    ORDER_CHANGE_STANCE = 3,
    ORDER_LOOK_INSIDE = 4,
    ORDER_PUT_IN = 5,
    ORDER_TAKE_OUT = 6,
    ORDER_7 = 7,  // has no name in the game
    ORDER_ATTACK = 8,
    ORDER_PULL_FREE = 9,
    ORDER_GRASP_IT = 10,
    ORDER_TWIST = 11,
    ORDER_MOVE = 12,
    ORDER_TAKE_OUT_SECOND = 13,
    ORDER_BEGIN_CASTING = 14,
    ORDER_UNUSED_15 = 15,  // nothing makes one
    ORDER_WAIT = 16,       // any new action ends it
    ORDER_LONG_WAIT = 17,  // the rest wait the time skip counts down
    ORDER_APPLY_PRESSURE = 18,
    ORDER_PROCESS_PART = 19,
    ORDER_THROW = 20,
    ORDER_FIRE = 21,
    ORDER_MAKE_ITEM = 22,
};
constexpr int PREPARED_KIND_COUNT = 23;

// What an action in progress is.
enum ACTION_KIND : int16_t {
    ACTION_PICK_UP = 0,
    ACTION_DROP = 1,
    ACTION_PUT_ON = 2,
    ACTION_CHANGE_STANCE = 3,
    ACTION_LOOK_INSIDE = 4,
    ACTION_TAKE_OUT = 5,  // from ORDER_TAKE_OUT
    ACTION_PUT_IN = 6,    // from ORDER_PUT_IN
    ACTION_7 = 7,
    ACTION_ATTACK = 8,  // resolved by the driver one tick before the end, never completed
    ACTION_PULL_FREE = 9,
    ACTION_GRASP_IT = 10,
    ACTION_TWIST = 11,
    ACTION_MOVE = 12,  // stepped every tick, never completed
    ACTION_TAKE_OUT_SECOND = 13,
    ACTION_BEGIN_CASTING = 14,
    ACTION_UNUSED_15 = 15,
    ACTION_DODGE_RECOVERY = 16,  // made by the defence after a dodge
    ACTION_BLOCK_RECOVERY = 17,  // made by the defence after a block
    ACTION_WAIT = 18,
    ACTION_LONG_WAIT = 19,  // the rest wait the time skip counts down
    ACTION_APPLY_PRESSURE = 20,
    ACTION_PROCESS_PART = 21,
    ACTION_THROW = 22,
    ACTION_FIRE = 23,
    ACTION_MAKE_ITEM = 24,
};
constexpr int ACTION_KIND_COUNT = 25;

constexpr int16_t NO_ACTION_KIND = -1;
constexpr int32_t TICKS_FROM_ORDER = -1;  // the wait orders carry their own tick count

// How beginning an order goes: the action it becomes, the energy it costs (0: nothing is paid
// when it begins; a move pays per step), the ticks the action starts with, and what the player is
// told when the energy cannot be paid (null: nothing, or the order is dropped silently).
// Special ticks: a stance that really changes takes 60; an attack 30 / strength ratio.
struct PreparedKindInfo {
    int16_t action_kind;
    int32_t energy;
    int32_t ticks;
    const char* exhausted_message;
};

inline constexpr PreparedKindInfo PREPARED_KINDS[PREPARED_KIND_COUNT] = {
    {ACTION_PICK_UP, 1500, 50, "&cOYou are too exhausted to move.  "},
    {ACTION_DROP, 0, 2, nullptr},
    {ACTION_PUT_ON, 1500, 300, "&cOYou are too exhausted to put it on.  "},
    {ACTION_CHANGE_STANCE, 1500, 30, "&cOYou are too exhausted to change stances.  "},
    {ACTION_LOOK_INSIDE, 1500, 10, "&cOYou are too exhausted to look inside.  "},
    {ACTION_PUT_IN, 1500, 50, "&cOYou are too exhausted to put it in.  "},
    {ACTION_TAKE_OUT, 1500, 50, "&cOYou are too exhausted to take it out.  "},
    {ACTION_7, 0, 10, nullptr},
    {ACTION_ATTACK, 10000, 30, "&cOYou are too tired to attack.  "},
    {ACTION_PULL_FREE, 1500, 50, "&cOYou are too exhausted to pull it free.  "},
    {ACTION_GRASP_IT, 1500, 20, "&cOYou are too exhausted to grasp it.  "},
    {ACTION_TWIST, 1500, 20, "&cOYou are too exhausted to twist it.  "},
    {ACTION_MOVE, 0, 0, "&cOYou are too tired to move.  "},
    {ACTION_TAKE_OUT_SECOND, 1500, 100, "&cOYou are too exhausted to take it out.  "},
    {ACTION_BEGIN_CASTING, 1500, 50, "&cOYou are too exhausted to do it.  "},
    {NO_ACTION_KIND, 0, 0, nullptr},
    {ACTION_WAIT, 0, TICKS_FROM_ORDER, nullptr},
    {ACTION_LONG_WAIT, 0, TICKS_FROM_ORDER, nullptr},
    {ACTION_APPLY_PRESSURE, 0, 10, nullptr},
    {ACTION_PROCESS_PART, 0, 30, nullptr},
    {ACTION_THROW, 10000, 30, nullptr},
    {ACTION_FIRE, 2500, 30, nullptr},
    {ACTION_MAKE_ITEM, 0, 30, nullptr},
};

// An order queued on a mind; owned by its intent's order list.
struct PreparedAction {
    ActionPayload payload;  // by kind (action_payloads.h)
    int16_t kind = ORDER_PICK_UP;  // PREPARED_KIND
};

// An action in progress; owned by its creature's action list.
struct ActiveAction {
    ActionPayload payload;
    int16_t kind = ACTION_PICK_UP;  // ACTION_KIND
    int32_t remaining = 0;          // ticks left
    uint8_t completing = 0;  // set while its completion runs: removal leaves it alone then
    // Set when a thing it names went away during its completion: its back-references were all
    // released then, so the removal afterwards must not walk its payload into the freed thing.
    uint8_t refs_released = 0;
};

// The empty payload of each kind (for an order kind, then for an action kind); a kind outside
// the table has none.
ActionPayload new_order_payload(int16_t kind);
ActionPayload new_action_payload(int16_t kind);

// A deep copy: every ThingRef of a list in a record of its own, every list element by element;
// items, grasp sets and grasps stay the same pointers.
ActionPayload copy_action_payload(const ActionPayload& source);

// A new action: not completing, no back-references released.
ActiveAction& init_active_action(ActiveAction& action);
// Free what the payload owns and the payload itself; the record stays with its caller.
void destroy_prepared_action(PreparedAction& order);
void destroy_active_action(ActiveAction& action);
// dst gets src's kind and a deep copy of its payload; dst's old payload is freed first.
void copy_prepared_action(PreparedAction& dst, const PreparedAction& src);

void init_put_on_payload(PutOnPayload& payload);
void init_twin_lists(StancePayload& payload);
void free_put_on_lists(PutOnPayload& payload);
void free_make_item_lists(MakeItemPayload& payload);

// Removes every action of the handle's creature, last first; one whose completion is running
// stays (remove_active_action leaves it).
void cancel_all_actions(CreatureHandle& handle);
