#include "sim/view_hooks.h"

#include "platform/message_log.h"

#include "sim/floating_text.h"
#include "ui/screen_stack.h"

namespace {
void add_text_to_world_view(std::unique_ptr<FloatingText> text) {
    if (GameViewState* view = find_world_view()) view->floating_texts.push_back(std::move(text));
}

void set_world_view_level(int32_t level) {
    if (GameViewState* view = find_world_view()) view->view_level = level;
}

void reset_world_view_modes() {
    if (GameViewState* view = find_world_view()) {
        view->chooser_mode = CHOOSER_CLOSED;
        view->mouse_mode = MOUSE_ROTATE;
    }
}
// Messages come only in play, where the world view is the last screen; without one there is no
// panel to tell. A new message shows the newest line and ends the spell-details list, which
// waits for the next message.
void tell_view_of_new_message() {
    if (GameViewState* view = find_world_view()) {
        view->log_redraw = 2;
        view->log_scroll = -1;
        view->shown_spell = -1;
        if (view->chooser_mode == CHOOSER_SPELL_DETAILS) view->chooser_mode = CHOOSER_CLOSED;
    }
}

void tell_view_of_removed_line() {
    if (GameViewState* view = find_world_view()) view->log_redraw = 2;
}
}  // namespace

ViewHooks game_view_hooks() { return ViewHooks{add_text_to_world_view, set_world_view_level, reset_world_view_modes}; }

ViewHooks view_hooks = game_view_hooks();

MessageLogHooks game_message_log_hooks() { return MessageLogHooks{tell_view_of_new_message, tell_view_of_removed_line}; }

MessageLogHooks message_log_hooks = game_message_log_hooks();
