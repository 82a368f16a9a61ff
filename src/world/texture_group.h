// A batch of chunk triangles drawn with one texture (TextureGroup), as a chunk holds it at each
// level of detail, the per-triangle code of a full-detail batch (TRIANGLE_CODE), and the two
// helpers that make and fill one. The mesh code fills and compiles groups; the editors'
// workspace also holds one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Which face and half a full-detail triangle draws: first and second triangle of each quad.
enum TRIANGLE_CODE : uint8_t {
    TRIANGLE_UP_0 = 0,  // up face or terrain surface; the only codes the height queries read
    TRIANGLE_UP_1 = 1,
    TRIANGLE_MINUS_Y_0 = 2,
    TRIANGLE_MINUS_Y_1 = 3,
    TRIANGLE_MINUS_X_0 = 4,
    TRIANGLE_MINUS_X_1 = 5,
    TRIANGLE_PLUS_X_0 = 6,
    TRIANGLE_PLUS_X_1 = 7,
    TRIANGLE_PLUS_Y_0 = 8,
    TRIANGLE_PLUS_Y_1 = 9,
    TRIANGLE_DOWN_0 = 10,
    TRIANGLE_DOWN_1 = 11,
};

// Floats a triangle takes in `positions` (three vertices of x, y, z) and in `texture_coords`.
constexpr int TRIANGLE_POSITION_FLOATS = 9;
constexpr int TRIANGLE_TEXTURE_FLOATS = 6;

struct TextureGroup {
    std::vector<uint8_t> triangle_codes;  // full detail only: TRIANGLE_CODE of each triangle
    std::vector<float> positions;         // x, y, z per vertex, three vertices a triangle
    std::vector<float> texture_coords;    // u, v per vertex
    int16_t world_texture = 0;            // into world_textures, used when ground_texture is 0
    uint32_t ground_texture = 0;          // the cell's ground texture name (a GL name), or 0
    // min x, max x, min y, max y, min z, max z: tiles while building, world units once compiled.
    std::array<int32_t, 6> bounds{};
    uint32_t display_list = 0;     // 0 until compiled
    uint8_t full_detail_only = 0;  // 1: always drawn from the full-detail list
};

// A group with its three lists empty; the build sets the other fields.
TextureGroup init_texture_group();
// Appends one vertex: x, y, z to the positions, then u, v to the texture coordinates.
void add_chunk_vertex(TextureGroup& group, float x, float y, float z, float u, float v);
