// The StringList file form: bytes, round trips, refused counts and the merge.
#include <gtest/gtest.h>

#include <vector>

#include "platform/string_list.h"

namespace {

// Runs a list through write_string_list so that tests can compare or reread the exact file bytes.
std::vector<uint8_t> bytes_of(const StringList& list) {
    ByteWriter out;
    write_string_list(list, out);
    return out.bytes();
}

TEST(StringListFile, NullAndEmptyNamesAreWrittenAsLengthZero) {
    StringList list = {std::string("stock"), std::nullopt, std::string()};
    // A four-byte count, low byte first, then for each name a two-byte length and its characters
    // without a terminator. The null and the empty name both shrink to the length 0, 0, so a
    // reader cannot tell them apart.
    const std::vector<uint8_t> expected = {3, 0, 0, 0, 5, 0, 's', 't', 'o', 'c', 'k', 0, 0, 0, 0};
    EXPECT_EQ(bytes_of(list), expected);

    ByteReader in(expected);
    // The old entry must disappear, because reading replaces the list instead of adding to it.
    StringList back = {std::string("old")};
    ASSERT_TRUE(read_string_list(back, in));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], std::string("stock"));
    EXPECT_FALSE(back[1].has_value());
    EXPECT_FALSE(back[2].has_value());  // the empty name comes back as no name
    EXPECT_TRUE(in.at_end());
}

TEST(StringListFile, NegativeLengthsReadAsNoName) {
    // The length 0xFF, 0xFF is -1 as a signed 16-bit number. No characters follow it, so the next
    // two bytes are already the length 1 of "a".
    const std::vector<uint8_t> bytes = {2, 0, 0, 0, 0xFF, 0xFF, 1, 0, 'a'};
    ByteReader in(bytes);
    StringList list;
    ASSERT_TRUE(read_string_list(list, in));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[0].has_value());
    EXPECT_EQ(list[1], std::string("a"));
}

TEST(StringListFile, RefusesWhatTheFileCannotHold) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"count larger than the file", {0xE8, 0x03, 0, 0, 0, 0, 0, 0}},
        {"count near 2^32", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {"name cut short", {1, 0, 0, 0, 9, 0, 'a', 'b'}},
        {"count cut short", {1, 0}},
        {"length missing", {2, 0, 0, 0, 0, 0}},
    };
    // The first row claims 0x03E8 = 1000 names with four bytes left, while their lengths alone
    // would need 2000.
    for (const auto& c : cases) {
        ByteReader in(c.bytes);
        // Starting with an entry shows that a refused read empties the list and leaves neither old
        // nor half-read names.
        StringList list = {std::string("kept?")};
        EXPECT_FALSE(read_string_list(list, in)) << c.name;
        EXPECT_TRUE(list.empty()) << c.name;
        EXPECT_TRUE(in.failed()) << c.name;
    }
}

TEST(StringListFile, RoundTripKeepsOrderAndCase) {
    // The 300 letters need both length bytes (0x2C, 0x01). An empty string would not fit here,
    // since it comes back as null and the lists would differ.
    StringList list = {std::string("Human"), std::string("elf"), std::nullopt, std::string(300, 'x')};
    std::vector<uint8_t> bytes = bytes_of(list);
    ByteReader in(bytes);
    StringList back;
    ASSERT_TRUE(read_string_list(back, in));
    EXPECT_EQ(back, list);
}

TEST(StringListMerge, AppendsOnlyNamesTheDestinationLacks) {
    const struct {
        const char* name;
        StringList dest;
        StringList source;
        StringList result;
    } cases[] = {
        {"case-blind match", {std::string("stock")}, {std::string("Stock"), std::string("human")},
         {std::string("stock"), std::string("human")}},
        {"earlier appends count", {}, {std::string("a"), std::string("A"), std::string("b")},
         {std::string("a"), std::string("b")}},
        {"null and empty skipped", {std::nullopt}, {std::nullopt, std::string(), std::string("x")},
         {std::nullopt, std::string("x")}},
        {"destination unsorted and kept", {std::string("Zed"), std::string("abe")}, {std::string("ZED"), std::string("cat")},
         {std::string("Zed"), std::string("abe"), std::string("cat")}},
    };
    for (const auto& c : cases) {
        // The merge changes its first argument and the rows are const, so each case works on a
        // copy. In the second row "a" is appended first, and "A" is then refused because of it.
        StringList dest = c.dest;
        merge_string_list(dest, c.source);
        EXPECT_EQ(dest, c.result) << c.name;
    }
}

}  // namespace
