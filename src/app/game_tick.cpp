#include "app/game_tick.h"

#include <algorithm>

#include "app/app_hooks.h"
#include "app/main_loop.h"
#include "app/settings.h"
#include "magic/active_spells.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "sim/action_driver.h"
#include "sim/behaviour.h"
#include "sim/creature.h"
#include "sim/environment.h"
#include "sim/tick_phases.h"
#include "sim/time_skip.h"
#include "ui/prompts.h"
#include "ui/screen_stack.h"
#include "ui/view_commands.h"
#include "world/loose_objects.h"

int16_t frame_skip_count = 0;
int16_t frames_skipped = 0;

float daylight_at(int32_t time) {
    const float k = 1.0f / 36000.0f;
    if (time < 180000) return 0.0f;
    if (time < 216000) return static_cast<float>(time - 180000) * k;
    if (time < 648000) return 1.0f;
    if (time < 684000) return 1.0f - static_cast<float>(time - 648000) * k;
    return 0.0f;
}

int32_t daylight_level(int32_t time) { return static_cast<int32_t>(255.0f * daylight_at(time)); }

namespace {

// What the tick needs to know of the player; a missing creature, body or intent reads as
// "nothing", so a broken list cannot stop the tick.
struct PlayerView {
    CreatureEntry* entry = nullptr;
    Creature* creature = nullptr;
    CreatureBody* body = nullptr;
    MindIntent* intent = nullptr;

    bool alive() const { return body && body->alive != 0; }
    bool has_orders() const { return intent && !intent->prepared_actions.empty(); }
    bool idle() const { return !entry || !entry->handle || is_creature_idle(*entry->handle, 0); }
};

PlayerView look_at_player() {
    PlayerView p;
    p.entry = find_player_entry();
    p.creature = creature_of_entry(p.entry);
    if (!p.creature) return p;
    p.body = p.creature->body.get();
    if (player_mind_index >= 0 && static_cast<size_t>(player_mind_index) < p.creature->intents.size())
        p.intent = p.creature->intents[static_cast<size_t>(player_mind_index)].get();
    return p;
}

bool has_long_wait(const Creature& creature) {
    for (const auto& action : creature.active_actions)
        if (action->kind == ACTION_LONG_WAIT) return true;
    return false;
}

// True when a living, conscious creature has the player as a primary target: then the world
// must run tick by tick even though the player is out.
bool is_player_hunted(const CreatureEntry* player_entry) {
    for (const auto& entry : creature_list) {
        const Creature* creature = creature_of_entry(entry.get());
        if (!creature || !creature->body || !creature->body->alive || creature->body->unconscious > 0) continue;
        for (const auto& intent : creature->intents)
            if (intent && intent->primary_target.kind == THING_CREATURE &&
                intent->primary_target.creature == player_entry)
                return true;
    }
    return false;
}

// ENTER or a right click over a screen. The world view itself is never closed; a travel screen
// is asked to finish (or leaves its map page) and draw_frame removes it once it has closed in.
void close_front_screen() {
    if (screen_stack.size() < 2) return;
    ScreenEntry& front = *screen_stack.front();
    if (front.type == SCREEN_TRAVEL && front.data) {
        TravelScreen& travel = *static_cast<TravelScreen*>(front.data);
        if (travel.map_shown)
            travel.map_shown = 0;
        else
            travel.finished = 1;
        return;
    }
    pop_front_screen();
}

bool is_closed_by_enter(int16_t chooser_mode) {
    return chooser_mode == CHOOSER_PICK_UP || chooser_mode == CHOOSER_THROW || chooser_mode == CHOOSER_WEAPON ||
           chooser_mode == CHOOSER_AMMUNITION || chooser_mode == CHOOSER_STRIKE_OPTION;
}

void advance_clock() {
    int32_t before = daylight_level(time_of_day);
    time_of_day += 1;
    if (time_of_day >= TICKS_PER_DAY) {
        time_of_day = 0;
        day_count += 1;
    }
    tick_counter += 1;
    if (tick_counter > 99) tick_counter = 0;
    // A new light level can start reactions that a settled body skipped.
    if (daylight_level(time_of_day) != before)
        for (const auto& entry : creature_list) {
            Creature* creature = creature_of_entry(entry.get());
            if (creature && creature->body)
                creature->body->parts.body_flags = static_cast<int16_t>(creature->body->parts.body_flags & ~BODY_REACTION_SETTLED);
        }
}

void draw_and_choose_frame_skip(uint32_t tick_start) {
    if (frame_skip_count > 0) {
        frame_skip_count -= 1;
        return;
    }
    draw_frame();
    swap_frame();
    uint32_t elapsed = app_hooks.tick_count() - tick_start;
    uint32_t skip = elapsed < 10 ? 0 : elapsed / 10;
    frame_skip_count = static_cast<int16_t>(std::min<uint32_t>(skip, static_cast<uint32_t>(std::max<int16_t>(max_frame_skip, 0))));
    frames_skipped = frame_skip_count;
}

}  // namespace

void advance_world() {
    // Screens keep pointers into the player's creature: none may stay open while the world moves.
    close_screens_to_base();
    // Meters and lights change as time passes, so the panels are redrawn on every advance.
    if (GameViewState* view = find_world_view()) {
        view->interface_redraw = 2;
        view->log_redraw = 2;
    }
    // The list can grow while creatures decide, so its size is read at every step.
    {
        ScopedTickPhase phase(TICK_PHASE_BEHAVIOUR);
        for (size_t i = 0; i < creature_list.size(); ++i) {
            const Creature* creature = creature_of_entry(creature_list[i].get());
            update_creature_behaviour(static_cast<int32_t>(i), creature ? creature->current_mind : 0);
        }
    }
    {
        ScopedTickPhase phase(TICK_PHASE_LOOSE_OBJECTS);
        update_loose_objects();
    }
    {
        ScopedTickPhase phase(TICK_PHASE_GROUND);
        update_ground_objects();
        update_environment_points();
    }
    {
        ScopedTickPhase phase(TICK_PHASE_ACTIONS);
        run_creature_actions();
    }
    tick_active_spells();
    check_unconscious_prompt();
    advance_clock();
    if (GameViewState* view = find_world_view()) view->wait_armed = 1;
}

void run_game_tick(uint32_t message, int32_t wparam, int32_t lparam) {
    if (screen_stack.empty() || !screen_stack.front()) return;
    if (!find_world_view()) return;  // the stack always ends in the world view; without it nothing can run

    bool shift = (app_hooks.key_state(VK_SHIFT) & 0x8000) != 0;
    bool caps = (app_hooks.key_state(VK_CAPITAL) & 0xFF) != 0;
    bool upper_case = shift != caps;
    int32_t key = message == WM_KEYDOWN ? wparam : 0;

    // An open prompt takes the input; the world stands still and every such tick draws.
    if (prompt_state != PROMPT_NONE) {
        answer_prompt(message, key);
        if (prompt_state == PROMPT_NONE)
            if (GameViewState* view = find_world_view()) view->log_redraw = 2;
        draw_frame();
        swap_frame();
        return;
    }

    PlayerView player = look_at_player();
    if (key == 'Q' && upper_case) {
        prompt_state = PROMPT_REALLY_QUIT;
        key = 0;
    }
    if (key == 'X' && upper_case && find_world_view()->chooser_mode == CHOOSER_CLOSED && player.alive()) {
        prompt_state = PROMPT_SAVE_AND_QUIT;
        key = 0;
    }

    bool idle = player.idle();
    bool opened = false;
    bool pointer_input = message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE;
    if ((key != 0 || pointer_input) && screen_stack.front()->type != SCREEN_GAME_VIEW && idle) {
        dispatch_screen_input(message, key);
    } else {
        size_t before = screen_stack.size();
        handle_view_command(message, key, lparam, shift ? 1 : 0, caps ? 1 : 0, 1);
        opened = before == 1 && screen_stack.size() > 1;
    }
    // The input handlers may have changed the stack; look again.
    GameViewState* view = find_world_view();
    if (!view || screen_stack.empty()) return;

    if (key == VK_TAB) highlight_things = highlight_things ? 0 : 1;
    if (key == VK_RETURN && screen_stack.size() == 1) {
        if (is_closed_by_enter(view->chooser_mode)) view->chooser_mode = CHOOSER_CLOSED;
        view->log_redraw = 2;
    } else if ((key == VK_RETURN || message == WM_RBUTTONDOWN) && !opened) {
        close_front_screen();
    }

    bool real_time = screen_stack.front()->type == SCREEN_GAME_VIEW && view->real_time_mode;
    uint32_t tick_start = app_hooks.tick_count();

    player = look_at_player();
    bool player_can_act = player.alive() && player.body->unconscious == 0 && player.body->stunned == 0 &&
                          player.body->nauseous == 0;
    bool waits = (player_can_act && !player.has_orders() && player.idle() && !real_time && view->wait_armed == 1) ||
                 is_player_spell_waiting() || is_chooser_open();
    if (!waits) {
        if (player.has_orders() && !real_time && player.alive()) view->log_redraw = 2;
        bool skips = false;
        if (player.alive()) {
            bool armed = !has_long_wait(*player.creature);
            if (player.body->unconscious > 0 && !is_player_hunted(player.entry))
                skips = true;
            else if (!armed)
                skips = true;
        }
        if (skips) {
            skip_player_time();
            view->wait_armed = 0;
        } else {
            advance_world();
        }
    }
    draw_and_choose_frame_skip(tick_start);
}
