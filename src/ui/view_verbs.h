// The world view's verb commands: fire (F), use a prepared strike option (K), throw (T), attack
// (k) and pick up (p); the throw and fire orders they queue, the grasp that holds a thing, and
// opening the bottom panel's chooser. Each verb refuses in the message log and queues nothing
// when the player cannot do it.
#pragma once

#include <cstdint>

#include "sim/thing_ref.h"

struct GameViewState;
struct Grasp;
struct GraspSet;
struct ItemInstance;

// Where a held item sits: the last grasp of the set that holds it (a two-handed hold ends on the
// second hand) and its reference in that grasp's held list; both null when nothing holds it.
struct HoldingGrasp {
    Grasp* grasp = nullptr;
    ThingRef* held = nullptr;
};
HoldingGrasp find_holding_grasp(GraspSet& set, const ItemInstance* item);

// Opens the chooser of that mode over the current target list: the bottom panel open at its
// tallest, scrolled to the top, the scroll limit fitting the rows past the first six.
void open_chooser(GameViewState& view, int16_t mode);

// Queue on the player's current intent a throw of the thing (order 20) or a shot of the
// ammunition from the weapon (order 21), aimed at the player's secondary target. Nothing when
// the player or a holding grasp is missing.
void queue_throw_order(const ThingRef& thing);
void queue_fire_order(const ThingRef& ammunition, const ThingRef& weapon);

// The verbs; each reads the player from creature_list and logs its refusal.
void fire_command(GameViewState& view);
void strike_option_command(GameViewState& view);
void throw_command(GameViewState& view);
void attack_command(GameViewState& view);
void pick_up_command(GameViewState& view);
