// Real X input through the SDL host: a probe program of its own, driven by
// tests/e2e/host_input.sh, which opens a virtual X server, waits for this window and sends keys
// and clicks with xdotool, then SIGTERM. It is no ctest entry: without that input it could only
// wait for the close that never comes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host.h"

namespace {

struct SeenMessage {
    HostMessage message;
    bool shift = false;  // VK_SHIFT down once the message was removed
};

bool is_key(const SeenMessage& s, uint32_t message, int vk) {
    return s.message.message == message && s.message.wparam == static_cast<uint32_t>(vk);
}

TEST(HostRealInput, KeysClicksAndSignalArriveAsMessages) {
    ASSERT_TRUE(host_start());
    ASSERT_TRUE(host_automated()) << "VESSMARK_MSGBOX=log must be set: a shown box would block";
    ASSERT_EQ(host_open_window("Vessmark probe", 320, 240, 32, false), HostWindowResult::ok);

    std::vector<SeenMessage> seen;
    uint32_t start = GetTickCount();
    uint32_t last_step = start;
    bool closed = false;
    while (!closed && GetTickCount() - start < 30000u) {
        HostMessage m;
        if (PeekMessageA(m)) {
            seen.push_back({m, (GetKeyState(VK_SHIFT) & 0x8000) != 0});
            closed = m.message == WM_CLOSE;
        }
        host_swap_window();
        wait_for_next_step(last_step);
        last_step = GetTickCount();
    }
    host_stop();
    ASSERT_TRUE(closed) << "SIGTERM never arrived as WM_CLOSE";

    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].message.message, WM_ACTIVATE);
    EXPECT_EQ(seen[0].message.wparam & 0xFFFF0000u, 0u);

    bool shifted_a = false, slash = false, keypad_home = false, f10 = false, released_a = false;
    size_t click_at = 0, move_at = 0, right_click = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        const SeenMessage& s = seen[i];
        shifted_a = shifted_a || (is_key(s, WM_KEYDOWN, 'A') && s.shift);
        released_a = released_a || is_key(s, WM_KEYUP, 'A');
        slash = slash || is_key(s, WM_KEYDOWN, VK_OEM_2);
        // Num Lock is off on the virtual server: keypad 7 is Home.
        keypad_home = keypad_home || is_key(s, WM_KEYDOWN, VK_HOME);
        f10 = f10 || is_key(s, WM_KEYDOWN, VK_F1 + 9);
        const HostMessage& m = s.message;
        if (m.message == WM_MOUSEMOVE && m.lparam == make_lparam(100, 50) && move_at == 0) move_at = i;
        if (m.message == WM_LBUTTONDOWN && click_at == 0) {
            click_at = i;
            EXPECT_EQ(m.lparam, make_lparam(100, 50));
            EXPECT_EQ(m.wparam & MK_LBUTTON, MK_LBUTTON);
        }
        if (m.message == WM_RBUTTONDOWN) right_click = i;
    }
    EXPECT_TRUE(shifted_a);
    EXPECT_TRUE(released_a);
    EXPECT_TRUE(slash);
    EXPECT_TRUE(keypad_home);
    EXPECT_FALSE(f10) << "F10 belongs to the system";
    EXPECT_GT(move_at, 0u);
    EXPECT_GT(click_at, move_at);
    EXPECT_GT(right_click, click_at);
}

}  // namespace
