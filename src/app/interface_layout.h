// Where the title, character creation and the Hall of Blood place things for the window size.
// The screens were laid out for 640x480; a wider window re-anchors each value on its centre
// (a few vertical values scale with the height instead).
#pragma once

#include <cstdint>

// A click area: x0 <= x < x1 and y0 <= y < y1, as offsets from an item's x or row y where the
// entry says so.
struct ClickArea {
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t dy0 = 0;
    int32_t dy1 = 0;
};

struct InterfaceLayout {
    int32_t centre_x = 320;  // centred texts and menus

    // Title lines with alternate_title on.
    int32_t alternate_title_y = 100;
    int32_t alternate_credit_y = 440;
    int32_t alternate_maker_y = 455;

    int32_t heading_y = 200;
    // "Start a New Game", "Load an Old Game", "The Hall of Blood", "Editors", "Quit".
    int32_t main_menu_y[5] = {230, 250, 270, 290, 310};
    // Raster position of the title picture's lower-left corner.
    int32_t picture_raster_x = 0;
    int32_t picture_raster_y = 479;
    int32_t credit_y = 340;
    int32_t maker_y = 355;
    // "Create a New Universe", "Load an Old Universe", "Back".
    int32_t universe_menu_y[3] = {240, 260, 300};

    int32_t left_x = 40;
    int32_t narration_y = 170;
    int32_t button_y[2] = {230, 260};
    int32_t lower_button_y[2] = {360, 390};

    int32_t right_list_x = 440;
    int32_t right_list_y = 150;
    int32_t right_list_spacing = 20;
    int32_t left_list_x = 40;
    int32_t left_list_y = 200;
    int32_t left_list_spacing = 20;

    // Interface images by their lower-left corners.
    int32_t split_button_x = 403;  // title_split
    int32_t split_button_y = 157;
    int32_t delete_button_x = 403;  // title_del
    int32_t delete_button_y = 181;
    int32_t list_up_x = 559;  // title_up of the right list
    int32_t list_up_y = 416;
    int32_t list_down_x = 583;  // title_down of the right list
    int32_t list_down_y = 416;
    int32_t second_up_x = 379;
    int32_t second_up_y = 157;
    int32_t second_down_x = 403;
    int32_t second_down_y = 157;
    // Click sizes of the page arrows and of the copy and delete buttons, up from their corners.
    int32_t arrow_click_width = 24;
    int32_t arrow_click_height = 20;
    int32_t file_button_click_width = 24;
    int32_t file_button_click_height = 30;

    // The universe definition panel.
    int32_t panel_tab_x = 480;
    int32_t panel_tab_y[12] = {120, 140, 160, 180, 200, 220, 240, 260, 280, 300, 320, 340};
    int32_t last_panel_tab_y = 360;
    int32_t panel_done_y = 400;

    // An old universe and the saved-life list.
    int32_t old_status_y = 280;
    int32_t old_choice_y[2] = {360, 390};
    int32_t saved_life_y[2] = {230, 250};

    // Character creation.
    int32_t character_row_y[2] = {360, 360};
    int32_t species_row_y = 230;
    int32_t species_name_x = 115;
    int32_t choice_row_y = 260;
    int32_t choice_x[4] = {110, 180, 250, 320};
    float preview_translation[3] = {10.0f, 10.0f, 0.0f};
    float preview_eye[3] = {0.0f, 100.0f, 10.0f};
    float preview_target[3] = {0.0f, 0.0f, 10.0f};
    int32_t reject_y = 330;
    int32_t history_y = 220;
    int32_t history_spacing = 20;
    int32_t name_line_y = 230;
    int32_t you_are_y = 290;

    // The Hall of Blood.
    int32_t hall_x = 20;
    int32_t hall_heading_y = 20;
    int32_t hall_first_row_y = 50;
    int32_t hall_row_spacing = 20;
    int32_t hall_score_x = 400;

    // Click areas: x absolute, y relative to the row.
    ClickArea centred_item_click{200, 440, -15, 5};
    ClickArea left_button_click{30, 340, -20, 10};
    ClickArea right_list_click{430, 607, -15, 5};
    ClickArea left_list_click{30, 340, -15, 5};
    // Panel tabs: from this x with no right limit, rows as the right list's.
    int32_t panel_tab_click_x = 470;
    // Relative to the choice's x as well.
    ClickArea choice_click{-10, 60, -15, 5};

    // Top-left corner of the 640x480 title picture in the window.
    int32_t picture_offset_x = 0;
    int32_t picture_offset_y = 0;
};

extern InterfaceLayout interface_layout;

// Computes the layout for screen_width x screen_height.
void layout_interface();
