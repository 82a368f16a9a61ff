/*
 * Builds the names that log lines use and tests the seen bit of a creature's tile; missing data
 * gives empty text or false.
 */
#include "sim/creature_words.h"

#include "defs/species.h"
#include "sim/creature.h"
#include "world/active_area.h"
#include "world/map_chunk.h"

std::string species_name(int32_t species) {
    if (species < 0 || static_cast<size_t>(species) >= species_table.size() || !species_table[static_cast<size_t>(species)])
        return "";
    return text_or_empty(species_table[static_cast<size_t>(species)]->name);
}

std::string creature_title(const Creature& creature) {
    const CreatureBody* body = creature.body.get();
    // Without a body, species -1 makes species_name return "", so the title is just " the ".
    return std::string(body ? text_or_empty(body->name) : "") + " the " + species_name(body ? body->species : -1);
}

bool creature_is_seen(const CreatureEntry& entry) {
    if (entry.block_index < 0 || static_cast<size_t>(entry.block_index) >= loaded_blocks.size()) return false;
    const MapBlock* block = loaded_blocks[static_cast<size_t>(entry.block_index)];
    // The coordinates are checked before block_tile_index because its result indexes the block's
    // tiles directly, with no later range check.
    if (!block || entry.block_tile_x < 0 || entry.block_tile_x >= BLOCK_TILES_X || entry.block_tile_y < 0 ||
        entry.block_tile_y >= BLOCK_TILES_Y || entry.block_tile_z < 0 || entry.block_tile_z >= BLOCK_TILES_Z)
        return false;
    return block->tiles[static_cast<size_t>(block_tile_index(entry.block_tile_x, entry.block_tile_y, entry.block_tile_z))]
               .flags &
           TILE_SEEN;
}
