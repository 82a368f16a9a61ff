// The burning title picture: what a build paints (background, artwork, menu panel), artwork
// that does not fit, and the fire's steps.
#include "app_fixture.h"

#include "app/title_panels.h"
#include "platform/game_files.h"

using namespace test_spine;

namespace {

// Artwork pixels as rows from the bottom, RGB.
struct Artwork {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> rgb;
    uint8_t* at(int k, int j) { return &rgb[(static_cast<size_t>(j) * width + k) * 3]; }
};

Artwork make_artwork(int32_t width, int32_t height, uint8_t red) {
    Artwork a{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3, 0)};
    for (size_t i = 0; i < a.rgb.size(); i += 3) a.rgb[i] = red;
    return a;
}

class TitleFireTest : public SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        old_root_ = game_root();
        forget_title_artwork();
    }
    void TearDown() override {
        forget_title_artwork();
        set_game_root(old_root_);
        SpineTest::TearDown();
    }
    // The artwork as if art/title.bmp had been read.
    void use_artwork(const Artwork& a) {
        title_bitmap = a.rgb;
        title_bitmap_info = BmpInfoHeader{};
        title_bitmap_info.width = a.width;
        title_bitmap_info.height = a.height;
        title_bitmap_read = true;
    }
    uint8_t* pixel(int column, int row) { return &title_picture[title_pixel_index(column, row) * 4]; }
    int16_t& timer(int column, int row) { return title_burn_timers[title_pixel_index(column, row)]; }
    // A background picture without panel, artwork or fire.
    void blank_picture() {
        use_artwork(make_artwork(1, 1, 0));
        build_title_fire();
        restore_title_background(PictureRect{0, 639, 0, 479});
        std::fill(title_burn_timers.begin(), title_burn_timers.end(), int16_t{0});
        for (size_t i = 0; i < TITLE_PICTURE_PIXELS; ++i) title_picture[i * 4 + 3] = PIXEL_BACKGROUND;
    }
    std::string old_root_;
};

TEST_F(TitleFireTest, BuildPaintsTheGradientAndTheMenuPanel) {
    set_game_root("/nonexistent");  // no artwork: background and panel only
    build_title_fire();
    ASSERT_TRUE(title_picture_ready());
    EXPECT_EQ(title_fire_tick, 1);
    const struct {
        int column, row;
        uint8_t red, green, blue, state;
    } pixels[] = {
        {0, 0, 50, 25, 0, PIXEL_BACKGROUND},      {639, 479, 209, 104, 0, PIXEL_BACKGROUND},
        {99, 200, 116, 58, 0, PIXEL_BACKGROUND},  {100, 100, 70, 70, 70, PIXEL_PANEL},
        {102, 200, 70, 70, 70, PIXEL_PANEL},      {103, 200, 50, 50, 50, PIXEL_PANEL},
        {300, 312, 70, 70, 70, PIXEL_PANEL},      {300, 311, 50, 50, 50, PIXEL_PANEL},
        {539, 314, 70, 70, 70, PIXEL_PANEL},      {540, 314, 154, 77, 0, PIXEL_BACKGROUND},
        {300, 315, 155, 77, 0, PIXEL_BACKGROUND}, {300, 99, 83, 41, 0, PIXEL_BACKGROUND},
    };
    for (const auto& p : pixels) {
        const uint8_t* q = pixel(p.column, p.row);
        EXPECT_EQ(q[0], p.red) << p.column << "," << p.row;
        EXPECT_EQ(q[1], p.green) << p.column << "," << p.row;
        EXPECT_EQ(q[2], p.blue) << p.column << "," << p.row;
        EXPECT_EQ(q[3], p.state) << p.column << "," << p.row;
    }
    for (int16_t t : title_burn_timers) ASSERT_EQ(t, 0);
}

TEST_F(TitleFireTest, ArtworkHangsFromRow459AndOnlyItsLowerEdgesCarryFire) {
    // 5 x 3: a dark middle column stays background; the rest is bright.
    Artwork a = make_artwork(5, 3, 200);
    for (int j = 0; j < 3; ++j) a.at(2, j)[0] = 29;
    a.at(4, 0)[0] = 0;  // the lowest pixel of the last column is dark: the one above is an edge
    use_artwork(a);
    build_title_fire();
    const int x0 = (639 - 5) / 2;  // 317
    EXPECT_EQ(pixel(x0, 459)[3], PIXEL_BURNABLE);
    EXPECT_EQ(pixel(x0, 459)[0], 200);
    EXPECT_EQ(pixel(x0, 460)[3], PIXEL_BACKGROUND);
    EXPECT_EQ(pixel(x0, 456)[3], PIXEL_BACKGROUND);
    EXPECT_EQ(pixel(x0 - 1, 458)[3], PIXEL_BACKGROUND);
    for (int row = 457; row <= 459; ++row) EXPECT_EQ(pixel(x0 + 2, row)[3], PIXEL_BACKGROUND) << row;
    // Lowest artwork row 457: fire starts there; the rows above rest on burnable pixels.
    for (int k : {0, 1, 3}) {
        EXPECT_GE(timer(x0 + k, 457), 1);
        EXPECT_LE(timer(x0 + k, 457), 500);
        EXPECT_EQ(timer(x0 + k, 458), 0);
        EXPECT_EQ(timer(x0 + k, 459), 0);
    }
    EXPECT_EQ(pixel(x0 + 4, 457)[3], PIXEL_BACKGROUND);
    EXPECT_GE(timer(x0 + 4, 458), 1);
    EXPECT_EQ(timer(x0 + 4, 459), 0);
}

TEST_F(TitleFireTest, ArtworkLargerThanThePictureIsClipped) {
    const struct { int32_t width, height; } sizes[] = {{700, 500}, {640, 460}, {2000, 1200}, {1, 2000}};
    for (const auto& s : sizes) {
        Artwork a = make_artwork(s.width, s.height, 0);
        // Each artwork column k and row j carries k mod 200 + 40 and j mod 200 + 40.
        for (int j = 0; j < s.height; ++j)
            for (int k = 0; k < s.width; ++k) {
                a.at(k, j)[0] = static_cast<uint8_t>(k % 200 + 40);
                a.at(k, j)[1] = static_cast<uint8_t>(j % 200 + 40);
            }
        use_artwork(a);
        build_title_fire();  // ASan reports any write outside the buffers
        const int x_offset = (639 - s.width) / 2;
        for (int column : {0, 320, 639}) {
            const int k = column - x_offset;
            if (k < 0 || k >= s.width) continue;
            const int row = 400;  // above the panel
            const int j = row + s.height - 460;
            if (j < 0 || j >= s.height) continue;
            EXPECT_EQ(pixel(column, row)[0], k % 200 + 40) << s.width << "x" << s.height << " column " << column;
            EXPECT_EQ(pixel(column, row)[1], j % 200 + 40) << s.width << "x" << s.height << " column " << column;
        }
        EXPECT_EQ(pixel(0, 460)[3], PIXEL_BACKGROUND) << "nothing above row 459";
        EXPECT_EQ(pixel(300, 200)[3], PIXEL_PANEL) << "the panel covers the artwork";
    }
}

TEST_F(TitleFireTest, TheGeneratedArtworkIsReadOnceAndTheFireStartsAnew) {
    set_game_root(VESSMARK_GAME_DIR);
    build_title_fire();
    ASSERT_TRUE(title_bitmap_read) << "art/title.bmp was not read";
    size_t burnable = 0;
    for (size_t i = 0; i < TITLE_PICTURE_PIXELS; ++i) burnable += title_picture[i * 4 + 3] == PIXEL_BURNABLE;
    EXPECT_GT(burnable, 1000u);
    const uint8_t* cached = title_bitmap.data();
    const uint8_t* buffer = title_picture.data();

    for (int i = 0; i < 50; ++i) update_title_fire();
    title_fire_tick = 777;
    set_game_root("/nonexistent");  // a second build does not read the file again
    build_title_fire();
    EXPECT_EQ(title_bitmap.data(), cached);
    EXPECT_EQ(title_picture.data(), buffer);
    EXPECT_EQ(title_fire_tick, 1);
    size_t again = 0;
    for (size_t i = 0; i < TITLE_PICTURE_PIXELS; ++i) again += title_picture[i * 4 + 3] == PIXEL_BURNABLE;
    EXPECT_EQ(again, burnable) << "the fire of the first build burnt on";
}

TEST_F(TitleFireTest, BurningPixelsActWhenTheTickIsAMultipleOfTheirTimer) {
    const struct {
        int16_t timer;
        int16_t tick;
        bool acts;
    } cases[] = {{1, 1, true},   {1, 29999, true}, {500, 499, false}, {500, 500, true}, {500, 1000, true},
                 {500, 0, true}, {7, 0, true},     {7, 13, false},    {7, 14, true}};
    for (const auto& c : cases) {
        blank_picture();
        pixel(10, 50)[3] = PIXEL_BURNABLE;
        timer(10, 50) = c.timer;
        title_fire_tick = c.tick;
        update_title_fire();
        EXPECT_EQ(pixel(10, 49)[3] == PIXEL_BURNABLE, c.acts) << "timer " << c.timer << " tick " << c.tick;
    }
}

TEST_F(TitleFireTest, FireTrickles) {
    blank_picture();
    title_fire_tick = 6;
    // A background pixel below catches fire with the burning pixel's period.
    pixel(10, 50)[3] = PIXEL_BURNABLE;
    timer(10, 50) = 3;
    // A burnable pixel below turns red and keeps its own timer.
    pixel(20, 50)[3] = PIXEL_BURNABLE;
    timer(20, 50) = 2;
    pixel(20, 49)[3] = PIXEL_BURNABLE;
    pixel(20, 49)[0] = 222;
    timer(20, 49) = 0;
    // A pixel without a timer, and one that is not burnable, do nothing.
    pixel(30, 50)[3] = PIXEL_BURNABLE;
    pixel(40, 50)[3] = PIXEL_REPAINTED;
    timer(40, 50) = 1;
    // Panel below: lit up to row 420, left alone above.
    pixel(50, 420)[3] = PIXEL_BURNABLE;
    timer(50, 420) = 1;
    pixel(50, 419)[3] = PIXEL_PANEL;
    pixel(60, 421)[3] = PIXEL_BURNABLE;
    timer(60, 421) = 1;
    pixel(60, 420)[3] = PIXEL_PANEL;
    const uint8_t panel_before[4] = {pixel(60, 420)[0], pixel(60, 420)[1], pixel(60, 420)[2], pixel(60, 420)[3]};

    update_title_fire();

    EXPECT_EQ(pixel(10, 49)[3], PIXEL_BURNABLE);
    EXPECT_EQ(timer(10, 49), 3);
    EXPECT_GE(pixel(10, 49)[0], 124);
    EXPECT_LT(pixel(10, 49)[0], 144);
    EXPECT_EQ(pixel(10, 49)[1], 0);
    // The pass runs upwards, so new fire spreads no further in the same pass.
    EXPECT_EQ(pixel(10, 48)[3], PIXEL_BACKGROUND);

    EXPECT_GE(pixel(20, 49)[0], 124);
    EXPECT_LT(pixel(20, 49)[0], 144);
    EXPECT_EQ(timer(20, 49), 0);

    EXPECT_EQ(pixel(30, 49)[3], PIXEL_BACKGROUND);
    EXPECT_EQ(pixel(40, 49)[3], PIXEL_BACKGROUND);

    EXPECT_EQ(pixel(50, 419)[0], 255);
    EXPECT_EQ(pixel(50, 419)[1], 0);
    EXPECT_EQ(pixel(50, 419)[3], PIXEL_PANEL);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pixel(60, 420)[i], panel_before[i]);

    // Three ticks later the new fire moves on.
    title_fire_tick = 9;
    update_title_fire();
    EXPECT_EQ(pixel(10, 48)[3], PIXEL_BURNABLE);
    EXPECT_EQ(timer(10, 48), 3);
}

// The step passes over pixels without fire several at a time: a lone burning pixel at any place
// within such a group, or at either end of a row, still spreads.
TEST_F(TitleFireTest, ALoneBurningPixelSpreadsFromAnyColumn) {
    for (int column : {0, 1, 2, 3, 4, 5, 6, 7, 8, 637, 638, 639}) {
        blank_picture();
        title_fire_tick = 12;
        pixel(column, 100)[3] = PIXEL_BURNABLE;
        timer(column, 100) = 4;
        update_title_fire();
        EXPECT_EQ(pixel(column, 99)[3], PIXEL_BURNABLE) << column;
        EXPECT_EQ(timer(column, 99), 4) << column;
    }
}

TEST_F(TitleFireTest, PanelsAndRepairsPaintTheirRectangles) {
    blank_picture();
    random_state = 99;
    place_title_panel(PANEL_SPLIT, true);
    // Picture y downwards: row = 479 - y.
    EXPECT_EQ(pixel(30, 479 - 130)[3], PIXEL_PANEL);
    EXPECT_EQ(pixel(609, 479 - 419)[3], PIXEL_PANEL);
    EXPECT_EQ(pixel(29, 479 - 200)[3], PIXEL_BACKGROUND);
    EXPECT_EQ(pixel(428, 479 - 200)[0], 70);  // the divider
    EXPECT_EQ(pixel(426, 479 - 200)[0], 50);
    EXPECT_EQ(pixel(430, 479 - 200)[0], 50);
    ASSERT_FALSE(title_sparks.empty());
    for (const auto& s : title_sparks) {
        const bool on_ring = s->x == 30.0f || s->x == 609.0f || s->y == 130.0f || s->y == 419.0f;
        EXPECT_TRUE(on_ring) << s->x << "," << s->y;
        EXPECT_GE(s->life, 100.0f);
        EXPECT_LT(s->life, 120.0f);
    }
    const size_t sparks = title_sparks.size();
    place_title_panel(PANEL_PLAIN, false);
    EXPECT_EQ(title_sparks.size(), sparks);
    EXPECT_EQ(pixel(428, 479 - 200)[0], 50);  // no divider

    restore_title_background(LIST_PANEL_RECT);
    for (int y : {130, 300, 419}) {
        const int row = 479 - y;
        const uint8_t* p = pixel(100, row);
        EXPECT_EQ(p[3], PIXEL_REPAINTED);
        EXPECT_LE(p[0], row / 3 + 50);
        EXPECT_GT(p[0], row / 3);
        EXPECT_LE(p[1], row / 6 + 25);
        EXPECT_EQ(p[2], 0);
    }
}

}  // namespace
