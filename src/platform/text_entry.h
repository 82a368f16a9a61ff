// Typed text from raw key-down codes: one key's edit of a text field, and letter codes that
// honour Shift and Caps Lock.
#pragma once

#include <cstdint>

// True when exactly one of Shift (held) and Caps Lock (on) is in effect, from GetKeyState.
// Caps Lock therefore shifts digits and punctuation too.
bool is_typing_shifted();
// The same rule on given key states (GetKeyState values of VK_SHIFT and VK_CAPITAL).
bool is_shift_in_effect(int16_t shift_state, int16_t caps_state);

// The character a key types, shifted or not; 0 for a key that types nothing (the keypad,
// ENTER, ESC, arrows, function keys).
char typed_character(int key, bool shifted);

// Applies one key-down to a zero-terminated field of `size` bytes, which holds at most
// size - 1 characters: backspace deletes the last character, a typing key appends its
// character or, in a full field, replaces the last one; other keys change nothing.
void edit_text_field(char* buffer, int key, int32_t size);

// The key's code; with `fold` set, a letter A-Z that is not shifted gives its lower-case code.
int32_t key_to_letter(int key, bool fold);
