// The modal prompts of play: "REALLY QUIT?", "SAVE AND QUIT?" and "UNCONSCIOUS!".
#pragma once

#include <cstdint>

enum PROMPT_STATE : int32_t {
    PROMPT_NONE = 0,
    PROMPT_REALLY_QUIT = 3,
    PROMPT_SAVE_AND_QUIT = 4,
    PROMPT_UNCONSCIOUS = 5,
};

extern int32_t prompt_state;

// Answers the open prompt with a key press (key 0 for other messages).
void answer_prompt(uint32_t message, int32_t key);
// Raises "UNCONSCIOUS!" once per episode of the player's unconsciousness.
void check_unconscious_prompt();
