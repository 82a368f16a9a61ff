#include "ui/prompts.h"

#include <string>

#include "app/hall_of_blood.h"
#include "app/main_loop.h"
#include "app/title_screen.h"
#include "platform/host.h"
#include "sim/creature.h"
#include "ui/screen_stack.h"

int32_t prompt_state = PROMPT_NONE;

namespace {
// Set once the prompt of the current episode was raised; cleared when the player wakes or dies.
bool unconscious_prompt_raised = false;

void close_every_screen() {
    while (!screen_stack.empty()) {
        free_screen_data(*screen_stack.front());
        screen_stack.erase(screen_stack.begin());
    }
}
}  // namespace

// Stand-in until the prompts land: N dismisses the quit prompts and W the unconscious one; Y
// leaves play (for the Hall of Blood, recording the life, or the title) without saving anything yet.
void answer_prompt(uint32_t message, int32_t key) {
    host_trace("answer_prompt " + std::to_string(message) + " " + std::to_string(key));
    if (prompt_state == PROMPT_REALLY_QUIT || prompt_state == PROMPT_SAVE_AND_QUIT) {
        if (key == 'N') {
            prompt_state = PROMPT_NONE;
        } else if (key == 'Y') {
            bool to_hall = prompt_state == PROMPT_REALLY_QUIT;
            prompt_state = PROMPT_NONE;
            close_every_screen();
            if (to_hall) {
                program_mode = MODE_HALL_OF_BLOOD;
                open_hall_of_blood(true);
            } else {
                program_mode = MODE_TITLE;
                enter_title_screen();
            }
        }
    } else if (prompt_state == PROMPT_UNCONSCIOUS && key == 'W') {
        prompt_state = PROMPT_NONE;
    }
}

// Stand-in until the prompts land: the once-per-episode rule itself.
void check_unconscious_prompt() {
    host_trace("check_unconscious_prompt");
    Creature* player = find_player_creature();
    CreatureBody* body = player ? player->body.get() : nullptr;
    if (!body || !body->alive || body->unconscious <= 0) {
        unconscious_prompt_raised = false;
        return;
    }
    if (!unconscious_prompt_raised) {
        unconscious_prompt_raised = true;
        prompt_state = PROMPT_UNCONSCIOUS;
    }
}
