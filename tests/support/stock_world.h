// Test and benchmark helper: a headless world on the build's own stock folder, step by step.
// A temporary game folder links the build's stock folder; the default universe is created there
// from fixed seeds; ground textures and display lists go to recording fakes; a spot on land is
// chosen as a new life chooses one; and everything is torn down again. No test framework here,
// so the benchmarks use it too (world_fixture.h puts it into a GTest fixture).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "world/chunk_display_lists.h"
#include "world/ground_textures.h"

struct CreatureEntry;
struct MapChunk;

// The five seeds of the universe definition (all different, so a swapped seed shows).
struct StockUniverseSeeds {
    int32_t land = 1201;
    int32_t star = 3403;
    int32_t style = 5605;
    int32_t field = 7807;
    int32_t eco = 9009;
};

// True when the build's stock folder holds the default stock files.
bool stock_folder_ready();

// A temporary game folder with `stock` linked to the build's stock folder and an empty `save`,
// set as the game root while it lives; the previous root comes back and the folder goes at the
// end.
class TemporaryGameFolder {
public:
    TemporaryGameFolder() = default;
    ~TemporaryGameFolder();
    TemporaryGameFolder(const TemporaryGameFolder&) = delete;
    TemporaryGameFolder& operator=(const TemporaryGameFolder&) = delete;
    // False when the folder or the link could not be made.
    bool make();
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    std::string previous_root_;
};

// Ground textures and chunk display lists recorded instead of drawn while it lives.
struct RecordingWorldSinks {
    RecordingWorldSinks();
    ~RecordingWorldSinks();
    RecordingWorldSinks(const RecordingWorldSinks&) = delete;
    RecordingWorldSinks& operator=(const RecordingWorldSinks&) = delete;
    RecordingGroundTextures textures;
    RecordingChunkLists lists;
};

// The title's default universe definition with `seeds`, created (and written to save/) under
// the current game root, as the title creates it, after the built-in fields the program sets up
// at start-up. No entry is the player's (player_index -1); random_state is left at `after_seed`.
void create_stock_universe(const StockUniverseSeeds& seeds, int32_t after_seed);

// A spot on land in global tiles.
struct LandSpot {
    int32_t world = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t tries = 0;  // spots drawn until one was on land
};

// As a new life chooses its start, from random_state as it stands: a random world, whose world
// grid is appended to active_area; a temporary ActiveArea with a world grid of its own rebuilt
// ("s", z 0) at random x, y of the world until the first height of its first local grid is at
// least sea level, then unloaded with the player kept. A new life searches without end; this
// gives up after `max_tries` spots and returns false.
bool choose_land_spot(LandSpot& spot, int32_t max_tries = 500);

// Unloads every chunk, key and grid of active_area (the player too), clears the world and the
// definition tables, and empties the universe root.
void tear_down_stock_world();

// A creature of `species` and `caste` (-1: drawn) with its starting equipment, appended to
// creature_list and creature_handles on a standable tile of loaded blocks [first_block,
// end_block) (-1: to the last) with its block marker, its height from the ground under it; with
// `player` it becomes the player's entry. The tile is one no creature stands on when a few draws
// find one (two creatures on one tile would crowd each other still). Null when no tile is
// standable or the species or caste does not exist.
CreatureEntry* add_standing_creature(bool player, int32_t first_block = 0, int32_t end_block = -1,
                                     int32_t species = 0, int32_t caste = -1);

// Queues a walk of (dx, dy) world units (20 a tile) at `pace` for the creature's current mind,
// as the interface and the behaviour queue one: a move order, begun by the next world step.
// False when the creature has no intent for that mind.
bool queue_walk(CreatureEntry& entry, float dx, float dy, float pace);

// `ticks` world steps of the game tick, headless (no screens, nothing drawn).
void run_world_ticks(int32_t ticks);

// The chunk of active_area whose local cell holds global tile (x, y, z), or null.
MapChunk* loaded_chunk_at(int32_t x, int32_t y, int32_t z);
