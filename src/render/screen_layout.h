// screen_layout: every position of the world view's head-up display and of the in-game screens,
// computed in one place from the world view's panel flags and the screen size, so drawing and
// hit-testing read the same numbers. Pixels, x right and y down from the top-left corner, except
// view_viewport (a GL viewport, y up from the bottom). Designed for 640 x 480; members anchored
// to the right or bottom edge move on larger screens.
#pragma once

#include <cstdint>

struct GameViewState;

// Icons are 36 x 36; a grid point is an icon's lower-left corner.
struct IconGrid {
    int32_t x = 0;
    int32_t y = 0;
    int32_t column_step = 0;
    int32_t row_step = 0;
    int32_t columns = 0;
    int32_t rows = 0;
};

struct LayoutViewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct LayoutBox {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

struct LayoutPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct LogTextLayout {
    int32_t x = 0;
    int32_t top = 0;
    int32_t line_step = 0;
    int32_t lines = 0;
};

struct ChooserRowsLayout {
    int32_t top = 0;
    int32_t step = 0;
    int32_t bottom = 0;
};

struct ScrollBarLayout {
    int32_t x = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

struct PageArrowsLayout {
    int32_t y = 0;
    int32_t up_x = 0;
    int32_t down_x = 0;
};

// Lengths of the other screens' member lists; each screen knows what its entries mean.
constexpr int SCREEN_FRAME_COUNT = 12;
constexpr int INVENTORY_LAYOUT_COUNT = 44;
constexpr int PAGE_LAYOUT_COUNT = 13;
constexpr int ABILITIES_LAYOUT_COUNT = 11;
constexpr int SOCIAL_LAYOUT_COUNT = 4;
constexpr int QUESTS_LAYOUT_COUNT = 4;
constexpr int HELP_LAYOUT_COUNT = 54;  // x, y of each help line after the title
constexpr int OPTIONS_LAYOUT_COUNT = 10;
constexpr int MOVEMENT_LAYOUT_COUNT = 31;
constexpr int MOVEMENT_ROWS_SHOWN = 22;  // index in movement_layout of the rows shown
constexpr int COMBAT_LAYOUT_COUNT = 48;
constexpr int MANIPULATE_LAYOUT_COUNT = 39;
constexpr int MAGIC_LAYOUT_COUNT = 35;
constexpr int STATUS_LAYOUT_COUNT = 18;
constexpr int ATTRIBUTES_LAYOUT_COUNT = 14;
constexpr int SKILLS_LAYOUT_COUNT = 15;
constexpr int HEALTH_LAYOUT_COUNT = 3;
constexpr int WOUNDS_LAYOUT_COUNT = 27;  // every value listed for the wounds screen

struct ScreenLayout {
    // The world view.
    LayoutViewport view_viewport;
    LayoutBox bottom_panel;  // message log and chooser
    LayoutBox right_panels;  // area covered by the open right-hand panels
    IconGrid page_icon_grid;
    IconGrid page_tab_grid;
    IconGrid screen_button_grid;
    IconGrid mode_button_grid;
    LayoutBox side_slot1;
    LayoutBox side_slot2;
    LayoutBox button_column;
    int32_t border_width = 0;
    int32_t handle_width = 0;  // a horizontal handle; a vertical one is handle_height wide
    int32_t handle_height = 0;
    IconGrid advance_icon_grid;
    LayoutPoint options_button;
    LayoutPoint help_button;
    LayoutPoint state_light;  // 72 x 24
    LogTextLayout log_text;
    ChooserRowsLayout chooser_rows;
    ScrollBarLayout chooser_scroll_bar;
    PageArrowsLayout page_arrows;
    int32_t column_handle_y = 0;
    int32_t mode_handle_y = 0;
    int32_t screen_handle_y = 0;
    int32_t page_handle_y = 0;
    LayoutPoint swap_handle;
    int32_t size_handle_y[4] = {0, 0, 0, 0};  // one per bottom panel size
    int32_t bottom_handle_x = 0;
    int32_t slot_count_handle_x = 0;
    int32_t side_toggle_handle_x = 0;
    LayoutPoint cursor_follow_button;
    LayoutPoint cursor_status_button;

    // The other screens.
    int32_t screen_frame[SCREEN_FRAME_COUNT] = {};  // title, button column and help button of full screens
    int32_t inventory_layout[INVENTORY_LAYOUT_COUNT] = {};
    int32_t page_layout[PAGE_LAYOUT_COUNT] = {};  // text-lines, description, text and look pages
    int32_t abilities_layout[ABILITIES_LAYOUT_COUNT] = {};
    int32_t social_layout[SOCIAL_LAYOUT_COUNT] = {};
    int32_t quests_layout[QUESTS_LAYOUT_COUNT] = {};
    int32_t help_layout[HELP_LAYOUT_COUNT] = {};
    int32_t options_layout[OPTIONS_LAYOUT_COUNT] = {};
    int32_t movement_layout[MOVEMENT_LAYOUT_COUNT] = {};
    int32_t combat_layout[COMBAT_LAYOUT_COUNT] = {};
    int32_t manipulate_layout[MANIPULATE_LAYOUT_COUNT] = {};
    int32_t magic_layout[MAGIC_LAYOUT_COUNT] = {};
    int32_t status_layout[STATUS_LAYOUT_COUNT] = {};
    int32_t attributes_layout[ATTRIBUTES_LAYOUT_COUNT] = {};
    int32_t skills_layout[SKILLS_LAYOUT_COUNT] = {};
    int32_t health_layout[HEALTH_LAYOUT_COUNT] = {};
    int32_t wounds_layout[WOUNDS_LAYOUT_COUNT] = {};
};

extern ScreenLayout screen_layout;

// The layout for these panel flags on a screen of this size (640 x 480 and larger).
ScreenLayout make_screen_layout(const GameViewState& view, int32_t width, int32_t height);
// Rewrites screen_layout for the configured screen_width x screen_height.
void compute_screen_layout(const GameViewState& view);
// glViewport to screen_layout.view_viewport: before the 3D pass and before projecting the mouse.
void set_view_viewport();

// The grid point of icon n (from 0): rows fill left to right, top row first; n past the last
// row runs on below the grid. rows is not read.
void icon_grid_position(int32_t& out_x, int32_t& out_y, int32_t origin_x, int32_t origin_y, int32_t column_step,
                        int32_t row_step, int32_t columns, int32_t rows, int32_t n);
void icon_grid_position(int32_t& out_x, int32_t& out_y, const IconGrid& grid, int32_t n);
