// GameViewState: the world view's screen data (camera, mouse, choosers, cursor, redraw
// countdowns, quick-cast slots, panel flags, spell targeting), shared by the game tick, the
// window procedure, the frame renderer, the screen layout and the view commands. Fields keep the
// order the world view's save record and screens use.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/floating_text.h"
#include "sim/skill_record.h"
#include "sim/thing_ref.h"

// What the bottom panel's chooser list shows.
enum CHOOSER_MODE : int16_t {
    CHOOSER_CLOSED = 0,
    CHOOSER_PICK_UP = 1,
    CHOOSER_LOOK = 2,
    CHOOSER_TARGETS = 3,
    CHOOSER_SPELL_DETAILS = 4,  // closed by the next log message
    CHOOSER_THROW = 5,
    CHOOSER_WEAPON = 6,
    CHOOSER_AMMUNITION = 7,
    CHOOSER_STRIKE_OPTION = 8,
};

// What a click in the world view does.
enum MOUSE_MODE : int16_t {
    MOUSE_ROTATE = 0,
    MOUSE_COMBAT = 1,
    MOUSE_LOOK = 2,
    MOUSE_TARGET = 3,
    MOUSE_TALK = 4,
};

// The page the paged icon panel shows.
enum PANEL_PAGE : int16_t {
    PANEL_QUICK_ACTIONS = 0,
    PANEL_PROBLEMS = 1,  // wounds and other problems
    PANEL_ACTIVE_SPELLS = 2,
    PANEL_CONVERSATIONS = 3,
};

constexpr int QUICK_CAST_SLOT_COUNT = 8;
constexpr int PHYSICAL_SNAPSHOT_COUNT = 3;
constexpr int MENTAL_SNAPSHOT_COUNT = 7;

// A quick-cast slot (F1..F8): the art and spell it casts.
struct QuickCastSlot {
    int32_t art = 0;
    int32_t spell = 0;
    int16_t empty = 1;  // 1: nothing assigned
};

struct GameViewState {
    uint8_t wait_armed = 0;      // draw-world byte: 1 draws the 3D world this frame, 0 while time is fast-forwarded
    uint8_t real_time_mode = 0;  // keep_attacking (key R, the state light); the tick reads it as real time
    int32_t view_level = 0;      // the player's world tile z when the view was last placed
    float camera_yaw = 0.0f;        // radians
    float camera_elevation = 0.0f;  // 0 eye level .. 2 from above
    float camera_distance = 0.0f;   // world units, kept within 10..250 by the view keys
    int16_t mouse_x = 0;  // pixels, y down from the top of the window
    int16_t mouse_y = 0;
    int16_t prev_mouse_x = -1;  // last drag position: that of the previous mouse move, -1 none
    int16_t prev_mouse_y = -1;
    int16_t left_held = 0;
    int16_t right_held = 0;
    int16_t mouse_mode = MOUSE_ROTATE;  // 0 when the player dies
    int16_t selected_creature = -1;  // index in creature_list of the creature under the mouse, -1 none
    uint32_t last_input_tick = 0;  // GetTickCount of the last mouse move or screen close
    int16_t panel_page = PANEL_QUICK_ACTIONS;
    std::vector<std::unique_ptr<FloatingText>> floating_texts;  // drawn and aged by the view
    // The player's skills and attributes as last acknowledged; -1: not yet had.
    std::vector<SkillRecord> skill_snapshot;
    int32_t physical_snapshot[PHYSICAL_SNAPSHOT_COUNT] = {-1, -1, -1};
    int32_t mental_snapshot[MENTAL_SNAPSHOT_COUNT] = {-1, -1, -1, -1, -1, -1, -1};
    int16_t chooser_mode = CHOOSER_CLOSED;  // 0 when the player dies
    std::vector<ThingRef> targets;  // the target list
    ThingRef chosen_weapon;
    std::vector<int16_t> target_options;
    int32_t chooser_scroll = 0;  // pixels
    int32_t chooser_scroll_limit = 0;
    int32_t cursor_tile[3] = {0, 0, 0};           // global tile of the location cursor
    float cursor_offset[3] = {0.0f, 0.0f, 0.0f};  // inside the tile, 0 up to 20
    float cursor_yaw = 0.0f;
    int16_t last_cursor_drag_x = -1;
    uint8_t cursor_shown = 0;
    // Frames still to redraw the static interface and the log panel; 2 covers both buffers.
    uint8_t interface_redraw = 0;
    uint8_t log_redraw = 0;
    int16_t shown_spell = -1;  // index in active_spells shown by the spell-details chooser, -1 none
    int16_t page_scroll = 0;   // pages of 12 active spells
    QuickCastSlot quick_cast[QUICK_CAST_SLOT_COUNT];
    // Panel flags; the defaults are those of a new life. compute_screen_layout reads them.
    uint8_t bottom_panel_open = 1;
    uint8_t bottom_panel_size = 0;  // 0..3, 0 the tallest
    uint8_t side_slot_count = 2;    // 0, 1 or 2
    uint8_t side_slot1_kind = 1;
    uint8_t side_slot2_kind = 0;
    uint8_t mode_panel_open = 1;
    uint8_t screen_panel_open = 1;
    uint8_t page_panel_open = 1;
    uint8_t button_column_open = 1;
    int16_t target_shape = 0;       // 0..3 creatures and parts; 4 point, 5 rectangle, 6 sphere, 7 line, 8 cone
    int16_t spell_target_mode = 0;  // 1 while a spell waits for targets
    int32_t active_spell = 0;       // index of the spell being targeted
    uint8_t point_index = 0;        // points of the current area already placed
    int16_t target_flags = 0;
    int32_t target_range = -1;  // -1 unlimited, else world units from the player
    int32_t target_sizes[2] = {0, 0};
    int16_t log_scroll = -1;  // -1 follows the newest log line
};
