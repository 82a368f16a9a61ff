/*
 * Draws one frame of the loaded world in fixed-function OpenGL, section after section. Each
 * drawing pass turns a global tile and an offset into camera-frame coordinates with
 * to_camera_frame and draws there. draw_world_contents owns the GL state between the sections, and
 * state set for one carries into the next, so moving a section means checking every switch around
 * it. The passes also write back: environment points advance their animation, items gain a model
 * and placement the first time they are drawn, and creatures get their drawn byte. The tally
 * starts at zero each frame and grows with the terrain and the creatures.
 */
#include "render/world_contents.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <memory>

#include "app/settings.h"
#include "defs/species.h"
#include "items/item_instance.h"
#include "items/item_model.h"
#include "magic/active_spells.h"
#include "platform/gl_window.h"
#include "render/creature_draw.h"
#include "render/frame_camera.h"
#include "render/item_draw.h"
#include "render/model_template.h"
#include "render/spell_visuals.h"
#include "render/world_pools.h"
#include "render/world_terrain.h"
#include "sim/creature.h"
#include "world/active_area.h"
#include "world/chunk_population.h"
#include "world/ground_objects.h"
#include "world/loose_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"
#include "world/tile_queries.h"

int32_t triangle_tally = 0;

namespace {

// Feedback-mode markers before each section, so a recorded frame shows where each begins; they
// cost nothing when rendering.
enum WORLD_SECTION : int {
    // The others count up from 1, so SECTION_END is 8. A section inserted in the middle renumbers
    // those after it in recorded feedback.
    SECTION_ENVIRONMENT = 1,
    SECTION_TERRAIN,
    SECTION_GROUND_ITEMS,
    SECTION_FLYING_OBJECTS,
    SECTION_CREATURES,
    SECTION_SPELLS,
    SECTION_POOLS,
    SECTION_END,
};
void mark_section(WORLD_SECTION section) { glPassThrough(static_cast<GLfloat>(section)); }

constexpr int32_t ENVIRONMENT_TEXTURE_FIRST = 5;
// Length of the animation cycle. At eight frames a picture it runs through three textures: 5, 6
// and 7.
constexpr int ENVIRONMENT_FRAMES = 24;

// An index outside world_textures, or an empty slot, binds texture 0, so the picture of whatever
// was drawn before is not reused by accident.
void bind_world_texture(int32_t index) {
    const TextureImage* image = index >= 0 && static_cast<size_t>(index) < world_textures.size()
                                    ? world_textures[static_cast<size_t>(index)].get()
                                    : nullptr;
    glBindTexture(GL_TEXTURE_2D, image ? image->texture : 0);
}

// Each point becomes a 20 by 20 patch laid on the terrain: four triangles that meet in the middle.
// The animation advances here, once per call, so its speed follows the frame rate.
void draw_environment_points(const FrameCamera& camera) {
    const float no_offset[3] = {0, 0, 0};
    for (const auto& held : environment_points) {
        if (!held) continue;
        EnvironmentPoint& point = *held;
        const int32_t tile[3] = {point.global_x, point.global_y, point.global_z};
        float corner[3];
        to_camera_frame(camera, tile, no_offset, corner);
        // v grows against the frame's y axis: a height sampled at v = 20 belongs to the vertex at
        // y - 20. The result is already relative to the camera, through corner[2].
        auto height = [&](float u, float v) {
            return corner[2] + terrain_height_in_block(point.tile_x, point.tile_y, point.tile_z, point.block, u, v);
        };
        const float x = corner[0], y = corner[1];
        const float h00 = height(0, 0), h20 = height(20, 0), h02 = height(0, 20), h22 = height(20, 20);
        // The middle is lifted one unit over the ground while the corners lie on it, which makes
        // the patch a very low pyramid.
        const float hc = height(10, 10) + 1.0f;
        // Stepped before drawing: a stored 7 becomes 8 and shows texture 5 + 8 / 8 = 6, and a
        // stored 23 wraps to 0 and shows texture 5.
        point.frame = static_cast<uint8_t>((point.frame + 1) % ENVIRONMENT_FRAMES);
        bind_world_texture(ENVIRONMENT_TEXTURE_FIRST + point.frame / 8);
        glColor3f(1, 1, 1);
        const float* t = point.texture_coords;  // corners (0, 0), (20, 0), (0, 20), (20, 20), centre
        glBegin(GL_TRIANGLES);
        auto vertex = [](const float* uv, float vx, float vy, float vz) {
            glTexCoord2f(uv[0], uv[1]);
            glVertex3f(vx, vy, vz);
        };
        // Two neighbouring corners, then the centre, for each side in turn. All four triangles run
        // counterclockwise seen from above, and neighbours share exact corner heights, so no gaps
        // open between them.
        vertex(t + 2, x + 20, y, h20);
        vertex(t + 0, x, y, h00);
        vertex(t + 8, x + 10, y - 10, hc);
        vertex(t + 0, x, y, h00);
        vertex(t + 4, x, y - 20, h02);
        vertex(t + 8, x + 10, y - 10, hc);
        vertex(t + 6, x + 20, y - 20, h22);
        vertex(t + 2, x + 20, y, h20);
        vertex(t + 8, x + 10, y - 10, hc);
        vertex(t + 4, x, y - 20, h02);
        vertex(t + 6, x + 20, y - 20, h22);
        vertex(t + 8, x + 10, y - 10, hc);
        glEnd();
    }
    // draw_world_contents switched the alpha test on for these patches and does not switch it on
    // again until the spells, so the terrain pass starts without it.
    glDisable(GL_ALPHA_TEST);
    glColor3f(1, 1, 1);
}

void draw_ground_items(const FrameCamera& camera) {
    for (MapContent* content : ground_objects) {
        // ground_objects also holds the material pools, which draw_material_pools handles later.
        // The tile and its block are required because the global position is computed from them.
        if (!content || content->kind != CONTENT_ITEM_PLACEMENT || !content->placement || !content->tile ||
            !content->tile->block)
            continue;
        GroundItemPlacement& lying = *content->placement;
        if (!lying.item) continue;
        ItemInstance& item = *lying.item;
        const TileKind& tile = *content->tile;
        // A tile knows only its place within its block: with an origin_x of 40 and a tile_x of 3
        // the item lies on global tile 43.
        const int32_t global[3] = {tile.block->origin_x + tile.tile_x, tile.block->origin_y + tile.tile_y,
                                   tile.block->origin_z + tile.tile_z};
        const float offset[3] = {lying.offset_x, lying.offset_y, lying.height};
        float at[3];
        to_camera_frame(camera, global, offset, at);
        // Built at the first drawing and then kept by the item. If there is still no model
        // afterwards, no placement is made and draw_item gets a null one.
        if (!item.model) build_item_model(item);
        // A lying item does not move, so its model is placed once and kept with it.
        if (item.model && !lying.extra) {
            // Direction and turn are read only while extra is null, so a later change to them
            // shows once extra has been reset.
            lying.extra = std::make_unique<PlacementDrawRecord>();
            const float direction[3] = {lying.direction_x, lying.direction_y, lying.last_value};
            place_item_model(item, lying.extra->placement, direction, lying.turn, true, nullptr);
        }
        draw_item(item, lying.extra ? &lying.extra->placement : nullptr, at[0], at[1], at[2], -1);
    }
}

void draw_flying_objects(const FrameCamera& camera) {
    for (const auto& held : loose_objects) {
        if (!held || held->no_item || !held->item) continue;
        LooseObject& object = *held;
        ItemInstance& item = *object.item;
        const int32_t global[3] = {object.global_tile_x, object.global_tile_y, object.global_tile_z};
        const float offset[3] = {object.offset_x, object.offset_y, object.offset_z};
        float at[3];
        to_camera_frame(camera, global, offset, at);
        if (!item.model) build_item_model(item);
        // As with lying items, orientation and spin_angle are read only while there is no
        // placement. Code that turns the object has to reset or rewrite the placement for the turn
        // to show.
        if (item.model && !object.placement) {
            object.placement = std::make_unique<ItemPlacement>();
            place_item_model(item, *object.placement, object.orientation, object.spin_angle, false, nullptr);
        }
        draw_item(item, object.placement.get(), at[0], at[1], at[2], -1);
    }
}

// The face-corner list of one detail level of the caste's template.
size_t template_corner_count(const ModelTemplate& model, int16_t detail) {
    // Details 1 and 2 use reduced_corners[0] and [1]. Zero and any value out of range count the
    // full list, which keeps the index valid.
    if (detail <= 0 || detail > 2) return model.face_corners.size();
    return model.reduced_corners[static_cast<size_t>(detail - 1)].size();
}

// A creature's box is projected to the window before anything is drawn, and judge_creature_view
// decides from it whether and how finely to draw.
void draw_creatures(const FrameCamera& camera) {
    for (size_t i = 0; i < creature_list.size(); ++i) {
        CreatureEntry* entry = creature_list[i].get();
        if (!entry) continue;
        // Cleared ahead of the skips below, so an entry that is not drawn this frame starts it at
        // zero as well.
        entry->visual_count = 0;
        // In first person the camera is inside the player.
        if (static_cast<int32_t>(i) == player_index && camera.elevation == 0.0f) continue;
        Creature* creature = creature_of_entry(entry);
        if (!creature || !creature->body || !creature->body->alive) continue;
        CreatureBody& body = *creature->body;
        const int32_t tile[3] = {entry->world_tile_x, entry->world_tile_y, entry->world_tile_z};
        const float offset[3] = {entry->offset_x, entry->offset_y, entry->offset_z};
        float at[3];
        to_camera_frame(camera, tile, offset, at);
        // The bounds start inverted, so the first origin replaces both ends on each axis.
        float low[3] = {100000.0f, 100000.0f, 100000.0f};
        float high[3] = {-100000.0f, -100000.0f, -100000.0f};
        // The box is measured before a detail is chosen, since the detail follows from it, so the
        // same mesh serves whichever detail is drawn.
        const std::vector<float>& origins = body.meshes[1].origins;
        for (size_t m = 0; m + 2 < origins.size(); m += 3)
            for (size_t a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], origins[m + a]);
                high[a] = std::max(high[a], origins[m + a]);
            }
        double points[9][3];
        for (int c = 0; c < 8; ++c) {
            // The bits of c pick the side on each axis: c = 5 takes high x, low y and high z.
            const double px = at[0] + ((c & 1) ? high[0] : low[0]);
            const double py = at[1] + ((c & 2) ? high[1] : low[1]);
            const double pz = at[2] + ((c & 4) ? high[2] : low[2]);
            gluProject(px, py, pz, camera.modelview, camera.projection, camera.viewport, &points[c][0],
                       &points[c][1], &points[c][2]);
        }
        // The ninth point is the middle of the body's height above its position. It lets a close
        // creature count as visible when all eight box corners fall outside the window.
        gluProject(at[0], at[1], at[2] + (low[2] + high[2]) / 2.0f, camera.modelview, camera.projection,
                   camera.viewport, &points[8][0], &points[8][1], &points[8][2]);
        const CreatureView view = judge_creature_view(points, window_width, window_height, prog_level);
        if (!view.visible) {
            entry->drawn = 0;
            continue;
        }
        draw_creature(static_cast<int32_t>(i), at[0], at[1], at[2], view.detail);
        // Three units per face corner give nine per triangle, matching the terrain's count of
        // vertex coordinates: 200 triangles have 600 corners and add 1800.
        if (creature_models && body.body_definition)
            triangle_tally += 3 * static_cast<int32_t>(template_corner_count(body.body_definition->model, view.detail));
        entry->drawn = 1;
    }
}

}  // namespace

CreatureView judge_creature_view(const double points[9][3], int32_t window_w, int32_t window_h,
                                 int16_t detail_level) {
    CreatureView view;
    double low[3] = {points[0][0], points[0][1], points[0][2]};
    double high[3] = {low[0], low[1], low[2]};
    for (int p = 0; p < 9; ++p) {
        const double x = points[p][0], y = points[p][1], depth = points[p][2];
        // One passing point is enough. Under a perspective projection a point behind the eye comes
        // out with a depth above 1, so the upper bound rejects it too.
        if (x >= 0 && x < window_w && y >= 0 && y < window_h && depth >= 0.5 && depth < 0.9999) view.visible = true;
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], points[p][a]);
            high[a] = std::max(high[a], points[p][a]);
        }
    }
    view.size = static_cast<float>(std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]}));
    // The level can only coarsen the choice. At level 0 a size of 12 gives APPROXIMATED and 20
    // gives FULL; at level 1 a size of 50 is still APPROXIMATED, and at level 2 every size is
    // TRASHY.
    if (view.size < 5.0f || detail_level >= 2) view.detail = MESH_DETAIL_TRASHY;
    else if (view.size < 20.0f || detail_level >= 1) view.detail = MESH_DETAIL_APPROXIMATED;
    else view.detail = MESH_DETAIL_FULL;
    return view;
}

void draw_world_contents(GameViewState&, const FrameCamera& camera) {
    triangle_tally = 0;
    glEnable(GL_TEXTURE_2D);
    // Fragments with zero alpha are dropped. The function is set once here; further down this
    // method only switches the test on and off.
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_ALPHA_TEST);
    mark_section(SECTION_ENVIRONMENT);
    draw_environment_points(camera);
    mark_section(SECTION_TERRAIN);
    triangle_tally += draw_terrain(active_area.chunks, camera);
    mark_section(SECTION_GROUND_ITEMS);
    draw_ground_items(camera);
    mark_section(SECTION_FLYING_OBJECTS);
    draw_flying_objects(camera);
    // Fog is first switched on here, after the terrain and the items, and this method leaves it
    // set through the spells and pools.
    if (camera.elevation < 1.5f && fog) glEnable(GL_FOG);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    mark_section(SECTION_CREATURES);
    draw_creatures(camera);

    glDisable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    // The integer tile becomes float for the spell pass; whole numbers up to 16777216 survive that
    // exactly.
    SpellFrameReference reference;
    for (int a = 0; a < 3; ++a) {
        reference.tile[a] = static_cast<float>(camera.reference_tile[a]);
        reference.offset[a] = camera.reference_offset[a];
    }
    mark_section(SECTION_SPELLS);
    draw_active_spells(reference);

    // The spell pass ends with texturing off and blending on. The pools need the opposite, because
    // draw_material_pools enables blending only for a pool whose colour asks for it.
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    mark_section(SECTION_POOLS);
    draw_material_pools(camera);
    mark_section(SECTION_END);

    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glColor3f(1, 1, 1);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
}
