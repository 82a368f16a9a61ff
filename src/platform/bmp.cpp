#include "platform/bmp.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/binary_io.h"

namespace {

constexpr size_t FILE_HEADER_BYTES = 14;
constexpr size_t INFO_HEADER_BYTES = 40;
constexpr uint16_t BMP_MARK = 0x4D42;  // "BM"

struct OpenFile {
    FILE* file = nullptr;
    ~OpenFile() {
        if (file) std::fclose(file);
    }
};

// Reads the headers, checks that the picture is one we can take, and reads its rows into
// `rgb` packed, bottom-up, BGR swapped to RGB. Everything is checked against the real file size
// and against `max_bytes` of packed pixels before anything large is allocated.
bool read_bmp_file(const std::string& path, BmpInfoHeader& info, std::vector<uint8_t>& rgb,
                   uint64_t max_bytes = UINT64_MAX) {
    OpenFile f;
    f.file = std::fopen(path.c_str(), "rb");
    if (!f.file) return false;
    struct stat st;
    if (fstat(fileno(f.file), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const uint64_t file_size = static_cast<uint64_t>(st.st_size);

    uint8_t head[FILE_HEADER_BYTES + INFO_HEADER_BYTES];
    if (std::fread(head, 1, sizeof head, f.file) != sizeof head) return false;
    ByteReader reader(head, sizeof head);
    uint16_t mark = 0;
    uint32_t pixel_offset = 0;
    reader.read_u16(mark);
    reader.skip(8);
    reader.read_u32(pixel_offset);
    BmpInfoHeader h;
    reader.read_u32(h.header_size);
    reader.read_i32(h.width);
    reader.read_i32(h.height);
    reader.read_u16(h.planes);
    reader.read_u16(h.bit_count);
    reader.read_u32(h.compression);
    reader.read_u32(h.image_size);
    reader.read_i32(h.x_pixels_per_metre);
    reader.read_i32(h.y_pixels_per_metre);
    reader.read_u32(h.colours_used);
    reader.read_u32(h.colours_important);
    if (!reader.ok() || mark != BMP_MARK) return false;
    // Later header versions are longer but begin with the same 40 bytes.
    if (h.header_size < INFO_HEADER_BYTES) return false;
    if (h.bit_count != 24 || h.compression != 0) return false;
    if (h.width <= 0 || h.height <= 0 || h.width > BMP_MAX_SIDE || h.height > BMP_MAX_SIDE) return false;
    if (pixel_offset < FILE_HEADER_BYTES + h.header_size) return false;

    const uint64_t row_bytes = static_cast<uint64_t>(h.width) * 3;
    if (row_bytes * static_cast<uint64_t>(h.height) > max_bytes) return false;
    const uint64_t stride = (row_bytes + 3) & ~uint64_t{3};
    // The last row's padding may be missing in files from careless writers.
    const uint64_t data_bytes = stride * static_cast<uint64_t>(h.height - 1) + row_bytes;
    if (pixel_offset > file_size || data_bytes > file_size - pixel_offset) return false;

    std::vector<uint8_t> data(static_cast<size_t>(data_bytes));
    if (std::fseek(f.file, static_cast<long>(pixel_offset), SEEK_SET) != 0) return false;
    if (std::fread(data.data(), 1, data.size(), f.file) != data.size()) return false;

    // Packing forward in place: each row moves to an address at or below where it was read.
    for (uint64_t y = 0; y < static_cast<uint64_t>(h.height); ++y) {
        uint8_t* dst = data.data() + y * row_bytes;
        const uint8_t* src = data.data() + y * stride;
        if (dst != src) std::memmove(dst, src, static_cast<size_t>(row_bytes));
        for (uint64_t x = 0; x < row_bytes; x += 3) std::swap(dst[x], dst[x + 2]);
    }
    data.resize(static_cast<size_t>(row_bytes * static_cast<uint64_t>(h.height)));
    h.image_size = static_cast<uint32_t>(data.size());
    info = h;
    rgb = std::move(data);
    return true;
}

}  // namespace

bool load_bmp_rgb(const std::string& path, BmpInfoHeader& info, std::vector<uint8_t>& pixels) {
    if (read_bmp_file(path, info, pixels)) return true;
    info = BmpInfoHeader{};
    pixels.clear();
    return false;
}

bool load_bmp_rgba(const std::string& path, BmpInfoHeader& info, std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> rgb;
    if (!load_bmp_rgb(path, info, rgb)) {
        pixels.clear();
        return false;
    }
    const size_t count = rgb.size() / 3;
    pixels.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t r = rgb[i * 3], g = rgb[i * 3 + 1], b = rgb[i * 3 + 2];
        pixels[i * 4] = r;
        pixels[i * 4 + 1] = g;
        pixels[i * 4 + 2] = b;
        pixels[i * 4 + 3] = (r | g | b) ? 255 : 0;
    }
    return true;
}

bool read_bmp_with_info(const std::string& path, uint8_t* buffer, size_t capacity, BmpInfoHeader& info) {
    BmpInfoHeader h;
    std::vector<uint8_t> rgb;
    // The header decides whether the picture fits before its pixels are read.
    if (!buffer || !read_bmp_file(path, h, rgb, capacity)) return false;
    std::memcpy(buffer, rgb.data(), rgb.size());
    info = h;
    return true;
}

bool read_bmp_pixels(const std::string& path, uint8_t* buffer, size_t capacity) {
    BmpInfoHeader unused;
    return read_bmp_with_info(path, buffer, capacity, unused);
}
