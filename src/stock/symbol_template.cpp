// .sym files. Versions: 40024 to 45100 share one layout; older symbol files are refused.
#include "stock/symbol_template.h"

#include <algorithm>

RecordList<SymbolTemplate> symbol_template_list;

uint8_t symbol_pixel(const SymbolTemplate& symbol, int x, int y) {
    // Coordinates are tested before the casts below, since a negative x or y would become a huge
    // size_t.
    if (x < 0 || y < 0 || x >= symbol.width || y >= symbol.height) return 0;
    // In a picture 3 wide and 4 high, pixel (2, 1) is at 2 × 4 + 1 = 9.
    size_t at = static_cast<size_t>(x) * static_cast<size_t>(symbol.height) + static_cast<size_t>(y);
    // The buffer can be shorter than width × height, so the index is checked too; a missing pixel
    // reads as empty.
    return at < symbol.pixels.size() ? symbol.pixels[at] : 0;
}

bool read_symbol_template(ByteReader& in, SymbolTemplate& symbol, int32_t) {
    in.read_has_name(symbol.name);
    in.read_i16(symbol.width);
    if (!in.read_i16(symbol.height)) return false;
    // Must come before the multiplication: a negative size cast to size_t would give a wild count.
    if (symbol.width < 0 || symbol.height < 0) return in.fail("negative symbol size");
    const size_t count = static_cast<size_t>(symbol.width) * static_cast<size_t>(symbol.height);
    // Tested before the buffer is allocated, because two int16 sizes alone can ask for 32767 ×
    // 32767 bytes, about 1 GB.
    if (!in.check_count(static_cast<int64_t>(count), 1, "symbol larger than the file")) return false;
    symbol.pixels.assign(count, 0);
    return in.read_bytes(symbol.pixels.data(), count);
}

void write_symbol_template(ByteWriter& out, const SymbolTemplate& symbol) {
    // A negative size is written as 0, since the reader refuses negative ones.
    const int16_t width = symbol.width > 0 ? symbol.width : 0;
    const int16_t height = symbol.height > 0 ? symbol.height : 0;
    out.write_has_name(symbol.name);
    out.write_i16(width);
    out.write_i16(height);
    // Exactly width × height bytes, whatever the buffer holds, so the file stays readable.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // With 12 pixels due and 9 held, 9 are copied and 3 zeros follow; surplus pixels are dropped.
    const size_t have = std::min(count, symbol.pixels.size());
    out.write_bytes(symbol.pixels.data(), have);
    out.write_zeros(count - have);
}

const DefRecordIo<SymbolTemplate>& symbol_file_io() {
    // Built on the first call, then shared by load, append and save.
    static const DefRecordIo<SymbolTemplate> io{&SYMBOL_FILE_KIND, 5, read_symbol_template, write_symbol_template, {}};
    return io;
}

bool load_symbol_file(const std::string& name, bool) {
    return load_def_list(symbol_file_io(), name, symbol_template_list);
}

bool append_symbol_file(const std::string& name) {
    return append_def_list(symbol_file_io(), name, symbol_template_list, {});
}

void reload_symbol_list(const StringList& names) {
    reload_def_list(names, symbol_template_list, [](const std::string& name) { load_symbol_file(name, false); });
}

bool save_symbol_file(const std::string& name) {
    return save_def_list(symbol_file_io(), name, symbol_template_list, {});
}

void clear_symbol_template_list() { symbol_template_list.clear(); }
