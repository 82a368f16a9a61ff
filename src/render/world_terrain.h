// The terrain of the world view: which texture groups of a loaded chunk a frame draws and at
// which landscape detail (chunk and group culls, site roofs, near and far settings), and the
// drawing of those groups through the chunks' display lists.
#pragma once

#include <cstdint>
#include <vector>

struct FrameCamera;
struct MapChunk;
struct TextureGroup;

// The landscape detail settings' values.
enum TERRAIN_DETAIL : int16_t { TERRAIN_FULL = 0, TERRAIN_HALF = 1, TERRAIN_LOW = 2 };

// A group with a box corner closer than this to the near plane is drawn at the near setting.
constexpr double NEAR_GROUP_UNITS = 400.0;
// Above this elevation the roof over the camera's site is left out.
constexpr float SITE_ROOF_ELEVATION = 0.2f;

// One group a frame draws: the texture index, the detail it is drawn at and the group whose
// list is called (of the full, half or low list).
struct TerrainDraw {
    int32_t texture_index = 0;
    int16_t detail = TERRAIN_FULL;
    const TextureGroup* group = nullptr;
};

// Whether group `texture_index` of the chunk is the roof of a site the camera reference stands
// in (footprint bounds inclusive, tiles relative to the chunk origin) while the view is above
// the site-roof elevation.
bool hides_site_roof(const MapChunk& chunk, const FrameCamera& camera, int32_t texture_index);

// The groups of the chunk the frame draws, in texture order, appended to `out`. False, with
// nothing appended, when the whole chunk lies outside the view volume.
bool choose_chunk_terrain(const MapChunk& chunk, const FrameCamera& camera, int16_t near_detail,
                          int16_t far_detail, std::vector<TerrainDraw>& out);

// Draws the terrain of every chunk with the settings' detail and shading; returns what it adds
// to the triangle tally (the drawn groups' vertex-coordinate counts).
int32_t draw_terrain(const std::vector<MapChunk*>& chunks, const FrameCamera& camera);
