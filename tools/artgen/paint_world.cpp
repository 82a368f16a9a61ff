// World textures: ground that tiles, pools, swarms, flames, gas, the travel map's cells and
// edges, and the spell icons.
#include <algorithm>
#include <cmath>

#include "icons.h"
#include "noise.h"
#include "paint_common.h"
#include "painters.h"
#include "platform/random.h"
#include "shapes.h"

namespace {

constexpr float TAU = 6.2831853f;

// Scattered strokes come from the game's own generator, started from the picture's seed.
void start_random(const PictureSpec& pic) { random_state = static_cast<int32_t>(picture_seed(pic) & 0x7FFFFFFF); }

float random_unit() { return static_cast<float>(random_below(1000000)) / 1000000.0f; }

// A short straight stroke blended in, wrapping round the picture's edges.
void wrapped_stroke(Image& image, float x0, float y0, float x1, float y1, Colour colour, float amount) {
    int steps = static_cast<int>(std::ceil(std::hypot(x1 - x0, y1 - y0) * 2)) + 1;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        int x = static_cast<int>(std::floor(x0 + (x1 - x0) * t));
        int y = static_cast<int>(std::floor(y0 + (y1 - y0) * t));
        blend_pixel(wrapped_pixel(image, x, y), colour, amount * (1 - 0.5f * t));
    }
}

// A closed blob whose radius wanders with the angle: puddles, puffs.
float blob_radius(float angle, float base, float wobble, uint32_t seed) {
    float a = angle / TAU * 8;
    return base * (1 + wobble * (value_noise(a, 0.5f, seed, 8) - 0.5f) * 2);
}

}  // namespace

Image paint_grass(const ArtSources& s, const PictureSpec& pic) {
    Image image = new_image(pic.width, pic.height);
    uint32_t seed = picture_seed(pic);
    Colour dark = palette_colour(s, "grass_dark"), mid = palette_colour(s, "grass"),
           light = palette_colour(s, "grass_light");
    Colour dry = palette_colour(s, "earth");
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            float u = static_cast<float>(x) / pic.width, v = static_cast<float>(y) / pic.height;
            float n = fractal_noise(u, v, 4, 5, seed, true);
            float patch = fractal_noise(u, v, 3, 3, seed + 50, true);
            Colour c = n < 0.5f ? mix_colour(dark, mid, n * 2) : mix_colour(mid, light, (n - 0.5f) * 2);
            c = mix_colour(c, dry, smooth_step(0.6f, 0.85f, patch) * 0.45f);
            pixel_at(image, x, y) = Pixel{c.r, c.g, c.b, 1};
        }
    }
    // Blades: short strokes leaning every way, lighter and darker than the ground.
    start_random(pic);
    for (int i = 0; i < 9000; ++i) {
        float x = random_unit() * pic.width, y = random_unit() * pic.height;
        float angle = random_unit() * TAU, length = 2 + random_unit() * 3;
        bool bright = random_below(3) != 0;
        Colour c = bright ? mix_colour(light, palette_colour(s, "poison_light"), random_unit() * 0.5f)
                          : scale_colour(dark, 0.8f);
        wrapped_stroke(image, x, y, x + std::cos(angle) * length, y + std::sin(angle) * length, c, 0.35f);
    }
    return image;
}

Image paint_wood(const ArtSources& s, const PictureSpec& pic) {
    // Planks along x, 16 texels wide, with grain, knots and staggered butt joints.
    Image image = new_image(pic.width, pic.height);
    uint32_t seed = picture_seed(pic);
    const int PLANK = 16;
    Colour dark = palette_colour(s, "wood_dark"), mid = palette_colour(s, "wood"),
           light = palette_colour(s, "wood_light");
    for (int y = 0; y < pic.height; ++y) {
        int plank = y / PLANK;
        float tone = 0.72f + 0.32f * hash_unit(plank, 0, seed);
        int joint = static_cast<int>(hash_unit(plank, 1, seed) * pic.width);
        for (int x = 0; x < pic.width; ++x) {
            float u = static_cast<float>(x) / pic.width;
            float v = static_cast<float>(y) / pic.height;
            float warp = fractal_noise(u, v, 4, 3, seed + static_cast<uint32_t>(plank), true);
            float grain = 0.5f + 0.5f * std::sin((static_cast<float>(y % PLANK) + warp * 9) * 1.7f);
            float fibre = value_noise(u * 64, v * 256, seed + 7, 64);
            Colour c = mix_colour(mid, light, grain * 0.55f);
            c = mix_colour(c, dark, fibre * 0.35f);
            c = scale_colour(c, tone);
            int in_plank = y % PLANK;
            if (in_plank == 0) c = scale_colour(dark, 0.45f);
            if (in_plank == 1) c = scale_colour(c, 1.12f);
            if (in_plank == PLANK - 1) c = scale_colour(c, 0.8f);
            if (x == joint || x == (joint + pic.width / 2) % pic.width) c = scale_colour(dark, 0.55f);
            pixel_at(image, x, y) = Pixel{c.r, c.g, c.b, 1};
        }
    }
    // A few knots, wrapped.
    start_random(pic);
    for (int k = 0; k < 7; ++k) {
        float cx = random_unit() * pic.width;
        int plank = random_below(static_cast<uint32_t>(pic.height / PLANK));
        float cy = static_cast<float>(plank * PLANK) + 5 + random_unit() * 6;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -6; dx <= 6; ++dx) {
                float d = std::hypot(dx / 1.6f, static_cast<float>(dy));
                if (d > 3.2f) continue;
                int y = static_cast<int>(cy) + dy;
                if (y / PLANK != plank && ((y % pic.height) + pic.height) % pic.height / PLANK != plank) continue;
                float ring = 0.5f + 0.5f * std::cos(d * 3.2f);
                blend_pixel(wrapped_pixel(image, static_cast<int>(cx) + dx, y), dark,
                            0.35f + 0.45f * ring * (1 - d / 3.2f));
            }
        }
    }
    return image;
}

Image paint_liquid(const ArtSources& s, const PictureSpec& pic) {
    // A pool lying over one tile, light so that the liquid's own colour tints it: small spatters,
    // a puddle, then a pool that nearly fills the tile.
    Image image = new_image(pic.width, pic.height);
    int size = static_cast<int>(option_number(pic, "size", 1));
    uint32_t seed = picture_seed(pic);
    float w = static_cast<float>(pic.width);
    struct Blob {
        float x, y, r;
    };
    std::vector<Blob> blobs;
    start_random(pic);
    if (size <= 1) {
        blobs.push_back({w * 0.48f, w * 0.52f, w * 0.16f});
        for (int i = 0; i < 5; ++i)
            blobs.push_back({w * (0.25f + 0.5f * random_unit()), w * (0.25f + 0.5f * random_unit()),
                             w * (0.03f + 0.05f * random_unit())});
    } else if (size == 2) {
        blobs.push_back({w * 0.5f, w * 0.5f, w * 0.30f});
        blobs.push_back({w * 0.68f, w * 0.36f, w * 0.14f});
        for (int i = 0; i < 6; ++i)
            blobs.push_back({w * (0.15f + 0.7f * random_unit()), w * (0.15f + 0.7f * random_unit()),
                             w * (0.03f + 0.05f * random_unit())});
    } else {
        blobs.push_back({w * 0.5f, w * 0.5f, w * 0.43f});
        blobs.push_back({w * 0.3f, w * 0.62f, w * 0.2f});
        blobs.push_back({w * 0.7f, w * 0.35f, w * 0.2f});
    }
    Colour body = palette_colour(s, "grey_light"), shine = palette_colour(s, "white");
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float inside = -1e9f;  // how far inside the nearest blob edge, in texels
            for (size_t b = 0; b < blobs.size(); ++b) {
                float dx = px - blobs[b].x, dy = py - blobs[b].y;
                float r = blob_radius(std::atan2(dy, dx) + TAU * 0.5f, blobs[b].r, b == 0 ? 0.22f : 0.15f,
                                      seed + static_cast<uint32_t>(b));
                inside = std::max(inside, r - std::hypot(dx, dy));
            }
            if (inside < 0) continue;
            float depth = smooth_step(0, w * 0.12f, inside);
            float ripple = fractal_noise(px / w, py / w, 4, 3, seed + 99, false);
            Colour c = mix_colour(scale_colour(body, 0.72f), body, depth);
            c = scale_colour(c, 0.92f + 0.16f * ripple);
            // A gleam toward the upper left of the pool.
            float gleam = std::exp(-std::pow(std::hypot(px - w * 0.38f, py - w * 0.36f) / (w * 0.12f), 2.0f));
            c = mix_colour(c, shine, gleam * 0.7f * depth);
            pixel_at(image, x, y) = Pixel{c.r, c.g, c.b, 1};
        }
    }
    return image;
}

Image paint_swarm(const ArtSources& s, const PictureSpec& pic) {
    // Crowds of tiny creatures crawling over a tile, three frames of one walk: each creature
    // keeps its place in the crowd and steps along its heading from frame to frame.
    Image image = new_image(pic.width, pic.height);
    int frame = static_cast<int>(option_number(pic, "frame", 0));
    PictureSpec first = pic;
    first.file = "swarm";  // every frame draws the same crowd
    start_random(first);
    Colour shell = palette_colour(s, "leather_dark"), back = palette_colour(s, "leather_light");
    Colour leg = palette_colour(s, "wood_dark");
    Placement px{1, 0, 0};
    float w = static_cast<float>(pic.width);
    for (int i = 0; i < 26; ++i) {
        float x = 6 + random_unit() * (w - 12), y = 6 + random_unit() * (w - 12);
        float heading = random_unit() * TAU;
        float stride = 1.5f + random_unit();
        float tone = 0.8f + 0.4f * random_unit();
        x += std::cos(heading) * stride * static_cast<float>(frame);
        y += std::sin(heading) * stride * static_cast<float>(frame);
        float dx = std::cos(heading), dy = std::sin(heading);
        // Legs first, swinging with the frame.
        for (int side = -1; side <= 1; side += 2) {
            for (int pair = -1; pair <= 1; ++pair) {
                float swing = ((frame + pair + 3) % 3 - 1) * 0.6f;
                float bx = x + dx * pair * 1.1f, by = y + dy * pair * 1.1f;
                float lx = bx - dy * side * 2.6f + dx * swing, ly = by + dx * side * 2.6f + dy * swing;
                paint_shape(image, Shape{ShapeKind::line, {bx, by, lx, ly, 0.7f}}, px, leg);
            }
        }
        paint_shape(image, Shape{ShapeKind::line, {x - dx * 2, y - dy * 2, x + dx * 1.4f, y + dy * 1.4f, 2.6f}}, px,
                    scale_colour(shell, tone));
        paint_shape(image, Shape{ShapeKind::line, {x - dx * 1.2f, y - dy * 1.2f, x + dx * 0.6f, y + dy * 0.6f, 1.0f}},
                    px, scale_colour(back, tone));
        paint_shape(image, Shape{ShapeKind::circle, {x + dx * 2.4f, y + dy * 2.4f, 1.0f}}, px,
                    scale_colour(shell, 0.8f));
    }
    return image;
}

Image paint_map_cell(const ArtSources& s, const PictureSpec& pic) {
    // One area of the travel map: light parchment that the area's colour tints, its rim a
    // shade darker so the squares read as a grid.
    Image image = new_image(pic.width, pic.height);
    uint32_t seed = picture_seed(pic);
    Colour paper = palette_colour(s, "white");
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            float n = fractal_noise(static_cast<float>(x) / pic.width, static_cast<float>(y) / pic.height, 4, 3, seed,
                                    true);
            float f = 0.86f + 0.14f * n;
            int edge = std::min(std::min(x, y), std::min(pic.width - 1 - x, pic.height - 1 - y));
            if (edge == 0) f *= 0.8f;
            pixel_at(image, x, y) = Pixel{paper.r * f, paper.g * f, paper.b * f, 1};
        }
    }
    return image;
}

Image paint_map_edge(const ArtSources& s, const PictureSpec& pic) {
    // A band along one side of a map cell, white so that the drawer's colour (blue for water,
    // black for unknown country) shows; the rest is transparent. In the file's bottom-up rows
    // the "up" edge is the picture's top row: the map draws texture row 0 at the cell's top.
    Image image = new_image(pic.width, pic.height);
    std::string side = option_text(pic, "side", "left");
    const int BAND = 5;
    Colour white = palette_colour(s, "white");
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            int d = side == "left" ? x : side == "right" ? pic.width - 1 - x : side == "up" ? y : pic.height - 1 - y;
            if (d >= BAND) continue;
            float f = 1 - 0.3f * static_cast<float>(d) / BAND;
            pixel_at(image, x, y) = Pixel{white.r * f, white.g * f, white.b * f, 1};
        }
    }
    return image;
}

Image paint_flame(const ArtSources& s, const PictureSpec& pic) {
    // A tongue of fire standing on the bottom row (the billboard's lower edge): white-hot at its
    // root, splitting into ragged red tongues toward the top. The three frames flicker.
    Image image = new_image(pic.width, pic.height);
    int frame = static_cast<int>(option_number(pic, "frame", 0));
    uint32_t seed = 4242u + static_cast<uint32_t>(frame) * 977u;
    float w = static_cast<float>(pic.width), h = static_cast<float>(pic.height);
    Colour red = palette_colour(s, "blood_bright"), orange = palette_colour(s, "ember"),
           yellow = palette_colour(s, "ember_hot"), white = palette_colour(s, "ember_white");
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            float up = 1 - (static_cast<float>(y) + 0.5f) / h;  // 0 at the root, 1 at the top
            float sway = (fractal_noise(up * 1.2f, 0.5f + frame * 0.31f, 2, 3, seed, false) - 0.5f) * 0.5f * up * up;
            float across = (static_cast<float>(x) + 0.5f) / w - 0.5f - sway;
            // The body narrows upward; its foot is rounded.
            float envelope =
                0.36f * std::pow(std::max(0.0f, 1 - up), 0.7f) * std::sqrt(smooth_step(0.0f, 0.18f, up) + 0.15f);
            float licks = fractal_noise((across + 0.5f) * 2.5f, up * 2.2f - frame * 0.45f, 3, 4, seed + 11, false);
            float heat = 1 - std::fabs(across) / std::max(0.02f, envelope);
            heat += (licks - 0.5f) * (0.4f + 1.4f * up);
            heat -= up * 0.3f;
            if (heat < 0.12f) continue;
            float core = heat * (1.1f - up);
            Colour c = core < 0.3f    ? mix_colour(red, orange, (core - 0.05f) / 0.25f)
                       : core < 0.65f ? mix_colour(orange, yellow, (core - 0.3f) / 0.35f)
                                      : mix_colour(yellow, white, std::min(1.0f, (core - 0.65f) / 0.35f));
            pixel_at(image, x, y) = Pixel{c.r, c.g, c.b, 1};
        }
    }
    return image;
}

Image paint_gas(const ArtSources& s, const PictureSpec& pic) {
    // A drifting puff of light vapour (tinted by the gas's colour when drawn).
    Image image = new_image(pic.width, pic.height);
    uint32_t seed = picture_seed(pic);
    float w = static_cast<float>(pic.width);
    struct Puff {
        float x, y, r;
    };
    const Puff PUFFS[] = {{0.5f, 0.55f, 0.27f}, {0.32f, 0.6f, 0.18f}, {0.68f, 0.6f, 0.19f},
                          {0.42f, 0.38f, 0.2f}, {0.62f, 0.4f, 0.16f}, {0.5f, 0.72f, 0.16f}};
    Colour light = palette_colour(s, "grey_light"), white = palette_colour(s, "white");
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            float u = (x + 0.5f) / w, v = (y + 0.5f) / w;
            float density = 0;
            for (size_t k = 0; k < sizeof PUFFS / sizeof PUFFS[0]; ++k) {
                const Puff& p = PUFFS[k];
                float r =
                    blob_radius(std::atan2(v - p.y, u - p.x) + TAU * 0.5f, p.r, 0.3f, seed + static_cast<uint32_t>(k));
                density = std::max(density, 1 - std::hypot(u - p.x, v - p.y) / r);
            }
            if (density <= 0) continue;
            float n = fractal_noise(u, v, 5, 4, seed, false);
            density += (n - 0.5f) * 0.7f;
            if (density < 0.1f) continue;
            // Curling wisps: bands of the noise field, darker between them.
            float wisp = 0.5f + 0.5f * std::sin(fractal_noise(u * 1.5f, v * 1.5f, 4, 3, seed + 5, false) * 18);
            Colour c =
                mix_colour(scale_colour(light, 0.7f), white, smooth_step(0.1f, 0.7f, density) * 0.6f + wisp * 0.4f);
            pixel_at(image, x, y) = Pixel{c.r, c.g, c.b, 1};
        }
    }
    return image;
}

Image paint_spell_icon(const ArtSources& s, const PictureSpec& pic) {
    // Drawn in greys only: the game tints the icon with the spell's own colour.
    IconLook look;
    look.greyscale = true;
    look.bevel = 0.3f;
    float size = static_cast<float>(std::min(pic.width, pic.height)) - 2;
    Image icon = render_icon(find_icon(s, option_text(pic, "icon")), pic.width, pic.height, 1, 1, size, look);
    return add_outline(icon, palette_colour(s, "grey_dark"), 1.0f);
}
