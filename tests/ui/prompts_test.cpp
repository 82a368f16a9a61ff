// The modal prompts: every answer and non-answer, the once-per-spell unconsciousness notice, the
// box's lines, and the two quits on a real universe, with the save made to fail.
#include "app/app_fixture.h"

#include "platform/game_files.h"
#include "save/universe_files.h"
#include "support/world_fixture.h"
#include "world/active_area.h"

using namespace test_spine;

namespace {

// The world view is the only screen on the stack here, which the stack size of 1 expected below
// relies on.
class PromptTest : public SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        view = &open_world_view();
        player = &add_creature();
    }
    GameViewState* view = nullptr;
    CreatureEntry* player = nullptr;
};

// Answers that leave play are tested on a real universe below.
TEST_F(PromptTest, OnlyItsOwnKeysAnswerAPrompt) {
    // Rows whose after equals their state are inputs the prompt must ignore; rows ending in
    // PROMPT_NONE close it. W closes the unconscious notice but neither quit, and N does the
    // reverse, so a key accepted by the wrong prompt shows up here.
    const struct {
        int32_t state;
        uint32_t message;
        int32_t key;
        int32_t after;
    } cases[] = {
        {PROMPT_REALLY_QUIT, WM_KEYDOWN, 'N', PROMPT_NONE},
        {PROMPT_SAVE_AND_QUIT, WM_KEYDOWN, 'N', PROMPT_NONE},
        {PROMPT_UNCONSCIOUS, WM_KEYDOWN, 'W', PROMPT_NONE},
        {PROMPT_REALLY_QUIT, WM_KEYDOWN, 'W', PROMPT_REALLY_QUIT},
        {PROMPT_SAVE_AND_QUIT, WM_KEYDOWN, 'W', PROMPT_SAVE_AND_QUIT},
        {PROMPT_UNCONSCIOUS, WM_KEYDOWN, 'Y', PROMPT_UNCONSCIOUS},
        {PROMPT_UNCONSCIOUS, WM_KEYDOWN, 'N', PROMPT_UNCONSCIOUS},
        {PROMPT_REALLY_QUIT, WM_KEYDOWN, 'A', PROMPT_REALLY_QUIT},
        {PROMPT_REALLY_QUIT, WM_KEYDOWN, 'n', PROMPT_REALLY_QUIT},  // not a key code of N
        {PROMPT_SAVE_AND_QUIT, WM_LBUTTONDOWN, 0, PROMPT_SAVE_AND_QUIT},
        {PROMPT_UNCONSCIOUS, WM_MOUSEMOVE, 0, PROMPT_UNCONSCIOUS},
    };
    for (const auto& c : cases) {
        prompt_state = c.state;
        // Cleared for each row because closing a prompt sets it: the 2 left by the third row would
        // otherwise fail the fourth, which expects 0.
        view->interface_redraw = 0;
        // The result tells whether play was left, not whether the key was accepted, so closing a
        // prompt with N or W gives false too.
        EXPECT_FALSE(answer_prompt(c.message, c.key));
        EXPECT_EQ(prompt_state, c.after) << c.state << " " << c.key;
        EXPECT_EQ(view->interface_redraw, c.after == PROMPT_NONE ? 2 : 0) << c.state << " " << c.key;
        EXPECT_EQ(screen_stack.size(), 1u);
        EXPECT_EQ(program_mode, MODE_GAME);
    }
}

TEST_F(PromptTest, UnconsciousnessIsToldOncePerSpell) {
    CreatureBody& body = *creature_of(*player).body;
    unconscious_prompt_armed = 1;
    // Tick 1 tells and disarms, so 29 and 2 stay silent. Tick 4, awake, arms again and tick 5
    // tells. Tick 6 is silent because the creature is dead, though unconscious is still 5, but it
    // re-arms, so tick 7 tells with the same 5.
    const struct {
        int32_t alive;
        int32_t unconscious;
        bool told;
    } ticks[] = {
        {1, 0, false}, {1, 30, true}, {1, 29, false}, {1, 2, false},  // one spell, one notice
        {1, 0, false}, {1, 5, true},                                  // awake one tick, fainted again
        {0, 5, false}, {1, 5, true},                                  // death re-arms it as waking does
    };
    int tick = 0;
    for (const auto& t : ticks) {
        body.alive = t.alive;
        body.unconscious = t.unconscious;
        check_unconscious_prompt();
        EXPECT_EQ(prompt_state, t.told ? PROMPT_UNCONSCIOUS : PROMPT_NONE) << "tick " << tick;
        // The notice has to be closed before the next tick. Left open, the one from tick 1 would
        // still be in prompt_state at tick 2 and look like a second notice.
        if (prompt_state == PROMPT_UNCONSCIOUS) answer_prompt(WM_KEYDOWN, 'W');
        ++tick;
    }
}

TEST_F(PromptTest, NoNoticeBeforeALifeArmsItOrWithoutAPlayer) {
    creature_of(*player).body->unconscious = 9;
    unconscious_prompt_armed = 0;  // as at program start
    check_unconscious_prompt();
    EXPECT_EQ(prompt_state, PROMPT_NONE);
    // With no creature left to be the player, the check must still run without a notice, and the
    // flag has to end up armed for the next life.
    creature_list.clear();
    check_unconscious_prompt();
    EXPECT_EQ(prompt_state, PROMPT_NONE);
    EXPECT_EQ(unconscious_prompt_armed, 1);
}

// Reduces the box's lines to pairs of height and text, so that one comparison covers the number of
// lines, their order and their content.
std::vector<std::pair<int32_t, std::string>> lines_of(int32_t state, bool alive) {
    std::vector<std::pair<int32_t, std::string>> lines;
    for (const PromptLine& line : prompt_box_lines(state, alive)) lines.emplace_back(line.y, line.text);
    return lines;
}

TEST(PromptBox, LinesOfEachPrompt) {
    using Lines = std::vector<std::pair<int32_t, std::string>>;
    EXPECT_EQ(lines_of(PROMPT_REALLY_QUIT, true),
              (Lines{{180, "REALLY QUIT?"},
                     {210, "You will die, but the universe"},
                     {230, "will remain as it is now."},
                     {280, "Y - Yeah, really."},
                     {300, "N - I'll keep playing then."}}));
    // Same prompt, but a dead player reads different consequences and a different N line. This is
    // the only prompt compared for both values of alive.
    EXPECT_EQ(lines_of(PROMPT_REALLY_QUIT, false),
              (Lines{{180, "REALLY QUIT?"},
                     {210, "You will remain dead, but"},
                     {230, "the universe will be saved."},
                     {280, "Y - Yeah, really."},
                     {300, "N - I'll keep \"playing\" then."}}));
    EXPECT_EQ(lines_of(PROMPT_SAVE_AND_QUIT, false),
              (Lines{{180, "SAVE AND QUIT?"},
                     {210, "You will return to"},
                     {230, "the main screen."},
                     {280, "Y - Yeah, I'll be back."},
                     {300, "N - I can't stop now!"}}));
    EXPECT_EQ(lines_of(PROMPT_UNCONSCIOUS, true),
              (Lines{{180, "UNCONSCIOUS!"}, {230, "You are unconscious."}, {270, "Press W to wait..."}}));
    EXPECT_TRUE(lines_of(PROMPT_NONE, true).empty());
}

// The two answers that leave play, on a stock universe with the player standing in it.
class QuitTest : public StockWorldTest {
protected:
    void SetUp() override {
        StockWorldTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be checked here before the universe is used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(add_standing_creature(true), nullptr);
        view = &open_world_view();
        // A second screen over the view makes the tests tell apart emptying the whole stack,
        // closing just the front screen, and leaving both in place.
        push_screen(SCREEN_TEXT_LINES, new TextLinesScreen{"over the view"});
        program_mode = MODE_GAME;
        // A first save with the life, so both files exist to be kept or replaced.
        ASSERT_TRUE(save_universe(universe_file_name, true));
        universe_path = game_path("save", universe_file_name);
        life_path = game_path("save", life_file_name_of(universe_file_name));
        ASSERT_TRUE(read_whole_file(universe_path, universe_before));
        ASSERT_TRUE(read_whole_file(life_path, life_before));
        // Drops boxes recorded during set-up, so the counts of 0 and 1 in the tests belong to the
        // answer alone.
        clear_recorded_boxes();
    }
    void TearDown() override {
        // The check is global and would make later saves fail if it stayed set. GoogleTest runs
        // TearDown even after SetUp skipped or failed, so these steps must also work when no
        // screen was opened.
        universe_save_check = nullptr;
        free_all_screens();
        prompt_state = PROMPT_NONE;
        program_mode = MODE_TITLE;
        StockWorldTest::TearDown();
    }
    void make_saves_fail() {
        universe_save_check = [](const std::string&) { return false; };
    }
    std::vector<uint8_t> bytes_of(const std::string& path) {
        std::vector<uint8_t> bytes;
        read_whole_file(path, bytes);
        return bytes;
    }

    GameViewState* view = nullptr;
    std::string universe_path, life_path;
    std::vector<uint8_t> universe_before, life_before;
};

TEST_F(QuitTest, SaveAndQuitWritesBothFilesAndReturnsToTheTitle) {
    prompt_state = PROMPT_SAVE_AND_QUIT;
    // Once this succeeds the stack is empty, so view must not be used afterwards.
    EXPECT_TRUE(answer_prompt(WM_KEYDOWN, 'Y'));
    EXPECT_EQ(prompt_state, PROMPT_NONE);
    EXPECT_TRUE(screen_stack.empty());
    EXPECT_EQ(program_mode, MODE_TITLE);
    EXPECT_TRUE(active_area.chunks.empty());
    EXPECT_TRUE(creature_list.empty());
    EXPECT_TRUE(game_file_exists(universe_path));
    EXPECT_TRUE(game_file_exists(life_path));
    EXPECT_TRUE(recorded_boxes().empty());
}

TEST_F(QuitTest, AFailedSaveAndQuitKeepsPlayingAndTheOldFiles) {
    make_saves_fail();
    // Counted before the answer, because a quit that goes through empties both lists. Equal counts
    // afterwards show that the world was not unloaded ahead of the failed save.
    const size_t chunks = active_area.chunks.size();
    const size_t creatures = creature_list.size();
    prompt_state = PROMPT_SAVE_AND_QUIT;
    EXPECT_FALSE(answer_prompt(WM_KEYDOWN, 'Y'));
    EXPECT_EQ(prompt_state, PROMPT_NONE);
    EXPECT_EQ(program_mode, MODE_GAME);
    ASSERT_EQ(screen_stack.size(), 2u);
    EXPECT_EQ(find_world_view(), view);
    EXPECT_EQ(view->interface_redraw, 2);
    EXPECT_EQ(active_area.chunks.size(), chunks);
    EXPECT_EQ(creature_list.size(), creatures);
    ASSERT_EQ(recorded_boxes().size(), 1u);
    EXPECT_EQ(recorded_boxes()[0].text, "Unable to Save");
    EXPECT_EQ(bytes_of(universe_path), universe_before);
    EXPECT_EQ(bytes_of(life_path), life_before);
}

TEST_F(QuitTest, QuitEndsTheLifeInTheHallOfBloodWithOrWithoutTheSave) {
    // The failing pass must come first: a working save removes the life file, after which the
    // comparison with the bytes read in SetUp could not hold.
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "save fails" : "save works");
        universe_save_check = nullptr;
        if (fails) make_saves_fail();
        // The first pass ends with an empty stack, so the second needs a new world view to quit
        // from.
        if (screen_stack.empty()) open_world_view();
        program_mode = MODE_GAME;
        prompt_state = PROMPT_REALLY_QUIT;
        EXPECT_TRUE(answer_prompt(WM_KEYDOWN, 'Y'));
        EXPECT_EQ(prompt_state, PROMPT_NONE);
        EXPECT_TRUE(screen_stack.empty());
        EXPECT_EQ(program_mode, MODE_HALL_OF_BLOOD);
        EXPECT_TRUE(active_area.chunks.empty());
        if (fails) {
            // The failed write changed nothing on disk: the old universe and its life remain.
            EXPECT_EQ(bytes_of(universe_path), universe_before);
            EXPECT_EQ(bytes_of(life_path), life_before);
        } else {
            EXPECT_TRUE(game_file_exists(universe_path));
            // Quitting ends the life, so a save that works keeps the universe but leaves no life
            // file behind.
            EXPECT_FALSE(game_file_exists(life_path));
        }
    }
}

}  // namespace
