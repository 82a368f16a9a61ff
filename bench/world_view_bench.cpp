// The world view at play: one world tick plus one drawn frame of draw_game_frame, offscreen on
// the build's GL (llvmpipe where there is no GPU), under the virtual clock, on the default stock
// universe streamed round a start spot with 50 creatures round the player (within about a block)
// that walk whenever idle. Terrain goes through real display lists and the world pictures come
// from the build's art folder. Reports the mean and 95th percentile of tick plus frame, of the
// frame alone, the triangle tally, and the largest frame skip the game tick would choose for
// those times (a drawn step over 10 ms skips one frame per 10 ms, up to max_frame_skip).
#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_tick.h"
#include "app/settings.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "platform/random.h"
#include "render/game_frame.h"
#include "render/game_view_state.h"
#include "render/screen_layout.h"
#include "render/world_contents.h"
#include "defs/species.h"
#include "crowd_walks_bench.h"
#include "stock_world_bench.h"
#include "support/gl_context.h"
#include "world/ground_objects.h"

namespace {

constexpr size_t CREATURES = 50;
constexpr int32_t WARM_UP = 20;  // first sightings build item placements and body textures

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

double mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (double v : values) sum += v;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

// The frame skip run_game_tick chooses after a drawn step that took `ms`.
int32_t skip_for(double ms) {
    const auto elapsed = static_cast<int32_t>(ms);
    const int32_t skip = elapsed < 10 ? 0 : elapsed / 10;
    return std::min<int32_t>(skip, std::max<int16_t>(max_frame_skip, 0));
}

void BM_WorldViewTickAndFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto ticks = static_cast<int32_t>(state.range(2));
    if (!open_test_gl_context(width, height)) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    StockStreaming stock;
    if (!stock.ready) {
        state.SkipWithError("game/stock holds no default stock files");
        return;
    }
    // Real lists and pictures: the terrain is drawn, not only named.
    set_ground_texture_sink(nullptr);
    set_chunk_list_sink(nullptr);
    std::error_code link_error;
    std::filesystem::create_directory_symlink(std::filesystem::path(VESSMARK_GAME_DIR) / "art",
                                              stock.folder.root() / "art", link_error);
    screen_width = window_width = width;
    screen_height = window_height = height;
    init_gl_resources();
    set_virtual_clock(100000);

    random_state = 424242;
    const char* why = "";
    CreatureEntry* player = stream_with_player_only(why);
    if (!player) {
        state.SkipWithError(why);
        release_gl_resources();
        return;
    }
    const MapChunk* start = loaded_chunk_at(player->world_tile_x, player->world_tile_y, player->world_tile_z);
    const auto species = std::max(1, static_cast<int32_t>(species_table.size()));
    // Round the player: the 3 x 3 blocks about its own (24 x 24 tiles), one strip of blocks of
    // the same x after another, the whole chunk where those are full.
    const int32_t in_chunk = player->block_index - start->first_block;
    const int32_t bz = in_chunk / 64, bx = in_chunk / 8 % 8, by = in_chunk % 8;
    for (int32_t n = 0; creature_list.size() < CREATURES; ++n) {
        const int32_t strip = std::clamp(bx - 1 + n % 3, 0, CHUNK_BLOCKS_X - 1);
        const int32_t first = start->first_block + bz * 64 + strip * 8 + std::max(by - 1, 0);
        const int32_t end = start->first_block + bz * 64 + strip * 8 + std::min(by + 1, CHUNK_BLOCKS_Y - 1) + 1;
        const int32_t kind = n % std::min(species, 4);
        if (!add_standing_creature(false, first, end, kind) &&
            !add_standing_creature(false, start->first_block, start->first_block + CHUNK_BLOCK_COUNT, kind)) {
            state.SkipWithError("no standable tile");
            release_gl_resources();
            return;
        }
    }
    GameViewState view;
    view.wait_armed = 1;
    compute_screen_layout(view);
    const std::vector<CreatureEntry*> no_fighters;
    time_of_day = 504000;  // 14:00 by day: the sky, suns and the furthest fog

    std::vector<double> step_ms, frame_ms;
    int32_t most_skipped = 0;
    int64_t tally_sum = 0;
    int64_t drawn_sum = 0;
    int32_t tally_max = 0;
    for (auto _ : state) {
        step_ms.clear();
        frame_ms.clear();
        for (int32_t t = 0; t < WARM_UP + ticks; ++t) {
            const auto start_time = std::chrono::steady_clock::now();
            send_idle_creatures_walking(no_fighters);
            advance_world();
            const auto frame_start = std::chrono::steady_clock::now();
            // A slow orbit so culling and detail change as in play.
            draw_game_frame(view, 0.01f * static_cast<float>(t), 1.0f, 100.0f);
            glFinish();
            const double frame = ms_since(frame_start);
            const double step = ms_since(start_time);
            if (t < WARM_UP) continue;
            step_ms.push_back(step);
            frame_ms.push_back(frame);
            most_skipped = std::max(most_skipped, skip_for(step));
            tally_sum += triangle_tally;
            tally_max = std::max(tally_max, triangle_tally);
            for (const auto& entry : creature_list) drawn_sum += entry->drawn;
        }
    }
    state.counters["step_mean_ms"] = mean(step_ms);
    state.counters["step_p95_ms"] = percentile(step_ms, 0.95);
    state.counters["frame_mean_ms"] = mean(frame_ms);
    state.counters["frame_p95_ms"] = percentile(frame_ms, 0.95);
    state.counters["tally_mean"] = step_ms.empty() ? 0.0 : static_cast<double>(tally_sum) / step_ms.size();
    state.counters["tally_max"] = tally_max;
    state.counters["most_skipped"] = most_skipped;
    state.counters["chunks"] = static_cast<double>(active_area.chunks.size());
    state.counters["creatures"] = static_cast<double>(creature_list.size());
    state.counters["drawn_creatures"] = step_ms.empty() ? 0.0 : static_cast<double>(drawn_sum) / step_ms.size();
    state.counters["ground_objects"] = static_cast<double>(ground_objects.size());
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "unset") + " " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    release_gl_resources();
    use_real_clock();
}

BENCHMARK(BM_WorldViewTickAndFrame)
    ->Args({1024, 768, 200})
    ->Args({800, 600, 200})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
