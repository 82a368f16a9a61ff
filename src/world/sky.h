// The sky of a universe: 1000 named stars and one named sun, drawn from the star seed; they
// are not saved but made again whenever the universe is created or loaded.
#pragma once

constexpr int SKY_STAR_COUNT = 1000;
// Stars and the sun lie this far away, in world units.
constexpr float SKY_DISTANCE = 200000.0f;
constexpr float SUN_SIZE = 50.0f;

// Appends the stars to universe_state.star_list and the sun to its sun_list, drawing from
// random_state as it stands (the caller sets the star seed). The lists are not emptied first.
void generate_sky();
