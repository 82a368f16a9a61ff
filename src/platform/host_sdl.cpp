// The SDL host: start and stop, the game root, the clock, message boxes and the trace log.
// The window and its context live in host_window.cpp, input in host_queue/host_events.
#include <SDL.h>
#include <time.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>

#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/host_events.h"
#include "platform/host_script.h"

namespace {

bool started = false;
bool boxes_logged = false;
std::string root;
bool root_known = false;

bool clock_virtual = false;
uint32_t virtual_now = 0;
constexpr uint32_t VIRTUAL_CLOCK_START = 100000;
constexpr uint32_t PACING_STEP_MS = 10;

std::vector<RecordedBox> boxes;
std::deque<int> box_answers;

// The most recent trace lines stay in memory; older ones are dropped so a long run stays small.
constexpr size_t TRACE_KEEP = 50000;
std::vector<std::string> traces;
FILE* trace_file = nullptr;

void handle_close_signal(int) { note_close_signal(); }

void install_signal_handlers() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handle_close_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

uint64_t read_monotonic_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

// The millisecond counter is the monotonic clock in whole milliseconds, so its next value
// begins at a known instant the pacing wait can sleep to.
uint32_t counter_at(uint64_t ns) { return static_cast<uint32_t>(ns / 1000000u); }
uint32_t read_monotonic_ms() { return counter_at(read_monotonic_ns()); }

void sleep_until_ns(uint64_t deadline) {
    timespec ts;
    ts.tv_sec = static_cast<time_t>(deadline / 1000000000u);
    ts.tv_nsec = static_cast<long>(deadline % 1000000000u);
    // An interrupted sleep comes back early; the caller checks the counter again.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
}

// "virtual" or "virtual:<start ms>"; anything else keeps the real clock.
void read_clock_setting(const char* value) {
    if (!value || !*value) return;
    std::string s = value;
    if (s == "virtual") {
        set_virtual_clock(VIRTUAL_CLOCK_START);
        return;
    }
    if (s.rfind("virtual:", 0) == 0) {
        const char* digits = s.c_str() + 8;
        char* end = nullptr;
        unsigned long long start = std::strtoull(digits, &end, 0);
        if (end != digits && *end == '\0' && start <= 0xFFFFFFFFull && digits[0] != '-') {
            set_virtual_clock(static_cast<uint32_t>(start));
            return;
        }
    }
    host_trace(std::string("clock setting ignored: ") + value);
}

void read_script_setting(const char* path) {
    if (!path || !*path) return;
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, bytes, 16u << 20)) {
        host_trace(std::string("script unreadable: ") + path);
        return;
    }
    load_input_script(std::string(bytes.begin(), bytes.end()));
}

// One line per box in the trace: newlines of the text are shown as \n.
std::string quote_for_trace(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out + "\"";
}

int show_sdl_box(const char* text, const char* caption, uint32_t style, int default_answer);

}  // namespace

// ---- Start and stop -------------------------------------------------------------------------

bool host_start() {
    if (started) return true;
    if (const char* log = std::getenv("VESSMARK_LOG"); log && *log) {
        trace_file = std::fopen(log, "w");
    }
    if (const char* r = std::getenv("VESSMARK_ROOT"); r && *r) set_game_root(r);
    const char* msgbox = std::getenv("VESSMARK_MSGBOX");
    boxes_logged = msgbox && std::strcmp(msgbox, "log") == 0;
    read_clock_setting(std::getenv("VESSMARK_CLOCK"));
    if (const char* shots = std::getenv("VESSMARK_SHOTS"); shots && *shots) set_screenshot_folder(shots);
    read_script_setting(std::getenv("VESSMARK_SCRIPT"));

    // Signals and closing the window reach the game as WM_CLOSE through our own queue.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        host_trace(std::string("SDL could not start: ") + SDL_GetError());
        return false;
    }
    install_signal_handlers();
    started = true;
    return true;
}

void host_stop() {
    host_close_window();
    if (started) SDL_Quit();
    started = false;
    if (trace_file) {
        std::fclose(trace_file);
        trace_file = nullptr;
    }
}

bool host_started() { return started; }

const std::string& game_root() {
    if (!root_known) {
        if (const char* r = std::getenv("VESSMARK_ROOT"); r && *r) {
            root = r;
        } else if (char* base = started ? SDL_GetBasePath() : nullptr) {
            root = base;
            SDL_free(base);
            while (root.size() > 1 && root.back() == '/') root.pop_back();
        } else {
            std::error_code ec;
            root = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
        }
        root_known = true;
    }
    return root;
}

void set_game_root(const std::string& r) {
    root = r;
    root_known = true;
}

// ---- Clock ----------------------------------------------------------------------------------

uint32_t GetTickCount() { return clock_virtual ? virtual_now : read_monotonic_ms(); }

bool is_pacing_wait_due(uint32_t now, uint32_t last_step) {
    // Both sides are compared as signed 32-bit values, so a wrapped counter ends the wait.
    return static_cast<int32_t>(now - PACING_STEP_MS) < static_cast<int32_t>(last_step) &&
           static_cast<int32_t>(now) >= static_cast<int32_t>(last_step);
}

uint32_t pacing_wait_left(uint32_t now, uint32_t last_step) {
    // Within a due wait the rule ends after at most PACING_STEP_MS counter values, either at
    // last_step + 10 or earlier where the counter wraps.
    uint32_t left = 0;
    while (left <= PACING_STEP_MS && is_pacing_wait_due(now + left, last_step)) ++left;
    return left;
}

void wait_for_next_step(uint32_t last_step) {
    if (clock_virtual) {
        virtual_now += PACING_STEP_MS;
        return;
    }
    // Sleeping to the instant the counter reaches the end of the wait costs no processor time
    // and wakes within the scheduler's latency of it, so no final spin is needed.
    for (;;) {
        uint64_t now_ns = read_monotonic_ns();
        uint32_t left = pacing_wait_left(counter_at(now_ns), last_step);
        if (left == 0) return;
        sleep_until_ns((now_ns / 1000000u + left) * 1000000u);
    }
}

void set_virtual_clock(uint32_t now) {
    clock_virtual = true;
    virtual_now = now;
}

void use_real_clock() { clock_virtual = false; }
bool virtual_clock_used() { return clock_virtual; }

// ---- Message boxes --------------------------------------------------------------------------

int MessageBoxA(const char* text, const char* caption, uint32_t style) {
    std::string t = text ? text : "";
    std::string c = caption ? caption : "";
    int answer = (style & 0x0Fu) == MB_YESNO ? IDYES : IDOK;
    if (!host_automated()) return show_sdl_box(t.c_str(), c.c_str(), style, answer);
    if (!box_answers.empty()) {
        answer = box_answers.front();
        box_answers.pop_front();
    }
    boxes.push_back({t, c, style, answer});
    const char* answer_name = answer == IDYES ? "yes" : answer == IDNO ? "no" : answer == IDOK ? "ok" : "other";
    host_trace("box " + quote_for_trace(c) + " " + quote_for_trace(t) + " " + answer_name);
    return answer;
}

const std::vector<RecordedBox>& recorded_boxes() { return boxes; }
void clear_recorded_boxes() { boxes.clear(); }
void queue_box_answer(int answer) { box_answers.push_back(answer); }
void clear_box_answers() { box_answers.clear(); }

namespace {

int show_sdl_box(const char* text, const char* caption, uint32_t style, int default_answer) {
    uint32_t flags = SDL_MESSAGEBOX_INFORMATION;
    switch (style & 0xF0u) {
        case MB_ICONERROR: flags = SDL_MESSAGEBOX_ERROR; break;
        case MB_ICONWARNING: flags = SDL_MESSAGEBOX_WARNING; break;
        default: break;
    }
    SDL_MessageBoxButtonData yes_no[2] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
    };
    SDL_MessageBoxButtonData ok[1] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"},
    };
    bool ask = (style & 0x0Fu) == MB_YESNO;
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.window = SDL_GL_GetCurrentWindow();
    data.title = caption;
    data.message = text;
    data.numbuttons = ask ? 2 : 1;
    data.buttons = ask ? yes_no : ok;
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        // No way to ask (no display): say it on the terminal and take the default.
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return default_answer;
    }
    // A box closed without a button answers as its Escape button.
    if (pressed < 0) return ask ? IDNO : IDOK;
    return pressed;
}

}  // namespace

// ---- Automation -----------------------------------------------------------------------------

bool host_automated() { return !started || boxes_logged; }

void host_trace(const std::string& line) {
    if (traces.size() >= TRACE_KEEP) traces.erase(traces.begin(), traces.begin() + TRACE_KEEP / 2);
    traces.push_back(line);
    if (trace_file) {
        std::fputs(line.c_str(), trace_file);
        std::fputc('\n', trace_file);
        // The game may end with exit() from the window procedure: every line is on disk at once.
        std::fflush(trace_file);
    }
}

const std::vector<std::string>& traced_lines() { return traces; }
void clear_traced_lines() { traces.clear(); }
