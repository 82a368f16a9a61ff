/*
 * Brings up a real streamed world for each test and takes it down again. The process-wide hooks,
 * random state and clock are saved before anything changes them. The folder comes first, since the
 * universe is written under the game root it sets, and the spot must be chosen before chunks can
 * stream around it.
 */
#include "support/world_fixture.h"

#include <algorithm>

#include "platform/host.h"
#include "platform/random.h"
#include "sim/world_clock.h"
#include "world/active_area.h"
#include "world/active_area_streaming.h"
#include "world/map_chunk.h"
#include "world/universe_state.h"

void StockWorldTest::SetUp() {
    if (!stock_folder_ready()) GTEST_SKIP() << "the build's stock folder holds no default stock files";
    saved_hooks_ = app_hooks;
    saved_state_ = random_state;
    saved_tick_counter_ = tick_counter;
    saved_time_of_day_ = time_of_day;
    saved_day_count_ = day_count;
    folder_ = std::make_unique<TemporaryGameFolder>();
    ASSERT_TRUE(folder_->make());
    clear_recorded_boxes();
    sinks_ = std::make_unique<RecordingWorldSinks>();
    create_stock_universe(seeds, 31337);
    ASSERT_FALSE(universe_state.world_list.empty());
    ASSERT_TRUE(choose_land_spot(spot));
    update_active_area(spot.x, spot.y, spot.z, 's');
    ASSERT_FALSE(active_area.chunks.empty());
}

void StockWorldTest::TearDown() {
    // GTest runs this after a skipped SetUp too; without a folder nothing was saved, so restoring
    // would overwrite the globals with zeros.
    if (!folder_) return;
    tear_down_stock_world();
    sinks_.reset();
    folder_.reset();
    clear_recorded_boxes();
    app_hooks = saved_hooks_;
    random_state = saved_state_;
    tick_counter = saved_tick_counter_;
    time_of_day = saved_time_of_day_;
    day_count = saved_day_count_;
}

void StockWorldTest::unload_loaded_chunk(MapChunk* chunk) {
    unload_chunk(active_area, *chunk, true);
    active_area.chunks.erase(std::find(active_area.chunks.begin(), active_area.chunks.end(), chunk));
    delete chunk;
}
