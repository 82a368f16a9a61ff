// Keyboard translation: SDL keys to the game's virtual-key codes, and the key names and
// US-layout characters of the input script.
#pragma once

#include <SDL.h>

#include <string_view>

// The virtual-key code of a key event, 0 when the game gets no key for it. Letters follow the
// keycode (the layout's letter), the rest the scancode (the key's place); the keypad follows
// Num Lock in `mod`.
int vk_from_sdl_key(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod);
// Alt, chords with Alt and F10 belong to the system (its menu key) and never reach the game.
bool is_system_key(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod);
// A script's key: a decimal or 0x number, a single letter, or a name such as ESCAPE, RETURN,
// F5, NUMPAD3, OEM_2 (an optional VK_ prefix is allowed, case does not matter). -1 when unknown.
int vk_from_name(std::string_view name);
// The key and shift state that type `c` on a US layout. False for a character no key types.
bool vk_for_us_char(char c, int& vk, bool& shift);
