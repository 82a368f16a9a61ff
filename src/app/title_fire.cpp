/*
 * Paints the title picture and lets fire run down it. build_title_fire lays down background,
 * artwork and menu panel in that order and gives some artwork pixels a burn timer; each
 * update_title_fire call then passes fire from pixels whose timer is due to the pixel below. The
 * fourth byte of each pixel decides what fire may do there. title_fire_tick sets the pace but is
 * not advanced here, and title_picture_changed tells the drawing code that the pixels differ from
 * its texture.
 */
#include "app/title_fire.h"

#include <algorithm>
#include <cstring>

#include "app/title_panels.h"
#include "platform/game_files.h"
#include "platform/random.h"

std::vector<uint8_t> title_picture;
std::vector<int16_t> title_burn_timers;
int16_t title_fire_tick = 0;
bool title_picture_changed = false;

std::vector<uint8_t> title_bitmap;
BmpInfoHeader title_bitmap_info;
bool title_bitmap_read = false;

namespace {

void paint_background() {
    for (int row = 0; row < TITLE_PICTURE_HEIGHT; ++row) {
        // The colour brightens upwards, from red 50 and green 25 in the bottom row to red 209 and
        // green 104 in row 479, so both fit a byte.
        const uint8_t red = static_cast<uint8_t>(row / 3 + 50);
        const uint8_t green = static_cast<uint8_t>(row / 6 + 25);
        for (int column = 0; column < TITLE_PICTURE_WIDTH; ++column) {
            uint8_t* p = &title_picture[title_pixel_index(column, row) * 4];
            p[0] = red;
            p[1] = green;
            p[2] = 0;
            p[3] = PIXEL_BACKGROUND;
        }
    }
}

// The artwork is centred across the picture with its top row on ARTWORK_TOP_ROW. Artwork larger
// than the picture is clipped to it: its rows and columns outside the picture are dropped.
void paint_artwork() {
    const int32_t width = title_bitmap_info.width;
    const int32_t height = title_bitmap_info.height;
    if (width <= 0 || height <= 0) return;
    // Each pixel takes three bytes. A shorter buffer is not painted at all, which keeps the reads
    // below inside it.
    if (title_bitmap.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) return;
    // A width of 400 gives offset 119 and columns 119 to 518. A width of 700 gives -30, so its
    // first 30 columns are dropped.
    const int32_t x_offset = (TITLE_PICTURE_WIDTH - 1 - width) / 2;
    for (int32_t j = 0; j < height; ++j) {
        // For a height of 200, j = 0 lands on row 260 and j = 199 on row 459.
        const int32_t row = j - height + ARTWORK_TOP_ROW + 1;
        if (row < 0 || row >= TITLE_PICTURE_HEIGHT) continue;
        for (int32_t k = 0; k < width; ++k) {
            const int32_t column = x_offset + k;
            if (column < 0 || column >= TITLE_PICTURE_WIDTH) continue;
            const uint8_t* source = &title_bitmap[(static_cast<size_t>(j) * width + k) * 3];
            if (source[0] < ARTWORK_MIN_CHANNEL && source[1] < ARTWORK_MIN_CHANNEL && source[2] < ARTWORK_MIN_CHANNEL)
                continue;
            const size_t pixel = title_pixel_index(column, row);
            uint8_t* p = &title_picture[pixel * 4];
            p[0] = source[0];
            p[1] = source[1];
            p[2] = source[2];
            p[3] = PIXEL_BURNABLE;
            // Only the lower edges of the artwork's shapes carry fire.
            const bool burnable_below =
                row > 0 && title_picture[title_pixel_index(column, row - 1) * 4 + 3] == PIXEL_BURNABLE;
            // This works because rows are painted from the bottom up, so the pixel below already
            // has its final state. The added 1 keeps the timer off 0, which would mean no fire.
            title_burn_timers[pixel] = burnable_below ? 0 : static_cast<int16_t>(1 + random_below(500));
        }
    }
}

constexpr int TIMERS_PER_SKIP = 4;
static_assert(TITLE_PICTURE_WIDTH % TIMERS_PER_SKIP == 0, "a skip stays within its row");

// Four 16-bit timers fill exactly the eight bytes compared here. The copy avoids reading them
// through a pointer of another type.
bool are_timers_zero(const int16_t* timers) {
    uint64_t four = 0;
    std::memcpy(&four, timers, sizeof four);
    return four == 0;
}

}  // namespace

bool title_picture_ready() {
    return title_picture.size() == TITLE_PICTURE_BYTES && title_burn_timers.size() == TITLE_PICTURE_PIXELS;
}

void build_title_fire() {
    if (title_picture.size() != TITLE_PICTURE_BYTES) title_picture.assign(TITLE_PICTURE_BYTES, 0);
    if (title_burn_timers.size() != TITLE_PICTURE_PIXELS) title_burn_timers.assign(TITLE_PICTURE_PIXELS, 0);
    paint_background();
    // Must come before paint_artwork, which writes timers only for the pixels it paints; trickles
    // of an earlier fire would otherwise burn on.
    std::fill(title_burn_timers.begin(), title_burn_timers.end(), int16_t{0});
    // Without the artwork the picture holds only the background and the panel.
    if (!title_bitmap_read)
        title_bitmap_read = load_bmp_rgb(game_path("art", "title.bmp"), title_bitmap_info, title_bitmap);
    if (title_bitmap_read) paint_artwork();
    // Placed last so that it lies over the artwork.
    place_title_panel(PANEL_MENU, false);
    // Starting at 0 would make every timer due at once, since 0 % timer is 0.
    title_fire_tick = 1;
    title_picture_changed = true;
}

void update_title_fire() {
    if (!title_picture_ready()) return;
    // Row 0 has nothing below it to burn. Going upwards means a newly lit pixel lies in a row
    // already passed, so fire falls one row per call at most.
    for (int row = 1; row < TITLE_PICTURE_HEIGHT; ++row) {
        for (int column = 0; column < TITLE_PICTURE_WIDTH; ++column) {
            const size_t pixel = title_pixel_index(column, row);
            // Most pixels carry no fire: four timers at a time pass over them. A step writes
            // only the row below, so this row's timers stay as read.
            if (column % TIMERS_PER_SKIP == 0 && are_timers_zero(&title_burn_timers[pixel])) {
                // The loop's own increment supplies the fourth step.
                column += TIMERS_PER_SKIP - 1;
                continue;
            }
            const int16_t timer = title_burn_timers[pixel];
            if (timer <= 0 || title_picture[pixel * 4 + 3] != PIXEL_BURNABLE) continue;
            // A timer of 100 acts at ticks 100, 200 and so on; a timer of 1 acts at every tick.
            if (title_fire_tick % timer != 0) continue;
            const size_t below = pixel - TITLE_PICTURE_WIDTH;
            uint8_t* q = &title_picture[below * 4];
            if (q[3] == PIXEL_PANEL) {
                // The panel's top edge glows where the fire reaches it.
                if (row <= FIRE_PANEL_ROW_LIMIT) {
                    title_picture_changed = true;
                    q[0] = 255;
                    q[1] = 0;
                    q[2] = 0;
                }
                // The panel pixel gets neither a timer nor the burnable state, so the fire ends
                // here.
                continue;
            }
            // Tested before the state is overwritten below. Fresh fire takes over the timer, so a
            // trickle falls at one pace, while artwork already there keeps its own; with a timer
            // of 0 it only changes colour and passes nothing on.
            if (q[3] != PIXEL_BURNABLE) title_burn_timers[below] = timer;
            title_picture_changed = true;
            q[0] = static_cast<uint8_t>(124 + random_below(20));
            q[1] = 0;
            q[2] = 0;
            q[3] = PIXEL_BURNABLE;
        }
    }
}

// The next build_title_fire reads the file again. The painted picture and its timers stay.
void forget_title_artwork() {
    title_bitmap.clear();
    title_bitmap.shrink_to_fit();
    title_bitmap_info = BmpInfoHeader{};
    title_bitmap_read = false;
}
