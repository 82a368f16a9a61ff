// One pass of the main loop by mode, the title sparks, the travel screen's end and the way out.
#include "app_fixture.h"

#include "app/window_proc.h"
#include "platform/sound.h"

using namespace test_spine;

namespace {

class MainLoopTest : public SpineTest {
protected:
    bool pass() {
        uint32_t last_step = GetTickCount();
        return run_main_loop_pass(last_step);
    }
    // Drops messages other tests may have left in the host's queue.
    void SetUp() override {
        SpineTest::SetUp();
        reset_host_input();
    }
};

TEST_F(MainLoopTest, MinimisedWindowRunsNoStep) {
    open_world_view();
    add_creature();
    window_active = 0;
    pending_message = WM_KEYDOWN;
    pending_key = 'A';
    EXPECT_TRUE(pass());
    EXPECT_EQ(count_traces("handle_view_command"), 0u);
    EXPECT_EQ(count_traces("draw_top_screen"), 0u);
    EXPECT_EQ(pending_message, 0u);  // cleared after every pass
}

TEST_F(MainLoopTest, PlayRunsOneTickWithTheStoredInput) {
    open_world_view();
    add_creature();
    post_message(WM_KEYDOWN, 'K', 9);
    EXPECT_TRUE(pass());
    EXPECT_EQ(count_traces("handle_view_command 256 75 9"), 1u);
    EXPECT_EQ(pending_message, 0u);
    EXPECT_TRUE(pass());  // the input reached exactly one tick
    EXPECT_EQ(count_traces("handle_view_command 256 75"), 1u);
    EXPECT_EQ(count_traces("handle_view_command 0 0"), 1u);
}

TEST_F(MainLoopTest, QuitMessageEndsTheLoopAfterItsPass) {
    program_mode = MODE_TITLE;
    post_message(WM_QUIT, 0, 0);
    EXPECT_FALSE(pass());
    EXPECT_EQ(quit_code, 0u);
    EXPECT_TRUE(exit_codes.empty());  // not dispatched: the loop ends, not the procedure
}

TEST_F(MainLoopTest, CloseMessageShutsDownThroughTheProcedure) {
    program_mode = MODE_TITLE;
    post_message(WM_CLOSE, 0, 0);
    pass();
    EXPECT_EQ(exit_codes, std::vector<int>{0});
    EXPECT_EQ(traces_with("stop_sound").size(), 1u);
}

TEST_F(MainLoopTest, TitlePassAdvancesTheFireUnlessTheTitleIsAlternate) {
    program_mode = MODE_TITLE;
    frame_skip_count = 3;
    frames_skipped = 3;
    title_fire_tick = 29998;
    pass();
    EXPECT_EQ(title_fire_tick, 29999);
    pass();
    EXPECT_EQ(title_fire_tick, 0);
    EXPECT_EQ(frame_skip_count, 0);
    EXPECT_EQ(frames_skipped, 0);

    alternate_title = 1;
    title_sparks.push_back(std::make_unique<TitleSpark>(TitleSpark{10, 10, 0, 0, 50}));
    pass();
    EXPECT_EQ(title_fire_tick, 0);
    EXPECT_EQ(title_sparks.front()->life, 50.0f);
}

TEST_F(MainLoopTest, EditorsAndHallOfBloodDrawWithoutTheTitleSteps) {
    for (int16_t mode : {MODE_EDITORS, MODE_HALL_OF_BLOOD}) {
        program_mode = mode;
        title_fire_tick = 5;
        frame_skip_count = 2;
        pass();
        EXPECT_EQ(title_fire_tick, 5);
        EXPECT_EQ(frame_skip_count, 0);
    }
}

// Each mode's pass asks for its song: the wilderness in play, the edit song in the editors, the
// title song on the title and in the Hall of Blood. The mixer is not open here.
TEST_F(MainLoopTest, EachModeAsksForItsSong) {
    const uint8_t old_sound = sound_enabled;
    sound_enabled = 1;
    stop_sound();  // no song and no hold left by another test
    open_world_view();
    add_creature();
    const struct {
        int16_t mode;
        int32_t song;
    } modes[] = {
        {MODE_TITLE, SONG_TITLE},
        {MODE_GAME, SONG_WILDERNESS},
        {MODE_EDITORS, SONG_EDIT},
        {MODE_HALL_OF_BLOOD, SONG_TITLE},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        program_mode = m.mode;
        pass();
        EXPECT_EQ(current_song, m.song);
    }
    sound_enabled = old_sound;
}

TEST(TitleSparks, FallAndBurnOut) {
    screen_width = 640;
    screen_height = 480;
    title_sparks.clear();
    const TitleSpark start[] = {
        {100, 100, 1.0f, -2.0f, 50},   // rises, slowing
        {100, 100, 0.0f, 9.95f, 50},   // falls at the speed limit
        {100, 478, 0.0f, 3.0f, 50},    // leaves the window
        {100, 100, 0.0f, 0.0f, 1},     // burns out
        {100, 100, 0.0f, 0.0f, 0},     // already out: life goes negative and it stays
    };
    for (const TitleSpark& s : start) title_sparks.push_back(std::make_unique<TitleSpark>(s));
    move_title_sparks();
    ASSERT_EQ(title_sparks.size(), 3u);
    EXPECT_FLOAT_EQ(title_sparks[0]->x, 101.0f);
    EXPECT_FLOAT_EQ(title_sparks[0]->y, 98.0f);
    EXPECT_FLOAT_EQ(title_sparks[0]->dy, -1.9f);
    EXPECT_FLOAT_EQ(title_sparks[0]->life, 49.0f);
    EXPECT_FLOAT_EQ(title_sparks[1]->y, 109.95f);
    EXPECT_FLOAT_EQ(title_sparks[1]->dy, 10.0f);
    EXPECT_FLOAT_EQ(title_sparks[2]->life, -1.0f);
    title_sparks.clear();
}

TEST_F(MainLoopTest, FoldedTravelScreenEndsWhenTheFrameIsDrawn) {
    const struct {
        int32_t unfold;
        uint8_t closing;
        bool ends;
    } cases[] = {{30, 1, true}, {12, 1, true}, {31, 1, false}, {30, 0, false}};
    for (const auto& c : cases) {
        reset_spine();
        GameViewState& view = open_world_view();
        auto* travel = new TravelScreen;
        travel->zoom = c.unfold;
        travel->finished = c.closing;
        push_front_screen(SCREEN_TRAVEL, travel);
        set_clock(4321);
        draw_frame();
        EXPECT_EQ(screen_stack.size(), c.ends ? 1u : 2u) << c.unfold << " " << int(c.closing);
        EXPECT_EQ(view.last_input_tick, c.ends ? 4321u : 0u);
        EXPECT_EQ(view.log_redraw, c.ends ? 2 : 0);
        EXPECT_EQ(count_traces(c.ends ? "draw_top_screen 0" : "draw_top_screen 19"), 1u);
    }
}

TEST_F(MainLoopTest, EditorsLeaveForTheTitleOnAKeyOrClick) {
    for (uint32_t message : {WM_KEYDOWN, WM_LBUTTONDOWN}) {
        program_mode = MODE_EDITORS;
        handle_window_message(WM_MOUSEMOVE, 0, 0);
        EXPECT_EQ(program_mode, MODE_EDITORS);
        handle_window_message(message, message == WM_KEYDOWN ? 'A' : MK_LBUTTON, 0);
        EXPECT_EQ(program_mode, MODE_TITLE);
    }
}

}  // namespace
