// The game tick's decisions against the recording stand-ins of the world and the interface.
#include "app_fixture.h"

#include "sim/time_skip.h"

using namespace test_spine;

namespace {

// A waiting player (alive, awake, nothing queued, idle) in front of the world view only.
class GameTickTest : public SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        // Both pointers aim into state the fixture set up; a test that closes every screen must
        // fetch view again before using it.
        view = &open_world_view();
        player = &add_creature();
        player_index = 0;
    }
    void tick(uint32_t message = 0, int32_t key = 0, int32_t lparam = 0) { run_game_tick(message, key, lparam); }
    void press(int32_t key) { tick(WM_KEYDOWN, key); }
    size_t frames() { return count_traces("draw_top_screen"); }
    // Judged by one step that runs in a normal advance but not when time is skipped, so a skipped
    // stretch counts as not advanced.
    bool world_advanced() { return count_traces("run_creature_actions") > 0; }
    // The key the world view's command interpreter received on its last call.
    std::string view_command_key() {
        // The trace reads "handle_view_command message key ...". For "256 81 ..." the first space
        // is at 3 and the next at 6, so two characters from position 4 give "81". "none" means no
        // call at all, which differs from "0", a call without a key.
        auto calls = traces_with("handle_view_command ");
        if (calls.empty()) return "none";
        std::string line = calls.back().substr(std::string("handle_view_command ").size());
        size_t first = line.find(' ');
        return line.substr(first + 1, line.find(' ', first + 1) - first - 1);
    }

    GameViewState* view = nullptr;
    CreatureEntry* player = nullptr;
};

TEST_F(GameTickTest, NoScreenMeansNoTick) {
    free_all_screens();
    // Freeing the screens leaves trace lines of its own; they are dropped so that the empty list
    // below speaks for the tick alone.
    clear_traced_lines();
    press('A');
    EXPECT_EQ(traced_lines(), std::vector<std::string>{});
}

// The fixture's player has the wait armed and no orders, so the clock stays at its starting 300000
// while the view commands and the drawing still run.
TEST_F(GameTickTest, WaitingPlayerStopsTheWorldButStillDraws) {
    tick();
    EXPECT_FALSE(world_advanced());
    EXPECT_EQ(count_traces("skip_player_time"), 0u);
    EXPECT_EQ(frames(), 1u);
    EXPECT_EQ(count_traces("handle_view_command 0 0 0 0 0 1"), 1u);  // called also without input
    EXPECT_EQ(time_of_day, 300000);
}

// The expected countdown is one skipped frame for each full 10 ms of the drawn tick, cut off at
// max_skip: 9 ms gives 0, 57 ms gives 5, and 400 ms would give 40 but ends at 25, 5 or 0.
struct FrameSkipCase {
    uint32_t elapsed_ms;
    int16_t max_skip;
    int16_t expected;
};

class FrameSkipTest : public GameTickTest, public ::testing::WithParamInterface<FrameSkipCase> {};

TEST_P(FrameSkipTest, CountdownFollowsTheTimeOfTheDrawnTick) {
    const FrameSkipCase& c = GetParam();
    max_frame_skip = c.max_skip;
    // The tick takes one reading at its start and one after drawing, in this order; their
    // difference is the elapsed time under test.
    clock_readings = {5000, 5000 + c.elapsed_ms};  // tick start, then after the drawing
    tick();
    EXPECT_EQ(frames(), 1u);
    EXPECT_EQ(frame_skip_count, c.expected);
    EXPECT_EQ(frames_skipped, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Elapsed, FrameSkipTest,
                         ::testing::Values(FrameSkipCase{9, 5, 0}, FrameSkipCase{10, 5, 1}, FrameSkipCase{57, 5, 5},
                                           FrameSkipCase{57, 25, 5}, FrameSkipCase{400, 5, 5},
                                           FrameSkipCase{400, 25, 25}, FrameSkipCase{400, 0, 0}));

// A countdown of 2 costs two undrawn ticks, 2 to 1 and 1 to 0; the third tick finds it at 0 and
// draws.
TEST_F(GameTickTest, SkippedTicksDrawNothingUntilTheCountdownEnds) {
    frame_skip_count = 2;
    tick();
    EXPECT_EQ(frames(), 0u);
    EXPECT_EQ(frame_skip_count, 1);
    tick();
    EXPECT_EQ(frames(), 0u);
    EXPECT_EQ(frame_skip_count, 0);
    tick();
    EXPECT_EQ(frames(), 1u);
    EXPECT_FALSE(world_advanced());
}

TEST_F(GameTickTest, WithoutFrameSkippingEverySlowTickDraws) {
    max_frame_skip = 0;
    for (uint32_t t = 0; t < 3; ++t) {
        // Each tick appears to last 400 ms, which would cost 40 frames if the limit of 0 did not
        // hold the countdown down.
        clock_readings = {10000 + t * 1000, 10400 + t * 1000};
        tick();
    }
    EXPECT_EQ(frames(), 3u);
    EXPECT_EQ(frame_skip_count, 0);
}

// An open prompt goes round the frame countdown: the frame is drawn although 4 skips are pending,
// and the 4 stays untouched for later ticks. Shift+Q is the key that would raise a prompt itself,
// so it also shows that the open prompt gets the key first.
TEST_F(GameTickTest, PromptTakesTheKeyDrawsAlwaysAndHoldsTheWorld) {
    prompt_state = PROMPT_REALLY_QUIT;
    frame_skip_count = 4;
    view->wait_armed = 0;  // the world would advance without the prompt
    set_modifiers(true, false);
    press('Q');
    // 256 is WM_KEYDOWN and 81 is 'Q': the prompt receives the raw message and key.
    EXPECT_EQ(count_traces("answer_prompt 256 81"), 1u);
    EXPECT_EQ(prompt_state, PROMPT_REALLY_QUIT);  // no new prompt over the open one
    EXPECT_EQ(frames(), 1u);
    EXPECT_EQ(frame_skip_count, 4);
    EXPECT_FALSE(world_advanced());
    EXPECT_EQ(count_traces("handle_view_command"), 0u);

    // The answer arrives without modifiers and closes the prompt, after which the log is redrawn.
    // The traces are not cleared in between, so the frame count of 2 covers both ticks.
    set_modifiers(false, false);
    view->log_redraw = 0;
    press('N');
    EXPECT_EQ(prompt_state, PROMPT_NONE);
    EXPECT_EQ(view->log_redraw, 2);
    EXPECT_EQ(frames(), 2u);
}

// A key press carries the same code for both cases of a letter, so shift and caps decide the case
// together. key_passed_on is what the view commands get afterwards: "0" when the prompt took the
// key, otherwise its decimal code, 81 for Q and 88 for X.
struct QuitKeyCase {
    const char* name;
    int32_t key;
    bool shift;
    bool caps;
    int16_t chooser_mode;
    bool player_alive;
    int32_t expected_prompt;
    const char* key_passed_on;
};

class QuitKeyTest : public GameTickTest, public ::testing::WithParamInterface<QuitKeyCase> {};

TEST_P(QuitKeyTest, UpperCaseQAndXRaiseTheirPrompts) {
    const QuitKeyCase& c = GetParam();
    set_modifiers(c.shift, c.caps);
    view->chooser_mode = c.chooser_mode;
    // Life matters only to X in these cases: a dead player can still raise the quit prompt, while
    // Shift+X passes through as an ordinary key.
    creature_of(*player).body->alive = c.player_alive ? 1 : 0;
    press(c.key);
    EXPECT_EQ(prompt_state, c.expected_prompt);
    EXPECT_EQ(view_command_key(), c.key_passed_on);
    // The key that raises a prompt must not also answer it in the same tick.
    EXPECT_EQ(count_traces("answer_prompt"), 0u);  // answered from the next tick on
}

// Exactly one of shift and caps makes a capital; both together cancel out. An open chooser keeps X
// from raising its prompt.
INSTANTIATE_TEST_SUITE_P(
    Keys, QuitKeyTest,
    ::testing::Values(QuitKeyCase{"ShiftQ", 'Q', true, false, 0, true, PROMPT_REALLY_QUIT, "0"},
                      QuitKeyCase{"CapsQ", 'Q', false, true, 0, true, PROMPT_REALLY_QUIT, "0"},
                      QuitKeyCase{"ShiftCapsQIsLowerCase", 'Q', true, true, 0, true, PROMPT_NONE, "81"},
                      QuitKeyCase{"PlainQ", 'Q', false, false, 0, true, PROMPT_NONE, "81"},
                      QuitKeyCase{"ShiftQDeadPlayer", 'Q', true, false, 0, false, PROMPT_REALLY_QUIT, "0"},
                      QuitKeyCase{"ShiftX", 'X', true, false, 0, true, PROMPT_SAVE_AND_QUIT, "0"},
                      QuitKeyCase{"CapsX", 'X', false, true, 0, true, PROMPT_SAVE_AND_QUIT, "0"},
                      QuitKeyCase{"ShiftXWithChooserOpen", 'X', true, false, 1, true, PROMPT_NONE, "88"},
                      QuitKeyCase{"ShiftXDeadPlayer", 'X', true, false, 0, false, PROMPT_NONE, "88"}),
    [](const ::testing::TestParamInfo<QuitKeyCase>& info) { return info.param.name; });

// Routing depends on the message and on whether the player is busy, so the three parts below
// change one of these at a time.
TEST_F(GameTickTest, InputGoesToTheFrontScreenOnlyWhileThePlayerIsIdle) {
    push_text_screen();
    press('A');
    EXPECT_EQ(count_traces("dispatch_screen_input 256 65"), 1u);
    EXPECT_EQ(count_traces("handle_view_command"), 0u);

    // 512 is WM_MOUSEMOVE: mouse movement reaches the front screen just as keys do.
    tick(WM_MOUSEMOVE, 0, make_lparam(5, 6));
    EXPECT_EQ(count_traces("dispatch_screen_input 512 0"), 1u);

    // A right click is not screen input: the view command interpreter sees it.
    clear_traced_lines();
    // A second text screen, because the right click closes the front one and the last part still
    // needs a screen over the world view.
    push_text_screen();
    tick(WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(count_traces("handle_view_command 516"), 1u);

    // A busy player's keys go to the view commands even over a screen.
    clear_traced_lines();
    // A running action makes the player busy, which alone moves the 'A' from the screen to the
    // view commands.
    add_action(*player, 8 /* attack */, 20);
    press('A');
    EXPECT_EQ(count_traces("dispatch_screen_input"), 0u);
    EXPECT_EQ(count_traces("handle_view_command 256 65"), 1u);
}

TEST_F(GameTickTest, TabTogglesHighlighting) {
    press(VK_TAB);
    EXPECT_EQ(highlight_things, 1);
    press(VK_TAB);
    EXPECT_EQ(highlight_things, 0);
}

// Choosers 1 and 5 to 8 close on ENTER, while 2, 3 and 4 stay open. The log is redrawn in both
// cases, and the world view itself stays on the stack.
TEST_F(GameTickTest, EnterWithOnlyTheWorldViewClosesTheListsEnterCloses) {
    const struct {
        int16_t chooser;
        int16_t after;
    } cases[] = {{1, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {2, 2}, {3, 3}, {4, 4}, {0, 0}};
    for (const auto& c : cases) {
        view->chooser_mode = c.chooser;
        view->log_redraw = 0;
        // Keeps the world waiting: an advance also sets log_redraw to 2 and would hide a redraw
        // that ENTER failed to ask for.
        view->wait_armed = 1;
        press(VK_RETURN);
        EXPECT_EQ(view->chooser_mode, c.after) << "chooser " << c.chooser;
        EXPECT_EQ(view->log_redraw, 2) << "chooser " << c.chooser;
        EXPECT_EQ(screen_stack.size(), 1u);
    }
}

// Closing also lets go of both mouse buttons, stamps the input time and asks for redraws, so that
// nothing held over the closed screen carries on in the world view.
TEST_F(GameTickTest, EnterOrRightClickClosesTheFrontScreen) {
    const struct {
        const char* name;
        uint32_t message;
        int32_t key;
    } closers[] = {{"enter", WM_KEYDOWN, VK_RETURN}, {"right click", WM_RBUTTONDOWN, 0}};
    for (const auto& closer : closers) {
        push_text_screen();
        view->left_held = 1;
        view->right_held = 1;
        view->interface_redraw = 0;
        view->log_redraw = 0;
        // Gives each closer its own clock value, 7256 for the key and 7516 for the click, so a
        // stamp left by the first pass cannot satisfy the second.
        set_clock(7000 + closer.message);
        tick(closer.message, closer.key, 0);
        ASSERT_EQ(screen_stack.size(), 1u) << closer.name;
        EXPECT_EQ(screen_stack.front()->type, SCREEN_GAME_VIEW);
        EXPECT_EQ(view->left_held, 0) << closer.name;
        EXPECT_EQ(view->right_held, 0) << closer.name;
        EXPECT_EQ(view->last_input_tick, 7000 + closer.message) << closer.name;
        EXPECT_EQ(view->interface_redraw, 2) << closer.name;
        EXPECT_EQ(view->log_redraw, 2) << closer.name;
    }
    // One release for each of the two text screens closed above.
    EXPECT_EQ(count_traces("free_screen_data 17"), 2u);
}

TEST_F(GameTickTest, RightClickOverTheWorldViewAloneClosesNothing) {
    // The held button is the witness: a close would have reset it to 0.
    view->left_held = 1;
    tick(WM_RBUTTONDOWN, 0, 0);
    ASSERT_EQ(screen_stack.size(), 1u);
    EXPECT_EQ(count_traces("free_screen_data"), 0u);
    EXPECT_EQ(view->left_held, 1);
}

// ENTER first folds the map away and only the second press marks the travel finished. The screen
// stays on the stack both times, which is also why travel can still be read afterwards.
TEST_F(GameTickTest, TravelScreenFoldsUpInsteadOfClosing) {
    auto* travel = new TravelScreen;
    travel->zoom = 500;
    travel->map_shown = 1;
    push_front_screen(SCREEN_TRAVEL, travel);
    press(VK_RETURN);
    EXPECT_EQ(travel->map_shown, 0);
    EXPECT_EQ(travel->finished, 0);
    press(VK_RETURN);
    EXPECT_EQ(travel->finished, 1);
    EXPECT_EQ(screen_stack.size(), 2u);
}

void open_text_screen_on_command(uint32_t, int32_t) { push_text_screen(); }

// The tick must remember that it began with the world view alone; otherwise the key or click that
// opened a screen would close it at once.
TEST_F(GameTickTest, AScreenOpenedByThisTicksCommandIsNotClosedByIt) {
    view_command_test_action = open_text_screen_on_command;
    press(VK_RETURN);
    EXPECT_EQ(screen_stack.size(), 2u);
    free_all_screens();
    // The world view went with the other screens, so the fixture's pointer has to be renewed.
    view = &open_world_view();
    tick(WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(screen_stack.size(), 2u);
    // Opened over another screen, the close still happens: the flag is for the first screen only.
    tick(WM_RBUTTONDOWN, 0, 0);
    // The command pushes a third screen and the click then closes the front one, which leaves two
    // again.
    EXPECT_EQ(screen_stack.size(), 2u);
}

// Behaviour is updated for both creatures, in list order, before the actions run, so what they
// decide can take effect in the same tick. The unconscious check comes last and sees the outcome.
TEST_F(GameTickTest, WorldAdvancesInOrderAndArmsTheWait) {
    CreatureEntry& other = add_creature();
    creature_of(other).current_mind = 0;
    view->real_time_mode = 1;
    view->wait_armed = 0;
    // One more tick makes 100, where the counter starts again at 0.
    tick_counter = 99;
    tick();
    std::vector<std::string> expected = {"update_creature_behaviour 0 0", "update_creature_behaviour 1 0",
                                         "update_loose_objects",          "update_ground_objects",
                                         "update_environment_points",     "run_creature_actions",
                                         "tick_active_spells",            "check_unconscious_prompt"};
    EXPECT_EQ(world_steps(), expected);
    EXPECT_EQ(time_of_day, 300001);
    EXPECT_EQ(tick_counter, 0);
    // Arming the wait after an advance is what stops the world at the next tick if the player has
    // nothing to do.
    EXPECT_EQ(view->wait_armed, 1);
    EXPECT_EQ(frames(), 1u);
}

// The wait is armed by the fixture and again by an advance, yet in real-time mode it does not hold
// the world: three ticks move the clock from 300000 to 300003.
TEST_F(GameTickTest, RealTimeModeAdvancesWithoutInput) {
    view->real_time_mode = 1;
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(count_traces("run_creature_actions"), 3u);
    EXPECT_EQ(time_of_day, 300003);
}

// A queued order releases the world even with screens open. The advance then closes them down to
// the world view and has its panels redrawn.
TEST_F(GameTickTest, QueuedOrdersAdvanceTheWorldAndCloseEveryScreen) {
    queue_order(*player);
    push_text_screen();
    push_text_screen();
    view->interface_redraw = 0;
    view->log_redraw = 0;
    press('A');  // goes to the front screen; the world then advances all the same
    EXPECT_TRUE(world_advanced());
    EXPECT_EQ(screen_stack.size(), 1u);
    EXPECT_EQ(count_traces("free_screen_data 17"), 2u);
    EXPECT_EQ(view->interface_redraw, 2);
    EXPECT_EQ(view->log_redraw, 2);
}

TEST_F(GameTickTest, AnAdvanceWithOnlyTheWorldViewOpenStillRedrawsItsPanels) {
    queue_order(*player);
    view->interface_redraw = 0;
    view->log_redraw = 0;
    tick();
    ASSERT_TRUE(world_advanced());
    EXPECT_EQ(screen_stack.size(), 1u);
    EXPECT_EQ(view->interface_redraw, 2);
    EXPECT_EQ(view->log_redraw, 2);
}

// The order alone would advance the world, as in the tests above, so it is the open chooser that
// holds it back.
TEST_F(GameTickTest, ChooserOrWaitingSpellHoldsTheWorldEvenWithOrders) {
    queue_order(*player);
    view->chooser_mode = CHOOSER_PICK_UP;
    tick();
    EXPECT_FALSE(world_advanced());
}

// A hunter blocks the skip only if it is present, alive, conscious and has the player as its
// target; failing one of the first three lets the time pass in one go.
struct UnconsciousCase {
    const char* name;
    bool hunter_present;
    bool hunter_alive;
    int32_t hunter_unconscious;
    bool expect_skip;
};

class UnconsciousTest : public GameTickTest, public ::testing::WithParamInterface<UnconsciousCase> {};

TEST_P(UnconsciousTest, SkipsTimeUnlessAConsciousCreatureHuntsThePlayer) {
    const UnconsciousCase& c = GetParam();
    creature_of(*player).body->unconscious = 5;
    if (c.hunter_present) {
        CreatureEntry& hunter = add_creature();
        creature_of(hunter).body->alive = c.hunter_alive ? 1 : 0;
        creature_of(hunter).body->unconscious = c.hunter_unconscious;
        creature_of(hunter).intents[0]->primary_target.kind = THING_CREATURE;
        creature_of(hunter).intents[0]->primary_target.creature = player;
    }
    tick();
    if (c.expect_skip) {
        // The skip takes the place of the normal steps rather than adding to them. An unconscious
        // count of 5 skips 500 ticks, 100 for each point.
        EXPECT_EQ(world_steps(), std::vector<std::string>{"skip_player_time 500"});
        EXPECT_EQ(time_of_day, 300500);
        // Left unarmed so that the next tick runs the world normally before it can wait for the
        // player.
        EXPECT_EQ(view->wait_armed, 0);
    } else {
        EXPECT_TRUE(world_advanced());
        EXPECT_EQ(count_traces("skip_player_time"), 0u);
        EXPECT_EQ(time_of_day, 300001);
    }
    EXPECT_EQ(frames(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Hunters, UnconsciousTest,
                         ::testing::Values(UnconsciousCase{"Alone", false, true, 0, true},
                                           UnconsciousCase{"HuntedByAConsciousCreature", true, true, 0, false},
                                           UnconsciousCase{"HunterUnconscious", true, true, 3, true},
                                           UnconsciousCase{"HunterDead", true, false, 0, true}),
                         [](const ::testing::TestParamInfo<UnconsciousCase>& info) { return info.param.name; });

// At 100 ticks a point, 500 would ask for 50000 ticks; an hour of the 864000-tick day is 36000, so
// the limit decides.
TEST_F(GameTickTest, LongUnconsciousnessSkipsAtMostAnHourPerTick) {
    creature_of(*player).body->unconscious = 500;
    tick();
    EXPECT_EQ(time_of_day, 300000 + MAX_SKIP_TICKS);
}

TEST_F(GameTickTest, LongWaitSkipsThenTheNextTickAdvancesOnce) {
    add_action(*player, ACTION_LONG_WAIT, 1000);
    tick();
    EXPECT_EQ(world_steps(), std::vector<std::string>{"skip_player_time 1000"});
    EXPECT_EQ(time_of_day, 301000);
    EXPECT_EQ(view->wait_armed, 0);
    // The skip uses the wait up; if the action stayed, the next tick would skip again.
    EXPECT_TRUE(creature_of(*player).active_actions.empty());

    clear_traced_lines();
    tick();  // not armed: one normal tick before the world waits for the player again
    EXPECT_TRUE(world_advanced());
    EXPECT_EQ(view->wait_armed, 1);
    clear_traced_lines();
    tick();
    EXPECT_FALSE(world_advanced());
}

// Both reasons to skip are present, unconsciousness and a long wait, so only the death can account
// for the normal advance.
TEST_F(GameTickTest, DeadPlayersWorldIsNeverSkipped) {
    creature_of(*player).body->alive = 0;
    creature_of(*player).body->unconscious = 5;
    add_action(*player, ACTION_LONG_WAIT, 1000);
    tick();
    EXPECT_TRUE(world_advanced());
    EXPECT_EQ(count_traces("skip_player_time"), 0u);
}

TEST_F(GameTickTest, StunnedOrNauseousPlayerDoesNotHoldTheWorld) {
    const struct {
        int32_t CreatureBody::*counter;
    } counters[] = {{&CreatureBody::stunned}, {&CreatureBody::nauseous}};
    for (const auto& c : counters) {
        clear_traced_lines();
        CreatureBody& body = *creature_of(*player).body;
        // Both counters are cleared first, so each pass tests one of them alone.
        body.stunned = body.nauseous = 0;
        body.*c.counter = 3;
        tick();
        EXPECT_TRUE(world_advanced());
    }
}

// A day has 864000 ticks, numbered 0 to 863999; stepping past the last one returns to 0 and adds a
// day.
TEST_F(GameTickTest, DayWrapsAfterItsLastTick) {
    view->real_time_mode = 1;
    time_of_day = 863999;
    day_count = 7;
    tick();
    EXPECT_EQ(time_of_day, 0);
    EXPECT_EQ(day_count, 8);
}

// The tick moves the clock on by one and unsettles the bodies only if the daylight level differs
// between the two times. From 180141 to 180142 it goes from 0 to 1; from 647999 to 648000 it is
// still full, and the step after that is the first of dusk.
TEST_F(GameTickTest, ChangedDaylightUnsettlesEveryBodysReactions) {
    view->real_time_mode = 1;
    const struct {
        int32_t time;
        bool changes;
    } cases[] = {{180000, false}, {180141, true}, {215999, true},  {216000, false},
                 {300000, false}, {647999, false}, {648000, true}, {683999, false}};
    add_creature();
    for (const auto& c : cases) {
        // The extra bit shows that only the settled flag is cleared and the rest of the word
        // survives.
        for (const auto& entry : creature_list) entry->handle->creature->body->parts.body_flags = BODY_REACTION_SETTLED | 1;
        time_of_day = c.time;
        tick();
        for (const auto& entry : creature_list) {
            int16_t flags = entry->handle->creature->body->parts.body_flags;
            EXPECT_EQ((flags & BODY_REACTION_SETTLED) == 0, c.changes) << "time " << c.time;
            EXPECT_EQ(flags & 1, 1) << "other flags stay";
        }
    }
}

// Night is 0, full day is 255 from 216000 up to 648000, and dawn climbs between 180000 and 216000.
TEST(Daylight, LevelsOverTheDay) {
    EXPECT_EQ(daylight_level(0), 0);
    EXPECT_EQ(daylight_level(179999), 0);
    EXPECT_EQ(daylight_level(216000), 255);
    EXPECT_EQ(daylight_level(684000), 0);
    EXPECT_EQ(daylight_level(863999), 0);
    for (int32_t t = 216000; t < 648000; ++t) ASSERT_EQ(daylight_level(t), 255) << t;
    // Dawn passes through every level, one about every 141 ticks.
    int changes = 0;
    // The last comparison reaches 216000, so the step to full light is counted: 255 changes lead
    // from 0 to 255.
    for (int32_t t = 180000; t < 216000; ++t) changes += daylight_level(t) != daylight_level(t + 1);
    EXPECT_EQ(changes, 255);
    // Levels are rounded down: 141 ticks into the 36000 of dawn give 141 * 255 / 36000, just under
    // 1, and 142 give just over 1.
    EXPECT_EQ(daylight_level(180141), 0);
    EXPECT_EQ(daylight_level(180142), 1);
}

}  // namespace
