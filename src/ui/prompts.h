// The modal prompts of play: "REALLY QUIT?", "SAVE AND QUIT?" and "UNCONSCIOUS!". While one is up
// the world stands still and every key goes to it; its box is drawn over the front screen.
#pragma once

#include <cstdint>
#include <vector>

enum PROMPT_STATE : int32_t {
    PROMPT_NONE = 0,
    PROMPT_REALLY_QUIT = 3,
    PROMPT_SAVE_AND_QUIT = 4,
    PROMPT_UNCONSCIOUS = 5,
};

extern int32_t prompt_state;
// 1 while the next spell of the player's unconsciousness is still to be told.
extern uint8_t unconscious_prompt_armed;

// Answers the open prompt with a key press (key = virtual-key code; 0 for other messages). Y, N
// and W are matched as upper-case key codes. True when the answer left play. A save and quit
// whose save fails leaves play going on with the prompt closed.
bool answer_prompt(uint32_t message, int32_t key);
// Raises "UNCONSCIOUS!" once for each spell of the player's unconsciousness.
void check_unconscious_prompt();
// A line of the prompt box: baseline y (x is 220), white, font 1.
struct PromptLine {
    int32_t y = 0;
    const char* text = "";
};
// The lines of the box of a prompt state; the quit prompt reads differently for a dead player.
std::vector<PromptLine> prompt_box_lines(int32_t state, bool player_alive);
// The prompt's box and lines, in the screens' 2D state; nothing when no prompt is up.
void draw_prompt_box();
