// One pass of the main loop on the title screen in a 1024x768 window: the fire, the sparks and
// the frame. The virtual clock makes the pacing wait return at once, so only the work counts.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/interface_layout.h"
#include "app/main_loop.h"
#include "app/settings.h"
#include "app/title_screen.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "platform/sound.h"

namespace {

// The game folder beside the benchmark's bin folder unless VESSMARK_ROOT names one.
void find_game_folder() {
    if (std::getenv("VESSMARK_ROOT")) return;
    std::filesystem::path beside = std::filesystem::path(game_root()).parent_path() / "game";
    if (std::filesystem::is_directory(beside / "art")) set_game_root(beside.string());
}

void BM_TitlePass(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VESSMARK_MSGBOX", "log", 0);
    host_start();
    find_game_folder();
    set_virtual_clock(1000);
    sound_enabled = 0;
    screen_width = 1024;
    screen_height = 768;
    if (!create_gl_window("Vessmark", screen_width, screen_height, 32, 0, 1)) {
        state.SkipWithError("no window");
        host_stop();
        return;
    }
    layout_interface();
    program_mode = MODE_TITLE;
    enter_title_screen();
    window_active = 1;
    uint32_t last_step = GetTickCount();
    for (auto _ : state) run_main_loop_pass(last_step);
    release_gl_resources();
    destroy_gl_window();
    host_stop();
}

}  // namespace

BENCHMARK(BM_TitlePass)->Unit(benchmark::kMillisecond);
