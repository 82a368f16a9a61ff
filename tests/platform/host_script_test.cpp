// The input script: parsing its lines, and feeding commands into the queue pass by pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_script.h"

namespace {

// The input queue, the key state, the traced lines and the recorded boxes belong to the whole
// process, not to a test. They are reset before every case so that it sees just what its own
// script caused, and the input is reset again afterwards so that unread script commands cannot
// reach the next case.
class HostScript : public ::testing::Test {
protected:
    void SetUp() override {
        reset_host_input();
        clear_traced_lines();
        clear_recorded_boxes();
    }
    void TearDown() override {
        reset_host_input();
        clear_recorded_boxes();
    }

    // One entry per PeekMessageA call: the message, or "-" when the pass had none.
    static std::vector<std::string> run_passes(int passes) {
        std::vector<std::string> out;
        for (int i = 0; i < passes; ++i) {
            HostMessage m;
            if (!PeekMessageA(m)) {
                out.push_back("-");
                continue;
            }
            out.push_back(describe(m));
        }
        return out;
    }
    // Turns a message into a short text, so a failed comparison of two sequences prints something
    // readable. A message without a case of its own falls to the default branch, which is how
    // WM_MOVE comes out as "msg 3" in the queue test below.
    static std::string describe(const HostMessage& m) {
        switch (m.message) {
            case WM_KEYDOWN: return "down " + std::to_string(m.wparam);
            case WM_KEYUP: return "up " + std::to_string(m.wparam);
            case WM_MOUSEMOVE:
                // The suffix tells a move with the left button held from a plain one. The
                // parentheses are needed: without them the condition would take in the whole
                // string sum.
                return "move " + std::to_string(lparam_x(m.lparam)) + " " + std::to_string(lparam_y(m.lparam)) +
                       (m.wparam & MK_LBUTTON ? " L" : "");
            case WM_LBUTTONDOWN: return "ldown " + std::to_string(lparam_x(m.lparam)) + " " + std::to_string(lparam_y(m.lparam));
            case WM_LBUTTONUP: return "lup " + std::to_string(lparam_x(m.lparam)) + " " + std::to_string(lparam_y(m.lparam));
            case WM_RBUTTONDOWN: return "rdown";
            case WM_RBUTTONUP: return "rup";
            case WM_CLOSE: return "close";
            default: return "msg " + std::to_string(m.message);
        }
    }
};

TEST_F(HostScript, ParsesCommands) {
    ScriptCommand c;
    ASSERT_EQ(parse_script_line("wait 25", c), ScriptLineResult::command);
    EXPECT_EQ(c.kind, ScriptCommandKind::wait);
    EXPECT_EQ(c.count, 25);

    // Leading blanks and the carriage return of a CRLF script are both accepted. The stored source
    // keeps the blanks but loses the carriage return, so it can be traced as one line.
    ASSERT_EQ(parse_script_line("  key ESCAPE\r", c), ScriptLineResult::command);
    EXPECT_EQ(c.kind, ScriptCommandKind::key);
    EXPECT_EQ(c.vk, VK_ESCAPE);
    EXPECT_FALSE(c.shift);
    EXPECT_EQ(c.source, "  key ESCAPE");

    // A key may be given by number as well as by name; 81 is the code of 'Q'. The modifiers may
    // come in either order.
    ASSERT_EQ(parse_script_line("key 81 caps shift", c), ScriptLineResult::command);
    EXPECT_EQ(c.vk, 'Q');
    EXPECT_TRUE(c.shift);
    EXPECT_TRUE(c.caps);

    // One blank separates the command from its text, so the second blank is already the first
    // typed character. A '#' here is text and starts no comment.
    ASSERT_EQ(parse_script_line("type  Hello, World! # not a comment", c), ScriptLineResult::command);
    EXPECT_EQ(c.kind, ScriptCommandKind::type);
    EXPECT_EQ(c.text, " Hello, World! # not a comment");

    ASSERT_EQ(parse_script_line("click 320 -5 right", c), ScriptLineResult::command);
    EXPECT_EQ(c.kind, ScriptCommandKind::click);
    EXPECT_EQ(c.x1, 320);
    EXPECT_EQ(c.y1, -5);
    EXPECT_TRUE(c.right);

    ASSERT_EQ(parse_script_line("drag 1 2 3 4", c), ScriptLineResult::command);
    EXPECT_EQ(c.kind, ScriptCommandKind::drag);
    // Each coordinate has its own decimal place: 1 + 20 + 300 + 4000 = 4321. Any two values
    // swapped would give another sum.
    EXPECT_EQ(c.x1 + c.y1 * 10 + c.x2 * 100 + c.y2 * 1000, 4321);

    ASSERT_EQ(parse_script_line("shot title_menu", c), ScriptLineResult::command);
    EXPECT_EQ(c.text, "title_menu");

    ASSERT_EQ(parse_script_line("box no", c), ScriptLineResult::command);
    EXPECT_EQ(c.answer, IDNO);
    ASSERT_EQ(parse_script_line("close", c), ScriptLineResult::command);
    EXPECT_EQ(c.kind, ScriptCommandKind::close);
}

TEST_F(HostScript, RefusesMalformedLines) {
    // Covers missing and surplus arguments, trailing junk in numbers, repeated modifiers, and text
    // that is not printable ASCII. 40000 is above 32767, the largest signed 16-bit coordinate.
    // Shot names with a path separator are refused, and command words are case-sensitive.
    const char* bad[] = {
        "wait", "wait -1", "wait 2x", "wait 1 2", "key", "key NOSUCH", "key A shift shift", "key A ctrl",
        "type", "type ", "type caf\xc3\xa9", "type tab\there", "move 1", "move 1 2 3", "move 40000 1",
        "click 1 2 left", "drag 1 2 3", "shot", "shot ../escape", "shot a/b", "shot a b", "box maybe",
        "box", "close now", "jump 1 2", "WAIT 1",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        ScriptCommand c;
        EXPECT_EQ(parse_script_line(line, c), ScriptLineResult::bad);
    }
    // Blank and comment lines have a result of their own, so the loader can pass over them without
    // tracing them as bad.
    for (const char* line : {"", "   ", "# comment", "   # indented comment"}) {
        ScriptCommand c;
        EXPECT_EQ(parse_script_line(line, c), ScriptLineResult::empty);
    }
}

TEST_F(HostScript, FeedsEachCommandAfterThePreviousInputWasRemoved) {
    load_input_script("wait 2\nkey A shift\nclick 10 20\nwait 1\nmove 10 20\nclose\n");
    // The number of empty passes matters as much as the messages. Shift (16) goes down before the
    // key (65) and up after it, and a click first moves the pointer to its position. The two empty
    // passes at the end show that nothing follows the close.
    const std::vector<std::string> expected = {
        "-", "-",  // wait 2
        "down 16", "down 65", "up 65", "up 16",
        "move 10 20", "ldown 10 20", "lup 10 20",
        "-",  // wait 1
        "move 10 20", "close", "-", "-",
    };
    EXPECT_EQ(run_passes(static_cast<int>(expected.size())), expected);
    EXPECT_FALSE(input_script_running());
}

TEST_F(HostScript, ShiftAndCapsHoldAroundTheKey) {
    load_input_script("key Q shift caps\n");
    std::vector<std::string> seen;
    bool q_saw_shift = false, q_saw_caps = false;
    HostMessage m;
    // Empty passes are skipped because this case checks the order and the key state, not the
    // timing. Twelve passes leave room for the eight expected messages.
    for (int i = 0; i < 12; ++i) {
        if (!PeekMessageA(m)) continue;
        seen.push_back(describe(m));
        if (m.message == WM_KEYDOWN && m.wparam == 'Q') {
            // The state must be read right after the Q message is removed, since later passes
            // release both keys again. The high bit of GetKeyState means held down, the low bit
            // means toggled on.
            q_saw_shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            q_saw_caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
        }
    }
    // Caps lock is a toggle, so a full press and release before Q switches it on and another one
    // after Q switches it off. Shift is simply held around everything.
    const std::vector<std::string> expected = {"down 16", "down 20", "up 20", "down 81", "up 81",
                                               "down 20", "up 20", "up 16"};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(q_saw_shift);
    EXPECT_TRUE(q_saw_caps);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

TEST_F(HostScript, TypesWithShiftWhereTheUsLayoutNeedsIt) {
    load_input_script("type aB!\n");
    // 'a' is key 65 alone, 'B' is 66 with shift, and '!' is shift with 49, the '1' key. Shift is
    // released after each character, even between two that both need it.
    const std::vector<std::string> expected = {
        "down 65", "up 65",
        "down 16", "down 66", "up 66", "up 16",
        "down 16", "down 49", "up 49", "up 16", "-",
    };
    EXPECT_EQ(run_passes(static_cast<int>(expected.size())), expected);
}

TEST_F(HostScript, DragsWithTheLeftButtonHeld) {
    load_input_script("drag 0 0 80 40\n");
    // One move, the press, eight moves with the button held, the release and two empty passes make
    // 13. The path is cut into eighths, so the first step is 80/8 = 10 by 40/8 = 5 and the eighth,
    // got[9], lands on the end point.
    std::vector<std::string> got = run_passes(13);
    ASSERT_EQ(got.size(), 13u);
    EXPECT_EQ(got[0], "move 0 0");
    EXPECT_EQ(got[1], "ldown 0 0");
    EXPECT_EQ(got[2], "move 10 5 L");
    EXPECT_EQ(got[9], "move 80 40 L");
    EXPECT_EQ(got[10], "lup 80 40");
    EXPECT_EQ(got[11], "-");
}

TEST_F(HostScript, BadLinesAreTracedAndSkipped) {
    load_input_script("# start\nwiggle 3\nkey ESCAPE\n");
    ASSERT_FALSE(traced_lines().empty());
    EXPECT_EQ(traced_lines()[0], "script line 2 skipped: wiggle 3");
    EXPECT_EQ(run_passes(3), (std::vector<std::string>{"down 27", "up 27", "-"}));
    bool traced_key = false;
    for (const std::string& line : traced_lines()) traced_key = traced_key || line == "script key ESCAPE";
    EXPECT_TRUE(traced_key);
}

TEST_F(HostScript, WaitsForInputAlreadyQueued) {
    // Input posted before the script was loaded must come out first: the script adds its key only
    // once the queue is empty.
    post_message(WM_MOVE, 0, 0);
    post_message(WM_MOVE, 0, 0);
    load_input_script("key 13\n");
    EXPECT_EQ(run_passes(5), (std::vector<std::string>{"msg 3", "msg 3", "down 13", "up 13", "-"}));
}

TEST_F(HostScript, BoxAnswersGoToTheNextBoxes) {
    load_input_script("box no\nbox ok\nkey 13\n");
    // A single pass has to run both box commands, as they queue answers and not messages. IDNO
    // differs from the default IDYES, so it can only come from the script.
    run_passes(1);
    EXPECT_EQ(MessageBoxA("Try windowed mode instead?", "Vessmark", MB_YESNO | MB_ICONWARNING), IDNO);
    EXPECT_EQ(MessageBoxA("Unable to Load", "Material", MB_OK | MB_ICONWARNING), IDOK);
    // Answers used up: the default button again.
    EXPECT_EQ(MessageBoxA("Again?", "Vessmark", MB_YESNO), IDYES);
}

}  // namespace
