// Where the title, character creation and the Hall of Blood place things for the window size.
#pragma once

#include <cstdint>

struct InterfaceLayout {
    // Top-left corner of the 640x480 title picture in the window.
    int32_t picture_offset_x = 0;
    int32_t picture_offset_y = 0;
};

extern InterfaceLayout interface_layout;

// Computes the layout for screen_width x screen_height.
void layout_interface();
