/*
 * Parses a text script into ScriptCommands and plays them into the message queue a step at a time.
 * load_input_script parses everything up front; step_input_script then walks the list and
 * feed_command turns each entry into queue calls, screenshot requests or message box answers. A
 * command that queues input ends the step, and the next one waits until the queue is empty,
 * whether the messages in it are real or scripted.
 */
#include "platform/host_script.h"

#include <charconv>
#include <cstddef>

#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/host_keys.h"
#include "platform/host_queue.h"

namespace {

std::vector<ScriptCommand> script_commands;
// Index of the command to feed next; it equals the size of script_commands once all have been fed,
// and goes back to 0 whenever the list is replaced or cleared.
size_t next_command = 0;
int passes_to_wait = 0;

constexpr int DRAG_STEPS = 8;
constexpr int MAX_WAIT = 100000000;

// The words are views into s, so they are valid only as long as the text behind it.
std::vector<std::string_view> split_words(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

bool parse_int(std::string_view word, int low, int high, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be a number: "12x" and "+5" both fail. out is written only on success.
    if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high) return false;
    out = value;
    return true;
}

// The limits are those of a signed 16-bit number, the room a mouse message's lParam has for each
// coordinate.
bool parse_point(std::string_view wx, std::string_view wy, int& x, int& y) {
    return parse_int(wx, -32768, 32767, x) && parse_int(wy, -32768, 32767, y);
}

bool parse_key(const std::vector<std::string_view>& words, ScriptCommand& out) {
    if (words.size() < 2 || words.size() > 4) return false;
    out.vk = vk_from_name(words[1]);
    if (out.vk <= 0) return false;
    for (size_t i = 2; i < words.size(); ++i) {
        // The modifiers may come in either order, but a repeated or unknown one spoils the line.
        if (words[i] == "shift" && !out.shift) out.shift = true;
        else if (words[i] == "caps" && !out.caps) out.caps = true;
        else return false;
    }
    return true;
}

void queue_script_key(int vk) {
    if (vk == VK_CAPITAL) {
        // Worked out once, before queue_key changes caps_on. Press and release must carry the same
        // value, or the release would flip the toggle back.
        int8_t toggled = queued_input_state().caps_on ? 0 : 1;
        queue_key(WM_KEYDOWN, vk, false, toggled, true);
        queue_key(WM_KEYUP, vk, false, toggled, true);
        return;
    }
    queue_key(WM_KEYDOWN, vk, false, -1, true);
    queue_key(WM_KEYUP, vk, false, -1, true);
}

void queue_key_press(int vk, bool shift, bool caps) {
    // Decided before anything is queued, because the first Caps Lock press changes caps_on and the
    // second must still follow. With Caps Lock already on, neither is sent.
    bool toggle_caps = caps && !queued_input_state().caps_on;
    // Shift encloses everything else: with shift and caps, A gives Shift down, Caps Lock down and
    // up, A down and up, Caps Lock down and up, Shift up.
    if (shift) queue_key(WM_KEYDOWN, VK_SHIFT, false, -1, true);
    if (toggle_caps) queue_script_key(VK_CAPITAL);
    queue_script_key(vk);
    if (toggle_caps) queue_script_key(VK_CAPITAL);
    if (shift) queue_key(WM_KEYUP, VK_SHIFT, false, -1, true);
}

// Feeds one command; true when it queued messages (the next command then waits for them).
bool feed_command(const ScriptCommand& c) {
    switch (c.kind) {
        // Returning false lets the same step use up the first pass: "wait 2" takes this step and
        // the next, and the command after it comes in the third.
        case ScriptCommandKind::wait: passes_to_wait = c.count; return false;
        case ScriptCommandKind::key: queue_key_press(c.vk, c.shift, c.caps); return true;
        case ScriptCommandKind::type:
            for (char ch : c.text) {
                int vk = 0;
                bool shift = false;
                if (vk_for_us_char(ch, vk, shift)) queue_key_press(vk, shift, false);
            }
            return !c.text.empty();
        case ScriptCommandKind::move: queue_mouse_move(c.x1, c.y1, true); return true;
        case ScriptCommandKind::click: {
            uint32_t down = c.right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
            uint32_t up = c.right ? WM_RBUTTONUP : WM_LBUTTONUP;
            queue_mouse_button(down, c.x1, c.y1, true);
            queue_mouse_button(up, c.x1, c.y1, true);
            return true;
        }
        case ScriptCommandKind::drag:
            queue_mouse_button(WM_LBUTTONDOWN, c.x1, c.y1, true);
            // Multiplying before dividing keeps the steps even: from 0 to 100 they are 12, 25, 37,
            // 50, 62, 75, 87, 100. The last lands exactly on the end, so the release needs no
            // extra move. Script moves are not merged, so all eight reach the game.
            for (int i = 1; i <= DRAG_STEPS; ++i)
                queue_mouse_move(c.x1 + (c.x2 - c.x1) * i / DRAG_STEPS, c.y1 + (c.y2 - c.y1) * i / DRAG_STEPS, true);
            queue_mouse_button(WM_LBUTTONUP, c.x2, c.y2, true);
            return true;
        // Queues no message, so the command after it is fed in the same step.
        case ScriptCommandKind::shot: request_screenshot(c.text); return false;
        case ScriptCommandKind::box: queue_box_answer(c.answer); return false;
        case ScriptCommandKind::close: post_message(WM_CLOSE, 0, 0); return true;
    }
    return false;
}

}  // namespace

ScriptLineResult parse_script_line(std::string_view line, ScriptCommand& out) {
    out = ScriptCommand{};
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    // Stored before any check, since parse_script also traces the source of lines it skips.
    out.source = std::string(line);
    std::vector<std::string_view> words = split_words(line);
    if (words.empty() || words[0][0] == '#') return ScriptLineResult::empty;
    std::string_view verb = words[0];
    bool ok = false;
    if (verb == "wait") {
        out.kind = ScriptCommandKind::wait;
        ok = words.size() == 2 && parse_int(words[1], 0, MAX_WAIT, out.count);
    } else if (verb == "key") {
        out.kind = ScriptCommandKind::key;
        ok = parse_key(words, out);
    } else if (verb == "type") {
        out.kind = ScriptCommandKind::type;
        // The text is everything after the one blank behind the verb, blanks included.
        size_t at = line.find("type") + 4;
        // Only blanks can precede the verb, so the first "type" found is the verb itself. Just one
        // blank is dropped: "type  a" types a blank and then a.
        if (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            out.text = std::string(line.substr(at + 1));
            ok = !out.text.empty();
            int vk = 0;
            bool shift = false;
            // One character without a key makes the whole line bad, so nothing is typed in part.
            // The key and shift found here are thrown away and looked up again when feeding.
            for (char ch : out.text) ok = ok && vk_for_us_char(ch, vk, shift);
        }
    } else if (verb == "move") {
        out.kind = ScriptCommandKind::move;
        ok = words.size() == 3 && parse_point(words[1], words[2], out.x1, out.y1);
    } else if (verb == "click") {
        out.kind = ScriptCommandKind::click;
        ok = (words.size() == 3 || (words.size() == 4 && words[3] == "right")) &&
             parse_point(words[1], words[2], out.x1, out.y1);
        out.right = words.size() == 4;
    } else if (verb == "drag") {
        out.kind = ScriptCommandKind::drag;
        ok = words.size() == 5 && parse_point(words[1], words[2], out.x1, out.y1) &&
             parse_point(words[3], words[4], out.x2, out.y2);
    } else if (verb == "shot") {
        out.kind = ScriptCommandKind::shot;
        ok = words.size() == 2 && is_plain_file_name(words[1]);
        if (ok) out.text = std::string(words[1]);
    } else if (verb == "box") {
        out.kind = ScriptCommandKind::box;
        if (words.size() == 2) {
            ok = true;
            if (words[1] == "ok") out.answer = IDOK;
            else if (words[1] == "yes") out.answer = IDYES;
            else if (words[1] == "no") out.answer = IDNO;
            else ok = false;
        }
    } else if (verb == "close") {
        out.kind = ScriptCommandKind::close;
        ok = words.size() == 1;
    }
    // An unknown verb matches no branch, leaves ok false and counts as bad.
    return ok ? ScriptLineResult::command : ScriptLineResult::bad;
}

std::vector<ScriptCommand> parse_script(std::string_view text) {
    std::vector<ScriptCommand> commands;
    int line_number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        // Without a final newline end is npos, and substr then takes the whole rest as the last
        // line.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Empty and comment lines count too, so the traced number matches the script text.
        ++line_number;
        ScriptCommand command;
        switch (parse_script_line(line, command)) {
            case ScriptLineResult::command: commands.push_back(std::move(command)); break;
            case ScriptLineResult::empty: break;
            case ScriptLineResult::bad:
                host_trace("script line " + std::to_string(line_number) + " skipped: " + command.source);
                break;
        }
    }
    return commands;
}

// Replaces a script that is still running, but messages it already queued stay in the queue.
void load_input_script(const std::string& text) {
    script_commands = parse_script(text);
    next_command = 0;
    passes_to_wait = 0;
}

// Turns false once the last command is fed and no wait is left, even if that command's messages
// are still queued.
bool input_script_running() { return next_command < script_commands.size() || passes_to_wait > 0; }

void step_input_script() {
    while (next_command < script_commands.size() || passes_to_wait > 0) {
        if (passes_to_wait > 0) {
            // Checked ahead of the queue, so passes run down even while messages are waiting.
            --passes_to_wait;
            return;
        }
        // Each command's input reaches the game before the next command starts.
        if (queued_message_count() > 0) return;
        // The reference points into script_commands, so nothing called by feed_command may load or
        // stop a script.
        const ScriptCommand& command = script_commands[next_command++];
        host_trace("script " + command.source);
        if (feed_command(command)) return;
    }
}

// Leaves the message queue alone; reset_host_input clears that separately.
void stop_input_script() {
    script_commands.clear();
    next_command = 0;
    passes_to_wait = 0;
}
