/*
 * Turns an amount of spilled blood into a pool and puts it in the creature's tile. pour_blood_pool
 * limits the amount, has make_blood_pool build the content, and then settles who owns it.
 */
#include "sim/blood_pool.h"

#include <algorithm>
#include <vector>

#include "defs/species.h"
#include "sim/creature.h"
#include "world/active_area.h"
#include "world/map_content.h"
#include "world/tile_queries.h"

std::unique_ptr<MapContent> make_blood_pool(const CreatureEntry& entry, const CreatureBody& body, int32_t amount) {
    const BodyDefinition* definition = body.body_definition;
    if (!definition || !definition->circulatory_material) return nullptr;
    auto content = std::make_unique<MapContent>();
    content->kind = CONTENT_MATERIAL_POOL;
    content->pool = std::make_unique<MaterialPool>();
    MaterialPool& pool = *content->pool;
    // A deep copy, so the overrides set below change this pool and not the caste's shared
    // material.
    deep_copy_material_ref(pool.material, *definition->circulatory_material);
    // The narrowing relies on the caller's limit; pour_blood_pool clamps before it calls.
    pool.amount = static_cast<int16_t>(amount);
    pool.temperature = SPILLED_POOL_TEMPERATURE;
    pool.heat_remainder = 0;
    pool.offset_x = entry.offset_x;
    pool.offset_y = entry.offset_y;
    pool.height = entry.offset_z;
    const std::vector<int32_t>& slots = definition->circulatory_variations;
    if (!slots.empty()) {
        pool.material.overrides.clear();
        pool.material.overrides.resize(slots.size());
        for (size_t state = 0; state < slots.size(); ++state) {
            const int32_t slot = slots[state];
            // A state without a usable slot keeps its null override, and the list still holds one
            // place per state.
            if (slot < 0 || static_cast<size_t>(slot) >= body.colour_patterns.size() ||
                !body.colour_patterns[static_cast<size_t>(slot)])
                continue;
            auto pattern = std::make_unique<ColourPattern>();
            copy_colour_pattern(*pattern, *body.colour_patterns[static_cast<size_t>(slot)]);
            pool.material.overrides[state] = std::move(pattern);
        }
    }
    return content;
}

int32_t pour_blood_pool(const CreatureEntry& entry, const CreatureBody& body, int32_t amount) {
    // A pool holds at most MAX_POOL_AMOUNT; the rest waits for the next pool.
    amount = std::clamp(amount, 0, MAX_POOL_AMOUNT);
    if (amount == 0) return 0;
    if (std::unique_ptr<MapContent> pool = make_blood_pool(entry, body, amount)) {
        // Ownership passes to the tile only when placing succeeds, so the pointer is released
        // first and deleted here on failure.
        MapContent* raw = pool.release();
        if (!place_in_tile(raw, loaded_blocks, entry.block_tile_x, entry.block_tile_y, entry.block_tile_z,
                           entry.block_index))
            delete raw;  // merged into a pool already there, or refused
    }
    // The amount counts as taken even when no pool was made or placed, so a caller that subtracts
    // it still makes progress.
    return amount;
}
