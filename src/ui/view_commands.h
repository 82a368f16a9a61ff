// The world view's command interpreter and the questions the game tick asks the interface.
#pragma once

#include <cstdint>

// Turns keys, clicks, mouse moves and polled keys into queued orders and opened screens; never
// advances the world. fold is 1 when key is a virtual-key code.
void handle_view_command(uint32_t message, int32_t key, int32_t lparam, uint8_t shift, uint8_t caps, uint8_t fold);
// True when the front screen is the world view and a chooser list is open.
bool is_chooser_open();
// True when a spell cast by the player waits for a target.
bool is_player_spell_waiting();

// Stand-in only: when set, the stand-in command interpreter calls it after recording the call,
// so tests can act as a command would (open a screen, queue an order).
extern void (*view_command_test_action)(uint32_t message, int32_t key);
