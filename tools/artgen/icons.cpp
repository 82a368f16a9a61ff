/*
 * Turns layered shapes designed on a 32 x 32 square into pixels, and spreads a picture's coverage
 * into an outline or a halo. A painter looks the icon up, renders it into a transparent image, and
 * may pass the result on to add_outline and add_glow. Both return a new image of the same size
 * with the given picture on top, so they can be chained in either order. Ink or glow that would
 * pass the border is cut off, so the icon's box needs a margin inside the image.
 */
#include "icons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The reference leads into sources.icons or to the static EMPTY, so sources must outlive its use.
const Icon& find_icon(const ArtSources& sources, const std::string& name) {
    static const Icon EMPTY;
    auto it = sources.icons.find(name);
    if (it != sources.icons.end()) return it->second;
    std::fprintf(stderr, "artgen: unknown icon '%s'\n", name.c_str());
    source_problem_found = true;
    return EMPTY;
}

Image render_icon(const Icon& icon, int width, int height, float box_x, float box_y, float box_size,
                  const IconLook& look) {
    Image out = new_image(width, height);
    // The scale is pixels per design unit: a box of 64 gives 2.
    Placement place{box_size / 32.0f, box_x, box_y};
    const float LX = -0.7071f, LY = -0.7071f;  // toward the light, y downwards
    const float bevel_px = std::max(1.0f, box_size / 20.0f);
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            Pixel& p = pixel_at(out, px, py);
            // Takes the pixel's centre back into design units: with a box of 64 at x = 8, pixel 20
            // lies at (20.5 - 8) / 2 = 6.25.
            float dx = (static_cast<float>(px) + 0.5f - place.offset_x) / place.scale;
            float dy = (static_cast<float>(py) + 0.5f - place.offset_y) / place.scale;
            for (const IconLayer& layer : icon.layers) {
                float cover = shape_coverage(layer.shape, place, px, py);
                if (cover <= 0) continue;
                // A cut thins only what the layers before it have painted; layers after it cover
                // the hole again. The order of layers therefore matters.
                if (layer.cut) {
                    p.a *= 1 - cover;
                    continue;
                }
                // Edge light from the distance field's slope near the outline.
                float e = 0.05f;
                float d = shape_distance(layer.shape, dx, dy);
                // Differences to both sides give the slope, which points out of the shape. Its
                // length is divided out below, so the step size need not be.
                float gx = shape_distance(layer.shape, dx + e, dy) - shape_distance(layer.shape, dx - e, dy);
                float gy = shape_distance(layer.shape, dx, dy + e) - shape_distance(layer.shape, dx, dy - e);
                float gl = std::hypot(gx, gy);
                float light = 0;
                // Runs from 1 facing the light to -1 facing away. Where the field is flat there is
                // no direction, and light stays 0 instead of dividing by nothing.
                if (gl > 1e-6f) light = (gx * LX + gy * LY) / gl;
                float depth = -d * place.scale;
                // Full at the outline and gone 1.6 bevel widths inside: for a box of 64, bevel_px
                // is 3.2 and the light ends 5.12 pixels deep.
                float near_edge = 1 - smooth_step(0, bevel_px * 1.6f, depth);
                float shade = 1 + look.bevel * light * near_edge;
                // A little light falling from above over the whole design square.
                shade *= 1.08f - 0.16f * clamp_unit(dy / 32.0f);
                Colour c = layer.colour;
                if (look.greyscale) {
                    float l = 0.3f * c.r + 0.55f * c.g + 0.15f * c.b;
                    c = Colour{l, l, l};
                }
                // The tint comes after the grey and before the shading, so even a fully tinted
                // icon keeps its bevel.
                c = mix_colour(c, look.tint, look.tint_amount);
                c = scale_colour(c, shade * look.brightness);
                blend_pixel(p, c, cover);
            }
        }
    }
    return out;
}

Image add_outline(const Image& picture, Colour ink, float radius) {
    Image out = new_image(picture.width, picture.height);
    int r = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            float best = 0;
            for (int oy = -r; oy <= r; ++oy) {
                for (int ox = -r; ox <= r; ++ox) {
                    int sx = x + ox, sy = y + oy;
                    if (sx < 0 || sy < 0 || sx >= picture.width || sy >= picture.height) continue;
                    float dist = std::hypot(static_cast<float>(ox), static_cast<float>(oy));
                    // Whole coverage up to half a pixel short of the radius, then a soft rim: with
                    // radius 2, a pixel 1 away counts fully and one 2 away by half.
                    float reach = clamp_unit(radius + 0.5f - dist);
                    best = std::max(best, pixel_at(picture, sx, sy).a * reach);
                }
            }
            Pixel& o = pixel_at(out, x, y);
            o = Pixel{ink.r, ink.g, ink.b, best};
        }
    }
    composite_image(out, picture, 0, 0);
    return out;
}

// The halo is a weighted mean of the coverage around each pixel. radius must be above 0, since it
// divides the exponent.
Image add_glow(const Image& picture, Colour colour, float radius, float strength) {
    Image out = new_image(picture.width, picture.height);
    int r = static_cast<int>(std::ceil(radius * 2));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            float sum = 0, total = 0;
            for (int oy = -r; oy <= r; ++oy) {
                for (int ox = -r; ox <= r; ++ox) {
                    float w = std::exp(-static_cast<float>(ox * ox + oy * oy) / (radius * radius));
                    int sx = x + ox, sy = y + oy;
                    // Weights beyond the border are counted too, as empty ground; without them the
                    // halo would brighten along the picture's edge.
                    total += w;
                    if (sx < 0 || sy < 0 || sx >= picture.width || sy >= picture.height) continue;
                    sum += pixel_at(picture, sx, sy).a * w;
                }
            }
            Pixel& o = pixel_at(out, x, y);
            o = Pixel{colour.r, colour.g, colour.b, clamp_unit(sum / total * strength)};
        }
    }
    composite_image(out, picture, 0, 0);
    return out;
}
