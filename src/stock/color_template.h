// Colour templates: the palette that colour entries index (color_template_list), and the .col
// file that holds them (version, count, records; no trailing lists).
#pragma once

#include <cstdint>
#include <string>

#include "platform/binary_io.h"
#include "platform/owned_text.h"
#include "platform/string_list.h"
#include "stock/def_file.h"

struct ColorTemplate {
    OwnedText name;
    // The colour at lightness 0 ("LOW COLOR") and at lightness 100 ("HIGH COLOR").
    uint8_t low_red = 0, low_green = 0, low_blue = 0;
    uint8_t high_red = 0, high_green = 0, high_blue = 0;
};

extern RecordList<ColorTemplate> color_template_list;

// One channel of a colour entry of lightness 0 to 100: low × (100 − L) / 100 + high × L / 100,
// truncated.
int blend_color_channel(uint8_t low, uint8_t high, int lightness);

// Has-name string, then low red, green, blue and high red, green, blue.
bool read_color_template(ByteReader& in, ColorTemplate& color, int32_t version);
void write_color_template(ByteWriter& out, const ColorTemplate& color);

const DefRecordIo<ColorTemplate>& color_file_io();

// List loader (the colour editor opens with clear_first set): refused leaves the list empty.
bool load_color_file(const std::string& name, bool clear_first);
// Append loader (catalogue): refused leaves the list as it was.
bool append_color_file(const std::string& name);
void reload_color_list(const StringList& names);
bool save_color_file(const std::string& name);
void clear_color_template_list();
