// Symbol templates: the small pictures that patterns of kind Symbol show (symbol_template_list),
// and the .sym file that holds them (version, count, records; no trailing lists).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/binary_io.h"
#include "platform/owned_text.h"
#include "platform/string_list.h"
#include "stock/def_file.h"

struct SymbolTemplate {
    OwnedText name;
    // width × height bytes, column by column: pixel (x, y) is at x × height + y. The low four
    // bits are a colour number (0 empty, k = entry (k − 1) modulo the pattern's entry count),
    // the high four bits a shade s darkening it to (16 − s) / 16.
    std::vector<uint8_t> pixels;
    int16_t width = 0;
    int16_t height = 0;
};

extern RecordList<SymbolTemplate> symbol_template_list;

// The pixel byte at (x, y), or 0 outside the picture.
uint8_t symbol_pixel(const SymbolTemplate& symbol, int x, int y);

// Has-name string, int16 width, int16 height, width × height pixel bytes. A negative width or
// height, or more pixels than the file holds, refuses the record.
bool read_symbol_template(ByteReader& in, SymbolTemplate& symbol, int32_t version);
void write_symbol_template(ByteWriter& out, const SymbolTemplate& symbol);

const DefRecordIo<SymbolTemplate>& symbol_file_io();

bool load_symbol_file(const std::string& name, bool clear_first);
bool append_symbol_file(const std::string& name);
void reload_symbol_list(const StringList& names);
bool save_symbol_file(const std::string& name);
void clear_symbol_template_list();
