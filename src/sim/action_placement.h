// Putting what an action leaves behind (pieces, tissue, dropped or new items) on the ground of
// the actor's tile, and freeing the payloads of a placement its tile refused.
#pragma once

#include <cstdint>

struct CreatureEntry;
struct GroundItemPlacement;
struct ItemInstance;
struct MaterialPool;

// How an item lies in its tile; stored in the placement in this order.
struct PlacementLie {
    float turn = 0.0f;
    float direction_x = 0.0f;
    float direction_y = 0.0f;
    float last_value = 0.0f;
};

// A turn of random(1000) x 0.00628, then a second draw r of the same size giving the direction
// (sin r, cos r); last value 0. Two draws of the game's generator, in that order.
PlacementLie random_lie();

// Lays the item at the actor's offsets (x, y, and z as the height) in the actor's tile with the
// given lie. False when the tile refuses it: the placement is freed and the item stays wherever
// it was (in world_items when it was registered there).
bool place_item_at_actor(const CreatureEntry& actor, ItemInstance* item, const PlacementLie& lie);

// Deleting destructors of the two payload kinds of a map content: a placement frees its
// drawing record, a pool its material reference; with bit 0 of flags set the payload itself
// (allocated with new) is deleted too. A null payload does nothing.
void delete_item_placement_payload(GroundItemPlacement* placement, uint32_t flags);
void delete_pool_payload(MaterialPool* pool, uint32_t flags);
