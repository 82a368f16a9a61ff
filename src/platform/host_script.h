// The input script of automated runs (VESSMARK_SCRIPT): one command a line, fed into the message
// queue as if the player typed and clicked, so a run can be driven and repeated.
//
//   # a comment                  wait N          N passes of the loop without script input
//   key VK [shift] [caps]        a press and release (Shift held, Caps Lock on around it)
//   type TEXT                    the keys of each character on a US layout, Shift where needed
//   move X Y                     click X Y [right]              drag X1 Y1 X2 Y2
//   shot NAME                    NAME.bmp in the screenshot folder at the next frame
//   box ok|yes|no                the answer of the next message box
//   close                        WM_CLOSE
//
// A command is fed once the messages of the one before have all been removed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class ScriptCommandKind { wait, key, type, move, click, drag, shot, box, close };

struct ScriptCommand {
    ScriptCommandKind kind = ScriptCommandKind::wait;
    int count = 0;  // wait: passes
    int vk = 0;     // key
    bool shift = false;
    bool caps = false;
    bool right = false;  // click with the right button
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int answer = 0;    // box: IDOK, IDYES or IDNO
    std::string text;  // type: the characters; shot: the name
    std::string source;  // the line as written, for the trace
};

enum class ScriptLineResult { command, empty, bad };

// One line: a command, an empty or comment line, or a line that cannot be parsed.
ScriptLineResult parse_script_line(std::string_view line, ScriptCommand& out);
// Every command of a script; lines that cannot be parsed are traced and left out.
std::vector<ScriptCommand> parse_script(std::string_view text);

// Called once per PeekMessageA: feeds the next command when its turn has come.
void step_input_script();
void stop_input_script();
