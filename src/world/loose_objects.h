// Things in flight: thrown items, missiles and falling pieces. Stand-in until the flight code
// lands: a record holds its item and the no-item flag, and is added and removed with the item's
// flight back-reference.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
