// Picking a thing up: whether the body can lift it (breaking a piece out of the solid ground
// first when the thing is a place), and the grasp that then holds it.
#pragma once

#include <cstdint>

struct CreatureBody;
struct GraspSet;
struct PickUpPayload;
struct ThingRef;

enum PICK_UP_RESULT : int16_t {
    PICK_UP_OK = 0,
    PICK_UP_BROKE_PIECE = 1,  // a piece came out of the ground; the thing now names it
    PICK_UP_TOO_HEAVY = 2,
    PICK_UP_NOTHING = 3,  // nothing can be picked out of the ground there
};

// PICK_UP_RESULT. The lifting strength is a tenth of the summed strength of the payload's
// grasping body parts. An item too heavy for it gives PICK_UP_TOO_HEAVY; a map location breaks a
// piece out of the ground cover of its local grid and turns `thing` into a reference to it.
int16_t prepare_pick_up(CreatureBody& body, GraspSet& grasps, ThingRef& thing, const PickUpPayload& payload);

// Attaches a new carrying grasp of the payload's grasping parts holding the item `thing` names,
// taking it away from wherever it was. Nothing for a thing that is not an item.
void grasp_picked_thing(CreatureBody& body, GraspSet& grasps, const ThingRef& thing, const PickUpPayload& payload,
                        int16_t grip);
