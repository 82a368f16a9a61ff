#include "sim/view_hooks.h"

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
}  // namespace

ViewHooks game_view_hooks() { return ViewHooks{add_text_to_world_view, set_world_view_level, reset_world_view_modes}; }

ViewHooks view_hooks = game_view_hooks();
