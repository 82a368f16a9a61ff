/*
 * Draws a random lie for an item, and puts an item on the ground of an actor's tile wrapped in a
 * map content whose payload holds the item, the actor's offsets and the lie. An accepted content
 * is left to the tile; a refused one is torn down here, payload first, and the item itself is left
 * alone.
 */
#include "sim/action_placement.h"

#include <cmath>
#include <memory>

#include "platform/random.h"
#include "sim/creature.h"
#include "world/active_area.h"
#include "world/map_content.h"

PlacementLie random_lie() {
    PlacementLie lie;
    lie.turn = static_cast<float>(random_below(1000)) * 0.00628f;
    // The largest draw, 999, gives about 6.274, just under 2 pi, so sine and cosine cover nearly
    // the whole circle.
    const float r = static_cast<float>(random_below(1000)) * 0.00628f;
    lie.direction_x = std::sin(r);
    lie.direction_y = std::cos(r);
    lie.last_value = 0.0f;
    return lie;
}

bool place_item_at_actor(const CreatureEntry& actor, ItemInstance* item, const PlacementLie& lie) {
    if (!item) return false;
    auto* content = new MapContent();
    content->kind = CONTENT_ITEM_PLACEMENT;
    content->placement = std::make_unique<GroundItemPlacement>();
    GroundItemPlacement& placement = *content->placement;
    placement.item = item;
    placement.offset_x = actor.offset_x;
    placement.offset_y = actor.offset_y;
    placement.height = actor.offset_z;
    placement.turn = lie.turn;
    placement.direction_x = lie.direction_x;
    placement.direction_y = lie.direction_y;
    placement.last_value = lie.last_value;
    if (place_in_tile(content, loaded_blocks, actor.block_tile_x, actor.block_tile_y, actor.block_tile_z,
                      actor.block_index))
        return true;
    // release() empties the content's pointer first, so neither destroy_map_content nor the
    // content's destructor can reach the freed placement.
    delete_item_placement_payload(content->placement.release(), 1);
    destroy_map_content(*content);
    delete content;
    return false;
}

void delete_item_placement_payload(GroundItemPlacement* placement, uint32_t flags) {
    if (!placement) return;
    destroy_item_placement_payload(*placement);
    if (flags & 1u) delete placement;
}

void delete_pool_payload(MaterialPool* pool, uint32_t flags) {
    if (!pool) return;
    destroy_pool_payload(*pool);
    if (flags & 1u) delete pool;
}
