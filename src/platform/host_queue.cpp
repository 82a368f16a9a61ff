/*
 * Keeps input in order between its sources and the game, with two views of its state. queued_state
 * runs ahead, changing as input is queued; keys_down and caps_toggled change only when
 * PeekMessageA removes a message. GetKeyState therefore answers for the messages the game has
 * taken, not for the keyboard at this moment. Each PeekMessageA first lets SDL and the script add
 * input, then hands out at most one message.
 */
#include "platform/host_queue.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <deque>

#include "platform/host_events.h"
#include "platform/host_script.h"

namespace {

std::deque<QueuedMessage> message_queue;
QueuedInputState queued_state;

// Key state as the game has seen it: how many keys of each code are down (both shift keys are
// VK_SHIFT) and the Caps Lock toggle.
std::array<uint8_t, 256> keys_down{};
bool caps_toggled = false;

constexpr int32_t KEY_REPEATED = 1 << 30;
constexpr int32_t KEY_RELEASED = static_cast<int32_t>(0x80000000u);

void apply_removed(const QueuedMessage& entry) {
    // Done before the range check, so the toggle follows the message whatever its wparam.
    if (entry.caps_after >= 0) caps_toggled = entry.caps_after != 0;
    uint32_t vk = entry.message.wparam;
    if (vk >= keys_down.size()) return;
    if (entry.message.message == WM_KEYDOWN) {
        // Repeats do not add to the count unless it is 0. With both Shift keys down the count is
        // 2, and releasing one leaves VK_SHIFT down. It stops at 255 instead of wrapping to "up".
        if (!entry.key_repeat || keys_down[vk] == 0) keys_down[vk] = static_cast<uint8_t>(keys_down[vk] < 255 ? keys_down[vk] + 1 : 255);
    } else if (entry.message.message == WM_KEYUP) {
        // A release without a counted press must not wrap the count to 255.
        if (keys_down[vk] > 0) --keys_down[vk];
    }
}

void trace_removed(const HostMessage& m) {
    char line[64];
    std::snprintf(line, sizeof line, "msg 0x%04x %u %d", m.message, m.wparam, m.lparam);
    host_trace(line);
}

}  // namespace

QueuedInputState& queued_input_state() { return queued_state; }

uint32_t queued_button_flags() {
    return (queued_state.left_down ? MK_LBUTTON : 0u) | (queued_state.right_down ? MK_RBUTTON : 0u);
}

void queue_message(const QueuedMessage& entry) {
    if (entry.message.message == WM_MOUSEMOVE && entry.from_real_input && !message_queue.empty()) {
        QueuedMessage& last = message_queue.back();
        // Only the newest entry is compared, so a move never passes a key or button message queued
        // before it.
        if (last.message.message == WM_MOUSEMOVE && last.from_real_input && last.message.wparam == entry.message.wparam) {
            last.message.lparam = entry.message.lparam;
            return;
        }
    }
    message_queue.push_back(entry);
}

size_t queued_message_count() { return message_queue.size(); }

void queue_mouse_move(int x, int y, bool from_script) {
    queued_state.mouse_x = x;
    queued_state.mouse_y = y;
    QueuedMessage entry;
    entry.message = {WM_MOUSEMOVE, queued_button_flags(), make_lparam(x, y)};
    entry.from_real_input = !from_script;
    queue_message(entry);
}

void queue_mouse_button(uint32_t message, int x, int y, bool from_script) {
    // Runs before the button state changes, so the move carries the old buttons. A left press at a
    // new place gives a move without MK_LBUTTON, then WM_LBUTTONDOWN with it.
    if (x != queued_state.mouse_x || y != queued_state.mouse_y) queue_mouse_move(x, y, from_script);
    switch (message) {
        case WM_LBUTTONDOWN: queued_state.left_down = true; break;
        case WM_LBUTTONUP: queued_state.left_down = false; break;
        case WM_RBUTTONDOWN: queued_state.right_down = true; break;
        case WM_RBUTTONUP: queued_state.right_down = false; break;
        default: return;
    }
    QueuedMessage entry;
    entry.message = {message, queued_button_flags(), make_lparam(x, y)};
    entry.from_real_input = !from_script;
    queue_message(entry);
}

void queue_key(uint32_t message, int vk, bool repeat, int8_t caps_after, bool from_script) {
    // Updates the queued view now; the game's view follows through caps_after when the message is
    // removed.
    if (caps_after >= 0) queued_state.caps_on = caps_after != 0;
    QueuedMessage entry;
    int32_t lparam = 1;
    // A first press gives 1, a repeat 0x40000001 and a release 0xC0000001.
    if (message == WM_KEYUP) lparam |= KEY_REPEATED | KEY_RELEASED;
    else if (repeat) lparam |= KEY_REPEATED;
    entry.message = {message, static_cast<uint32_t>(vk), lparam};
    entry.from_real_input = !from_script;
    entry.key_repeat = repeat;
    entry.caps_after = caps_after;
    queue_message(entry);
}

void post_message(uint32_t message, uint32_t wparam, int32_t lparam) {
    QueuedMessage entry;
    entry.message = {message, wparam, lparam};
    message_queue.push_back(entry);
}

bool PeekMessageA(HostMessage& out) {
    pump_host_events();
    // Runs after the pump, so waiting real input holds back the next script command, which needs
    // an empty queue.
    step_input_script();
    if (message_queue.empty()) return false;
    QueuedMessage entry = message_queue.front();
    message_queue.pop_front();
    apply_removed(entry);
    trace_removed(entry.message);
    out = entry.message;
    return true;
}

int16_t GetKeyState(int vk) {
    if (vk < 0 || vk >= static_cast<int>(keys_down.size())) return 0;
    // The top bit makes the result negative while the key is down; Caps Lock held down gives
    // 0x8001.
    uint16_t state = keys_down[static_cast<size_t>(vk)] ? 0x8000u : 0u;
    // Caps Lock counts while it is held too: layouts differ in whether the toggle flips on the
    // press or on the release.
    if (vk == VK_CAPITAL && (caps_toggled || keys_down[static_cast<size_t>(vk)])) state |= 1u;
    return static_cast<int16_t>(state);
}

void reset_host_input() {
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    message_queue.clear();
    queued_state = QueuedInputState{};
    keys_down.fill(0);
    caps_toggled = false;
    // Must go with keys_down: otherwise a key held across the reset would still send repeats and a
    // release.
    reset_event_translation();
    stop_input_script();
    clear_box_answers();
}
