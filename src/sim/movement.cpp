#include "sim/movement.h"

#include <cmath>
#include <variant>
#include <vector>

#include "platform/message_log.h"
#include "sim/body_strength.h"
#include "sim/creature.h"
#include "world/active_area.h"
#include "world/map_chunk.h"
#include "world/tile_queries.h"

namespace {

// The intent's behaviour modes the step sets: decide anew after a step, try a random step after
// a refused one; a step already under way (2) stays so.
constexpr uint8_t BEHAVIOUR_DECIDE = 0;
constexpr uint8_t BEHAVIOUR_RANDOM_STEP = 1;
constexpr uint8_t BEHAVIOUR_STEPPING = 2;

// Offsets this far out cannot come from a step; carrying them tile by tile would never end.
constexpr float FARTHEST_OFFSET = 1.0e6f;

MapBlock* block_at(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= loaded_blocks.size()) return nullptr;
    return loaded_blocks[static_cast<size_t>(index)];
}

void remove_marker(int32_t block_index, int32_t creature) {
    MapBlock* block = block_at(block_index);
    if (!block) return;
    auto& markers = block->creature_markers;
    for (auto it = markers.begin(); it != markers.end(); ++it)
        if (it->creature_index == creature) {
            markers.erase(it);
            return;
        }
}

void add_marker(const CreatureEntry& entry, int32_t creature) {
    MapBlock* block = block_at(entry.block_index);
    if (!block) return;
    block->creature_markers.push_back(CreatureMarker{static_cast<int16_t>(creature),
                                                     static_cast<int16_t>(entry.block_tile_x),
                                                     static_cast<int16_t>(entry.block_tile_y),
                                                     static_cast<int16_t>(entry.block_tile_z)});
}

// Whole tiles out of the offset into the world tile; false for an offset no step can reach.
bool carry_tiles(float& offset, int32_t& tile) {
    if (!(std::fabs(offset) < FARTHEST_OFFSET)) return false;
    while (offset < 0) {
        tile -= 1;
        offset += 20;
    }
    while (offset >= 20) {
        tile += 1;
        offset -= 20;
    }
    return true;
}

// The entry's block and block tile for its world tile; false when that is not loaded.
bool locate(CreatureEntry& entry) {
    TilePosition at;
    if (!find_block_at(at, entry.world_tile_x, entry.world_tile_y, entry.world_tile_z)) return false;
    entry.block_tile_x = at.x;
    entry.block_tile_y = at.y;
    entry.block_tile_z = at.z;
    entry.block_index = at.block;
    return true;
}

TilePosition position_of(const CreatureEntry& entry) {
    return TilePosition{entry.block_tile_x, entry.block_tile_y, entry.block_tile_z, entry.block_index};
}

// Whether another creature registered in the block stands closer than one tile.
bool crowded_in(const MapBlock& block, const CreatureEntry& entry, int32_t creature) {
    for (const CreatureMarker& marker : block.creature_markers) {
        const int32_t other_index = marker.creature_index;
        if (other_index == creature || other_index < 0 || static_cast<size_t>(other_index) >= creature_list.size())
            continue;
        const CreatureEntry* other = creature_list[static_cast<size_t>(other_index)].get();
        if (!other) continue;
        // Whole units: the offsets are truncated before they are compared.
        auto component = [](int32_t own_tile, int32_t other_tile, float own_offset, float other_offset) {
            return (int64_t{other_tile} - own_tile) * 20 - static_cast<int64_t>(own_offset) +
                   static_cast<int64_t>(other_offset);
        };
        const int64_t cx = component(entry.world_tile_x, other->world_tile_x, entry.offset_x, other->offset_x);
        const int64_t cy = component(entry.world_tile_y, other->world_tile_y, entry.offset_y, other->offset_y);
        const int64_t cz = component(entry.world_tile_z, other->world_tile_z, entry.offset_z, other->offset_z);
        // Far-off values (a stale marker) are not close; keep the squares from overflowing.
        if (cx <= -20 || cx >= 20 || cy <= -20 || cy >= 20 || cz <= -20 || cz >= 20) continue;
        if (cx * cx + cy * cy + cz * cz < 400) return true;
    }
    return false;
}

bool crowded(const CreatureEntry& entry, int32_t creature) {
    const MapBlock* own = block_at(entry.block_index);
    if (!own) return false;
    if (crowded_in(*own, entry, creature)) return true;
    bool close = false;
    for (int16_t neighbour : own->neighbours)
        if (const MapBlock* block = block_at(neighbour)) close = crowded_in(*block, entry, creature) || close;
    return close;
}

int32_t step_cost(float pace) {
    const double cost = static_cast<double>(pace) * pace * pace * 750.0;
    if (!(cost >= 1.0)) return 1;  // also a pace that is not a number
    if (cost >= 2147483647.0) return 2147483647;
    return static_cast<int32_t>(cost);
}

// Where the step goes, steps 3 to 9; false when it is refused.
bool take_step(CreatureEntry& entry, Creature& creature, int32_t index, const TilePosition& from, float pace) {
    if (!carry_tiles(entry.offset_x, entry.world_tile_x) || !carry_tiles(entry.offset_y, entry.world_tile_y))
        return false;
    if (!locate(entry)) return false;

    // Climbing onto higher ground: from a custom tile anywhere, from a surface tile into ground.
    while (is_floor_tile(loaded_blocks, position_of(entry))) {
        TilePosition came_from = from;
        if (!normalize_block_position(loaded_blocks, came_from)) return false;
        const bool may_climb = is_custom_tile(loaded_blocks, came_from) ||
                               (is_surface_tile(loaded_blocks, came_from) &&
                                is_ground_tile(loaded_blocks, position_of(entry)));
        if (!may_climb) return false;
        entry.world_tile_z += 1;
        if (!locate(entry)) return false;
    }
    // Down to the floor.
    while (!is_standable_tile(loaded_blocks, position_of(entry))) {
        entry.world_tile_z -= 1;
        if (!locate(entry)) return false;
    }
    entry.offset_z = terrain_height_at(entry);

    if (crowded(entry, index)) return false;

    if (!creature.body) return false;
    if (!spend_energy(*creature.body, step_cost(pace))) {
        if (creature.id == player_creature_id) add_log_message("&cOYou are too tired to move.  ");
        return false;
    }
    return true;
}

}  // namespace

bool move_creature_step(int32_t creature_index, int32_t action, float dx, float dy, float pace) {
    if (creature_index < 0 || static_cast<size_t>(creature_index) >= creature_list.size()) return true;
    CreatureEntry* entry = creature_list[static_cast<size_t>(creature_index)].get();
    Creature* creature = creature_of_entry(entry);
    if (!creature) return true;

    remove_marker(entry->block_index, creature_index);

    const TilePosition from = position_of(*entry);
    const float from_x = entry->offset_x, from_y = entry->offset_y, from_z = entry->offset_z;
    const int32_t from_world_x = entry->world_tile_x, from_world_y = entry->world_tile_y,
                  from_world_z = entry->world_tile_z;
    MoveActionPayload* move = nullptr;
    if (action >= 0 && static_cast<size_t>(action) < creature->active_actions.size())
        move = std::get_if<MoveActionPayload>(&creature->active_actions[static_cast<size_t>(action)]->payload);
    const float rest_x = move ? move->dx : 0.0f, rest_y = move ? move->dy : 0.0f;

    entry->offset_x += dx;
    entry->offset_y += dy;
    if (move) {
        move->dx -= dx;
        move->dy -= dy;
    }

    MindIntent* intent = nullptr;
    if (creature->current_mind >= 0 && static_cast<size_t>(creature->current_mind) < creature->intents.size())
        intent = creature->intents[static_cast<size_t>(creature->current_mind)].get();

    if (take_step(*entry, *creature, creature_index, from, pace)) {
        if (intent && intent->behaviour_mode != BEHAVIOUR_STEPPING) intent->behaviour_mode = BEHAVIOUR_DECIDE;
        add_marker(*entry, creature_index);
        return false;
    }

    entry->block_tile_x = from.x;
    entry->block_tile_y = from.y;
    entry->block_tile_z = from.z;
    entry->block_index = from.block;
    entry->offset_x = from_x;
    entry->offset_y = from_y;
    entry->offset_z = from_z;
    if (const MapBlock* block = block_at(from.block)) {
        entry->world_tile_x = block->origin_x + from.x;
        entry->world_tile_y = block->origin_y + from.y;
        entry->world_tile_z = block->origin_z + from.z;
    } else {
        entry->world_tile_x = from_world_x;
        entry->world_tile_y = from_world_y;
        entry->world_tile_z = from_world_z;
    }
    // The remaining displacement as it was, not re-added, so that rounding cannot creep in.
    if (move) {
        move->dx = rest_x;
        move->dy = rest_y;
    }
    if (intent) intent->behaviour_mode = BEHAVIOUR_RANDOM_STEP;
    add_marker(*entry, creature_index);
    return true;
}
