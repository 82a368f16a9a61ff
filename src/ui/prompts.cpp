/*
 * Asks the player to confirm leaving play, or to wait out unconsciousness, with a single global,
 * prompt_state, saying which question is up. check_unconscious_prompt raises the unconscious one,
 * answer_prompt acts on a key, and draw_prompt_box draws from the same state. Closing a prompt
 * resumes play, while a confirmed quit saves the universe, takes down the area and screens, and
 * switches program_mode. The two quits order these steps differently, because only one of them can
 * be called off by a failed save.
 */
#include "ui/prompts.h"

#include <GL/gl.h>

#include <string>

#include "app/hall_of_blood.h"
#include "app/main_loop.h"
#include "app/title_screen.h"
#include "platform/host.h"
#include "platform/text.h"
#include "save/universe_files.h"
#include "save/world_teardown.h"
#include "sim/creature.h"
#include "ui/screen_stack.h"
#include "world/active_area_streaming.h"
#include "world/world_free.h"

int32_t prompt_state = PROMPT_NONE;
// Starting unarmed, a player already unconscious at the first check gets no prompt until a later
// check has armed it.
uint8_t unconscious_prompt_armed = 0;

namespace {

// Virtual-key codes of letters are their upper-case ASCII codes, so Shift makes no difference.
constexpr int32_t KEY_Y = 89;
constexpr int32_t KEY_N = 78;
constexpr int32_t KEY_W = 87;

bool player_alive() {
    const Creature* player = find_player_creature();
    return player && player->body && player->body->alive != 0;
}

void close_prompt() {
    prompt_state = PROMPT_NONE;
    // The box may have covered the static interface, which is redrawn only while this countdown
    // runs.
    if (GameViewState* view = find_world_view()) view->interface_redraw = 2;
}

// The character dies and the universe is kept without the life.
bool quit_to_hall_of_blood() {
    // Cleared directly rather than through close_prompt, as the world view is about to close and
    // needs no redraw.
    prompt_state = PROMPT_NONE;
    close_all_screens();
    program_mode = MODE_HALL_OF_BLOOD;
    open_hall_of_blood(true);
    unload_active_area(active_area, false);
    release_site_counts();
    // A failed write has shown its box and kept the old files; the life is over all the same.
    save_universe(universe_file_name, false);
    return true;
}

bool save_and_quit_to_title() {
    // Closed before the save, so a failed one drops the player back into play with no prompt up.
    close_prompt();
    // Leaving without a save would lose the life: play goes on instead.
    if (!save_universe(universe_file_name, true)) return false;
    // Everything from here on discards the running world, so it may start only once the save has
    // succeeded.
    unload_active_area(active_area, false);
    close_all_screens();
    clear_world(CLEAR_EVERYTHING);
    program_mode = MODE_TITLE;
    enter_title_screen();
    return true;
}

}  // namespace

bool answer_prompt(uint32_t message, int32_t key) {
    host_trace("answer_prompt " + std::to_string(message) + " " + std::to_string(key));
    switch (prompt_state) {
    case PROMPT_REALLY_QUIT:
        if (key == KEY_Y) return quit_to_hall_of_blood();
        // Any key other than Y and N leaves the prompt up.
        if (key == KEY_N) close_prompt();
        break;
    case PROMPT_SAVE_AND_QUIT:
        if (key == KEY_Y) return save_and_quit_to_title();
        if (key == KEY_N) close_prompt();
        break;
    case PROMPT_UNCONSCIOUS:
        if (key == KEY_W) close_prompt();
        break;
    default:
        break;
    }
    return false;
}

void check_unconscious_prompt() {
    host_trace("check_unconscious_prompt");
    const Creature* player = find_player_creature();
    const CreatureBody* body = player ? player->body.get() : nullptr;
    // A missing or dead player counts as awake here, which arms the prompt for the next time.
    if (!body || !body->alive || body->unconscious <= 0) {
        unconscious_prompt_armed = 1;
        return;
    }
    // If three checks in a row find the player unconscious, the first raises the prompt and the
    // other two do nothing, even after W has closed it. A check that finds the player awake arms
    // it again.
    if (unconscious_prompt_armed) {
        prompt_state = PROMPT_UNCONSCIOUS;
        unconscious_prompt_armed = 0;
    }
}

std::vector<PromptLine> prompt_box_lines(int32_t state, bool alive) {
    switch (state) {
    case PROMPT_REALLY_QUIT:
        if (alive)
            return {{180, "REALLY QUIT?"},
                    {210, "You will die, but the universe"},
                    {230, "will remain as it is now."},
                    {280, "Y - Yeah, really."},
                    {300, "N - I'll keep playing then."}};
        return {{180, "REALLY QUIT?"},
                {210, "You will remain dead, but"},
                {230, "the universe will be saved."},
                {280, "Y - Yeah, really."},
                {300, "N - I'll keep \"playing\" then."}};
    case PROMPT_SAVE_AND_QUIT:
        return {{180, "SAVE AND QUIT?"},
                {210, "You will return to"},
                {230, "the main screen."},
                {280, "Y - Yeah, I'll be back."},
                {300, "N - I can't stop now!"}};
    case PROMPT_UNCONSCIOUS:
        return {{180, "UNCONSCIOUS!"}, {230, "You are unconscious."}, {270, "Press W to wait..."}};
    default:
        return {};
    }
}

void draw_prompt_box() {
    if (prompt_state == PROMPT_NONE) return;
    // The same 240 x 180 box on every screen size.
    glColor3f(0.0f, 0.0f, 0.0f);
    // The black fill hides the screen behind; the white outline then follows the same corners.
    glRectf(200.0f, 150.0f, 440.0f, 330.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(200.0f, 150.0f);
    glVertex2f(440.0f, 150.0f);
    glVertex2f(440.0f, 330.0f);
    glVertex2f(200.0f, 330.0f);
    glEnd();
    for (const PromptLine& line : prompt_box_lines(prompt_state, player_alive())) {
        // The text takes the white set for the outline, as glRasterPos2i captures the current
        // colour.
        glRasterPos2i(220, line.y);
        draw_text(FONT_L, line.text);
    }
}
