// Test helper: a stock universe streamed ("s") around a spot on land for each test, headless,
// on recording sinks, torn down afterwards (the steps are in stock_world.h). Later tests build on
// it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/app_hooks.h"
#include "support/stock_world.h"

// A stock universe streamed around a spot on land, per test, on recording sinks; skipped when
// the build's stock folder is not filled. Tests may stream further, place creatures
// (add_standing_creature), queue their walks and run world ticks (stock_world.h); teardown clears
// it all and puts the clock back.
class StockWorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Unloads one chunk of active_area as streaming does (player kept), frees it and takes it out
    // of the chunk list.
    static void unload_loaded_chunk(MapChunk* chunk);

    StockUniverseSeeds seeds;
    LandSpot spot;
    std::unique_ptr<TemporaryGameFolder> folder_;
    std::unique_ptr<RecordingWorldSinks> sinks_;

private:
    AppHooks saved_hooks_;
    int32_t saved_state_ = 0;
    int32_t saved_tick_counter_ = 0;
    int32_t saved_time_of_day_ = 0;
    int32_t saved_day_count_ = 0;
};
