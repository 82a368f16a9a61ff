// The millisecond counter, the pacing rule with its wraps, the virtual clock, and message boxes
// in automated runs.
#include <gtest/gtest.h>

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
