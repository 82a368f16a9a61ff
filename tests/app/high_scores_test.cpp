/*
 * Checks the high-score list from two sides: reading and writing its file, and putting a finished
 * life in its place. The file tests run under a temporary game root, where Bytes builds images by
 * hand: a count, then for each entry the score, the name length, the name and four counters. Good
 * images must survive a read and a write unchanged, while damaged ones must give up what can still
 * be read. The insertion tests need no file and work on tables in memory.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/high_scores.h"
#include "platform/game_files.h"
#include "platform/host.h"

namespace {

namespace fs = std::filesystem;

// Little-endian file images written by hand, independent of the game's writer.
struct Bytes {
    std::vector<uint8_t> b;
    // Low byte first: 812 is 0x32C and becomes 44, 3, 0, 0. The cast to unsigned gives negative
    // values their two's complement bytes, so -5 becomes 251, 255, 255, 255. Returning the object
    // lets calls be chained in file order.
    Bytes& i32(int64_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    // Writes neither a length nor a terminator, so a test can put a wrong length in front of the
    // text.
    Bytes& text(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Takes 24 bytes plus the name; the length is counted in bytes.
    Bytes& entry(int32_t score, const std::string& name, int32_t c0, int32_t c1, int32_t c2, int32_t c3) {
        return i32(score).i32(static_cast<int32_t>(name.size())).text(name).i32(c0).i32(c1).i32(c2).i32(c3);
    }
};

class HighScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_root = game_root();
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/vessmark-highscore-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        set_game_root(root);
    }
    void TearDown() override {
        // The old root comes back before the folder is deleted, so the game root does not point at
        // a removed folder.
        set_game_root(old_root);
        std::error_code ec;
        // With an error code the removal reports a failure instead of throwing out of TearDown.
        fs::remove_all(root, ec);
    }
    std::string file() const { return root + "/save/highscore"; }
    void put_file(const std::vector<uint8_t>& bytes) {
        fs::create_directories(root + "/save");
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before a test reads them. Opening it also empties a file left by an earlier case.
        std::ofstream(file(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> file_bytes() {
        std::vector<uint8_t> bytes;
        read_whole_file(file(), bytes);
        return bytes;
    }
    std::string old_root, root;
};

TEST_F(HighScoreFileTest, ReadsAHandMadeFileAndWritesItBackByteForByte) {
    Bytes image;
    // The second entry holds the awkward values: an empty name, a negative counter and one too
    // large for 16 bits.
    image.i32(2).entry(812, "Urthak", 1, 2, 3, 4).entry(40, "", -5, 0, 70000, 9);
    put_file(image.b);

    HighScoreTable t;
    ASSERT_TRUE(read_high_score_file(t));
    ASSERT_EQ(t.count, 2);
    EXPECT_EQ(t.new_entry, -1);
    EXPECT_EQ(t.names[0], "Urthak");
    EXPECT_EQ(t.name_lengths[0], 6);
    EXPECT_EQ(t.scores[0], 812);
    EXPECT_EQ(t.life_counters[0], (std::array<int32_t, 4>{1, 2, 3, 4}));
    // An empty name is still a name; a slot past the last entry holds none, as the check of slot 2
    // shows.
    EXPECT_EQ(t.names[1], "");
    EXPECT_EQ(t.scores[1], 40);
    EXPECT_EQ(t.life_counters[1], (std::array<int32_t, 4>{-5, 0, 70000, 9}));
    EXPECT_FALSE(t.names[2].has_value());

    // Without the old file, the bytes compared below can only come from the writer.
    fs::remove(file());
    ASSERT_TRUE(write_high_score_file(t));
    EXPECT_EQ(file_bytes(), image.b);
}

TEST_F(HighScoreFileTest, MissingFileIsAnEmptyList) {
    HighScoreTable t;
    // A leftover count shows that a failed read resets the table instead of leaving it as it was.
    t.count = 3;
    EXPECT_FALSE(read_high_score_file(t));
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.new_entry, -1);
}

// Files outside the format: never more than twenty entries, and a damaged entry ends the list
// with the entries before it kept.
TEST_F(HighScoreFileTest, DamagedFilesKeepWhatWasReadable) {
    // Names and scores follow from the index, so the loop at the end can tell that the entries
    // kept are the first ones, in order.
    auto entries = [](Bytes& b, int n) {
        for (int i = 0; i < n; ++i) b.entry(1000 - i, "n" + std::to_string(i), i, i, i, i);
    };
    struct Case {
        const char* what;
        Bytes image;
        int32_t count;
    };
    std::vector<Case> cases;
    {
        Bytes b;
        b.i32(21);
        entries(b, 21);
        cases.push_back({"21 entries", b, 20});
    }
    {
        Bytes b;
        // The count cannot be believed: reading has to stop where the data ends, after three
        // entries.
        b.i32(1000000000);
        entries(b, 3);
        cases.push_back({"huge count", b, 3});
    }
    {
        Bytes b;
        // A negative count gives an empty list although two good entries follow it.
        b.i32(-4);
        entries(b, 2);
        cases.push_back({"negative count", b, 0});
    }
    {
        Bytes b;
        b.i32(4);
        entries(b, 2);
        // Enough bytes follow that only the negative length can end the list here.
        b.i32(5).i32(-1).text("xxxxxxxxxxxxxxxx");
        cases.push_back({"negative name length", b, 2});
    }
    {
        Bytes b;
        b.i32(4);
        entries(b, 2);
        // The largest positive length with three bytes behind it: the reader must compare it with
        // what is left in the file.
        b.i32(5).i32(0x7FFFFFFF).text("abc");
        cases.push_back({"name longer than the file", b, 2});
    }
    {
        Bytes b;
        b.i32(3);
        entries(b, 2);
        // Two of the four counters are there; an entry cut short is dropped whole, not kept in
        // part.
        b.i32(5).i32(2).text("ab").i32(1).i32(2);
        cases.push_back({"counters cut short", b, 2});
    }
    {
        Bytes b;
        // Two bytes cannot hold the four-byte count.
        b.b = {2, 0};
        cases.push_back({"count cut short", b, 0});
    }
    for (const Case& c : cases) {
        put_file(c.image.b);
        HighScoreTable t;
        // A damaged file still counts as read; a missing one returns false.
        EXPECT_TRUE(read_high_score_file(t)) << c.what;
        ASSERT_EQ(t.count, c.count) << c.what;
        for (int32_t i = 0; i < t.count; ++i) {
            EXPECT_EQ(t.names[i], "n" + std::to_string(i)) << c.what;
            EXPECT_EQ(t.scores[i], 1000 - i) << c.what;
        }
    }
}

TEST_F(HighScoreFileTest, WritesAtMostTwentyEntries) {
    HighScoreTable t;
    // Scores fall from 100, so the first twenty fill the list down to 81 and the last five, 80 to
    // 76, find no room.
    for (int i = 0; i < 25; ++i) insert_high_score(t, "x" + std::to_string(i), 100 - i, {i, 0, 0, 0});
    ASSERT_EQ(t.count, 20);
    ASSERT_TRUE(write_high_score_file(t));
    HighScoreTable back;
    ASSERT_TRUE(read_high_score_file(back));
    ASSERT_EQ(back.count, 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(back.names[i], t.names[i]);
        EXPECT_EQ(back.scores[i], t.scores[i]);
        EXPECT_EQ(back.life_counters[i], t.life_counters[i]);
    }
    // The count takes 4 bytes, twenty entries take 24 each, and the names add 20 for x0 to x9 and
    // 30 for x10 to x19: 534 in all.
    EXPECT_EQ(file_bytes().size(), 4u + 20u * (4 + 4 + 16) + 10u * 2 + 10u * 3);
}

TEST(HighScores, MindCountersAreStoredFirstThirdSecondFourth) {
    const int32_t mind[4] = {11, 22, 33, 44};
    EXPECT_EQ(life_counters_of_mind(mind), (std::array<int32_t, 4>{11, 33, 22, 44}));
}

// An equal score goes below those already there, so a full list takes a life only if it beats the
// lowest. A place of -1 means it was turned away and the list is unchanged.
TEST(HighScores, InsertPutsTheLifeInItsPlace) {
    struct Case {
        const char* what;
        std::vector<int32_t> scores;
        int32_t score;
        int32_t place;
        std::vector<int32_t> after;
    };
    std::vector<int32_t> twenty;
    for (int i = 0; i < 20; ++i) twenty.push_back(200 - 10 * i);  // 200 down to 10
    std::vector<int32_t> displaced = twenty;
    // 11 takes the last slot and the old lowest, 10, drops out.
    displaced.back() = 11;
    std::vector<int32_t> top = twenty;
    // 500 moves the others down one slot, and the lowest falls off the end.
    top.insert(top.begin(), 500);
    top.pop_back();
    const Case cases[] = {
        {"empty list", {}, 7, 0, {7}},
        {"lowest goes to the end", {50, 30}, 10, 2, {50, 30, 10}},
        {"equal score goes below", {50, 30, 10}, 30, 2, {50, 30, 30, 10}},
        {"highest goes first", {50, 30}, 60, 0, {60, 50, 30}},
        {"full list, equal to the lowest", twenty, 10, -1, twenty},
        {"full list, one above the lowest", twenty, 11, 19, displaced},
        {"full list, new best", twenty, 500, 0, top},
    };
    for (const Case& c : cases) {
        HighScoreTable t;
        // The scores are already in falling order, so entry i lands in slot i, and its name and
        // first counter record that number.
        for (size_t i = 0; i < c.scores.size(); ++i)
            insert_high_score(t, "old" + std::to_string(i), c.scores[i], {static_cast<int32_t>(i), 0, 0, 0});
        EXPECT_EQ(insert_high_score(t, "Zed", c.score, {9, 8, 7, 6}), c.place) << c.what;
        EXPECT_EQ(t.new_entry, c.place) << c.what;
        ASSERT_EQ(t.count, static_cast<int32_t>(c.after.size())) << c.what;
        for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(t.scores[i], c.after[i]) << c.what << " slot " << i;
        if (c.place >= 0) {
            EXPECT_EQ(t.names[c.place], "Zed") << c.what;
            EXPECT_EQ(t.name_lengths[c.place], 3) << c.what;
            EXPECT_EQ(t.life_counters[c.place], (std::array<int32_t, 4>{9, 8, 7, 6})) << c.what;
        }
        // The entries that moved down took their names and counters with them.
        for (int32_t i = 0; i < t.count; ++i) {
            if (i == c.place) continue;
            // Entries below the new one moved down by one: with the life at place 2, slot 3 holds
            // what was in slot 2, while slots 0 and 1 are unchanged.
            size_t old = static_cast<size_t>(c.place >= 0 && i > c.place ? i - 1 : i);
            EXPECT_EQ(t.names[i], "old" + std::to_string(old)) << c.what << " slot " << i;
            EXPECT_EQ(t.life_counters[i][0], static_cast<int32_t>(old)) << c.what << " slot " << i;
        }
    }
}

}  // namespace
