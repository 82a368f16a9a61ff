/*
 * Puts items and material pools into map tiles and takes them out again. A tile may point at a
 * kind shared within its block, so placing a content first gives the tile a kind of its own, whose
 * list holds what lies there. place_in_block_tile refuses an item already present, merges equal
 * pools, and otherwise lists and registers the content. free_tile_object undoes these links before
 * it deletes the content.
 */
#include "world/map_content.h"

#include <algorithm>

#include "items/item_instance.h"
#include "world/active_area.h"
#include "world/ground_objects.h"
#include "world/map_chunk.h"
#include "world/tile_queries.h"

namespace {

// Must hold before block_tile_index is used: tile (0, 8, 0) would give index 32, which belongs to
// tile (1, 0, 0).
bool in_block(int32_t x, int32_t y, int32_t z) {
    return x >= 0 && x < BLOCK_TILES_X && y >= 0 && y < BLOCK_TILES_Y && z >= 0 && z < BLOCK_TILES_Z;
}

// The tile's own kind, made from its shared kind when it has none; null when the tile's kind
// index names no kind.
TileKind* own_kind_of(MapBlock& block, int32_t x, int32_t y, int32_t z) {
    MapTile& tile = block.tiles[static_cast<size_t>(block_tile_index(x, y, z))];
    if (tile.flags & TILE_OWN_KIND) {
        if (tile.kind_index < 0 || static_cast<size_t>(tile.kind_index) >= block.own_kinds.size()) return nullptr;
        return block.own_kinds[static_cast<size_t>(tile.kind_index)].get();
    }
    if (tile.kind_index < 0 || static_cast<size_t>(tile.kind_index) >= block.shared_kinds.size()) return nullptr;
    const TileKind* shared = block.shared_kinds[static_cast<size_t>(tile.kind_index)].get();
    if (!shared) return nullptr;
    // Only shape and owner are copied. Contents cannot go into the shared kind, since each tile
    // pointing at it would then seem to hold them.
    auto own = std::make_unique<TileKind>(init_tile_kind(shared->shape, shared->block, static_cast<uint8_t>(x),
                                                         static_cast<uint8_t>(y), static_cast<uint8_t>(z)));
    // Taken before the push, so it is the position the new kind will get: with 5 own kinds it is
    // 5.
    tile.kind_index = static_cast<int16_t>(block.own_kinds.size());
    tile.flags |= TILE_OWN_KIND;
    block.own_kinds.push_back(std::move(own));
    // The kinds are held by pointer, so this address, kept in MapContent::tile, survives growth of
    // the list.
    return block.own_kinds.back().get();
}

bool is_energy(const MaterialRef& ref) {
    const Material* material = resolve_material_ref(ref);
    // A material that does not resolve or a state out of range counts as not energy, so such pools
    // can merge.
    if (!material || ref.state < 0 || static_cast<size_t>(ref.state) >= material->states.size()) return false;
    const MaterialState* state = material->states[static_cast<size_t>(ref.state)].get();
    return state && state->kind == STATE_ENERGY;
}

// Takes `pool` into `kept`: the amount-weighted temperature, the amounts summed up to the cap.
void merge_pool(MaterialPool& kept, const MaterialPool& pool) {
    // 64 bits are needed for the products below: at amount 30000 a temperature above 71582 would
    // overflow 32 bits.
    const int64_t total = int64_t{kept.amount} + pool.amount;
    // Avoids dividing by zero. Example: 100 at temperature 50 taking in 300 at 10 gives (3000 +
    // 5000) / 400 = 20.
    if (total >= 1)
        kept.temperature = static_cast<int32_t>(
            (int64_t{pool.temperature} * pool.amount + int64_t{kept.amount} * kept.temperature) / total);
    // The cap also keeps the sum within int16_t: 20000 + 15000 is stored as 30000.
    kept.amount = static_cast<int16_t>(std::min<int64_t>(total, MAX_POOL_AMOUNT));
}

}  // namespace

bool place_in_tile(MapContent* content, std::vector<MapBlock*>& blocks, int32_t x, int32_t y, int32_t z,
                   int32_t block_index) {
    if (block_index < 0 || static_cast<size_t>(block_index) >= blocks.size()) return false;
    return place_in_block_tile(content, blocks[static_cast<size_t>(block_index)], x, y, z);
}

bool place_in_block_tile(MapContent* content, MapBlock* block, int32_t x, int32_t y, int32_t z) {
    if (!content || !block || !in_block(x, y, z)) return false;
    // Made before the payload checks, so a refused content can still leave the tile with its own
    // kind.
    TileKind* kind = own_kind_of(*block, x, y, z);
    if (!kind) return false;
    if (content->kind == CONTENT_ITEM_PLACEMENT) {
        if (!content->placement) return false;
        // Compares item addresses, so two separate items that are alike can share a tile.
        for (const MapContent* other : kind->contents)
            if (other && other->kind == CONTENT_ITEM_PLACEMENT && other->placement &&
                other->placement->item == content->placement->item)
                return false;
    } else if (content->kind == CONTENT_MATERIAL_POOL) {
        if (!content->pool) return false;
        for (MapContent* other : kind->contents) {
            if (!other || other->kind != CONTENT_MATERIAL_POOL || !other->pool) continue;
            if (!material_refs_equal(other->pool->material, content->pool->material)) continue;
            // Leaves the loop without merging, and the energy pool is added below as a separate
            // content.
            if (is_energy(content->pool->material)) break;
            merge_pool(*other->pool, *content->pool);
            return false;
        }
    }
    // Nothing below returns false, so a refused or merged content is never listed or registered.
    add_ground_object(content);
    content->tile = kind;
    register_ground_object(content);
    kind->contents.push_back(content);
    return true;
}

bool place_at_global_tile(MapContent* content, std::vector<MapBlock*>& blocks, int32_t gx, int32_t gy, int32_t gz) {
    TilePosition at;
    if (!content || !find_block_at(at, gx, gy, gz)) return false;
    if (static_cast<size_t>(at.block) >= blocks.size() || !blocks[static_cast<size_t>(at.block)]) return false;
    TileKind* kind = own_kind_of(*blocks[static_cast<size_t>(at.block)], at.x, at.y, at.z);
    if (!kind) return false;
    // Both directions are set, since free_tile_object finds the tile's list through this pointer.
    content->tile = kind;
    kind->contents.push_back(content);
    return true;
}

void register_ground_object(MapContent* content) {
    if (content && content->kind == CONTENT_ITEM_PLACEMENT && content->placement && content->placement->item)
        add_back_ref(content->placement->item->back_refs, BACKREF_GROUND, content, nullptr, nullptr);
}

void free_tile_object(MapContent* content, bool erase_from_tile) {
    if (!content) return;
    const bool placed_item = content->kind == CONTENT_ITEM_PLACEMENT && content->placement;
    if (placed_item && content->placement->item)
        remove_back_ref(content->placement->item->back_refs, BACKREF_GROUND, content, nullptr, nullptr);
    // Has to come before the delete, or records referring to this content would be left with a
    // dangling pointer.
    drop_all_back_refs(content->back_refs);
    auto listed = std::find(ground_objects.begin(), ground_objects.end(), content);
    // A content placed by place_at_global_tile may not have been listed, so its absence is
    // accepted.
    if (listed != ground_objects.end()) ground_objects.erase(listed);
    if (placed_item) content->placement->extra.reset();
    // Without erase_from_tile the tile's list still holds the pointer after the delete, so the
    // caller must deal with that list.
    if (erase_from_tile && content->tile) {
        auto& contents = content->tile->contents;
        auto in_tile = std::find(contents.begin(), contents.end(), content);
        if (in_tile != contents.end()) contents.erase(in_tile);
    }
    destroy_map_content(*content);
    delete content;
}

void destroy_map_content(MapContent& content) {
    if (content.placement) destroy_item_placement_payload(*content.placement);
    content.placement.reset();
    if (content.pool) destroy_pool_payload(*content.pool);
    content.pool.reset();
    // Only releases the list's storage; undoing the referring records is the work of
    // drop_all_back_refs, which free_tile_object calls earlier.
    BackRefList().swap(content.back_refs);
}

void destroy_item_placement_payload(GroundItemPlacement& placement) { placement.extra.reset(); }

void destroy_pool_payload(MaterialPool& pool) { destroy_material_ref(pool.material); }
