// The mesh phase of a chunk build: the corner heights of the cell's 64 x 64 tiles (its heightmap,
// the two seeded edge lines it shares with its north and east neighbours, rim weights and
// seeded jitter), the full-detail faces and surfaces of every new block's tiles, the half- and
// low-detail meshes of the ground columns and small sites, and their compiling into display
// lists. Vertices are chunk-local: X = 20 (x - x0), Y = 20 (y1 + 1 - y), Z = 20 z - 20 z0.
#pragma once

#include <cstdint>
#include <vector>

#include "world/active_area.h"
#include "world/texture_group.h"

struct MapChunk;
struct MapBlock;
struct ChunkBuildState;

// Corners a side of a chunk's corner grid (tile edges 0 to 64).
constexpr int CHUNK_CORNERS = 65;

// The cell's terrain channel 3 (its smoothness flavour, 0 to 10000) from the world's field
// layers read at the chunk's cell.
int32_t chunk_smoothness(const MapChunk& chunk, const WorldGrid& world_grid, const RegionGrid& region_grid,
                         const AreaGrid& area_grid);

// Corner heights in world units, index i + 65 j for corner (x0 + i, y0 + j), jitter included.
// Neighbouring area grids are looked up in `area`. random_state is restored.
std::vector<float> chunk_corner_heights(const MapChunk& chunk, ActiveArea& area, const LocalGrid& local_grid,
                                        const AreaGrid& area_grid, int32_t smoothness);

// The whole mesh phase: groups for every group id in the three lists, faces and surfaces into
// the full-detail groups and the new blocks' face lists, the simplified meshes, then one display
// list per non-empty group through chunk_list_sink(). Called by build_chunk after its tile phase.
// `blocks` holds the chunk's new blocks from its first block on (loaded_blocks in the game).
void build_chunk_meshes(MapChunk& chunk, const ChunkBuildState& state, std::vector<MapBlock*>& blocks,
                        ActiveArea& area, const LocalGrid& local_grid, const AreaGrid& area_grid, const RegionGrid& region_grid,
                        const WorldGrid& world_grid);
