// Things in flight: thrown items, missiles and falling pieces. Stand-in until the flight code
// lands: a record holds its item and the no-item flag, and is added and removed with the item's
// flight back-reference.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct CreatureEntry;
struct GraspSet;
struct ItemInstance;

struct LooseObject {
    ItemInstance* item = nullptr;  // not owned; the item stays in world_items
    uint8_t no_item = 0;           // nonzero: no item, nothing registered
};

// Every thing in flight, in launch order; it owns them.
extern std::vector<std::unique_ptr<LooseObject>> loose_objects;

// Advances every loose object one tick, from the last to the first.
void update_loose_objects();
// Appends the record and registers its flight back-reference on the item.
LooseObject* add_loose_object(std::unique_ptr<LooseObject> object);
// Drops the item's flight back-reference and frees the record; the item stays. Nothing for an
// index outside the list.
void remove_loose_object(int32_t index);
// Sends the item held at `held_index` of grasp `grasp_index` of the set into flight from the
// holding hand and returns its new record; null when that held thing is not an item. Stand-in
// until creatures throw and hunt: the record carries only the item (the position, speeds, spin
// and tumble are not kept), the item stays in world_items, and the grasp is left as it is, for
// the caller to let go of the item.
LooseObject* launch_held_item(CreatureEntry& entry, GraspSet& grasps, int32_t grasp_index, int32_t held_index,
                              float velocity_x, float velocity_y, float velocity_z, float spin_speed, float tumble_b,
                              float tumble_a);
