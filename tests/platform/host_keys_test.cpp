// Key translation: SDL key events to virtual-key codes, the script's key names and the US layout.
#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/host_keys.h"

namespace {

// One key event with its two expected answers. The code and the system flag come from separate
// functions, so a system key such as F10 still has its code here.
struct KeyCase {
    const char* what;
    // The character the key gives in the active layout.
    SDL_Keycode sym;
    // The key's physical place, named after the US layout.
    SDL_Scancode scancode;
    uint16_t mod;
    int vk;        // expected code, 0 = no key for the game
    bool system;   // expected system key
};

// Three rules meet in this table. Latin letters and punctuation follow the layout, so the French A
// on the Q place gives 'A'. The number row goes by place, so a key that gives & still yields '1'.
// A symbol outside Latin, such as 0x0444, falls back to the letter of its place. Keypad digits and
// the point also depend on KMOD_NUM, while the keypad operators and Enter have one code whatever
// the Num Lock state.
const KeyCase KEY_CASES[] = {
    {"letter", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 'A', false},
    {"letter with shift stays upper case code", SDLK_z, SDL_SCANCODE_Z, KMOD_LSHIFT, 'Z', false},
    {"French A sits on the Q place", SDLK_a, SDL_SCANCODE_Q, KMOD_NONE, 'A', false},
    {"French Q sits on the A place", SDLK_q, SDL_SCANCODE_A, KMOD_NONE, 'Q', false},
    {"French M sits on the semicolon place", SDLK_m, SDL_SCANCODE_SEMICOLON, KMOD_NONE, 'M', false},
    {"French comma sits on the M place", SDLK_COMMA, SDL_SCANCODE_M, KMOD_NONE, VK_OEM_COMMA, false},
    {"non-Latin layout keeps the place's letter", 0x0444, SDL_SCANCODE_A, KMOD_NONE, 'A', false},
    {"number row by place (French 1 prints &)", SDLK_AMPERSAND, SDL_SCANCODE_1, KMOD_NONE, '1', false},
    {"number row 0", SDLK_0, SDL_SCANCODE_0, KMOD_NONE, '0', false},
    {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE, 186, false},
    {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_NONE, 187, false},
    {"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_NONE, 188, false},
    {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, 189, false},
    {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_NONE, 190, false},
    {"slash", SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_NONE, 191, false},
    {"grave", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, KMOD_NONE, 192, false},
    {"left bracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_NONE, 219, false},
    {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_NONE, 220, false},
    {"right bracket", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_NONE, 221, false},
    {"apostrophe", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, 222, false},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, VK_F1, false},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, VK_F1 + 11, false},
    {"F10 is the system's", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, VK_F1 + 9, true},
    {"Alt is the system's", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE, VK_MENU, true},
    {"Alt chord is the system's", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, 'X', true},
    {"right Alt chord is the system's", SDLK_F4, SDL_SCANCODE_F4, KMOD_RALT, VK_F1 + 3, true},
    {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, VK_ESCAPE, false},
    {"return", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, VK_RETURN, false},
    {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, VK_BACK, false},
    {"tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, VK_TAB, false},
    {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, VK_SPACE, false},
    {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, VK_SHIFT, false},
    {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, VK_SHIFT, false},
    {"right control", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, VK_CONTROL, false},
    {"caps lock", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KMOD_CAPS, VK_CAPITAL, false},
    {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, VK_INSERT, false},
    {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, VK_DELETE, false},
    {"home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, VK_HOME, false},
    {"end", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, VK_END, false},
    {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, VK_PRIOR, false},
    {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, VK_NEXT, false},
    {"arrow left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, VK_LEFT, false},
    {"arrow up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, VK_UP, false},
    {"arrow right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, VK_RIGHT, false},
    {"arrow down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, VK_DOWN, false},
    {"keypad 0 with Num Lock", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, 96, false},
    {"keypad 5 with Num Lock", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM, 101, false},
    {"keypad 9 with Num Lock", SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NUM, 105, false},
    {"keypad point with Num Lock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, VK_DECIMAL, false},
    {"keypad 0 without Num Lock", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, VK_INSERT, false},
    {"keypad 1 without Num Lock", SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NONE, VK_END, false},
    {"keypad 2 without Num Lock", SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NONE, VK_DOWN, false},
    {"keypad 3 without Num Lock", SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NONE, VK_NEXT, false},
    {"keypad 4 without Num Lock", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, VK_LEFT, false},
    {"keypad 5 without Num Lock", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, VK_CLEAR, false},
    {"keypad 6 without Num Lock", SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NONE, VK_RIGHT, false},
    {"keypad 7 without Num Lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, VK_HOME, false},
    {"keypad 8 without Num Lock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, VK_UP, false},
    {"keypad 9 without Num Lock", SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NONE, VK_PRIOR, false},
    {"keypad point without Num Lock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, VK_DELETE, false},
    {"keypad divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, VK_DIVIDE, false},
    {"keypad multiply", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KMOD_NUM, VK_MULTIPLY, false},
    {"keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_NONE, VK_SUBTRACT, false},
    {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NUM, VK_ADD, false},
    {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, VK_RETURN, false},
    {"num lock key", SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM, VK_NUMLOCK, false},
    {"a key the game has no code for", SDLK_MUTE, SDL_SCANCODE_MUTE, KMOD_NONE, 0, false},
};

TEST(HostKeys, SdlKeysGiveVirtualKeyCodes) {
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(c.what);
        // An Alt chord keeps its plain code: X with left Alt is still 'X' here, and just the check
        // below sets it apart.
        EXPECT_EQ(vk_from_sdl_key(c.sym, c.scancode, c.mod), c.vk);
        EXPECT_EQ(is_system_key(c.sym, c.scancode, c.mod), c.system);
    }
}

// Names ignore case and may start with VK_. A number is taken as the code itself, in decimal or
// hex: "27" is Escape and "0x41" is 'A'. Failure is -1, unlike the 0 that vk_from_sdl_key gives
// for a key without a code. It covers an empty name, a bare prefix, F0 and F25, codes 0 and 300,
// and digits followed by other text.
TEST(HostKeys, ScriptKeyNames) {
    const struct {
        const char* name;
        int vk;
    } cases[] = {
        {"ESCAPE", VK_ESCAPE}, {"escape", VK_ESCAPE}, {"VK_RETURN", VK_RETURN}, {"ENTER", VK_RETURN},
        {"a", 'A'}, {"Q", 'Q'}, {"27", 27}, {"0x41", 0x41}, {"F1", VK_F1}, {"f12", VK_F1 + 11},
        {"NUMPAD7", VK_NUMPAD0 + 7}, {"OEM_2", VK_OEM_2}, {"SPACE", VK_SPACE}, {"CAPITAL", VK_CAPITAL},
        {"", -1}, {"F0", -1}, {"F25", -1}, {"NOSUCHKEY", -1}, {"0", -1}, {"300", -1}, {"12x", -1}, {"VK_", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vk_from_name(c.name), c.vk);
    }
}

// Each character maps to the key that types it on a US keyboard and to whether Shift is needed.
// Pairs on one key share a code: '7' and '&' both give '7' and differ in shift alone.
TEST(HostKeys, UsLayoutCharacters) {
    const struct {
        char c;
        int vk;
        bool shift;
    } cases[] = {
        {'a', 'A', false}, {'A', 'A', true}, {'z', 'Z', false}, {'7', '7', false}, {'&', '7', true},
        {')', '0', true}, {' ', VK_SPACE, false}, {';', VK_OEM_1, false}, {':', VK_OEM_1, true},
        {'+', VK_OEM_PLUS, true}, {'<', VK_OEM_COMMA, true}, {'_', VK_OEM_MINUS, true},
        {'.', VK_OEM_PERIOD, false}, {'?', VK_OEM_2, true}, {'~', VK_OEM_3, true}, {'{', VK_OEM_4, true},
        {'\\', VK_OEM_5, false}, {'}', VK_OEM_6, true}, {'"', VK_OEM_7, true}, {'\'', VK_OEM_7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.c));
        int vk = 0;
        // Starting from the opposite of the expected value makes the check fail if the function
        // leaves shift unset.
        bool shift = !c.shift;
        // Without a result the two comparisons below would say nothing, so a failure ends the
        // test.
        ASSERT_TRUE(vk_for_us_char(c.c, vk, shift));
        EXPECT_EQ(vk, c.vk);
        EXPECT_EQ(shift, c.shift);
    }
    int vk = 0;
    bool shift = false;
    // Tab is refused here although the key itself has a code, VK_TAB, in the table above.
    EXPECT_FALSE(vk_for_us_char('\t', vk, shift));
    // This byte lies outside ASCII and is negative where char is signed, so it must be refused
    // before it can serve as an index.
    EXPECT_FALSE(vk_for_us_char('\xe9', vk, shift));
}

// x goes into the low 16 bits and y into the high 16: (1, 2) gives 0x00020001. A negative x has to
// be cut to 16 bits first, or its sign bits would overwrite y; (-1, 5) must give 0x0005FFFF.
TEST(HostKeys, LparamPacking) {
    const struct {
        int x, y;
        int32_t lparam;
    } cases[] = {
        {0, 0, 0}, {639, 479, 639 | (479 << 16)}, {1, 2, 0x00020001},
        {-1, 5, 0x0005FFFF}, {7, -2, static_cast<int32_t>(0xFFFE0007u)}, {32767, 32767, 0x7FFF7FFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(make_lparam(c.x, c.y), c.lparam);
        // Unpacking has to extend the sign of each half, so that 0xFFFF comes back as -1 and not
        // as 65535. The cases reach up to 32767, the largest value a signed half can hold.
        EXPECT_EQ(lparam_x(c.lparam), c.x);
        EXPECT_EQ(lparam_y(c.lparam), c.y);
    }
}

}  // namespace
