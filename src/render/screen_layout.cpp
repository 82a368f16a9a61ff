// The screen layout: 640 x 480 positions adjusted for the open panels, then shifted for larger
// screens. The other screens' lists are tables of a base value and the edge it is anchored to.
#include "render/screen_layout.h"

#include <GL/gl.h>

#include <algorithm>
#include <iterator>

#include "app/settings.h"
#include "render/game_view_state.h"

namespace {

// How a member moves on a larger screen: by R = width - 640, B = height - 480, or half of one.
enum class Anchor : uint8_t { fixed, right, bottom, half_right, half_bottom };

// One table entry: a coordinate for the 640 x 480 screen plus the rule for how much of the extra
// width or height is added to it. Entries that are not positions at all can sit in the same tables
// as fixed values.
struct Anchored {
    int32_t base;
    Anchor anchor;
};

// The one- and two-letter makers keep the tables below readable as rows of numbers. On a 1024 x
// 768 screen R is 384 and B is 288, so r(596) ends up at 980 and b(460) at 748, while n(20) stays
// 20.
constexpr Anchored n(int32_t v) { return {v, Anchor::fixed}; }
constexpr Anchored r(int32_t v) { return {v, Anchor::right}; }
constexpr Anchored b(int32_t v) { return {v, Anchor::bottom}; }
constexpr Anchored hr(int32_t v) { return {v, Anchor::half_right}; }
constexpr Anchored hb(int32_t v) { return {v, Anchor::half_bottom}; }

// The order of the entries is the index order of the layout array the table is copied into, so an
// entry may be changed in place but not moved without changing whoever reads that index.
constexpr Anchored SCREEN_FRAME[] = {n(20), n(30), n(10), r(596), n(87), n(36), b(471), n(51), r(596), n(411), n(36), b(24)};

constexpr Anchored INVENTORY_LAYOUT[] = {
    n(20),  n(70),  n(20),  b(430), r(570), n(160), b(460), n(90),  b(400), n(20),  n(300),
    n(450), b(460), b(400), n(300), r(452), n(43),  r(488), n(43),  r(524), n(43),  r(560),
    n(43),  r(524), n(43),  r(560), n(43),  n(20),  n(70),  n(430), n(20),  r(320), n(70),
    n(430), n(20),  hr(300), n(70), n(430), n(280), n(70),  n(430), r(570), n(70),  n(430)};

constexpr Anchored PAGE_LAYOUT[] = {n(20), n(30), n(10),  r(580), n(20), n(80), n(10),
                                    b(440), r(623), n(70), b(450), n(20), n(30)};

constexpr Anchored ABILITIES_LAYOUT[] = {b(400), n(300), n(20), b(460), r(560), n(75),
                                         b(375), n(20),  n(70), n(20),  b(400)};

constexpr Anchored SOCIAL_LAYOUT[] = {b(400), n(300), n(20), b(460)};
constexpr Anchored QUESTS_LAYOUT[] = {b(400), n(300), n(20), b(460)};

// The x, y of each help line below the title; the second column keeps to the middle.
constexpr Anchored HELP_LAYOUT[] = {
    n(20),   n(60),  n(20),   n(80),  n(20),   n(100), n(20),   n(120), n(20),   n(140), n(20),
    n(160),  n(20),  n(180),  n(20),  n(200),  n(20),  n(220),  n(20),  n(240),  n(20),  n(260),
    hr(320), n(140), hr(320), n(160), hr(320), n(180), hr(320), n(200), hr(320), n(220), hr(320),
    n(240),  hr(320), n(260), n(20),  n(280),  n(20),  n(310),  n(20),  n(330),  n(20),  n(350),
    n(20),   n(370), n(20),   n(390), n(20),   n(420), n(20),   n(450), n(200),  n(450)};

constexpr Anchored OPTIONS_LAYOUT[] = {n(20), n(100), n(120), n(100), n(20), n(130), n(20), b(445), n(20), b(460)};

// The rows shown (index MOVEMENT_ROWS_SHOWN) grow by a row per 20 extra pixels; set apart below.
constexpr Anchored MOVEMENT_LAYOUT[] = {n(400), n(100), n(400), n(120), n(400), n(140), n(400), n(160),
                                        b(400), n(300), n(20),  b(460), n(400), n(200), n(230), n(250),
                                        n(270), n(290), n(92),  n(20),  n(20),  n(10),  n(15),  r(400),
                                        b(440), r(400), r(560), b(460), n(365), n(70),  b(380)};

constexpr Anchored COMBAT_LAYOUT[] = {
    b(400), n(300), n(20),  b(460), n(70),  n(20),  n(180), n(340), n(100), n(60),  b(360), n(300),
    b(460), n(20),  n(184), n(209), n(20),  n(180), n(340), n(234), n(20),  b(454), n(530), n(200),
    b(450), n(20),  n(70),  n(100), n(20),  n(250), n(130), n(20),  n(20),  n(70),  n(20),  n(100),
    n(20),  b(390), n(530), n(70),  b(450), n(530), n(70),  b(450), r(416), n(43),  n(36),  n(160)};

constexpr Anchored MANIPULATE_LAYOUT[] = {
    n(20),   n(70),   n(20),   n(100), n(20),  hb(290), n(280),  n(70),   hb(280), hr(320),
    n(70),   hr(320), n(100),  n(20),  hb(290), r(570), n(70),   hb(280), n(20),   hb(325),
    b(430),  n(20),   hb(355), n(20),  b(435), n(200),  n(400),  r(570),  hb(320), b(430),
    b(440),  n(300),  n(20),   b(460), hr(300), hb(304), r(560), n(43),   n(36)};

constexpr Anchored MAGIC_LAYOUT[] = {
    b(400),  hr(180), n(20),  b(460),  n(20),  n(80),  n(20),   b(380), hr(160), n(75),  b(375), hr(180),
    hr(200), n(80),   n(20),  b(380),  r(460), n(75),  b(375),  hr(200), n(80),  n(20),  b(380), r(460),
    n(75),   b(375),  r(460), n(75),   b(375), r(495), n(100),  r(505), n(80),   r(500), n(120)};

constexpr Anchored STATUS_LAYOUT[] = {n(20), n(100), n(20), n(120), n(20),  n(140), n(20),  n(160), n(20),
                                      n(180), n(20), n(220), n(10), r(500), b(400), r(596), n(20), b(460)};

constexpr Anchored ATTRIBUTES_LAYOUT[] = {n(63),  n(20),  n(200), n(380), n(90),  n(20),  b(460),
                                          n(20),  n(150), n(350), n(550), r(600), n(100), b(400)};

constexpr Anchored SKILLS_LAYOUT[] = {n(180), n(200), n(70),  n(20),  n(70),  n(20),  n(200), n(100),
                                      n(20),  b(470), n(350), n(480), n(560), n(70),  b(450)};

constexpr Anchored HEALTH_LAYOUT[] = {n(20), n(80), n(20)};

constexpr Anchored WOUNDS_LAYOUT[] = {n(20),  n(70),  hr(160), hb(150), b(300), hr(150), b(320), n(10),  r(340),
                                      n(70),  r(340), n(100),  n(10),   b(380), r(520),  n(70),  b(380), r(540),
                                      n(100), n(10),  n(20),   b(420),  n(20),  b(440),  n(10),  r(320), b(400)};

// These stop the build when a table gains or loses an entry. They compare lengths only, so two
// swapped entries still compile.
static_assert(std::size(SCREEN_FRAME) == SCREEN_FRAME_COUNT);
static_assert(std::size(INVENTORY_LAYOUT) == INVENTORY_LAYOUT_COUNT);
static_assert(std::size(PAGE_LAYOUT) == PAGE_LAYOUT_COUNT);
static_assert(std::size(ABILITIES_LAYOUT) == ABILITIES_LAYOUT_COUNT);
static_assert(std::size(SOCIAL_LAYOUT) == SOCIAL_LAYOUT_COUNT);
static_assert(std::size(QUESTS_LAYOUT) == QUESTS_LAYOUT_COUNT);
static_assert(std::size(HELP_LAYOUT) == HELP_LAYOUT_COUNT);
static_assert(std::size(OPTIONS_LAYOUT) == OPTIONS_LAYOUT_COUNT);
static_assert(std::size(MOVEMENT_LAYOUT) == MOVEMENT_LAYOUT_COUNT);
static_assert(std::size(COMBAT_LAYOUT) == COMBAT_LAYOUT_COUNT);
static_assert(std::size(MANIPULATE_LAYOUT) == MANIPULATE_LAYOUT_COUNT);
static_assert(std::size(MAGIC_LAYOUT) == MAGIC_LAYOUT_COUNT);
static_assert(std::size(STATUS_LAYOUT) == STATUS_LAYOUT_COUNT);
static_assert(std::size(ATTRIBUTES_LAYOUT) == ATTRIBUTES_LAYOUT_COUNT);
static_assert(std::size(SKILLS_LAYOUT) == SKILLS_LAYOUT_COUNT);
static_assert(std::size(HEALTH_LAYOUT) == HEALTH_LAYOUT_COUNT);
static_assert(std::size(WOUNDS_LAYOUT) == WOUNDS_LAYOUT_COUNT);

// Both stay 0 for a screen 640 wide or less, and every table then yields its base values
// unchanged.
struct Shift {
    int32_t right = 0;   // R
    int32_t bottom = 0;  // B
};

// The halves are integer divisions, so an odd pixel is dropped. At 1024 x 768, hr(320) becomes 320
// + 192 = 512 and hb(290) becomes 290 + 144 = 434.
int32_t place(const Anchored& member, const Shift& shift) {
    switch (member.anchor) {
    case Anchor::right: return member.base + shift.right;
    case Anchor::bottom: return member.base + shift.bottom;
    case Anchor::half_right: return member.base + shift.right / 2;
    case Anchor::half_bottom: return member.base + shift.bottom / 2;
    // There is no default label, which lets a compiler warn when a new anchor is added but not
    // handled here.
    case Anchor::fixed: break;
    }
    return member.base;
}

// N is deduced from both arrays, so a table and a destination of different lengths do not compile
// and the loop cannot run past either.
template <size_t N>
void place_list(int32_t (&out)[N], const Anchored (&list)[N], const Shift& shift) {
    for (size_t i = 0; i < N; ++i) out[i] = place(list[i], shift);
}

// Everything of the world view at its default place for the initial flags on 640 x 480.
void set_world_view_defaults(ScreenLayout& l) {
    // Boxes are given as left, right, top, bottom, with y growing downwards. The grids start with
    // x, y, the column step and the row step, then the number of columns. These values fit all
    // three right panels being open; arrange_right_panels overwrites what differs for other
    // combinations.
    l.bottom_panel = {0, 640, 303, 480};
    l.right_panels = {416, 632, 115, 295};
    // Four columns of 36 from 452 end at 596, which is where the tab column starts.
    l.page_icon_grid = {452, 223, 36, 36, 4, 3};
    l.page_tab_grid = {596, 214, 36, 27, 1, 4};
    l.screen_button_grid = {452, 151, 36, 36, 5, 2};
    l.mode_button_grid = {416, 151, 36, 36, 1, 5};
    l.side_slot1 = {416, 516, 7, 107};
    l.side_slot2 = {532, 632, 7, 107};
    l.button_column = {552, 632, 303, 471};
    l.border_width = 8;
    l.handle_width = 8;
    l.handle_height = 16;
    l.advance_icon_grid = {560, 339, 36, 36, 2, 3};
    l.options_button = {560, 471};
    l.help_button = {596, 471};
    l.state_light = {560, 435};
    l.log_text = {10, 312, 10, 16};
    l.chooser_rows = {360, 20, 470};
    l.chooser_scroll_bar = {480, 320, 460};
    l.page_arrows = {265, 529, 565};
    l.column_handle_y = 384;
    l.mode_handle_y = 115;
    l.screen_handle_y = 197;
    l.page_handle_y = 279;
    l.swap_handle = {524, 50};
    // Each handle lies 11 pixels above the top the bottom panel has at that size: 292 against 303
    // for size 0, 412 against 423 for size 3.
    l.size_handle_y[0] = 292;
    l.size_handle_y[1] = 332;
    l.size_handle_y[2] = 372;
    l.size_handle_y[3] = 412;
    l.bottom_handle_x = 312;
    l.slot_count_handle_x = 458;
    l.side_toggle_handle_x = 574;
    l.cursor_follow_button = {372, 151};
    l.cursor_status_button = {372, 187};
}

// Moves the right panels for the ones open; returns the narrowest width the view may leave them.
int32_t arrange_right_panels(ScreenLayout& l, bool mode, bool screen, bool page) {
    // The defaults already describe this case, and 0 leaves the caller's maximum untouched.
    if (mode && screen && page) return 0;
    // The mode buttons turn from a column into a row of five, 452 to 632, in place of the screen
    // buttons' two rows. The page panel needs to clear only one row, so its icons, tabs, arrows
    // and the panel bottom all move up by 36: 223 to 187, 214 to 178, 265 to 229, 295 to 259.
    if (mode && page) {
        l.mode_button_grid = {452, 151, 36, 36, 5, 1};
        l.right_panels.left = 452;
        l.right_panels.bottom = 259;
        l.page_icon_grid.y = 187;
        l.page_tab_grid.y = 178;
        l.page_arrows.y = 229;
        // Keeps the cursor buttons 44 pixels left of the panels' left edge, as in the defaults
        // (416 - 372).
        l.cursor_follow_button.x = 408;
        l.cursor_status_button.x = 408;
        l.screen_handle_y = 179;
        l.page_handle_y = 243;
        return 640;
    }
    // The screen buttons keep their two rows from y 151, so the row of mode buttons goes right
    // under them at 151 + 2 * 36 = 223.
    if (mode && screen) {
        l.mode_button_grid = {452, 223, 36, 36, 5, 1};
        l.right_panels.left = 452;
        l.right_panels.bottom = 223;
        l.cursor_follow_button.x = 408;
        l.cursor_status_button.x = 408;
        l.screen_handle_y = 161;
        l.page_handle_y = 207;
        return 640;
    }
    // Mode alone stays a single column, pushed to the right so that it ends at 596 + 36 = 632, and
    // the view may reach up to it.
    if (mode) {
        l.mode_button_grid.x = 596;
        l.right_panels.left = 596;
        l.cursor_follow_button.x = 552;
        l.cursor_status_button.x = 552;
        return 596;
    }
    // Both grids already start at 452 in the defaults, so only the panels' left edge moves in past
    // the missing mode column.
    if (screen && page) {
        l.right_panels.left = 452;
        return 452;
    }
    // With no buttons above it the page panel moves up by two rows, 72 pixels: its icons go from
    // 223 to 151 and its arrows from 265 to 193.
    if (page) {
        l.right_panels.left = 452;
        l.right_panels.bottom = 223;
        l.page_icon_grid.y = 151;
        l.page_tab_grid.y = 142;
        l.page_arrows.y = 193;
        l.screen_handle_y = 161;
        l.page_handle_y = 207;
        return 640;
    }
    // The ten cells turn from five columns of two into two columns of five, 560 to 632, which
    // leaves the view more width.
    if (screen) {
        l.screen_button_grid = {560, 151, 36, 36, 2, 5};
        l.right_panels.left = 560;
        return 560;
    }
    return 640;
}

void shift_grid_x(IconGrid& grid, const Shift& s) { grid.x += s.right; }

// Step for larger screens: the members anchored to the right or bottom edge move with it.
void shift_world_view(ScreenLayout& l, const Shift& s) {
    // Only the right edge moves, not the left, so the bottom panel stretches across the wider
    // screen.
    l.bottom_panel.right += s.right;
    l.bottom_panel.top += s.bottom;
    l.bottom_panel.bottom += s.bottom;
    l.right_panels.left += s.right;
    l.right_panels.right += s.right;
    shift_grid_x(l.page_icon_grid, s);
    shift_grid_x(l.page_tab_grid, s);
    shift_grid_x(l.screen_button_grid, s);
    shift_grid_x(l.mode_button_grid, s);
    for (LayoutBox* slot : {&l.side_slot1, &l.side_slot2}) {
        slot->left += s.right;
        slot->right += s.right;
    }
    l.button_column.left += s.right;
    l.button_column.right += s.right;
    l.button_column.top += s.bottom;
    l.button_column.bottom += s.bottom;
    l.advance_icon_grid.x += s.right;
    l.advance_icon_grid.y += s.bottom;
    for (LayoutPoint* point : {&l.options_button, &l.help_button, &l.state_light}) {
        point->x += s.right;
        point->y += s.bottom;
    }
    l.log_text.top += s.bottom;
    l.chooser_rows.top += s.bottom;
    l.chooser_rows.bottom += s.bottom;
    l.chooser_scroll_bar.x += s.right;
    l.chooser_scroll_bar.top += s.bottom;
    l.chooser_scroll_bar.bottom += s.bottom;
    l.page_arrows.up_x += s.right;
    l.page_arrows.down_x += s.right;
    l.column_handle_y += s.bottom;
    l.swap_handle.x += s.right;
    for (int32_t& y : l.size_handle_y) y += s.bottom;
    // Half the growth keeps this handle at the same offset from the middle of the stretched panel.
    l.bottom_handle_x += s.right / 2;
    l.slot_count_handle_x += s.right;
    l.side_toggle_handle_x += s.right;
    l.cursor_follow_button.x += s.right;
    l.cursor_status_button.x += s.right;
}

}  // namespace

// Builds the whole layout from the flags alone, without reading the current one. The order
// matters: defaults, panel arrangement, view size, bottom panel, then the shift for a larger
// screen and last the tables.
ScreenLayout make_screen_layout(const GameViewState& view, int32_t width, int32_t height) {
    ScreenLayout l;
    // A size out of range (a damaged record) is taken as the smallest panel, never read past.
    const int size = std::min<int>(view.bottom_panel_size, 3);
    const bool bottom_open = view.bottom_panel_open != 0;

    // Each size step lowers the panel by 40 pixels and gives them to the view: 300 high at size 0,
    // 420 at size 3.
    const int32_t view_height = bottom_open ? 300 + 40 * size : 480;
    int32_t view_width = (bottom_open && size == 0) ? 408 : (view.button_column_open ? 560 : 640);

    set_world_view_defaults(l);
    // From here the width is only ever raised. With the bottom panel open at size 0 and just the
    // mode panel open, 408 becomes 596.
    view_width = std::max(view_width, arrange_right_panels(l, view.mode_panel_open != 0, view.screen_panel_open != 0,
                                                            view.page_panel_open != 0));
    // Two side slots leave the width alone; with one the view may reach 524, short of the second
    // slot at 532, and with none the full 640.
    if (view.side_slot_count == 1) view_width = std::max(view_width, 524);
    if (view.side_slot_count == 0) view_width = std::max(view_width, 640);

    // Always 4:3: a view narrower than the panels allow is widened and centred.
    const int32_t fitted_width = 4 * view_height / 3;
    // With the bottom panel closed, the button column, all three right panels and both side slots
    // open, the width is 560 but a height of 480 needs 640. The viewport becomes 640 wide at x
    // -40, so 40 pixels are hidden on either side.
    if (view_width < fitted_width) {
        l.view_viewport.width = fitted_width;
        l.view_viewport.x = -((fitted_width - view_width) / 2);
    } else {
        l.view_viewport.width = view_width;
        l.view_viewport.x = 0;
    }
    // The height follows the width and can exceed view_height. A 640 wide view above a size 0
    // panel is 480 high and its top runs off the window.
    l.view_viewport.height = l.view_viewport.width * 3 / 4;
    // OpenGL measures viewport y from the bottom of the window, so this is the height of the strip
    // below the view, 180 for size 0.
    l.view_viewport.y = 480 - view_height;

    // A closed panel gets its top at 480, equal to its bottom, so it has no height.
    l.bottom_panel.top = bottom_open ? 303 + 40 * size : 480;
    l.log_text.top = 312 + 40 * size;
    // The 40 pixels lost per size step cost four lines: 16 at size 0, 4 at size 3.
    l.log_text.lines = 16 - 4 * size;

    Shift shift;
    // Only the width decides; the height is taken into account once the width exceeds 640.
    if (width > 640) {
        shift = {width - 640, height - 480};
        // The full-screen view sits on the bottom panel with its top cut off.
        l.view_viewport = {0, 480 - l.bottom_panel.top, width, height};
        // Has to follow the viewport line, which needs the unshifted panel top. At 1024 x 768 and
        // size 0 that gives y = 480 - 303 = 177; with the shifted top of 591 it would be -111.
        shift_world_view(l, shift);
    }

    place_list(l.screen_frame, SCREEN_FRAME, shift);
    place_list(l.inventory_layout, INVENTORY_LAYOUT, shift);
    place_list(l.page_layout, PAGE_LAYOUT, shift);
    place_list(l.abilities_layout, ABILITIES_LAYOUT, shift);
    place_list(l.social_layout, SOCIAL_LAYOUT, shift);
    place_list(l.quests_layout, QUESTS_LAYOUT, shift);
    place_list(l.help_layout, HELP_LAYOUT, shift);
    place_list(l.options_layout, OPTIONS_LAYOUT, shift);
    place_list(l.movement_layout, MOVEMENT_LAYOUT, shift);
    // Replaces the plain value the table just put there, so it must come after place_list. At a
    // height of 768 it is 15 + 288 / 20 = 29 rows.
    l.movement_layout[MOVEMENT_ROWS_SHOWN] = 15 + shift.bottom / 20;
    place_list(l.combat_layout, COMBAT_LAYOUT, shift);
    place_list(l.manipulate_layout, MANIPULATE_LAYOUT, shift);
    place_list(l.magic_layout, MAGIC_LAYOUT, shift);
    place_list(l.status_layout, STATUS_LAYOUT, shift);
    place_list(l.attributes_layout, ATTRIBUTES_LAYOUT, shift);
    place_list(l.skills_layout, SKILLS_LAYOUT, shift);
    place_list(l.health_layout, HEALTH_LAYOUT, shift);
    place_list(l.wounds_layout, WOUNDS_LAYOUT, shift);
    return l;
}

// Until a view computes its own, anything drawn sees a new life's 640 x 480 layout, never a
// zero-sized viewport.
ScreenLayout screen_layout = make_screen_layout(GameViewState{}, 640, 480);

// Replaces the shared layout as a whole, so shifts never add up over repeated calls. It has to be
// called again after a panel flag or the screen size changes, or drawing keeps the old positions.
void compute_screen_layout(const GameViewState& view) {
    screen_layout = make_screen_layout(view, screen_width, screen_height);
}

// Needs a current OpenGL context. The x may be negative, which OpenGL accepts.
void set_view_viewport() {
    const LayoutViewport& v = screen_layout.view_viewport;
    glViewport(v.x, v.y, v.width, v.height);
}

// Finds the top left corner of cell n, counted from 0 along each row and then down. For origin
// 452, 223, steps of 36 and 4 columns, cell 5 is at 488, 259. The row count is not consulted: an n
// past the last row simply continues below the grid, and an n of 0 or less gives the origin.
void icon_grid_position(int32_t& out_x, int32_t& out_y, int32_t origin_x, int32_t origin_y, int32_t column_step,
                        int32_t row_step, int32_t columns, int32_t rows, int32_t n) {
    (void)rows;
    int32_t x = origin_x;
    int32_t y = origin_y;
    const int32_t row_end = origin_x + column_step * columns;
    for (int32_t i = 0; i < n; ++i) {
        x += column_step;
        // row_end is the x just past the last column, 596 in that example, so reaching it means
        // the next cell starts a new row. With a single column every step wraps.
        if (x >= row_end) {
            x = origin_x;
            y += row_step;
        }
    }
    out_x = x;
    out_y = y;
}

void icon_grid_position(int32_t& out_x, int32_t& out_y, const IconGrid& grid, int32_t n) {
    icon_grid_position(out_x, out_y, grid.x, grid.y, grid.column_step, grid.row_step, grid.columns, grid.rows, n);
}
