// The title artwork: the game's name in large carved letters with a burning edge.
//
// The title screen lays the artwork over a gradient of its own (row r of the 480-row picture,
// counted from the bottom, is red r/3 + 50, green r/6 + 25, blue 0), with the artwork's top row
// on picture row 459 and its columns centred. It copies only pixels that have a channel of 30
// or more, and the fire starts from every copied pixel whose pixel below was not copied. So:
// the empty surround is black; soft edges are blended with that gradient here, where its colour
// is known, so they meet it without a seam; and the letters end in molten drips, whose lower
// tips give the fire many places to trickle from.
#include <algorithm>
#include <cmath>
#include <vector>

#include "lettering.h"
#include "noise.h"
#include "paint_common.h"
#include "painters.h"
#include "platform/random.h"
#include "shapes.h"

namespace {

// The title gradient behind artwork row y (0 at the artwork's top).
Colour backdrop(int artwork_row) {
    int r = 459 - artwork_row;
    return Colour{static_cast<float>(r / 3 + 50) / 255.0f, static_cast<float>(r / 6 + 25) / 255.0f, 0};
}

float mask_at(const std::vector<float>& m, int w, int h, int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return m[static_cast<size_t>(y) * w + x];
}

}  // namespace

Image paint_title(const ArtSources& s, const PictureSpec& pic) {
    const int W = pic.width, H = pic.height;
    std::string text = option_text(pic, "text", "VESSMARK");

    // The letters, as wide as the picture allows and stretched to a taller, harder cut.
    const float STRETCH = 1.32f;
    int size = fit_text_size(CAPTION_FONT, text, 200, W - 36, static_cast<int>((H - 52) / STRETCH));
    TextMask letters = render_text(CAPTION_FONT, size, text);
    int ink_w = letters.ink_x1 - letters.ink_x0;
    int ink_h = static_cast<int>(static_cast<float>(letters.ink_y1 - letters.ink_y0) * STRETCH);
    int left = (W - ink_w) / 2 - letters.ink_x0;
    const int TOP = 8;
    std::vector<float> mask(static_cast<size_t>(W) * H, 0);
    for (int ty = TOP; ty < std::min(H, TOP + ink_h); ++ty) {
        // Each row samples the letters' rows it stretches over, linearly.
        float sy = static_cast<float>(letters.ink_y0) + (static_cast<float>(ty - TOP) + 0.5f) / STRETCH - 0.5f;
        int y0 = static_cast<int>(std::floor(sy));
        float f = sy - static_cast<float>(y0);
        for (int x = 0; x < letters.width; ++x) {
            int tx = left + x;
            if (tx < 0 || tx >= W) continue;
            auto at = [&](int yy) {
                return yy < 0 || yy >= letters.height ? 0.0f
                                                      : letters.coverage[static_cast<size_t>(yy) * letters.width + x];
            };
            mask[static_cast<size_t>(ty) * W + tx] = at(y0) * (1 - f) + at(y0 + 1) * f;
        }
    }
    const int text_bottom = TOP + ink_h;

    // Molten drips hang from the letters' lower edges.
    random_state = 1466;
    Placement px{1, 0, 0};
    std::vector<float> drips(mask.size(), 0);
    for (int x = 4; x < W - 4; ++x) {
        for (int y = H - 2; y > 0; --y) {
            bool edge = mask[static_cast<size_t>(y) * W + x] >= 0.5f && mask_at(mask, W, H, x, y + 1) < 0.5f;
            if (!edge) continue;
            if (y < text_bottom - ink_h / 5) break;  // only from the feet of the letters
            // Only lower edges that face down over some width (stroke feet, bowls, serifs).
            if (mask_at(mask, W, H, x - 2, y) < 0.5f || mask_at(mask, W, H, x + 2, y) < 0.5f) continue;
            if (random_below(100) >= 7) continue;
            // A drip: wide where it leaves the letter, thinning, then a bead at its tip; drawn
            // as a run of overlapping discs.
            float length = 5 + static_cast<float>(random_below(20));
            float root = 2.6f + static_cast<float>(random_below(20)) / 10.0f;
            float bead = 1.6f + static_cast<float>(random_below(12)) / 10.0f;
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) - 1;
            float lean = (static_cast<float>(random_below(21)) - 10) / 40.0f;
            for (float t = 0; t <= 1.0f; t += 0.5f / length) {
                float r = t < 0.85f ? root + (bead * 0.55f - root) * std::sqrt(t / 0.85f) : bead;
                float cx = fx + lean * t * length, cy = fy + t * length;
                Shape disc{ShapeKind::circle, {cx, cy, r}};
                for (int yy = static_cast<int>(cy - r) - 1; yy <= static_cast<int>(cy + r) + 1; ++yy)
                    for (int xx = static_cast<int>(cx - r) - 1; xx <= static_cast<int>(cx + r) + 1; ++xx) {
                        if (xx < 0 || xx >= W || yy < 0 || yy >= H) continue;
                        float& d = drips[static_cast<size_t>(yy) * W + xx];
                        d = std::max(d, shape_coverage(disc, px, xx, yy));
                    }
            }
            x += 3;  // drips stand apart
            break;   // one drip at most per column edge scan
        }
    }
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = std::max(mask[i], drips[i]);

    std::vector<float> field = mask_distance_field(mask, W, H);
    auto field_at = [&](int x, int y) {
        x = std::clamp(x, 0, W - 1);
        y = std::clamp(y, 0, H - 1);
        return field[static_cast<size_t>(y) * W + x];
    };

    Colour stone = palette_colour(s, "stone"), stone_dark = palette_colour(s, "stone_shadow");
    Colour light = palette_colour(s, "gold_pale"), rim = palette_colour(s, "blood_black");
    Colour ember = palette_colour(s, "ember"), ember_hot = palette_colour(s, "ember_hot"),
           ember_white = palette_colour(s, "ember_white"), blood = palette_colour(s, "blood_bright");
    const float LX = -0.35f, LY = -0.75f, LZ = 0.56f;  // light from the upper left, in front
    const float BEVEL = 7.0f;

    Image image = new_image(W, H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            float d = field_at(x, y);
            float gx = field_at(x + 1, y) - field_at(x - 1, y), gy = field_at(x, y + 1) - field_at(x, y - 1);
            float gl = std::hypot(gx, gy);
            if (gl > 1e-4f) {
                gx /= gl;
                gy /= gl;
            }
            Colour back = backdrop(y);
            Pixel& p = pixel_at(image, x, y);
            float heat_fall =
                clamp_unit((static_cast<float>(y) - 14) / static_cast<float>(std::max(1, text_bottom - 14)));
            if (d <= 0.5f) {
                // The carved face: a chamfer round every stroke, catching the light at the top.
                float depth = -d;
                float slope = depth < BEVEL ? 1.1f : 0.0f;
                float nx = gx * slope, ny = gy * slope, nz = 1;
                float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
                float lambert = (nx * LX + ny * LY + nz * LZ) / nl;
                float grain = fractal_noise(x / 160.0f, y / 160.0f, 10, 4, 1467, false);
                float lit = clamp_unit(lambert * 1.5f - 0.2f);
                Colour c = lit < 0.55f ? mix_colour(scale_colour(stone_dark, 0.8f), stone, lit / 0.55f)
                                       : mix_colour(stone, palette_colour(s, "stone_light"), (lit - 0.55f) / 0.45f);
                c = scale_colour(c, 0.8f + 0.4f * grain);
                if (lambert > 0.78f) c = mix_colour(c, light, (lambert - 0.78f) * 2.5f);
                // Heat rises from the fire below: the stone reddens toward the letters' feet and
                // glows through its cracks there.
                float heat = std::pow(smooth_step(0.3f, 1.0f, heat_fall), 1.5f);
                c = mix_colour(c, palette_colour(s, "ember_deep"), heat * 0.45f);
                float second = 0;
                float first = cell_distance(x / 600.0f, y / 600.0f, 40, 1468, &second, nullptr);
                float crack = 1 - smooth_step(0.0f, 0.07f, second - first);
                float glow = crack * (0.25f + 0.75f * heat) * smooth_step(1.5f, 4.0f, depth);
                c = mix_colour(c, mix_colour(ember, ember_hot, crack * heat), glow * 0.9f);
                // Drips are molten through and through.
                float molten = drips[static_cast<size_t>(y) * W + x] * (1 - mask_at(mask, W, H, x, y - 3));
                if (molten > 0.2f) {
                    float t = clamp_unit(static_cast<float>(y - text_bottom) / 18.0f);
                    c = mix_colour(c, mix_colour(ember_hot, blood, t), clamp_unit(molten * 1.2f));
                }
                // The burning edge: a seam of embers round every stroke, broad and white-hot where
                // the stroke faces down, thin and dull where it faces up.
                float under = clamp_unit(gy);
                float seam = (1 - smooth_step(0.0f, 1.3f, depth)) * (0.35f + 0.65f * heat);
                float lower_seam =
                    (1 - smooth_step(0.5f, 3.5f, depth)) * std::pow(under, 0.7f) * (0.45f + 0.55f * heat);
                c = mix_colour(c, ember, seam * 0.7f);
                c = mix_colour(c, mix_colour(ember_hot, ember_white, heat * 0.7f), lower_seam);
                float cover = clamp_unit(0.5f - d);
                c = mix_colour(back, c, cover);
                p = Pixel{c.r, c.g, c.b, 1};
            } else {
                // Outside: only a thin scorched rim, so that the fire starts right at the
                // letters' edges and at the tips of the drips.
                float rim_t = 1 - smooth_step(0.5f, 2.0f, d);
                if (rim_t <= 0.05f) continue;  // the gradient shows
                Colour c = mix_colour(back, rim, rim_t * 0.9f);
                p = Pixel{c.r, c.g, c.b, 1};
            }
            // Every painted pixel must reach the title's copy threshold, or a hole opens in the
            // artwork (and a lower edge the fire would start from).
            if (std::max({p.r, p.g, p.b}) < 31.0f / 255.0f) p.r = 31.0f / 255.0f;
        }
    }
    return image;
}
