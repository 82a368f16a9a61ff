// What a local cell keeps while it is not loaded (StoredObject with StoredItem or StoredPool),
// filling a chunk that has just been built (spawn_chunk_contents: its stored things, the members
// of its sites, creatures drawn from the population entries of every level), the creatures and
// environment points one population entry yields (create_chunk_creatures, which makes a
// grouping's species the first time), and the ground-cover patches of plant-like populations
// (GroundPattern, create_ground_pattern).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "stock/def_file.h"
#include "stock/material.h"

struct AreaGrid;
struct ItemInstance;
struct LocalGrid;
struct MapBlock;
struct MapChunk;
struct PopulationParams;

enum STORED_OBJECT_KIND : int16_t { STORED_ITEM = 0, STORED_POOL = 1 };

// An item left lying in an unloaded cell; the item itself stays in world_items.
struct StoredItem {
    ItemInstance* item = nullptr;  // not owned
    int32_t x = 0;                 // global tile; x = -1 asks for a random standable tile
    int32_t y = 0;
    int32_t z = 0;
    float offset_x = 0.0f;  // inside the tile, 0 to 20
    float offset_y = 0.0f;
    float height = 0.0f;
    float turn = 0.0f;
    float direction_x = 0.0f;
    float direction_y = 0.0f;
    float last_value = 0.0f;
};

// A pool of material left in an unloaded cell; its temperature is not kept.
struct StoredPool {
    MaterialRef material;  // owned deep copy
    int16_t amount = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float height = 0.0f;
};

// Owns the record its kind names.
struct StoredObject {
    int16_t kind = STORED_ITEM;  // STORED_OBJECT_KIND
    std::unique_ptr<StoredItem> item;
    std::unique_ptr<StoredPool> pool;
};

// Frees the stored record (a pool's material with it); a stored item's ItemInstance is untouched.
void destroy_stored_object(StoredObject& object);

// A small plant or swarm drawn as an animated quad on the ground instead of having a body.
// Life files keep each point as these 100 bytes, so the layout is fixed.
struct EnvironmentPoint {
    int32_t species = 0;  // into species_table
    int32_t tile_x = 0;   // inside the block: 0..7, 0..7, 0..3
    int32_t tile_y = 0;
    int32_t tile_z = 0;
    int32_t block = 0;  // into loaded_blocks
    int32_t global_x = 0;
    int32_t global_y = 0;
    int32_t global_z = 0;
    float offset_x = 10.0f;  // the tile centre
    float offset_y = 10.0f;
    float height = -1.0f;  // worked out once the chunk is set up
    float texture_coords[10] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f};  // five (u, v)
    uint8_t frame = 0;  // 0..23; frame / 8 picks one of three textures
    uint8_t padding[3] = {0, 0, 0};
    int32_t temperature = 3100;
    int32_t spare = 0;
    int32_t cycle = 0;  // 1000..1999
};
static_assert(sizeof(EnvironmentPoint) == 100, "life files keep environment points as 100 bytes");

extern std::vector<std::unique_ptr<EnvironmentPoint>> environment_points;

// Fills a chunk build_chunk has just built (its 256 blocks start at chunk.first_block in
// loaded_blocks): the local cell's stored things come back into their tiles (the stored list is
// emptied); when the chunk holds its cell's ground, the unplaced members of the cell's sites
// appear and creatures are drawn from the population entries, local cell first, universe last.
// Draws from random_state, which holds the chunk's seed.
void spawn_chunk_contents(MapChunk& chunk, LocalGrid& local_grid, AreaGrid& area_grid);

// Makes what one entry of `list` yields inside blocks[first_block .. end_block - 1]: a grouping
// first gets a new species (one of its groups used, a species entry appended to `list`); then a
// small kind in large or enormous groups gives environment points, any other a group of
// creatures appended to creature_list. Nothing is made where no standable tile is found.
void create_chunk_creatures(std::vector<std::unique_ptr<PopulationParams>>& list, PopulationParams& entry,
                            std::vector<MapBlock*>& blocks, int32_t first_block, int32_t end_block);

enum GROUND_PATTERN_MODE : uint8_t { PATTERN_SINGLE_TILE = 0, PATTERN_PATCH = 1, PATTERN_WHOLE_CELL = 2 };
constexpr int PATTERN_PATCH_SIZE = 8;

// A patch of a plant-like species painted on the ground texture.
struct GroundPattern {
    int32_t species = 0;
    uint8_t density = 0;  // percent
    uint8_t mode = PATTERN_SINGLE_TILE;  // GROUND_PATTERN_MODE
    std::vector<uint8_t> mask;  // percentages: none (mode 0), 8 x 8 (mode 1), width x height (mode 2)
    int16_t mask_width = 0;
    int16_t mask_height = 0;
    int16_t x = 0;  // tile of the pattern's corner in the local cell
    int16_t y = 0;
};

// Adds one GroundPattern for the entry's species to the local grid, drawing its density, mode
// and position; width and height are the local cell's size in tiles. A grouping first gets a new
// species (any group size, one of its groups used, a species entry appended to `list`, the
// population list the entry belongs to).
void create_ground_pattern(std::vector<std::unique_ptr<PopulationParams>>& list, PopulationParams& entry,
                           LocalGrid& grid, int width, int height);
