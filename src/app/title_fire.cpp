#include "app/title_fire.h"

std::vector<uint8_t> title_picture;
std::vector<int16_t> title_burn_timers;
int16_t title_fire_tick = 0;

// Stand-in until the title picture is painted: a blank picture that the mouse can burn.
void build_title_fire() {
    title_picture.assign(TITLE_PICTURE_BYTES, 0);
    title_burn_timers.assign(TITLE_PICTURE_PIXELS, 0);
    title_fire_tick = 1;
}

// Stand-in until the fire burns: nothing trickles yet.
void update_title_fire() {}
