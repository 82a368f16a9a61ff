// The in-game screen stack: the front entry is the active screen, the last is always the world
// view. Closing a screen frees its data by screen type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/game_view_state.h"

enum SCREEN_TYPE : int16_t {
    SCREEN_GAME_VIEW = 0,   // data: GameViewState
    SCREEN_TEXT_LINES = 17,  // data: std::vector<std::string> of marked-up lines
    SCREEN_TRAVEL = 19,      // data: TravelScreenData
};

struct ScreenEntry {
    void* data = nullptr;  // the screen's own record, freed by free_screen_data
    int16_t type = SCREEN_GAME_VIEW;
};

// The travel screen's record, as far as the game tick and the frame drawing use it.
struct TravelScreenData {
    uint8_t position_changed = 0;  // travelling moved the player
    int32_t unfold_counter = 30;   // 30 to 500: grows while opening, shrinks while closing
    uint8_t closing = 0;
    uint8_t map_shown = 0;
};

extern std::vector<std::unique_ptr<ScreenEntry>> screen_stack;

// The world view's data (the last entry when it is a world view), or null.
GameViewState* find_world_view();

// Passes input to the handler of the front screen's type.
void dispatch_screen_input(uint32_t message, int32_t key);
// Frees the entry's data by screen type; the caller deletes the entry and erases it.
void free_screen_data(ScreenEntry& entry);
// Draws the front screen, then any open prompt.
void draw_top_screen(ScreenEntry& entry);
