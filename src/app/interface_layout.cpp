/*
 * Works out where the menus, lists, buttons and click areas go for the current window size. Each
 * computation starts from the 640x480 defaults in InterfaceLayout, and a wider window then
 * overwrites most positions with offsets from its centre. Spacings and the vertical click limits
 * keep their defaults, because they are relative to a row. The result is one shared layout, which
 * has to be computed again after the screen size changes.
 */
#include "app/interface_layout.h"

#include "app/settings.h"

InterfaceLayout interface_layout;

namespace {

// The rules for a window wider than 640: positions on the window's centre, the alternate
// title lines and the preview eye scaled with the height.
void anchor_on_centre(InterfaceLayout& l, int32_t cx, int32_t cy, int32_t h) {
    l.centre_x = cx;
    // Multiplies before dividing, since 100 / 480 alone would be 0 in integers. A height of 768
    // gives 160, 704 and 728 for the three lines.
    l.alternate_title_y = h * 100 / 480;
    l.alternate_credit_y = h * 440 / 480;
    l.alternate_maker_y = h * 455 / 480;
    l.heading_y = cy - 40;
    const int32_t main_menu[5] = {cy - 10, cy + 10, cy + 30, cy + 50, cy + 50};  // "Quit" takes the row of "Editors"
    for (int i = 0; i < 5; ++i) l.main_menu_y[i] = main_menu[i];
    l.picture_raster_x = cx - 320;
    // The picture's lowest row: its top is at cy - 240 and it is 480 rows high, so in a 1024x768
    // window it spans 144 to 623.
    l.picture_raster_y = cy + 239;
    l.credit_y = cy + 100;
    l.maker_y = cy + 115;
    l.universe_menu_y[0] = cy;
    l.universe_menu_y[1] = cy + 20;
    l.universe_menu_y[2] = cy + 60;

    l.left_x = cx - 280;
    l.narration_y = cy - 70;
    l.button_y[0] = cy - 10;
    l.button_y[1] = cy + 20;
    l.lower_button_y[0] = cy + 120;
    l.lower_button_y[1] = cy + 150;
    l.right_list_x = cx + 120;
    l.right_list_y = cy - 90;
    l.left_list_x = cx - 280;
    l.left_list_y = cy - 40;

    l.split_button_x = cx + 83;
    l.split_button_y = cy - 83;
    l.delete_button_x = cx + 83;
    l.delete_button_y = cy - 59;
    l.list_up_x = cx + 239;
    l.list_up_y = cy + 176;
    l.list_down_x = cx + 263;
    l.list_down_y = cy + 176;
    l.second_up_x = cx + 59;
    l.second_up_y = cy - 83;
    l.second_down_x = cx + 83;
    l.second_down_y = cy - 83;

    l.panel_tab_x = cx + 160;
    for (int i = 0; i < 12; ++i) l.panel_tab_y[i] = cy - 120 + 20 * i;
    l.last_panel_tab_y = cy + 120;
    l.panel_done_y = cy + 160;

    l.old_status_y = cy + 40;
    l.old_choice_y[0] = cy + 120;
    l.old_choice_y[1] = cy + 150;
    l.saved_life_y[0] = cy - 10;
    l.saved_life_y[1] = cy + 10;

    l.character_row_y[0] = cy + 120;
    l.character_row_y[1] = cy + 120;
    l.species_row_y = cy - 10;
    l.species_name_x = cx - 205;
    l.choice_row_y = cy + 20;
    const int32_t choices[4] = {cx - 210, cx - 140, cx - 70, cx};
    for (int i = 0; i < 4; ++i) l.choice_x[i] = choices[i];
    l.preview_eye[1] = static_cast<float>(h * 100 / 480);
    l.reject_y = cy + 90;
    l.history_y = cy - 20;
    l.name_line_y = cy - 10;
    l.you_are_y = cy + 50;

    l.hall_x = cx - 300;
    l.hall_heading_y = cy - 220;
    // With the row spacing of 20, a full list of 20 lives runs from cy - 190 to cy + 190.
    l.hall_first_row_y = cy - 190;
    l.hall_score_x = cx + 80;

    // Click areas must move with the items they cover. The lists are drawn from cx - 280 and cx +
    // 120, and their areas begin 10 pixels further left.
    l.centred_item_click.x0 = cx - 120;
    l.centred_item_click.x1 = cx + 120;
    l.left_button_click.x0 = cx - 290;
    l.left_button_click.x1 = cx + 20;
    l.right_list_click.x0 = cx + 110;
    l.right_list_click.x1 = cx + 287;
    l.left_list_click.x0 = cx - 290;
    l.left_list_click.x1 = cx + 20;
    l.panel_tab_click_x = cx + 150;

    l.picture_offset_x = cx - 320;
    l.picture_offset_y = cy - 240;
}

}  // namespace

void layout_interface() {
    // Starting afresh keeps values of an earlier, wider window from surviving a change to 640 or
    // less.
    interface_layout = InterfaceLayout{};  // the 640x480 values
    if (screen_width > 640) anchor_on_centre(interface_layout, screen_width / 2, screen_height / 2, screen_height);
}
