// SDL events through the host queue: one message per event, key state that follows the removed
// messages, mouse coalescing and move-before-click, window events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/host.h"
#include "platform/host_events.h"

namespace {

// Feeds hand-made events into SDL's queue and reads the results through PeekMessageA. Both the SDL
// queue and the host's input state are global, so they are emptied around each test.
class HostInput : public ::testing::Test {
protected:
    void SetUp() override {
        // The events subsystem is enough, since nothing here opens a window.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Events left over from start-up or an earlier test would otherwise appear as extra
        // messages.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        reset_host_input();
        // The trace test expects an exact number of lines, so lines from earlier tests must go.
        clear_traced_lines();
    }
    void TearDown() override {
        reset_host_input();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // mod is the modifier state SDL reports with the event: a Shift press already carries its own
    // bit and the release of the last Shift no longer does. A failed ASSERT leaves just this
    // helper, and the calling test goes on.
    static void push_key(uint32_t type, SDL_Keycode sym, SDL_Scancode sc, uint16_t mod, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        // SDL copies the event into its queue, so a local is enough. A result of 1 means it was
        // queued; 0 would mean it was filtered out.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // buttons is the mask of buttons held during the move, such as SDL_BUTTON_LMASK.
    static void push_motion(int x, int y, uint32_t buttons = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = buttons;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void push_button(bool down, uint8_t button, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void push_window(uint8_t what, int data1 = 0, int data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = data1;
        e.window.data2 = data2;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static HostMessage take() {
        HostMessage m;
        // EXPECT is needed because a fatal ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(PeekMessageA(m)) << "a message was expected";
        return m;
    }
    // Removes messages until none is left, so the key state afterwards is the one following the
    // last of them.
    static std::vector<HostMessage> take_all() {
        std::vector<HostMessage> all;
        HostMessage m;
        while (PeekMessageA(m)) all.push_back(m);
        return all;
    }
    // The high bit of GetKeyState means held and the low bit means toggled.
    static bool shift_down() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
};

TEST_F(HostInput, KeyStateFollowsRemovedMessagesNotQueuedOnes) {
    push_key(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    push_key(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT);
    push_key(SDL_KEYUP, SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT);
    push_key(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE);
    // All four events are waiting in SDL, but no message has been removed, so Shift still reads as
    // up.
    EXPECT_FALSE(shift_down());

    HostMessage m = take();
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_EQ(m.wparam, static_cast<uint32_t>(VK_SHIFT));
    // The rest is queued already, yet the state is that of the first message.
    EXPECT_TRUE(shift_down());
    m = take();
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_EQ(m.wparam, static_cast<uint32_t>('Q'));
    // The low bits hold the repeat count of 1; bit 30 is clear because the key was up before.
    EXPECT_EQ(m.lparam, 1);
    EXPECT_TRUE(shift_down());
    EXPECT_TRUE(GetKeyState('Q') & 0x8000);
    m = take();
    EXPECT_EQ(m.message, WM_KEYUP);
    EXPECT_EQ(m.wparam, static_cast<uint32_t>('Q'));
    // Bit 31 marks a release, bit 30 says the key was down before, and the count is again 1.
    EXPECT_EQ(static_cast<uint32_t>(m.lparam), 0xC0000001u);
    EXPECT_FALSE(GetKeyState('Q') & 0x8000);
    EXPECT_TRUE(shift_down());
    m = take();
    EXPECT_EQ(m.message, WM_KEYUP);
    EXPECT_FALSE(shift_down());
    EXPECT_FALSE(PeekMessageA(m));
}

// Both keys give VK_SHIFT, so one held flag would be cleared by the first release. The code must
// read as down until the second key is up too.
TEST_F(HostInput, BothShiftKeysCountSeparately) {
    push_key(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    push_key(SDL_KEYDOWN, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_SHIFT);
    push_key(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_RSHIFT);
    take_all();
    EXPECT_TRUE(shift_down());
    push_key(SDL_KEYUP, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_NONE);
    take_all();
    EXPECT_FALSE(shift_down());
}

TEST_F(HostInput, CapsLockToggledAndHeld) {
    // Each step: the event, then the expected low bit and held bit once it is removed.
    const struct {
        uint32_t type;
        uint16_t mod;
        bool toggle_bit;
        bool held;
    } steps[] = {
        {SDL_KEYDOWN, KMOD_CAPS, true, true},   // first press turns it on
        {SDL_KEYUP, KMOD_CAPS, true, false},    // stays on after the release
        {SDL_KEYDOWN, KMOD_NONE, true, true},   // second press: off, but held counts
        {SDL_KEYUP, KMOD_NONE, false, false},   // released: off
    };
    // The steps share the host's state and must run in this order; each one relies on the Caps
    // Lock state left by the one before.
    for (const auto& s : steps) {
        push_key(s.type, SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, s.mod);
        HostMessage m = take();
        EXPECT_EQ(m.wparam, static_cast<uint32_t>(VK_CAPITAL));
        int16_t state = GetKeyState(VK_CAPITAL);
        EXPECT_EQ((state & 1) != 0, s.toggle_bit);
        EXPECT_EQ((state & 0x8000) != 0, s.held);
    }
    // Caps Lock turned on before the window had focus shows in the next key's modifiers.
    push_key(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B, KMOD_CAPS);
    take();
    // Exactly 1 means toggled but not held, since the last Caps Lock event was a release.
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
}

TEST_F(HostInput, RepeatsAreKeyDownsAndOneReleaseEndsThem) {
    push_key(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE);
    push_key(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, true);
    push_key(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, true);
    std::vector<HostMessage> got = take_all();
    ASSERT_EQ(got.size(), 3u);
    for (const HostMessage& m : got) {
        EXPECT_EQ(m.message, WM_KEYDOWN);
        EXPECT_EQ(m.wparam, static_cast<uint32_t>(VK_RIGHT));
    }
    EXPECT_EQ(got[0].lparam, 1);
    // Bit 30 marks the key as already down, which is how a repeat differs from the first press.
    EXPECT_EQ(got[1].lparam, 1 | (1 << 30));
    // Three downs need just one release, so repeats must not be counted as further presses the way
    // a second Shift key is.
    push_key(SDL_KEYUP, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE);
    take_all();
    EXPECT_EQ(GetKeyState(VK_RIGHT), 0);
}

// Alt, a key pressed with Alt, F10 and a key without a code must all be swallowed, both press and
// release.
TEST_F(HostInput, SystemKeysAndUnseenPressesGiveNothing) {
    push_key(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
    push_key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X, KMOD_LALT);
    push_key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X, KMOD_LALT, true);
    push_key(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE);
    // Alt is up by now, so this release alone looks like an ordinary key. It is dropped because
    // its press never became a message.
    push_key(SDL_KEYUP, SDLK_x, SDL_SCANCODE_X, KMOD_NONE);
    push_key(SDL_KEYDOWN, SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE);
    push_key(SDL_KEYUP, SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE);
    push_key(SDL_KEYDOWN, SDLK_MUTE, SDL_SCANCODE_MUTE, KMOD_NONE);
    EXPECT_TRUE(take_all().empty());
}

TEST_F(HostInput, ReleaseReportsTheCodeOfThePress) {
    // Num Lock goes off while keypad 8 is down: its release is still the numpad code.
    push_key(SDL_KEYDOWN, SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM);
    // Translated afresh without Num Lock, this release would be VK_UP, and the numpad code would
    // stay held for good.
    push_key(SDL_KEYUP, SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE);
    std::vector<HostMessage> got = take_all();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wparam, static_cast<uint32_t>(VK_NUMPAD0 + 8));
    EXPECT_EQ(got[1].wparam, static_cast<uint32_t>(VK_NUMPAD0 + 8));
    EXPECT_EQ(GetKeyState(VK_NUMPAD0 + 8), 0);
}

// Nine events become five messages. The first three moves merge into (30, 40), where the left
// press already is, so it needs no extra move. The release at (50, 60) does need one, which merges
// with the two moves still waiting. The middle button gives no message.
TEST_F(HostInput, QueuedMovesMergeAndAClickElsewhereMovesFirst) {
    push_motion(10, 10);
    push_motion(20, 15);
    push_motion(30, 40);
    push_button(true, SDL_BUTTON_LEFT, 30, 40);
    push_motion(31, 41, SDL_BUTTON_LMASK);
    push_motion(35, 45, SDL_BUTTON_LMASK);
    push_button(false, SDL_BUTTON_LEFT, 50, 60);
    push_button(true, SDL_BUTTON_RIGHT, 50, 60);
    push_button(false, SDL_BUTTON_MIDDLE, 50, 60);
    const HostMessage expected[] = {
        {WM_MOUSEMOVE, 0, make_lparam(30, 40)},
        {WM_LBUTTONDOWN, MK_LBUTTON, make_lparam(30, 40)},
        // The moves while held and the move before the release at a new place merge.
        {WM_MOUSEMOVE, MK_LBUTTON, make_lparam(50, 60)},
        {WM_LBUTTONUP, 0, make_lparam(50, 60)},
        {WM_RBUTTONDOWN, MK_RBUTTON, make_lparam(50, 60)},
    };
    std::vector<HostMessage> got = take_all();
    // The sizes must agree before the loop indexes expected.
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].message, expected[i].message);
        EXPECT_EQ(got[i].wparam, expected[i].wparam);
        EXPECT_EQ(got[i].lparam, expected[i].lparam);
    }
}

TEST_F(HostInput, MovesAfterTheGameTookOneAreNotMergedIntoIt) {
    push_motion(1, 1);
    // Removing the first move takes it out of the host queue, so the move to (2, 2) has to become
    // a new message.
    HostMessage m = take();
    EXPECT_EQ(m.lparam, make_lparam(1, 1));
    push_motion(2, 2);
    // A key between moves ends the merging: (2, 2) stays ahead of it, while (3, 3) and (4, 4) join
    // behind it. Merging across it would change where the mouse was when the key went down.
    push_key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE);
    push_motion(3, 3);
    push_motion(4, 4);
    std::vector<HostMessage> got = take_all();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].lparam, make_lparam(2, 2));
    EXPECT_EQ(got[1].message, WM_KEYDOWN);
    EXPECT_EQ(got[2].lparam, make_lparam(4, 4));
}

// SIZE_CHANGED gives the size message and RESIZED gives nothing, so one resize is not reported
// twice. For activation, the low word of wparam is the state and the high word is 1 while
// minimized.
TEST_F(HostInput, WindowEvents) {
    const struct {
        uint8_t event;
        int data1, data2;
        uint32_t message;  // 0: no message
        uint32_t wparam;
        int32_t lparam;
    } steps[] = {
        {SDL_WINDOWEVENT_MOVED, 12, 34, WM_MOVE, 0, make_lparam(12, 34)},
        {SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600, WM_SIZE, 0, make_lparam(800, 600)},
        {SDL_WINDOWEVENT_RESIZED, 800, 600, 0, 0, 0},
        {SDL_WINDOWEVENT_EXPOSED, 0, 0, 0, 0, 0},
        {SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, WM_ACTIVATE, WA_INACTIVE, 0},
        {SDL_WINDOWEVENT_MINIMIZED, 0, 0, WM_ACTIVATE, WA_INACTIVE | (1u << 16), 0},
        {SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, WM_ACTIVATE, WA_INACTIVE | (1u << 16), 0},
        {SDL_WINDOWEVENT_RESTORED, 0, 0, WM_ACTIVATE, WA_ACTIVE, 0},
        {SDL_WINDOWEVENT_RESTORED, 0, 0, 0, 0, 0},
        {SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, WM_ACTIVATE, WA_ACTIVE, 0},
        {SDL_WINDOWEVENT_CLOSE, 0, 0, WM_CLOSE, 0, 0},
    };
    // The order of the steps matters: the focus loss after MINIMIZED carries the minimized flag,
    // and the second RESTORED gives nothing because the first has already ended that state.
    for (const auto& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.event));
        push_window(s.event, s.data1, s.data2);
        // Draining the queue, instead of taking one message, also catches surplus ones.
        std::vector<HostMessage> got = take_all();
        if (s.message == 0) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, s.message);
        EXPECT_EQ(got[0].wparam, s.wparam);
        EXPECT_EQ(got[0].lparam, s.lparam);
    }
}

TEST_F(HostInput, QuitEventsAndSignalsCloseTheWindow) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    HostMessage m = take();
    EXPECT_EQ(m.message, WM_CLOSE);
    // No SDL event is pushed here, so the next peek must turn the noted signal into WM_CLOSE by
    // itself.
    note_close_signal();
    m = take();
    EXPECT_EQ(m.message, WM_CLOSE);
    // Each request gives one close message and is then used up.
    EXPECT_FALSE(PeekMessageA(m));
}

TEST_F(HostInput, PostedMessagesComeInOrderAndEveryRemovalIsTraced) {
    post_message(WM_ACTIVATE, WA_ACTIVE, 0);
    push_key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE);
    take_all();
    ASSERT_EQ(traced_lines().size(), 2u);
    EXPECT_EQ(traced_lines()[0], "msg 0x0006 1 0");
    // A line holds the message in hex, then wparam and lparam in decimal: WM_KEYDOWN is 0x0100,
    // Escape is 27 and the repeat count is 1.
    EXPECT_EQ(traced_lines()[1], "msg 0x0100 27 1");
}

TEST_F(HostInput, UnknownKeyCodesReadAsUp) {
    // -1 and 256 lie just outside the 256 virtual-key codes and must not be looked up.
    EXPECT_EQ(GetKeyState(-1), 0);
    EXPECT_EQ(GetKeyState(256), 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

}  // namespace
