// The picture generator's canvas: floating-point RGBA pixels, compositing and the BMP writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Colour {
    float r = 0, g = 0, b = 0;
};

// Straight (not premultiplied) colour with coverage in a.
struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;
};

// Rows from the top (y grows downwards), as the pictures are designed; the writer turns them
// round into the bottom-up order of the file.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
};

Image new_image(int width, int height);
Image new_filled_image(int width, int height, Colour colour);
Pixel& pixel_at(Image& image, int x, int y);
const Pixel& pixel_at(const Image& image, int x, int y);
// Coordinates wrap round both edges: used by the tiling painters.
Pixel& wrapped_pixel(Image& image, int x, int y);

// Paints `colour` with coverage `amount` (0..1) over the pixel.
void blend_pixel(Pixel& p, Colour colour, float amount);
// Composites `top` over `base` with its top-left corner at (x, y).
void composite_image(Image& base, const Image& top, int x, int y);
// Multiplies the pixel's colour channels by `factor`.
void shade_pixel(Pixel& p, float factor);

Colour mix_colour(Colour a, Colour b, float t);
Colour scale_colour(Colour c, float f);
float clamp_unit(float v);
float smooth_step(float edge0, float edge1, float x);

// How coverage becomes the file's pure-black transparency.
enum class EdgeRule : uint8_t {
    solid,  // RGB picture: coverage is ignored, colours are written as they are
    dark,   // drawn over a black panel: partly covered edges fade toward black
    hard,   // texture: a pixel is shape or transparent, at full colour
};

// 24-bit uncompressed BMP, rows bottom-up, each padded to 4 bytes. For the transparent kinds a
// pixel below half coverage is written as pure black and a shape pixel never is (dark ink
// becomes (1, 1, 1) at least). False when the file cannot be written completely.
bool write_bmp(const std::string& path, const Image& image, EdgeRule edges);
