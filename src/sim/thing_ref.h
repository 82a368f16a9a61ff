// ThingRef: the reference that names one thing of the world (a creature or one of its parts,
// adjuncts, tissue layers or growths; a map location with a cursor shape; an item component; a
// thing lying in a tile). Records that hold one copy it whole; its kind says which fields count.
#pragma once

#include <cstdint>

struct CreatureEntry;
struct ItemInstance;
struct MapContent;

enum THING_KIND : int16_t {
    THING_NONE = -1,
    THING_CREATURE = 0,       // a creature or a body part, adjunct, tissue layer or growth of it
    THING_LOCATION = 1,       // a world tile with a cursor shape
    THING_ITEM = 2,           // an item component
    THING_GROUND_OBJECT = 3,  // a thing lying in a tile
};

constexpr int THING_ITEM_INDEX_COUNT = 6;
constexpr int THING_SHAPE_INT_COUNT = 4;
constexpr int THING_SHAPE_VALUE_COUNT = 6;

// The per-kind parts lie side by side rather than overlaid, so a field read under the wrong kind
// is only stale, never another kind's bytes.
struct ThingRef {
    // THING_CREATURE
    CreatureEntry* creature = nullptr;
    int16_t part = -1;     // -1 the whole creature
    int16_t adjunct = -1;  // -1 the part itself
    int16_t layer = -1;    // -1 the whole component
    int16_t growth = -1;   // -1 the layer itself
    int32_t sub_index = -1;  // -1 none; its meaning belongs to whoever sets it
    uint8_t creature_flags = 0;
    // THING_LOCATION; the shape parameters belong to the spell cursor
    uint8_t shape = 0;  // point, rectangle, sphere, line, cone
    int32_t tile_x = 0;  // world tile
    int32_t tile_y = 0;
    int32_t tile_z = 0;
    int32_t shape_ints[THING_SHAPE_INT_COUNT] = {0, 0, 0, 0};
    float shape_values[THING_SHAPE_VALUE_COUNT] = {0, 0, 0, 0, 0, 0};
    uint8_t location_flags = 0;
    // THING_ITEM
    ItemInstance* item = nullptr;
    int16_t components[THING_ITEM_INDEX_COUNT] = {-1, -1, -1, -1, -1, -1};  // the component and its sub-parts
    int32_t item_sub_index = -1;
    // THING_GROUND_OBJECT
    MapContent* ground_object = nullptr;

    int16_t kind = THING_NONE;  // THING_KIND
};

// True when both name the same thing: same kind and, for a creature, the same entry, four
// indices and sub-index (not the flags); for a location the tile only; for an item the item, six
// indices and sub-index; for a ground object the content. Other kinds, -1 included, always match.
bool thing_refs_equal(const ThingRef& a, const ThingRef& b);

// Clears the fields of the current kind and keeps the kind. A location keeps its tile and the
// shape parameters past the first three ints.
void reset_thing_ref(ThingRef& ref);
