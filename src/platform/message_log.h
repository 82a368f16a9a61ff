// The message log of the world view, and the word wrap of marked-up text that it and every page
// of flowing text use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The log keeps this many wrapped lines, oldest first.
constexpr size_t MESSAGE_LOG_LIMIT = 1000;
// Messages are wrapped at the log panel's width in font 3.
constexpr int32_t LOG_PANEL_WIDTH = 500;

// What the log tells the panel that shows it. The panel belongs to the interface above the
// platform, so the game sets these (src/app/view_hooks.cpp); tests may swap them for recorders.
struct MessageLogHooks {
    void (*message_added)() = nullptr;  // a message was wrapped into the log
    void (*line_removed)() = nullptr;   // a line was deleted
};
extern MessageLogHooks message_log_hooks;
// The game's own hooks, working on the world view at the end of the screen stack.
MessageLogHooks game_message_log_hooks();

// Wrapped marked-up lines, oldest first.
extern std::vector<std::string> message_log;

// Appends the lines of `text` that fit `width` pixels in a font with these advance widths
// (characters 32 to 128). Each line after a break begins with the colour code in force where it
// starts, so it draws in the right colour by itself; "&r" forces a break and "&&" stays as it is.
// A word wider than the whole width is broken inside the word.
void wrap_marked_text(std::vector<std::string>& lines, std::string_view text, int32_t width,
                      const int32_t (&widths)[97]);

// Wraps a message into the log, drops the oldest lines past the limit, and tells the panel
// through message_log_hooks.
void add_log_message(std::string_view text);
// Deletes line `index` of the log (nothing when there is no such line) and tells the panel.
void remove_log_line(size_t index);
// Frees every line of the log and empties it.
void clear_message_log();
