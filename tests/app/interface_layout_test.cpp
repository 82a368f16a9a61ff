// The interface layout at the three window sizes: fixed values at 640x480, re-anchored on the
// centre (or scaled with the height) in wider windows.
#include <gtest/gtest.h>

#include "app/interface_layout.h"
#include "app/settings.h"

namespace {

// One row of the table: a window size, then each value expected at that size. It is filled by
// position from the braces below, and nearly every member is int32_t, so a moved or added member
// shifts later values without a compile error.
struct LayoutCase {
    int32_t width;
    int32_t height;
    int32_t centre_x;
    int32_t main_menu[5];
    // Grows by half the extra window size: at 800x600, (800 - 640) / 2 = 80 and (600 - 480) / 2 =
    // 60.
    int32_t picture_offset[2];
    // The offset applied to (0, 479), the picture's last row: at 800x600 it is (80, 479 + 60 =
    // 539).
    int32_t picture_raster[2];
    // Scaled with the height instead of shifted, fractions dropped: at 600 the factor is 1.25, so
    // 455 gives 568.75 and is expected as 568.
    int32_t alternate_lines[3];
    int32_t universe_menu[3];
    int32_t hall[4];  // x, heading y, first row y, score x
    int32_t left_x;
    int32_t right_list[2];
    int32_t split_button[2];
    int32_t list_up[2];
    int32_t list_down[2];
    int32_t centred_click[2];
    int32_t right_list_click[2];
    int32_t last_panel_tab_y;
    // Scaled with the height as well: 100 * 768 / 480 = 160.
    float preview_eye_y;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    // The window size and the layout are globals that outlive the test, so later tests in the same
    // program get 640x480 and a layout that matches it.
    void TearDown() override {
        screen_width = 640;
        screen_height = 480;
        layout_interface();
    }
};

TEST_P(LayoutTest, ValuesFollowTheWindowSize) {
    const LayoutCase& c = GetParam();
    // Both sizes must be set before layout_interface(), which takes no arguments and works from
    // these globals.
    screen_width = c.width;
    screen_height = c.height;
    layout_interface();
    const InterfaceLayout& l = interface_layout;
    EXPECT_EQ(l.centre_x, c.centre_x);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(l.main_menu_y[i], c.main_menu[i]) << "main menu row " << i;
    EXPECT_EQ(l.picture_offset_x, c.picture_offset[0]);
    EXPECT_EQ(l.picture_offset_y, c.picture_offset[1]);
    EXPECT_EQ(l.picture_raster_x, c.picture_raster[0]);
    EXPECT_EQ(l.picture_raster_y, c.picture_raster[1]);
    EXPECT_EQ(l.alternate_title_y, c.alternate_lines[0]);
    EXPECT_EQ(l.alternate_credit_y, c.alternate_lines[1]);
    EXPECT_EQ(l.alternate_maker_y, c.alternate_lines[2]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l.universe_menu_y[i], c.universe_menu[i]) << "universe menu row " << i;
    EXPECT_EQ(l.hall_x, c.hall[0]);
    EXPECT_EQ(l.hall_heading_y, c.hall[1]);
    EXPECT_EQ(l.hall_first_row_y, c.hall[2]);
    EXPECT_EQ(l.hall_score_x, c.hall[3]);
    // Row spacings and click heights are literals here, not table members, because they must be
    // the same in every window; only the anchors move.
    EXPECT_EQ(l.hall_row_spacing, 20);
    EXPECT_EQ(l.left_x, c.left_x);
    EXPECT_EQ(l.right_list_x, c.right_list[0]);
    EXPECT_EQ(l.right_list_y, c.right_list[1]);
    EXPECT_EQ(l.right_list_spacing, 20);
    EXPECT_EQ(l.split_button_x, c.split_button[0]);
    EXPECT_EQ(l.split_button_y, c.split_button[1]);
    EXPECT_EQ(l.list_up_x, c.list_up[0]);
    EXPECT_EQ(l.list_up_y, c.list_up[1]);
    EXPECT_EQ(l.list_down_x, c.list_down[0]);
    EXPECT_EQ(l.list_down_y, c.list_down[1]);
    EXPECT_EQ(l.centred_item_click.x0, c.centred_click[0]);
    EXPECT_EQ(l.centred_item_click.x1, c.centred_click[1]);
    EXPECT_EQ(l.centred_item_click.dy0, -15);  // offsets stay in every window
    EXPECT_EQ(l.centred_item_click.dy1, 5);
    EXPECT_EQ(l.right_list_click.x0, c.right_list_click[0]);
    EXPECT_EQ(l.right_list_click.x1, c.right_list_click[1]);
    EXPECT_EQ(l.last_panel_tab_y, c.last_panel_tab_y);
    EXPECT_EQ(l.preview_eye[1], c.preview_eye_y);
    EXPECT_EQ(l.arrow_click_height, 20);
    EXPECT_EQ(l.file_button_click_height, 30);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    WindowSizes, LayoutTest,
    ::testing::Values(
        // At 640x480 "Quit" is 20 below "Editors".
        LayoutCase{640, 480, 320, {230, 250, 270, 290, 310}, {0, 0}, {0, 479}, {100, 440, 455}, {240, 260, 300},
                   {20, 20, 50, 400}, 40, {440, 150}, {403, 157}, {559, 416}, {583, 416}, {200, 440}, {430, 607},
                   360, 100.0f},
        // Wider windows offer no "Editors": "Quit" takes its row.
        LayoutCase{800, 600, 400, {290, 310, 330, 350, 350}, {80, 60}, {80, 539}, {125, 550, 568}, {300, 320, 360},
                   {100, 80, 110, 480}, 120, {520, 210}, {483, 217}, {639, 476}, {663, 476}, {280, 520}, {510, 687},
                   420, 125.0f},
        LayoutCase{1024, 768, 512, {374, 394, 414, 434, 434}, {192, 144}, {192, 623}, {160, 704, 728},
                   {384, 404, 444}, {212, 164, 194, 592}, 232, {632, 294}, {595, 301}, {751, 560}, {775, 560},
                   {392, 632}, {622, 799}, 504, 160.0f}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        // Names each instance by its size, such as "800x600". The names must be unique, so two
        // rows may not share a size.
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });
// clang-format on

}  // namespace
