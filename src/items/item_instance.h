// Item instances: an item is an array of components, each with its kind data, plus the scalar
// fields, the model and placements built for drawing and the list of what depends on it. The
// universe files write these fields in this order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "items/item_kind_data.h"
#include "items/item_model.h"
#include "platform/owned_text.h"
#include "sim/back_refs.h"

// Bits of ItemComponent::connection_flags.
constexpr int16_t CONNECTION_HOLLOWS_MEET = 0x01;  // the hollow portions of the two components connect
constexpr int16_t CONNECTION_HAS_SECOND = 0x02;    // the component has a second join

struct ItemComponent {
    ComponentData data;  // its alternative follows kind
    int16_t kind = COMPONENT_SIMPLE;  // COMPONENT_KIND
    uint8_t gone = 0;  // melted, burnt away or broken off; gone components stay in the array
    int16_t parent = -1;  // the component it hangs from, -1 a root
    int16_t connection_type = CONNECTION_SEAMLESS;  // CONNECTION_TYPE of the join to the parent
    int16_t connection_place = -1;  // SIDE_FLAGS on the parent, -1 unset
    int16_t knot_allowance1 = 0;    // 10 (mm) for a knotted join
    int16_t connection_type2 = CONNECTION_SEAMLESS;
    int16_t connection_place2 = -1;
    int16_t knot_allowance2 = 0;
    int16_t connection_flags = 0;  // CONNECTION_HOLLOWS_MEET, CONNECTION_HAS_SECOND
    int32_t link_a = -1;  // carried, copied and saved
    int32_t link_b = -1;
    int16_t name_index = 0;  // among its class's component names

    // The kind data as one record type, or null when the data is of another type.
    template <class T>
    T* as() {
        return std::get_if<T>(&data);
    }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&data);
    }
};

// Bits of ItemInstance::flags.
constexpr int32_t ITEM_ALL_GONE = 0x01;  // every component is gone: removed at the next removal pass

struct ItemInstance {
    std::vector<ItemComponent> components;  // the component count is its size
    OwnedText name;             // none: the usual name made from class and components
    int32_t class_index = -1;   // into item_classes, -1 none (corpses, pieces, chunks, clumps)
    int32_t id = 0;             // from item_next_id
    int32_t serial = 0;         // from item_next_serial; a broken-off piece keeps its source's
    int32_t save_index = 0;     // its place in world_items when a universe is written; not saved
    int32_t flags = 0;          // ITEM_* bits
    std::unique_ptr<ItemModel> model;  // null until built
    std::unique_ptr<ItemPlacement> placements[ITEM_PLACEMENT_COUNT];  // null until made
    BackRefList back_refs;  // the users: every record that depends on this item
};

// Frees the item's model; it is rebuilt on demand.
void release_item_model(ItemInstance& item);
// True when any component has a second join; a filter of the inventory lists.
bool has_flagged_component(const ItemInstance& item);
// True when the two values differ; a filter of the inventory lists.
bool is_not_equal(int32_t a, int32_t b);
