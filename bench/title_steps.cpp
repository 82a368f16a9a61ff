/*
 * Measures how long the title loop's steps last on the real clock and returns the samples in one
 * TitleSteps. run_title_steps brings up the host, settings and window, then hands the record to
 * two phases in turn. The first times the title's own passes, the second times bare cleared frames
 * followed by the pacing wait, so that the title's drawing plays no part in it.
 */
#include "title_steps.h"

#include <GL/gl.h>
#include <time.h>

#include <cstdint>

#include "app/main_loop.h"
#include "app/settings.h"
#include "app/title_screen.h"
#include "platform/gl_window.h"
#include "platform/host.h"

namespace {

int64_t now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void run_title_passes(TitleSteps& steps, double seconds) {
    uint32_t last_step = GetTickCount();
    // The first passes take the window's activation and the first frame.
    for (int i = 0; i < 5; ++i) run_main_loop_pass(last_step);
    uint32_t previous_step = last_step;
    // The deadline is taken after the warm-up passes, so they use up none of the measured time. A
    // pass that returns false ends the loop early.
    const int64_t end = now_ns() + static_cast<int64_t>(seconds * 1e9);
    while (now_ns() < end && run_main_loop_pass(last_step)) {
        steps.counter_ms.push_back(static_cast<double>(last_step - previous_step));
        previous_step = last_step;
    }
}

void run_paced_empty_frames(TitleSteps& steps, double seconds) {
    uint32_t last_step = GetTickCount();
    int64_t previous_return = -1;
    const int64_t end = now_ns() + static_cast<int64_t>(seconds * 1e9);
    while (now_ns() < end) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        swap_frame();
        // Asked before the wait, while last_step is still the old step; a frame with no wait due
        // adds no lateness figure.
        const bool waits = is_pacing_wait_due(GetTickCount(), last_step);
        wait_for_next_step(last_step);
        const int64_t returned = now_ns();
        const uint32_t now = GetTickCount();
        if (waits) {
            // The counter is the monotonic clock in whole milliseconds: the mark is the start of
            // the millisecond in which it reached last_step + 10.
            const int64_t mark_ms = returned / 1000000 - static_cast<int32_t>(now - (last_step + 10u));
            // With last_step 5000, now 5012 and a return at 5012.3 ms, the mark is 5012 - 2 = 5010
            // and the lateness 2.3 ms.
            steps.late_ms.push_back(static_cast<double>(returned - mark_ms * 1000000) / 1e6);
        }
        // The first return has no predecessor, so n frames give n - 1 step lengths.
        if (previous_return >= 0) steps.wall_ms.push_back(static_cast<double>(returned - previous_return) / 1e6);
        previous_return = returned;
        last_step = now;
    }
}

}  // namespace

TitleSteps run_title_steps(const std::string& game_dir, double seconds) {
    TitleSteps steps;
    if (!host_start()) return steps;
    set_game_root(game_dir);
    use_real_clock();
    set_display_defaults();
    read_display_settings();
    if (create_gl_window("Vessmark", screen_width, screen_height, color_depth, fullscreen_requested, 1)) {
        read_settings();
        program_mode = MODE_TITLE;
        enter_title_screen();
        run_title_passes(steps, seconds);
        run_paced_empty_frames(steps, seconds);
    }
    // Reached with or without a window; without one the vectors stay empty, which tells the caller
    // that nothing ran.
    shut_down_program();
    host_stop();
    return steps;
}
