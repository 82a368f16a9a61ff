// Stand-in until the picture reader lands.
#include "platform/bmp.h"

bool load_bmp_rgb(const std::string&, BmpInfoHeader& info, std::vector<uint8_t>& pixels) {
    info = BmpInfoHeader{};
    pixels.clear();
    return false;
}
bool load_bmp_rgba(const std::string& path, BmpInfoHeader& info, std::vector<uint8_t>& pixels) {
    return load_bmp_rgb(path, info, pixels);
}
