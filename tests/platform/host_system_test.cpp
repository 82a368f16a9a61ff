// The millisecond counter, the pacing rule with its wraps and the sleeping wait, the virtual
// clock, and message boxes in automated runs.
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include "platform/host.h"

namespace {

class HostClock : public ::testing::Test {
protected:
    void TearDown() override { use_real_clock(); }
};

TEST_F(HostClock, PacingRule) {
    const struct {
        uint32_t now;
        uint32_t last;
        bool wait;
    } cases[] = {
        {1000, 1000, true},
        {1009, 1000, true},
        {1010, 1000, false},
        {5000, 1000, false},
        {999, 1000, false},                // the counter went back: no wait
        {3, 0xFFFFFFFAu, true},            // across 2^32 (signed: -6 to 3) only 9 ms passed
        {4, 0xFFFFFFFAu, false},
        {0x80000002u, 0x7FFFFFFEu, false}, // crossed into negative signed values: ends at once
        {0x7FFFFFFFu, 0x7FFFFFFAu, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.now) + " after " + std::to_string(c.last));
        EXPECT_EQ(is_pacing_wait_due(c.now, c.last), c.wait);
    }
}

// The wait sleeps for pacing_wait_left milliseconds: exactly until the first counter value at
// which the rule lets the loop go on, across both wraps of the counter.
TEST_F(HostClock, WaitLeftEndsWhereTheRuleEnds) {
    const struct {
        uint32_t now;
        uint32_t last;
        uint32_t left;
    } cases[] = {
        {1000, 1000, 10},
        {1003, 1000, 7},
        {1009, 1000, 1},
        {1010, 1000, 0},
        {999, 1000, 0},
        {0xFFFFFFFCu, 0xFFFFFFFAu, 8},  // ends at 4, past 2^32
        {2, 0xFFFFFFFAu, 2},
        {0x7FFFFFFCu, 0x7FFFFFFAu, 4},  // ends early, where the counter turns negative as signed
        {0x80000001u, 0x7FFFFFFAu, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.now) + " after " + std::to_string(c.last));
        EXPECT_EQ(pacing_wait_left(c.now, c.last), c.left);
    }
    // Around each kind of step start, every counter value: no value the rule still waits for is
    // slept through, and the wait always ends where the rule does.
    for (uint32_t last : {1000u, 0xFFFFFFF8u, 0x7FFFFFF8u, 0x80000000u, 0u}) {
        for (uint32_t offset = 0; offset < 40; ++offset) {
            const uint32_t now = last - 20u + offset;
            SCOPED_TRACE(std::to_string(now) + " after " + std::to_string(last));
            const uint32_t left = pacing_wait_left(now, last);
            EXPECT_EQ(left == 0, !is_pacing_wait_due(now, last));
            EXPECT_LE(left, 10u);
            for (uint32_t j = 0; j < left; ++j) EXPECT_TRUE(is_pacing_wait_due(now + j, last));
            EXPECT_FALSE(is_pacing_wait_due(now + left, last));
        }
    }
}

TEST_F(HostClock, VirtualClockMovesTenPerWaitAndWraps) {
    set_virtual_clock(0xFFFFFFF0u);
    EXPECT_TRUE(virtual_clock_used());
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);  // reading does not move it
    wait_for_next_step(GetTickCount());
    EXPECT_EQ(GetTickCount(), 0xFFFFFFFAu);
    wait_for_next_step(GetTickCount());
    EXPECT_EQ(GetTickCount(), 4u);
}

TEST_F(HostClock, RealWaitLastsTenMilliseconds) {
    use_real_clock();
    EXPECT_FALSE(virtual_clock_used());
    for (int i = 0; i < 3; ++i) {
        uint32_t last = GetTickCount();
        wait_for_next_step(last);
        uint32_t waited = GetTickCount() - last;
        EXPECT_GE(waited, 10u);
        EXPECT_LT(waited, 1000u);
    }
    // A step time in the future (a wrapped counter) does not wait at all.
    uint32_t before = GetTickCount();
    wait_for_next_step(before + 100000u);
    EXPECT_LT(GetTickCount() - before, 5u);
}

// Steps whose work ends at different points of the 10 ms: the wait never returns before the
// mark, and it sleeps there rather than spinning on the clock.
TEST_F(HostClock, RealWaitSleepsUntilTheTenMillisecondMark) {
    use_real_clock();
    timespec cpu_start, cpu_end, wall_start, wall_end;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_start);
    clock_gettime(CLOCK_MONOTONIC, &wall_start);
    uint32_t last = GetTickCount();
    for (int i = 0; i < 30; ++i) {
        usleep(static_cast<useconds_t>((i * 7) % 12) * 1000u);  // some steps outlast the 10 ms
        wait_for_next_step(last);
        const uint32_t now = GetTickCount();
        EXPECT_GE(now - last, 10u) << "step " << i;
        last = now;
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_end);
    clock_gettime(CLOCK_MONOTONIC, &wall_end);
    auto seconds = [](const timespec& from, const timespec& to) {
        return static_cast<double>(to.tv_sec - from.tv_sec) + static_cast<double>(to.tv_nsec - from.tv_nsec) * 1e-9;
    };
    // Spinning through even the last two milliseconds of each wait would cost a fifth of it.
    EXPECT_LT(seconds(cpu_start, cpu_end), 0.05 * seconds(wall_start, wall_end));
}

TEST(HostBoxes, RecordedAndAnsweredNeverShown) {
    clear_recorded_boxes();
    clear_box_answers();
    clear_traced_lines();
    ASSERT_TRUE(host_automated());
    EXPECT_EQ(MessageBoxA("Unable to create window", "Error", MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_EQ(MessageBoxA("Cannot run in the fullscreen mode at the selected resolution\non your video card. "
                          "Try windowed mode instead?",
                          "Vessmark", MB_YESNO | MB_ICONWARNING),
              IDYES);
    queue_box_answer(IDNO);
    EXPECT_EQ(MessageBoxA("Again?", "Vessmark", MB_YESNO), IDNO);
    ASSERT_EQ(recorded_boxes().size(), 3u);
    EXPECT_EQ(recorded_boxes()[0].text, "Unable to create window");
    EXPECT_EQ(recorded_boxes()[0].caption, "Error");
    EXPECT_EQ(recorded_boxes()[0].style, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(recorded_boxes()[1].answer, IDYES);
    EXPECT_EQ(recorded_boxes()[2].answer, IDNO);
    ASSERT_EQ(traced_lines().size(), 3u);
    EXPECT_EQ(traced_lines()[0], "box \"Error\" \"Unable to create window\" ok");
    // The text's line break stays on one trace line.
    EXPECT_NE(traced_lines()[1].find("resolution\\non your"), std::string::npos);
    EXPECT_EQ(traced_lines()[2], "box \"Vessmark\" \"Again?\" no");
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, MB_OK), IDOK);
    clear_recorded_boxes();
}

}  // namespace
