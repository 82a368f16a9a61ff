/*
 * Turns the mouse and polled keys into camera movement, a picked target and orders for the player.
 * Each call of handle_camera_and_combat_mouse moves the camera first and then, if the player can
 * act, picks a creature, follows up the primary target and handles walking by hand. Picking and
 * walking both project through last_frame_camera, so they share one view of the world. The primary
 * target links the steps across calls: a right click in combat mode sets it, the attack step works
 * toward it, and walking by hand lets it go.
 */
#include "ui/view_mouse.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <memory>
#include <utility>

#include "app/app_hooks.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "render/frame_camera.h"
#include "render/game_view_state.h"
#include "render/screen_layout.h"
#include "sim/action_payloads.h"
#include "sim/action_queues.h"
#include "sim/behaviour.h"
#include "sim/body_strength.h"
#include "sim/creature.h"
#include "sim/mind_targets.h"
#include "sim/thing_ref.h"
#include "ui/view_commands.h"

namespace {

constexpr float DRAG_RADIANS_PER_PIXEL = 0.01f;
constexpr float EYE_LEVEL_SNAP = 0.05f;  // at or below this a drag lands on 0 or 0.06
constexpr float LOWEST_ORBIT = 0.06f;
constexpr float HIGHEST_ELEVATION = 2.0f;
constexpr float KEY_TURN = 0.05f;
constexpr float KEY_ZOOM = 10.0f;
constexpr float NEAREST_DISTANCE = 10.0f;
constexpr float FARTHEST_DISTANCE = 250.0f;
// Turns window depth into half the side of the pick box: depth 0.99 gives 0.01 * 6000 = 60 pixels,
// depth 0.998 gives 12, so far creatures get smaller boxes.
constexpr double PICK_SPREAD = 6000.0;
constexpr double ATTACK_REACH = 25.0;
constexpr int32_t VIEW_MARGIN = 4;

// Held means any bit but the toggle bit, so Caps-Lock-like toggles do not count as presses.
bool key_held(int vk) { return (static_cast<uint16_t>(app_hooks.key_state(vk)) & 0xFFFEu) != 0; }

// Works for whichever entry it is given; approach_and_attack also uses it on the target.
Creature* player_with_body(CreatureEntry* entry) {
    Creature* creature = creature_of_entry(entry);
    return creature != nullptr && creature->body ? creature : nullptr;
}

MindIntent* player_intent(Creature& creature) {
    if (player_mind_index < 0 || static_cast<size_t>(player_mind_index) >= creature.intents.size()) return nullptr;
    return creature.intents[static_cast<size_t>(player_mind_index)].get();
}

// A target entry is only trusted while it is still one of the loaded creatures.
bool is_listed_entry(const CreatureEntry* entry) {
    if (entry == nullptr) return false;
    for (const auto& listed : creature_list)
        if (listed.get() == entry) return true;
    return false;
}

// The world difference b - a on each axis, tiles first in integers.
void world_difference(const CreatureEntry& a, const CreatureEntry& b, double out[3]) {
    // Widening to 64 bits keeps the tile subtraction from overflowing, and subtracting tiles
    // before scaling keeps small offsets exact far from the origin. From tile 3, offset 10 to tile
    // 5, offset 4 the result is 2 * TILE_UNITS - 6.
    out[0] = static_cast<double>(static_cast<int64_t>(b.world_tile_x) - a.world_tile_x) * TILE_UNITS +
             (static_cast<double>(b.offset_x) - a.offset_x);
    out[1] = static_cast<double>(static_cast<int64_t>(b.world_tile_y) - a.world_tile_y) * TILE_UNITS +
             (static_cast<double>(b.offset_y) - a.offset_y);
    out[2] = static_cast<double>(static_cast<int64_t>(b.world_tile_z) - a.world_tile_z) * TILE_UNITS +
             (static_cast<double>(b.offset_z) - a.offset_z);
}

void entry_position_in_frame(const FrameCamera& camera, const CreatureEntry& entry, float out[3]) {
    const int32_t tile[3] = {entry.world_tile_x, entry.world_tile_y, entry.world_tile_z};
    const float offset[3] = {entry.offset_x, entry.offset_y, entry.offset_z};
    to_camera_frame(camera, tile, offset, out);
}

// A move order of the intent's mode and pace along (x, y) scaled by the body's mobility. A body
// that cannot move that way (mobility -1) gets no order: scaling by -1 would walk it backwards.
void queue_player_move(CreatureEntry& entry, Creature& creature, MindIntent& intent, float x, float y) {
    const float m = mobility_factor(*creature.body, intent.move_mode != 0);
    // Written as a negated test so that a NaN factor is refused along with the negative ones.
    if (!(m >= 0.0f)) return;
    auto order = std::make_unique<PreparedAction>();
    order->kind = ORDER_MOVE;
    MoveOrderPayload move;
    move.dx = x * m;
    move.dy = y * m;
    move.dz = 0.0f;
    move.mode = intent.move_mode;
    move.pace = intent.move_pace;
    order->payload = move;
    queue_prepared_action(*entry.handle, intent, std::move(order));
}

void release_primary_target(CreatureEntry& entry) { clear_mind_target(entry, player_mind_index, PRIMARY_TARGET); }

void drag_camera(GameViewState& view, int32_t lparam) {
    const int16_t x = lparam_x(lparam);
    const int16_t y = lparam_y(lparam);
    Creature* player = player_with_body(find_player_entry());
    const bool dead = player == nullptr || player->body->alive == 0;
    // Turning needs an earlier mouse position (-1 means none yet) and a held right button. It
    // belongs to rotate mode, but a dead or absent player may turn the camera in combat mode as
    // well.
    if (view.prev_mouse_x != -1 && view.right_held != 0 && (view.mouse_mode == MOUSE_ROTATE || dead) &&
        in_view_rectangle(view, x, y)) {
        view.camera_yaw += static_cast<float>(x - view.prev_mouse_x) * DRAG_RADIANS_PER_PIXEL;
        const float e = view.camera_elevation;
        const float next = e + static_cast<float>(y - view.prev_mouse_y) * DRAG_RADIANS_PER_PIXEL;
        float elevation = next;
        // Elevations between 0 and 0.06 are jumped over, depending on direction: from 0.30 down to
        // 0.04 lands on 0, and from 0 up to 0.03 lands on 0.06. When next equals e, as in a purely
        // sideways drag, the elevation stays as it is.
        if (next <= EYE_LEVEL_SNAP && next < e)
            elevation = 0.0f;
        else if (next <= EYE_LEVEL_SNAP && next > e)
            elevation = LOWEST_ORBIT;
        if (elevation > HIGHEST_ELEVATION) elevation = HIGHEST_ELEVATION;
        view.camera_elevation = elevation;
    }
    // Stored on every move, dragging or not, so a new drag starts from the latest position instead
    // of jumping by the distance moved in between.
    view.prev_mouse_x = x;
    view.prev_mouse_y = y;
}

// Runs on each call whatever the message, so a held key adds one step per call. The distance is
// clamped to 10 to 250 afterwards; the yaw is left unwrapped.
void poll_camera_keys(GameViewState& view) {
    if (key_held(VK_LEFT)) view.camera_yaw += KEY_TURN;
    if (key_held(VK_RIGHT)) view.camera_yaw -= KEY_TURN;
    if (key_held(VK_ADD)) view.camera_distance += KEY_ZOOM;
    if (key_held(VK_SUBTRACT)) view.camera_distance -= KEY_ZOOM;
    if (view.camera_distance < NEAREST_DISTANCE) view.camera_distance = NEAREST_DISTANCE;
    if (view.camera_distance > FARTHEST_DISTANCE) view.camera_distance = FARTHEST_DISTANCE;
}

void pick_target(GameViewState& view, uint32_t message, CreatureEntry& player) {
    if (view.mouse_mode != MOUSE_COMBAT || !in_view_rectangle(view, view.mouse_x, view.mouse_y)) {
        view.selected_creature = -1;
        return;
    }
    const int32_t winner = pick_creature_at(last_frame_camera, view.mouse_x, view.mouse_y, PickRules{});
    view.selected_creature = static_cast<int16_t>(winner);
    // The creature under the mouse is refreshed on every call, but only a right press on one makes
    // it the primary target. That also guards the index below, since a miss gives -1.
    if (message != WM_RBUTTONDOWN || winner < 0) return;
    ThingRef ref;
    ref.kind = THING_CREATURE;
    reset_thing_ref(ref);
    ref.creature = creature_list[static_cast<size_t>(winner)].get();
    set_mind_target(player, player_mind_index, ref, PRIMARY_TARGET);
}

bool has_ranged_option(const MindIntent& intent) {
    for (const auto& option : intent.strike_options)
        if (option && (option->kind == STRIKE_THROW || option->kind == STRIKE_FIRE)) return true;
    return false;
}

// Takes one step toward the primary target: attack when within reach, else try a ranged attack,
// else walk closer. A target no longer listed or without a body is skipped, and a dead one is
// released.
void approach_and_attack(GameViewState& view, CreatureEntry& player, Creature& creature, MindIntent& intent) {
    if (intent.primary_target.kind != THING_CREATURE) return;
    CreatureEntry* target = intent.primary_target.creature;
    if (!is_listed_entry(target)) return;
    Creature* foe = player_with_body(target);
    if (foe == nullptr) return;
    if (foe->body->alive == 0) {
        release_primary_target(player);
        return;
    }
    double diff[3];
    world_difference(player, *target, diff);
    const double d = std::sqrt(diff[0] * diff[0] + diff[1] * diff[1] + diff[2] * diff[2]);
    if (!is_creature_idle(*player.handle, 1)) return;
    if (d <= ATTACK_REACH) {
        // Within reach, moves still waiting from the approach are dropped so that the attack does
        // not queue behind them. Going from the back keeps the remaining indexes valid.
        for (size_t i = intent.prepared_actions.size(); i-- > 0;)
            remove_prepared_action(*player.handle, intent, static_cast<int32_t>(i));
        plan_attack(player_index, *target, player_mind_index, 0, -1);
        // Unless real_time_mode is 1 the target is let go here, so one click plans one attack. In
        // real time it stays, and a later idle call can plan the next.
        if (view.real_time_mode != 1) release_primary_target(player);
        return;
    }
    // Out of reach, nothing is added while an order is still waiting, so repeated calls do not
    // pile up moves.
    if (!intent.prepared_actions.empty()) return;
    if (has_ranged_option(intent) && plan_attack(player_index, *target, player_mind_index, 1, -1)) return;
    // d is above 25 here, so the division is sound. A difference of (30, 40, 0) gives d = 50 and
    // the direction (0.6, 0.8); height counts in d but not in the order.
    queue_player_move(player, creature, intent, static_cast<float>(diff[0] / d), static_cast<float>(diff[1] / d));
}

void walk_to_mouse(GameViewState& view, CreatureEntry& player, Creature& creature, MindIntent& intent) {
    // Near eye level the ground is seen almost edge-on, so a point on the screen gives no usable
    // ground direction.
    if (view.left_held == 0 || !(view.camera_elevation > EYE_LEVEL_SNAP) ||
        !in_view_rectangle(view, view.mouse_x, view.mouse_y))
        return;
    release_primary_target(player);
    float origin[3];
    entry_position_in_frame(last_frame_camera, player, origin);
    // Projecting the player and the points one unit along x and y shows how each ground axis runs
    // on the screen. The mouse offset is then solved as a mix of those two axes.
    const float unit_x[3] = {origin[0] + 1.0f, origin[1], origin[2]};
    const float unit_y[3] = {origin[0], origin[1] + 1.0f, origin[2]};
    double p[3], px[3], py[3];
    if (!project_frame_point(last_frame_camera, origin, p) || !project_frame_point(last_frame_camera, unit_x, px) ||
        !project_frame_point(last_frame_camera, unit_y, py))
        return;
    const double mx = view.mouse_x - p[0];
    // Window messages count y from the top, gluProject from the bottom, hence the flip.
    const double my = (window_height - view.mouse_y) - p[1];
    const double a = px[0] - p[0], c = px[1] - p[1];
    const double b = py[0] - p[0], d = py[1] - p[1];
    const double det = a * d - b * c;
    if (det == 0.0) return;
    // Cramer's rule for the two axes. With a = 10, b = c = 0, d = 5 and a mouse offset of (30,
    // 20), det is 50, u is 3 and v is 4; dividing by the length 5 gives (0.6, 0.8), queued as
    // (0.6, -0.8).
    double u = (d * mx - b * my) / det;
    double v = (a * my - c * mx) / det;
    const double length = std::sqrt(u * u + v * v);
    if (!std::isfinite(length)) return;
    if (length > 0.0) {
        u /= length;
        v /= length;
    }
    // The frame's y axis is the world's turned round.
    queue_player_move(player, creature, intent, static_cast<float>(u), static_cast<float>(-v));
}

// Walks along the camera's yaw: at yaw 0, up gives (0, -1) and down (0, 1). Down wins when both
// keys are held.
void walk_with_arrows(GameViewState& view, CreatureEntry& player, Creature& creature, MindIntent& intent) {
    const bool up = key_held(VK_UP);
    const bool down = key_held(VK_DOWN);
    if (!up && !down) return;
    release_primary_target(player);
    const float s = down ? -1.0f : 1.0f;
    queue_player_move(player, creature, intent, -std::sin(view.camera_yaw) * s, -std::cos(view.camera_yaw) * s);
}

}  // namespace

bool player_can_act() {
    CreatureEntry* entry = find_player_entry();
    Creature* creature = player_with_body(entry);
    if (creature == nullptr || !entry->handle) return false;
    const CreatureBody& body = *creature->body;
    if (body.alive != 1 || body.unconscious != 0 || body.stunned != 0 || body.nauseous != 0) return false;
    if (!is_creature_idle(*entry->handle, 1)) return false;
    return !is_player_spell_waiting() && !is_chooser_open();
}

bool in_view_rectangle(const GameViewState& view, int32_t x, int32_t y) {
    const ScreenLayout& l = screen_layout;
    // Over an open panel the 3D view is not under the mouse.
    if (view.side_slot_count == 2 && x >= l.side_slot1.left && y < l.side_slot1.bottom) return false;
    if (view.side_slot_count > 0 && x >= l.side_slot2.left && y < l.side_slot1.bottom) return false;
    if (view.bottom_panel_open != 0 && y >= l.bottom_panel.top) return false;
    if (view.button_column_open != 0 && x >= l.button_column.left && y >= l.button_column.top) return false;
    if ((view.mode_panel_open != 0 || view.screen_panel_open != 0 || view.page_panel_open != 0) &&
        x >= l.right_panels.left && y >= l.right_panels.top && y < l.right_panels.bottom)
        return false;
    return x >= VIEW_MARGIN && x <= l.view_viewport.width + VIEW_MARGIN && y >= VIEW_MARGIN &&
           y <= l.view_viewport.height + VIEW_MARGIN;
}

bool project_frame_point(const FrameCamera& camera, const float point[3], double window[3]) {
    // An empty viewport is refused before projecting, and the finite test at the end keeps
    // infinities and NaN out of the callers' comparisons and divisions.
    if (camera.viewport[2] <= 0 || camera.viewport[3] <= 0) return false;
    GLint viewport[4];
    for (int i = 0; i < 4; ++i) viewport[i] = camera.viewport[i];
    if (gluProject(point[0], point[1], point[2], camera.modelview, camera.projection, viewport, &window[0],
                   &window[1], &window[2]) != GL_TRUE)
        return false;
    return std::isfinite(window[0]) && std::isfinite(window[1]) && std::isfinite(window[2]);
}

// Returns the index in creature_list of the nearest living creature whose box holds the mouse, or
// -1. A range of -1 means no limit; otherwise it is a world distance from the player.
int32_t pick_creature_at(const FrameCamera& camera, int32_t mouse_x, int32_t mouse_y, const PickRules& rules) {
    const CreatureEntry* player = find_player_entry();
    const double wx = mouse_x;
    const double wy = static_cast<double>(window_height) - mouse_y;
    int32_t winner = -1;
    double winner_depth = 0.0;
    for (size_t i = 0; i < creature_list.size(); ++i) {
        const CreatureEntry* entry = creature_list[i].get();
        const Creature* creature = creature_of_entry(entry);
        if (creature == nullptr || !creature->body || creature->body->alive == 0) continue;
        const bool is_player = entry == player;
        if (is_player ? rules.allow_player == 0 : rules.allow_others == 0) continue;
        if (rules.range != -1 && player != nullptr) {
            double diff[3];
            world_difference(*player, *entry, diff);
            if (std::sqrt(diff[0] * diff[0] + diff[1] * diff[1] + diff[2] * diff[2]) > rules.range) continue;
        }
        float p[3];
        entry_position_in_frame(camera, *entry, p);
        double w[3];
        if (!project_frame_point(camera, p, w)) continue;
        // Outside the depth range the creature is clipped away, and a point nearer than the near
        // plane would get a box wider than the window.
        if (w[2] < 0.0 || w[2] > 1.0) continue;
        const double r = (1.0 - w[2]) * PICK_SPREAD;
        if (!(w[0] - r < wx && wx < w[0] + r && w[1] - r < wy && wy < w[1] + r)) continue;
        // The strict comparison keeps the earlier list entry when two depths are equal.
        if (winner == -1 || w[2] < winner_depth) {
            winner = static_cast<int32_t>(i);
            winner_depth = w[2];
        }
    }
    return winner;
}

// Returns false on every path, so handle_view_command goes on to treat a key press as a command
// even after the camera or player has reacted to it.
bool handle_camera_and_combat_mouse(GameViewState& view, uint32_t message, int32_t key, int32_t lparam, uint8_t shift) {
    (void)key;
    (void)shift;
    if (message == WM_MOUSEMOVE) drag_camera(view, lparam);
    if (view.mouse_mode != MOUSE_ROTATE && view.mouse_mode != MOUSE_COMBAT) return false;
    poll_camera_keys(view);
    if (!player_can_act()) {
        view.selected_creature = -1;
        return false;
    }
    CreatureEntry* entry = find_player_entry();
    Creature* creature = player_with_body(entry);
    MindIntent* intent = creature != nullptr ? player_intent(*creature) : nullptr;
    if (intent == nullptr) {
        view.selected_creature = -1;
        return false;
    }
    // Picking comes first so that a fresh right click is acted on in the same call. The walking
    // steps come after the attack step and release the target when their input is held.
    pick_target(view, message, *entry);
    approach_and_attack(view, *entry, *creature, *intent);
    walk_to_mouse(view, *entry, *creature, *intent);
    walk_with_arrows(view, *entry, *creature, *intent);
    return false;
}
