#include "ui/screen_stack.h"

#include <GL/gl.h>

#include "platform/host.h"

std::vector<std::unique_ptr<ScreenEntry>> screen_stack;

GameViewState* find_world_view() {
    if (screen_stack.empty()) return nullptr;
    ScreenEntry* last = screen_stack.back().get();
    if (!last || last->type != SCREEN_GAME_VIEW) return nullptr;
    return static_cast<GameViewState*>(last->data);
}

// Stand-in until the in-game screens land: records the call; no screen takes input yet.
void dispatch_screen_input(uint32_t message, int32_t key) {
    host_trace("dispatch_screen_input " + std::to_string(message) + " " + std::to_string(key));
}

// Stand-in until the in-game screens land: frees the records of the screen types that exist.
void free_screen_data(ScreenEntry& entry) {
    host_trace("free_screen_data " + std::to_string(entry.type));
    switch (entry.type) {
    case SCREEN_GAME_VIEW:
        delete static_cast<GameViewState*>(entry.data);
        break;
    case SCREEN_TEXT_LINES:
        delete static_cast<std::vector<std::string>*>(entry.data);
        break;
    case SCREEN_TRAVEL:
        delete static_cast<TravelScreenData*>(entry.data);
        break;
    default:
        break;  // the other screens keep no record yet
    }
    entry.data = nullptr;
}

// Stand-in until the world view and the screens draw: records the call over a cleared frame.
void draw_top_screen(ScreenEntry& entry) {
    host_trace("draw_top_screen " + std::to_string(entry.type));
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
