// Reading the game's pictures: uncompressed 24-bit BMP files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The 40-byte info header as stored in the file.
struct BmpInfoHeader {
    uint32_t header_size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bit_count = 0;
    uint32_t compression = 0;
    uint32_t image_size = 0;  // set to width x height x 3 on reading
    int32_t x_pixels_per_metre = 0;
    int32_t y_pixels_per_metre = 0;
    uint32_t colours_used = 0;
    uint32_t colours_important = 0;
};

// Pictures larger than this on either side are refused, so a lying header cannot ask for
// gigabytes.
constexpr int32_t BMP_MAX_SIDE = 8192;

// RGB bytes, rows bottom-up and packed (the file's 4-byte row padding is dropped). False (and
// empty pixels, a zeroed header) for a missing file or one that is not an uncompressed 24-bit
// picture of a sane size whose pixels lie inside the file.
bool load_bmp_rgb(const std::string& path, BmpInfoHeader& info, std::vector<uint8_t>& pixels);
// As load_bmp_rgb with a fourth byte: 0 for pure black, 255 otherwise.
bool load_bmp_rgba(const std::string& path, BmpInfoHeader& info, std::vector<uint8_t>& pixels);

// Into a caller's buffer of `capacity` bytes: the RGB pixels as load_bmp_rgb gives them, and the
// info header. A picture that is bad or does not fit leaves buffer and header untouched (false).
bool read_bmp_with_info(const std::string& path, uint8_t* buffer, size_t capacity, BmpInfoHeader& info);
bool read_bmp_pixels(const std::string& path, uint8_t* buffer, size_t capacity);
