// Things in flight: thrown items, missiles and falling pieces (LooseObject, loose_objects):
// launching them from a body, their flight tick by tick (tumbling, falling, striking creatures,
// meeting the ground), laying them in a tile when they land, storing one that left the loaded
// map in the local cell it flew into, and their saved form.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "items/item_model.h"

class ByteReader;
class ByteWriter;

struct CreatureEntry;
struct GraspSet;
struct ItemInstance;

// Bit of LooseObject::flags.
constexpr int32_t LOOSE_GROUND_CHECKED = 0x01;  // the first-tick ground check has been made

struct LooseObject {
    ItemInstance* item = nullptr;  // not owned; the item stays in world_items
    std::unique_ptr<ItemPlacement> placement;  // the item's model posed for drawing; made on first need
    float spin_angle = 0.0f;                    // radians, 0 to 6.28
    float orientation[3] = {0.0f, 0.0f, 1.0f};  // the item's direction
    uint8_t no_item = 0;  // nonzero: no item, nothing registered
    // A copy of a creature's map position, moved with the object.
    int32_t tile_x = 0;  // in the block: 0 to 7, 0 to 7, 0 to 3
    int32_t tile_y = 0;
    int32_t tile_z = 0;
    int32_t block = 0;  // in loaded_blocks
    int32_t global_tile_x = 0;
    int32_t global_tile_y = 0;
    int32_t global_tile_z = 0;
    float offset_x = 0.0f;  // inside the tile, 0 to 20
    float offset_y = 0.0f;
    float offset_z = 0.0f;
    float velocity_x = 0.0f;  // world units per tick
    float velocity_y = 0.0f;
    float velocity_z = 0.0f;
    float spin_speed = 0.0f;  // radians per tick
    float tumble_a = 0.0f;    // the axis the orientation turns about
    float tumble_b = 0.0f;
    int32_t flags = 0;  // LOOSE_GROUND_CHECKED
    // Body serials of the creatures it has struck or must not strike (the launcher's first).
    std::vector<int32_t> already_hit;
};

// Every thing in flight, in launch order; it owns them.
extern std::vector<std::unique_ptr<LooseObject>> loose_objects;

// Advances every loose object one tick, from the last to the first, so removals do not disturb
// the walk.
void update_loose_objects();
// One tick of the object at `index`: tumble and spin, gravity, the first-tick ground check, the
// ground and creature tests, then landing, a blow, or the plain move. Nothing for an index
// outside the list.
void move_loose_object(int32_t index);
// Whether this tick's straight move from the position (block tile, block, offsets) by the
// velocity meets a ground or building face of the blocks it can reach. On a hit: the
// displacement from the start to the nearest crossing (map axes), the block it lies in and the
// index of the face in that block's face lists.
bool collide_loose_object(int32_t tile_x, int32_t tile_y, int32_t tile_z, int32_t block, float offset_x,
                          float offset_y, float offset_z, float velocity_x, float velocity_y, float velocity_z,
                          float& displacement_x, float& displacement_y, float& displacement_z, int32_t& hit_block,
                          int32_t& hit_triangle);
// Whether the ground surface of the position's tile column (in its block or a block above) lies
// above the position: the object is inside the ground.
bool land_loose_object(int32_t tile_x, int32_t tile_y, int32_t tile_z, int32_t block, float offset_x, float offset_y,
                       float offset_z);
// Appends the record and registers its flight back-reference on the item.
LooseObject* add_loose_object(std::unique_ptr<LooseObject> object);
// Frees what the record holds (its placement and its already-hit list); the item is not touched.
void destroy_loose_object(LooseObject& object);
// Drops the item's flight back-reference, destroys the record and erases it; the item stays.
// Nothing for an index outside the list.
void remove_loose_object(int32_t index);
// A loose object that left the loaded map: its item becomes a stored item without a tile of the
// local cell of the first world at its global tile (the area and local cells are made when
// missing), and every back-reference of the item is dropped, which removes the object. Where the
// world has no region cell the item is removed from the world instead. A record without an item
// is only removed. Nothing for an index outside the list.
void park_loose_object(int32_t index);
// Sends the item held at `held_index` of grasp `grasp_index` of the set into flight from the
// holding part's model point and returns its new record; null when that held thing is not an
// item. The item stays in world_items, and the grasp is left as it is, for the caller to let go
// of the item.
LooseObject* launch_held_item(CreatureEntry& entry, GraspSet& grasps, int32_t grasp_index, int32_t held_index,
                              float velocity_x, float velocity_y, float velocity_z, float spin_speed, float tumble_b,
                              float tumble_a);
// Sends `item` (a piece cut off the entry's body) into flight from the body part (adjunct -1: the
// part itself) with the given speeds, spin and tumble, from the part's model point when it has
// one, else from the creature's position; returns the new record (null without an item).
LooseObject* launch_from_body_part(CreatureEntry& entry, int32_t part, int32_t adjunct, float velocity_x,
                                   float velocity_y, float velocity_z, float spin_speed, float tumble_b,
                                   float tumble_a, ItemInstance* item);

// The saved form of one object. The item is saved as its save_index; the reader takes it as a
// position in world_items and refuses one outside it, as it refuses a truncated record or a
// hit-list count the bytes left cannot hold. The placement is not saved.
void write_loose_object(ByteWriter& out, const LooseObject& object);
bool read_loose_object(ByteReader& in, LooseObject& object);
