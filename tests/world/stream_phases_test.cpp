// The benchmarks' phase clock: a phase opened inside another is charged to itself alone, and
// nothing is written without a recorder.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "world/stream_phases.h"

namespace {

void wait_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(StreamPhases, NestedPhasesAreChargedExclusivelyAndOnlyWithARecorder) {
    {
        const ScopedStreamPhase unrecorded(STREAM_PHASE_TILES);  // no recorder: nothing to do
    }
    StreamPhaseTimes times;
    set_stream_phase_recorder(&times);
    {
        const ScopedStreamPhase terrain(STREAM_PHASE_TERRAIN);
        wait_ms(10);
        {
            const ScopedStreamPhase texture(STREAM_PHASE_GROUND_TEXTURE);
            wait_ms(200);
        }
        wait_ms(10);
    }
    {
        const ScopedStreamPhase terrain(STREAM_PHASE_TERRAIN);
    }
    set_stream_phase_recorder(nullptr);
    {
        const ScopedStreamPhase unrecorded(STREAM_PHASE_TERRAIN);
    }
    EXPECT_EQ(times.entries[STREAM_PHASE_TERRAIN], 2);
    EXPECT_EQ(times.entries[STREAM_PHASE_GROUND_TEXTURE], 1);
    EXPECT_EQ(times.entries[STREAM_PHASE_TILES], 0);
    // The texture's 200 ms are not the terrain's (which would then exceed 220 ms); sleeping may
    // only overrun, so the bounds are loose.
    EXPECT_GE(times.seconds[STREAM_PHASE_GROUND_TEXTURE], 0.199);
    EXPECT_GE(times.seconds[STREAM_PHASE_TERRAIN], 0.019);
    EXPECT_LT(times.seconds[STREAM_PHASE_TERRAIN], 0.15);
    EXPECT_EQ(times.seconds[STREAM_PHASE_TILES], 0.0);
}

}  // namespace
