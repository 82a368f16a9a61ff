// .col files. Versions: 40000 to 45100 share one layout.
#include "stock/color_template.h"

#include <cmath>

RecordList<ColorTemplate> color_template_list;

// The sum is truncated once, not each term: low 11 and high 11 at lightness 50 give 5.5 + 5.5 =
// 11, where truncating each term first would give 10. Lightness is not clamped, so callers must
// keep it within 0 to 100.
int blend_color_channel(uint8_t low, uint8_t high, int lightness) {
    return static_cast<int>(std::trunc(low * (100.0 - lightness) / 100.0 + high * lightness / 100.0));
}

bool read_color_template(ByteReader& in, ColorTemplate& color, int32_t) {
    in.read_has_name(color.name);
    in.read_u8(color.low_red);
    in.read_u8(color.low_green);
    in.read_u8(color.low_blue);
    in.read_u8(color.high_red);
    in.read_u8(color.high_green);
    return in.read_u8(color.high_blue);
}

// The order must mirror read_color_template exactly, as single bytes carry nothing that would
// reveal a swapped channel.
void write_color_template(ByteWriter& out, const ColorTemplate& color) {
    out.write_has_name(color.name);
    out.write_u8(color.low_red);
    out.write_u8(color.low_green);
    out.write_u8(color.low_blue);
    out.write_u8(color.high_red);
    out.write_u8(color.high_green);
    out.write_u8(color.high_blue);
}

// Built on the first call and then shared by load, append and save, so all three use the same
// reader and writer.
const DefRecordIo<ColorTemplate>& color_file_io() {
    static const DefRecordIo<ColorTemplate> io{&COLOR_FILE_KIND, 7, read_color_template, write_color_template, {}};
    return io;
}

bool load_color_file(const std::string& name, bool) { return load_def_list(color_file_io(), name, color_template_list); }

bool append_color_file(const std::string& name) {
    return append_def_list(color_file_io(), name, color_template_list, {});
}

void reload_color_list(const StringList& names) {
    reload_def_list(names, color_template_list, [](const std::string& name) { load_color_file(name, false); });
}

bool save_color_file(const std::string& name) { return save_def_list(color_file_io(), name, color_template_list, {}); }

void clear_color_template_list() { color_template_list.clear(); }
