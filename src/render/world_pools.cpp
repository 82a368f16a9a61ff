/*
 * Draws the material pools among the ground objects. For each pool draw_material_pools copies the
 * resolved material into a scratch, lets choose_pool_look turn state and amount into a texture and
 * shape, sets colour and blending, and then draws a camera-facing square or a sheet over the tile.
 * It expects texturing on and blending off when called, and switches blending off again after each
 * pool that used it.
 */
#include "render/world_pools.h"

#include <GL/gl.h>

#include <algorithm>

#include "platform/gl_window.h"
#include "platform/random.h"
#include "render/body_paint.h"
#include "render/frame_camera.h"
#include "stock/material.h"
#include "world/ground_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"
#include "world/tile_queries.h"

namespace {

void bind_world_texture(int32_t index) {
    // A missing picture binds texture 0 instead of leaving the previous pool's texture in place.
    const TextureImage* image = index >= 0 && static_cast<size_t>(index) < world_textures.size()
                                    ? world_textures[static_cast<size_t>(index)].get()
                                    : nullptr;
    glBindTexture(GL_TEXTURE_2D, image ? image->texture : 0);
}

// half is the distance from the centre to each edge along the camera's right and up vectors, so
// with unit vectors a half of 20 gives a square 40 units wide. The corners run counterclockwise as
// the camera sees them.
void draw_billboard(const FrameCamera& camera, const float centre[3], float half) {
    float r[3], u[3];
    for (int a = 0; a < 3; ++a) {
        r[a] = camera.right[a] * half;
        u[a] = camera.up[a] * half;
    }
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(centre[0] - r[0] - u[0], centre[1] - r[1] - u[1], centre[2] - r[2] - u[2]);
    glTexCoord2f(1, 0);
    glVertex3f(centre[0] + r[0] - u[0], centre[1] + r[1] - u[1], centre[2] + r[2] - u[2]);
    glTexCoord2f(1, 1);
    glVertex3f(centre[0] + r[0] + u[0], centre[1] + r[1] + u[1], centre[2] + r[2] + u[2]);
    glTexCoord2f(0, 1);
    glVertex3f(centre[0] - r[0] + u[0], centre[1] - r[1] + u[1], centre[2] - r[2] + u[2]);
    glEnd();
}

// Four triangles fanning round the raised tile centre, the surface heights under the corners.
void draw_tile_sheet(const TileKind& tile, const float corner[3]) {
    const MapBlock& block = *tile.block;
    // u and v run from 0 to 20 across the tile, v against the frame's y axis, so v = 20 goes with
    // the vertex at y - 20.
    auto height = [&](float u, float v) {
        return corner[2] + surface_height_in_tile(tile.tile_x, tile.tile_y, tile.tile_z, block, u, v);
    };
    const float x = corner[0], y = corner[1];
    const float h00 = height(0, 0), h20 = height(20, 0), h02 = height(0, 20), h22 = height(20, 20);
    const float hc = height(10, 10) + 1.0f;
    glBegin(GL_TRIANGLES);
    auto vertex = [](float s, float t, float vx, float vy, float vz) {
        glTexCoord2f(s, t);
        glVertex3f(vx, vy, vz);
    };
    // The winding is counterclockwise seen from above. It matters here, as draw_world_contents
    // enables face culling before the pools: a triangle listed the other way round could vanish.
    vertex(1, 0, x + 20, y, h20);
    vertex(0, 0, x, y, h00);
    vertex(0.5f, 0.5f, x + 10, y - 10, hc);
    vertex(0, 0, x, y, h00);
    vertex(0, 1, x, y - 20, h02);
    vertex(0.5f, 0.5f, x + 10, y - 10, hc);
    vertex(1, 1, x + 20, y - 20, h22);
    vertex(1, 0, x + 20, y, h20);
    vertex(0.5f, 0.5f, x + 10, y - 10, hc);
    vertex(0, 1, x, y - 20, h02);
    vertex(1, 1, x + 20, y - 20, h22);
    vertex(0.5f, 0.5f, x + 10, y - 10, hc);
    glEnd();
}

}  // namespace

bool choose_pool_look(const Material& resolved, const MaterialPool& pool, PoolLook& look) {
    // The state comes from the pool while the list comes from the resolved copy, so the index is
    // checked for range and for an empty slot. A true result therefore lets the caller index
    // states without checking again.
    const int16_t s = pool.material.state;
    if (s < 0 || static_cast<size_t>(s) >= resolved.states.size() || !resolved.states[static_cast<size_t>(s)])
        return false;
    look = PoolLook();
    look.state_kind = resolved.states[static_cast<size_t>(s)]->kind;
    switch (look.state_kind) {
    case STATE_ENERGY:
        look.texture = FLAME_TEXTURE_FIRST;
        look.billboard = true;
        // The size grows with the amount but has a floor: 250 gives 2.5, while 100 and anything
        // less give 1.
        look.half_size = std::max(static_cast<float>(pool.amount) * 0.01f, 1.0f);
        return true;
    case STATE_GAS:
        look.texture = GAS_TEXTURE;
        look.billboard = true;
        // Gas has the same size whatever its amount.
        look.half_size = 20.0f;
        return true;
    case STATE_SOLID:
    case STATE_LIQUID:
        look.texture = pool.amount < 50    ? POOL_TEXTURE_SMALL
                       : pool.amount < 100 ? POOL_TEXTURE_MEDIUM
                                           : POOL_TEXTURE_LARGE;
        return true;
    default:
        return false;
    }
}

void draw_material_pools(const FrameCamera& camera) {
    // One scratch serves every pool. It is emptied at the end of each round, also when the pool
    // has no look, so nothing of one material reaches the next, and it is destroyed after the
    // loop.
    Material scratch;
    for (const MapContent* content : ground_objects) {
        if (!content || content->kind != CONTENT_MATERIAL_POOL || !content->pool || !content->tile ||
            !content->tile->block)
            continue;
        const MaterialPool& pool = *content->pool;
        const TileKind& tile = *content->tile;
        const int32_t global[3] = {tile.block->origin_x + tile.tile_x, tile.block->origin_y + tile.tile_y,
                                   tile.block->origin_z + tile.tile_z};
        const float no_offset[3] = {0, 0, 0};
        float corner[3];
        to_camera_frame(camera, global, no_offset, corner);
        copy_resolved_material(scratch, pool.material);
        PoolLook look;
        if (choose_pool_look(scratch, pool, look)) {
            const MaterialState& state = *scratch.states[static_cast<size_t>(pool.material.state)];
            bool blended = false;
            // Only the first colour entry is used. Without one, white is set explicitly, since the
            // colour of the previous pool would otherwise still be current and tint this one.
            if (!state.colour.entries.empty()) {
                blended = apply_color_entry(state.colour.entries[0]);
                if (blended) glEnable(GL_BLEND);
            } else {
                glColor4f(1, 1, 1, 1);
            }
            if (look.billboard) {
                // Flames pick one of textures 13 to 15 anew at every drawing, which makes them
                // flicker; gas keeps its single texture.
                const int32_t texture =
                    look.state_kind == STATE_ENERGY ? look.texture + random_below(3) : look.texture;
                bind_world_texture(texture);
                // offset_y is subtracted because the frame's y axis runs against the tile's: an
                // offset of 5 lies at corner y - 5.
                const float centre[3] = {corner[0] + pool.offset_x, corner[1] - pool.offset_y,
                                         corner[2] + pool.height};
                draw_billboard(camera, centre, look.half_size);
            } else {
                bind_world_texture(look.texture);
                draw_tile_sheet(tile, corner);
            }
            // Switched off at once, so that a following opaque pool is not blended.
            if (blended) glDisable(GL_BLEND);
        }
        empty_material(scratch);
    }
    destroy_material(scratch);
}
