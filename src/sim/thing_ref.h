// ThingRef: a reference to the thing an action, a grasp or a mind aims at (a creature or one of
// its parts, a map location, an item or one of its components, or a plain pointer).
#pragma once

#include <cstdint>

struct CreatureEntry;
struct ItemInstance;

enum THING_KIND : int16_t {
    THING_NONE = -1,
    THING_CREATURE = 0,  // a creature or a body part, layer or growth of it
    THING_LOCATION = 1,  // a world tile
    THING_ITEM = 2,      // an item or one of its components
    THING_POINTER = 3,   // a plain pointer
};

struct ThingRef {
    int16_t kind = THING_NONE;
    // THING_CREATURE
    CreatureEntry* creature = nullptr;
    int16_t part = -1;
    int16_t adjunct = -1;
    int16_t layer = -1;
    int16_t growth = -1;
    int32_t creature_detail = 0;  // the int32 that follows the part indices
    // THING_LOCATION (world tile)
    int32_t tile_x = 0;
    int32_t tile_y = 0;
    int32_t tile_z = 0;
    // THING_ITEM
    ItemInstance* item = nullptr;
    int16_t components[6] = {-1, -1, -1, -1, -1, -1};
    int32_t item_detail = 0;  // the int32 that follows the component indices
    // THING_POINTER
    void* pointer = nullptr;
};
