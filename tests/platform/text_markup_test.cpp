/*
 * Feeds marked strings to split_marked_text and checks the runs that come back: each run's text,
 * start x and colour. A shared table of uneven letter widths stands behind every call, and
 * expected positions are summed from the same table over the plain text before a run. A table of
 * cases covers the codes and their cut-short forms, and two further tests cover empty input, bytes
 * without a glyph and very long runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"

namespace {

// Widths that differ from letter to letter, so a run that starts at the wrong x shows.
struct TestWidths {
    int32_t table[GLYPH_WIDTH_COUNT];
    TestWidths() {
        // Gives widths from 3 to 13, with neighbouring letters unequal: 'a' is entry 65 and gets
        // 9, 'b' is entry 66 and gets 3.
        for (int k = 0; k < GLYPH_WIDTH_COUNT; ++k) table[k] = 3 + (k * 5) % 11;
    }
    int32_t of(const std::string& text) const {
        int32_t sum = 0;
        // There is no range check here, so pass only plain text whose bytes have glyphs. The
        // unsigned char keeps high bytes from turning into negative indices.
        for (unsigned char c : text) sum += table[c - GLYPH_FIRST];
        return sum;
    }
};
const TestWidths widths;

// Not zero, so a splitter that forgets to add the start x fails even on the first run.
constexpr int32_t START_X = 100;

struct ExpectedRun {
    std::string x_after;  // the plain text before the run, whose widths move its start
    bool sets_colour;
    TextColour colour;
    std::string text;
};

struct MarkupCase {
    const char* what;
    std::string marked;
    std::vector<ExpectedRun> runs;
};

constexpr TextColour WHITE{1, 1, 1};
constexpr TextColour RED{1, 0, 0};
constexpr TextColour GREEN{0, 1, 0};
constexpr TextColour BLUE{0, 0, 1};
constexpr TextColour ORANGE{1, 0.5f, 0};
// Fills the colour of runs that set none; it is not compared with anything.
constexpr TextColour NONE{};

void expect_colour(const TextColour& got, const TextColour& want) {
    // The tolerance absorbs rounding, since byte colours are divided by 255.
    EXPECT_NEAR(got.red, want.red, 1e-6);
    EXPECT_NEAR(got.green, want.green, 1e-6);
    EXPECT_NEAR(got.blue, want.blue, 1e-6);
}

TEST(MarkedText, RunsColoursAndPositions) {
    // The "+r" code is expected to give 192 of 255 in red, and "+0" gives 64 in all three
    // channels.
    const float b192 = 192.0f / 255.0f, b64 = 64.0f / 255.0f;
    const MarkupCase cases[] = {
        {"one white run from x", "&cWThere is nothing here.", {{"", true, WHITE, "There is nothing here."}}},
        {"second run starts after the first's letters",
         "&cRred&cGgreen",
         {{"", true, RED, "red"}, {"red", true, GREEN, "green"}}},
        {"three runs", "&cRa&cGbb&cBccc", {{"", true, RED, "a"}, {"a", true, GREEN, "bb"}, {"abb", true, BLUE, "ccc"}}},
        {"text before the first code takes its colour", "pre&cOpost", {{"", true, ORANGE, "prepost"}}},
        {"two ampersands draw one", "a&&b", {{"", false, NONE, "a&b"}}},
        {"a literal ampersand counts its width", "&cRa&&b&cGc", {{"", true, RED, "a&b"}, {"a&b", true, GREEN, "c"}}},
        {"line break is not acted on", "ab&rcd", {{"", false, NONE, "abcd"}}},
        {"line break takes no width", "&cRab&rcd&cWe", {{"", true, RED, "abcd"}, {"abcd", true, WHITE, "e"}}},
        {"the first code of the text colours what came before it", "ab&cWc", {{"", true, WHITE, "abc"}}},
        {"other codes draw nothing", "a&qb", {{"", false, NONE, "ab"}}},
        {"trailing ampersand dropped", "ab&", {{"", false, NONE, "ab"}}},
        {"explicit colour", "&cX255000128", {{"", true, {1, 0, 128.0f / 255}, ""}}},
        {"explicit colour modulo 256", "&cX300000000x", {{"", true, {44.0f / 255, 0, 0}, "x"}}},
        {"explicit colour then text", "&cX000255000go", {{"", true, GREEN, "go"}}},
        {"byte colours", "&c+rA&c+0B", {{"", true, {b192, 0, 0}, "A"}, {"A", true, {b64, b64, b64}, "B"}}},
        {"unknown letter changes nothing", "&cZodd", {{"", false, NONE, "odd"}}},
        {"unknown byte letter changes nothing", "&c+Qodd&cRx", {{"", false, NONE, "odd"}, {"odd", true, RED, "x"}}},
        {"a code with no text after it still sets its colour",
         "&cRab&cG",
         {{"", true, RED, "ab"}, {"ab", true, GREEN, ""}}},
        // Codes cut short: the missing places are zeros and parsing stops where the text does.
        {"explicit colour cut by the end", "&cX255", {{"", true, {1, 0, 0}, ""}}},
        {"explicit colour cut inside a number", "&cX25", {{"", true, {250.0f / 255, 0, 0}, ""}}},
        {"explicit colour cut by a letter", "&cX12a", {{"", true, {120.0f / 255, 0, 0}, "a"}}},
        {"colour letter missing", "ab&c", {{"", false, NONE, "ab"}}},
        {"byte letter missing", "ab&c+", {{"", false, NONE, "ab"}}},
        {"only a code", "&cR", {{"", true, RED, ""}}},
    };
    // One vector serves all cases, so split_marked_text must replace the old runs; leftovers would
    // break the size check.
    std::vector<MarkedRun> runs;
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.what);
        split_marked_text(c.marked.c_str(), START_X, widths.table, runs);
        // Has to be an ASSERT, because the loop below indexes both lists by the same i.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            // In "three runs" the third run follows "abb", so it starts at 100 + 9 + 3 + 3 = 115.
            EXPECT_EQ(runs[i].x, START_X + widths.of(c.runs[i].x_after));
            EXPECT_EQ(runs[i].sets_colour, c.runs[i].sets_colour);
            if (c.runs[i].sets_colour) expect_colour(runs[i].colour, c.runs[i].colour);
        }
    }
}

TEST(MarkedText, EmptyTextAndBytesWithoutGlyphs) {
    // Starts with three stale runs to show that null text clears the output too.
    std::vector<MarkedRun> runs(3);
    split_marked_text(nullptr, 0, widths.table, runs);
    EXPECT_TRUE(runs.empty());
    split_marked_text("", 0, widths.table, runs);
    EXPECT_TRUE(runs.empty());

    // Bytes outside 32 to 128 advance nothing (draw_text draws nothing for them).
    split_marked_text("&cGa\x01\xC8" "b&cRc", START_X, widths.table, runs);
    // The control byte and the high byte take no width, so the second run starts at 100 + 9 + 3 =
    // 112.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].x, START_X + widths.of("ab"));
    EXPECT_EQ(glyph_width(widths.table, 0x01), 0);
    EXPECT_EQ(glyph_width(widths.table, 0xC8), 0);
    // The last byte that has a glyph: 128 - 32 = entry 96.
    EXPECT_EQ(glyph_width(widths.table, 128), widths.table[96]);
}

TEST(MarkedText, LongRunsAreNotCut) {
    const std::string word(2000, 'w');
    std::vector<MarkedRun> runs;
    split_marked_text(("&cR" + word + "&cGx").c_str(), 0, widths.table, runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, word);
    // Each 'w' is 9 wide, so the second run starts at 18000, which also shows that the sum is not
    // cut.
    EXPECT_EQ(runs[1].x, widths.of(word));
}

}  // namespace
