/*
 * Routes each window message by program mode and lets the mouse damage the title picture.
 * handle_window_message is the entry: it deals with moving, sizing, activation and closing itself
 * and passes keys and mouse events to the helpers above it. In play, a press, move or key goes
 * into one pending slot, while the mouse position and the held buttons are kept in the world views
 * on the screen stack. On the title, a move with the left button held draws a line through
 * paint_title_picture, which recolours pixels, sets burn timers and adds sparks.
 */
#include "app/window_proc.h"

#include <cstdlib>
#include <memory>

#include "app/app_hooks.h"
#include "app/hall_of_blood.h"
#include "app/interface_layout.h"
#include "app/main_loop.h"
#include "app/settings.h"
#include "app/title_fire.h"
#include "app/title_screen.h"
#include "editors/editor_shell.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "ui/screen_stack.h"

namespace {

// The painting sounds play at most this often.
constexpr uint32_t PAINT_SOUND_GAP_MS = 700;

uint16_t low_word(uint32_t value) { return static_cast<uint16_t>(value & 0xFFFF); }
uint16_t high_word(uint32_t value) { return static_cast<uint16_t>((value >> 16) & 0xFFFF); }

// One slot, no queue: a new message replaces the one before it, used or not. Button releases are
// not stored, so they cannot push out a waiting press; they only clear the held flags in the
// views.
void store_game_input(uint32_t message, uint32_t wparam, int32_t lparam) {
    pending_message = message;
    // For mouse messages this is the set of button and modifier flags, not a key, so
    // pending_message must be looked at first.
    pending_key = static_cast<int32_t>(wparam);
    pending_lparam = lparam;
}

// Looks at the top screen only: a world view covered by another screen is not marked.
// change_world_views, in contrast, reaches covered views too.
void mark_world_view_redraw() {
    if (screen_stack.empty() || !screen_stack.back() || screen_stack.back()->type != SCREEN_GAME_VIEW) return;
    auto* view = static_cast<GameViewState*>(screen_stack.back()->data);
    if (!view) return;
    view->interface_redraw = 2;
    view->log_redraw = 2;
}

template <class Change>
void change_world_views(Change change) {
    for (const auto& entry : screen_stack)
        if (entry && entry->type == SCREEN_GAME_VIEW && entry->data) change(*static_cast<GameViewState*>(entry->data));
}

void handle_game_mouse(uint32_t message, uint32_t wparam, int32_t lparam) {
    switch (message) {
    case WM_MOUSEMOVE: {
        uint32_t now = app_hooks.tick_count();
        change_world_views([&](GameViewState& view) {
            // After a pause (or a counter wrap) the log panel shows again what it hid.
            if (now - view.last_input_tick > 1000) view.log_redraw = 2;
            // Stored after the pause test, which needs the tick of the previous move: 5000 after
            // 3500 is a gap of 1500 and redraws the log, 4500 after 3500 is exactly 1000 and does
            // not.
            view.last_input_tick = now;
            view.prev_mouse_x = view.mouse_x;
            view.prev_mouse_y = view.mouse_y;
            view.mouse_x = lparam_x(lparam);
            view.mouse_y = lparam_y(lparam);
            // A button let go outside the window may send no release here, so each move compares
            // the flags with the buttons really down. It only clears them; setting is left to the
            // press messages.
            if (!(wparam & MK_LBUTTON)) view.left_held = 0;
            if (!(wparam & MK_RBUTTON)) view.right_held = 0;
        });
        store_game_input(message, wparam, lparam);
        break;
    }
    case WM_LBUTTONDOWN:
        change_world_views([](GameViewState& view) { view.left_held = 1; });
        store_game_input(message, wparam, lparam);
        break;
    case WM_LBUTTONUP:
        change_world_views([](GameViewState& view) { view.left_held = 0; });
        break;
    case WM_RBUTTONDOWN:
        change_world_views([](GameViewState& view) { view.right_held = 1; });
        store_game_input(message, wparam, lparam);
        break;
    case WM_RBUTTONUP:
        change_world_views([](GameViewState& view) { view.right_held = 0; });
        break;
    default:
        break;
    }
}

void handle_title_mouse(uint32_t message, uint32_t wparam, int32_t lparam) {
    // The definition panel also gets moves and releases, which dragging needs. In the other title
    // states handle_title_input sees only presses and keys.
    bool in_panel = title.title_state == TITLE_DEFINITION_PANEL;
    switch (message) {
    case WM_LBUTTONDOWN:
        title.title_left_held = 1;
        handle_title_input(message, wparam, lparam);
        break;
    case WM_RBUTTONDOWN:
        title.title_right_held = 1;
        handle_title_input(message, wparam, lparam);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        (message == WM_LBUTTONUP ? title.title_left_held : title.title_right_held) = 0;
        if (in_panel) handle_title_input(message, wparam, lparam);
        break;
    case WM_MOUSEMOVE: {
        // Cleared before the paint test below, so a button released elsewhere does not go on
        // painting when the mouse comes back.
        if (!(wparam & MK_LBUTTON)) title.title_left_held = 0;
        if (!(wparam & MK_RBUTTON)) title.title_right_held = 0;
        int16_t from_x = title.title_mouse_x;
        int16_t from_y = title.title_mouse_y;
        title.title_mouse_x = lparam_x(lparam);
        title.title_mouse_y = lparam_y(lparam);
        // Position (-1, -1) means that no move has come yet. The first move only records where the
        // mouse is; otherwise a line would run in from the corner.
        bool first_move = from_x == -1 && from_y == -1;
        if (!first_move && title.title_left_held && !alternate_title)
            paint_title_picture(from_x, from_y, title.title_mouse_x, title.title_mouse_y);
        if (in_panel) handle_title_input(message, wparam, lparam);
        break;
    }
    default:
        break;
    }
}

void handle_key_down(uint32_t wparam, int32_t lparam) {
    // Escape is caught before the title's own input handling, so no title screen can use it to go
    // back. In the other modes it is passed on like any key.
    if (program_mode == MODE_TITLE && wparam == static_cast<uint32_t>(VK_ESCAPE)) {
        end_program();
        return;
    }
    switch (program_mode) {
    case MODE_GAME:
        store_game_input(WM_KEYDOWN, wparam, lparam);
        break;
    case MODE_TITLE:
        handle_title_input(WM_KEYDOWN, wparam, lparam);
        break;
    case MODE_HALL_OF_BLOOD:
        handle_hall_of_blood_key(WM_KEYDOWN, static_cast<int32_t>(wparam));
        break;
    case MODE_EDITORS:
        handle_editor_input(WM_KEYDOWN, wparam, lparam);
        break;
    default:
        break;
    }
}

// Unsigned subtraction keeps the gap right when the tick counter wraps: from 0xFFFFFF00 to
// 0x00000200 gives 768, which is more than 700.
bool may_play_again(uint32_t now, uint32_t last) { return now - last > PAINT_SOUND_GAP_MS; }

}  // namespace

void end_program() {
    // Shut-down has to come before the exit, which ends the process. The callers return right
    // afterwards and do nothing more.
    shut_down_program();
    host_trace("exit 0");
    app_hooks.exit_process(0);
}

void paint_title_picture(int16_t from_x, int16_t from_y, int16_t to_x, int16_t to_y) {
    const int32_t x_offset = interface_layout.picture_offset_x;
    const int32_t y_offset = interface_layout.picture_offset_y;
    // Picture coordinates: rows counted from the bottom of the 640x480 picture.
    int32_t px = from_x - x_offset;
    // Window rows count downwards, picture rows upwards: with an offset of 60, window row 60
    // becomes 479 and window row 539 becomes 0.
    int32_t py = 479 - (from_y - y_offset);
    const int32_t to_px = to_x - x_offset;
    const int32_t to_py = 479 - (to_y - y_offset);

    const int32_t dx = to_px - px;
    const int32_t dy = to_py - py;
    const int32_t step_x = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    const int32_t step_y = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    const int32_t extent_x = std::abs(dx);
    const int32_t extent_y = std::abs(dy);
    const bool x_major = extent_x >= extent_y;
    const int32_t n = x_major ? extent_x : extent_y;
    const int32_t minor = x_major ? extent_y : extent_x;
    // Both buffers must have their full size before a pixel is touched, as the index below is
    // checked only against the picture's width and height.
    const bool picture_ready = title_picture.size() == TITLE_PICTURE_BYTES && title_burn_timers.size() == TITLE_PICTURE_PIXELS;

    bool cut = false;
    bool scratched = false;
    // An integer line walk: one step along the longer axis each time, and one along the shorter
    // whenever error passes n. From (0,0) to (4,2), n is 4, minor 2 and error starts at 2, giving
    // (1,0), (2,1), (3,1), (4,2). The start pixel is left out, and a line of no length changes
    // nothing.
    int32_t error = n / 2;
    for (int32_t i = 0; i < n; ++i) {
        error += minor;
        if (error > n) {
            if (x_major)
                py += step_y;
            else
                px += step_x;
            error -= n;
        }
        if (x_major)
            px += step_x;
        else
            py += step_y;
        // Ends the whole line at the first pixel outside, so a stroke coming in from outside the
        // picture paints nothing until a later move starts inside.
        if (px < 0 || px >= TITLE_PICTURE_WIDTH || py < 0 || py >= TITLE_PICTURE_HEIGHT) break;
        if (!picture_ready) continue;

        const size_t pixel = static_cast<size_t>(py) * TITLE_PICTURE_WIDTH + static_cast<size_t>(px);
        uint8_t* rgba = &title_picture[pixel * 4];
        // The fourth byte holds the pixel's kind. Other pixels turn dark red and burnable with a
        // new timer, even if they were burning already; panel pixels keep their kind and are only
        // scratched grey.
        if (rgba[3] != PIXEL_PANEL) {
            rgba[0] = static_cast<uint8_t>(50 + random_below(20));
            rgba[1] = 0;
            rgba[2] = 0;
            rgba[3] = PIXEL_BURNABLE;
            title_burn_timers[pixel] = static_cast<int16_t>(1 + random_below(500));
            cut = true;
        } else if (py < 420) {
            const uint8_t grey = static_cast<uint8_t>(random_below(50));
            rgba[0] = rgba[1] = rgba[2] = grey;
            if (random_below(5) == 0) {
                auto spark = std::make_unique<TitleSpark>();
                spark->x = static_cast<float>(x_offset + px);
                // Turns the picture row back into a window row, the reverse of the conversion at
                // the top: with an offset of 60, row 379 gives 160.
                spark->y = static_cast<float>(y_offset - py + 479);
                spark->dx = static_cast<float>(random_below(51) - 25) * 0.1f;
                spark->dy = static_cast<float>(random_below(51) - 25) * 0.1f;
                spark->life = static_cast<float>(100 + random_below(20));
                title_sparks.push_back(std::move(spark));
            }
            scratched = true;
        }
    }

    if (cut || scratched) title_picture_changed = true;
    const uint32_t now = app_hooks.tick_count();
    // A line that did both plays only the scratch. Each sound sets the other's time to 0, so
    // changing from one to the other is not held back by the gap.
    if (scratched) {
        if (may_play_again(now, static_cast<uint32_t>(title.last_scratch_sound))) {
            play_sound(SOUND_TITLE_SCRATCH);
            title.last_scratch_sound = static_cast<int32_t>(now);
            title.last_cut_sound = 0;
        }
    } else if (cut) {
        if (may_play_again(now, static_cast<uint32_t>(title.last_cut_sound))) {
            play_sound(SOUND_TITLE_CUT);
            title.last_cut_sound = static_cast<int32_t>(now);
            title.last_scratch_sound = 0;
        }
    }
}

int32_t handle_window_message(uint32_t message, uint32_t wparam, int32_t lparam) {
    switch (message) {
    case WM_MOVE:
        mark_world_view_redraw();
        return 0;
    case WM_SIZE:
        mark_world_view_redraw();
        resize_viewport(low_word(static_cast<uint32_t>(lparam)), high_word(static_cast<uint32_t>(lparam)));
        return 0;
    case WM_ACTIVATE:
        // The high word is nonzero while the window is minimised. The low word, which tells of
        // gained or lost focus, is not looked at.
        window_active = high_word(wparam) == 0 ? 1 : 0;
        return 0;
    case WM_CLOSE:
    case WM_QUIT:
        end_program();
        return 0;
    case WM_SYSCOMMAND:
        return 0;  // no system menu, screen saver or power-saving command runs behind the game
    case WM_KEYDOWN:
        handle_key_down(wparam, lparam);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // The hall of blood has no branch here: it takes keys but no mouse input.
        if (program_mode == MODE_GAME)
            handle_game_mouse(message, wparam, lparam);
        else if (program_mode == MODE_TITLE)
            handle_title_mouse(message, wparam, lparam);
        else if (program_mode == MODE_EDITORS)
            handle_editor_input(message, wparam, lparam);
        return 0;
    default:
        return 0;  // no default handling exists behind this window
    }
}
