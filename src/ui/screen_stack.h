// The in-game screen stack: element 0 is the front screen (it takes the input and is drawn), the
// last element is always the world view while a life is played. Owns the screen types, opening
// and closing, input dispatch by type, the per-frame draw of the front screen with the prompt
// box over it, the release of each screen's data by type, and the arrival after travel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/game_view_state.h"

enum SCREEN_TYPE : int16_t {
    SCREEN_GAME_VIEW = 0,           // GameViewState
    SCREEN_INVENTORY = 1,           // InventoryScreen
    SCREEN_STATUS = 2,              // ScreenPlaceholder
    SCREEN_ATTRIBUTES = 3,          // AttributesScreen
    SCREEN_SKILLS = 4,              // SkillsScreen
    SCREEN_HEALTH = 5,              // ScreenPlaceholder
    SCREEN_WOUNDS = 6,              // WoundScreen
    SCREEN_MOVEMENT_OPTIONS = 7,    // MovementOptionsScreen
    SCREEN_DESCRIPTION_PAGE = 8,    // DescriptionPage
    SCREEN_TEXT_PAGE = 9,           // TextPage
    SCREEN_CREATURE_LOOK = 10,      // TextPage
    SCREEN_GROUND_LOOK = 11,        // TextPage
    SCREEN_ITEM_LOOK = 12,          // TextPage
    SCREEN_POOL_LOOK = 13,          // TextPage
    SCREEN_HELP = 14,               // no data: the pointer is never read nor freed
    SCREEN_COMBAT_OPTIONS = 15,     // CombatOptionsScreen
    SCREEN_OPTIONS = 16,            // ScreenPlaceholder
    SCREEN_TEXT_LINES = 17,         // TextLinesScreen
    SCREEN_MANIPULATE = 18,         // ManipulateScreen
    SCREEN_TRAVEL = 19,             // TravelScreen
    SCREEN_LOCATION_CURSOR = 20,    // LocationCursor (nothing opens it yet; the number is kept)
    SCREEN_BLANK = 21,              // BlankScreen (nothing opens it yet; the number is kept)
    SCREEN_MAGIC = 22,              // MagicScreen
    SCREEN_ABILITIES = 23,          // AbilitiesScreen
    SCREEN_QUESTS = 24,             // ScreenPlaceholder
    SCREEN_SOCIAL = 25,             // ScreenPlaceholder
};

struct ScreenEntry {
    void* data = nullptr;  // the screen's own record, by type; released by free_screen_data
    int16_t type = SCREEN_GAME_VIEW;
};

// The data of screens that keep nothing of their own (status, health, options, quests, social).
struct ScreenPlaceholder {
    int16_t value = 0;
};

// The text-lines screen: owned marked-up lines.
using TextLinesScreen = std::vector<std::string>;

// The travel screen.
struct TravelScreen {
    uint8_t detail = 'a';       // detail letter passed to update_active_area while travelling
    uint8_t moved = 0;          // the player was moved: the arrival runs on closing
    int32_t zoom = 30;          // overview camera distance, 30 (close) to 500 (pulled back)
    uint32_t last_tick = 0;     // tick count of the last zoom step
    uint8_t finished = 0;       // the player asked to finish: the zoom closes in
    uint8_t map_shown = 0;      // the map page is shown
    std::vector<float> map_corners;    // four (x, y) screen corners per map cell
    std::vector<uint8_t> map_colours;  // four RGB corner colours per map cell
    std::vector<uint8_t> map_layers;   // texture layer 0..4 per map cell
    int32_t map_scroll_x = 0;
    int32_t map_scroll_y = 0;
};

// The location cursor screen: a global tile.
struct LocationCursor {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

struct TextureImage;

// The blank screen: its first member owns a texture.
struct BlankScreen {
    TextureImage* texture = nullptr;
};

extern std::vector<std::unique_ptr<ScreenEntry>> screen_stack;

// The world view's data (the last entry when it is a world view), or null.
GameViewState* find_world_view();

// Inserts a new entry at the front. Openers build the data and call this; nothing else happens.
void push_screen(int16_t type, void* data);
// Closes the front screen: clears the world view's held buttons, frees the entry, and when the
// world view is in front again restamps its last input tick and repaints it.
void pop_front_screen();
// Closes every screen above the world view and repaints it (no restamp of the input tick).
void close_screens_to_base();
// Closes every entry including the world view (the two quit answers).
void close_all_screens();

// Passes a key press (256, key = virtual-key code), mouse move (512) or left press (513) to the
// handler of the front screen's type. The result is not used.
int32_t dispatch_screen_input(uint32_t message, int32_t key);
// Frees the entry's data by screen type; the caller deletes the entry and erases it.
void free_screen_data(ScreenEntry& entry);
// The camera angles the world view is drawn with: its own, or while the look or target cursor is
// shown the cursor's yaw from elevation 1.
void world_view_camera_angles(const GameViewState& view, float& yaw, float& elevation);
// Draws the front screen, then any open prompt box.
void draw_top_screen(ScreenEntry& entry);
// Every in-game screen draws over the whole window in screen pixels, y down, without fog, depth
// or textures.
void set_screen_2d_state();

// Sets the player down at the travel destination: streams the site in, stands the player on a
// standable tile of its local cell, rebuilds the block creature registers, the field of view and
// the travel map lists. Run by free_screen_data for a travel screen that moved the player.
void arrive_after_travel();
