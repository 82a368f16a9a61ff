/*
 * Paints the grey panels into the title picture's pixels and throws sparks off their edges, or
 * repaints a rectangle as background. Both painters do nothing until the picture is ready, then
 * raise title_picture_changed, which makes the next drawing send the pixels to the texture again.
 * Placing a smaller panel does not clear a larger one, so the caller repairs the background first.
 */
#include "app/title_panels.h"

#include <memory>

#include "app/interface_layout.h"
#include "app/title_fire.h"
#include "app/title_screen.h"
#include "platform/random.h"

namespace {

constexpr int32_t PANEL_BORDER = 3;
constexpr uint8_t PANEL_BORDER_GREY = 70;
constexpr uint8_t PANEL_INSIDE_GREY = 50;

struct PanelShape {
    PictureRect rect;
    int32_t divider_x;  // left column of the 3-pixel divider; -1 = none
};

// Indexed by the TITLE_PANEL value, so the rows must keep the enum's order.
constexpr PanelShape PANEL_SHAPES[] = {
    {{100, 539, 165, 379}, -1},  // PANEL_MENU
    {LIST_PANEL_RECT, 427},      // PANEL_SPLIT
    {LIST_PANEL_RECT, -1},       // PANEL_PLAIN
    {FULL_PANEL_RECT, 470},      // PANEL_FULL
};

// A value outside the enum's range gets the menu panel's shape instead of an index past the table.
const PanelShape& find_panel_shape(int16_t panel) {
    return PANEL_SHAPES[panel >= PANEL_MENU && panel <= PANEL_FULL ? panel : int16_t{PANEL_MENU}];
}

void throw_spark(int32_t x, int32_t y) {
    auto spark = std::make_unique<TitleSpark>();
    spark->x = static_cast<float>(interface_layout.picture_offset_x + x);
    spark->y = static_cast<float>(interface_layout.picture_offset_y + y);
    // The draw is centred on zero, so sparks fly either way on both axes; a draw of 40 gives (40 -
    // 25) * 0.1 = 1.5 pixels per step.
    spark->dx = static_cast<float>(random_below(51) - 25) * 0.1f;
    spark->dy = static_cast<float>(random_below(51) - 25) * 0.1f;
    spark->life = static_cast<float>(random_below(20) + 100);
    title_sparks.push_back(std::move(spark));
}

}  // namespace

void place_title_panel(int16_t panel, bool sparks) {
    if (!title_picture_ready()) return;
    title_picture_changed = true;
    const PanelShape& shape = find_panel_shape(panel);
    const PictureRect& r = shape.rect;
    // Row by row from the lowest (the picture's own row order), each from left to right.
    for (int32_t y = r.y1; y >= r.y0; --y) {
        for (int32_t x = r.x0; x <= r.x1; ++x) {
            const bool border = x < r.x0 + PANEL_BORDER || x > r.x1 - PANEL_BORDER || y < r.y0 + PANEL_BORDER ||
                                y > r.y1 - PANEL_BORDER ||
                                (shape.divider_x >= 0 && x >= shape.divider_x && x < shape.divider_x + PANEL_BORDER);
            // y counts downwards but the picture's rows count from the bottom, hence the flip
            // before indexing.
            uint8_t* p = &title_picture[title_pixel_index(x, TITLE_PICTURE_HEIGHT - 1 - y) * 4];
            const uint8_t grey = border ? PANEL_BORDER_GREY : PANEL_INSIDE_GREY;
            p[0] = p[1] = p[2] = grey;
            p[3] = PIXEL_PANEL;
            const bool ring = y == r.y0 || y == r.y1 || x == r.x0 || x == r.x1;
            if (sparks && ring && random_below(20) == 0) throw_spark(x, y);
        }
    }
}

void restore_title_background(const PictureRect& r) {
    if (!title_picture_ready()) return;
    title_picture_changed = true;
    for (int32_t y = r.y1; y >= r.y0; --y) {
        const int32_t row = TITLE_PICTURE_HEIGHT - 1 - y;
        for (int32_t x = r.x0; x <= r.x1; ++x) {
            uint8_t* p = &title_picture[title_pixel_index(x, row) * 4];
            // Brightness rises with the row, counted from the bottom: row 300 gives red 150 and
            // green 75 before the random part is taken off.
            const int32_t red = row / 3 + 50 - random_below(50);
            const int32_t green = row / 6 + 25 - random_below(25);
            p[0] = static_cast<uint8_t>(red);
            p[1] = static_cast<uint8_t>(green);
            p[2] = 0;
            p[3] = PIXEL_REPAINTED;
        }
    }
}
