// Creature part textures and the eye and aperture decals.
//
// The part textures are shading: the creature painter scales them to the brightest channel of
// the tissue colour and keeps the darker of the two per texel, so white leaves the colour as it
// is and grey darkens it. They tile, because a part's texture wraps round it.
//
// The decals are read as colour codes, not as pictures: in the eye, a texel with only red set
// takes the iris colour, only green the pupil, only blue the eye's tissue, and a grey (all
// three set) darkens the surrounding colour by its value; black leaves the texture alone. The
// aperture darkens by its grey where all three channels are set.
#include <algorithm>
#include <cmath>

#include "noise.h"
#include "paint_common.h"
#include "painters.h"
#include "platform/random.h"

namespace {

void set_grey(Image& image, int x, int y, float v) {
    v = clamp_unit(v);
    pixel_at(image, x, y) = Pixel{v, v, v, 1};
}

float unit_random() { return static_cast<float>(random_below(1000000)) / 1000000.0f; }

void paint_skin(Image& image) {
    int w = image.width, h = image.height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float u = static_cast<float>(x) / w, v = static_cast<float>(y) / h;
            float mottle = fractal_noise(u, v, 4, 4, 301, true);
            float crease = std::fabs(fractal_noise(u, v, 3, 4, 302, true) - 0.5f);
            float g = 0.9f + 0.1f * mottle;
            if (crease < 0.03f) g -= 0.08f * (1 - crease / 0.03f);
            set_grey(image, x, y, g);
        }
    }
    random_state = 303;
    for (int i = 0; i < 90; ++i) {
        int x = random_below(static_cast<uint32_t>(w)), y = random_below(static_cast<uint32_t>(h));
        Pixel& p = wrapped_pixel(image, x, y);
        shade_pixel(p, 0.9f);
    }
}

void paint_fur(Image& image) {
    int w = image.width, h = image.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            set_grey(
                image, x, y,
                0.82f + 0.12f * fractal_noise(static_cast<float>(x) / w, static_cast<float>(y) / h, 4, 3, 401, true));
    // Strands lie mostly along the length (down the picture) with a slow wave.
    random_state = 402;
    for (int i = 0; i < 1400; ++i) {
        float x = unit_random() * w, y = unit_random() * h;
        float length = 4 + unit_random() * 6;
        float lean = (value_noise(x / w * 4, y / h * 4, 403, 4) - 0.5f) * 1.2f;
        bool dark = random_below(2) == 0;
        float tone = dark ? 0.55f + 0.2f * unit_random() : 1.0f;
        int steps = static_cast<int>(length * 2);
        for (int k = 0; k <= steps; ++k) {
            float t = static_cast<float>(k) / steps;
            int px = static_cast<int>(std::floor(x + std::sin(lean) * length * t));
            int py = static_cast<int>(std::floor(y + std::cos(lean) * length * t));
            Pixel& p = wrapped_pixel(image, px, py);
            float g = p.r + (tone - p.r) * (0.55f * (1 - t * 0.6f));
            p = Pixel{g, g, g, 1};
        }
    }
}

void paint_scale(Image& image) {
    // Rows of round scales, each row set half a scale over; a row overlaps the row below it, so
    // a texel belongs to the highest scale that covers it and every scale shows its lower arc.
    int w = image.width, h = image.height;
    const int COLUMNS = 4;
    float radius = static_cast<float>(w) / COLUMNS * 0.5f;  // scales touch side by side
    int rows = static_cast<int>(std::round(static_cast<float>(h) / radius));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float best = -1e9f, shade = 0.75f;
            for (int r = 0; r < rows; ++r) {
                float cy = r * radius;
                float dy = std::remainder(y + 0.5f - cy, static_cast<float>(h));
                if (std::fabs(dy) > radius * 1.1f) continue;
                for (int c = 0; c < COLUMNS; ++c) {
                    float cx = (c * 2 + (r % 2)) * radius;
                    float dx = std::remainder(x + 0.5f - cx, static_cast<float>(w));
                    float d = std::hypot(dx, dy);
                    if (d > radius * 1.1f) continue;
                    // The highest covering scale wins: the one whose centre lies farthest above.
                    float order = dy;
                    if (order < best) continue;
                    best = order;
                    float t = d / (radius * 1.1f);
                    shade = 1.0f - 0.25f * t * t;
                    if (t > 0.88f) shade = 0.6f;
                }
            }
            set_grey(image, x, y, shade);
        }
    }
}

void paint_chitin(Image& image) {
    // Curved plates in bands down the picture, glossy near their upper edge and shadowed where
    // the next plate overlaps, with fine pits.
    int w = image.width, h = image.height;
    const int BAND = 16;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float u = static_cast<float>(x) / w;
            float bend = 2.5f * std::cos(u * 6.2831853f);
            float yy = static_cast<float>(y) + bend;
            float in_band = yy - BAND * std::floor(yy / BAND);
            float t = in_band / BAND;
            float g = 0.95f - 0.3f * t * t;
            float gloss = std::exp(-std::pow((t - 0.22f) / 0.08f, 2.0f));
            g += 0.05f * gloss;
            if (in_band > BAND - 1.5f)
                g = 0.5f;
            else if (in_band > BAND - 3)
                g *= 0.8f;
            g *= 0.94f + 0.06f * fractal_noise(u, static_cast<float>(y) / h, 8, 3, 501, true);
            set_grey(image, x, y, g);
        }
    }
    random_state = 502;
    for (int i = 0; i < 120; ++i) {
        int x = random_below(static_cast<uint32_t>(w)), y = random_below(static_cast<uint32_t>(h));
        shade_pixel(wrapped_pixel(image, x, y), 0.86f);
    }
}

}  // namespace

Image paint_body_texture(const ArtSources&, const PictureSpec& pic) {
    Image image = new_image(pic.width, pic.height);
    std::string pattern = option_text(pic, "pattern", "skin");
    if (pattern == "fur")
        paint_fur(image);
    else if (pattern == "scale")
        paint_scale(image);
    else if (pattern == "chitin")
        paint_chitin(image);
    else
        paint_skin(image);
    return image;
}

Image paint_eye_decal(const ArtSources&, const PictureSpec& pic) {
    // The painter squeezes the decal's rows about two to one as it stamps them, so the eye is
    // drawn tall here; it is symmetric, since which way up a model maps it is the model's.
    Image image = new_image(pic.width, pic.height);
    float w = static_cast<float>(pic.width), h = static_cast<float>(pic.height);
    float cx = w * 0.5f, cy = h * 0.55f;
    float half_w = w * 0.47f, half_h = h * 0.36f;
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            float px = (x + 0.5f - cx) / half_w, py = (y + 0.5f - cy) / half_h;
            // An almond: two arcs meeting at the corners.
            float lid = (1 - px * px);
            float inside = std::fabs(py) - lid;
            Pixel& p = pixel_at(image, x, y);
            if (inside > 0.28f) continue;  // outside: the texture shows
            if (inside > 0) {
                p = Pixel{0.45f, 0.45f, 0.45f, 1};  // lid line: darkens the skin
                continue;
            }
            float r = std::hypot((x + 0.5f - cx) / (w * 0.25f), (y + 0.5f - cy) / (h * 0.3f));
            if (r < 0.45f)
                p = Pixel{0, 0.8f, 0, 1};  // pupil
            else if (r < 1)
                p = Pixel{0.8f, 0, 0, 1};  // iris
            else
                p = Pixel{0, 0, 0.8f, 1};  // the eye's own tissue
        }
    }
    return image;
}

Image paint_aperture_decal(const ArtSources&, const PictureSpec& pic) {
    // An opening (a mouth, a nostril, a pore): dark in its depth, rimmed by a lighter lip.
    Image image = new_image(pic.width, pic.height);
    float w = static_cast<float>(pic.width), h = static_cast<float>(pic.height);
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            float d = std::hypot((x + 0.5f - w * 0.5f) / (w * 0.45f), (y + 0.5f - h * 0.5f) / (h * 0.45f));
            if (d > 1) continue;
            float g = d < 0.55f ? 0.18f + 0.3f * d : 0.55f + 0.35f * (d - 0.55f) / 0.45f;
            pixel_at(image, x, y) = Pixel{g, g, g, 1};
        }
    }
    return image;
}
