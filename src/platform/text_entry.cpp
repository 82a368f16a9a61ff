#include "platform/text_entry.h"

#include <cstring>

#include "platform/host.h"

namespace {

struct TypedKey {
    int key;
    char plain;
    char shifted;
};

// The keys that type a character besides the letters, on a US layout.
constexpr TypedKey TYPED_KEYS[] = {
    {VK_SPACE, ' ', ' '},      {'0', '0', ')'},          {'1', '1', '!'},           {'2', '2', '@'},
    {'3', '3', '#'},           {'4', '4', '$'},          {'5', '5', '%'},           {'6', '6', '^'},
    {'7', '7', '&'},           {'8', '8', '*'},          {'9', '9', '('},           {VK_OEM_1, ';', ':'},
    {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'},
    {VK_OEM_2, '/', '?'},      {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'},
};

}  // namespace

bool is_shift_in_effect(int16_t shift_state, int16_t caps_state) {
    bool shift_down = (static_cast<uint16_t>(shift_state) & 0x8000u) != 0;
    bool caps_on = (caps_state & 0xFF) != 0;
    return shift_down != caps_on;
}

bool is_typing_shifted() { return is_shift_in_effect(GetKeyState(VK_SHIFT), GetKeyState(VK_CAPITAL)); }

char typed_character(int key, bool shifted) {
    if (key >= 'A' && key <= 'Z') return static_cast<char>(shifted ? key : key + 32);
    for (const TypedKey& k : TYPED_KEYS)
        if (k.key == key) return shifted ? k.shifted : k.plain;
    return 0;
}

void edit_text_field(char* buffer, int key, int32_t size) {
    // A field of one byte holds only its terminator.
    if (!buffer || size < 2) return;
    size_t length = strnlen(buffer, static_cast<size_t>(size));
    size_t limit = static_cast<size_t>(size) - 2;
    size_t at = length < limit ? length : limit;
    if (key == VK_BACK) {
        if (at == 0) return;
        // A full field (or one that lost its terminator) is cut at the write position, which
        // drops its last character; otherwise the last character goes.
        if (length > at)
            buffer[at] = '\0';
        else
            buffer[at - 1] = '\0';
        return;
    }
    char c = typed_character(key, is_typing_shifted());
    if (c == 0) return;
    buffer[at] = c;
    buffer[at + 1] = '\0';
}

int32_t key_to_letter(int key, bool fold) {
    if (fold && key >= 'A' && key <= 'Z' && !is_typing_shifted()) return key + 32;
    return key;
}
