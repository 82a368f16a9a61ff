#include "ui/view_commands.h"

#include <string>

#include "platform/host.h"
#include "ui/screen_stack.h"

void (*view_command_test_action)(uint32_t message, int32_t key) = nullptr;

// Stand-in until the world view's commands land: records the call.
void handle_view_command(uint32_t message, int32_t key, int32_t lparam, uint8_t shift, uint8_t caps, uint8_t fold) {
    host_trace("handle_view_command " + std::to_string(message) + " " + std::to_string(key) + " " +
               std::to_string(lparam) + " " + std::to_string(shift) + " " + std::to_string(caps) + " " +
               std::to_string(fold));
    if (view_command_test_action) view_command_test_action(message, key);
}

bool is_chooser_open() {
    if (screen_stack.empty() || !screen_stack.front() || screen_stack.front()->type != SCREEN_GAME_VIEW) return false;
    const GameViewState* view = static_cast<const GameViewState*>(screen_stack.front()->data);
    return view && view->chooser_mode != CHOOSER_CLOSED;
}

// Stand-in until spells are cast: no spell waits.
bool is_player_spell_waiting() { return false; }
