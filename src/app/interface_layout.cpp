#include "app/interface_layout.h"

#include "app/settings.h"

InterfaceLayout interface_layout;

// Stand-in until the whole layout lands: only the title picture's placement.
void layout_interface() {
    interface_layout.picture_offset_x = screen_width / 2 - 320;
    interface_layout.picture_offset_y = screen_height / 2 - 240;
}
