// The text dump of a built chunk.
#include "world/chunk_dump.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace {

// The own-kind flag decides which of the block's two lists kind_index points into. An index out of
// range or an empty entry leaves the shape at -1, which prints as '?'.
char tile_char(const MapBlock& block, const MapTile& tile) {
    if (!(tile.flags & TILE_BUILT)) return '!';
    const auto& kinds = (tile.flags & TILE_OWN_KIND) ? block.own_kinds : block.shared_kinds;
    int shape = -1;
    if (tile.kind_index >= 0 && static_cast<size_t>(tile.kind_index) < kinds.size() && kinds[tile.kind_index])
        shape = kinds[tile.kind_index]->shape;
    const bool rim = tile.flags & TILE_RIM;
    switch (shape) {
        case SHAPE_WALL: return rim ? 'W' : 'w';
        case SHAPE_OPEN: return rim ? ':' : '.';
        case SHAPE_OWN: return rim ? 'O' : 'o';
        case SHAPE_GROUND: return rim ? 'G' : 'g';
        case SHAPE_SURFACE: return rim ? 'S' : 's';
        default: return '?';
    }
}

void append(std::string& out, const char* format, auto... values) {
    // Longer text is cut at 255 characters, so the tile rows of a layer are added to the string
    // directly instead of through here.
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    out += line;
}

void append_groups(std::string& out, const char* name, const std::vector<TextureGroup>& groups) {
    for (size_t k = 0; k < groups.size(); ++k) {
        const TextureGroup& g = groups[k];
        if (g.positions.empty()) continue;  // empty groups are counted, not listed
        // Nine floats make one triangle: three vertices of x, y and z. k is the real group id, so
        // gaps in the numbering show where empty groups were skipped.
        append(out, "%s %zu ground %u world %d triangles %zu codes %zu bounds %d %d %d %d %d %d list %u full-only %d\n",
               name, k, static_cast<unsigned>(g.ground_texture), static_cast<int>(g.world_texture),
               g.positions.size() / 9, g.triangle_codes.size(), g.bounds[0], g.bounds[1],
               g.bounds[2], g.bounds[3], g.bounds[4], g.bounds[5], g.display_list, static_cast<int>(g.full_detail_only));
    }
}

}  // namespace

uint32_t chunk_position_checksum(const MapChunk& chunk) {
    uint32_t h = 2166136261u;
    for (const auto* list : {&chunk.full_groups, &chunk.half_groups, &chunk.low_groups})
        for (const TextureGroup& g : *list)
            for (float f : g.positions) {
                uint32_t bits;
                // Hashing the raw bits catches any change in a position, even one between 0.0 and
                // -0.0.
                std::memcpy(&bits, &f, sizeof bits);
                for (int b = 0; b < 4; ++b) {
                    // Shifting takes the lowest byte first whatever the machine's byte order, so
                    // checksums can be compared across platforms.
                    h ^= (bits >> (8 * b)) & 0xffu;
                    h *= 16777619u;
                }
            }
    return h;
}

std::string dump_chunk(const MapChunk& chunk, const std::vector<MapBlock*>& blocks) {
    std::string out;
    append(out, "chunk x0 %d y0 %d y1 %d z0 %d first block %d groups %zu footprints %zu\n", chunk.x0, chunk.y0,
           chunk.y1, chunk.z0, chunk.first_block, chunk.full_groups.size(), chunk.footprints.size());
    const size_t end = static_cast<size_t>(chunk.first_block) + CHUNK_BLOCK_COUNT;
    // The layer loop indexes all of the chunk's blocks without further checks, so the list has to
    // reach past the last one before it starts. The entries themselves must not be null.
    if (chunk.first_block < 0 || end > blocks.size()) {
        out += "blocks missing\n";
        return out;
    }
    // An ordered map, so the flag values print in ascending order and equal chunks give equal
    // text.
    std::map<int, int> flag_counts;
    for (int z = 0; z < CHUNK_TILES_Z; ++z) {
        std::string rows;
        bool uniform = true;
        char first = 0;
        for (int y = CHUNK_TILES_Y - 1; y >= 0; --y) {  // north on top
            rows += ' ';
            for (int x = 0; x < CHUNK_TILES_X; ++x) {
                // Division picks the block and the remainder the tile inside it: chunk tile (13,
                // 20, 6) is tile (5, 4, 2) of block (1, 2, 1).
                const MapBlock& b = *blocks[static_cast<size_t>(chunk_block_index(chunk, x / 8, y / 8, z / 4))];
                const MapTile& t = b.tiles[block_tile_index(x % 8, y % 8, z % 4)];
                const char c = tile_char(b, t);
                // tile_char returns a visible character in every case, so 0 can stand for "no tile
                // seen yet".
                if (!first) first = c;
                uniform = uniform && c == first;
                rows += c;
                ++flag_counts[t.flags];
            }
            rows += '\n';
        }
        if (uniform) append(out, "layer %d all %c\n", z, first);
        else out += "layer " + std::to_string(z) + "\n" + rows;
    }
    out += "flags";
    for (const auto& [flags, count] : flag_counts) append(out, " %02x:%d", flags, count);
    out += '\n';
    append_groups(out, "full", chunk.full_groups);
    append_groups(out, "half", chunk.half_groups);
    append_groups(out, "low", chunk.low_groups);
    for (const SiteFootprint& f : chunk.footprints)
        append(out, "footprint group %d x %d..%d y %d..%d z %d..%d\n", f.group, f.x_low, f.x_high, f.y_low, f.y_high,
               f.floor, f.top);
    append(out, "positions %08x\n", chunk_position_checksum(chunk));
    return out;
}
