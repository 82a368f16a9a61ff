#include "sim/thing_ref.h"

bool thing_refs_equal(const ThingRef& a, const ThingRef& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case THING_CREATURE:
        return a.creature == b.creature && a.part == b.part && a.adjunct == b.adjunct && a.layer == b.layer &&
               a.growth == b.growth && a.sub_index == b.sub_index;
    case THING_LOCATION:
        return a.tile_x == b.tile_x && a.tile_y == b.tile_y && a.tile_z == b.tile_z;
    case THING_ITEM:
        for (int i = 0; i < THING_ITEM_INDEX_COUNT; ++i)
            if (a.components[i] != b.components[i]) return false;
        return a.item == b.item && a.item_sub_index == b.item_sub_index;
    case THING_GROUND_OBJECT:
        return a.ground_object == b.ground_object;
    default:
        return true;
    }
}

void reset_thing_ref(ThingRef& ref) {
    switch (ref.kind) {
    case THING_CREATURE:
        ref.creature = nullptr;
        ref.part = ref.adjunct = ref.layer = ref.growth = -1;
        ref.sub_index = -1;
        ref.creature_flags = 0;
        break;
    case THING_LOCATION:
        ref.shape = 0;
        for (int i = 0; i < 3; ++i) ref.shape_ints[i] = 0;
        ref.location_flags = 0;
        break;
    case THING_ITEM:
        ref.item = nullptr;
        for (int16_t& c : ref.components) c = -1;
        ref.item_sub_index = -1;
        break;
    case THING_GROUND_OBJECT:
        ref.ground_object = nullptr;
        break;
    default:
        break;
    }
}
