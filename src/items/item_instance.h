// Item instances and the world item list that owns them. Stand-in until the item records land:
// components carry only what the simulation reads, models and placements only their lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/owned_text.h"
#include "sim/back_refs.h"
#include "stock/material.h"

// One holding body's mesh slots: one placement per slot.
constexpr int ITEM_PLACEMENT_COUNT = 11;

// An item's renderable model; built on demand by the item model code.
struct ItemModel {
    std::vector<float> vertices;
};

// An item model placed for drawing in one mesh slot of a holding body.
struct ItemPlacement {
    std::vector<float> first_list;
    std::vector<float> second_list;
};

enum COMPONENT_KIND : int16_t {
    COMPONENT_SIMPLE = 0,
    COMPONENT_BODY = 7,        // a corpse or severed piece
    COMPONENT_TISSUE = 8,      // a flung tissue chunk
    COMPONENT_GROWTH_CLUMP = 9,
};

// The shapes of a simple component; they decide how its three sizes make its volume.
enum SIMPLE_SHAPE : int16_t {
    SIMPLE_RECTANGLE = 0,  // size1 x size2 x size3
    SIMPLE_DISK = 2,       // radius size1, height size2
    SIMPLE_HANDLE = 4,     // as a rectangle
    SIMPLE_CYLINDER = 15,  // as a disk
    SIMPLE_CHAIN = 16,     // as a rectangle
};

// Kind data of a simple component (sizes in millimetres). Stand-in until items are made from
// every rule of their class: what holding, weighing and striking read.
struct SimpleData {
    int16_t shape = SIMPLE_RECTANGLE;  // SIMPLE_SHAPE
    int32_t size1 = 50;
    int32_t size2 = 50;
    int32_t size3 = 50;
    int16_t edge = 0;  // sharpness, 0 none
    MaterialRef material;
    float mass_factor = 1.0f;  // a broken component's pieces share it
    int32_t temperature = 0;   // tenths of a kelvin
    int32_t temperature_remainder = 0;
    int16_t craftsmanship = 100;
};

struct ItemComponent {
    std::unique_ptr<SimpleData> simple;  // COMPONENT_SIMPLE only; null for the other kinds yet
    int16_t kind = COMPONENT_SIMPLE;  // COMPONENT_KIND
    uint8_t no_strike = 0;            // nonzero: the component may not strike and cannot be put on
    uint8_t gone = 0;
    int16_t parent = -1;  // -1 a root
    int16_t name_index = 0;  // the component's name among its class's component names
};

// Bits of ItemInstance::flags.
constexpr int32_t ITEM_ALL_GONE = 0x01;  // removed from the world at the next removal pass

struct ItemInstance {
    std::vector<ItemComponent> components;
    OwnedText name;             // none: the usual name made from class and components
    int32_t class_index = -1;   // into item_classes, -1 none
    int32_t id = 0;             // from item_next_id
    int32_t serial = 0;         // from item_next_serial
    int32_t save_index = 0;     // its place in world_items when a universe is written
    int32_t flags = 0;          // ITEM_* bits
    std::unique_ptr<ItemModel> model;  // null until built
    std::unique_ptr<ItemPlacement> placements[ITEM_PLACEMENT_COUNT];  // null until made
    BackRefList back_refs;  // every record that depends on this item
};

// Every item of the universe, in creation order; it owns them.
extern std::vector<std::unique_ptr<ItemInstance>> world_items;

// Appends the item to world_items, which takes it over; returns it.
ItemInstance* add_item_to_world(std::unique_ptr<ItemInstance> item);
// The first item of world_items with this id, or null; index (when given) receives its place,
// the list size when there is none.
ItemInstance* find_item_by_id(int32_t id, size_t* index = nullptr);
// Undoes every record that depends on the item, unlinks it from world_items (at index when that
// slot holds it, else by search) and frees it. An item that is not in world_items is not
// owned here: its dependants are undone and its contents freed, the record stays its owner's.
// remove_held: the items held by a body inside this item leave the world too.
void remove_item(ItemInstance* item, bool remove_held, int32_t index);
// Frees the model, placements, name and components; the record itself and its back-references
// stay.
void free_item_contents(ItemInstance& item, bool remove_held, bool release);
// Frees the item's model; it is rebuilt on demand.
void release_item_model(ItemInstance& item);
