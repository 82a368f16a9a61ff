#include "ui/look_cursor.h"

#include <cmath>

#include "app/app_hooks.h"
#include "app/settings.h"
#include "magic/active_spells.h"
#include "magic/spell_template.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "render/frame_camera.h"
#include "render/game_view_state.h"
#include "render/screen_layout.h"
#include "sim/creature.h"
#include "sim/thing_ref.h"
#include "ui/target_standins.h"
#include "ui/view_mouse.h"
#include "ui/view_standins.h"
#include "world/active_area.h"
#include "world/map_chunk.h"
#include "world/tile_queries.h"

namespace {

constexpr float CURSOR_STEP = 2.0f;       // units a call, by mouse or arrow
constexpr float CURSOR_FINE_STEP = 0.3f;  // Page Up and Page Down
constexpr float YAW_STEP = 0.05f;
constexpr float DRAG_YAW_PER_PIXEL = 0.01f;
constexpr float DISTANCE_STEP = 10.0f;
constexpr float MIN_DISTANCE = 10.0f;
constexpr float MAX_DISTANCE = 250.0f;

// Held when the state, the toggle bit masked off, is not zero.
bool key_held(int vk) { return app_hooks.key_state && (app_hooks.key_state(vk) & ~1) != 0; }

int32_t lparam_x(int32_t lparam) { return static_cast<int16_t>(lparam & 0xFFFF); }

// The first point of the cursor's area shapes 4..8 as a location marker (point .. cone).
uint8_t marker_of_shape(int16_t shape) { return static_cast<uint8_t>(shape - 4); }

// ---- Cursor off -----------------------------------------------------------------------------

void pick_without_cursor(GameViewState& view, uint32_t message) {
    view.selected_creature = -1;
    const bool targeting = view.mouse_mode == MOUSE_TARGET;
    if (targeting && (view.target_shape < 0 || view.target_shape > 3)) return;
    if (!in_view_rectangle(view, view.mouse_x, view.mouse_y)) return;

    PickRules rules;
    rules.allow_player = !targeting || (view.target_flags & 16) == 0;
    rules.allow_others = !targeting || (view.target_flags & 8) == 0;
    rules.range = targeting ? view.target_range : -1;
    const int32_t winner = pick_creature_at(last_frame_camera, view.mouse_x, view.mouse_y, rules);
    if (winner < 0 || static_cast<size_t>(winner) >= creature_list.size() || !creature_list[static_cast<size_t>(winner)])
        return;
    view.selected_creature = static_cast<int16_t>(winner);
    if (message != WM_RBUTTONDOWN) return;

    CreatureEntry& entry = *creature_list[static_cast<size_t>(winner)];
    if (targeting && view.target_shape >= 2) {
        list_creature_parts(entry);
        return;
    }
    ThingRef ref;
    ref.kind = THING_CREATURE;
    reset_thing_ref(ref);
    ref.creature = &entry;
    if (targeting) {
        designate_target(view, ref);
        commit_target(view);
    } else {
        look_at_thing(ref);
    }
}

// ---- Cursor on: moving it -------------------------------------------------------------------

// Keeps an offset inside its tile, carrying once into the tile. An offset a hair below 0 would
// round to 20 after the carry; it stays at 0 in its own tile instead.
void carry_tile(GameViewState& view, int axis) {
    float& offset = view.cursor_offset[axis];
    int32_t& tile = view.cursor_tile[axis];
    if (offset < 0.0f) {
        offset += TILE_UNITS;
        --tile;
        if (offset >= TILE_UNITS) {
            offset = 0.0f;
            ++tile;
        }
    } else if (offset >= TILE_UNITS) {
        offset -= TILE_UNITS;
        ++tile;
    }
}

void move_cursor(GameViewState& view, float dx, float dy, float dz) {
    const float steps[3] = {dx, dy, dz};
    for (int axis = 0; axis < 3; ++axis) {
        if (steps[axis] == 0.0f) continue;
        view.cursor_offset[axis] += steps[axis];
        carry_tile(view, axis);
    }
}

// The direction (u, v) of the camera frame's x and y axes that leads from the cursor toward the
// mouse on the screen, through the camera the last frame was drawn with. False when the axes
// do not span the screen (or no frame was drawn).
bool direction_to_mouse(const GameViewState& view, int32_t mouse_x, int32_t mouse_y, double& u, double& v) {
    const FrameCamera& camera = last_frame_camera;
    float origin[3];
    to_camera_frame(camera, view.cursor_tile, view.cursor_offset, origin);
    const float along_x[3] = {origin[0] + 1.0f, origin[1], origin[2]};
    const float along_y[3] = {origin[0], origin[1] + 1.0f, origin[2]};
    double w0[3], wx[3], wy[3];
    if (!project_frame_point(camera, origin, w0) || !project_frame_point(camera, along_x, wx) ||
        !project_frame_point(camera, along_y, wy))
        return false;
    const double a = wx[0] - w0[0], c = wx[1] - w0[1];
    const double b = wy[0] - w0[0], d = wy[1] - w0[1];
    const double mx = mouse_x - w0[0];
    const double my = (window_height - mouse_y) - w0[1];
    const double det = a * d - b * c;
    if (det == 0.0 || !std::isfinite(det)) return false;
    u = (d * mx - b * my) / det;
    v = (a * my - c * mx) / det;
    const double length = std::sqrt(u * u + v * v);
    if (!std::isfinite(length)) return false;
    if (length > 0.0) {
        u /= length;
        v /= length;
    }
    return true;
}

void steer_cursor_with_mouse(GameViewState& view, uint32_t message, int32_t lparam, uint8_t shift) {
    const int32_t x = message == WM_MOUSEMOVE ? lparam_x(lparam) : view.mouse_x;
    const int32_t y = message == WM_MOUSEMOVE ? static_cast<int16_t>((lparam >> 16) & 0xFFFF) : view.mouse_y;
    if (!in_view_rectangle(view, x, y)) return;
    if (shift) {
        if (message == WM_MOUSEMOVE && view.last_cursor_drag_x != -1 && view.right_held)
            view.cursor_yaw += static_cast<float>(x - view.last_cursor_drag_x) * DRAG_YAW_PER_PIXEL;
    } else {
        double u = 0.0, v = 0.0;
        if (view.left_held && direction_to_mouse(view, x, y, u, v))
            move_cursor(view, static_cast<float>(CURSOR_STEP * u), static_cast<float>(-CURSOR_STEP * v), 0.0f);
        if (view.right_held) {
            const int32_t top = 4;
            const int32_t bottom = screen_layout.view_viewport.height + 4;
            const int32_t mid = (top + bottom) / 2;
            if (y < mid) move_cursor(view, 0.0f, 0.0f, CURSOR_STEP);
            if (y > mid) move_cursor(view, 0.0f, 0.0f, -CURSOR_STEP);
        }
    }
    // Stored on every move, Shift or not, so pressing Shift later does not turn by the whole
    // distance the mouse went meanwhile.
    if (message == WM_MOUSEMOVE) view.last_cursor_drag_x = static_cast<int16_t>(x);
}

// Up from a solid tile, then down to a standable one, within the loaded blocks; the cursor keeps
// its height when the search leaves them. The walk is bounded by the loaded tiles, since chunk
// positions repeat every 64 chunks and a column of loaded solid tiles could otherwise loop.
void put_cursor_on_ground(GameViewState& view) {
    const int32_t gx = view.cursor_tile[0];
    const int32_t gy = view.cursor_tile[1];
    int32_t gz = view.cursor_tile[2];
    TilePosition at;
    if (!find_block_at(at, gx, gy, gz)) return;
    const size_t limit = loaded_blocks.size() * BLOCK_TILES_Z + 1;
    size_t steps = 0;
    while (is_floor_tile(loaded_blocks, at)) {
        if (++steps > limit || !find_block_at(at, gx, gy, ++gz)) return;
    }
    while (!is_standable_tile(loaded_blocks, at)) {
        if (++steps > limit || !find_block_at(at, gx, gy, --gz)) return;
    }
    view.cursor_tile[2] = gz;
    view.cursor_offset[2] =
        terrain_height_in_block(at.x, at.y, at.z, at.block, view.cursor_offset[0], view.cursor_offset[1]);
}

// ---- Cursor on: placing points --------------------------------------------------------------

ThingRef location_at_cursor(const GameViewState& view, uint8_t marker) {
    ThingRef ref;
    ref.kind = THING_LOCATION;
    reset_thing_ref(ref);
    SpellCursor place;
    cursor_from_place(ref, place);
    place.shape = marker;
    for (int i = 0; i < 3; ++i) {
        place.tile[i] = view.cursor_tile[i];
        place.offset[i] = view.cursor_offset[i];
    }
    place_from_cursor(place, ref);
    return ref;
}

bool cursor_at(const GameViewState& view, const int32_t tile[3], const float offset[3]) {
    for (int i = 0; i < 3; ++i)
        if (view.cursor_tile[i] != tile[i] || view.cursor_offset[i] != offset[i]) return false;
    return true;
}

// World units from (tile a, offset a) to (tile b, offset b) on each axis.
void world_difference(const int32_t tile_a[3], const float offset_a[3], const int32_t tile_b[3],
                      const float offset_b[3], double out[3]) {
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<double>(tile_b[i] - tile_a[i]) * TILE_UNITS +
                 (static_cast<double>(offset_b[i]) - static_cast<double>(offset_a[i]));
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void put_cursor_as_far_point(const GameViewState& view, SpellCursor& place) {
    for (int i = 0; i < 3; ++i) {
        place.far_tile[i] = view.cursor_tile[i];
        place.far_offset[i] = view.cursor_offset[i];
    }
}

// A later Space of shapes 5..8: the current designation with the cursor as its second point
// (the cone's third point sets its opening instead). False when nothing is to be placed.
void place_later_point(GameViewState& view) {
    const ThingRef* current = get_target_ref(view);
    if (!current) return;
    ThingRef copy = *current;
    SpellCursor place;
    cursor_from_place(copy, place);
    const bool cone = view.target_shape == 8;

    if (cone && view.point_index >= 2) {
        double axis[3], toward[3];
        world_difference(place.tile, place.offset, place.far_tile, place.far_offset, axis);
        world_difference(place.tile, place.offset, view.cursor_tile, view.cursor_offset, toward);
        const double axis_length = std::sqrt(dot(axis, axis));
        const double toward_length = std::sqrt(dot(toward, toward));
        double cosine = 1.0;
        if (axis_length > 0.0 && toward_length > 0.0) cosine = dot(axis, toward) / axis_length / toward_length;
        // A point beside or behind the tip opens no cone.
        if (axis_length > 0.0 && toward_length > 0.0 && !(cosine > 0.0)) return;
        // The tip and the axis stay; the third point gives the opening, kept as the cosine the
        // cone's drawing and its area test read.
        place.cone_angle = static_cast<float>(cosine);
        place_from_cursor(place, copy);
        designate_target(view, copy);
        commit_target(view);
        return;
    }

    if (cursor_at(view, place.tile, place.offset)) return;
    put_cursor_as_far_point(view, place);
    if (view.target_shape == 7) {
        if (view.target_flags & 2) place.line_flags |= LINE_CONTINUES_DIR_1;
        if (view.target_flags & 4) place.line_flags |= LINE_CONTINUES_DIR_2;
    }
    place_from_cursor(place, copy);
    designate_target(view, copy);
    if (cone) {
        ++view.point_index;
        return;
    }
    commit_target(view);
}

void place_point(GameViewState& view) {
    if (view.target_shape < 4 || view.target_shape > 8) return;
    if (check_target_cursor_range(view) != 0) return;
    if (view.point_index == 0) {
        ThingRef ref = location_at_cursor(view, marker_of_shape(view.target_shape));
        designate_target(view, ref);
        if (view.target_shape == 4)
            commit_target(view);
        else
            ++view.point_index;
        return;
    }
    if (view.target_shape == 4) return;
    place_later_point(view);
}

void run_shown_cursor(GameViewState& view, uint32_t message, int32_t key, int32_t lparam, uint8_t shift) {
    int32_t start_tile[3];
    float start_offset[3];
    for (int i = 0; i < 3; ++i) {
        start_tile[i] = view.cursor_tile[i];
        start_offset[i] = view.cursor_offset[i];
    }

    if (key_held(VK_LEFT)) view.cursor_yaw += YAW_STEP;
    if (key_held(VK_RIGHT)) view.cursor_yaw -= YAW_STEP;
    if (key_held(VK_ADD)) view.camera_distance += DISTANCE_STEP;
    if (key_held(VK_SUBTRACT)) view.camera_distance -= DISTANCE_STEP;
    view.camera_distance = std::fmin(std::fmax(view.camera_distance, MIN_DISTANCE), MAX_DISTANCE);

    steer_cursor_with_mouse(view, message, lparam, shift);

    const float along_x = CURSOR_STEP * std::sin(view.cursor_yaw);
    const float along_y = CURSOR_STEP * std::cos(view.cursor_yaw);
    if (key_held(VK_UP)) move_cursor(view, -along_x, -along_y, 0.0f);
    if (key_held(VK_DOWN)) move_cursor(view, along_x, along_y, 0.0f);
    if (key_held(VK_PRIOR)) move_cursor(view, 0.0f, 0.0f, CURSOR_FINE_STEP);
    if (key_held(VK_NEXT)) move_cursor(view, 0.0f, 0.0f, -CURSOR_FINE_STEP);

    bool moved = false;
    bool moved_across = false;
    for (int i = 0; i < 3; ++i) {
        const bool changed = view.cursor_tile[i] != start_tile[i] || view.cursor_offset[i] != start_offset[i];
        moved = moved || changed;
        if (i < 2) moved_across = moved_across || changed;
    }
    if (moved) {
        // On the ground first, so the list shows what is near where the cursor ends up.
        if (cursor_follows_ground && moved_across) put_cursor_on_ground(view);
        gather_cursor_targets();
    }

    if (message == WM_KEYDOWN && key == VK_SPACE) place_point(view);
}

}  // namespace

bool handle_cursor_mouse(GameViewState& view, uint32_t message, int32_t key, int32_t lparam, uint8_t shift) {
    if (view.mouse_mode != MOUSE_LOOK && view.mouse_mode != MOUSE_TARGET) return false;
    if (view.cursor_shown)
        run_shown_cursor(view, message, key, lparam, shift);
    else
        pick_without_cursor(view, message);
    return false;
}
