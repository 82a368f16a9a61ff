/*
 * Draws line marks over the finished scene: rings round living creatures, diamonds on items, lines
 * and turning spokes for targets, and the cursor with the outline of a spell area being placed.
 * Positions go through to_camera_frame, which makes them relative to the camera's reference place.
 * While the cursor is shown, draw_game_frame makes the cursor that reference, so here the cursor
 * is the origin and other points are offsets from it. draw_marks_over_scene sets the GL state the
 * other drawing functions rely on and passes them one tick count, so the spokes turn in step.
 */
#include "render/highlight_marks.h"

#include <GL/gl.h>

#include <cmath>

#include "app/settings.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "magic/active_spells.h"
#include "platform/helpers.h"
#include "platform/host.h"
#include "platform/random.h"
#include "render/frame_camera.h"
#include "render/game_view_state.h"
#include "sim/creature.h"
#include "ui/target_standins.h"
#include "world/ground_objects.h"
#include "world/loose_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"

namespace {

// Sixteen offsets in world units, close to a circle of radius 10: (7, 7) is 9.9 from the centre.
constexpr int RING_POINTS = 16;
constexpr float RING[RING_POINTS][2] = {{-7, -7}, {-4, -9}, {0, -10}, {4, -9}, {7, -7},  {9, -4},
                                        {10, 0},  {9, 4},   {7, 7},   {4, 9},  {0, 10},  {-4, 9},
                                        {-7, 7},  {-9, 4},  {-10, 0}, {-9, -4}};
constexpr float SPOKE_HALF = 7.0f;
constexpr float DIAMOND_HALF = 3.0f;
// Spoke angles at tick 0; the primary target's set sits half a step past the secondary's.
constexpr double PRIMARY_SPOKES[3] = {0.525, 1.575, 2.625};
// Each angle is a full line through the centre. Three lines about 60 degrees apart read as six
// even spokes.
constexpr double PLAIN_SPOKES[3] = {0.0, 1.05, 2.1};
constexpr double SPOKE_TURN_PER_MS = 0.002;  // 2 radians a second
constexpr float CONTINUATION_LENGTH = 5000.0f;
// The last step, 6.2, stops about 0.08 short of a full turn, and the line loop closes the gap.
constexpr int SPHERE_STEPS = 63;  // 0, 0.1, ..., 6.2
// Must match the overhead limit in game_frame.cpp and frame_sky.cpp.
constexpr float OVERHEAD_ELEVATION = 1.5f;

// Shape codes of the area being placed and the point being picked.
constexpr int16_t SHAPE_RECTANGLE = 5;
constexpr int16_t SHAPE_SPHERE = 6;
constexpr int16_t SHAPE_LINE = 7;
constexpr int16_t SHAPE_CONE = 8;
constexpr uint8_t SECOND_POINT = 1;
constexpr uint8_t THIRD_POINT = 2;
// These two are bits of target_flags, not shape codes, and both may be set: 6 extends the line at
// both ends.
constexpr int16_t LINE_PAST_FIRST = 2;
constexpr int16_t LINE_PAST_CURSOR = 4;

void set_colour(const MarkColour& c) { glColor3f(c.r, c.g, c.b); }

void line(const float a[3], const float b[3]) {
    glBegin(GL_LINES);
    glVertex3fv(a);
    glVertex3fv(b);
    glEnd();
}

void spokes(const float at[3], uint32_t now, const double offsets[3]) {
    glBegin(GL_LINES);
    for (int k = 0; k < 3; ++k) {
        // Kept in double until the sine: near the end of the 32-bit tick range theta is about 8.6
        // million, where neighbouring floats are a whole radian apart and the spokes would jump.
        const double theta = SPOKE_TURN_PER_MS * now + offsets[k];
        const float s = static_cast<float>(std::sin(theta)) * SPOKE_HALF;
        const float c = static_cast<float>(std::cos(theta)) * SPOKE_HALF;
        glVertex3f(at[0] - s, at[1] - c, at[2]);
        glVertex3f(at[0] + s, at[1] + c, at[2]);
    }
    glEnd();
}

void diamond(const float at[3]) {
    glBegin(GL_LINE_LOOP);
    glVertex3f(at[0], at[1] - DIAMOND_HALF, at[2]);
    glVertex3f(at[0] + DIAMOND_HALF, at[1], at[2]);
    glVertex3f(at[0], at[1] + DIAMOND_HALF, at[2]);
    glVertex3f(at[0] - DIAMOND_HALF, at[1], at[2]);
    glEnd();
}

void entry_frame_position(const FrameCamera& camera, const CreatureEntry& entry, float out[3]) {
    const int32_t tile[3] = {entry.world_tile_x, entry.world_tile_y, entry.world_tile_z};
    const float offset[3] = {entry.offset_x, entry.offset_y, entry.offset_z};
    to_camera_frame(camera, tile, offset, out);
}

// Returns null for a missing creature, a missing body or a dead one, so one test is enough for the
// caller. The pointer is borrowed from the creature.
const CreatureBody* living_body(const CreatureEntry* entry) {
    const Creature* creature = creature_of_entry(entry);
    if (!creature || !creature->body || creature->body->alive == 0) return nullptr;
    return creature->body.get();
}

bool has_plant_motif(const CreatureBody& body) {
    if (!body.body_definition) return false;
    const int32_t motif = body.body_definition->motif;
    // An index outside the list or an empty slot counts as not a plant, so the ring falls back to
    // another colour.
    if (motif < 0 || static_cast<size_t>(motif) >= motif_list.size() || !motif_list[static_cast<size_t>(motif)])
        return false;
    return is_plant_motif_name(text_or_empty(motif_list[static_cast<size_t>(motif)]->name));
}

// The intent of the player's current mind, or null.
const MindIntent* player_intent() {
    const Creature* player = find_player_creature();
    // A negative or too large mind index gives null, and draw_creature_marks then leaves out the
    // target marks.
    if (!player || player_mind_index < 0 || static_cast<size_t>(player_mind_index) >= player->intents.size())
        return nullptr;
    return player->intents[static_cast<size_t>(player_mind_index)].get();
}

bool names_entry(const ThingRef& ref, const CreatureEntry* entry) {
    // Matches by pointer, so it means this very entry and not an equal one. The null test stops an
    // unset target from matching an empty entry.
    return ref.kind == THING_CREATURE && ref.creature != nullptr && ref.creature == entry;
}

bool cursor_on(const GameViewState& view) {
    // The same condition by which draw_game_frame moves the reference to the cursor. If the two
    // differ, the cursor is drawn in the wrong place.
    return (view.mouse_mode == MOUSE_LOOK || view.mouse_mode == MOUSE_TARGET) && view.cursor_shown != 0;
}

// A fresh outline colour for every group of lines, so the outline flickers: red while the
// cursor is refused, green while it is accepted.
void fresh_outline_colour(bool refused) {
    const auto shade = static_cast<GLubyte>(random_below(256));
    if (refused) glColor3ub(shade, 0, 0);
    else glColor3ub(0, shade, 0);
}

// Gives both placed points in the camera frame, that is, relative to the cursor.
void first_and_second_point(const FrameCamera& camera, const ThingRef& place, float first[3], float second[3]) {
    SpellCursor points;
    cursor_from_place(place, points);
    to_camera_frame(camera, points.tile, points.offset, first);
    to_camera_frame(camera, points.far_tile, points.far_offset, second);
}

}  // namespace

void draw_area_outline(const GameViewState& view, const FrameCamera& camera, int32_t verdict) {
    const bool refused = verdict != 0;
    // Until a first point is placed there is nothing to span an outline from.
    if (view.point_index != SECOND_POINT && view.point_index != THIRD_POINT) return;
    const ThingRef* place = get_target_ref(view);
    if (!place || place->kind != THING_LOCATION) return;
    float q[3], q2[3];
    first_and_second_point(camera, *place, q, q2);
    // The cursor itself, which stands for the point not yet placed.
    const float origin[3] = {0, 0, 0};
    const int16_t shape = view.target_shape;
    const bool second = view.point_index == SECOND_POINT;

    if (shape == SHAPE_LINE && second) {
        fresh_outline_colour(refused);
        line(q, origin);
        const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        // The length test avoids dividing by zero while the cursor is still on the first point.
        if ((view.target_flags & (LINE_PAST_FIRST | LINE_PAST_CURSOR)) != 0 && length > 0.0f) {
            // Stretches q to 5000 units. With q = (30, 40, 0) the length is 50 and the scale 100,
            // so d = (3000, 4000, 0). One extension runs from the first point out to d, the other
            // from the cursor the opposite way.
            const float scale = CONTINUATION_LENGTH / length;
            const float d[3] = {q[0] * scale, q[1] * scale, q[2] * scale};
            const float minus_d[3] = {-d[0], -d[1], -d[2]};
            fresh_outline_colour(refused);
            if (view.target_flags & LINE_PAST_FIRST) line(d, q);
            if (view.target_flags & LINE_PAST_CURSOR) line(minus_d, origin);
        }
    } else if (shape == SHAPE_CONE) {
        // The return at the top leaves just the second and third point, so this is the third: the
        // edge between the two placed points joins the line to the cursor.
        if (!second) {
            fresh_outline_colour(refused);
            line(q2, q);
        }
        fresh_outline_colour(refused);
        line(q, origin);
    } else if (shape == SHAPE_RECTANGLE && second) {
        // The first point and the cursor are opposite corners of an upright box. The four corners
        // go round in order, so neighbours in the arrays share a side.
        const float xs[4] = {q[0], 0, 0, q[0]};
        const float ys[4] = {q[1], q[1], 0, 0};
        fresh_outline_colour(refused);
        glBegin(GL_LINES);
        // The four upright edges; the loop below adds four for each of the two levels, which makes
        // twelve.
        for (int k = 0; k < 4; ++k) {
            glVertex3f(xs[k], ys[k], q[2]);
            glVertex3f(xs[k], ys[k], 0);
        }
        glEnd();
        for (const float z : {q[2], 0.0f}) {
            fresh_outline_colour(refused);
            glBegin(GL_LINES);
            for (int k = 0; k < 4; ++k) {
                glVertex3f(xs[k], ys[k], z);
                // The remainder joins corner 3 back to corner 0.
                glVertex3f(xs[(k + 1) % 4], ys[(k + 1) % 4], z);
            }
            glEnd();
        }
    } else if (shape == SHAPE_SPHERE && second) {
        // Drawn in the plane facing the camera so it reads as the sphere's silhouette.
        const float radius = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        fresh_outline_colour(refused);
        glBegin(GL_LINE_LOOP);
        for (int k = 0; k < SPHERE_STEPS; ++k) {
            const float theta = 0.1f * static_cast<float>(k);
            const float c = std::cos(theta) * radius, s = std::sin(theta) * radius;
            glVertex3f(q[0] + c * camera.right[0] + s * camera.up[0], q[1] + c * camera.right[1] + s * camera.up[1],
                       q[2] + c * camera.right[2] + s * camera.up[2]);
        }
        glEnd();
    }
}

bool is_plant_motif_name(const std::string& name) {
    // lower_case changes its argument, hence the copy. The whole name must match: "Tree" counts,
    // "oak tree" does not.
    std::string lower = name;
    lower_case(lower);
    return lower == "bush" || lower == "tree" || lower == "grass";
}

MarkColour creature_ring_colour(const GameViewState& view, int32_t index) {
    // An index of -1 means nothing is selected, so it must not match a negative index passed in.
    const bool selected = view.selected_creature >= 0 && view.selected_creature == index;
    if (index == player_index) {
        // In look mode the player's ring is dimmed until the cursor is shown, unless the player is
        // the selected creature.
        if (!selected && view.mouse_mode == MOUSE_LOOK && view.cursor_shown == 0) return {0.0f, 0.7f, 0.0f};
        return {0.0f, 1.0f, 0.0f};
    }
    const float bright = selected ? 1.0f : 0.7f;
    const CreatureEntry* entry =
        index >= 0 && static_cast<size_t>(index) < creature_list.size() ? creature_list[static_cast<size_t>(index)].get()
                                                                        : nullptr;
    const Creature* creature = creature_of_entry(entry);
    const Creature* player = find_player_creature();
    if (creature && creature->body) {
        // Species is tested before the plant motif, so a plant of the player's own species is blue
        // and not green. What fits neither test, a missing creature included, is red.
        if (player && player->body && creature->body->species == player->body->species) return {0.0f, 0.0f, bright};
        if (has_plant_motif(*creature->body)) return {0.0f, bright, 0.0f};
    }
    return {bright, 0.0f, 0.0f};
}

void draw_creature_marks(const GameViewState& view, const FrameCamera& camera, uint32_t now) {
    const CreatureEntry* player = find_player_entry();
    float p[3] = {0, 0, 0};
    if (player) entry_frame_position(camera, *player, p);
    const MindIntent* intent = player_intent();
    const bool height_lines = cursor_on(view);
    for (size_t i = 0; i < creature_list.size(); ++i) {
        const CreatureEntry* entry = creature_list[i].get();
        const auto index = static_cast<int32_t>(i);
        // In first person the camera sits inside the player.
        if (index == player_index && camera.elevation == 0.0f) continue;
        if (!living_body(entry)) continue;
        float at[3];
        entry_frame_position(camera, *entry, at);
        // Joins a creature on another height to the player's level with an upright line: light
        // blue when it is above the player, orange when below.
        if (height_lines && player && at[2] != p[2]) {
            if (at[2] > p[2]) glColor3f(0.0f, 0.5f, 1.0f);
            else glColor3f(1.0f, 0.5f, 0.0f);
            const float foot[3] = {at[0], at[1], p[2]};
            line(at, foot);
        }
        set_colour(creature_ring_colour(view, index));
        glBegin(GL_LINE_LOOP);
        for (const auto& d : RING) glVertex3f(at[0] + d[0], at[1] + d[1], at[2]);
        glEnd();
        // The target lines start at the player, and without one p is just the origin.
        if (!intent || !player) continue;
        if (names_entry(intent->primary_target, entry)) {
            glColor3f(1.0f, 1.0f, 0.0f);
            line(at, p);
            spokes(at, now, PRIMARY_SPOKES);
        }
        // One creature can be both targets. The red line then covers the yellow one, but the
        // half-step offset keeps both sets of spokes visible.
        if (names_entry(intent->secondary_target, entry)) {
            glColor3f(1.0f, 0.0f, 0.0f);
            line(at, p);
            spokes(at, now, PLAIN_SPOKES);
        }
    }
}

void draw_thing_diamonds(const FrameCamera& camera) {
    // Set once for the whole loop, since diamond leaves the colour alone; the second loop has its
    // own.
    glColor3f(1.0f, 1.0f, 0.0f);
    for (const MapContent* content : ground_objects) {
        // Where the world contents draw the lying item.
        if (!content || content->kind != CONTENT_ITEM_PLACEMENT || !content->placement || !content->tile ||
            !content->tile->block || !content->placement->item)
            continue;
        const GroundItemPlacement& lying = *content->placement;
        const TileKind& tile = *content->tile;
        // A tile counts from its block's origin, so origin 320 and tile 5 give global tile 325.
        const int32_t global[3] = {tile.block->origin_x + tile.tile_x, tile.block->origin_y + tile.tile_y,
                                   tile.block->origin_z + tile.tile_z};
        const float offset[3] = {lying.offset_x, lying.offset_y, lying.height};
        float at[3];
        to_camera_frame(camera, global, offset, at);
        diamond(at);
    }
    glColor3f(1.0f, 0.0f, 1.0f);
    for (const auto& object : loose_objects) {
        if (!object) continue;
        const int32_t global[3] = {object->global_tile_x, object->global_tile_y, object->global_tile_z};
        const float offset[3] = {object->offset_x, object->offset_y, object->offset_z};
        float at[3];
        to_camera_frame(camera, global, offset, at);
        diamond(at);
    }
}

void draw_look_cursor(GameViewState& view, const FrameCamera& camera, uint32_t now) {
    if (!cursor_on(view)) return;
    const bool fogged = camera.elevation < OVERHEAD_ELEVATION && fog != 0;
    // draw_marks_over_scene has turned fog off. It comes back here with the values set_frame_fog
    // left, so the far parts of the cursor lines fade like the ground, and goes off again at the
    // end.
    if (fogged) glEnable(GL_FOG);
    const CreatureEntry* player = find_player_entry();
    float p[3] = {0, 0, 0};
    if (player) entry_frame_position(camera, *player, p);
    const float origin[3] = {0, 0, 0};
    const bool targeting = view.mouse_mode == MOUSE_TARGET;
    // Drawn first, so the player's line and the spokes lie over the outline.
    if (targeting) draw_area_outline(view, camera, check_target_cursor_range(view));
    // On different heights the way to the cursor is also shown in two legs: level from the player
    // to the point in line with the cursor, then straight up or down to it. Orange means the
    // cursor is lower than the player and light blue higher, as with the creatures' height lines.
    if (player && p[2] != 0.0f) {
        const float above[3] = {0, 0, p[2]};
        glColor3f(0.7f, 0.3f, 0.1f);
        line(p, above);
        if (p[2] > 0.0f) glColor3f(1.0f, 0.5f, 0.0f);
        else glColor3f(0.0f, 0.5f, 1.0f);
        line(above, origin);
    }
    if (targeting) glColor3f(1.0f, 0.0f, 0.0f);
    else glColor3f(0.0f, 0.0f, 1.0f);
    if (player) line(p, origin);
    spokes(origin, now, PLAIN_SPOKES);
    if (fogged) glDisable(GL_FOG);
}

void draw_marks_over_scene(GameViewState& view, const FrameCamera& camera) {
    // Over everything already drawn, untextured.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    // Read once, so the spokes on targets and cursor share one angle base within a frame.
    const uint32_t now = GetTickCount();
    if (highlight_things != 0) {
        draw_creature_marks(view, camera, now);
        draw_thing_diamonds(camera);
    }
    draw_look_cursor(view, camera, now);
    // Back to white, because GL keeps the current colour and would tint textures drawn later.
    glColor3f(1.0f, 1.0f, 1.0f);
}
