// The wounds screen's data: the body shown, the views that colour its figure and its part list,
// the figure's camera, the part list with its values and the selected part's description, and
// the per-model values the views colour by. Owned by its screen entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/item_draw.h"

struct CreatureBody;

// Bits of WoundScreen::available_views; Normal is always available.
constexpr uint8_t WOUND_LIST_EVERY_ADJUNCT = 1;  // the part list includes every adjunct
constexpr uint8_t WOUND_VIEW_PAIN_BIT = 2;
constexpr uint8_t WOUND_VIEW_NERVE_BIT = 4;
constexpr uint8_t WOUND_VIEW_BLEEDING_BIT = 8;
constexpr uint8_t WOUND_VIEW_WOUNDS_BIT = 16;
constexpr uint8_t WOUND_VIEWS_ALL = WOUND_VIEW_WOUNDS_BIT | WOUND_VIEW_BLEEDING_BIT | WOUND_VIEW_PAIN_BIT |
                                    WOUND_VIEW_NERVE_BIT;

// One row of the part list.
struct WoundRow {
    int32_t part = 0;
    int32_t adjunct = -1;  // -1 the part itself
    int32_t value = 0;     // what the list view colours by
};

struct WoundScreen {
    CreatureBody* body = nullptr;  // not owned: the game tick closes the screen before the world moves
    uint8_t list_view = WOUND_VIEW_NORMAL;    // WOUND_VIEW
    uint8_t figure_view = WOUND_VIEW_NORMAL;  // WOUND_VIEW
    uint8_t available_views = WOUND_VIEWS_ALL;
    int32_t scroll = 0;  // pixels
    int32_t scroll_limit = 0;
    float camera_direction[3] = {-1, 0, 0};  // unit vector from the body to the eye
    float camera_distance = 1000.0f;
    int32_t selected_row = 0;
    std::vector<WoundRow> rows;
    std::vector<std::string> description;  // the selected part's lines
    // Per model part of the body.
    std::vector<int32_t> worst_wound;  // 3375 for a severed part
    std::vector<int32_t> bleeding;
    std::vector<int32_t> pain;
    std::vector<float> function;  // smallest remaining function factor
    std::vector<uint8_t> missing;
};

// The figure's colouring for draw_body, pointing into the screen's lists.
inline BodyColouring wound_figure_colouring(const WoundScreen& screen) {
    BodyColouring c;
    c.figure_view = screen.figure_view;
    c.worst_wound = &screen.worst_wound;
    c.bleeding = &screen.bleeding;
    c.pain = &screen.pain;
    c.function = &screen.function;
    c.missing = &screen.missing;
    return c;
}
