/*
 * Sets up a hunt by editing the loaded world directly: other creatures are cleared away, the
 * player's view is built, and a hunter is placed on a tile found by searching outwards from the
 * prey. Creatures are recorded twice, in creature_list and as markers in the block they stand in,
 * and the helpers keep both in step. Positions in a block are used for tiles and sight, world
 * tiles for distances.
 */
#include "support/hunt_scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "defs/species.h"
#include "sim/creature.h"
#include "support/stock_world.h"
#include "world/active_area.h"
#include "world/field_of_view.h"
#include "world/loaded_creatures.h"
#include "world/world_sites.h"
#include "world/map_chunk.h"

namespace {

constexpr int32_t VIEW_RADIUS = 20;

// Tile coordinates are local to a block, so only the markers of that block can match. The block
// index must be valid, hence the position normalised first.
bool tile_taken(const TilePosition& at) {
    for (const CreatureMarker& marker : loaded_blocks[static_cast<size_t>(at.block)]->creature_markers)
        if (marker.tile_x == at.x && marker.tile_y == at.y && marker.tile_z == at.z) return true;
    return false;
}

// Traces from each end, so that a clear line one way is not taken as proof of the other.
bool in_sight_both_ways(const TilePosition& a, const TilePosition& b) {
    return trace_line_of_sight(a.x, a.y, a.z, a.block, b.x, b.y, b.z, b.block) &&
           trace_line_of_sight(b.x, b.y, b.z, b.block, a.x, a.y, a.z, a.block);
}

}  // namespace

int32_t find_species_of_diet(int16_t diet, int32_t except) {
    for (size_t s = 0; s < species_table.size(); ++s)
        if (static_cast<int32_t>(s) != except && species_table[s] && species_table[s]->diet == diet)
            return static_cast<int32_t>(s);
    return -1;
}

// Counts down so that a removal does not shift the entries still to be visited. The site member is
// released first, while the entry still exists.
void remove_all_but_player() {
    for (auto i = static_cast<int32_t>(creature_list.size()); i-- > 0;) {
        if (i == player_index) continue;
        CreatureEntry& entry = *creature_list[static_cast<size_t>(i)];
        if (entry.site_member) entry.site_member->placed = 0;
        remove_creature_entry(i, 1);
    }
}

bool build_player_view() {
    CreatureEntry* player = find_player_entry();
    if (!player) return false;
    build_view_mask(VIEW_RADIUS, view_mask_radius, view_mask);
    build_falloff_mask(5, falloff_mask_radius, falloff_mask);
    update_field_of_view(player->block_tile_x, player->block_tile_y, player->block_tile_z, player->block_index,
                         VIEW_RADIUS, *player);
    return true;
}

// With distance 10 the first try is (10, 0) on the prey's level, then one level up, one down and
// so on, before -x, +y and -y. Side offsets grow only in the positive direction, so the last tries
// are diagonal, about 14 tiles away.
bool find_tile_in_sight(const CreatureEntry& prey, int32_t distance, TilePosition& out) {
    const TilePosition from{prey.block_tile_x, prey.block_tile_y, prey.block_tile_z, prey.block_index};
    // Along +x, -x, +y, -y in turn, the side offset growing, the level nearest first.
    static const int32_t sides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    static const int32_t levels[] = {0, 1, -1, 2, -2, 3, -3};
    for (int32_t side = 0; side <= distance; ++side)
        for (const auto& s : sides)
            for (const int32_t dz : levels) {
                const int32_t dx = s[0] != 0 ? s[0] * distance : side;
                const int32_t dy = s[1] != 0 ? s[1] * distance : side;
                TilePosition at{from.x + dx, from.y + dy, from.z + dz, from.block};
                // Normalising comes first because it may move the position into a neighbouring
                // block; the later tests use the resulting block index.
                if (!normalize_block_position(loaded_blocks, at) || !is_standable_tile(loaded_blocks, at) ||
                    tile_taken(at) || !in_sight_both_ways(at, from))
                    continue;
                out = at;
                return true;
            }
    return false;
}

// The creature is first made on a drawn tile and then moved. It is the last entry in the list,
// which gives the index its markers carry.
CreatureEntry* add_creature_at(const TilePosition& at, int32_t species) {
    CreatureEntry* entry = add_standing_creature(false, 0, -1, species);
    if (!entry) return nullptr;
    const auto index = static_cast<int16_t>(creature_list.size() - 1);
    auto& old_markers = loaded_blocks[static_cast<size_t>(entry->block_index)]->creature_markers;
    // Must happen before set_entry_tile changes block_index, or the old block would keep a marker
    // for a creature that has left.
    old_markers.erase(std::remove_if(old_markers.begin(), old_markers.end(),
                                     [index](const CreatureMarker& m) { return m.creature_index == index; }),
                      old_markers.end());
    set_entry_tile(*entry, loaded_blocks, at);
    entry->offset_x = 10.0f;
    entry->offset_y = 10.0f;
    // Comes after the tile and the x and y offsets, since the height is looked up from the entry's
    // position.
    entry->offset_z = terrain_height_at(*entry);
    loaded_blocks[static_cast<size_t>(at.block)]->creature_markers.push_back(CreatureMarker{
        index, static_cast<int16_t>(at.x), static_cast<int16_t>(at.y), static_cast<int16_t>(at.z)});
    return entry;
}

// Changes only the mind that is current now; false when there is no creature or its mind index
// lies outside the intents.
bool set_fear_and_aggression(CreatureEntry& entry, int32_t fear, int32_t aggression) {
    Creature* creature = creature_of_entry(&entry);
    if (!creature || creature->current_mind < 0 || static_cast<size_t>(creature->current_mind) >= creature->intents.size())
        return false;
    MindIntent& intent = *creature->intents[static_cast<size_t>(creature->current_mind)];
    intent.fear = fear;
    intent.aggression = aggression;
    return true;
}

// World tiles make this work across blocks. Three tiles apart along x with offsets 10 and 15 gives
// 3 * 20 + 5 = 65 units.
double entry_distance(const CreatureEntry& a, const CreatureEntry& b) {
    const double dx = static_cast<double>(b.world_tile_x - a.world_tile_x) * 20.0 + (b.offset_x - a.offset_x);
    const double dy = static_cast<double>(b.world_tile_y - a.world_tile_y) * 20.0 + (b.offset_y - a.offset_y);
    const double dz = static_cast<double>(b.world_tile_z - a.world_tile_z) * 20.0 + (b.offset_z - a.offset_z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
