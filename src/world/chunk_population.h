// What a local cell keeps while it is not loaded (StoredObject with StoredItem or StoredPool)
// and the ground-cover patches of plant-like populations (GroundPattern, create_ground_pattern).
// Until the chunk contents are built, create_ground_pattern makes a pattern only for species
// entries: a grouping entry would first need its species created.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "stock/def_file.h"
#include "stock/material.h"

struct ItemInstance;
struct LocalGrid;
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
// and position; width and height are the local cell's size in tiles. `list` is the population
// list the entry belongs to.
void create_ground_pattern(std::vector<std::unique_ptr<PopulationParams>>& list, PopulationParams& entry,
                           LocalGrid& grid, int width, int height);
