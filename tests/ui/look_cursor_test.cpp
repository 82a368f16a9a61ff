/*
 * Drives handle_cursor_mouse with a world view, key states and mouse messages, and checks what it
 * does to the selection, the 3D cursor and the waiting spell. The fixture opens the view with its
 * panels closed, puts the player at the camera's reference and installs a flat camera, so that
 * screen positions can be worked out by hand. With the cursor off, the tests pick and click
 * creatures; with it on, they move the cursor and place points with Space. Results are read from
 * the view, from the traced calls and from the candidate that wait_for_area hands out. Held keys,
 * held buttons and point_index live outside the call and carry over from one call to the next, so
 * the tests set and clear them in step.
 */
#include "ui/look_cursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "magic/active_spells.h"
#include "magic/spell_template.h"
#include "platform/gl_window.h"
#include "render/frame_camera.h"
#include "render/game_view_state.h"
#include "render/screen_layout.h"
#include "ui/target_standins.h"
#include "world/loaded_area_fixture.h"
#include "world/texture_group.h"

using namespace test_spine;

namespace {

// The high bit of a key state means the key is down. 0x8000 does not fit a positive int16_t, hence
// the cast.
constexpr int16_t HELD = static_cast<int16_t>(0x8000);
constexpr int32_t WINDOW_W = 640;
constexpr int32_t WINDOW_H = 480;

// Packs the position as mouse messages do, x in the low 16 bits and y in the high ones. The mask
// keeps the sign bits of a negative x out of y: -30 becomes 0xFFE2.
int32_t mouse_lparam(int32_t x, int32_t y) { return (y << 16) | (x & 0xFFFF); }

// A camera that maps the frame straight onto the window: x right, y up, 1 pixel a unit, the
// window's middle at the reference; a higher frame z lies nearer (smaller depth).
void set_flat_camera(const int32_t tile[3], const float offset[3]) {
    FrameCamera camera;
    for (int i = 0; i < 3; ++i) {
        camera.reference_tile[i] = tile[i];
        camera.reference_offset[i] = offset[i];
    }
    for (int i = 0; i < 16; ++i) camera.modelview[i] = camera.projection[i] = 0.0;
    // Steps of 5 walk the diagonal of a 4 x 4 matrix, indices 0, 5, 10 and 15, which makes the
    // model view the identity.
    for (int i = 0; i < 4; ++i) camera.modelview[i * 5] = 1.0;
    // Scales half a window to 1: a point 320 units right of the reference lands on the right edge,
    // and one 240 units up on the top edge.
    camera.projection[0] = 2.0 / WINDOW_W;
    camera.projection[5] = 2.0 / WINDOW_H;
    // The minus sign makes higher points nearer: a point 20 units up gets depth -0.02, in front of
    // one at 0. With the last element at 1 and no perspective terms, distance does not change
    // size.
    camera.projection[10] = -1.0 / 1000.0;
    camera.projection[15] = 1.0;
    camera.viewport[2] = WINDOW_W;
    camera.viewport[3] = WINDOW_H;
    last_frame_camera = camera;
}

void place_entry(CreatureEntry& entry, int32_t x, int32_t y, int32_t z, float ox, float oy, float oz) {
    // A place is a tile and an offset within it, with 20 units to a tile along each axis. Tile 11
    // with offset 15 is thus 30 units east of tile 10 with offset 5.
    entry.world_tile_x = x;
    entry.world_tile_y = y;
    entry.world_tile_z = z;
    entry.offset_x = ox;
    entry.offset_y = oy;
    entry.offset_z = oz;
}

// The world view in front with every panel closed, so the whole 3D view takes the mouse, and
// the player at entry 0.
class CursorTest : public LoadedArea {
protected:
    void SetUp() override {
        reset_spine();
        // These globals outlive the test, so their values are kept before they are overwritten and
        // put back in TearDown.
        saved_width_ = window_width;
        saved_height_ = window_height;
        saved_follow_ = cursor_follows_ground;
        window_width = WINDOW_W;
        window_height = WINDOW_H;
        cursor_follows_ground = 0;
        GameViewState& v = open_world_view();
        // The panels are closed before the layout is computed from this view, so that the 3D view
        // gets the whole room.
        v.bottom_panel_open = 0;
        v.side_slot_count = 0;
        v.mode_panel_open = v.screen_panel_open = v.page_panel_open = 0;
        v.button_column_open = 0;
        v.camera_distance = 100.0f;
        compute_screen_layout(v);
        view = &v;
        CreatureEntry& player = add_creature();
        // Same place as the camera's reference below, so the player is drawn at the middle of the
        // window, (320, 240).
        place_entry(player, 10, 20, 3, 5.0f, 6.0f, 1.0f);
        player_index = 0;
        player_mind_index = 0;
        const int32_t tile[3] = {10, 20, 3};
        const float offset[3] = {5.0f, 6.0f, 1.0f};
        set_flat_camera(tile, offset);
    }
    void TearDown() override {
        // Spells, the camera, creatures, screens and hooks are globals too. They are reset here
        // before the base fixture takes its own state down.
        active_spells.clear();
        last_frame_camera = FrameCamera{};
        window_width = saved_width_;
        window_height = saved_height_;
        cursor_follows_ground = saved_follow_;
        free_all_screens();
        creature_list.clear();
        app_hooks = host_app_hooks();
        LoadedArea::TearDown();
    }

    void show_cursor(int16_t mode, int32_t x, int32_t y, int32_t z, float ox, float oy, float oz, float yaw = 0.0f) {
        // Writes the cursor straight into the view. Held buttons, the last drag position and
        // point_index are left alone, so a test can put the cursor back while a button stays held.
        view->mouse_mode = mode;
        view->cursor_shown = 1;
        view->cursor_tile[0] = x;
        view->cursor_tile[1] = y;
        view->cursor_tile[2] = z;
        view->cursor_offset[0] = ox;
        view->cursor_offset[1] = oy;
        view->cursor_offset[2] = oz;
        view->cursor_yaw = yaw;
    }

    // A spell waiting for an area of `shape` with one empty candidate.
    ThingRef& wait_for_area(int16_t shape, int16_t flags = 0) {
        // The candidate lives on the heap, so the returned reference holds even if the spell list
        // grows, but it ends when active_spells is cleared. The list must be empty on entry,
        // because the view is pointed at spell 0; tests that call this in a loop clear it first.
        auto spell = std::make_unique<ActiveSpell>();
        spell->candidates.push_back(std::make_unique<ThingRef>());
        spell->awaiting_target = 1;
        active_spells.push_back(std::move(spell));
        view->spell_target_mode = 1;
        view->active_spell = 0;
        view->target_shape = shape;
        view->target_flags = flags;
        view->point_index = 0;
        return *active_spells[0]->candidates.back();
    }

    void call(uint32_t message = 0, int32_t key = 0, int32_t lparam = 0, uint8_t shift = 0) {
        // The handler is expected to return false for every message sent through here. With the
        // default message 0 there is no event, and just the held keys and buttons act.
        EXPECT_FALSE(handle_cursor_mouse(*view, message, key, lparam, shift));
    }
    void space() { call(WM_KEYDOWN, VK_SPACE); }
    void hover(int32_t x, int32_t y) {
        // Picking goes by this stored position and not by the message: the right click test sends
        // messages with lparam 0 and still picks the creature under it.
        view->mouse_x = static_cast<int16_t>(x);
        view->mouse_y = static_cast<int16_t>(y);
    }

    // Flat surface triangles at `height` above the base of a global tile, both halves.
    void add_surface(int32_t gx, int32_t gy, int32_t gz, float height) {
        const int32_t index = block_holding(gx, gy, gz);
        // An assertion in a helper ends the helper and not the test, so the tile's block must be
        // loaded beforehand with add_chunk.
        ASSERT_GE(index, 0);
        MapBlock& block = *loaded_blocks[static_cast<size_t>(index)];
        MapChunk& chunk = *chunks_.front();
        // All surfaces share one group, made on first use, which is why face_groups gets 0 below.
        // The group belongs to the first chunk, so this suits tests with a single chunk.
        if (chunk.full_groups.empty()) chunk.full_groups.push_back(init_texture_group());
        TextureGroup& group = chunk.full_groups.front();
        // Tile position within its block of 8 x 8 x 4. floor_mod keeps it in range for negative
        // tiles: -1 becomes 7 and not -1.
        const int32_t x = floor_mod(gx, 8), y = floor_mod(gy, 8), z = floor_mod(gz, 4);
        // Height counted in units from the chunk's bottom. For gz 6 and height 7.25, z is 2 in the
        // second block up, giving 20 * (2 + 4) + 7.25 = 127.25.
        const float level = 20.0f * static_cast<float>(z + BLOCK_TILES_Z * block.block_z) + height;
        for (uint8_t code : {TRIANGLE_UP_0, TRIANGLE_UP_1}) {
            // Packs the tile into one key: global tile (24, 9, 6) is (0, 1, 2) in its block, so
            // the key is 0 + 8 + 128 = 136.
            block.face_tile_keys.push_back(static_cast<int16_t>(x + 8 * y + 64 * z));
            // The index of the triangle about to be added, so it must be taken before its code is
            // pushed.
            block.face_triangles.push_back(static_cast<int32_t>(group.triangle_codes.size()));
            block.face_groups.push_back(0);
            group.triangle_codes.push_back(code);
            // Three vertices belong to each triangle code. They share one point, as only the
            // height matters to these tests.
            for (int k = 0; k < 3; ++k) add_chunk_vertex(group, 0.0f, 0.0f, level, 0.0f, 0.0f);
        }
    }

    void expect_cursor(int32_t x, int32_t y, int32_t z, float ox, float oy, float oz, const std::string& what) {
        // Tiles must match exactly, while offsets get a small tolerance because the steps go
        // through sines and cosines.
        EXPECT_EQ(view->cursor_tile[0], x) << what;
        EXPECT_EQ(view->cursor_tile[1], y) << what;
        EXPECT_EQ(view->cursor_tile[2], z) << what;
        EXPECT_NEAR(view->cursor_offset[0], ox, 1e-4) << what;
        EXPECT_NEAR(view->cursor_offset[1], oy, 1e-4) << what;
        EXPECT_NEAR(view->cursor_offset[2], oz, 1e-4) << what;
    }

    // Set by SetUp to the view that open_world_view returned; the fixture does not own it.
    GameViewState* view = nullptr;

private:
    int32_t saved_width_ = 0;
    int32_t saved_height_ = 0;
    uint8_t saved_follow_ = 0;
};

// ---- Cursor off: picking ----------------------------------------------------------------------

// The player and another creature 30 units east and 20 higher (nearer the flat camera), both
// under the mouse.
TEST_F(CursorTest, PickingFollowsTheTargetFlagsAndRange) {
    CreatureEntry& other = add_creature();
    place_entry(other, 11, 20, 4, 15.0f, 6.0f, 1.0f);  // 36.06 units from the player
    // picked is an index in the creature list: 0 the player, 1 the other, -1 nobody.
    struct Case {
        const char* what;
        int16_t mode;
        int16_t shape;
        int16_t flags;
        int32_t range;
        int32_t other_alive;
        int16_t picked;
    };
    // Flag 16 bars the player and flag 8 everyone else, and barring the nearer creature lets the
    // pick fall through to the one behind. A range of -1 sets no limit; 36 and 37 stand on either
    // side of the distance, the root of 30 * 30 + 20 * 20, about 36.06. A dead creature is passed
    // over even in look mode.
    const Case cases[] = {
        {"look mode ignores flags and range", MOUSE_LOOK, 0, 16 | 8, 0, 1, 1},
        {"look mode picks the player", MOUSE_LOOK, 0, 16, -1, 0, 0},
        {"target mode, default flags: not the player", MOUSE_TARGET, 0, 16, -1, 0, -1},
        {"target mode without flags: the nearer", MOUSE_TARGET, 1, 0, -1, 1, 1},
        {"others barred", MOUSE_TARGET, 0, 8, -1, 1, 0},
        {"everyone barred", MOUSE_TARGET, 0, 8 | 16, -1, 1, -1},
        {"range 0 keeps only the player's spot", MOUSE_TARGET, 0, 0, 0, 1, 0},
        {"the other just beyond the range", MOUSE_TARGET, 0, 16, 36, 1, -1},
        {"the other within the range", MOUSE_TARGET, 3, 16, 37, 1, 1},
        {"an area shape picks nobody", MOUSE_TARGET, 5, 0, -1, 1, -1},
    };
    // The player is drawn at x 320 and the other at 350, so x 330 lies over both.
    hover(WINDOW_W / 2 + 10, WINDOW_H / 2);
    for (const Case& c : cases) {
        view->mouse_mode = c.mode;
        view->target_shape = c.shape;
        view->target_flags = c.flags;
        view->target_range = c.range;
        creature_of(other).body->alive = c.other_alive;
        // No case expects 7, so a handler that left the selection untouched would fail.
        view->selected_creature = 7;
        call(WM_MOUSEMOVE, 0, mouse_lparam(view->mouse_x, view->mouse_y));
        EXPECT_EQ(view->selected_creature, c.picked) << c.what;
    }
    hover(-50, WINDOW_H / 2);  // off the 3D view
    view->mouse_mode = MOUSE_LOOK;
    call();
    EXPECT_EQ(view->selected_creature, -1);
}

TEST_F(CursorTest, RightClickDesignatesLooksOrListsPartsByShape) {
    CreatureEntry& other = add_creature();
    place_entry(other, 10, 20, 4, 15.0f, 6.0f, 1.0f);  // nearer than the player
    hover(WINDOW_W / 2 + 10, WINDOW_H / 2);
    // traces holds the calls a right click must make, in order. designated tells whether the
    // player's intent must end up pointing at the creature.
    struct Case {
        int16_t mode;
        int16_t shape;
        std::vector<std::string> traces;
        bool designated;
    };
    const Case cases[] = {
        {MOUSE_TARGET, 0, {"designate_target 0", "commit_target"}, true},
        {MOUSE_TARGET, 1, {"designate_target 0", "commit_target"}, true},
        {MOUSE_TARGET, 3, {"list_creature_parts"}, false},
        {MOUSE_LOOK, 2, {"look_at_thing 0"}, false},
    };
    MindIntent& intent = *creature_of(*creature_list[0]).intents[0];
    for (const Case& c : cases) {
        // Cleared for each case, so that a target set by an earlier one cannot pass for this
        // one's.
        intent.secondary_target = ThingRef{};
        view->mouse_mode = c.mode;
        view->target_shape = c.shape;
        view->target_flags = 16;
        view->target_range = -1;
        clear_traced_lines();
        call(WM_MOUSEMOVE);  // hovering alone does nothing but select
        call(WM_RBUTTONDOWN);
        std::vector<std::string> seen;
        // Keeps the calls that tell the outcomes apart and drops other trace lines. Their order
        // stays, so designating must come before committing.
        for (const std::string& line : traced_lines())
            if (line.rfind("designate", 0) == 0 || line.rfind("commit", 0) == 0 || line.rfind("list_", 0) == 0 ||
                line.rfind("look_at", 0) == 0)
                seen.push_back(line);
        EXPECT_EQ(seen, c.traces) << "mode " << c.mode << " shape " << c.shape;
        // The kind is tested first, so the creature pointer counts only when the reference is to a
        // creature. Listing parts and looking must leave the intent empty.
        EXPECT_EQ(intent.secondary_target.kind == THING_CREATURE && intent.secondary_target.creature == &other,
                  c.designated);
        EXPECT_EQ(view->selected_creature, 1);
    }
}

// ---- Cursor on: moving ------------------------------------------------------------------------

TEST_F(CursorTest, ArrowsMoveTwoUnitsAlongTheYawCarryingTheTile) {
    const float half_pi = 1.5707963f;
    struct Case {
        const char* what;
        int key;
        float yaw;
        float start[3];
        int32_t tile[3];
        float offset[3];
    };
    // Offsets run from 0 up to but not including 20, and a step past either end carries into the
    // next tile. Up from y 1 gives -1, which is 19 in tile 39; 18 + 2 gives 20, which is 0 in tile
    // 31; and 19.8 + 0.3 gives 0.1 in the tile above.
    const Case cases[] = {
        {"up at yaw 0 goes -y into the tile before", VK_UP, 0.0f, {7.5f, 1.0f, 4.5f}, {30, 39, 5}, {7.5f, 19.0f, 4.5f}},
        {"down at yaw 0 goes +y into the next tile", VK_DOWN, 0.0f, {7.5f, 19.0f, 4.5f}, {30, 41, 5}, {7.5f, 1.0f, 4.5f}},
        {"up at a quarter turn goes -x", VK_UP, half_pi, {0.5f, 3.0f, 4.5f}, {29, 40, 5}, {18.5f, 3.0f, 4.5f}},
        {"down at a quarter turn reaches exactly 20", VK_DOWN, half_pi, {18.0f, 3.0f, 4.5f}, {31, 40, 5}, {0.0f, 3.0f, 4.5f}},
        {"page up lifts 0.3 over the tile top", VK_PRIOR, 0.0f, {7.5f, 3.0f, 19.8f}, {30, 40, 6}, {7.5f, 3.0f, 0.1f}},
        {"page down lowers 0.3", VK_NEXT, 0.0f, {7.5f, 3.0f, 4.5f}, {30, 40, 5}, {7.5f, 3.0f, 4.2f}},
    };
    for (const Case& c : cases) {
        show_cursor(MOUSE_TARGET, 30, 40, 5, c.start[0], c.start[1], c.start[2], c.yaw);
        // Held for exactly one call, as each further call would step again.
        key_states[c.key] = HELD;
        clear_traced_lines();
        call();
        key_states[c.key] = 0;
        expect_cursor(c.tile[0], c.tile[1], c.tile[2], c.offset[0], c.offset[1], c.offset[2], c.what);
        EXPECT_EQ(count_traces("gather_cursor_targets"), 1u) << c.what;
    }
    // Held for several calls: two units a call, whatever else the call carries.
    show_cursor(MOUSE_LOOK, 30, 40, 5, 7.5f, 5.0f, 4.5f);
    key_states[VK_UP] = HELD;
    // Four steps of 2 take y from 5 to -3, which is 17 in tile 39. The position in the message
    // does nothing, as no button is held.
    for (int i = 0; i < 4; ++i) call(WM_MOUSEMOVE, 0, mouse_lparam(-30, -30));
    expect_cursor(30, 39, 5, 7.5f, 17.0f, 4.5f, "four calls");
    // Up and Down together cancel, and an unmoved cursor gathers nothing.
    key_states[VK_DOWN] = HELD;
    clear_traced_lines();
    call();
    expect_cursor(30, 39, 5, 7.5f, 17.0f, 4.5f, "both arrows");
    EXPECT_EQ(count_traces("gather_cursor_targets"), 0u);
}

TEST_F(CursorTest, YawAndDistanceKeysKeepTheDistanceBounds) {
    show_cursor(MOUSE_LOOK, 0, 0, 0, 1.0f, 2.0f, 3.0f, 0.4f);
    // One call turns the cursor by 0.05. With Right held as well the two cancel, so the yaw stays
    // at 0.45.
    key_states[VK_LEFT] = HELD;
    call();
    EXPECT_FLOAT_EQ(view->cursor_yaw, 0.45f);
    key_states[VK_RIGHT] = HELD;
    call();
    EXPECT_FLOAT_EQ(view->cursor_yaw, 0.45f);
    EXPECT_FLOAT_EQ(view->camera_yaw, 0.0f);  // the orbit's own yaw is not the cursor's
    key_states[VK_LEFT] = key_states[VK_RIGHT] = 0;
    // Each start lies close enough to its bound for one step to pass it, so the results are the
    // clamped values 250 and 10.
    view->camera_distance = 245.0f;
    key_states[VK_ADD] = HELD;
    call();
    EXPECT_FLOAT_EQ(view->camera_distance, 250.0f);
    key_states[VK_ADD] = 0;
    view->camera_distance = 14.0f;
    key_states[VK_SUBTRACT] = HELD;
    call();
    EXPECT_FLOAT_EQ(view->camera_distance, 10.0f);
}

TEST_F(CursorTest, LeftButtonMovesTowardTheMouseThroughTheDrawnCamera) {
    // The cursor 40 units east and 30 north of the camera's reference: drawn at (360, 270).
    show_cursor(MOUSE_TARGET, 12, 18, 3, 5.0f, 16.0f, 1.0f);
    // Set once for the whole loop, since show_cursor does not touch the buttons.
    view->left_held = 1;
    struct Case {
        const char* what;
        int32_t x, y;
        float dx, dy;
    };
    // Each component of a step of length 2 along a diagonal: 2 / sqrt(2). The third case aims 60
    // left and 60 down, so both axes get the same share.
    const float s = std::sqrt(2.0f);
    // The drawn position counts rows up from the bottom and the mouse counts them down from the
    // top, hence 480 minus the row. World y grows to the south, so a mouse above the cursor lowers
    // y.
    const Case cases[] = {
        {"to the right: east", 460, 480 - 270, 2.0f, 0.0f},
        {"above: north, the world's y turned round", 360, 480 - 400, 0.0f, -2.0f},
        {"down and left, normalised", 300, 480 - 210, -s, s},
        {"on the cursor itself: no step", 360, 480 - 270, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        show_cursor(MOUSE_TARGET, 12, 18, 3, 5.0f, 16.0f, 1.0f);
        call(WM_MOUSEMOVE, 0, mouse_lparam(c.x, c.y));
        expect_cursor(12, 18, 3, 5.0f + c.dx, 16.0f + c.dy, 1.0f, c.what);
    }
    // A camera whose axes collapse on the screen moves nothing.
    for (double& m : last_frame_camera.modelview) m = 0.0;
    last_frame_camera.modelview[15] = 1.0;
    show_cursor(MOUSE_TARGET, 12, 18, 3, 5.0f, 16.0f, 1.0f);
    call(WM_MOUSEMOVE, 0, mouse_lparam(460, 210));
    expect_cursor(12, 18, 3, 5.0f, 16.0f, 1.0f, "zero determinant");
}

TEST_F(CursorTest, RightButtonRaisesOrLowersAndShiftDragTurns) {
    // The middle of a view that spans rows 4 to height + 4. One row above it raises the cursor,
    // one below lowers it, and the row itself does neither.
    const int32_t mid = (4 + screen_layout.view_viewport.height + 4) / 2;
    show_cursor(MOUSE_LOOK, 3, 4, 5, 6.0f, 7.0f, 8.0f, 1.0f);
    view->right_held = 1;
    call(WM_MOUSEMOVE, 0, mouse_lparam(100, mid - 1));
    expect_cursor(3, 4, 5, 6.0f, 7.0f, 10.0f, "above the middle");
    // Two calls of 2 units each bring the height from 10 down to 6.
    call(WM_MOUSEMOVE, 0, mouse_lparam(100, mid + 1));
    call(WM_MOUSEMOVE, 0, mouse_lparam(100, mid + 1));
    expect_cursor(3, 4, 5, 6.0f, 7.0f, 6.0f, "below the middle");
    call(WM_MOUSEMOVE, 0, mouse_lparam(100, mid));
    expect_cursor(3, 4, 5, 6.0f, 7.0f, 6.0f, "on the middle");

    // With Shift the right drag turns the cursor's yaw and leaves its place alone; the drag
    // position is kept by every move, so pressing Shift later does not jump.
    call(WM_MOUSEMOVE, 0, mouse_lparam(130, mid - 40), 1);
    EXPECT_FLOAT_EQ(view->cursor_yaw, 1.3f);
    call(WM_MOUSEMOVE, 0, mouse_lparam(110, mid - 40), 1);
    EXPECT_FLOAT_EQ(view->cursor_yaw, 1.1f);
    expect_cursor(3, 4, 5, 6.0f, 7.0f, 6.0f, "shift drag");
    view->right_held = 0;
    call(WM_MOUSEMOVE, 0, mouse_lparam(200, mid - 40), 1);
    EXPECT_FLOAT_EQ(view->cursor_yaw, 1.1f);  // no button: only remembered
    // The position is stored even with no button held, so a drag begun later starts from 200 and
    // not from 110.
    EXPECT_EQ(view->last_cursor_drag_x, 200);
}

// Ground below global z 5, and a step up to z 6 from x 24 on: moving onto the step lifts the
// cursor onto its surface; changing only the height leaves it there.
TEST_F(CursorTest, CursorFollowsTheGroundUpAHillButNotOnPageUp) {
    add_chunk(0, 0, 0);
    fill_below(5, BUILD_GROUND);
    // One more solid layer from x 24 on makes z 6 the first open tile there, against z 5 to the
    // west.
    for (int32_t x = 24; x < 32; ++x)
        for (int32_t y = 0; y < 32; ++y) set_tile(x, y, 5, BUILD_GROUND);
    // Surfaces for the two tiles the walk ends in. Their heights, 7.25 and 3.5, are the offsets
    // the cursor must take over.
    add_surface(24, 9, 6, 7.25f);
    add_surface(22, 9, 5, 3.5f);
    cursor_follows_ground = 1;

    // Yaw -pi/2: Up walks east.
    show_cursor(MOUSE_LOOK, 23, 9, 5, 19.0f, 10.0f, 3.5f, -1.5707963f);
    key_states[VK_UP] = HELD;
    call();
    key_states[VK_UP] = 0;
    expect_cursor(24, 9, 6, 1.0f, 10.0f, 7.25f, "onto the step");

    // Two lifts of 0.3 add up to 7.85. Without a change of tile or of place on the ground there is
    // no snap, or Page Up could not raise the cursor at all.
    key_states[VK_PRIOR] = HELD;
    call();
    call();
    key_states[VK_PRIOR] = 0;
    expect_cursor(24, 9, 6, 1.0f, 10.0f, 7.85f, "page up");

    // Back west and down the step; the tile there has its own surface.
    show_cursor(MOUSE_LOOK, 23, 9, 7, 1.0f, 10.0f, 2.0f, 1.5707963f);
    key_states[VK_UP] = HELD;
    call();
    expect_cursor(22, 9, 5, 19.0f, 10.0f, 3.5f, "down from the air");

    // Off the setting: no snap.
    cursor_follows_ground = 0;
    // Up is still held, so the cursor takes another 2 units west, from 19 to 17, and keeps its
    // height.
    call();
    expect_cursor(22, 9, 5, 17.0f, 10.0f, 3.5f, "setting off");
}

TEST_F(CursorTest, GroundSearchStopsAtTheEdgeOfTheLoadedBlocks) {
    add_chunk(0, 0, 0);
    // A column solid to the top of the only loaded chunk, and a spot outside any chunk.
    for (int32_t z = 0; z < 4 * CHUNK_BLOCKS_Z; ++z) set_tile(5, 5, z, BUILD_GROUND);
    cursor_follows_ground = 1;
    show_cursor(MOUSE_LOOK, 5, 4, 2, 10.0f, 19.0f, 6.5f, 3.14159265f);  // Up walks +y
    key_states[VK_UP] = HELD;
    call();
    expect_cursor(5, 5, 2, 10.0f, 1.0f, 6.5f, "solid to the top");
    // Tile x -1 lies outside the one loaded chunk, where there is no ground to search. Up is still
    // held, so y goes from 1 to 3 with the height unchanged.
    show_cursor(MOUSE_LOOK, -1, 5, 2, 10.0f, 1.0f, 6.5f, 3.14159265f);
    call();
    expect_cursor(-1, 5, 2, 10.0f, 3.0f, 6.5f, "not loaded");
}

// ---- Cursor on: placing points ----------------------------------------------------------------

TEST_F(CursorTest, PointShapeDesignatesAndCommitsAtOnce) {
    // Shape 4 needs a single point, so one Space both designates and commits, and point_index is 0
    // afterwards. The negative tile checks that the sign survives being stored in the candidate.
    ThingRef& slot = wait_for_area(4);
    show_cursor(MOUSE_TARGET, 7, -8, 9, 1.5f, 2.5f, 3.5f);
    clear_traced_lines();
    space();
    EXPECT_EQ(traces_with("designate_target"), std::vector<std::string>{"designate_target 1"});
    EXPECT_EQ(count_traces("commit_target"), 1u);
    // The candidate holds the place in its own form, so it is turned back into a cursor before its
    // fields are compared.
    SpellCursor place;
    cursor_from_place(slot, place);
    EXPECT_EQ(slot.kind, THING_LOCATION);
    EXPECT_EQ(place.shape, CURSOR_POINT);
    EXPECT_EQ(place.tile[0], 7);
    EXPECT_EQ(place.tile[1], -8);
    EXPECT_EQ(place.tile[2], 9);
    EXPECT_FLOAT_EQ(place.offset[0], 1.5f);
    EXPECT_FLOAT_EQ(place.offset[1], 2.5f);
    EXPECT_FLOAT_EQ(place.offset[2], 3.5f);
    EXPECT_EQ(view->point_index, 0);
}

// Two-point shapes: the first Space places the first point, a second on the same spot does
// nothing, one after moving puts the end point in and commits.
TEST_F(CursorTest, TwoPointShapesIgnoreASecondSpaceOnTheSameSpot) {
    struct Case {
        int16_t shape;
        int16_t flags;
        uint8_t marker;
        uint8_t line_flags;
    };
    // Flags 2 and 4 become the two line continuation flags for shape 7 alone; the rectangle gets
    // none although it carries both. Flag 16 adds nothing to them.
    const Case cases[] = {
        {5, 2 | 4, CURSOR_RECTANGLE, 0},
        {6, 0, CURSOR_SPHERE, 0},
        {7, 2, CURSOR_LINE, LINE_CONTINUES_DIR_1},
        {7, 4, CURSOR_LINE, LINE_CONTINUES_DIR_2},
        {7, 2 | 4 | 16, CURSOR_LINE, LINE_CONTINUES_DIR_1 | LINE_CONTINUES_DIR_2},
    };
    for (const Case& c : cases) {
        // Drops the previous case's spell, so that the new one takes index 0, the one the view
        // points at.
        active_spells.clear();
        ThingRef& slot = wait_for_area(c.shape, c.flags);
        show_cursor(MOUSE_TARGET, 4, 5, 6, 7.0f, 8.0f, 9.0f);
        clear_traced_lines();
        space();
        EXPECT_EQ(view->point_index, 1) << c.shape;
        EXPECT_EQ(count_traces("designate_target"), 1u);
        EXPECT_EQ(count_traces("commit_target"), 0u);

        // The cursor has not moved, so the second point would equal the first. It is ignored, and
        // the counts stay at one designation and no commit.
        space();
        EXPECT_EQ(count_traces("designate_target"), 1u) << "same spot, shape " << c.shape;
        EXPECT_EQ(count_traces("commit_target"), 0u);

        // Moves one tile coordinate and one offset, so that the far point differs from the first
        // in both parts.
        view->cursor_tile[0] = 5;
        view->cursor_offset[2] = 11.0f;
        space();
        EXPECT_EQ(count_traces("designate_target"), 2u);
        EXPECT_EQ(count_traces("commit_target"), 1u);
        SpellCursor place;
        cursor_from_place(slot, place);
        EXPECT_EQ(place.shape, c.marker);
        EXPECT_EQ(place.line_flags, c.line_flags) << "shape " << c.shape << " flags " << c.flags;
        EXPECT_EQ(place.tile[0], 4);  // the first point stays
        EXPECT_FLOAT_EQ(place.offset[2], 9.0f);
        EXPECT_EQ(place.far_tile[0], 5);
        EXPECT_EQ(place.far_tile[1], 5);
        EXPECT_EQ(place.far_tile[2], 6);
        EXPECT_FLOAT_EQ(place.far_offset[0], 7.0f);
        EXPECT_FLOAT_EQ(place.far_offset[1], 8.0f);
        EXPECT_FLOAT_EQ(place.far_offset[2], 11.0f);
    }
}

// Tip at the origin of tile (0, 0, 0), base 40 units east: the third point must lie ahead of
// the tip; one behind it, or square to the axis, is refused.
TEST_F(CursorTest, ConeRefusesAThirdPointBehindTheTip) {
    struct Case {
        const char* what;
        int32_t tile[3];
        float offset[3];
        bool placed;
        float cosine;
    };
    // The third point is judged by the cosine of its angle to the axis. The point 20 ahead and 20
    // aside gives 20 / 28.28, about 0.7071, while 10 behind is negative and square to the axis is
    // 0, both refused. On the tip there is no direction to measure, and the cosine is taken as 1.
    const Case cases[] = {
        {"behind the tip", {-1, 0, 0}, {10.0f, 0.0f, 0.0f}, false, 0.0f},
        {"square to the axis", {0, 1, 0}, {0.0f, 10.0f, 0.0f}, false, 0.0f},
        {"ahead and aside", {1, 1, 0}, {0.0f, 0.0f, 0.0f}, true, 0.70710678f},
        {"on the tip itself", {0, 0, 0}, {0.0f, 0.0f, 0.0f}, true, 1.0f},
    };
    for (const Case& c : cases) {
        active_spells.clear();
        ThingRef& slot = wait_for_area(8);
        show_cursor(MOUSE_TARGET, 0, 0, 0, 0.0f, 0.0f, 0.0f);
        clear_traced_lines();
        space();
        // Two tiles east, 40 units, is the base that fixes the axis. It is designated like the
        // tip, but the cone waits for its third point before it commits.
        view->cursor_tile[0] = 2;
        space();
        EXPECT_EQ(view->point_index, 2) << c.what;
        EXPECT_EQ(count_traces("designate_target"), 2u);
        EXPECT_EQ(count_traces("commit_target"), 0u) << "the base does not finish the cone";

        for (int i = 0; i < 3; ++i) {
            view->cursor_tile[i] = c.tile[i];
            view->cursor_offset[i] = c.offset[i];
        }
        space();
        EXPECT_EQ(count_traces("commit_target"), c.placed ? 1u : 0u) << c.what;
        SpellCursor place;
        cursor_from_place(slot, place);
        EXPECT_EQ(place.shape, CURSOR_CONE);
        EXPECT_EQ(place.tile[0], 0) << c.what;
        // Tip and base must survive the third Space whether it is accepted or refused, so a
        // refused point can be tried again elsewhere.
        EXPECT_EQ(place.far_tile[0], 2) << "the axis is kept: " << c.what;
        EXPECT_EQ(place.far_tile[1], 0);
        if (c.placed) {
            // cone_angle holds the cosine and not the angle itself. It is compared only for
            // accepted points.
            EXPECT_NEAR(place.cone_angle, c.cosine, 1e-5) << c.what;
        }
    }
}

TEST_F(CursorTest, SpaceWithoutAnAreaShapeOrCursorPlacesNothing) {
    // Shape 1 targets a creature, so Space has no point to place for it even with the cursor
    // shown.
    ThingRef& slot = wait_for_area(1);
    show_cursor(MOUSE_TARGET, 1, 2, 3, 4.0f, 5.0f, 6.0f);
    clear_traced_lines();
    space();
    // Now the shape does take points, but the cursor is hidden, so there is no place to take one
    // from.
    view->target_shape = 5;
    view->cursor_shown = 0;
    space();
    EXPECT_EQ(count_traces("designate_target"), 0u);
    EXPECT_EQ(slot.kind, THING_NONE);
    view->cursor_shown = 1;
    // Both conditions hold here, the area shape and the shown cursor, so the key alone keeps the
    // candidate empty.
    call(WM_KEYDOWN, 'X');  // only Space places
    EXPECT_EQ(slot.kind, THING_NONE);
}

}  // namespace
