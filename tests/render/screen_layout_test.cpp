// The screen layout: the 3D viewport and the moved members for panel flags on each screen size,
// the shifts of the other screens' lists, and the icon grid.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "app/settings.h"
#include "render/game_view_state.h"
#include "render/screen_layout.h"
#include "support/gl_context.h"

namespace {

// The rows of CASES fill these fields by position, so their order must stay in step with the
// table: {1, 0, 2, 1, 1, 1, 1} means an open bottom panel of size 0, two side slots and everything
// else open.
struct Flags {
    // bottom_size runs backwards: 0 is the tallest bottom panel and 3 the lowest. Each step moves
    // the panel's top down 40 pixels, 303, 343, 383 and 423 on a 480 high screen.
    uint8_t bottom_open, bottom_size, side_slots, mode, screen, page, column;
};

// Starts from a default GameViewState and overwrites just the seven members under test, so every
// other member keeps its default in all cases.
GameViewState view_with(const Flags& f) {
    GameViewState view;
    view.bottom_panel_open = f.bottom_open;
    view.bottom_panel_size = f.bottom_size;
    view.side_slot_count = f.side_slots;
    view.mode_panel_open = f.mode;
    view.screen_panel_open = f.screen;
    view.page_panel_open = f.page;
    view.button_column_open = f.column;
    return view;
}

struct ScreenSize {
    int32_t width, height;
};
// The index into this array also selects LayoutCase::viewport and the want values of the anchor
// test, so the order is shared. With R = width - 640 and B = height - 480, the entries give R 0,
// 160, 384 and B 0, 120, 288.
constexpr ScreenSize SIZES[] = {{640, 480}, {800, 600}, {1024, 768}};

// Members that the panel flags move, as on 640 x 480; larger screens add R to every x here and B
// to the bottom panel's edge and the log top.
struct Moved {
    // right_panels_bottom is the y of the lowest icon row of the open panels: a column of five
    // from 151 ends at 151 + 4 * 36 = 295, and the page icons alone at 151 + 2 * 36 = 223. It is
    // measured from the top, so it gets no B.
    int32_t right_panels_left, right_panels_bottom;
    // A closed panel still has a grid to compare: with the mode panel closed, the expected value
    // is MODE_COLUMN.
    IconGrid mode_grid;
    IconGrid screen_grid;
    // These three move together as the page panel slides up under fewer open panels: the tabs sit
    // 9 above the icon y and the arrows 42 below it, as in 223, 214, 265 and 151, 142, 193.
    int32_t page_icon_y, page_tab_y, page_arrows_y;
    // The handles spread over the height of the right panels. The page handle ends at their bottom
    // (295 - 16 = 279) and the screen handle lies midway between the mode handle at 115 and that:
    // (115 + 279) / 2 = 197.
    int32_t screen_handle_y, page_handle_y;
    // Follows the mode grid, not the left edge of the right panels: it is 44 left of mode_grid.x
    // in every case, 416 to 372, 452 to 408 and 596 to 552.
    int32_t cursor_button_x;
    // The log keeps its place when the bottom panel closes: bottom_top becomes 480, while log_top
    // and log_lines still follow the size. Size 2 gives 392 and 8 lines open or closed. An open
    // panel has log_top 9 below bottom_top.
    int32_t bottom_top, log_top, log_lines;
};

// One combination of flags with its expected result. The viewport is written out for each size
// because it does not simply shift by R and B, whereas one Moved serves all three sizes.
struct LayoutCase {
    const char* name;
    Flags flags;
    // Here y counts up from the bottom edge, as glViewport takes it, while the panel members count
    // down from the top. On the larger screens a panel top of 303 gives 480 - 303 = 177; the 640 x
    // 480 entries with an open panel are 3 higher, 180.
    LayoutViewport viewport[3];  // 640 x 480, 800 x 600, 1024 x 768
    Moved moved;
};

// Fields are x, y, column step, row step, columns, rows. One column of 36 from 416 ends at 452,
// where SCREEN_ROWS begins.
constexpr IconGrid MODE_COLUMN{416, 151, 36, 36, 1, 5};
// Five columns of 36 from 452 end at 632, the right edge of the panels. The narrower arrangement
// for the screen panel alone ends there too: 560 + 2 * 36 = 632.
constexpr IconGrid SCREEN_ROWS{452, 151, 36, 36, 5, 2};

// Every viewport keeps the 4:3 shape, so a narrower view is also lower: 408 x 306, 560 x 420. It
// may pass the screen's edges: 180 + 339 = 519 overhangs the top of a 480 high screen, and x = -40
// with width 640 puts the centre at 280.
const LayoutCase CASES[] = {
    {"new life", {1, 0, 2, 1, 1, 1, 1},
     {{0, 180, 408, 306}, {0, 177, 800, 600}, {0, 177, 1024, 768}},
     {416, 295, MODE_COLUMN, SCREEN_ROWS, 223, 214, 265, 197, 279, 372, 303, 312, 16}},
    {"everything closed", {0, 2, 0, 0, 0, 0, 0},
     {{0, 0, 640, 480}, {0, 0, 800, 600}, {0, 0, 1024, 768}},
     {416, 295, MODE_COLUMN, SCREEN_ROWS, 223, 214, 265, 197, 279, 372, 480, 392, 8}},
    {"tall view beside the button column", {1, 3, 2, 1, 1, 1, 1},
     {{0, 60, 560, 420}, {0, 57, 800, 600}, {0, 57, 1024, 768}},
     {416, 295, MODE_COLUMN, SCREEN_ROWS, 223, 214, 265, 197, 279, 372, 423, 432, 4}},
    {"screen and page panels overhang the top", {1, 0, 2, 0, 1, 1, 1},
     {{0, 180, 452, 339}, {0, 177, 800, 600}, {0, 177, 1024, 768}},
     {452, 295, MODE_COLUMN, SCREEN_ROWS, 223, 214, 265, 197, 279, 372, 303, 312, 16}},
    {"no right panels, no button column limit", {1, 0, 2, 0, 0, 0, 1},
     {{0, 180, 640, 480}, {0, 177, 800, 600}, {0, 177, 1024, 768}},
     {416, 295, MODE_COLUMN, SCREEN_ROWS, 223, 214, 265, 197, 279, 372, 303, 312, 16}},
    {"closed bottom panel centres the view", {0, 1, 2, 1, 1, 1, 1},
     {{-40, 0, 640, 480}, {0, 0, 800, 600}, {0, 0, 1024, 768}},
     {416, 295, MODE_COLUMN, SCREEN_ROWS, 223, 214, 265, 197, 279, 372, 480, 352, 12}},
    {"mode and page panels", {1, 1, 2, 1, 0, 1, 0},
     {{0, 140, 640, 480}, {0, 137, 800, 600}, {0, 137, 1024, 768}},
     {452, 259, {452, 151, 36, 36, 5, 1}, SCREEN_ROWS, 187, 178, 229, 179, 243, 408, 343, 352, 12}},
    {"mode and screen panels", {1, 2, 2, 1, 1, 0, 1},
     {{0, 100, 640, 480}, {0, 97, 800, 600}, {0, 97, 1024, 768}},
     {452, 223, {452, 223, 36, 36, 5, 1}, SCREEN_ROWS, 223, 214, 265, 161, 207, 408, 383, 392, 8}},
    {"mode panel alone", {1, 0, 2, 1, 0, 0, 1},
     {{0, 180, 596, 447}, {0, 177, 800, 600}, {0, 177, 1024, 768}},
     {596, 295, {596, 151, 36, 36, 1, 5}, SCREEN_ROWS, 223, 214, 265, 197, 279, 552, 303, 312, 16}},
    {"page panel alone", {1, 2, 2, 0, 0, 1, 1},
     {{0, 100, 640, 480}, {0, 97, 800, 600}, {0, 97, 1024, 768}},
     {452, 223, MODE_COLUMN, SCREEN_ROWS, 151, 142, 193, 161, 207, 372, 383, 392, 8}},
    {"screen panel alone", {1, 1, 2, 0, 1, 0, 1},
     {{0, 140, 560, 420}, {0, 137, 800, 600}, {0, 137, 1024, 768}},
     {560, 295, MODE_COLUMN, {560, 151, 36, 36, 2, 5}, 223, 214, 265, 197, 279, 372, 343, 352, 12}},
    {"one side slot widens a narrow view", {1, 0, 1, 1, 1, 1, 1},
     {{0, 180, 524, 393}, {0, 177, 800, 600}, {0, 177, 1024, 768}},
     {416, 295, MODE_COLUMN, SCREEN_ROWS, 223, 214, 265, 197, 279, 372, 303, 312, 16}},
    {"no side slot takes the full width", {1, 0, 0, 1, 1, 1, 1},
     {{0, 180, 640, 480}, {0, 177, 800, 600}, {0, 177, 1024, 768}},
     {416, 295, MODE_COLUMN, SCREEN_ROWS, 223, 214, 265, 197, 279, 372, 303, 312, 16}},
};

// Compares field by field so that a failure names the differing field; the caller's text tells
// which grid, case and screen width it belongs to.
void expect_grid(const IconGrid& got, const IconGrid& want, const std::string& what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.column_step, want.column_step) << what;
    EXPECT_EQ(got.row_step, want.row_step) << what;
    EXPECT_EQ(got.columns, want.columns) << what;
    EXPECT_EQ(got.rows, want.rows) << what;
}

TEST(ScreenLayoutTest, PanelFlagsOnEachScreenSize) {
    for (const LayoutCase& c : CASES) {
        const GameViewState view = view_with(c.flags);
        for (int s = 0; s < 3; ++s) {
            const ScreenSize size = SIZES[s];
            // R and B are the extra width and height over 640 x 480, the screen the Moved values
            // are written for.
            const int32_t R = size.width - 640, B = size.height - 480;
            // The checks do not stop at the first failure, so each message must carry the case and
            // the width to be traced back to its row.
            const std::string what = std::string(c.name) + " at " + std::to_string(size.width);
            const ScreenLayout l = make_screen_layout(view, size.width, size.height);
            const LayoutViewport& v = c.viewport[s];
            EXPECT_EQ(l.view_viewport.x, v.x) << what;
            EXPECT_EQ(l.view_viewport.y, v.y) << what;
            EXPECT_EQ(l.view_viewport.width, v.width) << what;
            EXPECT_EQ(l.view_viewport.height, v.height) << what;

            const Moved& m = c.moved;
            EXPECT_EQ(l.right_panels.left, m.right_panels_left + R) << what;
            EXPECT_EQ(l.right_panels.right, 632 + R) << what;
            EXPECT_EQ(l.right_panels.top, 115) << what;
            // No B is added here, nor to the other y values of the right panels: they hang from
            // the top edge and stay put on a taller screen.
            EXPECT_EQ(l.right_panels.bottom, m.right_panels_bottom) << what;
            // Shifted copies, because the same Moved row is read again for the next screen size.
            IconGrid mode = m.mode_grid, screen = m.screen_grid;
            mode.x += R;
            screen.x += R;
            expect_grid(l.mode_button_grid, mode, what + " mode buttons");
            expect_grid(l.screen_button_grid, screen, what + " screen buttons");
            expect_grid(l.page_icon_grid, {452 + R, m.page_icon_y, 36, 36, 4, 3}, what + " page icons");
            expect_grid(l.page_tab_grid, {596 + R, m.page_tab_y, 36, 27, 1, 4}, what + " page tabs");
            EXPECT_EQ(l.page_arrows.y, m.page_arrows_y) << what;
            EXPECT_EQ(l.mode_handle_y, 115) << what;
            EXPECT_EQ(l.screen_handle_y, m.screen_handle_y) << what;
            EXPECT_EQ(l.page_handle_y, m.page_handle_y) << what;
            EXPECT_EQ(l.cursor_follow_button.x, m.cursor_button_x + R) << what;
            EXPECT_EQ(l.cursor_status_button.x, m.cursor_button_x + R) << what;
            EXPECT_EQ(l.cursor_follow_button.y, 151) << what;
            EXPECT_EQ(l.cursor_status_button.y, 187) << what;
            EXPECT_EQ(l.bottom_panel.top, m.bottom_top + B) << what;
            EXPECT_EQ(l.bottom_panel.bottom, 480 + B) << what;
            EXPECT_EQ(l.bottom_panel.right, 640 + R) << what;
            EXPECT_EQ(l.log_text.top, m.log_top + B) << what;
            EXPECT_EQ(l.log_text.lines, m.log_lines) << what;
        }
    }
}

// Every world-view member not moved by the flags, on 800 x 600 (R 160, B 120).
TEST(ScreenLayoutTest, EdgeAnchoredMembersFollowALargerScreen) {
    // A default view state is enough, since the flags do not move these members. The check below
    // ties the numbers to R: 452 + 160 = 612.
    const ScreenLayout l = make_screen_layout(GameViewState{}, 800, 600);
    EXPECT_EQ(l.screen_button_grid.x, 612);
    // got is read while the table is being built, so the layout must be computed first. The
    // numbers are final 800 x 600 positions with the shifts already added; the second side slot,
    // for one, ends at 800 - 8 = 792.
    const struct {
        const char* name;
        int32_t got, want;
    } members[] = {
        {"side slot 1 top", l.side_slot1.top, 7},           {"side slot 1 bottom", l.side_slot1.bottom, 107},
        {"side slot 1 left", l.side_slot1.left, 576},       {"side slot 1 right", l.side_slot1.right, 676},
        {"side slot 2 left", l.side_slot2.left, 692},       {"side slot 2 right", l.side_slot2.right, 792},
        {"button column top", l.button_column.top, 423},    {"button column bottom", l.button_column.bottom, 591},
        {"button column left", l.button_column.left, 712},  {"button column right", l.button_column.right, 792},
        {"border", l.border_width, 8},                      {"handle width", l.handle_width, 8},
        {"handle height", l.handle_height, 16},             {"advance x", l.advance_icon_grid.x, 720},
        {"advance y", l.advance_icon_grid.y, 459},          {"advance columns", l.advance_icon_grid.columns, 2},
        {"advance rows", l.advance_icon_grid.rows, 3},      {"options x", l.options_button.x, 720},
        {"options y", l.options_button.y, 591},             {"help x", l.help_button.x, 756},
        {"help y", l.help_button.y, 591},                   {"state light x", l.state_light.x, 720},
        {"state light y", l.state_light.y, 555},            {"log x", l.log_text.x, 10},
        {"log line step", l.log_text.line_step, 10},        {"chooser top", l.chooser_rows.top, 480},
        {"chooser step", l.chooser_rows.step, 20},          {"chooser bottom", l.chooser_rows.bottom, 590},
        {"scroll bar x", l.chooser_scroll_bar.x, 640},      {"scroll bar top", l.chooser_scroll_bar.top, 440},
        {"scroll bar bottom", l.chooser_scroll_bar.bottom, 580}, {"arrow up x", l.page_arrows.up_x, 689},
        {"arrow down x", l.page_arrows.down_x, 725},        {"column handle", l.column_handle_y, 504},
        {"swap x", l.swap_handle.x, 684},                   {"swap y", l.swap_handle.y, 50},
        {"size handle 0", l.size_handle_y[0], 412},         {"size handle 1", l.size_handle_y[1], 452},
        {"size handle 2", l.size_handle_y[2], 492},         {"size handle 3", l.size_handle_y[3], 532},
        {"bottom handle x", l.bottom_handle_x, 392},        {"slot count handle", l.slot_count_handle_x, 618},
        {"side toggle handle", l.side_toggle_handle_x, 734}, {"bottom panel left", l.bottom_panel.left, 0},
    };
    for (const auto& m : members) EXPECT_EQ(m.got, m.want) << m.name;
}

// One member of each anchor kind of the other screens' lists, on the three sizes.
TEST(ScreenLayoutTest, OtherScreensShiftByTheirAnchors) {
    const struct {
        const char* name;
        // A lambda without captures converts to this plain function pointer, so one row can read
        // the same member from three different layouts.
        int32_t (*read)(const ScreenLayout&);
        // In the order of SIZES. An anchor +R adds 0, 160, 384 and +B adds 0, 120, 288, with half
        // of that for the /2 kinds: 290 + 288 / 2 = 434. The movement row count grows by B / 20
        // rounded down: 15, 15 + 6, 15 + 14.
        int32_t want[3];
    } members[] = {
        {"title x (fixed)", [](const ScreenLayout& l) { return l.screen_frame[0]; }, {20, 20, 20}},
        {"frame button x (+R)", [](const ScreenLayout& l) { return l.screen_frame[3]; }, {596, 756, 980}},
        {"frame last (+B)", [](const ScreenLayout& l) { return l.screen_frame[11]; }, {24, 144, 312}},
        {"help second column (+R/2)", [](const ScreenLayout& l) { return l.help_layout[22]; }, {320, 400, 512}},
        {"help second column y", [](const ScreenLayout& l) { return l.help_layout[23]; }, {140, 140, 140}},
        {"help last line x", [](const ScreenLayout& l) { return l.help_layout[52]; }, {200, 200, 200}},
        {"manipulate (+B/2)", [](const ScreenLayout& l) { return l.manipulate_layout[5]; }, {290, 350, 434}},
        {"inventory (+R/2)", [](const ScreenLayout& l) { return l.inventory_layout[35]; }, {300, 380, 492}},
        {"movement rows shown",
         [](const ScreenLayout& l) { return l.movement_layout[MOVEMENT_ROWS_SHOWN]; }, {15, 21, 29}},
        {"movement last (+B)", [](const ScreenLayout& l) { return l.movement_layout[30]; }, {380, 500, 668}},
        {"combat (+R)", [](const ScreenLayout& l) { return l.combat_layout[44]; }, {416, 576, 800}},
        {"combat last", [](const ScreenLayout& l) { return l.combat_layout[47]; }, {160, 160, 160}},
        {"magic (+R/2)", [](const ScreenLayout& l) { return l.magic_layout[1]; }, {180, 260, 372}},
        {"magic last", [](const ScreenLayout& l) { return l.magic_layout[34]; }, {120, 120, 120}},
        {"page width (+R)", [](const ScreenLayout& l) { return l.page_layout[3]; }, {580, 740, 964}},
        {"wounds last (+B)", [](const ScreenLayout& l) { return l.wounds_layout[26]; }, {400, 520, 688}},
        {"wounds (+B/2)", [](const ScreenLayout& l) { return l.wounds_layout[3]; }, {150, 210, 294}},
        {"status (+R)", [](const ScreenLayout& l) { return l.status_layout[15]; }, {596, 756, 980}},
        {"attributes (+B)", [](const ScreenLayout& l) { return l.attributes_layout[13]; }, {400, 520, 688}},
        {"skills (+B)", [](const ScreenLayout& l) { return l.skills_layout[14]; }, {450, 570, 738}},
        {"options (+B)", [](const ScreenLayout& l) { return l.options_layout[7]; }, {445, 565, 733}},
        {"abilities (+R)", [](const ScreenLayout& l) { return l.abilities_layout[4]; }, {560, 720, 944}},
        {"social last (+B)", [](const ScreenLayout& l) { return l.social_layout[3]; }, {460, 580, 748}},
        {"quests first (+B)", [](const ScreenLayout& l) { return l.quests_layout[0]; }, {400, 520, 688}},
        {"health", [](const ScreenLayout& l) { return l.health_layout[1]; }, {80, 80, 80}},
    };
    for (int s = 0; s < 3; ++s) {
        const ScreenLayout l = make_screen_layout(GameViewState{}, SIZES[s].width, SIZES[s].height);
        for (const auto& m : members) EXPECT_EQ(m.read(l), m.want[s]) << m.name << " at " << SIZES[s].width;
    }
}

TEST(ScreenLayoutTest, ADamagedPanelSizeIsTakenAsTheSmallestPanel) {
    GameViewState view;
    // Sizes in the table run from 0 to 3. At 40 pixels a step, 200 would put the panel's top at
    // 303 + 200 * 40 = 8303, far below the screen; the expected values are those of size 3
    // instead.
    view.bottom_panel_size = 200;
    const ScreenLayout l = make_screen_layout(view, 640, 480);
    EXPECT_EQ(l.bottom_panel.top, 423);
    EXPECT_EQ(l.log_text.top, 432);
    EXPECT_EQ(l.log_text.lines, 4);
    // The same y and height as the size 3 case of the table: 60 + 420 reaches exactly the top of
    // the screen.
    EXPECT_EQ(l.view_viewport.y, 60);
    EXPECT_EQ(l.view_viewport.height, 420);
}

TEST(ScreenLayoutTest, ComputeUsesTheConfiguredScreenAndSetsTheViewport) {
    // compute_screen_layout takes its size from these globals. They are put back right after the
    // call, before any check or the skip below can leave the test, so other tests see the
    // configured size unchanged.
    const int32_t saved_width = screen_width, saved_height = screen_height;
    screen_width = 1024;
    screen_height = 768;
    GameViewState view;
    view.bottom_panel_size = 1;
    compute_screen_layout(view);
    screen_width = saved_width;
    screen_height = saved_height;
    // The result stays in the global screen_layout after the size is restored. Bottom panel size 1
    // has its top at 343, so the view starts at 480 - 343 = 137.
    EXPECT_EQ(screen_layout.view_viewport.y, 137);
    EXPECT_EQ(screen_layout.view_viewport.width, 1024);
    EXPECT_EQ(screen_layout.help_layout[22], 512);

    // GTEST_SKIP returns from the test, so the checks that need no GL stand above it and still run
    // where no context can be opened.
    if (!open_test_gl_context(640, 480)) GTEST_SKIP() << "no offscreen GL context";
    // Clears an error left by earlier GL calls, so that the check after set_view_viewport reports
    // only what happens from here on.
    take_gl_error();
    set_view_viewport();
    // glGetIntegerv writes nothing when it fails; the zeros then make the width and height checks
    // fail instead of reading garbage.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 137);
    EXPECT_EQ(viewport[2], 1024);
    // The viewport may be larger than the 640 x 480 context: GL limits it by the implementation's
    // maximum, not by the window, so the full size reads back.
    EXPECT_EQ(viewport[3], 768);
    EXPECT_EQ(take_gl_error(), 0u);
    // The viewport is state of the context, so it is set back to the context's own size for
    // whatever draws next.
    glViewport(0, 0, 640, 480);
}

// Icon n goes to column n % columns and row n / columns. For n = 13 in 4 columns that is column 1,
// row 3: x = 100 + 36 = 136, y = 200 + 3 * 27 = 281.
TEST(ScreenLayoutTest, IconGridFillsRowsThenRunsOnBelow) {
    const struct {
        int32_t columns, rows, n, x, y;
    } cases[] = {
        {5, 2, 0, 100, 200},  // the origin
        {5, 2, 4, 244, 200},  // last of the first row
        {5, 2, 5, 100, 227},  // first of the second row
        {5, 2, 7, 172, 227},
        {4, 3, 13, 136, 281},  // past the last row: rows is not a limit
        {1, 5, 3, 100, 281},   // a column
    };
    for (const auto& c : cases) {
        // No expected position is negative, so an output that was never written shows up as -1.
        int32_t x = -1, y = -1;
        icon_grid_position(x, y, 100, 200, 36, 27, c.columns, c.rows, c.n);
        EXPECT_EQ(x, c.x) << c.columns << " columns, n " << c.n;
        EXPECT_EQ(y, c.y) << c.columns << " columns, n " << c.n;
        int32_t gx = -1, gy = -1;
        // The overload taking an IconGrid must agree with the one taking separate numbers; this
        // also pins the field order of IconGrid, as a swap of steps or counts would change the
        // result.
        icon_grid_position(gx, gy, IconGrid{100, 200, 36, 27, c.columns, c.rows}, c.n);
        EXPECT_EQ(gx, x);
        EXPECT_EQ(gy, y);
    }
}

}  // namespace
