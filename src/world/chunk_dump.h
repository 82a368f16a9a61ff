// A text dump of a built chunk for tests and for reading what a cell makes: its bounds, a map of
// tile shapes per layer, the flag values counted, each group's textures, bounds and triangle
// counts per detail, the footprints, and a checksum of every vertex position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/map_chunk.h"

// One character a tile: g ground, . open, w wall, s surface, o own kind; upper case (':' for
// open) when the tile has the rim flag, '!' when it was never built. A layer of one character
// is written on one line.
std::string dump_chunk(const MapChunk& chunk, const std::vector<MapBlock*>& blocks);

// FNV-1a over the bits of every position of the chunk's groups, full, half then low detail.
uint32_t chunk_position_checksum(const MapChunk& chunk);
