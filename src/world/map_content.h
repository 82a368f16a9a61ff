// Things lying in a tile: an item placement or a material pool. Stand-in until the loaded map
// lands: no tiles yet, so a content only lives in ground_objects; pools carry no material yet.
#pragma once

#include <cstdint>
#include <memory>

#include "sim/back_refs.h"

struct ItemInstance;

enum MAP_CONTENT_KIND : int16_t { CONTENT_ITEM_PLACEMENT = 0, CONTENT_MATERIAL_POOL = 1 };

struct GroundItemPlacement {
    ItemInstance* item = nullptr;  // not owned; the item stays in world_items
    float offset_x = 0;
    float offset_y = 0;
    float height = 0;
    float turn = 0;
    float direction_x = 0;
    float direction_y = 0;
    float last_value = 0;
};

struct MapContent {
    std::unique_ptr<GroundItemPlacement> placement;  // kind 0's payload
    int16_t kind = CONTENT_ITEM_PLACEMENT;           // MAP_CONTENT_KIND
    BackRefList back_refs;  // the records that refer to this content
};

// Gives an item placement its back-reference on the item.
void register_ground_object(MapContent* content);
// Removes a content from the map and frees it (it was allocated with new): its item's
// back-reference goes, every record that refers to it is undone, it leaves ground_objects.
void free_tile_object(MapContent* content, bool erase_from_tile);
