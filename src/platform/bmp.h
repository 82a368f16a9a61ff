// Reading the game's pictures: uncompressed 24-bit BMP files.
#pragma once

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

// RGB bytes, rows bottom-up. False (and empty pixels, a zeroed header) for a missing or bad file.
bool load_bmp_rgb(const std::string& path, BmpInfoHeader& info, std::vector<uint8_t>& pixels);
// As load_bmp_rgb with a fourth byte: 0 for pure black, 255 otherwise.
bool load_bmp_rgba(const std::string& path, BmpInfoHeader& info, std::vector<uint8_t>& pixels);
