// The Hall of Blood on a temporary save/ folder: shown from the title, entered at the end of a
// life (which it records), and left with ENTER.
#include "title_fixture.h"

#include "app/hall_of_blood.h"
#include "app/high_scores.h"

using namespace test_spine;
using namespace test_title;

namespace {

// The score table is a global that outlives a test, so it is emptied both before and after each
// one.
class HallOfBloodTest : public TitleTest {
protected:
    void SetUp() override {
        TitleTest::SetUp();
        clear_high_scores(high_scores);
        program_mode = MODE_HALL_OF_BLOOD;
    }
    void TearDown() override {
        // Done before the base class takes its own setup apart, in the reverse order of SetUp.
        clear_high_scores(high_scores);
        TitleTest::TearDown();
    }
    // A high-score file of `count` entries with the given lowest score (each higher one above).
    std::vector<uint8_t> put_scores(int count, int32_t lowest) {
        HighScoreTable t;
        for (int i = 0; i < count; ++i) {
            t.names[static_cast<size_t>(i)] = "Hero" + std::to_string(i);
            // Scores fall by 10 from the first entry to the last, as the list is kept best first:
            // three entries with a lowest of 100 give 120, 110, 100.
            t.scores[static_cast<size_t>(i)] = lowest + (count - 1 - i) * 10;
        }
        t.count = count;
        std::vector<uint8_t> bytes = encode_high_scores(t);
        put_file("highscore", bytes);
        return bytes;
    }
    std::vector<uint8_t> file_bytes() {
        std::vector<uint8_t> bytes;
        read_whole_file(save_path("highscore"), bytes);
        return bytes;
    }
    // Gives the creature four different tallies, so that a swapped or misplaced one shows up in
    // the stored counters.
    void add_player(const char* name) {
        auto& entry = add_creature();
        creature_of(entry).minds[0]->name = std::string(name);
        CreatureMind& mind = *creature_of(entry).minds[0];
        mind.tally1 = 1;
        mind.tally2 = 2;
        mind.tally3 = 3;
        mind.marker = 99;  // not a tally: never reaches the list
        mind.tally4 = 4;
    }
};

// A player with a name and tallies is present, so only the false argument keeps the life off the
// list. The file must stay the same byte for byte.
TEST_F(HallOfBloodTest, FromTheTitleItOnlyShowsTheList) {
    const std::vector<uint8_t> before = put_scores(3, 100);
    add_player("Urthak");
    // A different song is set first, so that the change of music on entering can be seen.
    current_song = SONG_WILDERNESS;
    open_hall_of_blood(false);
    EXPECT_EQ(high_scores.count, 3);
    EXPECT_EQ(high_scores.new_entry, -1);
    EXPECT_EQ(high_scores.names[0], "Hero0");
    EXPECT_EQ(file_bytes(), before);
    EXPECT_EQ(count_traces("sound stop_songs"), 1u);
    EXPECT_EQ(count_traces("sound play_song 0"), 1u);
}

// The life made by add_player scores no higher than 0, so it goes to the end of a list with room
// and cannot push out one of twenty entries.
TEST_F(HallOfBloodTest, AnEndedLifeEntersTheListWhenThereIsRoom) {
    const struct {
        const char* name;
        int entries;
        int32_t lowest;
        int32_t new_entry;  // -1: not recorded, file unchanged
    } cases[] = {
        {"empty list", 0, 0, 0},
        {"a short list takes the lowest score at its end", 5, 10, 5},
        {"an equal score stays below", 19, 0, 19},
        {"twenty entries none lower: not recorded", 20, 0, -1},
    };
    for (const auto& c : cases) {
        // The cases share one root, so the score file of the case before has to go.
        fs::remove_all(root_ + "/save");
        fs::create_directories(root_ + "/save");
        // The new player must be the first creature again, not one added behind the last case's
        // player.
        creature_list.clear();
        // With no entries no file is written at all, so the first case starts from a missing file.
        const std::vector<uint8_t> before = c.entries ? put_scores(c.entries, c.lowest) : std::vector<uint8_t>{};
        add_player("Urthak");
        open_hall_of_blood(true);
        EXPECT_EQ(high_scores.new_entry, c.new_entry) << c.name;
        if (c.new_entry < 0) {
            EXPECT_EQ(file_bytes(), before) << c.name;
            EXPECT_EQ(high_scores.count, 20) << c.name;
            continue;
        }
        HighScoreTable reread;
        // Read back from disk into a fresh table, which shows that the entry was saved and not
        // just held in memory.
        ASSERT_TRUE(read_high_score_file(reread)) << c.name;
        EXPECT_EQ(reread.count, c.entries + 1) << c.name;
        EXPECT_EQ(reread.names[static_cast<size_t>(c.new_entry)], "Urthak") << c.name;
        EXPECT_EQ(reread.scores[static_cast<size_t>(c.new_entry)], score_player_life()) << c.name;
        // The third tally is stored before the second, and the marker lying between the third and
        // fourth is left out.
        EXPECT_EQ(reread.life_counters[static_cast<size_t>(c.new_entry)], (std::array<int32_t, 4>{1, 3, 2, 4}))
            << c.name;
    }
}

// With no creature there is no life to score, and no file is created either.
TEST_F(HallOfBloodTest, WithoutAPlayerNothingIsRecorded) {
    open_hall_of_blood(true);
    EXPECT_EQ(high_scores.count, 0);
    EXPECT_FALSE(has_file("highscore"));
}

TEST_F(HallOfBloodTest, EnterClearsTheWorldAndShowsTheTitle) {
    put_scores(2, 5);
    open_hall_of_blood(false);
    handle_hall_of_blood_key(WM_KEYDOWN, 'A');
    EXPECT_EQ(program_mode, MODE_HALL_OF_BLOOD);
    EXPECT_EQ(high_scores.count, 2);
    // Set to something other than the main menu, so that the reset by ENTER is visible.
    title.title_state = TITLE_LOAD_GAME;
    handle_hall_of_blood_key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(program_mode, MODE_TITLE);
    EXPECT_EQ(title.title_state, TITLE_MAIN_MENU);
    EXPECT_EQ(high_scores.count, 0);
    EXPECT_FALSE(high_scores.names[0].has_value());
    // Only the table in memory was emptied; the file from put_scores is still there, and the title
    // notices it.
    EXPECT_EQ(title.high_score_exists, 1);
    EXPECT_EQ(title_fire_tick, 1) << "a fresh picture";
}

}  // namespace
