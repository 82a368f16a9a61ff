// A batch of chunk triangles drawn with one texture (TextureGroup), as a chunk holds it at each
// level of detail. The mesh code fills and compiles it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct TextureGroup {
    std::vector<uint8_t> triangle_codes;  // full detail only: TRIANGLE_CODE of each triangle
    std::vector<float> positions;         // x, y, z per vertex, three vertices a triangle
    std::vector<float> texture_coords;    // u, v per vertex
    int16_t world_texture = 0;            // into world_textures, used when ground_texture is 0
    int16_t ground_texture = 0;           // the cell's ground texture name, or 0
    // min x, max x, min y, max y, min z, max z: tiles while building, world units once compiled.
    std::array<int32_t, 6> bounds{};
    uint32_t display_list = 0;  // 0 until compiled
    uint8_t full_detail_only = 0;
};
