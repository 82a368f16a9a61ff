// Each mode's frame in a real offscreen context: the state it binds leaves no GL error behind.
#include "app_fixture.h"

#include "render/screen_layout.h"
#include "support/gl_context.h"

using namespace test_spine;

namespace {

class FrameTest : public SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        if (!open_test_gl_context(640, 480)) GTEST_SKIP() << "no offscreen GL context";
        take_gl_error();
    }
};

TEST_F(FrameTest, EveryModeDrawsCleanly) {
    const struct {
        int16_t mode;
        uint8_t red;  // the frame's background at a corner; the title without its picture is black
    } modes[] = {{MODE_TITLE, 0}, {MODE_HALL_OF_BLOOD, 0}, {MODE_EDITORS, 0}};
    for (const auto& m : modes) {
        program_mode = m.mode;
        draw_frame();
        EXPECT_EQ(take_gl_error(), 0u) << "mode " << m.mode;
        TestPixels pixels = read_test_pixels();
        ASSERT_EQ(pixels.width, 640);
        EXPECT_NEAR(pixels.at_top_left(5, 5)[0], m.red, 1) << "mode " << m.mode;
    }
}

TEST_F(FrameTest, TravelThatMovedThePlayerShowsALoadingFrame) {
    program_mode = MODE_GAME;
    compute_screen_layout(open_world_view());  // as a new life does before the first frame
    auto* travel = new TravelScreen;
    travel->finished = 1;
    travel->moved = 1;
    push_front_screen(SCREEN_TRAVEL, travel);
    draw_frame();
    EXPECT_EQ(take_gl_error(), 0u);
    EXPECT_EQ(screen_stack.size(), 1u);
}

}  // namespace
