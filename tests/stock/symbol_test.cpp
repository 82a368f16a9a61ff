// Symbol templates and .sym files.
#include <gtest/gtest.h>

#include "fixture_builder.h"
#include "stock/symbol_template.h"
#include "truncation.h"

namespace {

// A 3 × 2 symbol (pixels 0x11 to 0x16, column by column) and an unnamed 0 × 4 one.
std::vector<uint8_t> symbol_file(int32_t version) {
    // Each record is a name, width, height and then width × height pixel bytes. The second has 0 ×
    // 4 = 0 pixels, so its record ends right after the height.
    return FixtureBytes()
        .i32(version)
        .i32(2)
        .name("Rune")
        .i16(3)
        .i16(2)
        .raw({0x11, 0x12, 0x13, 0x14, 0x15, 0x16})
        .no_name()
        .i16(0)
        .i16(4)
        .bytes;
}

TEST(SymbolFile, ReadsWidthTimesHeightPixelsColumnByColumn) {
    for (int32_t version : {40024, 45100}) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> bytes = symbol_file(version);
        ParsedDefFile<SymbolTemplate> file;
        ASSERT_EQ(parse_def_file(symbol_file_io(), bytes.data(), bytes.size(), file), DefFileResult::loaded);
        ASSERT_EQ(file.records.size(), 2u);
        const SymbolTemplate& rune = *file.records[0];
        EXPECT_EQ(rune.name, "Rune");
        EXPECT_EQ(rune.pixels.size(), 6u);
        // Column by column: (x, y) at x × height + y.
        EXPECT_EQ(symbol_pixel(rune, 0, 1), 0x12);
        // With a height of 2, (1, 0) is at 1 × 2 + 0 = 2, the third byte, 0x13. Read row by row it
        // would be 0x12.
        EXPECT_EQ(symbol_pixel(rune, 1, 0), 0x13);
        EXPECT_EQ(symbol_pixel(rune, 2, 1), 0x16);
        // Outside the symbol the lookup gives 0: x = 3 equals the width and would point at index
        // 6, one past the last pixel, and y = -1 would point before the first.
        EXPECT_EQ(symbol_pixel(rune, 3, 0), 0);
        EXPECT_EQ(symbol_pixel(rune, 0, -1), 0);
        const SymbolTemplate& empty = *file.records[1];
        EXPECT_FALSE(empty.name.has_value());
        EXPECT_EQ(empty.width, 0);
        // The height of 4 is kept although there are no pixels, so the size survives a rewrite.
        EXPECT_EQ(empty.height, 4);
        EXPECT_TRUE(empty.pixels.empty());

        ByteWriter out;
        // Symbol files have no trailing lists, hence the empty braces.
        write_def_file(symbol_file_io(), file.records, {}, out);
        EXPECT_EQ(out.bytes(), symbol_file(45100));
    }
}

TEST(SymbolFile, EveryTruncationIsRefused) {
    expect_def_file_refused_at_every_truncation(symbol_file_io(), symbol_file(45100));
}

TEST(SymbolFile, SizesThatCannotBeTrueAreRefused) {
    struct Case {
        const char* what;
        int width, height;
    };
    // Two negative sizes multiply to 6, exactly the number of pixel bytes that follow, so checking
    // the product alone would let them through. In the last case 32767 × 32767 is over a thousand
    // million pixels against 6 bytes.
    const Case cases[] = {{"negative width", -3, 2}, {"negative height", 3, -2}, {"both negative", -3, -2},
                          {"more pixels than the file", 32767, 32767}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes =
            FixtureBytes().i32(45100).i32(1).no_name().i16(c.width).i16(c.height).raw({1, 2, 3, 4, 5, 6}).bytes;
        ParsedDefFile<SymbolTemplate> file;
        EXPECT_EQ(parse_def_file(symbol_file_io(), bytes.data(), bytes.size(), file), DefFileResult::unable_to_load);
        EXPECT_TRUE(file.records.empty());
    }
}

TEST(SymbolTemplate, WriterKeepsThePixelCountTrueToTheSize) {
    SymbolTemplate s;
    s.width = 2;
    s.height = 2;
    s.pixels = {7};  // shorter than the size says
    ByteWriter out;
    write_symbol_template(out, s);
    // 2 × 2 asks for four bytes, so the single 7 is followed by three zeros. Writing only the one
    // byte would make a reader take the next record's bytes as pixels.
    EXPECT_EQ(out.bytes(), FixtureBytes().no_name().i16(2).i16(2).raw({7, 0, 0, 0}).bytes);
}

}  // namespace
