// Stand-in host without SDL: queue, key state, clock, recorded boxes and trace. The SDL host
// replaces this file.
#include "platform/host.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

namespace {
std::deque<HostMessage> queue;
std::vector<RecordedBox> boxes;
std::deque<int> box_answers;
std::vector<std::string> traces;
std::string root;
// A separate flag, so that an empty root also counts as decided and is not looked up again.
bool root_set = false;
}  // namespace

bool host_start() { return true; }
void host_stop() {}

// The first call settles the folder, and later changes to the environment have no effect. If the
// program's link cannot be read, the error code prevents an exception and the root is empty.
const std::string& game_root() {
    if (!root_set) {
        const char* env = std::getenv("VESSMARK_ROOT");
        if (env && *env) {
            root = env;
        } else {
            std::error_code ec;
            root = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
        }
        root_set = true;
    }
    return root;
}
void set_game_root(const std::string& r) {
    root = r;
    root_set = true;
}

bool PeekMessageA(HostMessage& out) {
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
    return true;
}
void post_message(uint32_t message, uint32_t wparam, int32_t lparam) { queue.push_back({message, wparam, lparam}); }
int16_t GetKeyState(int) { return 0; }

// Computed in 64 bits, then cut to 32, so it wraps after about 49.7 days; 5 s and 250000000 ns
// give 5250.
uint32_t GetTickCount() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}
void wait_for_next_step(uint32_t last_step) {
    for (;;) {
        int32_t now = static_cast<int32_t>(GetTickCount());
        // With last_step 1000 this waits while the counter reads 1000 to 1009 and returns at 1010,
        // or at once below 1000.
        if (!(now - 10 < static_cast<int32_t>(last_step) && now >= static_cast<int32_t>(last_step))) return;
        usleep(500);
    }
}

// The low four bits of style select the buttons, so an icon flag does not affect the default
// answer. A queued answer takes precedence and is used up, whatever the style.
int MessageBoxA(const char* text, const char* caption, uint32_t style) {
    int answer = (style & 0x0F) == MB_YESNO ? IDYES : IDOK;
    if (!box_answers.empty()) {
        answer = box_answers.front();
        box_answers.pop_front();
    }
    boxes.push_back({text ? text : "", caption ? caption : "", style, answer});
    host_trace("box \"" + boxes.back().caption + "\" \"" + boxes.back().text + "\"");
    return answer;
}
const std::vector<RecordedBox>& recorded_boxes() { return boxes; }
void clear_recorded_boxes() { boxes.clear(); }
void queue_box_answer(int answer) { box_answers.push_back(answer); }

// With this host, create_gl_window always records an error box and returns 0.
HostWindowResult host_open_window(const char*, int, int, int, bool) { return HostWindowResult::window_failed; }
void host_close_window() {}
bool host_window_open() { return false; }
void host_swap_window() {}

bool host_automated() { return true; }
void host_trace(const std::string& line) { traces.push_back(line); }
const std::vector<std::string>& traced_lines() { return traces; }
void clear_traced_lines() { traces.clear(); }
