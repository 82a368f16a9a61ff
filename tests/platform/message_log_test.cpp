/*
 * Checks how marked text is wrapped into lines and how the message log stores those lines. The
 * wrapping cases call wrap_marked_text with a width table of their own, so the expected cuts can
 * be worked out by hand. The log cases go through add_log_message, which wraps the text, appends
 * the lines to the global message_log, drops the oldest beyond the limit and updates the game view
 * on the screen stack. In the texts "&c" sets a colour, "&r" forces a break and "&&" is one
 * visible ampersand. Log, screen stack and font widths are globals, so the fixture sets them up
 * and puts them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/message_log.h"
#include "platform/random.h"
#include "platform/text.h"
#include "ui/screen_stack.h"

namespace {

// Every glyph 10 pixels wide, unless a case says otherwise for the blank.
struct Widths {
    // Indexed by character code minus 32, so entry 0 is the blank and the last entry belongs to
    // code 128.
    int32_t table[97];
    explicit Widths(int32_t glyph = 10, int32_t blank = 10) {
        for (int32_t& w : table) w = glyph;
        table[0] = blank;
    }
};

// Starts from an empty list, as the wrapping itself appends. The default Widths is a temporary
// that lives until the call has returned, so its table stays valid throughout.
std::vector<std::string> wrap(std::string_view text, int32_t width, const Widths& widths = Widths()) {
    std::vector<std::string> lines;
    wrap_marked_text(lines, text, width, widths.table);
    return lines;
}

// The description in what is printed on failure and also becomes the test name, so two cases must
// still differ once their punctuation is replaced.
struct WrapCase {
    const char* what;
    std::string text;
    int32_t width;
    int32_t blank_width;
    std::vector<std::string> lines;
};

// Builds n words of six equal letters, "aaaaaa bbbbbb" and so on, so a cut shows at once which
// word it fell on. The letters last for 26 words.
std::string words(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += std::string(6, static_cast<char>('a' + i));
    }
    return s;
}

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, GivesTheExpectedLines) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(wrap(c.text, c.width, Widths(10, c.blank_width)), c.lines) << c.what;
}

// A line may fill the width exactly: "aaaa bbbb" is 90 px and stays whole at 90. At a cut just one
// blank is dropped: in "aaa  bbbb" at 60 px the second b would reach 70, so the word moves down
// and one of the two blanks stays behind. A continued line starts with the colour code then in
// force, which takes no width. A word too long for a line is split, at 35 px after three glyphs.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(
        // Words of 60 px with 25 px blanks: six words and five blanks take 485 px, the sixth blank
        // overflows and is dropped; the next line starts with the seventh word.
        WrapCase{"blank overflows", words(9), 500, 25,
                 {"aaaaaa bbbbbb cccccc dddddd eeeeee ffffff", "gggggg hhhhhh iiiiii"}},
        // With 10 px blanks the seventh word overflows inside itself and moves down whole.
        WrapCase{"word moves down", words(9), 500, 10,
                 {"aaaaaa bbbbbb cccccc dddddd eeeeee ffffff gggggg", "hhhhhh iiiiii"}},
        WrapCase{"blanks before the cut stay", "aaa  bbbb", 60, 10, {"aaa ", "bbbb"}},
        WrapCase{"forced breaks first", "&r&r&cWsome text", 500, 10, {" ", " ", "&cWsome text"}},
        WrapCase{"only a code", "&cR", 500, 10, {}},
        WrapCase{"empty text", "", 500, 10, {}},
        WrapCase{"colour carried", "&cRaaaa &cGbbbb cccc", 90, 10, {"&cRaaaa &cGbbbb", "&cGcccc"}},
        WrapCase{"blanks after a forced break remain", "a&r  b", 500, 10, {"a ", "  b"}},
        WrapCase{"a code inside a moved word", "&cWaaa bb&cGcc", 50, 10, {"&cWaaa", "&cWbb&cGcc"}},
        WrapCase{"over-long word broken", "abcdefghij", 35, 10, {"abc", "def", "ghi", "j"}},
        WrapCase{"broken word keeps its colour", "&cRabcdef", 25, 10, {"&cRab", "&cRcd", "&cRef"}},
        WrapCase{"long word after a short one", "ab cdefgh", 40, 10, {"ab", "cdef", "gh"}},
        WrapCase{"glyph wider than the line", "ab", 5, 10, {"a", "b"}},
        WrapCase{"double ampersand is one glyph", "a&&b", 30, 10, {"a&&b"}},
        WrapCase{"double ampersand is not split", "ab&&", 25, 10, {"ab", "&&"}},
        WrapCase{"unknown code dropped", "a&xb", 500, 10, {"ab"}},
        WrapCase{"lone ampersand at the end", "ab&", 500, 10, {"ab"}},
        WrapCase{"code cut off at the end", "ab&c", 500, 10, {"ab"}},
        WrapCase{"explicit colour carried", "&cX255000128aa bb", 30, 10, {"&cX255000128aa", "&cX255000128bb"}},
        WrapCase{"byte colour carried", "&c+raa bb", 30, 10, {"&c+raa", "&c+rbb"}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) {
        // GoogleTest does not accept blanks or punctuation in a test name. The cast matters
        // because isalnum is undefined for negative char values.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The visible characters other than blanks, in order (codes removed, "&&" as one "&").
std::string visible_non_blanks(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            // An ampersand at the very end has no code letter and shows nothing.
            if (i + 1 >= s.size()) break;
            char k = s[i + 1];
            if (k == '&') {
                out += '&';
                ++i;
            } else if (k == 'c') {
                // The "&c+" form takes one more byte, four characters in all. Adding 3 stops on
                // the last of them and the loop's own step moves past it.
                if (i + 2 < s.size() && s[i + 2] == '+') i += 3;
                else if (i + 2 < s.size() && s[i + 2] == 'X') {
                    // Stops on the X and then takes up to nine digits, so in "&cX255000128aa" only
                    // "aa" is visible. A digit after the ninth would count as text.
                    i += 2;
                    for (int d = 0; d < 9 && i + 1 < s.size() && isdigit(static_cast<unsigned char>(s[i + 1])); ++d) ++i;
                } else i += 2;
            } else {
                // Other codes, known or not, are two characters long and show nothing; "&r" and
                // "&q" both end here.
                ++i;
            }
        } else if (s[i] != ' ') {
            out += s[i];
        }
    }
    return out;
}

// The blank that stands for a forced break at the end of a line takes no room.
int32_t measured_width(std::string_view s, const Widths& w) {
    if (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    int32_t total = 0;
    // Blanks are missing from the visible text, so the second loop adds them from the line itself.
    // This works because no code used here contains a blank.
    for (char c : visible_non_blanks(s)) total += w.table[static_cast<unsigned char>(c) - 32];
    for (char c : s)
        if (c == ' ') total += w.table[0];
    return total;
}

// Random texts of words, blanks, codes and forced breaks at narrow and wide widths: wrapping
// always ends, loses or repeats no visible character, and no line overflows unless it holds a
// single glyph.
TEST(Wrap, RandomTextsTerminateAndKeepEveryCharacter) {
    const char* pieces[] = {"a", "bb", "cccccccccccccc", " ", "  ", "&cR", "&c+g", "&cX010020030", "&&", "&r", "&q"};
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    random_state = 4242;
    // Glyph and blank differ in width, so using one for the other changes the result. The
    // 14-letter piece is 98 px wide and has to be split at many of the widths.
    Widths w(7, 4);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        int n = random_below(30);
        for (int i = 0; i < n; ++i) text += pieces[random_below(sizeof pieces / sizeof *pieces)];
        // The added 1 keeps the width above zero. Widths below 7 do not hold even one glyph, which
        // is why lines with a single visible character are exempt from the limit.
        int32_t width = 1 + random_below(120);
        std::vector<std::string> lines = wrap(text, width, w);
        std::string joined;
        for (const std::string& line : lines) {
            std::string v = visible_non_blanks(line);
            joined += v;
            if (v.size() > 1) {
                EXPECT_LE(measured_width(line, w), width) << text << " | " << line;
            }
        }
        // Only visible characters are compared, because wrapping may drop a blank at a cut and
        // repeats colour codes on the lines that follow.
        EXPECT_EQ(joined, visible_non_blanks(text)) << text << " at " << width;
    }
}

TEST(Wrap, AppendsToTheCallersLines) {
    std::vector<std::string> lines{"kept"};
    wrap_marked_text(lines, "&cWnew", 500, Widths().table);
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "&cWnew"}));
}

// Characters without a glyph take no room and are not read from outside the table.
TEST(Wrap, CharactersWithoutGlyphTakeNoRoom) {
    // The tab is below code 32 and the two UTF-8 bytes are above 128, all outside the table. Only
    // the x counts, and its 10 px fill the line exactly.
    EXPECT_EQ(wrap("\t\xC3\xA9x", 10), (std::vector<std::string>{"\t\xC3\xA9x"}));
}

class MessageLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        clear_message_log();
        // The real widths must be saved before the next line overwrites them, as TearDown restores
        // them for other tests in the same process.
        std::copy(std::begin(glyph_widths[FONT_S]), std::end(glyph_widths[FONT_S]), saved_widths);
        for (int32_t& w : glyph_widths[FONT_S]) w = 8;
        auto entry = std::make_unique<ScreenEntry>();
        entry->type = SCREEN_GAME_VIEW;
        // The entry holds just a pointer to the fixture's member, so it must leave the stack
        // before the fixture is destroyed.
        entry->data = &view;
        screen_stack.clear();
        screen_stack.push_back(std::move(entry));
    }
    void TearDown() override {
        screen_stack.clear();  // the view is the fixture's own
        clear_message_log();
        std::copy(std::begin(saved_widths), std::end(saved_widths), glyph_widths[FONT_S]);
    }
    GameViewState view;
    int32_t saved_widths[97];
};

// The 62 letters take 496 px, so the blank would end at 504 and is dropped. The second line gets
// the colour code again.
TEST_F(MessageLogTest, WrapsAtThePanelWidthInFontThree) {
    // 62 glyphs of 8 px fit in 500 px, the 63rd does not.
    add_log_message("&cW" + std::string(62, 'a') + " " + std::string(5, 'b'));
    EXPECT_EQ(message_log, (std::vector<std::string>{"&cW" + std::string(62, 'a'), "&cWbbbbb"}));
}

TEST_F(MessageLogTest, KeepsTheNewestThousandLines) {
    for (int i = 0; i < 1001; ++i) add_log_message("&cWline " + std::to_string(i));
    ASSERT_EQ(message_log.size(), MESSAGE_LOG_LIMIT);
    EXPECT_EQ(message_log.front(), "&cWline 1");
    EXPECT_EQ(message_log.back(), "&cWline 1000");
    // A message of several lines drops as many of the oldest.
    add_log_message("&cWone&rtwo&rthree");
    ASSERT_EQ(message_log.size(), MESSAGE_LOG_LIMIT);
    EXPECT_EQ(message_log.front(), "&cWline 4");
    EXPECT_EQ(message_log.back(), "&cWthree");
}

TEST_F(MessageLogTest, TellsTheWorldViewAndClosesOnlyTheListThatWaitsForAMessage) {
    struct Row {
        int16_t before, after;
    };
    // Just the spell details give way to a new message; the pick-up list and the strike options
    // must survive it.
    const Row rows[] = {{CHOOSER_CLOSED, CHOOSER_CLOSED},
                        {CHOOSER_PICK_UP, CHOOSER_PICK_UP},
                        {CHOOSER_SPELL_DETAILS, CHOOSER_CLOSED},
                        {CHOOSER_STRIKE_OPTION, CHOOSER_STRIKE_OPTION}};
    for (const Row& r : rows) {
        view.chooser_mode = r.before;
        // Each field starts with a value other than the expected one, so the checks prove that
        // adding a message wrote it. They hold in every mode, also where the list stays open.
        view.log_redraw = 0;
        view.log_scroll = 7;
        view.shown_spell = 3;
        add_log_message("&cWhello");
        EXPECT_EQ(view.chooser_mode, r.after) << r.before;
        EXPECT_EQ(view.log_redraw, 2);
        EXPECT_EQ(view.log_scroll, -1);
        EXPECT_EQ(view.shown_spell, -1);
    }
}

TEST_F(MessageLogTest, RemovingALineMarksTheLog) {
    // Gives three lines, "a " and "b " with the blank that stands for the forced break, then "c".
    // Index 1 is the middle one.
    add_log_message("&cWa&rb&rc");
    // Adding the message has already set the mark, so it is cleared to show that the removal sets
    // it again.
    view.log_redraw = 0;
    remove_log_line(1);
    EXPECT_EQ(message_log, (std::vector<std::string>{"&cWa ", "&cWc"}));
    EXPECT_EQ(view.log_redraw, 2);
    remove_log_line(5);  // no such line
    EXPECT_EQ(message_log.size(), 2u);
}

TEST_F(MessageLogTest, WithoutAWorldViewOnlyTheLogChanges) {
    // With an empty stack there is no view to update, so adding a message must cope without one
    // and still store the line.
    screen_stack.clear();
    add_log_message("&cWalone");
    EXPECT_EQ(message_log, (std::vector<std::string>{"&cWalone"}));
}

}  // namespace
