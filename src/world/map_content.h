// Things lying in a tile (MapContent): an item placement or a material pool, how they are put
// into a tile (merging equal pools, refusing an item already there), registered on their item,
// and taken out of the map and freed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "items/item_model.h"
#include "sim/back_refs.h"
#include "stock/material.h"

struct ItemInstance;
struct MapBlock;
struct TileKind;

enum MAP_CONTENT_KIND : int16_t { CONTENT_ITEM_PLACEMENT = 0, CONTENT_MATERIAL_POOL = 1 };

// The most a pool holds; what a merge brings beyond it is lost.
constexpr int32_t MAX_POOL_AMOUNT = 30000;

// What the renderer keeps with a lying item: its model posed once on the first frame it is seen.
struct PlacementDrawRecord {
    ItemPlacement placement;
};

struct GroundItemPlacement {
    ItemInstance* item = nullptr;  // not owned; the item stays in world_items
    float offset_x = 0;            // inside the tile, 0 to 20 world units
    float offset_y = 0;
    float height = 0;  // above the base of the tile
    float turn = 0;    // facing, radians
    float direction_x = 0;  // sine and cosine of the lying direction
    float direction_y = 0;
    float last_value = 0;  // kept and stored with the others
    std::unique_ptr<PlacementDrawRecord> extra;  // freed when the content leaves its tile
};

struct MaterialPool {
    MaterialRef material;
    int16_t amount = 1;  // 1 to MAX_POOL_AMOUNT
    int32_t temperature = 0;
    int32_t heat_remainder = 0;
    float offset_x = 0;
    float offset_y = 0;
    float height = 0;
};

struct MapContent {
    // The payload: `placement` for kind 0, `pool` for kind 1.
    std::unique_ptr<GroundItemPlacement> placement;
    std::unique_ptr<MaterialPool> pool;
    int16_t kind = CONTENT_ITEM_PLACEMENT;  // MAP_CONTENT_KIND
    BackRefList back_refs;                  // the records that refer to this content
    TileKind* tile = nullptr;               // the own kind of the tile it lies in; set when placed
};

// Puts a content into tile (x, y, z) of loaded_blocks[block_index] / of `block`: the tile gets
// its own kind if it had none; an item already lying there is refused; a pool equal to one
// there (not energy) merges into it. False when the tile did not take the content (refused,
// merged, or no such tile): the caller still owns it. True: the tile holds it, it is listed in
// ground_objects and registered on its item.
bool place_in_tile(MapContent* content, std::vector<MapBlock*>& blocks, int32_t x, int32_t y, int32_t z,
                   int32_t block_index);
bool place_in_block_tile(MapContent* content, MapBlock* block, int32_t x, int32_t y, int32_t z);
// Puts a content read from a life file into the tile at global tile coordinates without merging,
// listing or registering it (the reader does those). False when that tile is not loaded.
bool place_at_global_tile(MapContent* content, std::vector<MapBlock*>& blocks, int32_t gx, int32_t gy, int32_t gz);
// Gives an item placement its back-reference on the item.
void register_ground_object(MapContent* content);
// Removes a content from the map and frees it (it was allocated with new): its item's
// back-reference goes, every record that refers to it is undone, it leaves ground_objects and,
// with erase_from_tile, its tile's contents (the tile keeps its own kind).
void free_tile_object(MapContent* content, bool erase_from_tile);
// Frees a content's payload and its back-reference storage; the content itself stays.
void destroy_map_content(MapContent& content);
void destroy_item_placement_payload(GroundItemPlacement& placement);
void destroy_pool_payload(MaterialPool& pool);
