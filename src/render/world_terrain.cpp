/*
 * Selects and draws the terrain groups of the loaded chunks. For each chunk choose_chunk_terrain
 * culls the whole box, then each texture group by roof and box, and picks a detail list by
 * distance; draw_terrain then calls the display lists of the chosen groups under one translation
 * per chunk. The full, half and low lists share the texture index, and a TerrainDraw points into
 * the chunk, so it is valid only while those lists stay unchanged.
 */
#include "render/world_terrain.h"

#include <GL/gl.h>

#include "app/settings.h"
#include "render/frame_camera.h"
#include "world/map_chunk.h"

namespace {

// The eight corners of a group's bounds (world units, world y as stored).
void group_box(const TextureGroup& group, double corners[8][3]) {
    // The bounds are stored in pairs, x at 0 and 1, y at 2 and 3, z at 4 and 5: corner 6 takes
    // b[0], b[3] and b[5].
    const auto& b = group.bounds;
    for (int c = 0; c < 8; ++c) {
        corners[c][0] = static_cast<double>(b[(c & 1) ? 1 : 0]);
        corners[c][1] = static_cast<double>(b[(c & 2) ? 3 : 2]);
        corners[c][2] = static_cast<double>(b[(c & 4) ? 5 : 4]);
    }
}

bool has_vertices(const std::vector<TextureGroup>& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() &&
           !list[static_cast<size_t>(index)].positions.empty();
}

}  // namespace

bool hides_site_roof(const MapChunk& chunk, const FrameCamera& camera, int32_t texture_index) {
    if (!(camera.elevation > SITE_ROOF_ELEVATION)) return false;
    // Footprints are relative to the chunk: with x0 = 100, a camera tile of 112 gives x = 12,
    // which a site from 10 to 12 still contains.
    const int32_t x = camera.reference_tile[0] - chunk.x0;
    const int32_t y = camera.reference_tile[1] - chunk.y0;
    const int32_t z = camera.reference_tile[2] - chunk.z0;
    for (const SiteFootprint& site : chunk.footprints)
        if (site.group == texture_index && site.x_low <= x && x <= site.x_high && site.y_low <= y &&
            y <= site.y_high && site.floor <= z && z <= site.top)
            return true;
    return false;
}

bool choose_chunk_terrain(const MapChunk& chunk, const FrameCamera& camera, int16_t near_detail,
                          int16_t far_detail, std::vector<TerrainDraw>& out) {
    double corners[8][3];
    for (int c = 0; c < 8; ++c)
        for (int a = 0; a < 3; ++a) corners[c][a] = chunk.corner_points[static_cast<size_t>(c)][static_cast<size_t>(a)];
    if (world_box_outside_frustum(camera, corners)) return false;
    for (size_t i = 0; i < chunk.full_groups.size(); ++i) {
        const TextureGroup& full = chunk.full_groups[i];
        const int32_t index = static_cast<int32_t>(i);
        // The full list decides which textures exist: an empty full group is skipped whatever the
        // coarser lists hold.
        if (full.positions.empty() || hides_site_roof(chunk, camera, index)) continue;
        group_box(full, corners);
        if (world_box_outside_frustum(camera, corners)) continue;
        bool near = false;
        // One corner close enough gives the whole group the near setting, so a long group is not
        // split between two details.
        for (int c = 0; c < 8 && !near; ++c) near = world_plane_value(camera, PLANE_NEAR, corners[c]) < NEAR_GROUP_UNITS;
        const int16_t detail = near ? near_detail : far_detail;
        TerrainDraw draw;
        draw.texture_index = index;
        // full_detail_only overrides both settings.
        if (detail == TERRAIN_FULL || full.full_detail_only) {
            draw.detail = TERRAIN_FULL;
            draw.group = &full;
        } else if (detail == TERRAIN_HALF) {
            // There is no fall back to the full group: a texture without vertices in the half list
            // is left out at this detail.
            if (!has_vertices(chunk.half_groups, index)) continue;
            draw.detail = TERRAIN_HALF;
            draw.group = &chunk.half_groups[i];
        } else {
            // The settings hold 0 to 2; anything above 1 is the coarsest list.
            if (!has_vertices(chunk.low_groups, index)) continue;
            draw.detail = TERRAIN_LOW;
            draw.group = &chunk.low_groups[i];
        }
        out.push_back(draw);
    }
    return true;
}

int32_t draw_terrain(const std::vector<MapChunk*>& chunks, const FrameCamera& camera) {
    if (smooth_shading) glShadeModel(GL_SMOOTH);
    int32_t tally = 0;
    std::vector<TerrainDraw> draws;
    for (const MapChunk* chunk : chunks) {
        if (!chunk) continue;
        draws.clear();
        if (!choose_chunk_terrain(*chunk, camera, near_progressive_meshes, far_progressive_meshes, draws)) continue;
        // The lists hold chunk-local vertices from the far y edge, the frame's y axis turned round.
        const int32_t origin_tile[3] = {chunk->x0, chunk->y1 + 1, chunk->z0};
        const float no_offset[3] = {0, 0, 0};
        float origin[3];
        // The far edge is one past the last tile: with y1 = 31 the origin is taken at tile 32.
        to_camera_frame(camera, origin_tile, no_offset, origin);
        glPushMatrix();
        glTranslatef(origin[0], origin[1], origin[2]);
        for (const TerrainDraw& draw : draws) {
            if (draw.group->display_list != 0) glCallList(draw.group->display_list);
            // Three coordinates for each of three vertices: 100 triangles add 900.
            tally += static_cast<int32_t>(draw.group->positions.size());
        }
        glPopMatrix();
    }
    // A colour set inside a display list outlasts the call, so white is restored for what is drawn
    // next.
    glColor3f(1, 1, 1);
    if (smooth_shading) glShadeModel(GL_FLAT);
    return tally;
}
