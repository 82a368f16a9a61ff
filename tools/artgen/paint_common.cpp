#include "paint_common.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lettering.h"
#include "noise.h"

const char* const LABEL_FONT = "LiberationSansNarrow-Bold.ttf";
const char* const CAPTION_FONT = "LiberationSerif-Bold.ttf";

namespace {

// A column of a word holding no more ink than this (in pixels) can go without being missed.
constexpr float FAINT_COLUMN = 0.6f;

}  // namespace

uint32_t picture_seed(const PictureSpec& pic) {
    uint32_t h = 2166136261u;
    for (char c : pic.file) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

void paint_stone(Image& image, Rect r, Colour base, float roughness, float fall, uint32_t seed) {
    float h = static_cast<float>(std::max(1, r.y1 - r.y0));
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            float u = static_cast<float>(x) / 64.0f, v = static_cast<float>(y) / 64.0f;
            float n = fractal_noise(u, v, 8, 4, seed, false);
            float grit = hash_unit(x, y, seed + 3u);
            float f = 1 + roughness * ((n - 0.5f) * 1.6f + (grit - 0.5f) * 0.5f);
            f *= 1 + fall * (0.5f - static_cast<float>(y - r.y0) / h);
            Pixel& p = pixel_at(image, x, y);
            p = Pixel{base.r * f, base.g * f, base.b * f, 1};
        }
    }
}

void paint_ember(Image& image, Rect r, Colour core, Colour rim, uint32_t seed) {
    float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.55f;
    float rx = (r.x1 - r.x0) * 0.62f, ry = (r.y1 - r.y0) * 0.62f;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            float d = std::hypot((x + 0.5f - cx) / rx, (y + 0.5f - cy) / ry);
            float n = fractal_noise(x / 48.0f, y / 48.0f, 6, 3, seed, false);
            float t = clamp_unit(d * 0.9f + (n - 0.5f) * 0.5f);
            Colour c = mix_colour(core, rim, smooth_step(0, 1, t));
            float grit = 1 + (hash_unit(x, y, seed + 9u) - 0.5f) * 0.12f;
            pixel_at(image, x, y) = Pixel{c.r * grit, c.g * grit, c.b * grit, 1};
        }
    }
}

void paint_bevel(Image& image, Rect r, Colour light, Colour dark, int width, bool pressed) {
    Colour top_left = pressed ? dark : light;
    Colour bottom_right = pressed ? light : dark;
    for (int i = 0; i < width; ++i) {
        float strength = 0.85f - 0.3f * static_cast<float>(i);
        for (int x = r.x0 + i; x < r.x1 - i; ++x) {
            blend_pixel(pixel_at(image, x, r.y0 + i), top_left, strength);
            blend_pixel(pixel_at(image, x, r.y1 - 1 - i), bottom_right, strength);
        }
        for (int y = r.y0 + i + 1; y < r.y1 - i - 1; ++y) {
            blend_pixel(pixel_at(image, r.x0 + i, y), top_left, strength);
            blend_pixel(pixel_at(image, r.x1 - 1 - i, y), bottom_right, strength);
        }
    }
}

void paint_frame(Image& image, Rect r, Colour colour) {
    for (int x = r.x0; x < r.x1; ++x) {
        pixel_at(image, x, r.y0) = Pixel{colour.r, colour.g, colour.b, 1};
        pixel_at(image, x, r.y1 - 1) = Pixel{colour.r, colour.g, colour.b, 1};
    }
    for (int y = r.y0; y < r.y1; ++y) {
        pixel_at(image, r.x0, y) = Pixel{colour.r, colour.g, colour.b, 1};
        pixel_at(image, r.x1 - 1, y) = Pixel{colour.r, colour.g, colour.b, 1};
    }
}

void paint_lines(Image& image, const std::string& text, Rect box, Colour colour, Colour shadow, int size,
                 const char* font) {
    const char* f = font ? font : LABEL_FONT;
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        lines.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    int w = box.x1 - box.x0, h = box.y1 - box.y0;
    int n = static_cast<int>(lines.size());
    // The cap height sets the line pitch, so that words of one size line up whatever their
    // letters; a size whose lines do not fit the height is made smaller.
    TextMask caps;
    int cap = 0, gap = 0;
    for (;; --size) {
        caps = render_text(f, size, "H");
        cap = caps.ink_y1 - caps.ink_y0;
        gap = n > 1 ? std::max(1, cap / 3) : 0;
        if (n * cap + (n - 1) * gap <= h - 1 || size <= 6) break;
    }
    int top = box.y0 + (h - 1 - (n * cap + (n - 1) * gap)) / 2;
    for (int i = 0; i < n; ++i) {
        // A word too wide loses the faint slivers between its letters first, then takes the
        // smaller sizes whose capitals are as tall (hinting gives neighbouring sizes the same cap
        // height), so it still lines up and stays crisp; what is then still a little too wide is
        // condensed rather than cut.
        TextMask m = render_text(f, size, lines[i]);
        drop_faint_columns(m, w - 1, FAINT_COLUMN);
        int cap_top = caps.ink_y0;  // where the capitals start in the line's mask
        for (int smaller = size - 1; m.ink_x1 - m.ink_x0 > w - 1 && smaller >= 6; --smaller) {
            TextMask small_caps = render_text(f, smaller, "H");
            if (small_caps.ink_y1 - small_caps.ink_y0 != cap) break;
            m = render_text(f, smaller, lines[i]);
            drop_faint_columns(m, w - 1, FAINT_COLUMN);
            cap_top = small_caps.ink_y0;
        }
        int ink_w = m.ink_x1 - m.ink_x0;
        if (ink_w > w - 1 && ink_w > 0) {
            m = squeeze_mask(m, static_cast<float>(w - 1) / static_cast<float>(ink_w));
            ink_w = m.ink_x1 - m.ink_x0;
        }
        int x = box.x0 + (w - ink_w) / 2 - m.ink_x0;
        int y = top + i * (cap + gap) - cap_top;
        paint_mask(image, m, x, y + 1, shadow, 0.75f);
        paint_mask(image, m, x, y, colour);
    }
}
