// Test helper: grasps made by hand, as the holding code attaches them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "items/grasp.h"
#include "sim/thing_ref.h"

// Component `component` of `item`.
inline std::unique_ptr<ThingRef> item_ref(ItemInstance* item, int16_t component) {
    auto ref = std::make_unique<ThingRef>();
    ref->kind = THING_ITEM;
    ref->item = item;
    ref->components[0] = component;
    return ref;
}

// Part `part` of the holder.
inline std::unique_ptr<ThingRef> part_ref(int16_t part) {
    auto ref = std::make_unique<ThingRef>();
    ref->kind = THING_CREATURE;
    ref->part = part;
    return ref;
}

// A grasp of `mode` holding each of `items` by component 1, by the holder's part `holding_part`
// (-1: by no part).
inline std::unique_ptr<Grasp> grasp_of(std::vector<ItemInstance*> items, int16_t holding_part = -1,
                                       int16_t mode = GRASP_HELD) {
    auto grasp = std::make_unique<Grasp>();
    grasp->mode = mode;
    if (holding_part >= 0) grasp->grasping.push_back(part_ref(holding_part));
    for (ItemInstance* item : items) grasp->held.push_back(item_ref(item, 1));
    return grasp;
}
