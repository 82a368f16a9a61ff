/*
 * Holds pictures as floating-point pixels, lays colours over each other and writes the result as
 * BMP files. Painters start from new_image or new_filled_image and build up coverage through
 * blend_pixel, which composite_image also uses for each pixel. Colours may rise above 1 on the
 * way, because they are clamped only when turned into bytes. Coverage is kept until write_bmp,
 * where the edge rule turns it into black or full colour.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

Image new_image(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    // Each pixel starts as black with no coverage, that is, fully transparent.
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Pixel{});
    return image;
}

Image new_filled_image(int width, int height, Colour colour) {
    Image image = new_image(width, height);
    for (Pixel& p : image.pixels) p = Pixel{colour.r, colour.g, colour.b, 1};
    return image;
}

// There is no bounds check: callers clip the coordinates first or go through wrapped_pixel.
Pixel& pixel_at(Image& image, int x, int y) {
    return image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
}

const Pixel& pixel_at(const Image& image, int x, int y) {
    return image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
}

// The remainder of a negative number is negative in C++, hence the correction: at width 16, x =
// -17 gives -1 and then 15. The image must not be empty.
Pixel& wrapped_pixel(Image& image, int x, int y) {
    x %= image.width;
    if (x < 0) x += image.width;
    y %= image.height;
    if (y < 0) y += image.height;
    return pixel_at(image, x, y);
}

float clamp_unit(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Eases from 0 to 1 with no slope at either end; a quarter of the way gives 0.156. The two edges
// must differ.
float smooth_step(float edge0, float edge1, float x) {
    float t = clamp_unit((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

Colour mix_colour(Colour a, Colour b, float t) {
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scale_colour(Colour c, float f) { return Colour{c.r * f, c.g * f, c.b * f}; }

void blend_pixel(Pixel& p, Colour colour, float amount) {
    amount = clamp_unit(amount);
    if (amount <= 0) return;
    // Half-covering red over half-covered blue gives coverage 0.75 and a colour of two thirds red,
    // one third blue. Dividing by the new coverage keeps the colour straight, so the black of an
    // empty pixel never darkens what is painted on it.
    float out_a = amount + p.a * (1 - amount);
    if (out_a <= 0) return;
    float keep = p.a * (1 - amount);
    p.r = (colour.r * amount + p.r * keep) / out_a;
    p.g = (colour.g * amount + p.g * keep) / out_a;
    p.b = (colour.b * amount + p.b * keep) / out_a;
    p.a = out_a;
}

// x and y may be negative: what falls outside the base is skipped.
void composite_image(Image& base, const Image& top, int x, int y) {
    for (int ty = 0; ty < top.height; ++ty) {
        int by = y + ty;
        if (by < 0 || by >= base.height) continue;
        for (int tx = 0; tx < top.width; ++tx) {
            int bx = x + tx;
            if (bx < 0 || bx >= base.width) continue;
            const Pixel& t = pixel_at(top, tx, ty);
            blend_pixel(pixel_at(base, bx, by), Colour{t.r, t.g, t.b}, t.a);
        }
    }
}

void shade_pixel(Pixel& p, float factor) {
    p.r *= factor;
    p.g *= factor;
    p.b *= factor;
}

namespace {

uint8_t to_byte(float v) {
    // Clamped before the cast, as a value above 255 would wrap round to a dark one.
    long b = std::lround(clamp_unit(v) * 255.0f);
    return static_cast<uint8_t>(b);
}

// Low byte first, as BMP stores its numbers.
void put_u16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

// The three bytes written for one pixel, red first.
void encode_pixel(const Pixel& p, EdgeRule edges, uint8_t rgb[3]) {
    if (edges == EdgeRule::solid) {
        rgb[0] = to_byte(p.r);
        rgb[1] = to_byte(p.g);
        rgb[2] = to_byte(p.b);
        return;
    }
    if (p.a < 0.5f) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    // With the dark rule the colour runs from 0.4 of its strength at half coverage through 0.7 at
    // 0.75 to full at 1.
    float f = edges == EdgeRule::dark ? smooth_step(0.5f, 1.0f, p.a) * 0.6f + 0.4f : 1.0f;
    rgb[0] = to_byte(p.r * f);
    rgb[1] = to_byte(p.g * f);
    rgb[2] = to_byte(p.b * f);
    // Inside a shape pure black would read as a hole.
    if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) rgb[0] = rgb[1] = rgb[2] = 1;
}

std::vector<uint8_t> encode_bmp(const Image& image, EdgeRule edges) {
    // Rounds up to a multiple of 4: 34 pixels take 102 bytes and get 104, 36 take 108 and stay
    // there.
    const uint32_t row_bytes = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
    const uint32_t pixel_bytes = row_bytes * static_cast<uint32_t>(image.height);
    std::vector<uint8_t> out;
    out.reserve(54 + pixel_bytes);
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte picture header; the pixels follow at once.
    put_u32(out, 54 + pixel_bytes);
    put_u32(out, 0);
    put_u32(out, 54);
    put_u32(out, 40);
    put_u32(out, static_cast<uint32_t>(image.width));
    put_u32(out, static_cast<uint32_t>(image.height));
    put_u16(out, 1);
    put_u16(out, 24);
    put_u32(out, 0);
    put_u32(out, pixel_bytes);
    put_u32(out, 2835);  // 72 dots per inch
    put_u32(out, 2835);
    put_u32(out, 0);
    put_u32(out, 0);
    // A positive height in the header means the bottom row comes first.
    for (int y = image.height - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < image.width; ++x) {
            uint8_t rgb[3];
            encode_pixel(pixel_at(image, x, y), edges, rgb);
            // BMP keeps blue first.
            out.push_back(rgb[2]);
            out.push_back(rgb[1]);
            out.push_back(rgb[0]);
        }
        while (out.size() - start < row_bytes) out.push_back(0);
    }
    return out;
}

}  // namespace

// Writes beside the target and renames at the end, so a failed write leaves no half picture under
// the real name.
bool write_bmp(const std::string& path, const Image& image, EdgeRule edges) {
    std::vector<uint8_t> bytes = encode_bmp(image, edges);
    std::string temp = path + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; it can also report
    // a failure of the last buffered bytes.
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}
