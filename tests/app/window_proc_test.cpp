// The window procedure: routing by mode, the world view's mouse state, ending the program, and
// painting the title picture.
#include "app_fixture.h"

#include "app/window_proc.h"
#include "platform/sound.h"

using namespace test_spine;

namespace {

// Adds nothing to SpineTest; it only gives these tests their own suite name.
class WindowProcTest : public SpineTest {};

// The expected traces spell out the forwarded message in decimal: 256 is WM_KEYDOWN, 65 is 'A' and
// 7 is the lparam. The hall's handler is traced without the lparam.
TEST_F(WindowProcTest, KeyPressesGoWhereTheModeSendsThem) {
    const struct {
        int16_t mode;
        const char* handler_trace;  // empty: stored for the tick instead
    } cases[] = {{MODE_GAME, ""},
                 {MODE_TITLE, "handle_title_input 256 65 7"},
                 {MODE_HALL_OF_BLOOD, "handle_hall_of_blood_key 256 65"},
                 {MODE_EDITORS, "handle_editor_input 256 65 7"}};
    for (const auto& c : cases) {
        // Each row needs a fresh start, because the game row leaves a message in pending_message
        // and the rows after it expect 0 there.
        reset_spine();
        program_mode = c.mode;
        handle_window_message(WM_KEYDOWN, 'A', 7);
        if (*c.handler_trace) {
            EXPECT_EQ(count_traces(c.handler_trace), 1u) << "mode " << c.mode;
            EXPECT_EQ(pending_message, 0u) << "mode " << c.mode;
        } else {
            EXPECT_EQ(pending_message, WM_KEYDOWN);
            EXPECT_EQ(pending_key, 'A');
            EXPECT_EQ(pending_lparam, 7);
        }
    }
}

// There is one pending slot and no queue, so the second key press overwrites the first before the
// loop pass runs. The pass then hands over 'B' (66) alone and empties the slot, which keeps the
// key from being handled again on the next pass.
TEST_F(WindowProcTest, OnlyTheLastOfTwoInputsReachesTheTick) {
    open_world_view();
    add_creature();
    handle_window_message(WM_KEYDOWN, 'A', 0);
    handle_window_message(WM_KEYDOWN, 'B', 0);
    uint32_t last_step = GetTickCount();
    EXPECT_TRUE(run_main_loop_pass(last_step));
    EXPECT_EQ(count_traces("handle_view_command 256 66"), 1u);
    EXPECT_EQ(count_traces("handle_view_command 256 65"), 0u);
    EXPECT_EQ(pending_message, 0u);
}

// The held flags follow the button bits in wparam, not the kind of message. In the fourth row a
// plain move that carries only MK_RBUTTON clears left_held, so a release that happened outside the
// window is still noticed. Releases update the flags but are not stored for the tick.
TEST_F(WindowProcTest, MouseOverTheWorldViewKeepsItsStateAndStoresOnlyPressesAndMoves) {
    GameViewState& view = open_world_view();
    const struct {
        uint32_t message;
        uint32_t wparam;
        bool stored;
        int16_t left_after;
        int16_t right_after;
    } cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, true, 1, 0},
        {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, true, 1, 1},
        {WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, true, 1, 1},
        {WM_MOUSEMOVE, MK_RBUTTON, true, 0, 1},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, true, 1, 1},
        {WM_LBUTTONUP, MK_RBUTTON, false, 0, 1},
        {WM_RBUTTONUP, 0, false, 0, 0},
        {WM_RBUTTONDOWN, MK_RBUTTON, true, 0, 1},
        {WM_MOUSEMOVE, 0, true, 0, 0},
    };
    int step = 0;
    for (const auto& c : cases) {
        // Cleared for each row, so that a release, which is not stored, shows up as 0 instead of
        // as the message left by the row before.
        pending_message = 0;
        handle_window_message(c.message, c.wparam, make_lparam(30 + step, 40));
        EXPECT_EQ(pending_message, c.stored ? c.message : 0u) << "step " << step;
        // For a mouse message pending_key holds the wparam with its button bits, not a key code.
        if (c.stored) {
            EXPECT_EQ(pending_key, static_cast<int32_t>(c.wparam)) << "step " << step;
        }
        EXPECT_EQ(view.left_held, c.left_after) << "step " << step;
        EXPECT_EQ(view.right_held, c.right_after) << "step " << step;
        ++step;
    }
}

// The log is redrawn only when more than 1000 ms lie between two inputs: 2000 - 1000 is exactly
// 1000 and does not count, 2001 - 1000 does. A clock that reads lower than the last input counts
// as a pause too; as a 32-bit unsigned difference, 1000 - 5000 is 4294963296.
TEST_F(WindowProcTest, MouseMoveAfterAPauseRedrawsTheLog) {
    GameViewState& view = open_world_view();
    const struct {
        uint32_t last_input;
        uint32_t now;
        bool redraw;
    } cases[] = {{1000, 1500, false}, {1000, 2000, false}, {1000, 2001, true}, {5000, 1000, true} /* wrapped */};
    for (const auto& c : cases) {
        view.last_input_tick = c.last_input;
        view.log_redraw = 0;
        // Set again for each row, since the row before left the position at (100, 200). The move
        // must first copy the old position to prev_mouse_x and prev_mouse_y and only then store
        // the new one; the other way round both pairs would read (100, 200).
        view.mouse_x = 3;
        view.mouse_y = 4;
        set_clock(c.now);
        handle_window_message(WM_MOUSEMOVE, 0, make_lparam(100, 200));
        EXPECT_EQ(view.log_redraw, c.redraw ? 2 : 0) << c.last_input << " -> " << c.now;
        EXPECT_EQ(view.last_input_tick, c.now);
        EXPECT_EQ(view.prev_mouse_x, 3);
        EXPECT_EQ(view.prev_mouse_y, 4);
        EXPECT_EQ(view.mouse_x, 100);
        EXPECT_EQ(view.mouse_y, 200);
    }
}

// The text screen lies over the world view, so the handler has to look for the view beneath the
// top screen in order to mark it.
TEST_F(WindowProcTest, MovingOrResizingTheWindowRedrawsTheWorldView) {
    GameViewState& view = open_world_view();
    push_text_screen();
    for (uint32_t message : {WM_MOVE, WM_SIZE}) {
        view.interface_redraw = 0;
        view.log_redraw = 0;
        handle_window_message(message, 0, make_lparam(640, 480));
        EXPECT_EQ(view.interface_redraw, 2);
        EXPECT_EQ(view.log_redraw, 2);
    }
    // With the stack empty there is nothing left to compare; the last message passes simply by
    // returning without a crash.
    free_all_screens();
    handle_window_message(WM_SIZE, 0, make_lparam(640, 480));  // no world view: nothing to mark
}

// The high word of a WM_ACTIVATE wparam tells whether the window is minimised, the low word
// whether it is being activated. Only the high word decides window_active here.
TEST_F(WindowProcTest, ActivationFollowsTheMinimisedWord) {
    window_active = 0;
    handle_window_message(WM_ACTIVATE, 1, 0);
    EXPECT_EQ(window_active, 1);
    // Activated and minimised at once: the low word is 1, yet the window counts as inactive.
    handle_window_message(WM_ACTIVATE, (1u << 16) | 1u, 0);
    EXPECT_EQ(window_active, 0);
    handle_window_message(WM_ACTIVATE, 0, 0);  // deactivated but visible keeps running
    EXPECT_EQ(window_active, 1);
}

TEST_F(WindowProcTest, EscapeOnTheTitleOrClosingEndsTheProgram) {
    // The order matters: OpenGL objects can be deleted only while their context is alive, so the
    // resources go before the window, and the exit comes last.
    const std::vector<std::string> shut_down = {"stop_sound", "release_gl_resources", "destroy_gl_window", "exit 0"};
    const struct {
        const char* name;
        int16_t mode;
        int16_t title_state;
        uint32_t message;
        uint32_t wparam;
    } cases[] = {{"escape on the main menu", MODE_TITLE, TITLE_MAIN_MENU, WM_KEYDOWN, VK_ESCAPE},
                 {"escape in character creation", MODE_TITLE, TITLE_CHARACTER_CREATION, WM_KEYDOWN, VK_ESCAPE},
                 {"close in play", MODE_GAME, TITLE_MAIN_MENU, WM_CLOSE, 0},
                 {"close in the editors", MODE_EDITORS, TITLE_MAIN_MENU, WM_CLOSE, 0}};
    for (const auto& c : cases) {
        reset_spine();
        program_mode = c.mode;
        title.title_state = c.title_state;
        handle_window_message(c.message, c.wparam, 0);
        // The exit is recorded here and does not end the process, so the test can go on to check
        // that it was asked for exactly once, with code 0.
        EXPECT_EQ(exit_codes, std::vector<int>{0}) << c.name;
        // Keeps only the shutdown steps from the trace, in the order they ran. Unrelated traces do
        // no harm, while a missing, repeated or swapped step makes the lists differ.
        std::vector<std::string> steps;
        for (const std::string& line : traced_lines())
            if (std::find(shut_down.begin(), shut_down.end(), line) != shut_down.end()) steps.push_back(line);
        EXPECT_EQ(steps, shut_down) << c.name;
        // An Escape that ends the program must not reach the title's own input handler as well.
        EXPECT_EQ(count_traces("handle_title_input"), 0u) << c.name;
    }
}

// The counterpart of Escape on the title: in play it goes into the pending slot like other keys,
// and the program keeps running.
TEST_F(WindowProcTest, EscapeInPlayIsAKeyForTheTick) {
    program_mode = MODE_GAME;
    handle_window_message(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(exit_codes.empty());
    EXPECT_EQ(pending_key, VK_ESCAPE);
}

// The held flags are kept up to date in both states; only the forwarding differs. The main menu
// gets the 2 presses, the definition panel also the move and the 2 releases, which makes 5.
TEST_F(WindowProcTest, TitleGetsReleasesAndMovesOnlyInTheDefinitionPanel) {
    program_mode = MODE_TITLE;
    for (int16_t state : {TITLE_MAIN_MENU, TITLE_DEFINITION_PANEL}) {
        clear_traced_lines();
        title.title_state = state;
        handle_window_message(WM_LBUTTONDOWN, MK_LBUTTON, 0);
        handle_window_message(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 0);
        EXPECT_EQ(title.title_left_held, 1);
        EXPECT_EQ(title.title_right_held, 1);
        handle_window_message(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, make_lparam(5, 5));
        handle_window_message(WM_LBUTTONUP, MK_RBUTTON, 0);
        handle_window_message(WM_RBUTTONUP, 0, 0);
        EXPECT_EQ(title.title_left_held, 0);
        EXPECT_EQ(title.title_right_held, 0);
        size_t expected = state == TITLE_DEFINITION_PANEL ? 5u : 2u;
        EXPECT_EQ(count_traces("handle_title_input"), expected) << "state " << state;
    }
}

// A key other than Enter leaves the mode alone. Enter both changes the mode and runs
// enter_title_screen, once.
TEST_F(WindowProcTest, HallOfBloodIgnoresTheMouseAndLeavesOnEnter) {
    program_mode = MODE_HALL_OF_BLOOD;
    handle_window_message(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_TRUE(traced_lines().empty());
    handle_window_message(WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(program_mode, MODE_HALL_OF_BLOOD);
    handle_window_message(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(program_mode, MODE_TITLE);
    EXPECT_EQ(count_traces("enter_title_screen"), 1u);
}

// A blank picture (black background, no artwork or menu panel) with a panel (state 2) over
// picture rows 100 to 459 and columns 300 to 399.
class TitlePaintTest : public SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        program_mode = MODE_TITLE;
        // The fire is built first and wiped afterwards. In the other order its burning pixels and
        // timers would remain and upset the counts in burning_pixels().
        build_title_fire();
        std::fill(title_picture.begin(), title_picture.end(), uint8_t{0});
        std::fill(title_burn_timers.begin(), title_burn_timers.end(), int16_t{0});
        for (int py = 100; py < 460; ++py)
            for (int px = 300; px < 400; ++px) pixel(px, py)[3] = PIXEL_PANEL;
    }
    // Four bytes a pixel: three of colour, then the pixel's state. Rows count from the bottom
    // while window positions count from the top, so at 640 x 480 window point (10, 10) is
    // pixel(10, 469).
    uint8_t* pixel(int px, int py) { return &title_picture[(static_cast<size_t>(py) * TITLE_PICTURE_WIDTH + px) * 4]; }
    // One entry for each pixel, so the index is the same as in pixel() but without the factor of
    // 4.
    int16_t timer(int px, int py) { return title_burn_timers[static_cast<size_t>(py) * TITLE_PICTURE_WIDTH + px]; }
    // A move with the left button held from one window position to the next.
    void drag(int x0, int y0, int x1, int y1) {
        // Sets the held flag and the last position directly, so no button press is sent and the
        // line starts exactly at (x0, y0).
        title.title_left_held = 1;
        title.title_mouse_x = static_cast<int16_t>(x0);
        title.title_mouse_y = static_cast<int16_t>(y0);
        handle_window_message(WM_MOUSEMOVE, MK_LBUTTON, make_lparam(x1, y1));
    }
    // Goes through the whole picture, so paint that lands anywhere but on the expected line
    // changes the count too.
    size_t burning_pixels() {
        size_t n = 0;
        for (size_t i = 0; i < TITLE_PICTURE_PIXELS; ++i) n += title_picture[i * 4 + 3] == PIXEL_BURNABLE;
        return n;
    }
};

// Without an earlier position there is no line to draw, so the first move only records where the
// mouse is. The second goes from x 50 to 60 and burns the 10 pixels from 51 to 60.
TEST_F(TitlePaintTest, FirstMoveAfterEnteringNeverPaints) {
    title.title_left_held = 1;
    handle_window_message(WM_MOUSEMOVE, MK_LBUTTON, make_lparam(50, 50));
    EXPECT_EQ(burning_pixels(), 0u);
    EXPECT_EQ(title.title_mouse_x, 50);
    EXPECT_EQ(title.title_mouse_y, 50);
    handle_window_message(WM_MOUSEMOVE, MK_LBUTTON, make_lparam(60, 50));
    EXPECT_EQ(burning_pixels(), 10u);
}

TEST_F(TitlePaintTest, NothingPaintsWithoutTheButtonOrWithTheAlternateTitle) {
    title.title_left_held = 1;
    title.title_mouse_x = 10;
    title.title_mouse_y = 10;
    handle_window_message(WM_MOUSEMOVE, 0, make_lparam(40, 10));  // the button was let go elsewhere
    EXPECT_EQ(title.title_left_held, 0);
    EXPECT_EQ(burning_pixels(), 0u);

    // This time the button really is held during the move, so the alternate title alone is what
    // stops the painting.
    alternate_title = 1;
    drag(10, 10, 40, 10);
    EXPECT_EQ(burning_pixels(), 0u);
}

// A line takes as many steps as its longer side: 10 across and 3 down give 10 pixels. Window rows
// 10 and 13 are picture rows 469 and 466.
TEST_F(TitlePaintTest, BurnsTheLineAfterItsStartingPoint) {
    set_clock(50000);
    drag(10, 10, 20, 13);  // picture row 479 - y
    EXPECT_EQ(burning_pixels(), 10u);
    EXPECT_EQ(pixel(10, 469)[3], PIXEL_BACKGROUND);  // the start is not painted
    EXPECT_EQ(pixel(20, 466)[3], PIXEL_BURNABLE);    // the end is
    // Each burning pixel must be dark red, 50 to 69 with no green or blue, and have a timer from 1
    // to 500. A timer of 0 is what an untouched pixel has.
    for (size_t i = 0; i < TITLE_PICTURE_PIXELS; ++i) {
        const uint8_t* p = &title_picture[i * 4];
        if (p[3] != PIXEL_BURNABLE) continue;
        EXPECT_GE(p[0], 50);
        EXPECT_LT(p[0], 70);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 0);
        EXPECT_GE(title_burn_timers[i], 1);
        EXPECT_LE(title_burn_timers[i], 500);
    }
    EXPECT_EQ(title.last_cut_sound, 50000);
    EXPECT_EQ(title.last_scratch_sound, 0);
    EXPECT_TRUE(title_sparks.empty());
}

TEST_F(TitlePaintTest, FollowsTheStepsOfASteepLine) {
    drag(100, 100, 103, 110);  // ten steps down, three across
    std::vector<int> columns;
    // Reads the rows in the order they were drawn, from 378 (479 - 101) down to 369 (479 - 110).
    // At step 5 the error is exactly 10, which is not above 10, so the column stays at 101 until
    // step 6.
    for (int py = 378; py >= 369; --py)
        for (int px = 100; px <= 103; ++px)
            if (pixel(px, py)[3] == PIXEL_BURNABLE) columns.push_back(px);
    // The error starts at 5 and gains 3 a step; above 10 the column moves: steps 2, 6 and 9.
    EXPECT_EQ(columns, (std::vector<int>{100, 101, 101, 101, 101, 102, 102, 102, 103, 103}));
}

TEST_F(TitlePaintTest, LineStopsForGoodAtThePictureEdge) {
    screen_width = 800;
    screen_height = 600;
    // The picture's place depends on the window size, so the layout has to be worked out again
    // before the mouse positions are converted.
    layout_interface();  // picture at (80, 60)
    drag(700, 100, 760, 100);
    EXPECT_EQ(pixel(639, 439)[3], PIXEL_BURNABLE);
    // Window x 700 is picture column 620, which as the starting point stays unpainted. Columns 621
    // to 639 burn, 19 pixels, and the rest of the line is dropped.
    EXPECT_EQ(burning_pixels(), 639u - 620u);

    // Starting outside the picture, the first step is already outside: nothing at all.
    drag(70, 100, 120, 100);
    // The line begins at column -10 and its first step is at -9. Later steps would enter the
    // picture, but the line has already ended, so the count stays at 19.
    EXPECT_EQ(burning_pixels(), 639u - 620u);
}

TEST_F(TitlePaintTest, ScratchesThePanelAboveItsLowerRowsWithSparks) {
    set_clock(90000);
    // A fixed seed makes the number of sparks and their values the same on every run.
    random_state = 4242;
    drag(250, 200, 450, 200);  // picture row 279, through the panel columns 300 to 399
    for (int px = 300; px < 400; ++px) {
        // A scratched pixel turns a dark grey but keeps its panel state and a timer of 0, so it
        // does not become part of the fire.
        const uint8_t* p = pixel(px, 279);
        EXPECT_EQ(p[3], PIXEL_PANEL);
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
        EXPECT_LT(p[0], 50);
        EXPECT_EQ(timer(px, 279), 0);
    }
    // The line paints columns 251 to 450. Of these, 251 to 299 (49) and 400 to 450 (51) are
    // background, 100 together.
    EXPECT_EQ(burning_pixels(), 100u);  // the background on both sides caught fire
    ASSERT_FALSE(title_sparks.empty());
    EXPECT_LT(title_sparks.size(), 60u);  // about one in five scratched pixels
    for (const auto& spark : title_sparks) {
        EXPECT_GE(spark->x, 300.0f);
        EXPECT_LT(spark->x, 400.0f);
        // Sparks keep the height from the top as the mouse does: 200, not picture row 279.
        EXPECT_EQ(spark->y, 200.0f);
        EXPECT_GE(spark->dx, -2.5f);
        EXPECT_LE(spark->dx, 2.5f);
        EXPECT_GE(spark->life, 100.0f);
        EXPECT_LT(spark->life, 120.0f);
    }
    // Scratching wins over cutting when one move did both.
    EXPECT_EQ(title.last_scratch_sound, 90000);
    EXPECT_EQ(title.last_cut_sound, 0);
}

// Row 439 still belongs to the panel, which reaches up to row 459, but from row 420 up a stroke
// changes neither colour nor state and makes no sparks or scratch sound.
TEST_F(TitlePaintTest, PanelRowsFromFourHundredTwentyUpAreLeftAlone) {
    drag(290, 40, 410, 40);  // picture row 439
    for (int px = 300; px < 400; ++px) {
        EXPECT_EQ(pixel(px, 439)[0], 0);
        EXPECT_EQ(pixel(px, 439)[3], PIXEL_PANEL);
    }
    EXPECT_TRUE(title_sparks.empty());
    EXPECT_EQ(title.last_scratch_sound, 0);  // no scratch happened
}

// A sound repeats only after more than 700 ms: 10700 is too early after 10000, 10701 is not.
// Playing one kind sets the other's time back to 0, so a change of stroke is heard at once, as
// with the cut at 10800, 99 ms after a scratch.
TEST_F(TitlePaintTest, PaintingSoundsPlayAtMostEvery700Milliseconds) {
    enum Kind { CUT, SCRATCH };
    const struct {
        uint32_t now;
        Kind kind;
        int32_t scratch_after;
        int32_t cut_after;
    } steps[] = {
        {10000, SCRATCH, 10000, 0}, {10500, SCRATCH, 10000, 0}, {10700, SCRATCH, 10000, 0},
        {10701, SCRATCH, 10701, 0}, {10800, CUT, 0, 10800},      {10900, CUT, 0, 10800},
        {11000, SCRATCH, 11000, 0}, {11100, CUT, 0, 11100},
    };
    sound_enabled = 1;  // the sound layer then records each sample it is asked to play
    for (const auto& s : steps) {
        set_clock(s.now);
        // Traces pile up over the steps, so each step compares the counts from before and after
        // its own stroke.
        size_t scratches = count_traces("sound play_sound 15");
        size_t cuts = count_traces("sound play_sound 14");
        // Columns 310 to 320 lie on the panel and give a scratch; columns 10 to 20 are background
        // and give a cut. The cuts go over the same pixels each time, and the one at 11100 still
        // sounds although they are burning already.
        if (s.kind == SCRATCH)
            drag(310, 200, 320, 200);
        else
            drag(10, 200, 20, 200);
        EXPECT_EQ(title.last_scratch_sound, s.scratch_after) << "at " << s.now;
        EXPECT_EQ(title.last_cut_sound, s.cut_after) << "at " << s.now;
        // The time is stamped only when a sound plays, so a stamp equal to the clock means this
        // step played one. At 10700 the stamp still reads 10000 and no new trace is expected.
        bool played = s.kind == SCRATCH ? title.last_scratch_sound == static_cast<int32_t>(s.now)
                                        : title.last_cut_sound == static_cast<int32_t>(s.now);
        EXPECT_EQ(count_traces("sound play_sound 15") - scratches, s.kind == SCRATCH && played ? 1u : 0u) << s.now;
        EXPECT_EQ(count_traces("sound play_sound 14") - cuts, s.kind == CUT && played ? 1u : 0u) << s.now;
    }
    // A last sound that lies in the future (the counter wrapped) does not hold the next one back.
    title.last_scratch_sound = 20000;
    set_clock(500);
    drag(310, 200, 320, 200);
    EXPECT_EQ(title.last_scratch_sound, 500);
    sound_enabled = 0;
}

}  // namespace
