/*
 * Checks how key codes become characters and how those characters edit a fixed-size,
 * zero-terminated buffer. The TypedCharacter tests pass the shift state in directly, while the
 * fixture tests call edit_text_field and key_to_letter, which take Shift and Caps Lock from the
 * host's key state. That state is shared, so the fixture resets it before and after each test;
 * otherwise a held key or a lock would carry over into the next one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/text_entry.h"

namespace {

// Key state comes from the messages the game has removed from the queue.
void press(int vk) {
    // No key-up follows, so Shift stays held until the fixture's reset, and one press of
    // VK_CAPITAL leaves its toggle bit on.
    post_message(WM_KEYDOWN, static_cast<uint32_t>(vk), 1);
    HostMessage m;
    while (PeekMessageA(m)) {
    }
}

class TextEntryTest : public ::testing::Test {
protected:
    void SetUp() override { reset_host_input(); }
    void TearDown() override { reset_host_input(); }

    // Passes each character on as a key code, not as text: "AB" presses the keys A and B and,
    // without Shift, types "ab".
    void type(char* buffer, int32_t size, const std::string& keys) {
        for (char k : keys) edit_text_field(buffer, k, size);
    }
};

TEST(TypedCharacter, KeyTable) {
    struct Row {
        int key;
        char plain, shifted;
    };
    // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so their rows catch a letter range
    // that is one too wide.
    const Row rows[] = {
        {VK_SPACE, ' ', ' '},     {'0', '0', ')'},        {'1', '1', '!'},          {'2', '2', '@'},
        {'3', '3', '#'},          {'4', '4', '$'},        {'5', '5', '%'},          {'6', '6', '^'},
        {'7', '7', '&'},          {'8', '8', '*'},        {'9', '9', '('},          {'A', 'a', 'A'},
        {'Z', 'z', 'Z'},          {VK_OEM_1, ';', ':'},   {VK_OEM_PLUS, '=', '+'},  {VK_OEM_COMMA, ',', '<'},
        {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},  {VK_OEM_3, '`', '~'},
        {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},  {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},
        // Keys that type nothing: the keypad, ENTER, ESC, arrows, function keys, Backspace.
        {VK_NUMPAD0, 0, 0},       {VK_NUMPAD0 + 9, 0, 0}, {VK_MULTIPLY, 0, 0},      {VK_DECIMAL, 0, 0},
        {VK_RETURN, 0, 0},        {VK_ESCAPE, 0, 0},      {VK_LEFT, 0, 0},          {VK_F1, 0, 0},
        {VK_BACK, 0, 0},          {'@', 0, 0},            {'[', 0, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(typed_character(r.key, false), r.plain) << r.key;
        EXPECT_EQ(typed_character(r.key, true), r.shifted) << r.key;
    }
}

TEST(TypedCharacter, ShiftAndCapsCancelOut) {
    struct Row {
        int16_t shift, caps;
        bool shifted;
    };
    // Shift counts by its top bit, 0x8000 (held down), and Caps Lock by its lowest bit (toggled
    // on). Exactly one of them has to be set for a shifted character.
    const Row rows[] = {{0, 0, false},
                        {static_cast<int16_t>(0x8000), 0, true},
                        {0, 1, true},
                        {static_cast<int16_t>(0x8000), 1, false},
                        {static_cast<int16_t>(0x8001), 0, true}};  // Shift's own toggle bit means nothing
    for (const Row& r : rows) EXPECT_EQ(is_shift_in_effect(r.shift, r.caps), r.shifted) << r.shift << " " << r.caps;
}

TEST_F(TextEntryTest, FullFieldReplacesItsLastLetterAndBackspaceShortensIt) {
    // Fifteen bytes hold fourteen letters and the terminator, so A to N fill the field exactly and
    // the next letter has to overwrite the N.
    char field[15] = {};
    type(field, 15, "ABCDEFGHIJKLMN");
    EXPECT_STREQ(field, "abcdefghijklmn");
    edit_text_field(field, 'O', 15);
    EXPECT_STREQ(field, "abcdefghijklmo");
    edit_text_field(field, VK_BACK, 15);
    EXPECT_STREQ(field, "abcdefghijklm");
    edit_text_field(field, VK_BACK, 15);
    EXPECT_STREQ(field, "abcdefghijkl");
    edit_text_field(field, 'P', 15);
    EXPECT_STREQ(field, "abcdefghijklp");
}

TEST_F(TextEntryTest, KeysThatTypeNothingLeaveTheField) {
    char field[15] = {};
    // With nothing to remove, Backspace must not step back before the start of the buffer.
    edit_text_field(field, VK_BACK, 15);
    EXPECT_STREQ(field, "");
    std::strcpy(field, "ab");
    for (int key : {VK_NUMPAD0, VK_NUMPAD0 + 5, VK_NUMPAD0 + 9, VK_RETURN, VK_ESCAPE, VK_UP, VK_F1 + 3})
        edit_text_field(field, key, 15);
    EXPECT_STREQ(field, "ab");
}

// One field collects all three states in turn: '1' with neither key, '!' and 'A' under Caps Lock,
// then '1' and 'a' once Shift cancels it.
TEST_F(TextEntryTest, ShiftAndCapsLockFromTheKeyState) {
    char field[40] = {};
    edit_text_field(field, '1', 40);
    press(VK_CAPITAL);  // Caps Lock alone shifts digits too
    ASSERT_NE(GetKeyState(VK_CAPITAL) & 1, 0);
    edit_text_field(field, '1', 40);
    edit_text_field(field, 'A', 40);
    press(VK_SHIFT);  // with both, neither
    edit_text_field(field, '1', 40);
    edit_text_field(field, 'A', 40);
    EXPECT_STREQ(field, "1!A1a");
}

// With the flag set, an unshifted letter key gains 32, from 81 to 113, which is its lower-case
// code. Without the flag, or with a shift in effect, the key code comes back unchanged, as do keys
// that are not letters.
TEST_F(TextEntryTest, KeyToLetterFoldsUnshiftedLetters) {
    EXPECT_EQ(key_to_letter('Q', true), 113);
    EXPECT_EQ(key_to_letter('Q', false), 81);
    EXPECT_EQ(key_to_letter(VK_ESCAPE, true), VK_ESCAPE);
    EXPECT_EQ(key_to_letter('5', true), '5');
    press(VK_SHIFT);
    EXPECT_EQ(key_to_letter('Q', true), 81);
    press(VK_CAPITAL);
    EXPECT_EQ(key_to_letter('Q', true), 113);
}

TEST_F(TextEntryTest, TinyOrUnterminatedFieldsStayInBounds) {
    // A size of 1 has room for a terminator only, so the call leaves the byte as it is and does
    // not even clear it.
    char one[1] = {'x'};
    edit_text_field(one, 'A', 1);
    EXPECT_EQ(one[0], 'x');
    // No terminator inside the size: the field is treated as full and gets one.
    char full[4] = {'a', 'b', 'c', 'd'};
    // The field counts as three letters long, so 'e' replaces the 'c' and the terminator replaces
    // the 'd'. Comparing four bytes by length checks that last byte too.
    edit_text_field(full, 'E', 4);
    EXPECT_EQ(std::string(full, 4), std::string("ab") + 'e' + '\0');
    char cut[4] = {'a', 'b', 'c', 'd'};
    // Backspace starts from the same length of three, so it removes the 'c' and not only the 'd'.
    edit_text_field(cut, VK_BACK, 4);
    EXPECT_STREQ(cut, "ab");
}

}  // namespace
