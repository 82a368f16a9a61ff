/*
 * Checks how 24-bit BMP files are read, through the loaders that fill vectors and the readers that
 * fill a caller's buffer. Each picture starts as a BmpRecipe, which make_bmp turns into bytes in
 * memory; the fixture writes those bytes into a folder of its own, and the path goes to the
 * function under test. The colour functions supply both the bytes written and the values expected
 * back, so the two sides must keep the same (x, y) convention. Good, refused and randomly damaged
 * files are covered, as well as what the outputs hold after a failure.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/binary_io.h"
#include "platform/bmp.h"
#include "platform/random.h"

namespace {

// How a test picture is written; the defaults make a good 24-bit file.
struct BmpRecipe {
    // The cases below name these fields in designated initializers, which must follow the
    // declaration order, so moving a field breaks their compilation.
    int32_t width = 2;
    int32_t height = 2;
    uint16_t bit_count = 24;
    uint32_t compression = 0;
    uint32_t header_size = 40;
    const char* mark = "BM";
    // Signed and 64 bits wide so that -1 stays apart from the full range of 32-bit offsets, such
    // as the 0xFFFFFFF0 used below.
    int64_t pixel_offset = -1;   // -1: right after the headers
    int64_t cut_bytes = 0;       // bytes removed from the end of the file
    bool pad_rows = true;        // the file's 4-byte row padding
    uint32_t extra_header = 0;   // bytes between the info header and the pixels
};

// Pixel (x, y), y counted from the bottom as stored: distinct bytes everywhere.
uint8_t blue_of(int x, int y) { return static_cast<uint8_t>(10 + x * 16 + y); }
// In the small pictures used here the channels stay in separate ranges: at 5x3 blue ends at 76,
// green at 134 and red starts at 200. A swapped channel therefore cannot pass as a right one.
uint8_t green_of(int x, int y) { return static_cast<uint8_t>(100 + x * 7 + y * 3); }
uint8_t red_of(int x, int y) { return static_cast<uint8_t>(200 + x + y * 5); }

// Writes the 14-byte file header, the info header, any extra bytes and then the rows. Header
// fields are written as the recipe gives them, even when they contradict the data that follows.
std::vector<uint8_t> make_bmp(const BmpRecipe& r) {
    ByteWriter out;
    // With the defaults this is 14 + 40 + 0 = 54, and extra_header = 20 moves the pixels to 74.
    const uint32_t header_bytes = 14 + r.header_size + r.extra_header;
    const uint32_t offset = r.pixel_offset < 0 ? header_bytes : static_cast<uint32_t>(r.pixel_offset);
    out.write_u8(static_cast<uint8_t>(r.mark[0]));
    out.write_u8(static_cast<uint8_t>(r.mark[1]));
    out.write_u32(0);  // file size: not looked at
    out.write_u32(0);
    out.write_u32(offset);
    out.write_u32(r.header_size);
    out.write_i32(r.width);
    out.write_i32(r.height);
    out.write_u16(1);
    out.write_u16(r.bit_count);
    out.write_u32(r.compression);
    out.write_u32(0);
    out.write_i32(2835);
    out.write_i32(2835);
    out.write_u32(0);
    out.write_u32(0);
    // The fields above always take 40 bytes. A header_size of 12 thus changes the stored size and
    // the default offset (14 + 12 = 26), not the number of bytes written.
    if (r.header_size > 40) out.write_zeros(r.header_size - 40);
    out.write_zeros(r.extra_header);
    // Sides that are zero, negative or at least 64 are painted as 2, so a header claiming
    // 8192x8192 is followed by just 2x2 pixels.
    const int w = r.width > 0 && r.width < 64 ? r.width : 2;
    const int h = r.height > 0 && r.height < 64 ? r.height : 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            out.write_u8(blue_of(x, y));
            out.write_u8(green_of(x, y));
            out.write_u8(red_of(x, y));
        }
        // Three pixels take 9 bytes, so pad runs over 9, 10 and 11 and the row ends at 12; four
        // pixels take 12 and get none. The filler is nonzero so that padding taken for pixels
        // shows up.
        if (r.pad_rows)
            for (int pad = w * 3; pad % 4 != 0; ++pad) out.write_u8(0xEE);
    }
    std::vector<uint8_t> bytes = out.bytes();
    // cut_bytes must not exceed the size built so far, since the subtraction is unsigned.
    bytes.resize(bytes.size() - static_cast<size_t>(r.cut_bytes));
    return bytes;
}

class BmpFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time in separate processes
        // out of each other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("vessmark_bmp_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Returns the path of the written file. Calls that keep the default name replace the previous
    // picture, which is why the loops can use one file for all their cases.
    std::string write(const std::vector<uint8_t>& bytes, const std::string& name = "picture.bmp") {
        const std::string path = (folder_ / name).string();
        FILE* f = std::fopen(path.c_str(), "wb");
        // An empty vector may have a null data pointer, so the write is skipped and a file of zero
        // bytes is left.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }

    std::filesystem::path folder_;
};

struct GoodCase {
    const char* what;
    BmpRecipe recipe;
};

TEST_F(BmpFiles, GoodPicturesGiveTheirPixelsPackedBottomUpInRgbOrder) {
    const GoodCase cases[] = {
        {"4 wide, rows need no padding", {.width = 4, .height = 2}},
        {"3 wide, rows padded to 12 bytes", {.width = 3, .height = 3}},
        {"5 wide, rows padded to 16 bytes", {.width = 5, .height = 2}},
        {"1x1", {.width = 1, .height = 1}},
        {"last row's padding missing", {.width = 3, .height = 2, .cut_bytes = 3}},
        {"longer info header (version 5)", {.width = 3, .height = 2, .header_size = 124}},
        {"pixels further on than the headers", {.width = 2, .height = 2, .extra_header = 20}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write(make_bmp(c.recipe));
        BmpInfoHeader info;
        std::vector<uint8_t> rgb;
        // A failure here must leave the test, because the pixel loop below indexes into rgb.
        ASSERT_TRUE(load_bmp_rgb(path, info, rgb));
        EXPECT_EQ(info.width, c.recipe.width);
        EXPECT_EQ(info.height, c.recipe.height);
        EXPECT_EQ(info.bit_count, 24);
        // make_bmp stores 0 in the image size field, so this value has to be worked out by the
        // loader. It counts packed bytes without padding: 27 for 3x3, though the file holds 36.
        EXPECT_EQ(info.image_size, static_cast<uint32_t>(c.recipe.width * c.recipe.height * 3));
        ASSERT_EQ(rgb.size(), static_cast<size_t>(c.recipe.width * c.recipe.height * 3));
        for (int y = 0; y < c.recipe.height; ++y) {
            for (int x = 0; x < c.recipe.width; ++x) {
                // Rows follow each other without gaps: at width 3, pixel (1, 1) starts at (1 * 3 +
                // 1) * 3 = 12, while in the file its row begins 12 bytes in.
                const uint8_t* p = &rgb[(static_cast<size_t>(y) * c.recipe.width + x) * 3];
                EXPECT_EQ(p[0], red_of(x, y)) << x << "," << y;
                EXPECT_EQ(p[1], green_of(x, y)) << x << "," << y;
                EXPECT_EQ(p[2], blue_of(x, y)) << x << "," << y;
            }
        }
    }
}

struct BadCase {
    const char* what;
    BmpRecipe recipe;
};

// In the short case 36 pixel bytes lose 8, leaving 28 where two full rows and 9 bytes need 33. The
// huge offset plus 16 pixel bytes would wrap to 0 in 32-bit arithmetic.
TEST_F(BmpFiles, BadPicturesGiveAnEmptyRecord) {
    const BadCase cases[] = {
        {"no BM mark", {.mark = "MB"}},
        {"32 bits a pixel", {.bit_count = 32}},
        {"8 bits a pixel", {.bit_count = 8}},
        {"compressed", {.compression = 1}},
        {"old 12-byte core header", {.header_size = 12}},
        {"pixel data cut short", {.width = 3, .height = 3, .cut_bytes = 8}},
        {"pixels without row padding", {.width = 3, .height = 3, .pad_rows = false}},
        {"offset past the end of the file", {.pixel_offset = 5000}},
        {"offset huge", {.pixel_offset = 0xFFFFFFF0}},
        {"offset inside the headers", {.pixel_offset = 20}},
        {"width 0", {.width = 0}},
        {"negative height (top-down)", {.height = -2}},
        {"width past 8192", {.width = 8193}},
        {"height of a lying header", {.height = 0x7FFFFFFF}},
        {"both sides at the limit but no pixels", {.width = 8192, .height = 8192}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write(make_bmp(c.recipe));
        BmpInfoHeader info;
        // Stale values go in so that the checks below prove a refusal clears the record and the
        // vector.
        info.width = 77;
        std::vector<uint8_t> rgb = {1, 2, 3};
        EXPECT_FALSE(load_bmp_rgb(path, info, rgb));
        EXPECT_EQ(info.width, 0);
        EXPECT_EQ(info.height, 0);
        EXPECT_TRUE(rgb.empty());
        std::vector<uint8_t> rgba = {1, 2, 3, 4};
        EXPECT_FALSE(load_bmp_rgba(path, info, rgba));
        EXPECT_TRUE(rgba.empty());
    }
}

TEST_F(BmpFiles, MissingEmptyAndShortFilesAreRefused) {
    BmpInfoHeader info;
    std::vector<uint8_t> rgb;
    EXPECT_FALSE(load_bmp_rgb((folder_ / "absent.bmp").string(), info, rgb));
    EXPECT_FALSE(load_bmp_rgb(write({}, "empty.bmp"), info, rgb));
    // The mark is right, but the file ends before the file header does.
    EXPECT_FALSE(load_bmp_rgb(write({'B', 'M', 0, 0}, "short.bmp"), info, rgb));
    EXPECT_FALSE(load_bmp_rgb(folder_.string(), info, rgb));  // a folder
    EXPECT_TRUE(rgb.empty());
}

// Damaged headers and cut files either read as a consistent picture or are refused; under the
// sanitizers this also shows that no byte outside the file is read.
TEST_F(BmpFiles, DamagedFilesNeverReadOutsideThemselves) {
    const std::vector<uint8_t> good = make_bmp({.width = 5, .height = 3});
    // A fixed seed makes each run draw the same damage, so a failing round can be repeated.
    random_state = 4242;
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> bytes = good;
        const int damage = 1 + random_below(3);
        // Damage falls on the 54 header bytes, and two hits may land on the same one. The right
        // side of the assignment is evaluated first, so the new value is drawn before its
        // position.
        for (int d = 0; d < damage; ++d)
            bytes[static_cast<size_t>(random_below(54))] = static_cast<uint8_t>(random_below(256));
        // About one round in three also cuts the file, possibly down to nothing.
        if (random_below(3) == 0) bytes.resize(static_cast<size_t>(random_below(static_cast<int32_t>(bytes.size()))));
        BmpInfoHeader info;
        std::vector<uint8_t> rgb;
        if (load_bmp_rgb(write(bytes), info, rgb)) {
            ASSERT_GT(info.width, 0);
            ASSERT_GT(info.height, 0);
            ASSERT_EQ(rgb.size(), static_cast<size_t>(info.width) * static_cast<size_t>(info.height) * 3);
            // Each packed pixel needs three bytes of its own in the file, so a larger result would
            // have come from somewhere else.
            ASSERT_LE(rgb.size(), bytes.size());
        } else {
            ASSERT_TRUE(rgb.empty());
            ASSERT_EQ(info.width, 0);
        }
    }
}

TEST_F(BmpFiles, RgbaMakesOnlyPureBlackTransparent) {
    const uint8_t bgr[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};  // blue, green, red
    std::vector<uint8_t> bytes = make_bmp({.width = 4, .height = 1});
    // Four pixels fill 12 bytes with no padding, so the single row can be overwritten in place
    // from offset 54.
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 3; ++b) bytes[54 + i * 3 + b] = bgr[i][b];
    BmpInfoHeader info;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(load_bmp_rgba(write(bytes), info, rgba));
    ASSERT_EQ(rgba.size(), 16u);
    // The second pixel, with blue 1, becomes 0, 0, 1, 255: the channels are reversed and one
    // nonzero channel is enough to make it opaque.
    const uint8_t expected[16] = {0, 0, 0, 0, 0, 0, 1, 255, 1, 0, 0, 255, 0, 1, 0, 255};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(rgba[i], expected[i]) << i;
}

TEST_F(BmpFiles, CallerBufferIsFilledOnlyWhenThePictureFits) {
    const std::string path = write(make_bmp({.width = 3, .height = 2}));
    std::vector<uint8_t> buffer(18, 0xAB);
    BmpInfoHeader info;
    info.width = 99;
    // The picture needs 3 * 2 * 3 = 18 bytes, so 17 is one too few. Unlike load_bmp_rgb, a refusal
    // here leaves the caller's record as it was.
    EXPECT_FALSE(read_bmp_with_info(path, buffer.data(), 17, info));
    EXPECT_EQ(info.width, 99);
    EXPECT_EQ(buffer[0], 0xAB);
    EXPECT_FALSE(read_bmp_with_info(write({'X', 'Y'}, "bad.bmp"), buffer.data(), buffer.size(), info));
    EXPECT_EQ(info.width, 99);

    ASSERT_TRUE(read_bmp_with_info(path, buffer.data(), buffer.size(), info));
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.image_size, 18u);
    EXPECT_EQ(buffer[0], red_of(0, 0));
    // Byte 17 is the last channel of pixel (2, 1): (1 * 3 + 2) * 3 + 2.
    EXPECT_EQ(buffer[17], blue_of(2, 1));

    // The two buffers start with different fill values, so they can be equal only if both readers
    // wrote all 18 bytes.
    std::vector<uint8_t> plain(18, 0);
    EXPECT_TRUE(read_bmp_pixels(path, plain.data(), plain.size()));
    EXPECT_EQ(plain, buffer);
}

}  // namespace
