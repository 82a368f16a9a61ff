/*
 * Turns SDL keyboard, mouse and window events into window messages on the shared queue.
 * pump_host_events drains SDL through translate_sdl_event, which sends keys and window events
 * through translators of their own and mouse input straight to the queue. What must last between
 * events is split: the code each held key was reported with stays here, while the minimised flag
 * lives in the queue's QueuedInputState.
 */
#include "platform/host_events.h"

#include <array>
#include <csignal>

#include "platform/host_keys.h"
#include "platform/host_queue.h"

namespace {

// The code delivered for each key that is down, so its release reports the same code even when
// Num Lock changed in between; 0 for keys whose press the game never saw.
std::array<uint8_t, SDL_NUM_SCANCODES> pressed_vk{};

// A signal handler may only do very little, so it sets this flag and pump_host_events does the
// queueing, which can allocate, later.
volatile std::sig_atomic_t close_signal = 0;

// Gives 0 or 1, never the -1 that queue_key takes as "unchanged", so each real key message carries
// the toggle along.
int8_t caps_from_mod(uint16_t mod) { return (mod & KMOD_CAPS) ? 1 : 0; }

void translate_key(const SDL_KeyboardEvent& key) {
    SDL_Scancode sc = key.keysym.scancode;
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
    size_t slot = static_cast<size_t>(sc);
    if (key.type == SDL_KEYDOWN) {
        if (key.repeat) {
            // A repeat reuses the code of its press; an empty slot means the press was dropped, so
            // its repeats are dropped too.
            if (pressed_vk[slot] != 0) queue_key(WM_KEYDOWN, pressed_vk[slot], true, caps_from_mod(key.keysym.mod), false);
            return;
        }
        // Leaving before the slot is written also silences the later repeats and the release of
        // this press.
        if (is_system_key(key.keysym.sym, sc, key.keysym.mod)) return;
        int vk = vk_from_sdl_key(key.keysym.sym, sc, key.keysym.mod);
        if (vk <= 0 || vk > 255) return;
        pressed_vk[slot] = static_cast<uint8_t>(vk);
        queue_key(WM_KEYDOWN, vk, false, caps_from_mod(key.keysym.mod), false);
    } else {
        // Releases are not tested with is_system_key: a key pressed before Alt went down must
        // still get its WM_KEYUP, or the game would see it held.
        int vk = pressed_vk[slot];
        if (vk == 0) return;
        pressed_vk[slot] = 0;
        queue_key(WM_KEYUP, vk, false, caps_from_mod(key.keysym.mod), false);
    }
}

void post_activate(bool active) {
    QueuedInputState& state = queued_input_state();
    // The low word says active or not, the high word whether the window is minimised: losing focus
    // while minimised gives 0x10000.
    uint32_t wparam = (active ? WA_ACTIVE : WA_INACTIVE) | (state.minimised ? 1u << 16 : 0u);
    post_message(WM_ACTIVATE, wparam, 0);
}

void translate_window_event(const SDL_WindowEvent& w) {
    QueuedInputState& state = queued_input_state();
    switch (w.event) {
        case SDL_WINDOWEVENT_MOVED: post_message(WM_MOVE, 0, make_lparam(w.data1, w.data2)); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: post_message(WM_SIZE, 0, make_lparam(w.data1, w.data2)); break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (state.minimised) break;
            // Set before post_activate, which reads the flag for the high word.
            state.minimised = true;
            post_activate(false);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Maximising a window that was not minimised ends here, without a second activation.
            if (!state.minimised) break;
            state.minimised = false;
            post_activate(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: post_activate(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: post_activate(false); break;
        case SDL_WINDOWEVENT_CLOSE: post_message(WM_CLOSE, 0, 0); break;
        default: break;
    }
}

uint32_t button_message(uint8_t button, bool down) {
    if (button == SDL_BUTTON_LEFT) return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    if (button == SDL_BUTTON_RIGHT) return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    return 0;
}

}  // namespace

void translate_sdl_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: translate_key(event.key); break;
        case SDL_MOUSEMOTION: queue_mouse_move(event.motion.x, event.motion.y, false); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            uint32_t message = button_message(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
            if (message != 0) queue_mouse_button(message, event.button.x, event.button.y, false);
            break;
        }
        case SDL_WINDOWEVENT: translate_window_event(event.window); break;
        case SDL_QUIT: post_message(WM_CLOSE, 0, 0); break;
        default: break;
    }
}

void pump_host_events() {
    if (close_signal) {
        // Cleared before posting, so a signal arriving after this line is kept for the next pump.
        close_signal = 0;
        post_message(WM_CLOSE, 0, 0);
    }
    // Comes after the signal check, so a close request gets through even while SDL's event
    // subsystem is not running.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate_sdl_event(event);
}

void reset_event_translation() {
    // A key held across the reset sends nothing more until it is pressed anew, since its slot is
    // now 0.
    pressed_vk.fill(0);
    close_signal = 0;
}

void note_close_signal() { close_signal = 1; }
