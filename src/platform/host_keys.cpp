/*
 * Finds virtual-key codes from three kinds of input: SDL key events, key names in scripts and
 * characters of a US keyboard. The lookups run over constant tables and keep no state, so they can
 * be called in any order. vk_from_sdl_key also uses the character lookup, for letter places on
 * which the layout prints punctuation. Failure is reported differently by each: 0 for an SDL key,
 * -1 for a name, false for a character.
 */
#include "platform/host_keys.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/host.h"

namespace {

struct ScancodeKey {
    SDL_Scancode scancode;
    int vk;
};

// Keys that keep their meaning at their place whatever the layout prints on them.
constexpr ScancodeKey PLACED_KEYS[] = {
    {SDL_SCANCODE_1, '1'}, {SDL_SCANCODE_2, '2'}, {SDL_SCANCODE_3, '3'}, {SDL_SCANCODE_4, '4'},
    {SDL_SCANCODE_5, '5'}, {SDL_SCANCODE_6, '6'}, {SDL_SCANCODE_7, '7'}, {SDL_SCANCODE_8, '8'},
    {SDL_SCANCODE_9, '9'}, {SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1}, {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA}, {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3}, {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5}, {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_RETURN, VK_RETURN}, {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK}, {SDL_SCANCODE_TAB, VK_TAB}, {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT}, {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL}, {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU}, {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL}, {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_INSERT, VK_INSERT}, {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_HOME, VK_HOME}, {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR}, {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_LEFT, VK_LEFT}, {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT}, {SDL_SCANCODE_DOWN, VK_DOWN},
    // The keypad's operators and its Enter do not depend on Num Lock.
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE}, {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT}, {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
};

struct KeypadKey {
    SDL_Scancode scancode;
    int with_num_lock;
    int without_num_lock;
};

// Kept apart from PLACED_KEYS because these keys need two codes, chosen by Num Lock at the time of
// the press.
constexpr KeypadKey KEYPAD_KEYS[] = {
    {SDL_SCANCODE_KP_0, VK_NUMPAD0 + 0, VK_INSERT}, {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN},   {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT},   {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, VK_CLEAR},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},  {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP},     {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

struct NamedKey {
    const char* name;
    int vk;
};

// Names stand here without VK_, which vk_from_name strips first. Letters, F keys and NUMPAD digits
// are worked out there and need no entry.
constexpr NamedKey KEY_NAMES[] = {
    {"BACK", VK_BACK}, {"BACKSPACE", VK_BACK}, {"TAB", VK_TAB}, {"RETURN", VK_RETURN},
    {"ENTER", VK_RETURN}, {"SHIFT", VK_SHIFT}, {"CONTROL", VK_CONTROL}, {"MENU", VK_MENU},
    {"PAUSE", VK_PAUSE}, {"CAPITAL", VK_CAPITAL}, {"ESCAPE", VK_ESCAPE}, {"ESC", VK_ESCAPE},
    {"SPACE", VK_SPACE}, {"PRIOR", VK_PRIOR}, {"NEXT", VK_NEXT}, {"END", VK_END},
    {"HOME", VK_HOME}, {"LEFT", VK_LEFT}, {"UP", VK_UP}, {"RIGHT", VK_RIGHT}, {"DOWN", VK_DOWN},
    {"CLEAR", VK_CLEAR}, {"INSERT", VK_INSERT}, {"DELETE", VK_DELETE},
    {"MULTIPLY", VK_MULTIPLY}, {"ADD", VK_ADD}, {"SUBTRACT", VK_SUBTRACT},
    {"DECIMAL", VK_DECIMAL}, {"DIVIDE", VK_DIVIDE}, {"NUMLOCK", VK_NUMLOCK},
    {"OEM_1", VK_OEM_1}, {"OEM_PLUS", VK_OEM_PLUS}, {"OEM_COMMA", VK_OEM_COMMA},
    {"OEM_MINUS", VK_OEM_MINUS}, {"OEM_PERIOD", VK_OEM_PERIOD}, {"OEM_2", VK_OEM_2},
    {"OEM_3", VK_OEM_3}, {"OEM_4", VK_OEM_4}, {"OEM_5", VK_OEM_5}, {"OEM_6", VK_OEM_6},
    {"OEM_7", VK_OEM_7},
};

// US layout: the unshifted and the shifted character of each punctuation key and digit.
struct UsKey {
    char plain;
    char shifted;
    int vk;
};

// The blank has the same character in both columns; vk_for_us_char compares the plain one first,
// so a blank never asks for Shift.
constexpr UsKey US_KEYS[] = {
    {'1', '!', '1'}, {'2', '@', '2'}, {'3', '#', '3'}, {'4', '$', '4'}, {'5', '%', '5'},
    {'6', '^', '6'}, {'7', '&', '7'}, {'8', '*', '8'}, {'9', '(', '9'}, {'0', ')', '0'},
    {';', ':', VK_OEM_1}, {'=', '+', VK_OEM_PLUS}, {',', '<', VK_OEM_COMMA},
    {'-', '_', VK_OEM_MINUS}, {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},
    {'`', '~', VK_OEM_3}, {'[', '{', VK_OEM_4}, {'\\', '|', VK_OEM_5}, {']', '}', VK_OEM_6},
    {'\'', '"', VK_OEM_7}, {' ', ' ', VK_SPACE},
};

// Relies on SDL numbering the letter scancodes from A to Z without gaps, as does the subtraction
// in vk_from_sdl_key.
bool is_letter_scancode(SDL_Scancode sc) { return sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z; }

// Compares without regard to case. The casts matter because std::toupper is undefined for negative
// char values.
bool names_match(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// The order of the tests decides the result: keypad, the layout's letter, letter places, function
// keys, then the other placed keys.
int vk_from_sdl_key(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod) {
    for (const KeypadKey& k : KEYPAD_KEYS)
        if (k.scancode == scancode) return (mod & KMOD_NUM) ? k.with_num_lock : k.without_num_lock;
    // Must precede the scancode tests so that the layout's letter wins. On a French layout M sits
    // at the semicolon place: sym 'm' gives 'M' here, where PLACED_KEYS would give VK_OEM_1.
    if (sym >= 'a' && sym <= 'z') return static_cast<int>(sym - 'a' + 'A');
    if (is_letter_scancode(scancode)) {
        // A letter key whose layout puts punctuation there (the French M place gives ',') acts
        // as that punctuation key; a non-Latin layout keeps the letter of the place.
        int vk = 0;
        bool shift = false;
        // The upper bound of 128 keeps the cast to char lossless. The test against VK_OEM_1, the
        // lowest punctuation code, turns down digits and their shifted signs, so a place printing
        // '!' keeps its letter; the shift result is not used.
        if (sym > ' ' && sym < 128 && vk_for_us_char(static_cast<char>(sym), vk, shift) && vk >= VK_OEM_1) return vk;
        return static_cast<int>(scancode - SDL_SCANCODE_A + 'A');
    }
    // F13 and above fall through to 0, although a script can name keys up to F24.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return VK_F1 + (scancode - SDL_SCANCODE_F1);
    for (const ScancodeKey& k : PLACED_KEYS)
        if (k.scancode == scancode) return k.vk;
    return 0;
}

// The modifier test covers both Alt keys and makes every key pressed during Alt a system key; the
// keycode plays no part.
bool is_system_key(SDL_Keycode, SDL_Scancode scancode, uint16_t mod) {
    return scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT || scancode == SDL_SCANCODE_F10 ||
           (mod & KMOD_ALT) != 0;
}

// Tries the forms in turn: number, single letter, table name, F key, NUMPAD digit.
int vk_from_name(std::string_view name) {
    if (name.empty()) return -1;
    // The length test leaves a bare "VK_" whole, so name[0] below always exists; that name then
    // matches nothing and gives -1.
    if (name.size() > 3 && names_match(name.substr(0, 3), "VK_")) name.remove_prefix(3);
    // A digit at the start means a code, not a key: "5" is code 5, while the 5 key is "53" or
    // "0x35".
    if (std::isdigit(static_cast<unsigned char>(name[0]))) {
        // strtol needs a terminated string, which a string_view does not promise.
        std::string text(name);
        char* end = nullptr;
        long value = std::strtol(text.c_str(), &end, 0);
        // Trailing characters such as in "5x" are refused, and a number too large for long is
        // clamped by strtol and then fails the range test.
        if (end == text.c_str() || *end != '\0' || value < 1 || value > 254) return -1;
        return static_cast<int>(value);
    }
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    for (const NamedKey& k : KEY_NAMES)
        if (names_match(name, k.name)) return k.vk;
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            // Checking n before it grows keeps it from overflowing on long digit runs: "F250"
            // reaches 25 and stops at the next digit. "F12" goes 1, 12 and gives VK_F1 + 11.
            if (!std::isdigit(static_cast<unsigned char>(name[i])) || n > 24) return -1;
            n = n * 10 + (name[i] - '0');
        }
        return (n >= 1 && n <= 24) ? VK_F1 + n - 1 : -1;
    }
    if (name.size() == 7 && names_match(name.substr(0, 6), "NUMPAD") && std::isdigit(static_cast<unsigned char>(name[6])))
        return VK_NUMPAD0 + (name[6] - '0');
    return -1;
}

// 'a' and 'A' both give code 'A' and differ only in shift; Caps Lock is not considered. When no
// key matches, vk and shift are left as they were.
bool vk_for_us_char(char c, int& vk, bool& shift) {
    if (c >= 'a' && c <= 'z') {
        vk = c - 'a' + 'A';
        shift = false;
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        vk = c;
        shift = true;
        return true;
    }
    for (const UsKey& k : US_KEYS) {
        if (c == k.plain) {
            vk = k.vk;
            shift = false;
            return true;
        }
        if (c == k.shifted) {
            vk = k.vk;
            shift = true;
            return true;
        }
    }
    return false;
}
