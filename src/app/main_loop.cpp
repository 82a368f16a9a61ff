/*
 * Starts the program, runs its main loop and shuts it down. Each pass takes at most one window
 * message, then, while the window is active, either runs a game tick or updates and draws one of
 * the other screens. program_mode decides which screen that is, both here and in draw_frame, which
 * other screens' key handlers also call. The pending input variables carry a key to the game tick
 * and are cleared at the end of the pass.
 */
#include "app/main_loop.h"

#include <GL/gl.h>

#include <cstdio>

#include "app/app_hooks.h"
#include "app/game_tick.h"
#include "app/hall_of_blood.h"
#include "app/settings.h"
#include "app/title_fire.h"
#include "app/title_picture.h"
#include "app/title_screen.h"
#include "app/window_proc.h"
#include "editors/editor_shell.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "ui/screen_stack.h"

int16_t program_mode = MODE_TITLE;
int32_t window_active = 0;
uint32_t pending_message = 0;
int32_t pending_key = 0;
int32_t pending_lparam = 0;
uint32_t quit_code = 0;

namespace {

// The pacing of play and the title: a step lasts at least 10 ms.
void wait_for_step(uint32_t& last_step) {
    wait_for_next_step(last_step);
    // Counts the next step from now, not from when this one was due, so a slow step is not made up
    // for by a burst of short ones.
    last_step = GetTickCount();
}

// The frame shown while the site around a travel destination is generated.
void draw_loading_frame() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    set_screen_2d_state();
    glColor3f(1.0f, 1.0f, 1.0f);
    glRasterPos2i(screen_width / 2 - 50, screen_height / 2 - 20);
    draw_text(FONT_L, "Loading site...");
    swap_frame();
}

// A finished travel screen ends here once its view has closed in, with a loading frame while the
// arrival builds the new site.
void end_finished_travel_screen() {
    if (screen_stack.empty() || !screen_stack.front() || screen_stack.front()->type != SCREEN_TRAVEL) return;
    auto* travel = static_cast<TravelScreen*>(screen_stack.front()->data);
    // The screen stays until its zoom has come down to 30, even when the travel itself is
    // finished.
    if (!travel || !travel->finished || travel->zoom > 30) return;
    // Has to be shown before the screen's data is freed, as both the flag and the wait for the new
    // site belong to that step.
    if (travel->moved) draw_loading_frame();
    free_screen_data(*screen_stack.front());
    screen_stack.erase(screen_stack.begin());
    if (!screen_stack.empty() && screen_stack.front()->type == SCREEN_GAME_VIEW)
        if (auto* view = static_cast<GameViewState*>(screen_stack.front()->data)) {
            // The game view was covered during the travel, so its input time is restarted and its
            // interface and log are marked for redrawing.
            view->last_input_tick = app_hooks.tick_count();
            view->interface_redraw = 2;
            view->log_redraw = 2;
        }
}

}  // namespace

void draw_frame() {
    switch (program_mode) {
    case MODE_GAME:
        // Done before the drawing, so the screen uncovered by a finished travel appears in this
        // same frame.
        end_finished_travel_screen();
        if (!screen_stack.empty() && screen_stack.front()) draw_top_screen(*screen_stack.front());
        break;
    case MODE_TITLE:
        draw_title_screen();
        break;
    case MODE_HALL_OF_BLOOD:
        draw_hall_of_blood();
        break;
    case MODE_EDITORS:
        draw_editor_frame();
        break;
    default:
        break;
    }
}

void move_title_sparks() {
    // Goes backwards because erasing shifts only the later sparks, which have already been moved;
    // going forwards would skip one after each removal.
    for (size_t i = title_sparks.size(); i-- > 0;) {
        TitleSpark& spark = *title_sparks[i];
        spark.x += spark.dx;
        spark.y += spark.dy;
        // Gravity: the fall speeds up by 0.1 a step until it reaches 10 pixels a step.
        spark.dy += 0.1f;
        if (spark.dy > 10.0f) spark.dy = 10.0f;
        spark.life -= 1.0f;
        if (spark.y > static_cast<float>(screen_height) || spark.life == 0.0f)
            title_sparks.erase(title_sparks.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool run_main_loop_pass(uint32_t& last_step) {
    bool quit = false;
    HostMessage message;
    if (PeekMessageA(message)) {
        // Quitting only sets the flag; the rest of the pass still runs, and the loop ends on the
        // return value.
        if (message.message == WM_QUIT) {
            quit = true;
            quit_code = message.wparam;
        } else {
            handle_window_message(message.message, message.wparam, message.lparam);
        }
    }
    if (window_active) {
        if (program_mode == MODE_GAME) {
            play_song(SONG_WILDERNESS);
            // The tick draws by itself, so this branch calls neither draw_frame nor swap_frame.
            run_game_tick(pending_message, pending_key, pending_lparam);
            wait_for_step(last_step);
        } else {
            play_song(program_mode == MODE_EDITORS ? SONG_EDIT : SONG_TITLE);
            if (program_mode == MODE_TITLE) {
                if (!alternate_title) {
                    update_title_fire();
                    // Runs from 0 to 29999 and wraps, which keeps it within int16_t.
                    title_fire_tick = static_cast<int16_t>((title_fire_tick + 1) % 30000);
                    move_title_sparks();
                }
                wait_for_step(last_step);
            }
            draw_frame();
            swap_frame();
            // Leaves no skipped frames over from earlier play, so the next game tick starts with a
            // clean count.
            frame_skip_count = 0;
            frames_skipped = 0;
        }
    }
    // Without this the same key would be handed to the game again on every following tick.
    pending_message = 0;
    return !quit;
}

// GL resources go before the window, because deleting them needs its context. This also runs when
// the window could not be made.
void shut_down_program() {
    host_trace("stop_sound");
    stop_sound();
    host_trace("release_gl_resources");
    release_title_picture_texture();
    release_gl_resources();
    host_trace("destroy_gl_window");
    destroy_gl_window();
}

int run_program(int, char**) {
    if (!host_start()) {
        std::fprintf(stderr, "vessmark: the window system could not be started\n");
        return 1;
    }
    random_state = static_cast<int32_t>(GetTickCount());
    set_display_defaults();
    // Read over the defaults, and before the window is made, since its size, colour depth and
    // fullscreen choice are passed to it.
    read_display_settings();
    int exit_code = 1;  // a window that cannot be made ends the program as a failure
    if (create_gl_window("Vessmark", screen_width, screen_height, color_depth, fullscreen_requested, 1)) {
        read_settings();
        program_mode = MODE_TITLE;
        enter_title_screen();
        uint32_t last_step = GetTickCount();
        while (run_main_loop_pass(last_step)) {
        }
        exit_code = static_cast<int>(quit_code);
    }
    shut_down_program();
    host_stop();
    return exit_code;
}
