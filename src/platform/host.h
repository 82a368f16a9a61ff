// The game's one view of the operating system: window messages in the classic (message, wParam,
// lParam) form, key state, the millisecond counter, message boxes, the window with its OpenGL
// context, and the automation hooks that let tests drive a run. SDL sits behind it (host_sdl.cpp,
// host_window.cpp, host_queue/host_events/host_keys for input, host_script for scripted runs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Message ids, flags and answers keep the values the game's input code was designed around.
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;

constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;

// WM_ACTIVATE: low word of wParam, the high word is non-zero while the window is minimised.
constexpr uint32_t WA_INACTIVE = 0;
constexpr uint32_t WA_ACTIVE = 1;

// Virtual-key codes.
constexpr int VK_BACK = 8;
constexpr int VK_TAB = 9;
constexpr int VK_RETURN = 13;
constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_MENU = 18;
constexpr int VK_PAUSE = 19;
constexpr int VK_CAPITAL = 20;
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_PRIOR = 33;
constexpr int VK_NEXT = 34;
constexpr int VK_END = 35;
constexpr int VK_HOME = 36;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_CLEAR = 12;
constexpr int VK_INSERT = 45;
constexpr int VK_DELETE = 46;
constexpr int VK_NUMPAD0 = 96;  // to VK_NUMPAD0 + 9
constexpr int VK_MULTIPLY = 106;
constexpr int VK_ADD = 107;
constexpr int VK_SUBTRACT = 109;
constexpr int VK_DECIMAL = 110;
constexpr int VK_DIVIDE = 111;
constexpr int VK_F1 = 112;  // to VK_F1 + 11
constexpr int VK_NUMLOCK = 144;
constexpr int VK_OEM_1 = 186;       // ; :
constexpr int VK_OEM_PLUS = 187;    // = +
constexpr int VK_OEM_COMMA = 188;   // , <
constexpr int VK_OEM_MINUS = 189;   // - _
constexpr int VK_OEM_PERIOD = 190;  // . >
constexpr int VK_OEM_2 = 191;       // / ?
constexpr int VK_OEM_3 = 192;       // ` ~
constexpr int VK_OEM_4 = 219;       // [ {
constexpr int VK_OEM_5 = 220;       // \ |
constexpr int VK_OEM_6 = 221;       // ] }
constexpr int VK_OEM_7 = 222;       // ' "

// Message box styles and answers.
constexpr uint32_t MB_OK = 0x00;
constexpr uint32_t MB_YESNO = 0x04;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct HostMessage {
    uint32_t message = 0;
    uint32_t wparam = 0;
    int32_t lparam = 0;
};

// Mouse positions travel in lParam: x in the low 16 bits, y in the high 16 bits.
inline int32_t make_lparam(int x, int y) {
    return static_cast<int32_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}
inline int16_t lparam_x(int32_t lparam) { return static_cast<int16_t>(lparam & 0xFFFF); }
inline int16_t lparam_y(int32_t lparam) { return static_cast<int16_t>((static_cast<uint32_t>(lparam) >> 16) & 0xFFFF); }

// ---- Start and stop -------------------------------------------------------------------------

// Reads the automation settings from the environment (game root, clock, box answers, input
// script, screenshots, trace log), starts SDL's event and timer parts and turns SIGINT and
// SIGTERM into WM_CLOSE. False when SDL cannot start. Safe to skip in unit tests: every call
// below then behaves as an automated run without a window.
bool host_start();
void host_stop();
bool host_started();

// The folder that holds art/, sound/, stock/, init/ and save/: VESSMARK_ROOT when set, else the
// folder of the program.
const std::string& game_root();
void set_game_root(const std::string& root);

// ---- Messages and keys ----------------------------------------------------------------------

// Removes the next pending message (one SDL event becomes at most one message). False when none.
// Each call is one pass of the main loop for the input script.
bool PeekMessageA(HostMessage& out);
// Appends a message to the queue, as if the window had sent it.
void post_message(uint32_t message, uint32_t wparam, int32_t lparam);
// Bit 0x8000 set while the key is down; for VK_CAPITAL the low bit is set while Caps Lock is
// toggled on or held. Follows the messages already removed from the queue, not the hardware.
int16_t GetKeyState(int vk);
// Empties the queue (SDL's pending events too) and forgets every key, button, script and box
// answer (tests).
void reset_host_input();

// ---- Clock ----------------------------------------------------------------------------------

// Milliseconds, wrapping at 32 bits; differs between runs (it seeds the random generator). With
// the virtual clock it moves only in pacing waits.
uint32_t GetTickCount();
// The main loop's pacing: returns once 10 ms have passed since last_step, or at once when the
// counter is below last_step (it wrapped). It sleeps on the monotonic clock until then.
void wait_for_next_step(uint32_t last_step);
// The pacing rule itself: true while the loop must still wait.
bool is_pacing_wait_due(uint32_t now, uint32_t last_step);
// How many milliseconds after `now` the rule ends the wait: 0 when it is not due, else 1 to 10
// (less than the rest of the 10 ms where the counter wraps first). The wait sleeps that long.
uint32_t pacing_wait_left(uint32_t now, uint32_t last_step);
// The virtual clock stands at `now` and then moves 10 ms per pacing wait and by nothing else
// (VESSMARK_CLOCK=virtual starts it at 100000, virtual:<ms> where asked; tests);
// use_real_clock goes back to the monotonic clock.
void set_virtual_clock(uint32_t now);
void use_real_clock();
bool virtual_clock_used();

// ---- Message boxes --------------------------------------------------------------------------

// Shows a box and returns the button pressed (IDOK, IDYES, IDNO). In automated runs (or before
// host_start) the box is recorded instead and answered from the script, else by its default button.
int MessageBoxA(const char* text, const char* caption, uint32_t style);

struct RecordedBox {
    std::string text;
    std::string caption;
    uint32_t style = 0;
    int answer = 0;
};
const std::vector<RecordedBox>& recorded_boxes();
void clear_recorded_boxes();
// Queues the answer of the next recorded box (tests; the input script's "box" command).
void queue_box_answer(int answer);
void clear_box_answers();

// ---- Window and OpenGL context --------------------------------------------------------------

enum class HostWindowResult { ok, no_fullscreen_mode, window_failed, context_failed, activate_failed };

// Opens the one window with a compatibility OpenGL context (double buffer, depth of at least 16
// bits, 8/8/8 colour or 5/6/5 at 16 colour bits, swap interval 0), not resizable. Fullscreen only
// at an exact display mode of width x height, else no_fullscreen_mode and nothing is opened.
// Posts WM_ACTIVATE (active, not minimised). Starts SDL's video part when host_start did not.
HostWindowResult host_open_window(const char* title, int width, int height, int colour_bits, bool fullscreen);
void host_close_window();
bool host_window_open();
// Ends a frame; takes a pending screenshot from the back buffer first.
void host_swap_window();

// The back buffer of the open window as RGB bytes, rows bottom-up. False without a window.
bool read_back_buffer(std::vector<uint8_t>& rgb, int& width, int& height);
// Writes RGB bytes (rows bottom-up) as an uncompressed 24-bit BMP, through save_file_safely.
bool write_bmp_rgb(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);
// Asks for a screenshot NAME.bmp in the screenshot folder at the next swap (the script's "shot").
void request_screenshot(const std::string& name);
// The folder screenshots go to (VESSMARK_SHOTS); empty for none.
void set_screenshot_folder(const std::string& folder);

// ---- Automation -----------------------------------------------------------------------------

// True when boxes are logged and answered instead of shown (VESSMARK_MSGBOX=log, or no host).
bool host_automated();
// Appends a line to the trace log (VESSMARK_LOG): removed messages, boxes, sound calls and
// script events. Kept in memory as well (the most recent lines) for unit tests.
void host_trace(const std::string& line);
const std::vector<std::string>& traced_lines();
void clear_traced_lines();
// Starts feeding an input script (VESSMARK_SCRIPT): one command a line, see host_script.h.
// Lines that cannot be parsed are traced and skipped.
void load_input_script(const std::string& text);
bool input_script_running();
