// Drawing the icons of icons.txt: layered shapes with a bevel of light from the top left, an
// ink outline for legibility on any ground, and an optional glow.
#pragma once

#include "image.h"
#include "sources.h"

struct IconLook {
    float brightness = 1;  // multiplies every colour
    Colour tint{1, 1, 1};
    float tint_amount = 0;   // 0 keeps the icon's colours, 1 paints it all in the tint
    float bevel = 0.35f;     // strength of the edge light
    bool greyscale = false;  // luminance only: for pictures the game tints itself
};

// The icon drawn into a transparent image of the given size; the 32 x 32 design square is scaled
// to fit the box (x, y, size) inside it.
Image render_icon(const Icon& icon, int width, int height, float box_x, float box_y, float box_size,
                  const IconLook& look);

// A new image: the ink spread `radius` pixels around the picture's coverage, under the picture.
Image add_outline(const Image& picture, Colour ink, float radius);

// A new image: a soft halo of `colour` of `radius` pixels behind the picture's coverage.
Image add_glow(const Image& picture, Colour colour, float radius, float strength);

// Looks an icon up by name; a missing one prints a message, sets source_problem_found and gives
// an empty icon.
const Icon& find_icon(const ArtSources& sources, const std::string& name);
