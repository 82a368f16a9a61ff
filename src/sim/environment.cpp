#include "sim/environment.h"

#include <algorithm>

#include "items/item_instance.h"
#include "items/item_world.h"
#include "platform/host.h"
#include "sim/reactions.h"
#include "sim/world_clock.h"
#include "stock/material.h"
#include "world/active_area.h"
#include "world/chunk_population.h"
#include "world/field_layers.h"
#include "world/ground_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"

namespace {

const MaterialState* current_state(const MaterialRef& ref) {
    const Material* material = resolve_material_ref(ref);
    if (!material || ref.state < 0 || static_cast<size_t>(ref.state) >= material->states.size()) return nullptr;
    return material->states[static_cast<size_t>(ref.state)].get();
}

bool is_energy_state(const MaterialRef& ref) {
    const MaterialState* state = current_state(ref);
    return state && state->kind == STATE_ENERGY;
}

void update_ground_item(MapContent& content) {
    GroundItemPlacement* placement = content.placement.get();
    if (!placement || !placement->item || !content.tile || !content.tile->block) return;
    // The heat work may change the lists; the place is read first.
    MapBlock* block = content.tile->block;
    const TileKind& tile = *content.tile;
    const int32_t x = tile.tile_x, y = tile.tile_y, z = tile.tile_z;
    const float offset_x = placement->offset_x, offset_y = placement->offset_y, height = placement->height;
    ItemInstance& item = *placement->item;
    heat_item(item, sample_temperature_in_block(*block));
    HeatOutputList output;
    update_item_state(item, output);
    place_heat_output(output, block, x, y, z, offset_x, offset_y, height);
}

// The first other pool of the same tile with an equal material takes this one in: the
// amount-weighted temperature, the amounts summed up to the cap; this one is left empty. Only the
// pool's own tile is searched, so that material never moves across the map when it changes state.
void absorb_into_equal_pool(MapContent& content) {
    MaterialPool& pool = *content.pool;
    for (MapContent* other : ground_objects) {
        if (!other || other == &content || other->kind != CONTENT_MATERIAL_POOL || !other->pool) continue;
        if (other->tile != content.tile) continue;
        if (!material_refs_equal(other->pool->material, pool.material)) continue;
        MaterialPool& kept = *other->pool;
        const int64_t a = pool.amount, b = kept.amount;
        if (a + b >= 1)
            kept.temperature = static_cast<int32_t>((b * kept.temperature + a * pool.temperature) / (a + b));
        kept.amount = static_cast<int16_t>(std::min<int64_t>(a + b, MAX_POOL_AMOUNT));
        pool.amount = 0;
        return;
    }
}

// May free the content.
void update_ground_pool(MapContent& content) {
    MaterialPool* pool = content.pool.get();
    if (!pool) return;
    if (is_energy_state(pool->material)) {
        pool->amount = static_cast<int16_t>(pool->amount >> 1);
    } else if (content.tile && content.tile->block) {
        step_pool_temperature(*pool, sample_temperature_in_block(*content.tile->block));
        if (update_pool_state(*pool) && !is_energy_state(pool->material)) absorb_into_equal_pool(content);
    }
    if (pool->amount < 1) free_tile_object(&content, true);
}

}  // namespace

void update_ground_objects() {
    // The spine's record of its world steps (headless runs and the game tick's tests read it).
    host_trace("update_ground_objects");
    if (tick_counter % 10 == 0) {
        size_t index = ground_objects.size();
        while (index > 0) {
            --index;
            MapContent* content = ground_objects[index];
            if (content && content->kind == CONTENT_ITEM_PLACEMENT)
                update_ground_item(*content);
            else if (content && content->kind == CONTENT_MATERIAL_POOL)
                update_ground_pool(*content);
            // A freed pool leaves the list; placed pieces join its end.
            index = std::min(index, ground_objects.size());
        }
    }
    remove_flagged_items();
}

void update_environment_point(EnvironmentPoint&, int32_t, HeatOutputList&) {}

void update_environment_points() {
    host_trace("update_environment_points");
    if (tick_counter % 10 != 0) return;
    for (size_t i = environment_points.size(); i-- > 0;) {
        EnvironmentPoint* point = environment_points[i].get();
        if (!point) continue;
        const int32_t temperature = sample_temperature(point->tile_x, point->tile_y, point->tile_z, point->block);
        HeatOutputList output;
        update_environment_point(*point, temperature, output);
        if (output.empty()) continue;
        MapBlock* block = point->block >= 0 && static_cast<size_t>(point->block) < loaded_blocks.size()
                              ? loaded_blocks[static_cast<size_t>(point->block)]
                              : nullptr;
        place_heat_output(output, block, point->tile_x, point->tile_y, point->tile_z, point->offset_x,
                          point->offset_y, point->height);
    }
}
