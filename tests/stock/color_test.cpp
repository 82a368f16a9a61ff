// Colour templates and .col files.
#include <gtest/gtest.h>

#include "fixture_builder.h"
#include "stock/color_template.h"
#include "stock_folder.h"
#include "truncation.h"

namespace {

// Two colours, the second without a name, every byte different.
std::vector<uint8_t> two_colour_file(int32_t version) {
    // The count of 2 has to match the records that follow. Each record is a name, then three low
    // and three high bytes.
    return FixtureBytes()
        .i32(version)
        .i32(2)
        .name("Ochre")
        .raw({0x10, 0x20, 0x30, 0xF0, 0xE0, 0xD0})
        .no_name()
        .raw({1, 2, 3, 4, 5, 6})
        .bytes;
}

TEST(ColorFile, ReadsEveryFieldAndWritesTheSameBytes) {
    // 40000 is the oldest version accepted for colours and 45100 the newest. What follows the
    // version number is the same in all three.
    for (int32_t version : {40000, 44000, 45100}) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> bytes = two_colour_file(version);
        ParsedDefFile<ColorTemplate> file;
        ASSERT_EQ(parse_def_file(color_file_io(), bytes.data(), bytes.size(), file), DefFileResult::loaded);
        ASSERT_EQ(file.records.size(), 2u);
        const ColorTemplate& a = *file.records[0];
        EXPECT_EQ(a.name, "Ochre");
        EXPECT_EQ((std::vector<int>{a.low_red, a.low_green, a.low_blue, a.high_red, a.high_green, a.high_blue}),
                  (std::vector<int>{0x10, 0x20, 0x30, 0xF0, 0xE0, 0xD0}));
        const ColorTemplate& b = *file.records[1];
        EXPECT_FALSE(b.name.has_value());
        EXPECT_EQ(b.high_blue, 6);

        ByteWriter out;
        write_def_file(color_file_io(), file.records, {}, out);
        // Saving writes the newest version whatever was read, so a file read as 40000 differs from
        // the output in its version number alone.
        EXPECT_EQ(out.bytes(), two_colour_file(45100));
    }
}

TEST(ColorFile, EveryTruncationIsRefused) {
    expect_def_file_refused_at_every_truncation(color_file_io(), two_colour_file(45100));
}

TEST(ColorTemplate, LightnessBlendsLowAndHighTruncated) {
    struct Case {
        int low, high, lightness, shown;
    };
    // Results are cut, not rounded: 0 to 255 at 50 is 127.5 and gives 127, and 1 to 2 at 50 gives
    // 1. Going down, 255 to 0 at 1 is 252.45 and gives 252.
    const Case cases[] = {{0, 255, 50, 127}, {0, 255, 0, 0}, {0, 255, 100, 255}, {200, 100, 50, 150},
                          {255, 0, 1, 252}, {1, 2, 50, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(blend_color_channel(static_cast<uint8_t>(c.low), static_cast<uint8_t>(c.high), c.lightness), c.shown)
            << c.low << " " << c.high << " " << c.lightness;
}

class ColorListTest : public StockFolderTest {
protected:
    void TearDown() override {
        // The colour list is global, so colours left in it would reach the next test.
        clear_color_template_list();
        StockFolderTest::TearDown();
    }
};

TEST_F(ColorListTest, AReloadNumbersTheSecondFilesColoursAfterTheFirsts) {
    write_stock_file("one.col", two_colour_file(45100));
    write_stock_file("two.col", FixtureBytes().i32(40000).i32(1).name("Teal").raw({0, 1, 2, 3, 4, 5}).bytes);
    reload_color_list(StringList{"one", "two"});
    ASSERT_EQ(color_template_list.size(), 3u);
    EXPECT_EQ(color_template_list[2]->name, "Teal");

    // Appending keeps the three colours and adds one. Loading with true empties the list first, so
    // the same file then leaves a single colour.
    ASSERT_TRUE(append_color_file("two"));
    EXPECT_EQ(color_template_list.size(), 4u);
    ASSERT_TRUE(load_color_file("two", true));
    EXPECT_EQ(color_template_list.size(), 1u);
}

}  // namespace
