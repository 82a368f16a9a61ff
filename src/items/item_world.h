// The world item list: every item of the universe, in creation order, owned by the list. Ids are
// the stable references; an index into world_items holds only until the next removal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "items/item_ids.h"
#include "items/item_instance.h"

extern std::vector<std::unique_ptr<ItemInstance>> world_items;

// Appends the item to world_items, which takes it over; returns it.
ItemInstance* add_item_to_world(std::unique_ptr<ItemInstance> item);
// The first item of world_items with this id, or null; index (when given) receives its place,
// the list size when there is none.
ItemInstance* find_item_by_id(int32_t id, size_t* index = nullptr);
// Undoes every record that depends on the item (from the last), unlinks it from world_items (at
// index when that slot holds it, else the first slot that does) and frees it. An item that is
// not in world_items is not owned here: its dependants are undone and its contents freed, the
// record stays its owner's. remove_held: the items held by a body inside this item leave the
// world too. A corpse's held items may sit anywhere in world_items, so a pass that walks the list
// downward goes on from min(index, size) - 1 after each removal.
void remove_item(ItemInstance* item, bool remove_held, int32_t index);
// The removal pass: walks world_items from the last item to the first and removes each item whose
// every component is gone (ITEM_ALL_GONE). A removed corpse takes its held items along, mostly
// from lower slots, so the walk goes on from min(index, size) - 1: nothing is passed twice and
// nothing past the end is read.
void remove_flagged_items();
// Frees the model, placements, name and components (a body's grasp set is deleted, passing
// remove_held and release on, while its body still exists); the record and its back-references
// stay.
void free_item_contents(ItemInstance& item, bool remove_held, bool release);
